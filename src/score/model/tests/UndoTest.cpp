/*
 * Tests the undo record CEditBlock and the stack CEditStack that owns such records. A block holds
 * a command number, a scale, a data pointer, parameters, targets it only points at, saved copies
 * it owns, and a list of layout places. The stack pushes and pops at its tail. Moving a popped
 * block onto another stack is how undo and redo trade steps. Tracked objects log their ids when
 * destroyed, so each test can check which objects a block or stack deleted and in what order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "score/model/CEditBlock.h"
#include "score/model/CEditStack.h"

namespace vantra {
namespace {

// An object that writes its id into a log when it is destroyed.
class Tracked : public ArchiveObject {
public:
    // m_log is held by reference, so the vector must outlive every Tracked that writes to it. Each
    // test therefore declares log before the objects that use it.
    Tracked(int id, std::vector<int>& log) : m_id(id), m_log(log) {}
    ~Tracked() override { m_log.push_back(m_id); }
    const char* GetArchiveClassName() const override { return "Tracked"; }
    int m_id;

private:
    std::vector<int>& m_log;
};

// SetCommandOnce and SetDataOnce write only while the field is still unset. A null data pointer is
// always taken, though, which clears the field so a later SetDataOnce can set it again. A default
// block has command 0, scale 1 and no data, and SetParam writes m_nParam1.
TEST(EditBlock, ConstructionAndOnceSetters) {
    CEditBlock fresh;
    EXPECT_EQ(fresh.m_nCommand, 0);
    EXPECT_FLOAT_EQ(fresh.m_fScale, 1.0f);
    EXPECT_EQ(fresh.m_pData, nullptr);
    std::vector<int> log;
    Tracked staff(1, log), bar(2, log);
    CEditBlock block(33166, 1.34f, &staff);
    EXPECT_EQ(block.m_nCommand, 33166);
    EXPECT_FLOAT_EQ(block.m_fScale, 1.34f);
    EXPECT_EQ(block.m_nParam1 + block.m_nParam2 + block.m_nParam3, 0);
    block.SetCommandOnce(33165);
    EXPECT_EQ(block.m_nCommand, 33166) << "the first command stays";
    block.SetDataOnce(&bar);
    EXPECT_EQ(block.m_pData, &staff) << "data already set";
    block.SetDataOnce(nullptr);
    EXPECT_EQ(block.m_pData, nullptr) << "null always clears";
    block.SetDataOnce(&bar);
    EXPECT_EQ(block.m_pData, &bar);
    fresh.SetCommandOnce(33163);
    EXPECT_EQ(fresh.m_nCommand, 33163);
    block.SetParam(9);
    EXPECT_EQ(block.m_nParam1, 9);
}

// TakeSavedHead hands the first saved copy (id 1) to the caller, who then decides when it dies.
// When the block leaves scope it deletes the copies it still holds, newest first (3, then 2). It
// never deletes its target live, whose id 100 is never logged.
TEST(EditBlock, DeletesSavedCopiesLastFirstAndNeverTargets) {
    std::vector<int> log;
    Tracked live(100, log);
    {
        CEditBlock block(33166, 1.0f, &live);
        block.AddTarget(&live);
        for (int id = 1; id <= 3; ++id) block.AddSaved(std::make_unique<Tracked>(id, log));
        std::unique_ptr<ArchiveObject> taken = block.TakeSavedHead();
        EXPECT_EQ(static_cast<Tracked*>(taken.get())->m_id, 1);
        taken.reset();
        EXPECT_EQ(log, (std::vector<int>{1}));
    }
    EXPECT_EQ(log, (std::vector<int>{1, 3, 2})) << "the block deletes the copies it still holds, last first";
}

// An empty stack answers Pop and GetTop with null rather than failing, and reports depth 0.
TEST(EditStack, PopOfAnEmptyStackGivesNothing) {
    CEditStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.GetDepth(), 0);
    EXPECT_EQ(stack.GetTop(), nullptr);
    EXPECT_STREQ(stack.GetArchiveClassName(), "CEditStack");
}

// Push and AddTail both add at the tail, and the tail is the top, so the block added second is
// popped first.
TEST(EditStack, TailIsTheTop) {
    CEditStack stack;
    stack.Push(std::make_unique<CEditBlock>(1, 1.0f, nullptr));
    CEditBlock* second = stack.AddTail(std::make_unique<CEditBlock>(2, 1.0f, nullptr));
    EXPECT_EQ(stack.GetDepth(), 2);
    EXPECT_EQ(stack.GetTop(), second);
    auto popped = stack.Pop();
    EXPECT_EQ(popped->m_nCommand, 2);
    EXPECT_EQ(stack.Pop()->m_nCommand, 1);
    EXPECT_TRUE(stack.IsEmpty());
}

// Clear deletes blocks from the top down, and each block deletes its copies newest first. The
// second block logs 12 and 11, then the first logs 2 and 1. The target live is left alone.
TEST(EditStack, ClearDeletesBlocksAndTheirCopiesButNotTheScore) {
    std::vector<int> log;
    Tracked live(100, log);
    CEditStack stack;
    for (int b = 0; b < 2; ++b) {
        CEditBlock* block = stack.Push(std::make_unique<CEditBlock>(33166, 1.0f, &live));
        block->AddTarget(&live);
        block->AddSaved(std::make_unique<Tracked>(10 * b + 1, log));
        block->AddSaved(std::make_unique<Tracked>(10 * b + 2, log));
    }
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(log, (std::vector<int>{12, 11, 2, 1}));
    EXPECT_EQ(live.m_id, 100);
}

// Pushing a popped block onto the other stack moves its ownership across, which turns an undo step
// into a redo step and back. Push returns the block it stored, or null when given null, and a null
// block is not added.
TEST(EditStack, UndoMovesBlocksToTheRedoStack) {
    CEditStack undo, redo;
    undo.Push(std::make_unique<CEditBlock>(33166, 1.0f, nullptr));
    undo.Push(std::make_unique<CEditBlock>(33165, 1.0f, nullptr));
    redo.Push(undo.Pop());
    EXPECT_EQ(undo.GetDepth(), 1);
    EXPECT_EQ(redo.GetTop()->m_nCommand, 33165);
    undo.Push(redo.Pop());
    EXPECT_TRUE(redo.IsEmpty());
    EXPECT_EQ(undo.GetTop()->m_nCommand, 33165);
    EXPECT_EQ(redo.Push(nullptr), nullptr);
    EXPECT_TRUE(redo.IsEmpty()) << "a null block is not pushed";
}

// A step's whole list of places comes down to the staffs and bars whose
// place changed after it, or that left the score; made whole again from
// the places it was cut with, it is the list it was, in any order.
TEST(EditBlock, LayoutListKeepsWhatMovedAndWidensBackToTheWhole) {
    std::vector<int> log;
    std::vector<std::unique_ptr<Tracked>> objects;
    for (int i = 0; i < 7; ++i) objects.push_back(std::make_unique<Tracked>(i, log));
    // Builds a Place for object i whose rectangle depends only on top, with the given line space
    // and clearance.
    auto place = [&](int i, int top, float lineSpace = 0.0f, int clearance = 0) {
        return CEditBlock::Place{objects[static_cast<size_t>(i)].get(), Rect(0, top, 100, top - 50), lineSpace,
                                 clearance};
    };
    CEditBlock block;
    block.m_bWholeLayout = true;
    // Before the step: objects 0 to 5.
    block.m_layout = {place(0, 0, 250.0f), place(1, 0), place(2, -10), place(3, -300, 250.0f), place(4, -300),
                      place(5, -320)};
    const std::vector<CEditBlock::Place> whole = block.m_layout;
    // After it: 1 moved, 3 kept its rectangle but not its line space, 4
    // left, 6 came in before 5, 0 and 2 and 5 stand still.
    const std::vector<CEditBlock::Place> now = {place(0, 0, 250.0f), place(1, 5), place(2, -10),
                                                place(3, -300, 260.0f), place(6, -300), place(5, -320)};
    // KeepMovedPlaces keeps only the objects whose place differs in now (1 moved, 3 changed line
    // space) or that are absent from now (4), each with its place from before the step. Object 6,
    // new in now, is not added, and m_bWholeLayout is cleared.
    block.KeepMovedPlaces(now);
    EXPECT_FALSE(block.m_bWholeLayout);
    std::vector<const ArchiveObject*> kept;
    for (const CEditBlock::Place& p : block.m_layout) kept.push_back(p.object);
    EXPECT_EQ(kept, (std::vector<const ArchiveObject*>{objects[1].get(), objects[3].get(), objects[4].get()}));
    EXPECT_EQ(block.m_layout[0].rect, whole[1].rect) << "the place before the step, not after";

    // WidenLayout rebuilds a whole list from the kept places and now. Every place of whole must be
    // found again, matched by object, and the order is not checked.
    block.WidenLayout(now);
    EXPECT_TRUE(block.m_bWholeLayout);
    for (const CEditBlock::Place& was : whole) {
        const auto found = std::find_if(block.m_layout.begin(), block.m_layout.end(),
                                        [&](const CEditBlock::Place& p) { return p.object == was.object; });
        ASSERT_NE(found, block.m_layout.end());
        EXPECT_TRUE(CEditBlock::SamePlace(*found, was));
    }
    // A second cut against the same places keeps the same three.
    block.KeepMovedPlaces(now);
    // Cutting the widened list against the same now keeps the same three objects, so a cut after a
    // widen can be repeated.
    EXPECT_EQ(block.m_layout.size(), 3u);
}

}  // namespace
}  // namespace vantra

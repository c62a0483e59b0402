#include <gtest/gtest.h>

#include <vector>

#include "score/model/CEditBlock.h"
#include "score/model/CEditStack.h"

namespace vantra {
namespace {

// An object that writes its id into a log when it is destroyed.
class Tracked : public ArchiveObject {
public:
    Tracked(int id, std::vector<int>& log) : m_id(id), m_log(log) {}
    ~Tracked() override { m_log.push_back(m_id); }
    const char* GetArchiveClassName() const override { return "Tracked"; }
    int m_id;

private:
    std::vector<int>& m_log;
};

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

TEST(EditStack, PopOfAnEmptyStackGivesNothing) {
    CEditStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.GetDepth(), 0);
    EXPECT_EQ(stack.GetTop(), nullptr);
    EXPECT_STREQ(stack.GetArchiveClassName(), "CEditStack");
}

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

}  // namespace
}  // namespace vantra

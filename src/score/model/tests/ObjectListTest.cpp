#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "score/model/CNote.h"
#include "score/model/ObjectList.h"

namespace vantra {
namespace {

std::unique_ptr<CNote> Note(int pitch) {
    auto note = std::make_unique<CNote>();
    note->m_pitch = static_cast<uint8_t>(pitch);
    return note;
}

std::vector<int> Pitches(const ObjectList<CNote>& list) {
    std::vector<int> out;
    for (auto pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos)->m_pitch);
    return out;
}

TEST(ObjectList, EmptyListAnswersNull) {
    ObjectList<CNote> list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_FALSE(list.GetHeadPosition());
    EXPECT_FALSE(list.GetTailPosition());
    ObjectList<CNote>::Position none;
    EXPECT_EQ(list.GetNext(none), nullptr);
    EXPECT_EQ(list.GetPrev(none), nullptr);
    EXPECT_EQ(list.GetAt(none), nullptr);
    EXPECT_EQ(list.RemoveAt(none), nullptr);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    EXPECT_FALSE(list.Find(nullptr));
}

TEST(ObjectList, PositionsSurviveInsertsAndRemovalsOfOthers) {
    ObjectList<CNote> list;
    auto p1 = list.AddTail(Note(1));
    auto p3 = list.AddTail(Note(3));
    list.InsertAfter(p1, Note(2));
    list.InsertBefore(p1, Note(0));
    list.AddTail(Note(4));
    EXPECT_EQ(Pitches(list), (std::vector<int>{0, 1, 2, 3, 4}));
    list.RemoveHead();
    list.RemoveTail();
    EXPECT_EQ(list.GetAt(p1)->m_pitch, 1);
    EXPECT_EQ(list.GetAt(p3)->m_pitch, 3);
    auto walk = p1;
    list.GetNext(walk);
    std::unique_ptr<CNote> taken = list.RemoveAt(walk);
    EXPECT_EQ(taken->m_pitch, 2);
    EXPECT_EQ(Pitches(list), (std::vector<int>{1, 3}));
    auto back = p3;
    EXPECT_EQ(list.GetPrev(back)->m_pitch, 3);
    EXPECT_EQ(list.GetAt(back)->m_pitch, 1);
    EXPECT_EQ(list.GetPrev(back)->m_pitch, 1);
    EXPECT_FALSE(back) << "running off the head gives the empty position";
}

TEST(ObjectList, FindAndEmptyPositionInserts) {
    ObjectList<CNote> list;
    list.InsertAfter({}, Note(2));   // empty position: at the tail
    list.InsertBefore({}, Note(1));  // empty position: at the head
    CNote* two = list.GetTail();
    EXPECT_EQ(Pitches(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Find(two), list.GetTailPosition());
    EXPECT_FALSE(list.Find(two, list.GetTailPosition())) << "no second occurrence after it";
    EXPECT_EQ(list.GetAt(list.FindIndex(0))->m_pitch, 1);
    EXPECT_FALSE(list.FindIndex(2));
    CNote stranger;
    EXPECT_FALSE(list.Contains(&stranger));
    EXPECT_EQ(list.Remove(&stranger), nullptr);
    EXPECT_EQ(list.GetCount(), 2u);
}


// A long list finds its elements through an index: every way of adding and
// taking elements keeps it true, as does moving the list, and an element
// taken out (or never in) is not found.
TEST(ObjectList, FindStaysTrueOnALongListThroughEveryChange) {
    ObjectList<CNote> list;
    for (int i = 0; i < 100; ++i) list.AddTail(Note(i));
    const auto check = [&](const ObjectList<CNote>& l, const char* after) {
        int index = 0;
        for (auto pos = l.GetHeadPosition(); pos; ++index) {
            const auto at = pos;
            CNote* note = l.GetNext(pos);
            ASSERT_EQ(l.Find(note), at) << after << ": element " << index;
        }
        EXPECT_EQ(index, static_cast<int>(l.GetCount())) << after;
    };
    check(list, "added at the tail");
    list.AddHead(Note(-1));
    const auto middle = list.FindIndex(50);
    list.InsertAfter(middle, Note(500));
    list.InsertBefore(middle, Note(499));
    check(list, "inserted");
    std::unique_ptr<CNote> taken = list.RemoveAt(middle);
    std::unique_ptr<CNote> head = list.RemoveHead();
    std::unique_ptr<CNote> tail = list.RemoveTail();
    check(list, "removed");
    for (const CNote* gone : {taken.get(), head.get(), tail.get()}) {
        EXPECT_FALSE(list.Find(gone)) << "pitch " << static_cast<int>(gone->m_pitch);
    }
    ObjectList<CNote> moved = std::move(list);
    check(moved, "moved");
    CNote* first = moved.GetHead();
    moved.RemoveAll();
    EXPECT_FALSE(moved.Find(first));
    for (int i = 0; i < 40; ++i) moved.AddTail(Note(i));
    check(moved, "filled again");
    EXPECT_EQ(moved.Find(moved.GetTail()), moved.GetTailPosition());
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "score/model/CNote.h"
#include "score/model/ObjectList.h"
#include "score/model/PositionIndex.h"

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

// A long list through thousands of seeded inserts and removals anywhere:
// its index grows, and removals close the gaps in it (elements whose
// places run on past the end of the index's table among them), and every
// element is found where a walk from the head finds it, every removed one
// nowhere.
TEST(ObjectList, FindAgreesWithAWalkThroughRandomInsertsAndRemovals) {
    std::mt19937 random(20261217);
    ObjectList<CNote> list;
    std::vector<std::unique_ptr<CNote>> removed;
    for (int step = 0; step < 6000; ++step) {
        const std::size_t count = list.GetCount();
        const int choice = static_cast<int>(random() % 8);
        if (count < 40 || choice < 5) {
            const auto at = list.FindIndex(count == 0 ? 0 : random() % count);
            if (choice % 2 == 0) {
                list.InsertAfter(at, Note(step % 200));
            } else {
                list.InsertBefore(at, Note(step % 200));
            }
        } else {
            removed.push_back(list.RemoveAt(list.FindIndex(random() % count)));
        }
        if (step % 500 != 499) continue;
        for (auto pos = list.GetHeadPosition(); pos;) {
            const auto at = pos;
            const CNote* note = list.GetNext(pos);
            ASSERT_EQ(list.Find(note), at) << "step " << step;
        }
        for (const auto& gone : removed) ASSERT_FALSE(list.Find(gone.get())) << "step " << step;
    }
    EXPECT_GT(list.GetCount(), 1000u);
    while (list.GetCount() > 0) removed.push_back(list.RemoveHead());
    for (const auto& gone : removed) EXPECT_FALSE(list.Find(gone.get()));
}

// The index alone, over keys spread as at random (the addresses of a list's
// elements, made one after another, seldom share a slot): many share
// slots and run on past the end of the table, and removals amid such runs
// must leave every other key reachable. Checked against a map.
struct Keyed {
    const void* key;
    const void* get() const { return key; }
};
struct KeyedAt {
    const Keyed* at = nullptr;
    const Keyed* operator->() const { return at; }
};

TEST(PositionIndex, FindsEveryKeyThroughCrowdedSlotsAndRemovals) {
    std::mt19937_64 random(20261217);
    std::vector<std::unique_ptr<Keyed>> made;
    std::map<const void*, const Keyed*> truth;
    PositionIndex<KeyedAt> index;
    for (int step = 0; step < 20000; ++step) {
        if (truth.size() < 50 || random() % 3 != 0) {
            made.push_back(std::make_unique<Keyed>(Keyed{reinterpret_cast<const void*>(random() | 1)}));
            index.Insert(KeyedAt{made.back().get()});
            truth[made.back()->key] = made.back().get();
        } else {
            auto gone = std::next(truth.begin(), static_cast<std::ptrdiff_t>(random() % truth.size()));
            index.Erase(gone->first);
            truth.erase(gone);
        }
        if (step % 1000 != 999) continue;
        ASSERT_EQ(index.Size(), truth.size()) << "step " << step;
        for (const auto& [key, keyed] : truth) {
            KeyedAt found;
            ASSERT_TRUE(index.Find(key, found)) << "step " << step;
            ASSERT_EQ(found.at, keyed) << "step " << step;
        }
        for (const auto& keyed : made) {
            KeyedAt found;
            if (truth.count(keyed->key) == 0) {
                ASSERT_FALSE(index.Find(keyed->key, found)) << "step " << step;
            }
        }
    }
    EXPECT_GT(truth.size(), 5000u);
    // Emptied down to a few keys, the table is made smaller on the way.
    while (truth.size() > 10) {
        auto gone = std::next(truth.begin(), static_cast<std::ptrdiff_t>(random() % truth.size()));
        index.Erase(gone->first);
        truth.erase(gone);
        if (truth.size() % 500 != 0 && truth.size() > 20) continue;
        for (const auto& [key, keyed] : truth) {
            KeyedAt found;
            ASSERT_TRUE(index.Find(key, found)) << truth.size() << " keys";
            ASSERT_EQ(found.at, keyed) << truth.size() << " keys";
        }
    }
    EXPECT_EQ(index.Size(), truth.size());
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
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

// Everything a list's index must agree with, checked after every step: the
// index's own account of its slots, each element found by pointer at its
// place and by place at its pointer, and nothing of `elsewhere` (notes held
// by another list or by no list) found in it.
void ExpectAgreement(const ObjectList<CNote>& list, const std::vector<const CNote*>& elsewhere,
                     const std::string& step) {
    ASSERT_EQ(list.IndexDisagreement(), "") << step;
    std::size_t place = 0;
    for (auto pos = list.GetHeadPosition(); pos; ++place) {
        const auto at = pos;
        const CNote* note = list.GetNext(pos);
        ASSERT_EQ(list.Find(note), at) << step << ": element " << place << " by pointer";
        ASSERT_EQ(list.FindIndex(place), at) << step << ": element " << place << " by place";
    }
    ASSERT_EQ(place, list.GetCount()) << step;
    for (const CNote* other : elsewhere) ASSERT_FALSE(list.Find(other)) << step << ": a note not in the list";
}

std::vector<const CNote*> NotesOf(const ObjectList<CNote>& list) {
    std::vector<const CNote*> out;
    for (const auto& note : list) out.push_back(note.get());
    return out;
}

// An edit undone and done again many times over, as the Undo and Redo
// lists replay steps: a run of a bar's notes is taken out one note at a
// time, each found by its pointer, into the edit's record (a list of its
// own), a note is typed into the gap and taken back, and the run goes back
// after the note that stood before it, each after the one put back before
// it. The same notes go back to the same home slots they left, and the
// nodes the lists free are made again for the next note, so a slot the
// index kept for a note the list let go lies in the way of both. Each list
// is checked after every step, and the bar comes back in its order.
TEST(ObjectList, IndexStaysTrueThroughRunsTakenOutAndPutBackAgainAndAgain) {
    struct Case {
        const char* what;
        int notes;
        int first;
        int run;
        int rounds;
    };
    const Case cases[] = {
        {"a run from the middle", 60, 20, 5, 4},
        {"a run at the head (put back at the head)", 60, 0, 8, 3},
        {"a run at the tail", 60, 52, 8, 3},
        {"one note of a long bar, many times", 200, 117, 1, 12},
        {"a run leaving the bar short enough to let its index go", 40, 5, 30, 2},
        {"a run long enough for the record to index it too", 120, 10, 70, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectList<CNote> bar;
        for (int i = 0; i < c.notes; ++i) bar.AddTail(Note(i % 200));
        const std::vector<const CNote*> order = NotesOf(bar);
        const std::vector<const CNote*> run(order.begin() + c.first, order.begin() + c.first + c.run);
        const CNote* before = c.first > 0 ? order[static_cast<std::size_t>(c.first - 1)] : nullptr;
        ObjectList<CNote> record;
        for (int round = 0; round < c.rounds; ++round) {
            const std::string at = "round " + std::to_string(round);
            for (std::size_t i = 0; i < run.size(); ++i) {
                record.AddTail(bar.RemoveAt(bar.Find(run[i])));
                const std::string step = at + ", note " + std::to_string(i) + " taken out";
                ASSERT_NO_FATAL_FAILURE(ExpectAgreement(bar, NotesOf(record), step));
                ASSERT_NO_FATAL_FAILURE(ExpectAgreement(record, NotesOf(bar), step));
            }
            auto typed = bar.InsertAfter(before ? bar.Find(before) : ObjectList<CNote>::Position(), Note(7));
            const CNote* typedNote = bar.GetAt(typed);
            ASSERT_NO_FATAL_FAILURE(ExpectAgreement(bar, NotesOf(record), at + ", a note typed into the gap"));
            std::unique_ptr<CNote> untyped = bar.Remove(typedNote);
            ASSERT_EQ(untyped.get(), typedNote) << at;
            ASSERT_NO_FATAL_FAILURE(ExpectAgreement(bar, {typedNote}, at + ", the typed note taken back"));
            const CNote* after = before;
            for (std::size_t i = 0; i < run.size(); ++i) {
                std::unique_ptr<CNote> note = record.RemoveHead();
                ASSERT_EQ(note.get(), run[i]) << at;
                const CNote* raw = note.get();
                if (after != nullptr) {
                    bar.InsertAfter(bar.Find(after), std::move(note));
                } else {
                    bar.AddHead(std::move(note));
                }
                after = raw;
                const std::string step = at + ", note " + std::to_string(i) + " put back";
                ASSERT_NO_FATAL_FAILURE(ExpectAgreement(bar, NotesOf(record), step));
                ASSERT_NO_FATAL_FAILURE(ExpectAgreement(record, NotesOf(bar), step));
            }
            ASSERT_EQ(NotesOf(bar), order) << at;
        }
    }
}

// The check itself tells each way an index can part from its list: a slot
// left behind for an element the list let go, and an element it never
// recorded.
TEST(PositionIndex, DisagreementTellsEveryWayTheIndexPartsFromItsList) {
    using Storage = std::list<std::unique_ptr<CNote>>;
    Storage list;
    for (int i = 0; i < 5; ++i) list.push_back(Note(i));
    const auto indexOf = [](Storage& l) {
        PositionIndex<Storage::iterator> index;
        for (auto it = l.begin(); it != l.end(); ++it) index.Insert(it);
        return index;
    };
    const PositionIndex<Storage::iterator> whole = indexOf(list);
    EXPECT_EQ(whole.Disagreement(list.begin(), list.end()), "");

    const PositionIndex<Storage::iterator> full = indexOf(list);
    Storage::iterator fourth = std::next(list.begin(), 3);
    std::unique_ptr<CNote> lost = std::move(*fourth);
    list.erase(fourth);  // let go by the list alone
    EXPECT_EQ(full.Disagreement(list.begin(), list.end()), "5 slots taken for 4 elements");

    list.push_back(Note(9));  // never recorded
    const PositionIndex<Storage::iterator> ofFour = [&] {
        PositionIndex<Storage::iterator> index;
        for (auto it = list.begin(); std::next(it) != list.end(); ++it) index.Insert(it);
        return index;
    }();
    EXPECT_EQ(ofFour.Disagreement(list.begin(), list.end()), "the element at place 4 is not reached from its home slot");
}

// Lists moved into new ones, onto others (long and short), onto themselves
// and swapped: each side holds what it should and its index agrees with it.
TEST(ObjectList, MovesLeaveEveryListWithAnIndexTrueToIt) {
    const auto filled = [](int count) {
        ObjectList<CNote> list;
        for (int i = 0; i < count; ++i) list.AddTail(Note(i));
        return list;
    };
    struct Case {
        const char* what;
        int from;
        int onto;
    };
    const Case assignments[] = {
        {"a long list onto a long one", 80, 50},
        {"a long list onto a short one", 80, 3},
        {"a short list onto a long one", 5, 80},
        {"an empty list onto a long one", 0, 80},
    };
    for (const Case& c : assignments) {
        SCOPED_TRACE(c.what);
        ObjectList<CNote> from = filled(c.from);
        ObjectList<CNote> onto = filled(c.onto);
        const std::vector<const CNote*> moving = NotesOf(from);
        onto = std::move(from);
        EXPECT_EQ(NotesOf(onto), moving);
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(onto, {}, "moved onto"));
        onto.AddTail(Note(1));
        onto.RemoveHead();
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(onto, {}, "changed after the move"));
        ObjectList<CNote> made(std::move(onto));
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(made, {}, "moved into a new list"));
        EXPECT_EQ(made.GetCount(), moving.size());
    }
    for (int count : {80, 5}) {
        SCOPED_TRACE(std::to_string(count) + " elements");
        ObjectList<CNote> list = filled(count);
        const std::vector<const CNote*> held = NotesOf(list);
        ObjectList<CNote>& same = list;
        list = std::move(same);
        EXPECT_EQ(NotesOf(list), held) << "a list moved onto itself keeps its elements";
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(list, {}, "moved onto itself"));
        ObjectList<CNote> other = filled(60);
        const std::vector<const CNote*> others = NotesOf(other);
        std::swap(list, other);
        EXPECT_EQ(NotesOf(list), others);
        EXPECT_EQ(NotesOf(other), held);
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(list, held, "swapped"));
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(other, others, "swapped"));
    }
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

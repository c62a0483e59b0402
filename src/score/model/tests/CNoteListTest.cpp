/*
 * Checks how CNoteList finds the group a note belongs to. A group is either a run of gracenotes
 * with the melody note after it, or invisible written-out notes with the abbreviated note after
 * them. FindGroupBounds fills in the first and last notes and a count, and returns the first
 * note's position. The StepOverGracenotes pair walk a position over such runs while counting
 * notes. NoteRow builds the notes from short tokens so that each case reads as one row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/model/CNoteList.h"

namespace vantra {
namespace {

// Builds a note list from a compact description, one token per note:
// "g" gracenote, "s" symbol gracenote (pitch 255), "m" melody note,
// "i" invisible melody note, "a" melody note with an abbreviation symbol.
class NoteRow {
public:
    // The list owns each note; the raw pointer is taken before the move so that cases can name
    // notes by index.
    explicit NoteRow(const std::vector<std::string>& tokens) {
        for (const auto& token : tokens) {
            auto note = std::make_unique<CNote>();
            note->m_pitch = token == "s" ? 255 : 8;
            note->m_duration = (token == "g" || token == "s") ? 1 : 16;
            if (token == "i") note->SetInvisible(true);
            if (token == "a") note->SetAbbreviation(3);
            m_notes.push_back(note.get());
            m_list.AddTail(std::move(note));
        }
    }
    CNote* operator[](int i) const { return m_notes[static_cast<size_t>(i)]; }
    // Returns -1 for a null pointer or a note that is not in this row.
    int IndexOf(const CNote* note) const {
        for (size_t i = 0; i < m_notes.size(); ++i) {
            if (m_notes[i] == note) return static_cast<int>(i);
        }
        return -1;
    }
    CNoteList m_list;
    std::vector<CNote*> m_notes;
};

// note is the index asked about and countIn the count passed in; first, last and count are the
// expected results, as indexes and a size.
struct GroupCase {
    const char* name;
    std::vector<std::string> row;
    int note;
    int countIn;
    int first, last, count;
};

class FindGroupBounds : public ::testing::TestWithParam<GroupCase> {};

TEST_P(FindGroupBounds, FindsTheGroupOfTheNote) {
    const auto& c = GetParam();
    NoteRow row(c.row);
    CNote* first = nullptr;
    CNote* last = nullptr;
    int count = c.countIn;
    // The count is replaced, not added to, so countIn 5 still gives 1. For a gracenote, a non-zero
    // countIn also takes in the melody note after the run (compare GracenoteWithItsMelodyNote with
    // GracenoteRunAlone). A melody note picks up the gracenotes before it either way.
    auto pos = row.m_list.FindGroupBounds(row[c.note], first, last, count);
    EXPECT_EQ(row.IndexOf(first), c.first);
    EXPECT_EQ(row.IndexOf(last), c.last);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(row.m_list.GetAt(pos), first) << "the position is the first note's";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindGroupBounds,
    ::testing::Values(
        GroupCase{"MelodyNoteWithGracenotes", {"m", "g", "g", "m", "m"}, 3, 0, 1, 3, 3},
        GroupCase{"GracenoteWithItsMelodyNote", {"m", "g", "g", "m", "m"}, 2, 1, 1, 3, 3},
        GroupCase{"GracenoteRunAlone", {"m", "g", "g", "m", "m"}, 2, 0, 1, 2, 2},
        GroupCase{"MelodyNoteAlone", {"m", "g", "g", "m", "m"}, 0, 0, 0, 0, 1},
        GroupCase{"NoteAfterAGroup", {"m", "g", "g", "m", "m"}, 4, 5, 4, 4, 1},
        GroupCase{"MelodyNoteBetweenDiscardsTheGroup", {"g", "m", "g", "m"}, 3, 0, 2, 3, 2},
        GroupCase{"SymbolDoesNotOpenAGroup", {"s", "m"}, 1, 0, 1, 1, 1},
        GroupCase{"SymbolInsideAGroupCounts", {"g", "s", "m"}, 2, 0, 0, 2, 3},
        GroupCase{"GracenotesAtTheEndOfTheBar", {"m", "g", "g"}, 1, 1, 1, 2, 2},
        GroupCase{"AbbreviationTakesItsWrittenOutNotes", {"m", "i", "i", "a"}, 3, 0, 1, 3, 3},
        GroupCase{"InvisibleNotesDoNotGroupWithoutAbbreviation", {"m", "i", "i", "m"}, 3, 0, 3, 3, 1},
        GroupCase{"VisibleNoteBreaksAnAbbreviationGroup", {"i", "m", "i", "a"}, 3, 0, 2, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// In an empty list the note is its own group of one and the position is null; a null note gives a
// null first note and a count of 0.
TEST(FindGroupBoundsEdges, EmptyListAndForeignNote) {
    CNoteList empty;
    CNote note;
    CNote* first = nullptr;
    CNote* last = nullptr;
    int count = 0;
    auto pos = empty.FindGroupBounds(&note, first, last, count);
    EXPECT_FALSE(pos);
    EXPECT_EQ(first, &note);
    EXPECT_EQ(last, &note);
    EXPECT_EQ(count, 1);
    pos = empty.FindGroupBounds(nullptr, first, last, count);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(count, 0);
}

// With the last argument true the count grows: 2 for the gracenote run, then 3 after the melody
// note. With false it starts again, so 7 becomes 1. Each call returns the last note it passed and
// leaves the position on the next note, which is null after the tail.
TEST(StepOverGracenotes, ForwardOverARunOfEqualGracenotes) {
    NoteRow row({"g", "g", "m", "m"});
    auto pos = row.m_list.GetHeadPosition();
    int count = 0;
    EXPECT_EQ(row.m_list.StepOverGracenotes(pos, count, true), row[1]);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(row.m_list.GetAt(pos), row[2]);
    EXPECT_EQ(row.m_list.StepOverGracenotes(pos, count, true), row[2]);
    EXPECT_EQ(count, 3);
    count = 7;
    EXPECT_EQ(row.m_list.StepOverGracenotes(pos, count, false), row[3]);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(pos);
    EXPECT_EQ(row.m_list.StepOverGracenotes(pos, count, true), nullptr);
}

// Stepping back from the melody note counts 1. Going on over both gracenotes and off the head adds
// 2 and then one more, 4 in all.
TEST(StepOverGracenotes, BackwardOffTheHeadCountsOneMore) {
    NoteRow row({"g", "g", "m"});
    auto pos = row.m_list.GetTailPosition();
    int count = 0;
    EXPECT_EQ(row.m_list.StepBackOverGracenotes(pos, count, true), row[2]);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(row.m_list.StepBackOverGracenotes(pos, count, true), row[0]);
    EXPECT_EQ(count, 1 + 2 + 1);
    EXPECT_FALSE(pos);
}

}  // namespace
}  // namespace vantra

/*
 * Checks the entries NoteShapeList builds from a staff kind, a pitch, a flag and ten gracenote
 * values, and when NeedsRefill asks for a new list; it also checks how SymbolListEntries splits a
 * tab-separated list and numbers its pictures.
 */
#include <gtest/gtest.h>

#include "controls/logic/NoteShapeList.h"

namespace vantra {
namespace {

// One value per gracenote entry; the pipe list names each entry by its index and value, as in
// "Gracenote 0 - 32".
const std::array<int, 10> kGraceValues{32, 40, 48, 56, 64, 72, 80, 88, 96, 104};

TEST(NoteShapeListTest, EntriesFollowTheStaffKindAndRests) {
    const auto pipe = NoteShapeList::Entries(0, 5, false, kGraceValues);
    ASSERT_EQ(pipe.size(), 16u);
    EXPECT_EQ(pipe[2], (NoteShapeList::Entry{"Crochet", 2}));
    EXPECT_EQ(pipe[6], (NoteShapeList::Entry{"Gracenote 0 - 32", 6}));
    // Entries 6 to 15 are gracenotes 0 to 9, but their pictures do not rise one per entry: index 4
    // gets 7 and index 9 gets 8.
    EXPECT_EQ(pipe[10].picture, 7);  // index 4
    EXPECT_EQ(pipe[15], (NoteShapeList::Entry{"Gracenote 9 - 104", 8}));

    const auto drum = NoteShapeList::Entries(1, 5, true, kGraceValues);
    ASSERT_EQ(drum.size(), 11u);
    EXPECT_EQ(drum[0].text, "Whole");
    EXPECT_EQ(drum[8], (NoteShapeList::Entry{"Open Drag", 11}));

    for (int kind : {0, 1, 2}) {
        const auto rest = NoteShapeList::Entries(kind, NoteShapeList::kRestPitch, false, kGraceValues);
        ASSERT_EQ(rest.size(), 6u) << kind;
        EXPECT_EQ(rest[0].picture, NoteShapeList::kRestPictureBase);
    }
    EXPECT_FALSE(NoteShapeList::NeedsRefill(1, 5, 1, 5));
    // Equal pairs need no refill, while changing the first value of the second pair from 1 to 0
    // does.
    EXPECT_TRUE(NoteShapeList::NeedsRefill(1, 5, 0, 5));
}

TEST(SymbolListEntriesTest, NoneHasNoPictureAndTheRestCountFromTheFirstCode) {
    const auto entries = SymbolListEntries("None\tCrescendo\tFortissimo", 144);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (SymbolListEntry{"None", 0}));
    // Pictures count from one past the given code: 144 + 1 for the second entry, 144 + 2 for the
    // third.
    EXPECT_EQ(entries[1], (SymbolListEntry{"Crescendo", 145}));
    EXPECT_EQ(entries[2], (SymbolListEntry{"Fortissimo", 146}));
    EXPECT_TRUE(SymbolListEntries("", 104).empty());
}

}  // namespace
}  // namespace vantra

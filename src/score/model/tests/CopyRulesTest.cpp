// Copies serve as undo snapshots and clipboard data: a copy assigned back
// must restore the original exactly, except for the fields the copy rules
// clear. Every field is compared by name.

#include <gtest/gtest.h>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/tests/ModelTestSupport.h"

namespace vantra {
namespace {

using modeltest::BarDifferences;
using modeltest::FillBar;
using modeltest::FillNote;
using modeltest::FillStaff;
using modeltest::NoteDifferences;
using modeltest::Prefixed;
using modeltest::StaffDifferences;
using Names = std::set<std::string>;

// Note fields a copy does not take: the four hot-spot words and the highlight colour. The
// highlight bit in m_flags is still copied.
const Names kNoteCleared = {"m_hotSpotWords[0]", "m_hotSpotWords[1]", "m_hotSpotWords[2]", "m_hotSpotWords[3]",
                            "m_highlightColour"};

// Bar fields a copy sets from its own rules instead of the source; they differ from the source
// after both copy and assignment.
const Names kBarCleared = {"m_layoutRect", "m_partNumber",     "m_barNumber", "m_partStart",
                           "m_endsWithTie", "m_slurReference",
                           "m_fixedWidth"};  // set to 40, not cleared, but not the source's either

// Layout words that a copy neither takes nor clears: a fresh copy keeps 0,
// an assigned bar keeps its own.
const Names kBarKept = {"m_playCount",  "m_tickSpacing", "m_notesStart",
                        "m_layoutPoint", "m_firstNoteX", "m_endMargin", "m_beamThickness"};

// Staff fields the copy rules clear or reset; m_remeasure is reset to 1 rather than copied, as the
// deep-copy test checks.
const Names kStaffCleared = {"m_item",         "m_defaultWord",  "m_origin",       "m_drawBytes[0]",
                             "m_drawBytes[1]", "m_drawBytes[2]", "m_drawBytes[3]", "m_textHeight",
                             "m_hotRect",      "m_varStack",     "m_remeasure"};

// Merges several name sets into one, for comparing against a single StaffDifferences or
// BarDifferences result.
Names Union(std::initializer_list<Names> sets) {
    Names out;
    for (const auto& s : sets) out.insert(s.begin(), s.end());
    return out;
}

// Builds cleared-note names in the form BarDifferences uses: with prefix "bars[1]." and count 2,
// it yields names such as "bars[1].notes[0].m_highlightColour" through
// "bars[1].notes[1].m_hotSpotWords[3]".
Names NotesCleared(const std::string& prefix, int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.merge(Prefixed(prefix + "notes[" + std::to_string(i) + "].", kNoteCleared));
    return out;
}

// ---------------------------------------------------------------- notes

TEST(NoteCopyRules, CopyTakesEveryFieldButTheClearedOnes) {
    CBar bar;
    CNote original;
    FillNote(original, 5);
    // The copy is made for bar, so its m_bar points there rather than to the original's bar, which
    // was never set.
    CNote copy(original, &bar);
    EXPECT_EQ(NoteDifferences(copy, original), kNoteCleared);
    EXPECT_EQ(copy.m_bar, &bar);
    EXPECT_TRUE(copy.IsHighlighted()) << "the highlight bit is copied";
    EXPECT_EQ(copy.GetHighlightColor(), 0u);
}

TEST(NoteCopyRules, SnapshotAssignedBackRestoresTheNote) {
    CBar bar;
    CNote note;
    FillNote(note, 5);
    note.m_bar = &bar;
    CNote snapshot(note, &bar);
    FillNote(note, 42);  // the edit
    note = snapshot;

    CNote reference;
    FillNote(reference, 5);
    EXPECT_EQ(NoteDifferences(note, reference), kNoteCleared);
    EXPECT_EQ(note.m_bar, &bar);
}

TEST(NoteCopyRules, SelfAssignmentChangesNothing) {
    CNote note;
    FillNote(note, 8);
    CNote& alias = note;
    note = alias;
    CNote reference;
    FillNote(reference, 8);
    EXPECT_TRUE(NoteDifferences(note, reference).empty());
}

// ---------------------------------------------------------------- bars

class BarCopyRules : public ::testing::Test {
protected:
    void SetUp() override {
        auto bar = std::make_unique<CBar>();
        // Bar seed 3 with four notes; the staff's marked count is set to match the bar's, so
        // AssignFrom's count changes can be checked on the staff.
        FillBar(*bar, 3, 4);
        m_bar = bar.get();
        m_staff.AddBar(std::move(bar));
        m_staff.m_markedNotes = m_bar->m_markedNotes;
    }

    CStaff m_staff;
    CBar* m_bar = nullptr;
};

TEST_F(BarCopyRules, CopyTakesStoredFieldsAndClearsOnePassResults) {
    CStaff other;
    CBar copy(*m_bar, &other);
    // A fresh copy also differs in the kept layout words, which stay 0 instead of taking the
    // source's; each copied note points back to the copy.
    EXPECT_EQ(BarDifferences(copy, *m_bar), Union({kBarCleared, kBarKept, NotesCleared("", 4)}));
    EXPECT_EQ(copy.m_fixedWidth, CBar::kCopiedFixedWidth);
    EXPECT_EQ(copy.m_staff, &other);
    for (const auto& note : copy.m_notes) EXPECT_EQ(note->m_bar, &copy);
}

TEST_F(BarCopyRules, SnapshotAssignedBackRestoresBarNotesAndCounts) {
    const int staffMarksBefore = m_staff.m_markedNotes;
    ASSERT_GT(staffMarksBefore, 0);
    CBar snapshot(*m_bar, &m_staff);

    // The edit: other time, a removed mark, two more notes.
    m_bar->SetTimeSignature(3, 4);
    // Each edit touches something AssignFrom must undo: the time, a flag bit, one mark (its count
    // taken down through AdjustMarkedNoteCounts), and two added marked notes.
    m_bar->m_flags ^= 0x8000;
    CNote* marked = m_bar->m_notes.GetHead();
    const uint32_t oldMarks = marked->m_markWord;
    marked->m_markWord = 0;
    marked->AdjustMarkedNoteCounts(oldMarks, 0);
    for (int i = 0; i < 2; ++i) {
        auto note = std::make_unique<CNote>();
        note->m_markWord = 0x4;
        m_bar->AddNote(std::move(note));
        m_bar->m_notes.GetTail()->AdjustMarkedNoteCounts(0, 0x4);
    }
    ASSERT_EQ(m_bar->m_notes.GetCount(), 6u);

    m_bar->AssignFrom(&snapshot);

    CBar reference;
    FillBar(reference, 3, 4);
    // After assignment the kept layout words are the bar's own, which equal the reference's, so
    // only the cleared fields and cleared note fields differ.
    EXPECT_EQ(BarDifferences(*m_bar, reference), Union({kBarCleared, NotesCleared("", 4)}));
    EXPECT_EQ(m_bar->m_staff, &m_staff);
    for (const auto& note : m_bar->m_notes) EXPECT_EQ(note->m_bar, m_bar);
    EXPECT_EQ(m_staff.m_markedNotes, staffMarksBefore) << "the staff's count follows the restored bar";
}

TEST_F(BarCopyRules, AssignFromNullOrItselfChangesNothing) {
    // Both calls must return without changing any field.
    m_bar->AssignFrom(nullptr);
    m_bar->AssignFrom(m_bar);
    CBar reference;
    FillBar(reference, 3, 4);
    EXPECT_TRUE(BarDifferences(*m_bar, reference).empty());
}

// ---------------------------------------------------------------- staffs

// Fields a copy leaves at their defaults because the copy rules do not take
// them: transient drawing state, numbers given by the numbering and layout.
Names StaffNotCopied(const CStaff& filled) {
    // The fixed names are staff fields a copy leaves at their defaults. For the three open notes,
    // the names are found by diffing a blank staff against the filled one, so any note field
    // FillStaff sets there counts as not copied.
    CStaff blank;
    Names out = {"m_symbolScale", "m_noteHitWidth", "m_slurDirection", "m_openHairpin.start", "m_openHairpin.span",
                 "m_openHairpin.count", "m_openHairpin.level", "m_openChip.start", "m_openChip.span",
                 "m_openChip.count", "m_openChip.level", "m_tieOut", "m_tieIn", "m_slurOut", "m_slurIn",
                 "m_pageNumber", "m_partIndex", "m_staffNumber"};
    out.merge(Prefixed("open.tie.", NoteDifferences(blank.Open().tie, filled.Open().tie)));
    out.merge(Prefixed("open.slurStart.", NoteDifferences(blank.Open().slurStart, filled.Open().slurStart)));
    out.merge(Prefixed("open.slurPeak.", NoteDifferences(blank.Open().slurPeak, filled.Open().slurPeak)));
    return out;
}

// Expected differences for a staff's bars and their notes. A fresh copy also differs in the kept
// layout words; an assigned bar keeps its own, which match a reference filled the same way.
Names BarsAssigned(int bars, int notesPerBar, bool fresh) {
    Names out;
    for (int i = 0; i < bars; ++i) {
        const std::string prefix = "bars[" + std::to_string(i) + "].";
        out.merge(Prefixed(prefix, kBarCleared));
        if (fresh) out.merge(Prefixed(prefix, kBarKept));
        out.merge(NotesCleared(prefix, notesPerBar));
    }
    return out;
}

TEST(StaffCopyRules, CopyIsDeepAndFollowsTheRules) {
    CStaff original;
    FillStaff(original, 2, 3, 3);
    CStaff copy(original);
    // A copy differs in the cleared fields, in the transient fields left at defaults, and in every
    // bar's cleared and kept fields.
    EXPECT_EQ(StaffDifferences(copy, original),
              Union({kStaffCleared, StaffNotCopied(original), BarsAssigned(3, 3, true)}));
    EXPECT_EQ(copy.m_remeasure, 1);
    for (const auto& bar : copy.m_bars) {
        EXPECT_EQ(bar->m_staff, &copy);
        for (const auto& note : bar->m_notes) EXPECT_EQ(note->m_bar, bar.get());
    }
    EXPECT_EQ(copy.m_firstBar, copy.GetFirstBar());
    EXPECT_EQ(copy.m_latestBar, copy.GetLastBar());
}

TEST(StaffCopyRules, SnapshotAssignedBackRestoresStaffBarsAndNotes) {
    CStaff staff;
    FillStaff(staff, 2, 3, 3);
    CStaff snapshot(staff);

    // The edit: new texts and time, a bar more, a note less in bar 2.
    staff.m_titleText = "changed";
    staff.m_beats = 3;
    // The edit adds a fourth bar and drops a note from bar 2, so CopyFrom must both delete a bar
    // and rebuild a bar's note list.
    staff.AddBar(std::make_unique<CBar>());
    CBar* second = staff.GetNextBar(staff.GetFirstBar());
    second->m_notes.RemoveTail();
    staff.m_markedNotes += 5;

    staff.CopyFrom(&snapshot);

    CStaff reference;
    FillStaff(reference, 2, 3, 3);
    // Transient fields are absent here because CopyFrom leaves the staff's own, which equal the
    // reference's, unlike a fresh copy.
    EXPECT_EQ(StaffDifferences(staff, reference), Union({kStaffCleared, BarsAssigned(3, 3, false)}));
    EXPECT_EQ(staff.m_firstBar, staff.GetFirstBar());
    EXPECT_EQ(staff.m_latestBar, staff.GetLastBar());
    for (const auto& bar : staff.m_bars) EXPECT_EQ(bar->m_staff, &staff);
}

TEST(StaffCopyRules, CopyFromAStaffWithoutBarsEmptiesTheBarList) {
    CStaff staff;
    FillStaff(staff, 1, 2, 2);
    CStaff empty;
    // Copying from a staff with no bars empties the list and clears both cached bar pointers.
    staff.CopyFrom(&empty);
    EXPECT_TRUE(staff.m_bars.IsEmpty());
    EXPECT_EQ(staff.m_firstBar, nullptr);
    EXPECT_EQ(staff.m_latestBar, nullptr);
}

}  // namespace
}  // namespace vantra

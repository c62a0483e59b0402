/*
 * Tests StaffSheet, which turns a staff, or the document's defaults, into StaffSheetValues for the
 * staff sheet. Its Apply compares the edited values with those opened, writes only what changed
 * into the document's default format and returns a mask of PageLayout fields. The layout then
 * copies those masked fields into the selected staffs, which the page break test checks end to
 * end. Each test builds a fresh CVantraDoc with staffs from AddMusicStaff.
 */
#include <gtest/gtest.h>

#include <array>

#include "prefs/logic/StaffSheet.h"
#include "prefs/logic/tests/SheetFixtures.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/TextHelpers.h"

namespace vantra {
namespace {

using sheettest::AddMusicStaff;

// Stored lengths are tenths of a millimetre scaled by the zoom, truncated to a tenth. 169.2 at
// zoom 2 is 8.46 mm and opens as 8.4, yet 84.99 still opens as 8.5.
TEST(StaffSheetTest, LengthsOpenInMillimetresTruncatedToATenth) {
    const struct {
        float stored;
        float zoom;
        float expected;
    } cases[] = {{84.6f, 1.0f, 8.4f}, {85.0f, 1.0f, 8.5f}, {169.2f, 2.0f, 8.4f}, {0.0f, 1.0f, 0.0f}, {84.99f, 1.0f, 8.5f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(StaffSheet::ToMillimetres(c.stored, c.zoom), c.expected) << c.stored << " at " << c.zoom;
    }
}

// Key 0x12 opens as key index 2 with the key signature shown, and manual format opens as auto
// format off. Multiple parts follows kFlagContinuesGroup, but its box is enabled only when the
// third argument is true.
TEST(StaffSheetTest, OpensWithTheStaffsValues) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 2);
    staff.m_timeSigKind = kTimeSigOther;
    staff.m_beats = 5;
    staff.m_beatUnit = 8;
    staff.m_flags = CStaff::kFlagManualFormat | CStaff::kFlagPageBreak | CStaff::kFlagContinuesGroup;
    staff.m_key = 0x12;
    const StaffSheetValues v = StaffSheet::ForStaff(staff, 1.0f, false);
    EXPECT_EQ(v.timeText, "5/8");
    EXPECT_EQ(v.keyIndex, 2);
    EXPECT_TRUE(v.showKeySignature);
    EXPECT_FALSE(v.autoFormat);
    EXPECT_TRUE(v.pageBreak);
    EXPECT_TRUE(v.multipleParts);
    EXPECT_FALSE(v.multiplePartsEnabled);
    EXPECT_TRUE(StaffSheet::ForStaff(staff, 1.0f, true).multiplePartsEnabled);
    // A cut time signature opens as the text "C|" rather than as beats over unit.
    staff.m_timeSigKind = kTimeSigCut;
    EXPECT_EQ(StaffSheet::ForStaff(staff, 1.0f, false).timeText, "C|");
}

// ShowScoreType rebuilds the key choice after a change of score type. A drum staff's list starts
// with None and is disabled, an other staff's list starts with C and opens on index 0, and going
// back to pipe selects index 2.
TEST(StaffSheetTest, KeyListFollowsTheScoreTypeWhenThePageShows) {
    CVantraDoc doc;
    CStaff& drum = AddMusicStaff(doc, CStaff::kKindDrum, 1);
    drum.m_key = 0;
    StaffSheetValues v = StaffSheet::ForStaff(drum, 1.0f, false);
    StaffSheet::ShowScoreType(v);
    EXPECT_EQ(StaffSheet::KeyItems(v.scoreType).front(), "None");
    EXPECT_EQ(v.keyIndex, 0);
    EXPECT_FALSE(StaffSheet::KeyListEnabled(v.scoreType));
    // An "other" sample chosen on another page: the key list opens on C.
    v.scoreType = CStaff::kKindOther;
    StaffSheet::ShowScoreType(v);
    EXPECT_EQ(StaffSheet::KeyItems(v.scoreType).front(), "C");
    EXPECT_EQ(v.keyIndex, 0);
    EXPECT_TRUE(StaffSheet::KeyListEnabled(v.scoreType));
    v.scoreType = CStaff::kKindPipe;
    StaffSheet::ShowScoreType(v);
    EXPECT_EQ(v.keyIndex, 2);
}

// Each case changes one thing on the page and expects only the matching PageLayout bits. A tempo
// change counts as key and kind, and turning multiple parts off on a staff continued by the next
// sets both the staff flags and the layout flags.
TEST(StaffSheetTest, ApplyMaskNamesOnlyWhatChanged) {
    struct Case {
        const char* name;
        void (*change)(StaffSheetValues&);
        uint16_t staffFlags;
        uint32_t mask;
    };
    const Case cases[] = {
        {"nothing", [](StaffSheetValues&) {}, 0, 0},
        {"page break", [](StaffSheetValues& v) { v.pageBreak = true; }, 0, PageLayout::kApplyStaffFlags},
        {"time and multiple parts off",
         [](StaffSheetValues& v) {
             v.timeText = "6/8";
             v.multipleParts = false;
         },
         CStaff::kFlagContinuedByNext,
         PageLayout::kApplyTimeSignature | PageLayout::kApplyStaffFlags | PageLayout::kApplyLayoutFlags},
        {"line space", [](StaffSheetValues& v) { v.lineSpace = 9.5f; }, 0, PageLayout::kApplyLineSpace},
        {"equal width bars", [](StaffSheetValues& v) { v.equalWidthBars = true; }, 0, PageLayout::kApplyLayoutFlags},
        {"notations", [](StaffSheetValues& v) { v.notations = "x"; }, 0, PageLayout::kApplyNotationsText},
        {"tempo", [](StaffSheetValues& v) { v.tempo = 90; }, 0, PageLayout::kApplyKeyAndKind},
    };
    // Apply also stores the mask in m_formatApplyMask, marks the document modified and copies the
    // staff's beating into the default format, even when nothing changed.
    for (const Case& c : cases) {
        CVantraDoc doc;
        CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 2);
        staff.m_flags = c.staffFlags;
        staff.m_beating = 0x350 | 0x200;  // emphasis 80 (30 %) on the second beat
        const StaffSheetValues opened = StaffSheet::ForStaff(staff, 1.0f, true);
        StaffSheetValues page = opened;
        c.change(page);
        EXPECT_EQ(StaffSheet::Apply(page, opened, staff, true, doc), c.mask) << c.name;
        EXPECT_EQ(doc.m_formatApplyMask, c.mask) << c.name;
        EXPECT_TRUE(doc.IsModified()) << c.name;
        EXPECT_EQ(doc.m_defaultFormat.beating, staff.m_beating) << c.name;
    }
}

// Choosing the drum score type and applying writes kind drum, a key with low nibble 0 and manual
// format into the default format, and leaves one reformat pending.
TEST(StaffSheetTest, DrumSampleMakesADrumStaffFormattedByHand) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 2);
    const StaffSheetValues opened = StaffSheet::ForStaff(staff, 1.0f, false);
    StaffSheetValues page = opened;
    page.scoreType = CStaff::kKindDrum;
    StaffSheet::ShowScoreType(page);
    const uint32_t mask = StaffSheet::Apply(page, opened, staff, false, doc);
    EXPECT_TRUE(mask & PageLayout::kApplyKeyAndKind);
    EXPECT_EQ(doc.m_defaultFormat.kind, CStaff::kKindDrum);
    EXPECT_EQ(doc.m_defaultFormat.key & 0xF, 0);
    EXPECT_TRUE(doc.m_defaultFormat.staffFlags & CStaff::kFlagManualFormat);
    EXPECT_EQ(doc.m_reformatPending, 1);
}

// The Sound page edits the staff's sound in its own form: the beat bits
// 0x100 to 0x800 are the boxes of beats 1 to 4. A staff's sound goes there
// and back unchanged, and a change made there (a beat box, the tempo) comes
// back to the sheet and into the apply mask.
TEST(StaffSheetTest, TheSoundPageShowsTheStaffsSoundAndGivesItsChangesBack) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 2);
    staff.m_instrument = 2;
    // Tempo keeps the doubling tempo in the high byte and the tempo in the low byte, so (70 << 8)
    // | 96 opens as tempo 96 and doubling 70. The beating 50 + 10 + 0x100 + 0x400 is 10 % on beats
    // 1 and 3.
    staff.m_tempo = static_cast<uint16_t>((70 << 8) | 96);
    staff.m_beating = 50 + 10 + 0x100 + 0x400;
    const StaffSheetValues opened = StaffSheet::ForStaff(staff, 1.0f, false);
    const SoundPageValues sound = StaffSheet::SoundValues(opened);
    EXPECT_EQ(sound.defaultSample, 1);
    EXPECT_EQ(sound.tempo, 96);
    EXPECT_EQ(sound.doublingTempo, 70);
    EXPECT_EQ(sound.beatPercent, 10);
    EXPECT_EQ(sound.beats, (std::array<bool, 4>{true, false, true, false}));
    // TakeSound on the unchanged sound gives back the same beat bits and tempo, so Apply reports
    // no key and kind change.
    StaffSheetValues back = opened;
    StaffSheet::TakeSound(sound, back);
    EXPECT_EQ(back.beatBits, opened.beatBits);
    EXPECT_EQ(back.tempo, opened.tempo);
    EXPECT_EQ(StaffSheet::Apply(back, opened, staff, false, doc) & PageLayout::kApplyKeyAndKind, 0u)
        << "an unchanged sound is no change";

    // Ticking beat 4 adds 0x800 to the opened 0x100 | 0x400, so the default format's beat bits
    // become 0xD00. The new tempo of 84 lands in its low byte.
    SoundPageValues changed = sound;
    changed.beats[3] = true;
    changed.tempo = 84;
    StaffSheetValues page = opened;
    StaffSheet::TakeSound(changed, page);
    EXPECT_EQ(page.beatBits, 0x100u | 0x400u | 0x800u);
    EXPECT_NE(StaffSheet::Apply(page, opened, staff, false, doc) & PageLayout::kApplyKeyAndKind, 0u);
    EXPECT_EQ(doc.m_defaultFormat.tempo & 0xFF, 84);
    EXPECT_EQ(doc.m_defaultFormat.beating & 0xF00, 0xD00);
}

// The layout copies only the masked fields of the default format into the
// selected staffs: a page break set on three staffs changes nothing else.
TEST(StaffSheetTest, PageBreakOnThreeSelectedStaffsReachesAllThreeAndNothingElse) {
    // The staffs are stacked 200 apart, each with its own key and tempo. Copying any field other
    // than the page break would therefore show up as a changed key or tempo.
    CVantraDoc doc;
    doc.m_printRect = Rect(0, 0, 2000, -2700);
    CStaff* staffs[3];
    for (int i = 0; i < 3; ++i) {
        staffs[i] = &AddMusicStaff(doc, CStaff::kKindPipe, 2, -200 * i);
        staffs[i]->m_key = static_cast<uint8_t>(0x10 | i);
        staffs[i]->m_tempo = static_cast<uint16_t>(70 + i);
    }
    doc.NumberBars();
    const StaffSheetValues opened = StaffSheet::ForStaff(*staffs[0], 1.0f, true);
    StaffSheetValues page = opened;
    page.pageBreak = true;
    ASSERT_EQ(StaffSheet::Apply(page, opened, *staffs[0], true, doc), PageLayout::kApplyStaffFlags);
    // Lays out three staffs starting at the first, using the mask and default format that Apply
    // left in the document.
    PageLayout layout(PageLayoutFields::Of(doc));
    layout.LayoutStaffs(staffs[0], staffs[0]->m_rect, staffs[0]->m_rect, 3, false, true, false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(staffs[i]->HasPageBreak()) << i;
        EXPECT_EQ(staffs[i]->m_key, 0x10 | i) << i;
        EXPECT_EQ(staffs[i]->m_tempo, 70 + i) << i;
    }
}

TEST(StaffSheetTest, DefaultsSheetWritesTheNewStaffFormat) {
    CVantraDoc doc;
    doc.m_scaleY = 1.0f;
    // ForDefaults opens the document's new-staff format for a pipe staff. A line space of 10 mm at
    // scale 1 is stored as 100, and a pipe staff's key has low nibble 2.
    const StaffSheetValues opened = StaffSheet::ForDefaults(doc, CStaff::kKindPipe, 0);
    StaffSheetValues page = opened;
    page.timeText = "5/8";
    page.lineSpace = 10.0f;
    page.autoFormat = false;
    page.alignBars = true;
    const uint32_t mask = StaffSheet::ApplyDefaults(page, opened, doc);
    // Only the time signature and line space bits are set, yet the auto format and align bars
    // boxes still reach staffFlags as kFlagManualFormat | kFlagAlignBars.
    EXPECT_EQ(mask, PageLayout::kApplyTimeSignature | PageLayout::kApplyLineSpace);
    EXPECT_EQ(doc.m_defaultFormat.beats, 5);
    EXPECT_EQ(doc.m_defaultFormat.beatUnit, 8);
    EXPECT_FLOAT_EQ(doc.m_defaultFormat.lineSpace, 100.0f);
    EXPECT_EQ(doc.m_defaultFormat.key & 0xF, 2);
    EXPECT_EQ(doc.m_defaultFormat.staffFlags, CStaff::kFlagManualFormat | CStaff::kFlagAlignBars);
}

}  // namespace
}  // namespace vantra

/*
 * Checks BarSheet, the state behind the bar property sheet. Each test adds a music staff through
 * the shared fixtures, opens a BarSheet on a live bar, drives its page setters and calls Apply.
 * Page edits go to a working bar. FinishBarPage and FinishSymbolsPage rewrite parts of the working
 * flag word. Only Apply touches the live bar and marks the document modified. The last test runs
 * the sheet through a PropertySheets subclass to check that a staff's forward copy spreads one
 * bar's edit to the bars after it.
 */
#include <gtest/gtest.h>

#include "prefs/logic/BarSheet.h"
#include "prefs/logic/tests/SheetFixtures.h"
#include "score/edit/PropertySheets.h"
#include "score/layout/StaffLayoutContext.h"

namespace vantra {
namespace {

using sheettest::AddMusicStaff;
using sheettest::BarOf;

// The sheet edits a separate working bar that starts with the live bar's rectangle. The live bar
// and the document's modified state stay as they were until Apply.
TEST(BarSheetTest, PagesWorkOnACopyUntilApplied) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 3);
    CBar& live = BarOf(staff, 1);
    BarSheet sheet(live);
    EXPECT_NE(&sheet.WorkingBar(), &live);
    EXPECT_EQ(sheet.WorkingBar().m_rect, live.m_rect);
    sheet.SetShowClef(true);
    sheet.SetBarLine(CBar::kBarLineRightRepeat);
    EXPECT_FALSE(live.ShowsClef());
    EXPECT_EQ(live.GetBarLineType(), CBar::kBarLineSingle);
    EXPECT_FALSE(doc.IsModified());
    sheet.FinishBarPage();
    sheet.Apply(live, doc);
    EXPECT_TRUE(live.ShowsClef());
    EXPECT_EQ(live.GetBarLineType(), CBar::kBarLineRightRepeat);
    EXPECT_TRUE(doc.IsModified());
}

// Ticking a layout box such as Show Clef or Show Key also ticks automatic size. Unticking
// automatic size afterwards clears both the page box and kFlagAutoSize, until the next layout box
// ticks it again.
TEST(BarSheetTest, LayoutBoxesForceAutomaticSizeWhichStaysOffWhenUntickedLast) {
    CVantraDoc doc;
    CBar& live = BarOf(AddMusicStaff(doc, CStaff::kKindPipe, 1), 0);
    live.m_flags = CBar::kBarLineSingle;
    BarSheet sheet(live);
    sheet.SetShowClef(true);
    EXPECT_TRUE(sheet.Page().autoSize);
    EXPECT_TRUE(sheet.WorkingFlags() & CBar::kFlagAutoSize);
    sheet.SetAutoSize(false);
    EXPECT_FALSE(sheet.Page().autoSize);
    EXPECT_FALSE(sheet.WorkingFlags() & CBar::kFlagAutoSize);
    sheet.SetShowKey(true);
    EXPECT_TRUE(sheet.Page().autoSize);
    EXPECT_TRUE(sheet.WorkingBar().m_key & CBar::kKeyShown);
}

// Of the starting word, only 0x10 is gone after FinishBarPage. The bar-line type, 0x7C0, automatic
// spacing, segno and 0x20000000 come through as they were.
TEST(BarSheetTest, BarPageOkRewritesOnlyItsOwnBits) {
    CVantraDoc doc;
    CBar& live = BarOf(AddMusicStaff(doc, CStaff::kKindPipe, 1), 0);
    live.m_flags = 0x10 | CBar::kBarLineDouble | 0x7C0 | CBar::kFlagAutoSpacing | CBar::kFlagSegno | 0x20000000;
    BarSheet sheet(live);
    sheet.FinishBarPage();
    EXPECT_EQ(sheet.WorkingFlags(),
              CBar::kBarLineDouble | 0x7C0u | CBar::kFlagAutoSpacing | CBar::kFlagSegno | 0x20000000u);
}

// Each row is traced through Apply, with capacity equal to beatCount × ticksPerBeat. 9/8 groups
// into 3 beats of 24 ticks for 72. 5/8 and 7/8 keep one beat per eighth of 8 ticks, for 40 and 56.
// C| reads as 2/2, two beats of 32 ticks for 64.
TEST(BarSheetTest, TimeSignaturesGroupEighthsInThreesOnlyForMultiplesOfThree) {
    const struct {
        const char* text;
        int beats, unit, beatCount, ticksPerBeat, capacity;
    } cases[] = {
        {"9/8", 9, 8, 3, 24, 72}, {"6/8", 6, 8, 2, 24, 48}, {"5/8", 5, 8, 5, 8, 40},
        {"7/8", 7, 8, 7, 8, 56},  {"C|", 2, 2, 2, 32, 64},  {"3/4", 3, 4, 3, 16, 48},
    };
    for (const auto& c : cases) {
        CVantraDoc doc;
        CBar& live = BarOf(AddMusicStaff(doc, CStaff::kKindPipe, 1), 0);
        BarSheet sheet(live);
        sheet.SetTimeText(std::string("  ") + c.text);
        sheet.FinishBarPage();
        sheet.Apply(live, doc);
        EXPECT_EQ(live.m_beats, c.beats) << c.text;
        EXPECT_EQ(live.m_beatUnit, c.unit) << c.text;
        EXPECT_EQ(live.m_beatCount, c.beatCount) << c.text;
        EXPECT_EQ(live.m_ticksPerBeat, c.ticksPerBeat) << c.text;
        EXPECT_EQ(live.m_capacity, c.capacity) << c.text;
    }
}

// A hand-set note spacing survives an Apply whose layout flags did not change. It is reset to 0,
// with one reformat queued, when they did.
TEST(BarSheetTest, ChangedFlagsResetHandSetSpacingUnchangedFlagsKeepIt) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    CBar& live = BarOf(staff, 0);
    live.m_flags = CBar::kBarLineSingle;
    live.m_noteSpacing = 12.5f;
    {
        BarSheet sheet(live);
        sheet.SetTimeText("2/4");  // the tempo or time alone leaves the layout flags
        sheet.Apply(live, doc);
        EXPECT_FLOAT_EQ(live.m_noteSpacing, 12.5f);
        EXPECT_FALSE(live.m_flags & CBar::kFlagAutoSpacing);
        EXPECT_EQ(doc.m_reformatPending, 0);
    }
    // This second sheet ticks Show Clef, so bits 0xF800 end up as show clef, automatic size and
    // automatic spacing.
    BarSheet sheet(live);
    sheet.SetShowClef(true);
    sheet.FinishBarPage();
    sheet.Apply(live, doc);
    EXPECT_EQ(live.m_flags & 0xF800u, CBar::kFlagShowClef | CBar::kFlagAutoSize | CBar::kFlagAutoSpacing);
    EXPECT_FLOAT_EQ(live.m_noteSpacing, 0.0f);
    EXPECT_EQ(doc.m_reformatPending, 1);
}

// Apply works out HasOwnSettings again from whether the bar's sound differs from the staff's. A
// set flag is dropped when both tempos are 80, and set when the bar has 96.
TEST(BarSheetTest, OwnSoundSettingsFlagFollowsTheDifferenceFromTheStaff) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    staff.m_tempo = 80;
    CBar& live = BarOf(staff, 0);
    live.m_tempo = 80;
    live.m_flags |= CBar::kFlagOwnSettings;
    BarSheet same(live);
    same.Apply(live, doc);
    EXPECT_FALSE(live.HasOwnSettings());
    live.m_tempo = 96;
    BarSheet differs(live);
    differs.FinishSymbolsPage();  // clears bits 24 to 31 of the working word
    differs.Apply(live, doc);
    EXPECT_TRUE(live.HasOwnSettings());
}

// The Sound page's values: an emphasis word of 0 shows 0 percent; what the
// page leaves as it opened keeps the bar's own numbers, so that looking at
// the page and pressing OK gives a bar no sample and no emphasis it lacked.
TEST(BarSheetTest, SoundPageShowsTheBarsSoundAndKeepsWhatItLeftAlone) {
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindPipe, 1);
    staff.m_instrument = 0;
    staff.m_beating = 0;
    // The tempo word holds the tempo in the low byte and the doubling tempo in the high byte, so
    // (60 << 8) | 80 shows as 80 and 60.
    staff.m_tempo = (60 << 8) | 80;
    CBar& live = BarOf(staff, 0);
    live.CopyStaffSoundSettings();
    BarSheet sheet(live);
    const SoundPageValues& shown = sheet.OpenedSound();
    EXPECT_EQ(shown.defaultSample, -1) << "no sample of its own: none chosen";
    EXPECT_EQ(shown.beatPercent, 0);
    EXPECT_EQ(shown.tempo, 80);
    EXPECT_EQ(shown.doublingTempo, 60);
    EXPECT_TRUE(BarSheet::SameSound(shown, sheet.StaffSound()));

    // Taking back the values as opened leaves instrument and beating at 0 and gives no own
    // settings.
    sheet.TakeSound(shown);
    sheet.Apply(live, doc);
    EXPECT_EQ(live.m_instrument, 0);
    EXPECT_EQ(live.m_beating, 0);
    EXPECT_FALSE(live.HasOwnSettings());

    struct Case {
        const char* what;
        void (*change)(SoundPageValues&);
        uint8_t instrument;
        int32_t beating;
        uint16_t tempo;
    };
    // Each change from the opened values is traced to the stored words: sample 2 stores instrument
    // 3, and tempos 96 and 70 store (70 << 8) | 96. Every change sets own settings.
    const Case cases[] = {
        {"a sample chosen", [](SoundPageValues& v) { v.defaultSample = 2; }, 3, 0, (60 << 8) | 80},
        {"beats emphasised", [](SoundPageValues& v) { v.beats[1] = true; }, 0, 50 | 0x200, (60 << 8) | 80},
        {"a percent", [](SoundPageValues& v) { v.beatPercent = -20; }, 0, 30, (60 << 8) | 80},
        {"both tempos", [](SoundPageValues& v) { v.tempo = 96; v.doublingTempo = 70; }, 0, 0, (70 << 8) | 96},
    };
    for (const Case& c : cases) {
        BarSheet again(live);
        SoundPageValues values = again.OpenedSound();
        c.change(values);
        EXPECT_FALSE(BarSheet::SameSound(values, again.StaffSound())) << c.what;
        again.TakeSound(values);
        again.Apply(live, doc);
        EXPECT_EQ(live.m_instrument, c.instrument) << c.what;
        EXPECT_EQ(live.m_beating, c.beating) << c.what;
        EXPECT_EQ(live.m_tempo, c.tempo) << c.what;
        EXPECT_TRUE(live.HasOwnSettings()) << c.what;
        // "Set to Staff Sound Settings": the staff's values back.
        BarSheet back(live);
        back.TakeSound(back.StaffSound());
        back.Apply(live, doc);
        EXPECT_FALSE(live.HasOwnSettings()) << c.what;
        EXPECT_EQ(live.m_tempo, staff.m_tempo) << c.what;
    }
}

// Which controls open enabled depends on the staff. A drum staff gets neither key control. A pipe
// staff gets Show Key with key 0x12 but not with 0x02. An other staff with kFlagContinuedByNext
// gets both key controls but not keep together.
TEST(BarSheetTest, ControlsOffWhereTheStaffDecides) {
    const struct {
        int kind;
        uint8_t key;
        uint16_t flags;
        bool keyList, showKey, keepTogether;
    } cases[] = {
        {CStaff::kKindDrum, 0x10, 0, false, false, true},
        {CStaff::kKindPipe, 0x12, 0, false, true, true},
        {CStaff::kKindPipe, 0x02, 0, false, false, true},
        {CStaff::kKindOther, 0x00, CStaff::kFlagContinuedByNext, true, true, false},
    };
    for (const auto& c : cases) {
        CVantraDoc doc;
        CStaff& staff = AddMusicStaff(doc, c.kind, 1);
        staff.m_key = c.key;
        staff.m_flags = c.flags;
        BarSheet sheet(BarOf(staff, 0));
        EXPECT_EQ(sheet.Page().keyListEnabled, c.keyList) << c.kind;
        EXPECT_EQ(sheet.Page().showKeyEnabled, c.showKey) << c.kind;
        EXPECT_EQ(sheet.Page().keepTogetherEnabled, c.keepTogether) << c.kind;
    }
}

// The enum mirrors the bit order of Symbols(). Dal segno and al coda combine, and unticking al
// coda leaves dal segno. Segno, fine and da capo each replace whatever was ticked. After Apply,
// bits 16 to 23 hold kFlagDaCapo alone.
TEST(BarSheetTest, SymbolsStandAloneOrCombineAsJumps) {
    enum { kSegno, kCoda, kFine, kCodaSection, kDalSegno, kDaCapo, kAlFine, kAlCoda };
    CVantraDoc doc;
    CBar& live = BarOf(AddMusicStaff(doc, CStaff::kKindPipe, 1), 0);
    BarSheet sheet(live);
    sheet.ClickSymbol(kDalSegno, true);
    sheet.ClickSymbol(kAlCoda, true);
    EXPECT_EQ(sheet.Symbols(), (1u << kDalSegno) | (1u << kAlCoda));
    sheet.ClickSymbol(kAlCoda, false);
    EXPECT_EQ(sheet.Symbols(), 1u << kDalSegno);
    sheet.ClickSymbol(kSegno, true);
    EXPECT_EQ(sheet.Symbols(), 1u << kSegno);
    sheet.ClickSymbol(kFine, true);
    EXPECT_EQ(sheet.Symbols(), 1u << kFine);
    sheet.ClickSymbol(kDaCapo, true);
    EXPECT_EQ(sheet.Symbols(), 1u << kDaCapo);
    sheet.FinishSymbolsPage();
    sheet.Apply(live, doc);
    EXPECT_EQ(live.m_flags & 0xFF0000u, CBar::kFlagDaCapo);
}

// The sheet for the first of several selected bars: its time and key go to
// the bars after it, as the staff's forward copy does.
TEST(BarSheetTest, EditOfTheFirstSelectedBarReachesTheFollowingOnes) {
    // Its bar editor sets 6/8 and key index 4 on whatever bar it is given and applies at once. Its
    // other editors refuse.
    class RunBarSheet : public PropertySheets {
    public:
        explicit RunBarSheet(CVantraDoc& doc) : m_doc(doc) {}
        bool EditBarProperties(CBar& bar) override {
            BarSheet sheet(bar);
            sheet.SetTimeText("6/8");
            sheet.SetKeyIndex(4);
            sheet.FinishBarPage();
            sheet.Apply(bar, m_doc);
            return true;
        }
        bool EditDefaultStaffProperties() override { return false; }
        bool EditTitleProperties(CStaff&) override { return false; }

    private:
        CVantraDoc& m_doc;
    };
    CVantraDoc doc;
    CStaff& staff = AddMusicStaff(doc, CStaff::kKindOther, 4);
    const int keyBefore = BarOf(staff, 0).GetKeySignature();
    // The new key must differ from the old one, or the checks on the untouched bars could not tell
    // them apart.
    ASSERT_NE(keyBefore, 4);
    RunBarSheet sheets(doc);
    StaffLayoutContext context{&doc.m_staffs, 1.0f, Rect(0, 0, 2000, -2700)};
    // Starting at bar 1 with a count of 2 edits bars 1 and 2 only. 6/8 groups into 2 beats of 24
    // ticks, giving capacity 48.
    ASSERT_TRUE(staff.CopyBarSettingsForward(context, sheets, &BarOf(staff, 1), 2));
    for (int i : {1, 2}) {
        EXPECT_EQ(BarOf(staff, i).m_beats, 6) << i;
        EXPECT_EQ(BarOf(staff, i).m_capacity, 48) << i;
        EXPECT_EQ(BarOf(staff, i).GetKeySignature(), 4) << i;
    }
    for (int i : {0, 3}) {
        EXPECT_EQ(BarOf(staff, i).m_beats, 2) << i;
        EXPECT_EQ(BarOf(staff, i).GetKeySignature(), keyBefore) << i;
    }
}

}  // namespace
}  // namespace vantra

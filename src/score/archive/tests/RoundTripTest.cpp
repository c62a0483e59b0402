#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Archive.h"
#include "platform/RecordingSurface.h"
#include "score/archive/tests/ArchiveTestSupport.h"
#include "score/document/HeadingText.h"
#include "score/draw/PageDrawing.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

using namespace vantra::testing;

const std::string kSep(HeadingText::kSeparator);

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterScoreClasses();
        m_doc = std::make_unique<CVantraDoc>(LoadDocument(ReadFixture("minimal-3011.vt3")));
    }
    CVantraDoc Reload(SaveType type) { return LoadDocument(m_doc->SaveNativeBytes(type)); }

    std::unique_ptr<CVantraDoc> m_doc;
};

TEST_F(RoundTripTest, SavingAtAnyLevelLeavesTheModelAsItWas) {
    CNote& note = NoteAt(BarAt(StaffAt(*m_doc, 1), 0), 0);
    note.SetHighlight(true, 0xFF);
    std::string before = m_doc->SaveNativeBytes(SaveType::Current);
    uint16_t pipeFlags = StaffAt(*m_doc, 1).m_flags;
    m_doc->SaveNativeBytes(SaveType::Previous);
    m_doc->SaveNativeBytes(SaveType::Legacy);
    EXPECT_EQ(m_doc->SaveNativeBytes(SaveType::Current), before);
    EXPECT_EQ(StaffAt(*m_doc, 1).m_flags, pipeFlags);
    EXPECT_TRUE(note.m_flags & CNote::kFlagHighlighted);
    EXPECT_EQ(note.GetHighlightColor(), 0xFFu);
}

// "No time signature" is a kind of its own: it comes back from every save
// level with the beats the bars count.
TEST_F(RoundTripTest, NoTimeSignatureComesBackAtEveryLevel) {
    CStaff& staff = StaffAt(*m_doc, 1);
    staff.m_timeSigKind = kTimeSigNone;
    staff.m_beats = 6;
    staff.m_beatUnit = 8;
    CBar& bar = BarAt(staff, 0);
    bar.m_timeSigKind = kTimeSigNone;
    bar.SetTimeSignature(6, 8);
    bar.SetShowTimeSignature(true);
    for (SaveType type : {SaveType::Current, SaveType::Previous, SaveType::Legacy}) {
        SCOPED_TRACE(static_cast<int>(type));
        CVantraDoc back = Reload(type);
        CStaff& staffBack = StaffAt(back, 1);
        const CBar& barBack = BarAt(staffBack, 0);
        EXPECT_EQ(staffBack.m_timeSigKind, kTimeSigNone);
        EXPECT_EQ(barBack.m_timeSigKind, kTimeSigNone);
        EXPECT_EQ(barBack.m_beats, 6);
        EXPECT_EQ(barBack.m_beatUnit, 8);
        EXPECT_EQ(barBack.m_capacity, bar.m_capacity);
        EXPECT_FALSE(barBack.DrawsTimeSignature());
    }
}

// A bar stored with the beats and length once given to sixteenths, 32nds,
// 64ths and whole notes (sixteen ticks a beat whatever the unit) is counted
// from its time signature when read; a bar of any other unit keeps what it
// was stored with.
TEST_F(RoundTripTest, BarsInShortOrWholeUnitsAreCountedAgainWhenRead) {
    struct Case {
        int beats, unit;
        int beatCount, ticksPerBeat, capacity;  // as read back
    };
    const Case cases[] = {{6, 16, 2, 12, 24}, {5, 32, 5, 2, 10}, {3, 1, 3, 64, 192}, {6, 8, 6, 16, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beats) + "/" + std::to_string(c.unit));
        CBar& bar = BarAt(StaffAt(*m_doc, 1), 0);
        bar.m_beats = static_cast<uint16_t>(c.beats);
        bar.m_beatUnit = static_cast<uint16_t>(c.unit);
        bar.m_beatCount = static_cast<uint16_t>(c.beats);
        bar.m_ticksPerBeat = 16;
        bar.m_capacity = static_cast<uint16_t>(16 * c.beats);
        CVantraDoc reloaded = Reload(SaveType::Current);
        const CBar& back = BarAt(StaffAt(reloaded, 1), 0);
        EXPECT_EQ(back.m_beatCount, c.beatCount);
        EXPECT_EQ(back.m_ticksPerBeat, c.ticksPerBeat);
        EXPECT_EQ(back.m_capacity, c.capacity);
    }
}

TEST_F(RoundTripTest, LevelTwoKeepsNotesAndDropsWhatVersion3008Lacks) {
    CVantraDoc back = Reload(SaveType::Previous);
    EXPECT_EQ(back.m_formatFlags, m_doc->Defaults().formatFlags);  // not stored at level 2
    ASSERT_EQ(back.m_staffs.GetCount(), 3u);
    CStaff& pipe = StaffAt(back, 1);
    // Options 0x1 and 0x20 travel as flag 0x80, 0x10 is lost.
    EXPECT_EQ(pipe.m_options, 0x21u);
    EXPECT_FLOAT_EQ(pipe.m_minSpaceAbove, FixtureDefaults().minSpaceAbove * back.m_scaleY);
    EXPECT_EQ(pipe.m_titleText, "");
    EXPECT_TRUE(StaffAt(back, 2).IsDrumStaff());
    CBar& bar = BarAt(pipe, 0);
    EXPECT_FALSE(bar.HasOwnSettings());
    // Its own settings are dropped: it plays with its staff's.
    EXPECT_EQ(bar.m_instrument, pipe.m_instrument);
    EXPECT_EQ(bar.m_gracing, pipe.m_gracing);
    EXPECT_FLOAT_EQ(bar.m_noteSpacing, 1.5f);
    // Level 2 writes the same note record as level 1.
    CNote& note = NoteAt(bar, 0);
    CNote& original = NoteAt(BarAt(StaffAt(*m_doc, 1), 0), 0);
    EXPECT_EQ(note.m_beamStates, original.m_beamStates);
    EXPECT_EQ(note.m_chipWord, original.m_chipWord);
    EXPECT_EQ(note.m_tupletWord, original.m_tupletWord);
    EXPECT_EQ(note.m_colourWord, original.m_colourWord);
}

// The page a score draws, recorded.
std::vector<std::string> DrawnPage(CVantraDoc& doc) {
    RecordingSurface surface;
    PageDrawing(doc).DrawPages(surface);
    return surface.Calls();
}

// The earlier release's file stores no space above a staff's lines. Saved
// in that form, a score whose staffs keep the configured space (as the
// staffs the program makes do) reopens drawing exactly the page it drew,
// whatever space is configured: none, or less or more than 10.5 mm.
TEST_F(RoundTripTest, LevelTwoReopensDrawingThePageItWasSavedFrom) {
    for (float configured : {0.0f, 90.0f, 150.0f}) {
        SCOPED_TRACE(configured);
        DocumentDefaults defaults = FixtureDefaults();
        defaults.minSpaceAbove = configured;
        DocumentServices services;
        services.defaults = &defaults;
        CVantraDoc doc(services);
        doc.LoadNativeBytes(ReadFixture("minimal-3011.vt3"));
        // Only what version 3008 holds besides: staff options it carries in
        // the flags, no notations texts, the configured format flags.
        doc.m_formatFlags = defaults.formatFlags;
        for (auto& staff : doc.m_staffs) {
            staff->m_minSpaceAbove = configured * doc.m_scaleY;
            if (staff->IsTitleStaff()) continue;
            staff->m_options = CStaff::kOptionAlternateBeams | CStaff::kOptionProportionalSpacing;
            staff->m_titleText.clear();
        }
        const std::vector<std::string> before = DrawnPage(doc);
        ASSERT_GT(before.size(), 20u);

        CVantraDoc back(services);
        back.LoadNativeBytes(doc.SaveNativeBytes(SaveType::Previous));
        const std::vector<std::string> after = DrawnPage(back);
        for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) ASSERT_EQ(after[i], before[i]) << "call " << i;
        EXPECT_EQ(after.size(), before.size());
    }
}

// The older levels store no staff options: a line that shows its time
// signature again though the metre stays (a source's line restating it, a
// duplicated first line) comes back from them showing it; lines the rules
// mark (the tune's first) and plain lines gain no option. (The whole page
// drawn again is compared by LevelTwoReopensDrawingThePageItWasSavedFrom
// and over the corpus by the Save As round trip.)
TEST_F(RoundTripTest, ALineRestatingItsTimeSignatureKeepsItAtEveryLevel) {
    const CStaff& pipe = StaffAt(*m_doc, 1);
    const int height = pipe.m_rect.top - pipe.m_rect.bottom;
    for (bool restates : {true, false, true}) {
        auto line = std::make_unique<CStaff>(pipe);
        line->m_flags &= static_cast<uint16_t>(~(CStaff::kMaskPartGroup | CStaff::kFlagFirstTimeSignature));
        line->m_options = restates ? CStaff::kOptionRestatesTime : 0u;
        const Rect last = m_doc->m_staffs.GetTail()->m_rect;
        line->m_rect = Rect(last.left, last.bottom - 100, last.right, last.bottom - 100 - height);
        for (auto& bar : line->m_bars) bar->SetStaff(line.get());
        m_doc->m_staffs.AddTail(std::move(line));
    }
    DrawnPage(*m_doc);
    const auto shown = [](CVantraDoc& doc) {
        std::string marks;
        for (const auto& staff : doc.m_staffs) {
            if (staff->IsTitleStaff() || staff->IsDrumStaff()) continue;
            marks += (staff->m_options & CStaff::kOptionRestatesTime) != 0 ? 'R' : '-';
            marks += BarAt(*staff, 0).DrawsTimeSignature() ? 'T' : '.';
        }
        return marks;
    };
    ASSERT_EQ(shown(*m_doc), "-TRT-.RT");
    for (SaveType type : {SaveType::Current, SaveType::Previous, SaveType::Legacy}) {
        SCOPED_TRACE(static_cast<int>(type));
        CVantraDoc back = Reload(type);
        DrawnPage(back);
        EXPECT_EQ(shown(back), "-TRT-.RT");
        // Saved again at its level and reopened, the lines still show it,
        // and the file is the same byte for byte.
        const std::string saved = back.SaveNativeBytes(type);
        CVantraDoc again = LoadDocument(saved);
        DrawnPage(again);
        EXPECT_EQ(shown(again), "-TRT-.RT");
        EXPECT_EQ(again.SaveNativeBytes(type), saved);
    }
}

TEST_F(RoundTripTest, LevelThreeKeepsTitleAndPipeStaffsInTheOldForm) {
    CVantraDoc back = Reload(SaveType::Legacy);
    EXPECT_EQ(back.GetSaveType(), SaveType::Legacy);
    ASSERT_EQ(back.m_staffs.GetCount(), 2u);  // the drum staff is dropped
    CStaff& title = StaffAt(back, 0);
    CStaff& pipe = StaffAt(back, 1);
    EXPECT_EQ(title.m_titleText, "Mrs Macdonald\\nof Lochgarry");
    EXPECT_EQ(title.m_fonts[CStaff::kFontComposer].alignment, 8 % 3 + 6);
    EXPECT_EQ(back.m_headerText, "Reel" + kSep + kSep + "Page &[Page]");
    // The pipe staff headed a group with the dropped drum staff.
    EXPECT_EQ(pipe.m_flags & CStaff::kMaskPartGroup, 0);
    EXPECT_EQ(pipe.GetPartGroupHead(), nullptr);
    EXPECT_TRUE(pipe.ShowsKeySignature());
    EXPECT_EQ(pipe.m_options, 0u);
    ASSERT_EQ(pipe.m_bars.GetCount(), 2u);
    CBar& first = BarAt(pipe, 0);
    EXPECT_FALSE(first.HasOwnSettings());
    EXPECT_FALSE(first.m_flags & CBar::kFlagAutoSize);  // first bar of its line
    CNote& note = NoteAt(first, 0);
    CNote& grace = NoteAt(first, 1);
    EXPECT_EQ(note.m_pitch, 8);
    EXPECT_EQ(note.m_flags, 0x4001u & 0xFF003FDFu);
    EXPECT_EQ(note.m_tupletWord, 0);
    EXPECT_EQ(note.m_beamStates, 0);
    EXPECT_EQ(note.m_colourWord, -1);
    EXPECT_EQ(grace.m_pitch, 10);
    EXPECT_TRUE(grace.m_flags & 0x4000);  // F of the pipe scale gets its sharp
    CNote& rest = NoteAt(BarAt(pipe, 1), 0);
    EXPECT_EQ(rest.m_pitch, 255);
    EXPECT_EQ(rest.m_duration, 1);
}

TEST_F(RoundTripTest, LevelThreeKeepsPitchElevenAndOtherGroupsIntact) {
    CStaff& pipe = StaffAt(*m_doc, 1);
    NoteAt(BarAt(pipe, 0), 0).m_pitch = 11;
    // Make the drum staff a piper in a group of its own with a second pipe staff.
    auto second = std::make_unique<CStaff>();
    second->m_flags = CStaff::kFlagContinuesGroup;
    second->m_rect = Rect(0, -1200, 1720, -1500);
    second->AddBar(std::make_unique<CBar>());
    CStaff& drum = StaffAt(*m_doc, 2);
    drum.m_kind = CStaff::kKindPipe;
    drum.m_flags = CStaff::kFlagContinuedByNext;
    pipe.m_flags &= ~CStaff::kMaskPartGroup;
    m_doc->AddStaff(std::move(second));
    CVantraDoc back = Reload(SaveType::Legacy);
    ASSERT_EQ(back.m_staffs.GetCount(), 4u);
    EXPECT_EQ(NoteAt(BarAt(StaffAt(back, 1), 0), 0).m_pitch, 11);
    EXPECT_EQ(StaffAt(back, 3).GetPartGroupHead(), &StaffAt(back, 2));
}

TEST_F(RoundTripTest, LevelOneKeepsOwnBarSettingsAndMidlineSymbol) {
    CVantraDoc back = Reload(SaveType::Current);
    CBar& bar = BarAt(StaffAt(back, 1), 0);
    EXPECT_TRUE(bar.HasOwnSettings());
    EXPECT_EQ(bar.m_gracing, 11);
    EXPECT_EQ(NoteAt(bar, 0).m_chipWord & 0x200000u, 0x200000u);
}

TEST_F(RoundTripTest, GroupBitsOfThreeStaffsLinkToTheFirst) {
    CVantraDoc doc(FixtureServices());
    for (uint16_t flags : {0x20, 0x10, 0x10}) {
        auto staff = std::make_unique<CStaff>();
        staff->m_flags = flags;
        staff->AddBar(std::make_unique<CBar>());
        doc.AddStaff(std::move(staff));
    }
    CVantraDoc back = LoadDocument(doc.SaveNativeBytes(SaveType::Current));
    ASSERT_EQ(back.m_staffs.GetCount(), 3u);
    const uint16_t expected[] = {0x20, 0x30, 0x10};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(StaffAt(back, i).m_flags & CStaff::kMaskPartGroup, expected[i]) << i;
        EXPECT_EQ(StaffAt(back, i).GetPartGroupHead(), &StaffAt(back, 0)) << i;
    }
}

// A score read and never drawn (vantra3-render writing a WAV or MusicXML)
// counts the parts of its groups as opening it numbers its bars: the drums
// under the pipes are the group's second part, not a line of the first.
TEST_F(RoundTripTest, OpeningAScoreCountsThePartsOfItsGroups) {
    CVantraDoc doc(FixtureServices());
    for (uint16_t flags : {0x20, 0x10, 0x10, 0x0, 0x20, 0x10}) {
        auto staff = std::make_unique<CStaff>();
        staff->m_flags = flags;
        staff->AddBar(std::make_unique<CBar>());
        doc.AddStaff(std::move(staff));
    }
    CVantraDoc back = LoadDocument(doc.SaveNativeBytes(SaveType::Current));
    EXPECT_EQ(back.NumberBars(), 2);
    const int expected[] = {0, 1, 2, 0, 0, 1};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(StaffAt(back, i).GetPartIndex(), expected[i]) << i;
}

// A score read and never drawn plays each bar with its staff's sound (the
// drum staff's drum sample, the staff's tempo and expression) unless the bar
// has settings of its own; bars took the pipes' sample and no tempo, so a
// band score played by vantra3-render sounded its drum notes on the pipes.
TEST_F(RoundTripTest, BarsReadFromAFilePlayWithTheirStaffsSoundUnlessTheirOwn) {
    CVantraDoc doc(FixtureServices());
    auto staff = std::make_unique<CStaff>();
    staff->m_instrument = 3;
    staff->m_tempo = 90;
    staff->m_beating = 50;
    staff->AddBar(std::make_unique<CBar>());
    auto own = std::make_unique<CBar>();
    own->SetOwnSettings(true);
    own->m_instrument = 2;
    own->m_tempo = 70;
    staff->AddBar(std::move(own));
    doc.AddStaff(std::move(staff));
    CVantraDoc back = LoadDocument(doc.SaveNativeBytes(SaveType::Current));
    CStaff& read = StaffAt(back, 0);
    ASSERT_EQ(read.m_instrument, 3);
    EXPECT_EQ(BarAt(read, 0).m_instrument, 3);
    EXPECT_EQ(BarAt(read, 0).m_tempo, 90);
    EXPECT_EQ(BarAt(read, 0).m_beating, 50);
    EXPECT_FALSE(BarAt(read, 0).DiffersFromStaff());
    EXPECT_EQ(BarAt(read, 1).m_instrument, 2) << "a bar's own settings stay";
    EXPECT_EQ(BarAt(read, 1).m_tempo, 70);
}

TEST_F(RoundTripTest, RectanglesAreStoredRelativeToTheFirstStaff) {
    for (auto& staff : m_doc->m_staffs) {
        staff->m_rect.OffsetRect(500, -1000);
        for (auto& bar : staff->m_bars) bar->m_rect.OffsetRect(500, -1000);
    }
    EXPECT_EQ(m_doc->SaveNativeBytes(SaveType::Current), ReadFixture("minimal-3011.vt3"));
    EXPECT_EQ(StaffAt(*m_doc, 0).m_rect.left, 500);  // the model keeps its own positions
}

// A score whose music fonts are not the application's (an imported score
// set at its file's staff size, fonts chosen for this score) reopens with
// them, and saved again gives the same bytes; before, every staff took the
// application's fonts back and a staff font of -11 came back as -20. A file
// of an older version still takes the application's fonts.
TEST_F(RoundTripTest, TheScoresOwnMusicFontsComeBack) {
    CVantraDoc unchanged = Reload(SaveType::Previous);
    const int application = StaffAt(unchanged, 1).m_fonts[CStaff::kFontStaff].logFont.height;
    ASSERT_NE(application, -11);
    for (int height : {-3, -11, -18}) {
        SCOPED_TRACE(height);
        m_doc->m_staffFonts[CStaff::kFontStaff].logFont.height = height;
        m_doc->m_staffFonts[CStaff::kFontAnnotation].logFont.height = height - 1;
        for (auto& staff : m_doc->m_staffs) {
            if (staff->IsTitleStaff()) continue;
            for (int i : {CStaff::kFontAnnotation, CStaff::kFontStaff}) staff->m_fonts[i] = m_doc->m_staffFonts[i];
        }
        const std::string saved = m_doc->SaveNativeBytes(SaveType::Current);
        CVantraDoc back = LoadDocument(saved);
        EXPECT_EQ(back.m_staffFonts[CStaff::kFontStaff].logFont.height, height);
        EXPECT_EQ(back.m_staffFonts[CStaff::kFontAnnotation].logFont.height, height - 1);
        EXPECT_EQ(StaffAt(back, 1).m_fonts[CStaff::kFontStaff].logFont.height, height);
        EXPECT_EQ(back.SaveNativeBytes(SaveType::Current), saved);
        CVantraDoc old = Reload(SaveType::Previous);
        EXPECT_EQ(StaffAt(old, 1).m_fonts[CStaff::kFontStaff].logFont.height, application);
    }
}

TEST_F(RoundTripTest, MusicStaffWithoutBarsComesBackAsTitleStaff) {
    StaffAt(*m_doc, 2).m_bars.RemoveAll();
    CVantraDoc back = Reload(SaveType::Current);
    EXPECT_EQ(StaffAt(back, 2).m_flags, CStaff::kFlagTitle);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// A bar read from a file has not been drawn, so its header and end are not
// measured: its natural width (what a line is shared out by) is the width
// it was saved with, never its stored note widths alone.
TEST(BarsReadFromAFile, ShareALineOutByTheirStoredWidths) {
    RegisterScoreClasses();
    CVantraDoc doc = testing::LoadDocument(testing::ReadFixture("minimal-3011.vt3"));
    int bars = 0;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            EXPECT_EQ(bar->GetNaturalWidth(), std::max(bar->m_rect.Width(), bar->m_fixedWidth));
            ++bars;
        }
    }
    EXPECT_GT(bars, 1);
}

}  // namespace
}  // namespace vantra

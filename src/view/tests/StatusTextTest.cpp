/*
 * Checks the strings that fill the status bar panes. A pane starts with the bar's part and bar
 * numbers and adds the current note's name, value, play length and milliseconds. The milliseconds
 * come from the staff's tempo byte or from digits being typed. Further checks cover the fill count
 * of a bar, note lengths said in note values, and the line-space tooltips. The last check covers
 * which panes the view writes through its host. The fixture's crotchet G plays 1000 at tempo 120,
 * which shows as 500 ms, matching 1000 × 60 / 120.
 */
#include <gtest/gtest.h>

#include "view/StatusText.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

class StatusTextTest : public ::testing::Test {
protected:
    StatusTextTest() {
        staff = score.AddMusicStaff(1);
        // Tempo 120 in the low byte gives the milliseconds every case below expects.
        staff->m_tempo = 120;
        bar = ViewTestScore::Bar(staff, 0);
        note = ViewTestScore::Note(bar, 0);
        note->m_pitch = 4;  // G
        note->m_duration = 16;
        note->m_playLength = 1000;
        note->m_flags = 0;
    }

    ViewTestScore score;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
    CNote* note = nullptr;
    StatusText::TypedTiming none;
};

TEST_F(StatusTextTest, PartAndBarNumbersOfZeroPrintAsBlanks) {
    bar->SetPartNumber(0, false);
    bar->SetBarNumber(0);
    // Part 0 and bar 0 print as blanks of the same width as a number. Part 2 is padded to "  2",
    // and bar 123 takes the whole field.
    EXPECT_EQ(StatusText::BarPane(*bar, nullptr, 0, none), "Part   , Bar     ");
    bar->SetPartNumber(2, false);
    bar->SetBarNumber(7);
    EXPECT_EQ(StatusText::BarPane(*bar, nullptr, 0, none), "Part  2, Bar  7  ");
    bar->SetBarNumber(123);
    EXPECT_EQ(StatusText::BarPane(*bar, note, 0, none), "Part  2, Bar 123  G Crochet @ 1000   [500ms]");
}

TEST_F(StatusTextTest, ColouredNotesSayWhatTheirColourMeans) {
    bar->SetPartNumber(2, false);
    bar->SetBarNumber(7);
    EXPECT_EQ(StatusText::BarPane(*bar, note, 0, none), "Part  2, Bar  7  G Crochet @ 1000   [500ms]");
    // A beat mark adds its colour note to the pane. A hand-placed head adds the modified-position
    // note instead, whether or not the beat mark is set.
    note->SetBeatMark();
    EXPECT_NE(StatusText::BarPane(*bar, note, 0, none).find("(beat note: Highlight beat colour)"), std::string::npos);
    // A note placed by hand shows that colour, beat or not.
    note->SetHeadOffset(2.0f);
    EXPECT_NE(StatusText::BarPane(*bar, note, 0, none).find("(placed by hand: Modified position colour)"),
              std::string::npos);
    note->SetHeadOffset(0.0f);
    note->ClearBeatMark();
    EXPECT_EQ(StatusText::BarPane(*bar, note, 0, none), "Part  2, Bar  7  G Crochet @ 1000   [500ms]");
}

TEST_F(StatusTextTest, FillPaneShowsFilledTicksOfCapacity) {
    bar->m_filledTicks = 24;
    bar->m_capacity = 32;
    EXPECT_EQ(StatusText::FillPane(*bar), "24 of 32");
}

// What a short bar lacks is said in note values: plain, dotted, or summed.
TEST(StatusTextLengthTest, LengthsAreSaidInNoteValues) {
    const std::pair<int, const char*> cases[] = {
        {4, "a semiquaver"},      {2, "a demisemiquaver"},           {12, "a dotted quaver"},
        {48, "a dotted minim"},   {20, "a crotchet and a semiquaver"}, {10, "a quaver and a demisemiquaver"},
        {1, "a hemidemisemiquaver"},
    };
    for (const auto& [ticks, said] : cases) EXPECT_EQ(StatusText::LengthText(ticks), said) << ticks;
}

struct NoteCase {
    const char* name;
    uint8_t pitch;
    uint16_t duration;
    uint32_t flags;
    uint8_t kind;
    uint8_t shape;
    int nameBase;
    const char* expected;
};

// nameBase 1 picks the Quarter/Whole names. Double dotted wins over dotted when both flags are
// set. The rest and the drum pitches 5, 6 and 7 have their own letters, and the flam shape names
// "R Flam" whatever the pitch. Pitch 255 prints only "Space", with no timing. A gracenote shows
// its play length as milliseconds directly.
TEST_F(StatusTextTest, NoteTextsOfEveryKind) {
    const NoteCase cases[] = {
        {"plain", 4, 16, 0, CStaff::kKindPipe, 0, 0, "G Crochet @ 1000   [500ms]"},
        {"american", 4, 16, 0, CStaff::kKindPipe, 0, 1, "G Quarter @ 1000   [500ms]"},
        {"sharp C", 7, 8, 0x4000, CStaff::kKindPipe, 0, 0, "C Sharp Quaver @ 1000   [500ms]"},
        {"dotted", 5, 24, CNote::kFlagDotted, CStaff::kKindPipe, 0, 0, "Dotted A Crochet @ 1000   [500ms]"},
        {"double dot wins", 5, 24, CNote::kFlagDotted | CNote::kFlagDoubleDotted, CStaff::kKindPipe, 0, 0,
         "Double Dotted A Crochet @ 1000   [500ms]"},
        {"double dot of 3", 5, 3, CNote::kFlagDoubleDotted, CStaff::kKindPipe, 0, 0,
         "Double Dotted A Demisemiquaver @ 1000   [500ms]"},
        {"rest", 21, 32, 0, CStaff::kKindPipe, 0, 0, "Rest  @ 1000   [500ms]"},
        {"gracenote keeps ms", 4, 1, 0, CStaff::kKindPipe, 0, 1, "G Gracenote @ 1000   [1000ms]"},
        {"whole", 2, 64, 0, CStaff::kKindOther, 0, 1, "E Whole @ 1000   [500ms]"},
        {"drum left", 5, 8, 0, CStaff::kKindDrum, 0, 0, "L Quaver @ 1000   [500ms]"},
        {"drum both", 6, 8, 0, CStaff::kKindDrum, 0, 0, "B Quaver @ 1000   [500ms]"},
        {"drum right", 7, 8, 0, CStaff::kKindDrum, 0, 0, "R Quaver @ 1000   [500ms]"},
        {"drum flam", 5, 8, 0, CStaff::kKindDrum, CNote::kShapeFlam, 0, "R Flam  @ 1000   [500ms]"},
        {"symbol", 255, 8, 0, CStaff::kKindPipe, 0, 0, "Space"},
    };
    for (const NoteCase& c : cases) {
        note->m_pitch = c.pitch;
        note->m_duration = c.duration;
        note->m_flags = c.flags;
        note->m_shape = c.shape;
        staff->m_kind = c.kind;
        EXPECT_EQ(StatusText::NoteText(*note, c.nameBase, none), c.expected) << c.name;
    }
}

TEST_F(StatusTextTest, TypedDigitsShowTheTimingBeingEntered) {
    // Digits typed with a prefix replace the stored play length. Plain digits "250" give 250 × 60
    // / 120 = 125 ms. In milliseconds mode, 250 ms becomes 250 × 120 / 60 = 500.
    StatusText::TypedTiming typed{1, false, "250"};
    EXPECT_EQ(StatusText::NoteText(*note, 0, typed), "G Crochet @ 250   [125ms]");
    typed.milliseconds = true;
    EXPECT_EQ(StatusText::NoteText(*note, 0, typed), "G Crochet @ 500   [250ms]");
    note->m_duration = 1;
    EXPECT_EQ(StatusText::NoteText(*note, 0, typed), "G Gracenote @ 250   [250ms]");
}

TEST_F(StatusTextTest, TempoOfZeroShowsZeroInsteadOfDividing) {
    // The low tempo byte is 0 here, so the pane shows 0 ms and 0 instead of dividing by it. Typed
    // milliseconds still show as given.
    staff->m_tempo = 0x7800;  // only a second-time tempo
    EXPECT_EQ(StatusText::NoteText(*note, 0, none), "G Crochet @ 1000   [0ms]");
    EXPECT_EQ(StatusText::NoteText(*note, 0, StatusText::TypedTiming{1, true, "9"}), "G Crochet @ 0   [9ms]");
}

TEST_F(StatusTextTest, LineSpaceTipHasOneDecimal) {
    // One decimal place: 12.345 prints 12.3, and 2.0 keeps its ".0".
    EXPECT_EQ(StatusText::LineSpaceTip(12.345), "Line space=12.3");
    EXPECT_EQ(StatusText::LineSpaceTip(2.0), "Line space=2.0");
}

TEST_F(StatusTextTest, ViewWritesPanesOnlyWithACurrentBar) {
    score.Show();
    CVantraView& view = *score.view;
    score.host.panes[2] = "unchanged";
    view.m_pCurBar = nullptr;
    view.UpdateStatusText();
    // With no current bar, pane 1 is emptied and pane 2 is left as it was.
    EXPECT_EQ(score.host.panes[1], "");
    EXPECT_EQ(score.host.panes[2], "unchanged");

    view.m_pCurStaff = staff;
    view.m_pCurBar = bar;
    view.m_pCurNote = note;
    view.m_wKeyPrefix = 1;
    view.m_strKeyDigits = "60";
    view.UpdateStatusText();
    EXPECT_EQ(score.host.panes[2], StatusText::FillPane(*bar));
    // Digits "60" with prefix 1 show as 60 × 60 / 120 = 30 ms.
    EXPECT_NE(score.host.panes[1].find("G Crochet @ 60   [30ms]"), std::string::npos);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(TrackerTipTest, LineSpaceOfTheTrackedStaffsTimesTheStretch) {
    StatusText::TrackerSizes one{1, 375.0f, -375, -750, 1.5f};
    EXPECT_EQ(StatusText::TrackerTip(one), "Line space=50.0");  // 25 mm at 100 %, stretched twice
    StatusText::TrackerSizes three{3, 0.0f, -600, -300, 1.0f};
    EXPECT_EQ(StatusText::TrackerTip(three), "Line space=10.0");
    // A zero third field gives 0.0, not a division result.
    StatusText::TrackerSizes flat{2, 0.0f, 0, -300, 1.0f};  // nothing to stretch from
    EXPECT_EQ(StatusText::TrackerTip(flat), "Line space=0.0");
}

}  // namespace
}  // namespace vantra

/*
 * Checks the glyphs a note draws against the ones a DrawTestScore records after drawing. Each test
 * builds a one-bar score, adds notes with their layout points, draws it, and looks up the recorded
 * text calls by glyph string or symbol code. Positions are checked against the layout points
 * shifted by 200 in x and -100 in y, so a head at (300, -150) is expected at (500, -250).
 * Table-driven cases cover heads, tails, dots and accidentals; single tests cover rests, drum
 * marks, highlighting, grace stems and colours.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "score/draw/NoteDrawer.h"
#include "score/draw/tests/DrawTestScore.h"

namespace vantra {
namespace {

constexpr ColorRef kRed = MakeRgb(255, 0, 0);

// One note-value case: the staff kind and plainTails value go into the staff, and head and tail
// are the glyphs expected back.
struct HeadCase {
    uint16_t duration;
    bool dotted;
    uint8_t pitch;
    uint8_t kind;
    int plainTails;
    std::string head;  // head with dots
    int tail;          // tail code, 0 for none
};

class NoteGlyphs : public ::testing::TestWithParam<HeadCase> {};

// The head string must match one recorded call exactly, so a dotted case fails if the dot is drawn
// as a separate call.
TEST_P(NoteGlyphs, HeadDotsAndTailFollowTheNoteValue) {
    const HeadCase& c = GetParam();
    DrawTestScore score(c.kind);
    score.staff.m_fonts[CStaff::kFontStaff].alignment = c.plainTails;
    CNote& note = score.Add(c.pitch, c.duration, {300, -150}, {300, -200});
    if (c.dotted) note.m_flags |= CNote::kFlagDotted;
    score.Draw();
    const auto* head = score.Find(c.head);
    ASSERT_NE(head, nullptr) << c.head;
    EXPECT_EQ(head->at, Point(200 + 300, -100 - 150));
    // Of the six tail codes, only the case's own may appear; a tail of 0 means all six must be
    // absent.
    for (int code : {0x46, 0x47, 0x48, 0x86, 0x87, 0x88}) {
        const auto* tail = score.Find(Sym(code));
        if (code == c.tail) {
            ASSERT_NE(tail, nullptr);
            // The stem end (300, -200) shifted by (200, -100) gives (500, -300), where the tail
            // hangs.
            EXPECT_EQ(tail->at, Point(500, -300));  // at the stem end
        } else {
            EXPECT_EQ(tail, nullptr) << code;
        }
    }
}

// The dotted durations 12 and 24 are one and a half times the eighth (8) and quarter (16), so they
// take those notes' heads and tails plus a dot.
INSTANTIATE_TEST_SUITE_P(
    Values, NoteGlyphs,
    ::testing::Values(HeadCase{16, false, 5, CStaff::kKindPipe, 0, "B", 0},   // quarter: filled, no tail
                      HeadCase{32, false, 5, CStaff::kKindPipe, 0, "A", 0},   // half: open head
                      HeadCase{64, false, 5, CStaff::kKindPipe, 0, "A", 0},   // whole
                      HeadCase{8, false, 5, CStaff::kKindPipe, 0, "B", 0x46}, // eighth
                      HeadCase{4, false, 5, CStaff::kKindPipe, 0, "B", 0x47}, // sixteenth
                      HeadCase{2, false, 5, CStaff::kKindPipe, 0, "B", 0x48}, // thirty-second
                      HeadCase{8, false, 5, CStaff::kKindPipe, 1, "B", 0x86}, // plain tails
                      HeadCase{12, true, 4, CStaff::kKindPipe, 0, "BC", 0x46},  // dot raised off a line
                      HeadCase{12, true, 5, CStaff::kKindPipe, 0, "BD", 0x46},  // dot in a space
                      HeadCase{24, true, 6, CStaff::kKindDrum, 0, "BD", 0}));  // drum dots never rise

TEST(RestGlyphs, EachDurationHasItsRest) {
    // Each dotted duration shares the rest of its undotted value: 3 and 2 give 98, 6 and 4 give
    // 97, and so on up to 24 and 16 giving 95.
    const std::vector<std::pair<int, int>> cases{{2, 98},  {3, 98},  {4, 97},  {6, 97},  {8, 96},
                                                 {12, 96}, {16, 95}, {24, 95}, {32, 94}, {64, 93}};
    for (auto [duration, code] : cases) EXPECT_EQ(NoteDrawer::RestCode(duration), code) << duration;
    // Durations without a rest glyph of their own stay among the rests.
    EXPECT_EQ(NoteDrawer::RestCode(0), 98);
    EXPECT_EQ(NoteDrawer::RestCode(200), 93);
}

// A rest is added with only its head point, so no stem is drawn.
TEST(RestGlyphs, DottedRestPutsItsDotRightOfTheRest) {
    DrawTestScore score;
    CNote& rest = score.Add(CNote::kPitchRest, 24, {300, -180});
    rest.m_flags |= CNote::kFlagDotted;
    score.Draw();
    const auto* glyph = score.Find(Sym(95));
    const auto* dot = score.Find("D");
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(dot, nullptr);
    // The width is measured in the font the rest was drawn with, so the expected dot position
    // follows that font's glyph width.
    score.surface.SelectFont(glyph->font);
    const int restWidth = score.surface.GetTextExtent(Sym(95)).cx;
    // The rest's x of 300 becomes 500, then the dot sits one and a half rest widths to the right,
    // truncated to an int.
    EXPECT_EQ(dot->at.x, 500 + static_cast<int>(1.5 * restWidth));
    // The rest's y of -180 becomes -280, offset by seven times kG.
    EXPECT_EQ(dot->at.y, -280 + static_cast<int>(7 * DrawTestScore::kG));
    EXPECT_FALSE(score.Drew("x"));  // no stem end: no stem
}

// The accidental value is shifted into the note's flags at kShiftAccidental; a code of 0 means no
// accidental glyph at all.
struct AccidentalCase {
    int accidental;
    uint8_t pitch;
    bool grace;
    uint8_t key;  // staff key byte
    int code;     // 0: nothing drawn
};

class Accidentals : public ::testing::TestWithParam<AccidentalCase> {};

TEST_P(Accidentals, DrawnRightAlignedAgainstTheHead) {
    const AccidentalCase& c = GetParam();
    DrawTestScore score;
    score.staff.m_key = c.key;
    score.Bar().m_key = c.key;
    // A duration of 1 makes the note a grace note, which draws the small accidentals 0xAA to 0xAC.
    CNote& note = score.Add(c.pitch, c.grace ? 1 : 16, {300, -150});
    note.m_flags |= static_cast<uint32_t>(c.accidental) << CNote::kShiftAccidental;
    score.Draw();
    for (int code : {int{'N'}, int{'O'}, int{'P'}, 0xAA, 0xAB, 0xAC}) {
        const auto* glyph = score.Find(Sym(code));
        if (code != c.code) {
            EXPECT_EQ(glyph, nullptr) << code;
            continue;
        }
        ASSERT_NE(glyph, nullptr);
        score.surface.SelectFont(glyph->font);
        // Right-aligned: x is 500 minus the glyph width, so its right edge meets the head at x
        // 500.
        EXPECT_EQ(glyph->at.x, 500 - score.surface.GetTextExtent(Sym(code)).cx);
        EXPECT_EQ(glyph->at.y, -250);
    }
}

// Key byte 2: D major (F and C sharp); 0x22 also shows the C and F sharps.
INSTANTIATE_TEST_SUITE_P(Values, Accidentals,
                         ::testing::Values(AccidentalCase{1, 9, false, 2, 'N'},    // E: not in the key
                                           AccidentalCase{1, 7, false, 2, 0},      // C: already sharp
                                           AccidentalCase{1, 7, false, 0x22, 'N'}, // C and F sharps shown
                                           AccidentalCase{2, 7, false, 2, 'O'},
                                           AccidentalCase{3, 6, false, 2, 'P'},
                                           AccidentalCase{1, 9, true, 2, 0xAA},
                                           AccidentalCase{2, 7, true, 2, 0xAB},
                                           AccidentalCase{3, 6, true, 2, 0xAC}));

TEST(DrumMarks, AccentsFollowTheAlternateOption) {
    struct Case {
        int accent;
        bool alternate;
        int code;
    };
    // Accent 1 draws 0x83 and accent 2 draws 0x82, but with the alternate option accent 1 takes
    // 0x82 and accent 2 takes 0x8E.
    for (const Case& c : {Case{1, false, 0x83}, Case{2, false, 0x82}, Case{1, true, 0x82}, Case{2, true, 0x8E}}) {
        DrawTestScore score(CStaff::kKindDrum);
        if (c.alternate) score.staff.m_options |= CStaff::kOptionAlternateDrumAccents;
        CNote& note = score.Add(5, 16, {300, -150}, {300, -200});
        note.SetAccentBits(c.accent);
        score.Draw();
        const auto* accent = score.Find(Sym(c.code));
        ASSERT_NE(accent, nullptr) << c.accent << c.alternate;
        // Every accent sits at the same height, seven kG from the staff's BottomY, whatever the
        // note's pitch.
        EXPECT_EQ(accent->at.y, score.BottomY() + static_cast<int>(7 * DrawTestScore::kG));
    }
}

TEST(DrumMarks, RollMarkSitsAtTheStemEndAndPitchSixDrawsTwice) {
    DrawTestScore score(CStaff::kKindDrum);
    CNote& note = score.Add(6, 16, {300, -150}, {300, -200});
    note.SetDrumRoll(true);
    score.Draw();
    const auto* roll = score.Find(Sym(0x85));
    ASSERT_NE(roll, nullptr);
    // The roll sits on the stem end, the same (500, -300) a tail would take.
    EXPECT_EQ(roll->at, Point(500, -300));
    int heads = 0;
    // Pitch 6 on a drum staff must give exactly two filled heads from one note.
    for (const auto& t : score.Texts()) heads += t.text == "B" ? 1 : 0;
    EXPECT_EQ(heads, 2);
}

TEST(NoteDrawing, NullRectangleDrawsNothing) {
    DrawTestScore score;
    CNote& note = score.Add(5, 16, {300, -150}, {300, -200});
    // An empty note rectangle suppresses the head ("B") and the stem glyph ("x") alike.
    note.m_rect = Rect();
    score.Draw();
    EXPECT_FALSE(score.Drew("B"));
    EXPECT_FALSE(score.Drew("x"));
}

TEST(NoteDrawing, HighlightDrawsOnlyTheHead) {
    DrawTestScore score;
    CNote& note = score.Add(5, 8, {300, -150}, {300, -200});
    CNote& grace = score.Add(8, 1, {200, -140}, {200, -100});
    note.m_flags |= CNote::kFlagFermata;
    score.Draw();
    // Clearing the calls keeps only the two direct Draw calls below in the record.
    score.surface.ClearCalls();
    const Rect bar = score.Bar().m_rect;
    note.Draw(nullptr, score.surface, bar, DrawTestScore::kG, -300, 1, false, true, 0, false, 0);
    grace.Draw(nullptr, score.surface, bar, DrawTestScore::kG, -300, 1, false, true, 0, false, 0);
    // The fermata, tail and stem are left out: only the note's head "B" and the grace note's head
    // "I" are drawn.
    ASSERT_EQ(score.Texts().size(), 2u);
    EXPECT_EQ(score.Texts()[0].text, "B");
    EXPECT_EQ(score.Texts()[1].text, "I");
}

TEST(NoteDrawing, StemDownGracenoteHangsItsStemBelowTheHead) {
    DrawTestScore score;
    CNote& grace = score.Add(8, 1, {300, -140}, {300, -200});
    grace.m_shape = 12;
    grace.m_flags |= 0x8;  // joined: the small head
    score.Draw();
    std::vector<RecordingSurface::TextCall> stems;
    for (const auto& t : score.Texts()) {
        if (t.text == "y") stems.push_back(t);
    }
    ASSERT_FALSE(stems.empty());
    for (const auto& stem : stems) {
        ASSERT_TRUE(stem.clip.has_value());
        const Rect clip = stem.clip->Normalized();
        // Each stem piece is clipped between the head at -240 (-140 shifted) and the stem end at
        // -300 (-200 shifted).
        EXPECT_EQ(clip.bottom, -100 - 140);  // the head ...
        EXPECT_EQ(clip.top, -100 - 200);     // ... above the stem end
        EXPECT_EQ(stem.at.x, 500);           // no offset for a stem on the left
    }
    EXPECT_EQ(stems.back().at.y, -300);  // the last piece at the lower end
}

TEST(NoteDrawing, OverflowNoteIsRedOnScreenOnly) {
    for (bool printing : {false, true}) {
        DrawTestScore score(CStaff::kKindPipe, 1, printing);
        // Two quarters of 16 each fill 32 against a capacity of 16, so the second note overflows
        // the bar.
        score.Bar().m_capacity = 16;
        score.Add(5, 16, {200, -150}, {200, -200});
        score.Add(6, 16, {500, -140}, {500, -190});
        score.Draw();
        std::vector<ColorRef> colours;
        for (const auto& t : score.Texts()) {
            if (t.text == "B") colours.push_back(t.colour);
        }
        ASSERT_EQ(colours.size(), 2u);
        EXPECT_EQ(colours[0], 0u);
        // Only the overflowing second head turns red, and only on screen; on paper both stay
        // colour 0.
        EXPECT_EQ(colours[1], printing ? 0u : kRed) << printing;
    }
}

TEST(NoteDrawing, OwnColourPrintsOnlyWithItsPrintBit) {
    for (bool printBit : {false, true}) {
        DrawTestScore score;  // a printing surface
        CNote& note = score.Add(5, 16, {200, -150}, {200, -200});
        note.SetNoteColour(MakeRgb(0, 0, 200));
        // Without the print bit the note's own colour is dropped and the head prints in colour 0.
        note.SetNoteColourPrinted(printBit ? 1 : 0);
        score.Draw();
        ASSERT_NE(score.Find("B"), nullptr);
        EXPECT_EQ(score.Find("B")->colour, printBit ? MakeRgb(0, 0, 200) : 0u);
    }
}

}  // namespace
}  // namespace vantra

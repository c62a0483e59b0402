#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "score/draw/BarDrawer.h"
#include "score/draw/DrawSettings.h"
#include "score/draw/tests/DrawTestScore.h"

namespace vantra {
namespace {

int CountText(const DrawTestScore& score, const std::string& text) {
    return static_cast<int>(std::count_if(score.Texts().begin(), score.Texts().end(),
                                          [&](const auto& t) { return t.text == text; }));
}

TEST(BarDrawing, KeySignatureSharpsStepRightAndFollowTheKeyOrder) {
    DrawTestScore score;
    CBar& bar = score.Bar();
    bar.m_key = 3 | CBar::kKeyShown;  // three sharps: F, C, G
    score.Draw();
    std::vector<RecordingSurface::TextCall> sharps;
    for (const auto& t : score.Texts()) {
        if (t.text == "N") sharps.push_back(t);
    }
    ASSERT_EQ(sharps.size(), 3u);
    score.surface.SelectFont(sharps[0].font);
    const int width = score.surface.GetTextExtent("N").cx;
    const int y = score.BottomY();
    const int offsets[] = {8, 5, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sharps[i].at.y, static_cast<int>(y + offsets[i] * DrawTestScore::kG)) << i;
        if (i > 0) {
            EXPECT_EQ(sharps[i].at.x - sharps[i - 1].at.x, width);
        }
    }
}

// Set tight, the clef, key and time signature of a line's start close up
// to a blank apart, as the bar's notes do: the key moves left by the blank
// that gives way after the clef, the time signature by that and the one
// after the key, and the bar's lead may give way by both more and one of
// the two blanks after the time signature.
TEST(BarDrawing, ClefKeyAndTimeCloseUpAsTheBarIsSetTight) {
    struct Placed {
        int clef = 0;
        int sharp = 0;
        int time = 0;
        int leadSlack = 0;
        int firstNoteX = 0;
        int space = 0;
        int clefWidth = 0;
    };
    const auto drawn = [](float keep) {
        DrawTestScore score;
        CBar& bar = score.Bar();
        bar.m_key = 2 | CBar::kKeyShown;
        bar.SetShowClef(true);
        bar.SetTimeSignature(2, 4);
        bar.SetShowTimeSignature(true);
        bar.m_leadKeep = keep;
        score.Draw();
        Placed placed;
        for (const auto& t : score.Texts()) {
            if (t.text == "&") placed.clef = t.at.x;
            if (t.text == "N" && placed.sharp == 0) placed.sharp = t.at.x;
            if (t.text == "2") placed.time = t.at.x;
        }
        placed.leadSlack = bar.m_leadSlack;
        placed.firstNoteX = bar.m_firstNoteX;
        score.surface.SelectFont(score.Texts().front().font);
        placed.space = score.surface.GetTextExtent(" ").cx;
        placed.clefWidth = score.surface.GetTextExtent("&").cx;
        return placed;
    };
    const Placed natural = drawn(1.0f);
    const Placed tight = drawn(0.0f);
    const Placed half = drawn(0.5f);
    const int s = natural.space;
    ASSERT_GT(s, 0);
    EXPECT_EQ(tight.firstNoteX, natural.firstNoteX);
    // After the time signature a whole blank stays: the lead gives way by
    // one blank of its two and by the two the time signature closes up.
    EXPECT_EQ(natural.leadSlack, s + 2 * s);
    EXPECT_EQ(tight.clef, natural.clef);
    EXPECT_EQ(natural.sharp - tight.sharp, s);
    EXPECT_EQ(natural.time - tight.time, 2 * s);
    EXPECT_EQ(natural.time - half.time, s);
    // Set tight, a blank still stands between clef, key and time.
    EXPECT_EQ(tight.sharp - tight.clef, tight.clefWidth + s);
}

// The first line of a tune in auto format is marked to show its time
// signature; a bar whose kind is "none" draws no glyph for it and leaves
// no room for it, so its first note starts where a bar without one does.
TEST(BarDrawing, NoTimeSignatureDrawsNothingAndReservesNoRoom) {
    auto drawn = [](uint8_t kind, bool shown) {
        DrawTestScore score;
        score.staff.m_flags = shown ? CStaff::kFlagFirstTimeSignature : 0;  // auto format
        CBar& bar = score.Bar();
        bar.m_timeSigKind = kind;
        bar.SetTimeSignature(6, 8);
        bar.SetShowTimeSignature(!shown);  // the staff's mark decides, not the stored flag
        score.Draw();
        std::vector<std::string> texts;
        for (const auto& t : score.Texts()) texts.push_back(t.text);
        return std::make_pair(texts, bar.m_firstNoteX);
    };
    const auto [plainTexts, plainFirstX] = drawn(kTimeSigSixEight, false);
    struct Case {
        uint8_t kind;
        std::vector<std::string> timeGlyphs;
    } cases[] = {
        {kTimeSigSixEight, {"6", "8"}},
        {kTimeSigCommon, {"'"}},
        {kTimeSigNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto [texts, firstX] = drawn(c.kind, true);
        for (const std::string& glyph : {std::string("6"), std::string("8"), std::string("'")}) {
            const bool expected = std::find(c.timeGlyphs.begin(), c.timeGlyphs.end(), glyph) != c.timeGlyphs.end();
            EXPECT_EQ(std::find(texts.begin(), texts.end(), glyph) != texts.end(), expected) << glyph;
        }
        if (c.timeGlyphs.empty()) {
            EXPECT_EQ(texts, plainTexts);
            EXPECT_EQ(firstX, plainFirstX);
        } else {
            EXPECT_GT(firstX, plainFirstX);
        }
    }
}

TEST(BarDrawing, DalSegnoWithDaCapoLosesItsSuffix) {
    DrawTestScore score;
    score.staff.m_drawScale = 1.0f;
    score.Bar().m_flags |= CBar::kFlagDalSegno | CBar::kFlagDaCapo | CBar::kFlagAlFine;
    score.Draw();
    const auto* ds = score.Find("D.S.");
    const auto* dc = score.Find("D.C. al fine");
    ASSERT_NE(ds, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(score.Drew("D.S. al fine"));
    EXPECT_EQ(ds->at.y, static_cast<int>(-400 + 6 * DrawTestScore::kG));
    EXPECT_EQ(dc->at.y, static_cast<int>(-400 + DrawTestScore::kG));
    score.surface.SelectFont(dc->font);
    EXPECT_EQ(dc->at.x, 1000 - score.surface.GetTextExtent("D.C. al fine").cx);  // right-aligned
    EXPECT_TRUE(dc->font.italic);
    EXPECT_EQ(dc->font.faceName, "Times New Roman");
}

TEST(BarDrawing, GlyphTablesOfTheBarLineTypes) {
    const char* bar[] = {"", "(", ")", "*", "+", ",", "-", ".", "/"};
    const char* join[] = {"", "(", ")", "*", "+", ",", "*", ",", ""};
    for (int type = 0; type < 9; ++type) {
        EXPECT_EQ(BarDrawer::BarLineGlyph(type), bar[type]) << type;
        EXPECT_EQ(BarDrawer::JoiningGlyph(type), join[type]) << type;
    }
    EXPECT_EQ(BarDrawer::BarLineGlyph(0x20), "");  // undefined types draw like none
}

TEST(BarDrawing, PartGroupJoinsNeedAJoiningGlyph) {
    struct Case {
        int type;
        std::string glyph;
        bool joins;
    };
    for (const Case& c : {Case{2, ")", true}, Case{8, "/", false}}) {
        DrawTestScore score(CStaff::kKindPipe, 2);
        score.staff.m_flags |= CStaff::kFlagContinuedByNext;  // first staff of a group
        score.staff.SetJoinedBarLines(1);
        CBar& last = score.Bar(1);
        last.SetBarLineType(c.type);
        score.Add(5, 16, {300, -150}, {300, -200}, 1);
        score.Draw();
        // The bar-line glyph itself, then joins stepping down to the bar's bottom.
        const int drawn = CountText(score, c.glyph);
        if (c.joins) {
            EXPECT_GT(drawn, 2) << c.type;
        } else {
            EXPECT_EQ(drawn, 1) << c.type;
        }
    }
}

// A pasted or damaged bar whose rectangle reaches hundreds of metres below
// its staff draws its group joins at the line's start down to where a page
// would end, not to its bottom: before, 257,142 joins were drawn here.
TEST(BarDrawing, JoinsOfAFarReachingBarStopWhereAPageWouldEnd) {
    DrawTestScore score(CStaff::kKindPipe, 1);
    score.staff.m_flags |= CStaff::kFlagContinuedByNext;
    score.staff.SetJoinedBarLines(1);
    score.Bar().SetBarLineType(2);
    score.Bar().m_rect.bottom = -4000000;
    score.Add(5, 16, {300, -150}, {300, -200});
    score.Draw();
    const int joins = CountText(score, ")");
    EXPECT_GT(joins, 100) << "the joins still run down the gap";
    EXPECT_LT(joins, 5000);
}

// The lines that join a bar line to the staff under it stand on the bar
// line's own strokes: an end repeat's join is flush with the repeat's right
// edge (its thin and thick strokes), clear of the dots left of them; a
// start repeat's is flush with its left edge. Glyph widths are the music
// font's, in thousandths of its size.
TEST(BarDrawing, JoinedBarLinesStandOnTheStaffsOwnStrokes) {
    struct Case {
        int type;
        std::string bar;
        std::string join;
        bool flushRight;
    };
    const Case cases[] = {{CBar::kBarLineRightRepeat, "-", "*", true},
                          {CBar::kBarLineLeftRepeat, ".", ",", false},
                          {CBar::kBarLineThinThick, "*", "*", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DrawTestScore score(CStaff::kKindPipe, 2);
        score.surface.SetSymbolWidth(U'-', 0.480);
        score.surface.SetSymbolWidth(U'.', 0.480);
        score.surface.SetSymbolWidth(U'*', 0.293);
        score.surface.SetSymbolWidth(U',', 0.293);
        score.staff.m_flags |= CStaff::kFlagContinuedByNext;  // first staff of a group
        score.staff.SetJoinedBarLines(1);
        score.Bar(0).SetBarLineType(c.type);
        score.Add(5, 16, {300, -150}, {300, -200}, 1);
        score.Draw();
        const int y = score.BottomY();
        const RecordingSurface::TextCall* own = nullptr;
        std::vector<const RecordingSurface::TextCall*> joins;
        for (const auto& t : score.Texts()) {
            if (t.at.x > score.Bar(0).m_rect.right) continue;
            if (t.text == c.bar && t.at.y == y) own = &t;
            if (t.text == c.join && t.at.y < y) joins.push_back(&t);
        }
        ASSERT_NE(own, nullptr);
        ASSERT_FALSE(joins.empty());
        score.surface.SelectFont(own->font);
        const int ownWidth = score.surface.GetTextExtent(c.bar).cx;
        const int joinWidth = score.surface.GetTextExtent(c.join).cx;
        for (const auto* join : joins) {
            if (c.flushRight) {
                EXPECT_EQ(join->at.x + joinWidth, own->at.x + ownWidth);
            } else {
                EXPECT_EQ(join->at.x, own->at.x);
            }
        }
    }
}

TEST(BarDrawing, MiddleStaffOfAGroupJoinsBothWaysWithoutBracketEnds) {
    DrawTestScore score;
    score.staff.m_flags |= CStaff::kMaskPartGroup;
    score.Draw();
    EXPECT_FALSE(score.Drew("}"));
    EXPECT_FALSE(score.Drew("{"));
    const int y = score.BottomY();
    bool up = false, down = false;
    for (const auto& t : score.Texts()) {
        if (t.text != "|") continue;
        up = up || t.at.y > y;
        down = down || t.at.y < y;
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(down);
}

class IntegrityView : public ::testing::Test {
protected:
    void SetUp() override {
        settings.integrityMode = 1;
        DrawSettings::SetCurrent(&settings);
    }
    void TearDown() override { DrawSettings::SetCurrent(nullptr); }
    DrawSettings settings;
};

TEST_F(IntegrityView, OverfullBarIsPaintedRedAndWithoutTextsNothingElseIsDrawn) {
    DrawTestScore score(CStaff::kKindPipe, 1, false);
    score.Bar().m_capacity = 16;
    score.Bar().m_filledTicks = 32;
    score.Add(5, 16, {200, -150}, {200, -200});
    score.Draw(false);
    const auto fills = score.surface.CallsStartingWith("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NE(fills[0].find("RGB(255,214,214)"), std::string::npos);
    EXPECT_TRUE(score.surface.CallsStartingWith("TextOut").empty());
    EXPECT_TRUE(score.surface.CallsStartingWith("Polyline").empty());
}

TEST_F(IntegrityView, PrintedPageShowsNoBackgroundMarkerOrHotSpots) {
    DrawTestScore score;  // printing
    score.Bar().m_autoAdvance = 1;
    CNote& note = score.Add(5, 16, {200, -150}, {200, -200});
    note.m_hotSpotWords[0] = 1;  // head selected
    score.Draw();
    EXPECT_TRUE(score.surface.CallsStartingWith("FillRect").empty());
    EXPECT_TRUE(score.surface.CallsStartingWith("InvertRect").empty());
    EXPECT_TRUE(note.m_hotSpots[0].IsRectNull());
}

// The hit-testing places are the window's: a printed bar sets none on its
// notes (a long score printed without a window holds no room for them),
// while the screen sets the heads' and tails'.
TEST_F(IntegrityView, OnlyTheScreenSetsHotSpots) {
    for (const bool printing : {true, false}) {
        SCOPED_TRACE(printing ? "printed" : "on the screen");
        DrawTestScore score(CStaff::kKindPipe, 1, printing);
        CNote& first = score.Add(5, 16, {200, -150}, {200, -200});
        CNote& second = score.Add(8, 16, {400, -120}, {400, -170});
        score.Draw();
        for (const CNote* note : {&first, &second}) {
            EXPECT_EQ(note->m_hotSpots.HasValues(), !printing);
            EXPECT_FALSE(note->m_hotSpotWords.HasValues());  // nothing selected
            EXPECT_EQ(std::as_const(*note).m_hotSpots[0].IsRectNull(), printing);
        }
    }
}

// The bars in which a whole bar's rest is drawn.
std::vector<int> BarsWithARest(DrawTestScore& score, int bars) {
    std::vector<int> rested;
    const std::string rest = Sym(93);
    for (const auto& t : score.Texts()) {
        if (t.text != rest) continue;
        for (int i = 0; i < bars; ++i) {
            const Rect& r = score.Bar(i).m_rect;
            if (t.at.x > r.left && t.at.x < r.right) rested.push_back(i);
        }
    }
    return rested;
}

// A drum bar with no note prints a whole bar's rest in the drummer's part:
// under a pipe bar with notes, or, on a drum staff of its own, before the
// staff's last bar with notes (empty bars left at a line's end, under empty
// pipe bars, stay empty). The screen leaves the bar empty to type into,
// and a pipe staff's empty bars stay as they are.
TEST(BarDrawing, AnEmptyDrumBarPrintsARestWhileTheMusicGoesOn) {
    struct Case {
        const char* what;
        uint8_t kind;
        bool printing;
        bool underPipes;
        std::vector<int> rested;
    };
    // Notes in bars 0 and 2 of four; the pipes above have notes in bars 0 to 2.
    const Case cases[] = {
        {"a drum staff of its own, printed", CStaff::kKindDrum, true, false, {1}},
        {"drums under the pipes, printed", CStaff::kKindDrum, true, true, {1}},
        {"drums on the screen", CStaff::kKindDrum, false, true, {}},
        {"pipes, printed", CStaff::kKindPipe, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawTestScore pipes(CStaff::kKindPipe, 4);
        for (int bar = 0; bar < 3; ++bar) pipes.Add(5, 16, {100, -150}, {100, -200}, bar);
        pipes.staff.SetPartGroupHead(&pipes.staff);
        DrawTestScore score(c.kind, 4, c.printing);
        score.Add(5, 16, {100, -150}, {100, -200}, 0);
        score.Add(5, 16, {100, -150}, {100, -200}, 2);
        if (c.underPipes) score.staff.SetPartGroupHead(&pipes.staff);
        score.Draw();
        EXPECT_EQ(BarsWithARest(score, 4), c.rested);
    }
    // Under empty pipe bars the drum bars stay empty too.
    DrawTestScore pipes(CStaff::kKindPipe, 2);
    pipes.staff.SetPartGroupHead(&pipes.staff);
    DrawTestScore drums(CStaff::kKindDrum, 2);
    drums.staff.SetPartGroupHead(&pipes.staff);
    drums.Draw();
    EXPECT_EQ(BarsWithARest(drums, 2), std::vector<int>{});
}

}  // namespace
}  // namespace vantra

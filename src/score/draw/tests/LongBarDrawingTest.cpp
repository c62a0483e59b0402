// A bar far wider than the window, as a file of one bar of thousands of
// notes gives: the window draws what it shows of the bar exactly as the
// whole bar's drawing has it there, and little besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "score/draw/tests/DrawTestScore.h"

namespace vantra {
namespace {

constexpr int kNoteStep = 60;

// A pipe bar of quavers a note step apart, beamed in pairs, every sixth
// tied to the next and every three a triplet under a bracket.
void FillLongBar(DrawTestScore& score, int notes) {
    CBar& bar = score.Bar();
    bar.m_rect.right = bar.m_rect.left + 200 + kNoteStep * notes;
    score.staff.m_rect.right = bar.m_rect.right;
    for (int i = 0; i < notes; ++i) {
        const int x = 100 + kNoteStep * i;
        CNote& note = score.Add(static_cast<uint8_t>(3 + i % 5), 8, {x, -150}, {x, -200});
        if (i % 2 == 0 && i + 1 < notes) note.m_layoutPoints[2] = {x + kNoteStep, -200};
        if (i % 6 == 0) note.SetTied(true);
        if (i % 3 == 0 && i + 2 < notes) note.SetTuplet(3, 2, 3, 0);
    }
}

// A screen's recording as wide as the whole bar.
RecordingSurface WholeScreen() {
    return RecordingSurface(SurfaceMapping::Metric(254.0, 254.0), false, Size(1000000, 4000));
}

using DrawnText = std::tuple<std::string, int, int, ColorRef>;
using DrawnStroke = std::vector<std::pair<int, int>>;

std::set<DrawnText> TextsIn(const RecordingSurface& surface, int left, int right) {
    std::set<DrawnText> texts;
    for (const auto& t : surface.Texts()) {
        if (t.at.x >= left && t.at.x <= right) texts.insert({t.text, t.at.x, t.at.y, t.colour});
    }
    return texts;
}

std::set<DrawnStroke> StrokesIn(const RecordingSurface& surface, int left, int right) {
    std::set<DrawnStroke> strokes;
    for (const auto& s : surface.Strokes()) {
        const auto [low, high] = std::minmax_element(s.points.begin(), s.points.end(),
                                                     [](Point a, Point b) { return a.x < b.x; });
        if (high->x < left || low->x > right) continue;
        DrawnStroke points;
        for (const Point p : s.points) points.emplace_back(p.x, p.y);
        strokes.insert(points);
    }
    return strokes;
}

int Heads(const RecordingSurface& surface) {
    return static_cast<int>(std::count_if(surface.Texts().begin(), surface.Texts().end(),
                                          [](const auto& t) { return t.text == "B"; }));
}

// Through windows onto the bar's start, its middle and its end, the notes,
// stems, beams, ties and triplet brackets drawn there are those of the
// whole bar's drawing (the ones reaching in from beside the window too),
// and the notes drawn are the window's, not the bar's thousands.
TEST(LongBarDrawing, AWindowDrawsWhatItShowsOfTheWholeBarAndLittleElse) {
    constexpr int kNotes = 3000;
    DrawTestScore score(CStaff::kKindPipe, 1, false);
    FillLongBar(score, kNotes);
    RecordingSurface whole = WholeScreen();
    score.staff.Draw(nullptr, whole, 0, 0, true);
    ASSERT_EQ(Heads(whole), kNotes);
    const int barLeft = score.Bar().m_rect.left;
    const int barRight = score.Bar().m_rect.right;
    for (const int left : {barLeft - 100, barLeft + kNotes * kNoteStep / 2 + 25, barRight - 900}) {
        SCOPED_TRACE(left);
        const int right = left + 1000;
        RecordingSurface window = WholeScreen();
        window.IntersectClip(Rect(left, 0, right, -4000));
        score.staff.Draw(nullptr, window, 0, 0, true);
        const std::set<DrawnText> expected = TextsIn(whole, left, right);
        const std::set<DrawnText> drawn = TextsIn(window, left, right);
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(std::includes(drawn.begin(), drawn.end(), expected.begin(), expected.end()))
            << "a text of the whole bar's drawing is missing in the window";
        const std::set<DrawnStroke> lines = StrokesIn(whole, left, right);
        const std::set<DrawnStroke> windowLines = StrokesIn(window, left, right);
        EXPECT_FALSE(lines.empty());
        EXPECT_EQ(windowLines, lines) << "the beams, ties and brackets across the window differ";
        EXPECT_LT(Heads(window), kNotes / 20) << "the window drew the notes beside it";
    }
}

// A bar wider than the longest run of staff-line glyphs a bar draws has
// its lines wherever the window onto it stands, the glyphs at the places
// of the whole run; on paper the run is drawn from the bar's start.
TEST(LongBarDrawing, ABarWiderThanItsLineRunHasStaffLinesWhereverTheWindowStands) {
    DrawTestScore score(CStaff::kKindPipe, 1, false);
    CBar& bar = score.Bar();
    bar.m_rect.right = bar.m_rect.left + 200000;
    score.staff.m_rect.right = bar.m_rect.right;
    const auto staffGlyphs = [](const RecordingSurface& surface) {
        std::vector<int> at;
        for (const auto& t : surface.Texts()) {
            if (t.text == "$") at.push_back(t.at.x);
        }
        std::sort(at.begin(), at.end());
        return at;
    };
    RecordingSurface paper(SurfaceMapping::Metric(254.0, 254.0), true, Size(1000000, 4000));
    score.staff.Draw(nullptr, paper, 0, 0, true);
    const std::vector<int> run = staffGlyphs(paper);
    ASSERT_GT(run.size(), 2u);
    EXPECT_EQ(run.front(), bar.m_rect.left);
    const int step = run[1] - run[0];
    for (const int left : {bar.m_rect.left + 1000, bar.m_rect.left + 150000, bar.m_rect.right - 1200}) {
        SCOPED_TRACE(left);
        RecordingSurface window = WholeScreen();
        window.IntersectClip(Rect(left, 0, left + 1000, -4000));
        score.staff.Draw(nullptr, window, 0, 0, true);
        const std::vector<int> lines = staffGlyphs(window);
        ASSERT_FALSE(lines.empty()) << "no staff lines in the window";
        EXPECT_LE(lines.front(), left);
        EXPECT_GE(lines.back() + step, left + 1000);
        for (const int x : lines) EXPECT_EQ((x - bar.m_rect.left) % step, 0) << x;
    }
}

}  // namespace
}  // namespace vantra

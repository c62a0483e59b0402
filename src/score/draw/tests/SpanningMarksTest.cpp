#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <regex>

#include "score/document/CVantraDoc.h"
#include "score/draw/GracenoteReach.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/SpanningMarks.h"
#include "score/draw/tests/DrawTestScore.h"

namespace vantra {
namespace {

std::vector<std::vector<Point>> Polylines(const RecordingSurface& surface) {
    std::vector<std::vector<Point>> lines;
    const std::regex point(R"(\((-?\d+),(-?\d+)\))");
    for (const std::string& call : surface.CallsStartingWith("Polyline")) {
        std::vector<Point> line;
        for (auto it = std::sregex_iterator(call.begin(), call.end(), point); it != std::sregex_iterator(); ++it) {
            line.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
        }
        lines.push_back(line);
    }
    return lines;
}

// Three notes, a hairpin from the first over all three.
void AddHairpin(DrawTestScore& score, int kind, bool reflected) {
    CNote& first = score.Add(5, 16, {100, -150}, {100, -200});
    first.SetDynamicsKind(kind);
    first.SetDynamicSpan(3);
    first.SetDynamicsReflected(reflected);
    score.Add(6, 16, {300, -150}, {300, -200});
    score.Add(7, 16, {500, -150}, {500, -200});
}

TEST(Hairpins, ReflectedCrescendoOpensThenCloses) {
    DrawTestScore score;
    AddHairpin(score, 1, true);
    score.Draw();
    const auto lines = Polylines(score.surface);
    ASSERT_EQ(lines.size(), 2u);
    // "<": the point (middle vertex) left of the open ends; then ">".
    EXPECT_LT(lines[0][1].x, lines[0][0].x);
    EXPECT_GT(lines[1][1].x, lines[1][0].x);
    EXPECT_LT(lines[0][0].x, lines[1][0].x);
}

TEST(Hairpins, ReflectedDiminuendoClosesThenOpens) {
    DrawTestScore score;
    AddHairpin(score, 2, true);
    score.Draw();
    const auto lines = Polylines(score.surface);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines[0][1].x, lines[0][0].x);  // ">"
    EXPECT_LT(lines[1][1].x, lines[1][0].x);  // "<"
}

TEST(Hairpins, PlainCrescendoIsOneOpeningPair) {
    DrawTestScore score;
    AddHairpin(score, 1, false);
    score.Draw();
    const auto lines = Polylines(score.surface);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0].x, lines[0][2].x);
    EXPECT_LT(lines[0][1].x, lines[0][0].x);
    EXPECT_GT(lines[0][0].y, lines[0][2].y);  // open ends above and below the point
}

TEST(ChipLines, LineReachingTheLineEndIsCutThereButTheNoteKeepsItsSpan) {
    DrawTestScore score;
    score.Add(5, 16, {100, -150}, {100, -200});
    CNote& start = score.Add(6, 16, {250, -150}, {250, -200});
    score.Add(7, 16, {400, -150}, {400, -200});
    score.Add(8, 16, {550, -150}, {550, -200});
    start.SetChipSpan(5);
    const uint32_t word = start.m_chipWord;
    score.Draw();
    const auto lines = Polylines(score.surface);
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    // A left hook, the line, and no right hook: the end is open.
    ASSERT_EQ(line.size(), 3u);
    EXPECT_NE(line[0].y, line[1].y);
    EXPECT_EQ(line[1].y, line[2].y);
    EXPECT_EQ(line[2].x, score.staff.m_rect.right);
    EXPECT_EQ(start.m_chipWord, word);  // drawing never changes the score
}

TEST(ChipLines, LineWithinItsSpanHasBothHooks) {
    DrawTestScore score;
    CNote& start = score.Add(5, 16, {100, -150}, {100, -200});
    score.Add(6, 16, {250, -150}, {250, -200});
    score.Add(7, 16, {400, -150}, {400, -200});
    start.SetChipSpan(2);
    score.Draw();
    const auto lines = Polylines(score.surface);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0][0].y, lines[0][3].y);
}

TEST(TupletBrackets, DrumStaffBracketIsLevelSixteenGapsAboveTheBottomLine) {
    DrawTestScore score(CStaff::kKindDrum);
    CNote& first = score.Add(5, 8, {100, -150}, {100, -120});
    first.SetTuplet(3, 2, 3, 0);
    score.Add(7, 8, {250, -100}, {250, -70});
    score.Add(5, 8, {400, -150}, {400, -120});
    score.Draw();
    const auto lines = Polylines(score.surface);
    ASSERT_EQ(lines.size(), 2u);
    const int level = static_cast<int>(score.BottomY() + 16 * DrawTestScore::kG);
    EXPECT_EQ(lines[0][1].y, level);
    EXPECT_EQ(lines[1][1].y, level);
    EXPECT_TRUE(score.Drew("3"));
}

// Where the stems of a tuplet's notes all point one way, its bracket lies
// beyond their ends, two steps clear of the furthest, its hooks turned back
// toward them and the number on the line between its halves: under the
// beams of a pipe staff, clear of the gracenotes over the staff. With the
// stems pointing both ways it stays over the heads, at least twelve steps
// over the bottom line.
TEST(TupletBrackets, StandBeyondTheStemEndsWhereTheStemsAgree) {
    struct Case {
        const char* name;
        uint8_t kind;
        std::vector<int> stems;  // stem end y of the three notes (heads at -150)
        int side;                // 1 above the stem ends, -1 below them, 0 over the heads
    };
    const Case cases[] = {
        {"pipe, stems down", CStaff::kKindPipe, {-200, -215, -230}, -1},
        {"other staff, stems up", CStaff::kKindOther, {-90, -80, -95}, 1},
        {"other staff, both ways", CStaff::kKindOther, {-90, -210, -95}, 0},
    };
    const float g = DrawTestScore::kG;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawTestScore score(c.kind);
        CNote& first = score.Add(5, 8, {100, -150}, {100, c.stems[0]});
        first.SetTuplet(3, 2, 3, 0);
        score.Add(11, 1, {180, -120}, {180, -99});  // a high gracenote before the second note
        score.Add(6, 8, {250, -150}, {250, c.stems[1]});
        score.Add(7, 8, {400, -150}, {400, c.stems[2]});
        score.Draw();
        const auto lines = Polylines(score.surface);
        ASSERT_EQ(lines.size(), 2u);
        const RecordingSurface::TextCall* number = score.Find("3");
        ASSERT_NE(number, nullptr);
        const int top = score.Bar().m_rect.top, left = score.Bar().m_rect.left;
        const Point from = lines[0][1], to = lines[1][1];  // the line's ends, where the hooks turn
        const int xs[] = {100, 250, 400};
        for (int i = 0; i < 3; ++i) {
            const int x = left + xs[i];
            const double y = from.y + static_cast<double>(to.y - from.y) * (x - from.x) / (to.x - from.x);
            const int stemEnd = top + c.stems[i];
            if (c.side < 0) { EXPECT_LE(y, stemEnd - 2 * g + 1) << "note " << i; }
            if (c.side > 0) { EXPECT_GE(y, stemEnd + 2 * g - 1) << "note " << i; }
            if (c.side == 0) { EXPECT_GE(y, score.BottomY() + 12 * g - 1) << "note " << i; }
        }
        if (c.side != 0) {
            // The hooks turn back toward the stems.
            EXPECT_EQ(c.side < 0, lines[0][0].y > from.y);
            EXPECT_EQ(c.side < 0, lines[1][2].y > to.y);
        }
        if (c.side != 0) {
            // The number between the halves, on their line.
            EXPECT_GT(number->at.x, lines[0].back().x);
            EXPECT_LT(number->at.x, lines[1].front().x);
            EXPECT_NEAR(number->at.y, (lines[0].back().y + lines[1].front().y) / 2, 15);
        }
    }
}

TEST(Slurs, DrawnOnlyOnOtherStaffsWithTheOption) {
    struct Case {
        uint8_t kind;
        bool option;
        bool drawn;
    };
    for (const Case& c : {Case{CStaff::kKindOther, true, true}, Case{CStaff::kKindOther, false, false},
                          Case{CStaff::kKindPipe, true, false}}) {
        DrawTestScore score(c.kind);
        if (c.option) score.staff.m_options |= CStaff::kOptionDrawSlurs;
        score.Add(5, 16, {100, -150}, {100, -200}).m_flags |= CNote::kFlagSlurStart;
        score.Add(6, 16, {300, -150}, {300, -200});
        score.Add(7, 16, {500, -150}, {500, -200}).m_flags |= CNote::kFlagSlurEnd;
        score.Draw();
        EXPECT_EQ(!Polylines(score.surface).empty(), c.drawn) << int(c.kind) << c.option;
    }
}

// One line of a part: a staff of the drawing tests' set-up with one bar
// from barLeft to the staff's end, holding notes with their heads at the
// given x and their stems ending at stemY, placed line lines down the page.
CStaff* AddLineOfOneBar(CVantraDoc& doc, int line, uint8_t kind, int barLeft, std::initializer_list<int> heads,
                        int stemY) {
    auto staff = std::make_unique<CStaff>();
    DrawTestScore model(kind);
    staff->m_kind = model.staff.m_kind;
    staff->m_flags = model.staff.m_flags;
    staff->m_fonts = model.staff.m_fonts;
    staff->m_remeasure = 0;
    staff->m_pageNumber = 1;
    staff->m_rect = Rect(0, -100 - 400 * line, 1000, -400 - 400 * line);
    auto bar = std::make_unique<CBar>();
    bar->m_rect = Rect(barLeft, staff->m_rect.top, 1000, staff->m_rect.bottom);
    bar->m_flags = CBar::kBarLineSingle | CBar::kFlagLineStart | CBar::kFlagLineEnd;
    bar->m_capacity = 32;
    CBar* raw = bar.get();
    staff->AddBar(std::move(bar));
    for (const int x : heads) {
        auto note = std::make_unique<CNote>();
        note->m_pitch = 5;
        note->m_duration = 16;
        note->m_rect = Rect(barLeft + x - 10, raw->m_rect.top, barLeft + x + 40, raw->m_rect.bottom);
        note->m_layoutPoints[0] = {x, -150};
        note->m_layoutPoints[1] = {x, stemY};
        raw->AddNote(std::move(note));
    }
    return doc.AddStaff(std::move(staff));
}

// Two lines of one part on a page: the tie from the last note of the first
// line continues at the start of the second.
class TieAcrossLines : public ::testing::Test {
protected:
    TieAcrossLines() {
        for (int line = 0; line < 2; ++line) {
            staffs.push_back(AddLineOfOneBar(doc, line, CStaff::kKindPipe, 200, {100, 500}, -200));
        }
        doc.m_printRect = Rect(0, -100, 1000, -2000);
        doc.m_pageSettings.paperSize = {2100, 2970};
    }

    CNote& LastNoteOfFirstLine() { return *staffs[0]->GetFirstBar()->m_notes.GetTail(); }

    int TiesFromLineStart(RecordingSurface& surface) {
        int count = 0;
        for (const auto& line : Polylines(surface)) {
            // A curve that starts left of the second line's first note, on its height.
            if (line.size() > 30 && line.front().y < -500 && line.front().x < 200 + 100) ++count;
        }
        return count;
    }

    CVantraDoc doc;
    std::vector<CStaff*> staffs;
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0), true, Size(4000, 4000)};
};

TEST_F(TieAcrossLines, TieContinuesOnTheNextLineOfThePart) {
    LastNoteOfFirstLine().SetTied(true);
    PageDrawing(doc).PrintPage(surface, 1);
    EXPECT_EQ(staffs[0]->m_tieOut, 1);
    EXPECT_EQ(TiesFromLineStart(surface), 4);  // one curve, drawn four times to thicken it
}

TEST_F(TieAcrossLines, RightRepeatEndsTheTieAtTheLineEnd) {
    LastNoteOfFirstLine().SetTied(true);
    staffs[0]->GetFirstBar()->SetBarLineType(CBar::kBarLineRightRepeat);
    PageDrawing(doc).PrintPage(surface, 1);
    EXPECT_EQ(staffs[0]->m_tieOut, 0);
    EXPECT_EQ(TiesFromLineStart(surface), 0);
    EXPECT_FALSE(Polylines(surface).empty());  // drawn to the end of the first line
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// A roll tied to the next stroke on a drum staff: the tie is a slur's arc
// from over the roll's head to over the head of the stroke it releases
// into, above the heads; over the flam or drag in front of that stroke it
// passes above their flags and comes down on the head instead of ending
// over them, and between two strokes close together it is still an arc as long
// as the shortest tie, never a cap over one head.
TEST(DrumTies, AnArcFromStrokeToStrokeOverTheirGracenotes) {
    struct Case {
        const char* name;
        std::vector<int> graces;  // head x of the gracenotes before the second stroke
        int secondX;
    };
    const Case cases[] = {
        {"flam", {300}, 340},
        {"drag", {270, 295}, 340},
        {"adjacent", {}, 150},
        {"far", {}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawTestScore score(CStaff::kKindDrum);
        // Heads and gracenotes as wide as the music font draws them: a
        // little over two and a half steps.
        for (const char32_t glyph : {U'B', U'M', U'J'}) score.surface.SetSymbolWidth(glyph, 0.13);
        CNote& roll = score.Add(5, 8, {100, -150}, {100, -120});
        roll.SetDrumRoll(true);
        roll.SetTied(true);
        for (const int x : c.graces) {
            CNote& grace = score.Add(7, CNote::kGraceDuration, {x, -150}, {x, -180});
            if (c.graces.size() == 1) grace.SetFlam();
        }
        score.Add(5, 8, {c.secondX, -150}, {c.secondX, -120});
        score.Draw();
        std::vector<std::vector<Point>> curves;
        for (const auto& line : Polylines(score.surface)) {
            if (line.size() > 30) curves.push_back(line);
        }
        ASSERT_FALSE(curves.empty());
        const float g = DrawTestScore::kG;
        const int left = 200;
        const auto* head = score.Find("B");
        ASSERT_NE(head, nullptr);
        score.surface.SelectFont(head->font);
        const int headWidth = score.surface.GetTextExtent("B").cx;
        for (const auto& curve : curves) {
            const Point from = curve.front();
            const Point to = curve.back();
            EXPECT_GE(from.x, left + 100);
            EXPECT_LE(from.x, left + 100 + headWidth);
            EXPECT_GE(to.x, left + c.secondX);
            EXPECT_LE(to.x, left + c.secondX + headWidth);
            EXPECT_GE(to.x - from.x, static_cast<int>(4 * g)) << "a cap, not a tie";
            // Both ends over heads of one height, also over gracenotes:
            // the arc comes down on the release's head.
            EXPECT_EQ(from.y, to.y);
            // The gracenotes (at the heads' height) reach about 7.2 steps
            // over their head's point, the ends 1.5 steps over theirs.
            const int gracesTop = from.y + static_cast<int>((GracenoteReach::kRiseInSteps - 1.5f) * g);
            int top = std::max(from.y, to.y);
            for (const Point& p : curve) {
                EXPECT_GE(p.x, from.x);
                EXPECT_LE(p.x, to.x);
                top = std::max(top, p.y);
                if (!c.graces.empty() && p.x >= left + c.graces.front() && p.x <= left + c.graces.back() + headWidth / 2) {
                    EXPECT_GE(p.y, gracesTop) << "over the gracenotes' flags at " << p.x;
                }
            }
            EXPECT_GE(top - std::max(from.y, to.y), static_cast<int>(1.25f * g)) << "an arc, not a flat line";
            if (c.graces.empty()) {
                EXPECT_LE(top - std::max(from.y, to.y), static_cast<int>(3 * g) + 1);
            } else {
                EXPECT_LE(top, gracesTop + static_cast<int>(3 * g)) << "no higher over them than it takes";
            }
        }
    }
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// A drum line, a pipe line and the next drum line, each its own part (drums
// under pipes without grouping): a roll tied over the end of the first drum
// line ends at that line's end and goes on in the next drum line after its
// time signature, to the first stroke; the pipe line between them draws no
// tie.
class DrumTieAcrossLines : public ::testing::Test {
protected:
    DrumTieAcrossLines() {
        for (int line = 0; line < 3; ++line) {
            const bool drum = line != 1;
            CStaff* staff = AddLineOfOneBar(doc, line, drum ? CStaff::kKindDrum : CStaff::kKindPipe, 0, {400, 800}, -120);
            CBar* bar = staff->GetFirstBar();
            bar->SetTimeSignature(2, 4);
            bar->SetShowTimeSignature(true);
            bar->SetShowClef(!drum);
            staffs.push_back(staff);
        }
        doc.m_printRect = Rect(0, -100, 1000, -2000);
        doc.m_pageSettings.paperSize = {2100, 2970};
        CNote& last = *staffs[0]->GetFirstBar()->m_notes.GetTail();
        last.SetDrumRoll(true);
        last.SetTied(true);
    }

    // The tie curves drawn within a staff's rectangle.
    std::vector<std::vector<Point>> CurvesIn(const CStaff& staff) {
        std::vector<std::vector<Point>> curves;
        for (const auto& line : Polylines(surface)) {
            if (line.size() > 30 && line.front().y < staff.m_rect.top && line.front().y > staff.m_rect.bottom) {
                curves.push_back(line);
            }
        }
        return curves;
    }

    CVantraDoc doc;
    std::vector<CStaff*> staffs;
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0), true, Size(4000, 4000)};
};

TEST_F(DrumTieAcrossLines, EndsAtTheLineEndAndGoesOnAfterTheNextDrumLinesTimeSignature) {
    PageDrawing(doc).PrintPage(surface, 1);
    EXPECT_TRUE(CurvesIn(*staffs[1]).empty()) << "the pipe line between draws no tie";
    const auto first = CurvesIn(*staffs[0]);
    ASSERT_FALSE(first.empty());
    for (const auto& curve : first) EXPECT_LE(curve.back().x, staffs[0]->m_rect.right);
    const auto next = CurvesIn(*staffs[2]);
    ASSERT_FALSE(next.empty());
    // The time signature's glyphs stand left of the continuation.
    int timeEnd = 0;
    for (const auto& t : surface.Texts()) {
        if (t.text != "2" && t.text != "4") continue;
        if (t.at.y > staffs[2]->m_rect.top || t.at.y < staffs[2]->m_rect.bottom) continue;
        surface.SelectFont(t.font);
        timeEnd = std::max(timeEnd, t.at.x + surface.GetTextExtent(t.text).cx);
    }
    ASSERT_GT(timeEnd, 0);
    for (const auto& curve : next) {
        EXPECT_GE(curve.front().x, timeEnd);
        // Over the first stroke's head.
        EXPECT_GE(curve.back().x, 400);
        EXPECT_LT(curve.back().x, 450);
    }
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/StaffDrawer.h"
#include "score/draw/VariationLines.h"
#include "score/draw/tests/DrawTestScore.h"
#include "score/model/LayoutReach.h"

namespace vantra {
namespace {

bool AnyTextContains(const DrawTestScore& score, const std::string& part) {
    for (const auto& t : score.Texts()) {
        if (t.text.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(StaffDrawing, NoMusicDrawingFlagDrawsNothing) {
    DrawTestScore score;
    score.Add(5, 16, {200, -150}, {200, -200});
    score.staff.m_flags |= CStaff::kFlagNoMusicDrawing;
    score.Draw();
    EXPECT_TRUE(score.surface.Calls().empty());
}

TEST(StaffDrawing, TitleStaffWithoutTextsDrawsNothing) {
    DrawTestScore score;
    score.staff.m_flags = CStaff::kFlagTitle;
    score.staff.m_titleText = "Title";
    score.Draw(false);
    EXPECT_TRUE(score.surface.Calls().empty());
    score.Draw(true);
    EXPECT_TRUE(score.Drew("Title"));
}

// An inline text (a text staff's text) is never lost: wider than the line it
// wraps, blanks padding it to one side take no room where it breaks, and it
// stands in the column its tabs give it, every word inside the staff.
TEST(StaffDrawing, InlineTextsAreWrappedAndKeptInsideTheStaff) {
    const std::string blanks(220, ' ');
    struct Case {
        std::string text;
        std::vector<std::string> words;
        bool atLeft;
    };
    const Case cases[] = {
        {"Seconds" + blanks + "Arr. PM Michael J.Evans\t\t",
         {"Seconds", "Arr.", "PM", "Michael", "J.Evans"},
         true},
        {"Seconds" + blanks + "\t\t", {"Seconds"}, true},
        {"Seconds" + blanks, {"Seconds"}, false},
        {"Dit is een oude setting uit WO I; gespeeld door de SFoC in WO II; een alternative latere versie is "
         "een "
         "funeral salute\t\t",
         {"Dit", "oude", "SFoC", "alternative", "funeral", "salute"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        DrawTestScore score;
        score.staff.m_flags = CStaff::kFlagTitle;
        score.staff.m_rect = Rect(0, -100, 2000, -160);
        FontSpec& font = score.staff.m_fonts[CStaff::kFontComposer];
        font.logFont.faceName = "Times New Roman";
        font.logFont.height = -11;
        font.alignment = 2;  // right, unless the tabs say otherwise
        score.staff.m_composerText = c.text;
        score.Draw();
        std::string drawn;
        int leftmost = 1 << 30;
        for (const auto& t : score.Texts()) {
            drawn += t.text + " ";
            score.surface.SelectFont(t.font);
            const size_t first = t.text.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            const size_t last = t.text.find_last_not_of(' ');
            const int x0 = t.at.x + score.surface.GetTextExtent(t.text.substr(0, first)).cx;
            const int x1 = t.at.x + score.surface.GetTextExtent(t.text.substr(0, last + 1)).cx;
            EXPECT_GE(x0, score.staff.m_rect.left) << t.text;
            EXPECT_LE(x1, score.staff.m_rect.right) << t.text;
            leftmost = std::min(leftmost, x0);
        }
        for (const std::string& word : c.words) EXPECT_NE(drawn.find(word), std::string::npos) << word;
        if (c.atLeft) {
            EXPECT_LE(leftmost, score.staff.m_rect.left + 20);
        }
    }
}

TEST(StaffDrawing, AStaffWhoseBarsRunPastItsEndIsMarkedOnScreenOnly) {
    for (const bool printing : {false, true}) {
        for (const int overrun : {0, 120}) {
            SCOPED_TRACE(std::to_string(printing) + " " + std::to_string(overrun));
            DrawTestScore score(CStaff::kKindPipe, 1, printing);
            score.Bar().m_rect.right = score.staff.m_rect.right + overrun;
            score.Draw();
            const bool marked = !score.surface.CallsStartingWith("FillRect(").empty() &&
                                score.surface.Dump().find("RGB(220,0,0)") != std::string::npos;
            EXPECT_EQ(marked, !printing && overrun > 0);
        }
    }
}

TEST(StaffTexts, FieldTemplatesAreTakenOutOfTheText) {
    struct Case {
        std::string text;
        std::string templ;  // "-" for none
        std::string rest;
    };
    for (const Case& c : {Case{"A&[Tempo]B", "default", "AB"}, Case{"A&[Tempo+%c at %d]B", "%c at %d", "AB"},
                          Case{"no code", "-", "no code"}, Case{"&[Tempo+open", "open", ""}}) {
        std::string text = c.text;
        const auto templ = StaffDrawer::TakeFieldTemplate(text, "Tempo", "default");
        EXPECT_EQ(templ.value_or("-"), c.templ) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(StaffTexts, TempoMarkShowsTheBeatNoteOfTheUnit) {
    EXPECT_EQ(StaffDrawer::FormatTempo("%c = %d", 4, 80), "c = 80");
    EXPECT_EQ(StaffDrawer::FormatTempo("%c = %d", 8, 60), "d = 60");
    EXPECT_EQ(StaffDrawer::FormatTempo("%d bpm", 4, 90), "90 bpm");
    EXPECT_EQ(StaffDrawer::FormatTempo("%s", 4, 80), "Error in format %s");
    EXPECT_EQ(StaffDrawer::FormatBarNumber("%n", 3), "Error in format %n");
}

TEST(StaffTexts, TempoCodeDrawsTheSymbolNoteAndLeavesTheRest) {
    DrawTestScore score;
    score.staff.m_titleText = "&[Tempo]Slow";
    score.staff.m_tempo = 80;
    score.staff.m_beatUnit = 4;
    score.Draw();
    const auto* note = score.Find("c");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->font.faceName, "VTSymbols");
    EXPECT_TRUE(AnyTextContains(score, "= 80"));
    EXPECT_TRUE(AnyTextContains(score, "Slow"));
    EXPECT_FALSE(AnyTextContains(score, "&[Tempo"));
}

TEST(StaffTexts, BarNumbersFollowTheOptionTheNumberAndTheGroup) {
    struct Case {
        int first;
        uint16_t group;
        std::string text;
        bool shown;
    };
    for (const Case& c :
         {Case{1, 0, "", false}, Case{5, 0, "", true}, Case{5, CStaff::kFlagContinuesGroup, "", false},
          Case{5, CStaff::kFlagContinuesGroup, "&[Barno]", true}}) {
        DrawTestScore score;
        score.staff.m_options |= CStaff::kOptionPrintBarNumbers;
        score.staff.m_flags |= c.group;
        score.staff.SetFirstBarNumber(c.first);
        score.staff.m_titleText = c.text;
        score.Draw();
        EXPECT_EQ(score.Drew(std::to_string(c.first)), c.shown) << c.first << " " << c.group << " " << c.text;
    }
}

// A tempo or bar number over a five-line staff stands above the top line,
// never among the lines over the time signature.
TEST(StaffTexts, MarksOverAFiveLineStaffStandAboveItsTopLine) {
    for (const bool barNumber : {false, true}) {
        SCOPED_TRACE(barNumber ? "bar number" : "tempo");
        DrawTestScore score;
        if (barNumber) {
            score.staff.m_options |= CStaff::kOptionPrintBarNumbers;
            score.staff.SetFirstBarNumber(5);
        } else {
            score.staff.m_titleText = "&[Tempo]";
            score.staff.m_tempo = 80;
            score.staff.m_beatUnit = 4;
        }
        score.Draw();
        const int topLine = score.BottomY() + static_cast<int>(8 * DrawTestScore::kG);
        int marks = 0;
        for (const auto& t : score.Texts()) {
            if (t.text != "5" && t.text.find("80") == std::string::npos) continue;
            ++marks;
            EXPECT_GT(t.at.y, topLine) << t.text;  // the metric mode's y runs up
        }
        EXPECT_EQ(marks, 1);
    }
}

// A staff of a score laid out again as it is drawn counts the time of its
// bars anew: a bar whose count comes out otherwise than it stood (as a file
// gives it, or as the paper counts notes the screen shows) is named in the
// score's reach, so that the next key reads its bar numbers again; a bar
// that counts as it stood, or a copy of the staff measured apart from the
// score, names nothing.
TEST(StaffDrawing, ABarCountedAnewNamesItsStaffInTheScoresReach) {
    struct Case {
        const char* name;
        int standing;  // the bar's count before the drawing
        bool inScore;
        bool named;
    };
    const Case cases[] = {
        {"a count as read, with a crotchet left out", 16, true, true},
        {"a count that stands", 32, true, false},
        {"a copy measured apart from the score", 16, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawTestScore score;
        score.Add(5, 16, {100, -150}, {100, -200});
        score.Add(6, 16, {300, -150}, {300, -200});
        CVantraDoc doc;
        CStaff* staff = doc.AddStaff(std::make_unique<CStaff>(score.staff));
        CStaff copy(*staff);
        CStaff& drawn = c.inScore ? *staff : copy;
        drawn.GetFirstBar()->m_filledTicks = static_cast<uint16_t>(c.standing);
        drawn.InvalidateLayout();
        const uint64_t since = doc.m_layoutReach.Generation();
        drawn.Draw(&doc, score.surface, 0, 0, true);
        EXPECT_EQ(drawn.GetFirstBar()->m_filledTicks, 32);
        const LayoutReach::Changes changes = doc.m_layoutReach.Since(since, doc.ChangeCount());
        ASSERT_FALSE(changes.whole);
        const std::vector<const CStaff*> expected =
            c.named ? std::vector<const CStaff*>{staff} : std::vector<const CStaff*>{};
        EXPECT_EQ(changes.staffs, expected);
    }
}

TEST(VariationLines, LabelsComeFromTheMarkOrACaretText) {
    CNote note;
    EXPECT_EQ(VariationLines::LabelOf(note, 0x0001), "1");
    note.m_text = "^2nd time";
    EXPECT_EQ(VariationLines::LabelOf(note, 0x0001), "2nd time");
    note.m_text = "^[x]Last";
    EXPECT_EQ(VariationLines::LabelOf(note, 0x0001), "Last");
    EXPECT_EQ(VariationLines::KindOf(0), 0);
    EXPECT_EQ(VariationLines::KindOf(CNote::kMarkOpenStart), 1);
    EXPECT_EQ(VariationLines::KindOf(CNote::kMarkOpenEnd), 2);
    EXPECT_EQ(VariationLines::KindOf(CNote::kMarkOpenStart | CNote::kMarkOpenEnd), 3);
}

TEST(VariationLines, OpenEndingRunsToTheNextEndMark) {
    DrawTestScore score;
    CNote& start = score.Add(5, 16, {100, -150}, {100, -200});
    score.Add(6, 16, {300, -150}, {300, -200});
    CNote& end = score.Add(7, 16, {500, -150}, {500, -200});
    start.m_markWord = 0x0001 | CNote::kMarkOpenEnd;  // major variation "1", open at its end
    end.m_markWord = 0x0001 | CNote::kMarkOpenStart;  // where it ends
    CVantraDoc doc;  // the staff collects its marked notes only when drawn for a document
    score.staff.Draw(&doc, score.surface, 0, 0, true);
    const auto lines = score.surface.CallsStartingWith("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    // Opening stroke, level line and closing stroke: four points.
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '('), 5);  // "Polyline(" and four points
    EXPECT_TRUE(score.Drew("1"));
}

TEST(VariationLines, EndingWithoutEndMarkStaysOpenAtTheStaffEnd) {
    DrawTestScore score;
    CNote& start = score.Add(5, 16, {100, -150}, {100, -200});
    score.Add(6, 16, {300, -150}, {300, -200});
    start.m_markWord = 0x0002 | CNote::kMarkOpenEnd;
    CVantraDoc doc;
    score.staff.Draw(&doc, score.surface, 0, 0, true);
    const auto lines = score.surface.CallsStartingWith("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '('), 4);  // no closing stroke
}

// An ending that opens a bar with a clef, key or time signature starts over
// the bar's first note, clear of them; in a bar without them it starts at
// the bar line.
TEST(VariationLines, EndingStartsAfterTheClefKeyAndTimeOfItsBar) {
    struct Case {
        bool clef;
        int sharps;
        bool time;
    };
    const Case cases[] = {
        {true, 2, true}, {true, 2, false}, {false, 0, true}, {true, 0, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clef " << c.clef << " sharps " << c.sharps << " time " << c.time);
        DrawTestScore score(CStaff::kKindPipe, 2);
        CBar& bar = score.Bar();
        bar.SetShowClef(c.clef);
        bar.m_key = static_cast<uint8_t>(c.sharps | (c.sharps > 0 ? CBar::kKeyShown : 0));
        bar.SetTimeSignature(6, 8);
        bar.SetShowTimeSignature(c.time);
        CNote& first = score.Add(5, 16, {520, -150}, {520, -200});
        score.Add(6, 16, {650, -150}, {650, -200});
        first.m_markWord = 0x0002 | CNote::kMarkOpenEnd;
        CVantraDoc doc;
        score.staff.Draw(&doc, score.surface, 0, 0, true);
        const auto lines = score.surface.CallsStartingWith("Polyline(");
        ASSERT_EQ(lines.size(), 1u);
        int startX = 0;
        ASSERT_EQ(std::sscanf(lines[0].c_str(), "Polyline((%d", &startX), 1) << lines[0];
        // Every glyph of the bar's header (clef, sharps, time) ends before
        // the bracket begins.
        int headerEnd = bar.m_rect.left;
        for (const auto& t : score.Texts()) {
            if (t.text != "&" && t.text != "N" && t.text != "6" && t.text != "8") continue;
            score.surface.SelectFont(t.font);
            headerEnd = std::max(headerEnd, t.at.x + score.surface.GetTextExtent(t.text).cx);
        }
        const bool header = c.clef || c.sharps > 0 || c.time;
        if (header) {
            EXPECT_GE(startX, headerEnd);
            EXPECT_LE(startX, first.m_rect.left);
        } else {
            EXPECT_EQ(startX, bar.m_rect.left);
        }
    }
}

// The ending brackets drawn on a staff (its polylines), in drawing order.
std::vector<std::vector<Point>> EndingBrackets(const DrawTestScore& score) {
    std::vector<std::vector<Point>> brackets;
    for (const auto& stroke : score.surface.Strokes()) {
        if (stroke.polyline) brackets.push_back(stroke.points);
    }
    return brackets;
}

// A bracket is one level line a staff space or more above the highest music
// under it (the gracenotes of a high note, a high A's head, or the top staff
// line), with hooks that stop short of that music and its label inside its
// left corner, under the line and clear of the music under the label.
TEST(VariationLines, BracketStandsOverTheMusicUnderItWithItsLabelInItsCorner) {
    struct Case {
        const char* what;
        bool gracenotes;
        int headY;  // the melody note's head, from the bar's top (y up)
    };
    const Case cases[] = {{"low notes", false, -220}, {"gracenotes", true, -220}, {"a high A", false, -100}};
    const float g = DrawTestScore::kG;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawTestScore score;
        const int topLine = score.BottomY() + static_cast<int>(8 * g);
        int highest = std::max(topLine, -100 + c.headY + static_cast<int>(g));
        if (c.gracenotes) {
        }
        CNote& first = score.Add(5, 16, {120, c.headY}, {120, c.headY - 100});
        if (c.gracenotes) {
            // A high G gracenote over the first note and two before the second.
            for (int x : {130, 340, 370})
                score.Add(10, CNote::kGraceDuration, {x, topLine + 100 + static_cast<int>(g)});
            highest = topLine + static_cast<int>(g) + static_cast<int>(7 * g);
        }
        score.Add(6, 16, {400, -260}, {400, -360});
        first.m_markWord = 0x0001;  // "1", closed, over the whole bar
        CVantraDoc doc;
        score.staff.Draw(&doc, score.surface, 0, 0, true);
        const auto brackets = EndingBrackets(score);
        ASSERT_EQ(brackets.size(), 1u);
        const auto& p = brackets[0];
        ASSERT_EQ(p.size(), 4u);
        const int level = p[1].y;
        EXPECT_EQ(p[2].y, level);
        EXPECT_GE(level - highest, static_cast<int>(2 * g));
        // Hooks end above the music under them; the left one at the bar line
        // over the top staff line.
        EXPECT_GT(p[0].y, topLine);
        EXPECT_GT(p[3].y, topLine);
        EXPECT_LT(p[0].y, level);
        const auto* label = score.Find("1");
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->at.x, p[0].x);
        EXPECT_LT(label->at.x - p[0].x, 25);
        // Its baseline under the line by about its height, off the staff.
        EXPECT_LT(label->at.y, level - 25);
        EXPECT_GT(label->at.y, level - 40);
        EXPECT_GT(label->at.y, topLine);
    }
}

// An ending that opens the first bar holding notes on a line starts after
// the clef, key and time signature of the empty bar before it.
TEST(VariationLines, EndingOverAnEmptyOpeningBarStartsAfterItsClefAndKey) {
    DrawTestScore score(CStaff::kKindPipe, 2);
    CBar& opening = score.Bar(0);
    opening.SetShowClef(true);
    opening.m_key = static_cast<uint8_t>(2 | CBar::kKeyShown);
    opening.m_firstNoteX = 160;
    opening.m_noteCount = 0;
    CNote& first = score.Add(5, 16, {60, -220}, {60, -320}, 1);
    score.Add(6, 16, {300, -220}, {300, -320}, 1);
    first.m_markWord = 0x0002 | CNote::kMarkOpenEnd;
    CVantraDoc doc;
    score.staff.Draw(&doc, score.surface, 0, 0, true);
    const auto brackets = EndingBrackets(score);
    ASSERT_EQ(brackets.size(), 1u);
    EXPECT_GE(brackets[0].front().x, opening.m_rect.left + 160 - 20);
    EXPECT_LE(brackets[0].front().x, score.Bar(1).m_rect.left);
}

// Two endings side by side: the first ends before the second begins, and
// the second's label stands clear of the first's closing hook.
TEST(VariationLines, AnEndingEndsBeforeTheNextBegins) {
    DrawTestScore score(CStaff::kKindPipe, 2);
    CNote& one = score.Add(5, 16, {60, -220}, {60, -320}, 0);
    score.Add(6, 16, {780, -220}, {780, -320}, 0);  // the first ending's note reaches to the bar's end
    CNote& two = score.Add(5, 16, {60, -220}, {60, -320}, 1);
    one.m_markWord = static_cast<uint32_t>(0x0001) << 16;  // a minor ending within its bar
    one.m_rect.right = score.Bar(1).m_rect.left + 30;      // its note's reach runs past the next bar line
    two.m_markWord = 0x0002;
    CVantraDoc doc;
    score.staff.Draw(&doc, score.surface, 0, 0, true);
    const auto brackets = EndingBrackets(score);
    ASSERT_EQ(brackets.size(), 2u);
    // Drawn right to left: the second ending first.
    const int secondStart = brackets[0].front().x;
    for (const Point& q : brackets[1]) EXPECT_LT(q.x, secondStart);
    const auto* label = score.Find("2");
    ASSERT_NE(label, nullptr);
    for (const Point& q : brackets[1]) EXPECT_LT(q.x, label->at.x);
}

// Headers on printed pages: on even pages of a score with mirrored margins
// the left and right parts change places and the frame moves left by the
// difference of the margins.
TEST(PageDrawing, EvenPagesMirrorTheirHeaderWithMirroredMargins) {
    CVantraDoc doc;
    doc.m_headerText = "L\xC2\xB8\xC2\xB8R";  // left and right parts, split at U+00B8
    doc.m_headerFont.logFont.faceName = "Arial";
    doc.m_headerFont.logFont.height = -10;
    doc.m_pageSettings.margins = {300, 100, 100, 100};
    doc.m_printRect = Rect(300, -100, 2000, -2870);
    RecordingSurface surface(SurfaceMapping::Metric(254.0, 254.0), true, Size(4000, 4000));
    auto leftmost = [&](int page) {
        surface.ClearCalls();
        PageDrawing(doc).PrintPage(surface, page);
        const RecordingSurface::TextCall* best = nullptr;
        for (const auto& t : surface.Texts()) {
            if (best == nullptr || t.at.x < best->at.x) best = &t;
        }
        return best != nullptr ? std::make_pair(best->text, best->at.x) : std::make_pair(std::string(), 0);
    };
    EXPECT_EQ(leftmost(2), std::make_pair(std::string("L"), 300));  // plain margins
    doc.SetMirrorMargins(true);
    EXPECT_EQ(leftmost(1), std::make_pair(std::string("L"), 300));
    EXPECT_EQ(leftmost(2), std::make_pair(std::string("R"), 100));  // swapped and moved left by 300 - 100
}

TEST(PageDrawing, PrintedPageStartsWithItsFirstStaffAtTheTop) {
    CVantraDoc doc;
    doc.m_printRect = Rect(200, -150, 2000, -2870);
    std::vector<CStaff*> staffs;
    for (int i = 0; i < 3; ++i) {
        DrawTestScore model;
        auto staff = std::make_unique<CStaff>();
        staff->m_flags = CStaff::kFlagTitle;
        staff->m_titleText = "Staff " + std::to_string(i + 1);
        staff->m_fonts[CStaff::kFontTitle] = model.staff.m_fonts[CStaff::kFontAnnotation];
        staff->m_rect = Rect(200, -150 - 3000 * i, 2000, -450 - 3000 * i);
        staff->m_pageNumber = i + 1;
        staffs.push_back(doc.AddStaff(std::move(staff)));
    }
    RecordingSurface surface(SurfaceMapping::Metric(254.0, 254.0), true, Size(4000, 4000));
    PageDrawing(doc).PrintPage(surface, 3);
    ASSERT_EQ(surface.Texts().size(), 1u);
    EXPECT_EQ(surface.Texts()[0].text, "Staff 3");
    EXPECT_GT(surface.Texts()[0].at.y, -450);  // drawn where the first staff of a page goes
    EXPECT_EQ(staffs[2]->m_rect.top, -6150);   // the staff itself has not moved
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// The score view: staff frames in light grey, a dotted page-break line in
// the continuous view, the first page's header even without staffs.
class ScreenPages : public ::testing::Test {
protected:
    ScreenPages() {
        doc.m_pageRect = Rect(0, 0, 2100, -2970);
        doc.m_printRect = Rect(200, -100, 1900, -2800);
        doc.m_headerText = "Head";
        doc.m_headerFont.logFont.faceName = "Arial";
        doc.m_headerFont.logFont.height = -10;
    }
    void AddTitleStaffs(int count) {
        for (int i = 0; i < count; ++i) {
            auto staff = std::make_unique<CStaff>();
            staff->m_flags = CStaff::kFlagTitle | (i == 1 ? CStaff::kFlagPageBreak : 0);
            staff->m_rect = Rect(200, -100 - 300 * i, 1900, -400 - 300 * i);
            doc.AddStaff(std::move(staff));
        }
    }
    CVantraDoc doc;
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0), false, Size(4000, 4000)};
};

TEST_F(ScreenPages, StaffFramesAndPageBreakLineInTheContinuousView) {
    AddTitleStaffs(2);
    PageDrawing(doc).DrawPages(surface);
    EXPECT_EQ(surface.CallsStartingWith("Rectangle").size(), 2u);
    EXPECT_TRUE(surface.Contains("SelectPen(solid,0,RGB(192,192,192))"));
    EXPECT_TRUE(surface.Contains("SelectPen(dot,0,RGB(0,0,0))"));
    EXPECT_TRUE(surface.Contains("MoveTo(0,-400)"));  // the second staff's top, across the paper
    EXPECT_TRUE(surface.Contains("LineTo(2100,-400)"));
    EXPECT_EQ(doc.m_pagesDrawn, 2);
}

// A repaint of part of the window (the strip a scroll uncovers) draws the page-break line
// only above the staff that begins the new page, never above a later staff the clip shows.
TEST_F(ScreenPages, PageBreakLineStaysWithTheFirstStaffOfThePage) {
    AddTitleStaffs(5);  // the second staff begins page 2; a staff is 300 high
    struct Case {
        const char* name;
        Rect clip;
        bool lineDrawn;
    };
    // A staff counts as shown while the clip reaches within a staff's height of it.
    const Case cases[] = {
        {"the whole score", Rect(0, 0, 2100, -1600), true},
        {"the second staff's strip", Rect(0, -380, 2100, -720), true},
        {"the fourth staff on", Rect(0, -1050, 2100, -1600), false},
        {"the last staff alone", Rect(0, -1350, 2100, -1600), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface clipped{SurfaceMapping::Metric(254.0, 254.0), false, Size(4000, 4000)};
        clipped.IntersectClip(c.clip);
        PageDrawing(doc).DrawPages(clipped);
        EXPECT_EQ(clipped.Contains("SelectPen(dot,0,RGB(0,0,0))"), c.lineDrawn);
        EXPECT_EQ(clipped.Contains("MoveTo(0,-400)"), c.lineDrawn);
        EXPECT_FALSE(clipped.Contains("MoveTo(0,-700)"));
        EXPECT_FALSE(clipped.Contains("MoveTo(0,-1000)"));
        EXPECT_FALSE(clipped.Contains("MoveTo(0,-1300)"));
    }
}

TEST_F(ScreenPages, PageViewWithoutStaffsStillShowsTheHeader) {
    doc.m_scaleWord |= 0x8000;  // page view
    PageDrawing(doc).DrawPages(surface);
    ASSERT_FALSE(surface.Texts().empty());
    EXPECT_EQ(surface.Texts()[0].text, "Head");
}

}  // namespace
}  // namespace vantra

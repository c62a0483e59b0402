// The keyboard map chart (View > Keyboard Map Score) as a drummer and a
// piper read it on paper: a bar of an embellishment or a drum rudiment
// shows its gracenotes on a note of its staff, the roll's tie lands on the
// tap it releases into, and every label over a bar stands clear of the
// music, the ending brackets and their numbers.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "engraving/RecordedPage.h"
#include "input/KeyBindingTable.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/KeymapChart.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// A label keeps this far (0.1 mm) from any other ink.
constexpr double kLabelClearance = 4.0;

// The program started on a new score of one staff, the chart then chosen
// from the View menu.
class KeymapChartOnPaper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&View", "Keyboard Map &Score"));
        Settle();
        for (const auto& staff : Doc().m_staffs) {
            for (const auto& bar : staff->m_bars) {
                if (bar->m_notes.IsEmpty()) continue;
                const std::string& label = bar->m_notes.GetHead()->GetUserText();
                if (label.empty()) continue;
                labels.insert(label);
                bars[label].push_back(bar.get());
            }
        }
        ASSERT_FALSE(bars.empty()) << "no chart was drawn";
    }

    CVantraDoc& Doc() { return view->View().GetDocument(); }

    // What moves a staff's rectangle onto its printed page (to be called
    // while the score is prepared for print).
    int PageOffset(int page) {
        for (const auto& s : Doc().m_staffs) {
            if (s->GetPageNumber() == page) return Doc().m_printRect.top - s->m_rect.top;
        }
        return 0;
    }

    // Prints the score as the program does and hands each page's
    // recording to look.
    void ForEachPrintedPage(const std::function<void(const corpus::RecordedPage&)>& look) {
        QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&probe);
        QtSurface real(painter, SurfaceMapping::Metric(96.0, 96.0), true);
        PrintPreparation preparation(Doc());
        const int pages = preparation.Prepare(real);
        for (int page = 1; page <= pages; ++page) {
            MeasuredRecording record(real, SurfaceMapping::Metric(96.0, 96.0), true);
            PageDrawing(Doc()).PrintPage(record, page);
            look(corpus::RecordedPage(record));
        }
        preparation.Restore();
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    std::set<std::string> labels;
    std::map<std::string, std::vector<const CBar*>> bars;  // every bar of a label, in score order
};

struct Shown {
    int gracenotes = 0;
    int melody = 0;  // notes and taps, no rests or spaces
};

// How near a stroke comes to a box, to the unit, when it comes within the
// labels' clearance of it.
std::optional<double> StrokeGap(const corpus::Stroke& stroke, const corpus::InkBox& box) {
    for (int gap = 0; gap < static_cast<int>(kLabelClearance); ++gap) {
        if (stroke.Enters(box.Inflated(gap))) return gap;
    }
    return std::nullopt;
}

Shown ShownIn(const CBar& bar) {
    Shown shown;
    for (const auto& note : bar.m_notes) {
        if (note->IsNonNote() || note->IsRest()) continue;
        if (note->IsGraceNote()) ++shown.gracenotes;
        else ++shown.melody;
    }
    return shown;
}

// Each bar of an embellishment or a drum rudiment shows it on a note of its
// staff, with as many gracenotes as the user typing its keys on that note
// gets (the drum rudiments' bars and the pipe embellishments' once stood
// empty).
TEST_F(KeymapChartOnPaper, EmbellishmentBarsShowTheirGracenotesOnANote) {
    struct Case {
        const char* label;
        bool drums;
        int gracenotes;
    };
    const Case cases[] = {
        {"Flam (Drums)", true, 1},      {"Drag (Drums)", true, 2},          {"Open drag (Drums)", true, 2},
        {"4 stroke ruff (Drums)", true, 3}, {"Swiss ruff (Drums)", true, 3},
        {"Doubling", false, 3},         {"Half doubling", false, 2},        {"Strike", false, 3},
        {"Grip", false, 3},             {"Thumb pele", false, 5},           {"Triple strike", false, 5},
        {"Taorluath", false, 4},        {"Birl", false, 3},                 {"Heavy D throw", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(bars.count(c.label), 1u) << "no bar labelled " << c.label;
        const CBar& bar = *bars[c.label].back();
        EXPECT_EQ(bar.GetStaff()->IsDrumStaff(), c.drums);
        const Shown shown = ShownIn(bar);
        EXPECT_EQ(shown.melody, 1) << "one note carries it";
        EXPECT_EQ(shown.gracenotes, c.gracenotes);
    }
    // No bar of an embellishment entry is left without gracenotes.
    const KeyBindingTable& table = h.App().KeyTable();
    for (int i = 0; i < table.Count(); ++i) {
        if (table.Binding(i).name.rfind("Embellishment.", 0) != 0) continue;
        const std::string label = KeymapChart::BarFor(table, i).name;
        ASSERT_EQ(bars.count(label), 1u) << "no bar labelled " << label;
        EXPECT_GT(ShownIn(*bars[label].back()).gracenotes, 0) << label;
    }
}

// The roll's bar in the section of note modifiers: the rolled tap's tie
// lands on the tap it releases into, as printed (it once ran on to the
// line's end, with no tap to end on).
TEST_F(KeymapChartOnPaper, TheRollsTieEndsOnTheTapItReleasesInto) {
    ASSERT_EQ(bars.count("Roll (Drums)"), 1u);
    const CBar& bar = *bars["Roll (Drums)"].front();
    const CStaff& staff = *bar.GetStaff();
    ASSERT_TRUE(staff.IsDrumStaff());
    int page = 0;
    std::vector<corpus::InkBox> heads;
    std::vector<std::vector<Point>> ties;
    ForEachPrintedPage([&](const corpus::RecordedPage& printed) {
        if (++page != staff.GetPageNumber()) return;
        Rect box = bar.m_rect;
        box.OffsetRect(0, PageOffset(page));
        const corpus::InkBox inBar = corpus::InkBox::Of(box);
        const auto inside = [&](const corpus::InkBox& ink) {
            const double x = (ink.left + ink.right) / 2.0, y = (ink.bottom + ink.top) / 2.0;
            return x >= inBar.left && x <= inBar.right && y >= inBar.bottom && y <= inBar.top;
        };
        for (const corpus::Glyph& glyph : printed.Glyphs()) {
            if (glyph.kind == corpus::GlyphKind::Head && inside(glyph.ink)) heads.push_back(glyph.ink);
        }
        // A tie is a curve of many points.
        for (const corpus::Stroke& stroke : printed.Strokes()) {
            if (stroke.polyline && stroke.points.size() >= 20 && inside(stroke.Bounds())) ties.push_back(stroke.points);
        }
    });
    ASSERT_EQ(heads.size(), 2u) << "the rolled tap and the tap it releases into";
    ASSERT_FALSE(ties.empty());
    std::sort(heads.begin(), heads.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
    const corpus::InkBox& release = heads[1];
    for (const std::vector<Point>& tie : ties) {
        const auto end = std::max_element(tie.begin(), tie.end(), [](Point a, Point b) { return a.x < b.x; });
        EXPECT_GE(end->x, release.left - 10) << "the tie ends over the release's head, not short of it";
        EXPECT_LE(end->x, release.right) << "the tie ends over the release's head, not past it";
        EXPECT_GE(end->y, release.top) << "the tie ends above the release's head";
        EXPECT_LE(end->y, release.top + 30) << "the tie comes down onto the release's head";
    }
}

// The chart printed: every label over a bar (the command names, drawn in a
// colour of their own here) keeps clear of all other ink: the notes, rests,
// accents, fermatas and gracenotes under it, the ending brackets and their
// numbers, the ties, and the other labels.
TEST_F(KeymapChartOnPaper, EveryLabelStandsClearOfTheMusicAndTheEndings) {
    constexpr ColorRef kLabelColour = MakeRgb(3, 2, 1);
    for (auto& staff : Doc().m_staffs) staff->m_fonts[CStaff::kFontChord].colour = kLabelColour;
    std::vector<std::string> faults;
    int shown = 0;
    ForEachPrintedPage([&](const corpus::RecordedPage& printed) {
        for (const corpus::PageText& label : printed.Texts()) {
            if (label.colour != kLabelColour || labels.count(label.text) == 0) continue;
            ++shown;
            double nearest = 1e9;
            std::string what;
            const auto near = [&](double distance, const std::string& name) {
                if (distance < nearest) {
                    nearest = distance;
                    what = name;
                }
            };
            for (const corpus::Glyph& glyph : printed.Glyphs()) near(label.ink.DistanceTo(glyph.ink), corpus::GlyphName(glyph));
            for (const corpus::PageText& text : printed.Texts()) {
                if (&text != &label) near(label.ink.DistanceTo(text.ink), "the text \"" + text.text + "\"");
            }
            for (const corpus::Stroke& stroke : printed.Strokes()) {
                if (const std::optional<double> gap = StrokeGap(stroke, label.ink))
                    near(*gap, stroke.polyline ? "a bracket or tie" : "a line");
            }
            if (nearest < kLabelClearance) {
                std::ostringstream fault;
                fault << label.text << ": " << nearest / 10.0 << " mm from " << what;
                faults.push_back(fault.str());
            }
        }
    });
    EXPECT_GE(shown, static_cast<int>(labels.size())) << "every label printed";
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
}  // namespace vantra

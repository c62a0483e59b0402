// Equal width bars as the user sees them: a tune whose lines are given
// equal width bars with Shift+Enter shows every bar of such a line at one
// width in the window, at each zoom, in the normal and the page view, and
// prints them at one width too.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/PrintJob.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;
using testing::TypeKeys;

// One line of the tune: its bars differ in how much room their notes need
// (a minim beside a run of semiquavers), so that bars left at their
// natural widths would differ far beyond the tolerance.
struct LineCase {
    const char* what;
    const char* bww;
    size_t bars;  // with notes
};

const LineCase kLines[] = {
    {"three bars, the first with clef, key and time", "& sharpf sharpc 4_4 LA_2 B_2 ! LA_16 B_16 C_16 D_16 E_16 F_16 HG_16 HA_16 LA_16 B_16 C_16 D_16 E_16 F_16 HG_16 HA_16 ! C_4 D_4 E_4 F_4 !t", 3},
    {"four bars, the first with clef and key", "& sharpf sharpc LA_4 B_4 C_4 D_4 ! E_1 ! LA_8 B_8 C_8 D_8 E_8 F_8 HG_8 HA_8 ! HA_2 HG_2 !t", 4},
    {"three bars, the last ending with a repeat", "& sharpf sharpc I!'' LA_4 B_4 C_4 D_4 ! E_2 F_2 ! LA_16 B_16 C_16 D_16 E_16 F_16 HG_16 HA_16 LA_16 B_16 C_16 D_16 E_8 F_8 ''!I", 3},
    {"four bars, a repeat at each end", "& sharpf sharpc I!'' HA_1 ! LA_8 B_8 C_8 D_8 E_8 F_8 HG_8 HA_8 ! E_4 F_4 HG_4 HA_4 ! LA_2 B_2 ''!I", 4},
};

// How far apart the widest and the narrowest bar of a line may be, as a
// share of the widest.
constexpr double kTolerance = 0.02;

std::vector<const CStaff*> Lines(const CVantraDoc& doc) {
    std::vector<const CStaff*> lines;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff() && !staff->m_bars.IsEmpty()) lines.push_back(staff.get());
    }
    return lines;
}

// The width of each bar of a line that holds notes (the empty bar a start
// repeat opens a line with keeps its own): device pixels in the window, or
// the print layout's units.
using Measure = std::function<int(const Rect&)>;

std::vector<int> Widths(const CStaff& staff, const Measure& measure) {
    std::vector<int> widths;
    for (const auto& bar : staff.m_bars) {
        if (!bar->HasNoNotes()) widths.push_back(measure(bar->m_rect));
    }
    return widths;
}

std::string Text(const std::vector<int>& widths) {
    std::string text;
    for (int w : widths) text += (text.empty() ? "" : "/") + std::to_string(w);
    return text;
}

// Every line has its bars, each of them within the tolerance of the widest.
void ExpectEvenLines(const CVantraDoc& doc, const Measure& measure) {
    const std::vector<const CStaff*> lines = Lines(doc);
    ASSERT_EQ(lines.size(), std::size(kLines));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kLines[i].what);
        const std::vector<int> widths = Widths(*lines[i], measure);
        std::string notes;
        for (const auto& bar : lines[i]->m_bars) notes += " " + std::to_string(bar->m_notes.GetCount());
        ASSERT_EQ(widths.size(), kLines[i].bars) << Text(widths) << ", notes" << notes;
        const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
        ASSERT_GT(*narrowest, 0) << Text(widths);
        EXPECT_LE(*widest - *narrowest, kTolerance * *widest) << "bar widths " << Text(widths);
        EXPECT_LE(lines[i]->GetLastBar()->m_rect.right, lines[i]->m_rect.right) << "the last bar stays on its line";
    }
}

class EqualWidthBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> lines;
        for (const LineCase& line : kLines) lines.push_back(line.bww);
        const auto tune = testing::WriteBwwTune(h.folder / "Even.bww", "Even", lines);
        ASSERT_TRUE(h.Start({tune.string()}));
        MainFrame* frame = testing::ShowActiveMainWindow(h);
        ASSERT_NE(frame, nullptr);
        ChildFrame* child = frame->Documents()->ActiveFrame();
        ASSERT_NE(child, nullptr);
        widget = child->ScoreView();
        ASSERT_NE(widget, nullptr);
        widget->setFocus();
        Settle();
    }

    CVantraView& View() { return widget->View(); }
    CVantraDoc& Doc() { return View().GetDocument(); }

    // Every staff selected (Ctrl+A), then Shift+Enter: each line with bars
    // gets equal width bars, or loses them.
    void ToggleEqualBars(bool on) {
        QWidget* keys = widget->viewport();
        TypeKeys(keys, "Ctrl+A");
        ASSERT_EQ(View().Selection().kind, CVantraView::kKindStaffs);
        TypeKeys(keys, "Shift+Return");
        for (const CStaff* line : Lines(Doc())) ASSERT_EQ(line->HasEqualWidthBars() != 0, on);
    }

    Measure OnScreen() {
        widget->viewport()->repaint();
        return [this](const Rect& r) {
            const Rect box = View().LogicalToDevice(r).Normalized();
            return box.right - box.left;
        };
    }

    // The bars as the print lays them out on the paper.
    void ExpectEvenOnPaper() {
        const Size paper = Doc().m_pageSettings.paperSize;
        PrintInfo info;
        View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        ExpectEvenLines(Doc(), [](const Rect& r) { return r.Width(); });
        View().OnEndPrinting();
    }

    AppHarness h;
    ScoreViewWidget* widget = nullptr;
};

// The same lines at 75, 100 and 150 % in the normal view and in the page
// view, and on paper: no bar of a line narrower than another by more than
// 2 % (the last bar came out a fifth narrower on the screen, where the
// print kept them within 6 %).
TEST_F(EqualWidthBarsTest, EveryBarOfALineHasOneWidthOnTheScreenAtEachZoomAndOnPaper) {
    ASSERT_NO_FATAL_FAILURE(ToggleEqualBars(true));
    {
        SCOPED_TRACE("on paper");
        ExpectEvenOnPaper();
    }
    for (const bool pageView : {false, true}) {
        if (pageView != ScaleWord::IsPageView(Doc().m_scaleWord)) {
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
            Settle();
        }
        ASSERT_EQ(ScaleWord::IsPageView(Doc().m_scaleWord), pageView);
        for (const char* zoom : {"75%", "100%", "150%"}) {
            SCOPED_TRACE(std::string(pageView ? "page view at " : "normal view at ") + zoom);
            testing::TypeZoom(h, zoom);
            ExpectEvenLines(Doc(), OnScreen());
        }
    }
    SCOPED_TRACE("on paper, after the zooms");
    ExpectEvenOnPaper();
}

// Shift+Enter again gives the lines back the widths their notes ask: the
// bar of semiquavers is wider again than its neighbours.
TEST_F(EqualWidthBarsTest, ShiftEnterAgainGivesTheBarsTheirNaturalWidthsBack) {
    const auto natural = [&] {
        std::vector<std::vector<int>> all;
        for (const CStaff* line : Lines(Doc())) all.push_back(Widths(*line, OnScreen()));
        return all;
    };
    const std::vector<std::vector<int>> before = natural();
    ASSERT_EQ(before.size(), std::size(kLines));
    ASSERT_GT(before[0][1], before[0][0] * 1.1) << "the semiquavers ask more room: " << Text(before[0]);
    ASSERT_NO_FATAL_FAILURE(ToggleEqualBars(true));
    ASSERT_NO_FATAL_FAILURE(ToggleEqualBars(false));
    const std::vector<std::vector<int>> after = natural();
    EXPECT_GT(after[0][1], after[0][0] * 1.1) << Text(after[0]);
}

}  // namespace
}  // namespace vantra

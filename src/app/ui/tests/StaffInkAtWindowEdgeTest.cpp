// A staff whose box lies just beside the window while its marks over or
// under the lines reach into it: the window paints those marks as a taller
// window paints them there.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/TuneWindow.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// The rows, from the first to the last, where two pictures of the same size
// show different ink: a pixel the one paints and the other does not, not a
// shade or two the antialiasing of an edge cut at a picture's border gives
// ("none" when there is none).
std::string RowsOfDifferentInk(const QImage& a, const QImage& b) {
    constexpr int kShade = 48;
    int first = -1;
    int last = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) <= kShade && std::abs(qGreen(p) - qGreen(q)) <= kShade &&
                std::abs(qBlue(p) - qBlue(q)) <= kShade) {
                continue;
            }
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return first < 0 ? "none" : std::to_string(first) + ".." + std::to_string(last);
}

// The music staffs' boxes, from the top of the score down, in pixels of the
// score scrolled to its top.
std::vector<std::pair<int, int>> StaffSpans(ScoreViewWidget& view) {
    std::vector<std::pair<int, int>> spans;
    const int scrolled = view.View().Port().ScrollPosition().y;
    CVantraDoc& doc = view.View().GetDocument();
    for (auto pos = doc.m_staffs.GetHeadPosition(); pos;) {
        const CStaff* staff = doc.m_staffs.GetNext(pos);
        if (staff == nullptr || staff->IsTitleStaff()) continue;
        const Rect box = view.View().LogicalToDevice(staff->m_rect).Normalized();
        spans.emplace_back(box.top + scrolled, box.bottom + scrolled);
    }
    return spans;
}

// For each music staff, the window scrolled so that its bottom edge stands
// a pixel above the staff's box (the gracenotes, ties, tuplet brackets and
// fermatas over the top line reach into it) and so that its top edge stands
// a pixel under the box (what hangs under the staff reaches into it): the
// window paints what a window three times as tall paints there.
TEST(StaffInkAtWindowEdge, AWindowBesideAStaffsBoxPaintsTheStaffsMarksThatReachIntoIt) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::string high = "& sharpf sharpc 4_4 dbha HA_4 ^ts HA_4 ^te fermatha HA_4 thrd D_4 ! "
                             "gg HA_8 ^3s HA_16 HG_16 HA_16 ^3e dbha HA_4 strla HA_4 !t";
    const Case cases[] = {
        {"high gracenotes, ties, a triplet and a fermata on every line", {high, high, high, high, high, high}},
        {"lines of high notes between lines of low ones, under texts",
         {"& sharpf sharpc 2_4 LG_4 LA_4 ! B_4 LG_4 !t",
          "\"Play twice\",(I,L,0,0,Times New Roman,10,400,0,0,18,0,0,0)",
          "& sharpf sharpc dbha HA_4 ^ts HA_4 ^te ! gg HA_8 ^3s HA_16 HG_16 HA_16 ^3e fermatha HA_4 !t",
          "& sharpf sharpc 2_4 LG_4 LA_4 ! B_4 LG_4 !t",
          "& sharpf sharpc dbha HA_4 ^ts HA_4 ^te ! dbha HA_4 strla HA_4 !t",
          "& sharpf sharpc 2_4 LG_4 LA_4 ! B_4 LG_4 !t",
          "& sharpf sharpc gg HA_8 ^3s HA_16 HG_16 HA_16 ^3e ! dbha HA_4 fermatha HA_4 !t",
          "& sharpf sharpc 2_4 LG_4 LA_4 ! B_4 LG_4 !t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        const auto tune = testing::WriteBwwTune(h.folder / "Edge.bww", "Edge", c.lines);
        const testing::TuneWindow window = testing::StartOnFile(h, tune);
        ASSERT_TRUE(window.IsOpen());
        ScoreViewWidget* view = window.view;
        testing::TypeZoom(h, "200");
        QScrollBar* down = view->verticalScrollBar();
        down->setValue(0);
        Settle();
        const int height = view->viewport()->height();
        ASSERT_GT(down->maximum(), height) << "the score is taller than the window";
        int compared = 0;
        for (const auto& [top, bottom] : StaffSpans(*view)) {
            for (const int scroll : {top - height - 1, bottom + 1}) {
                if (scroll < 0 || scroll > down->maximum()) continue;
                down->setValue(scroll);
                Settle();
                ASSERT_EQ(view->View().Port().ScrollPosition().y, scroll);
                const QImage shown = testing::PaintedWithMargin(*view, 0, 0);
                const QImage taller = testing::PaintedWithMargin(*view, 0, height);
                EXPECT_EQ(RowsOfDifferentInk(shown, taller), "none") << "scrolled to " << scroll << ", the staff's box at " << top << ".."
                                             << bottom << ": the window loses ink a taller window paints there";
                ++compared;
            }
        }
        EXPECT_GE(compared, 6) << "windows beside the staffs' boxes compared";
    }
}

}  // namespace
}  // namespace vantra

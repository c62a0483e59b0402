// A zoom out from a window scrolled to a line's end: the window keeps
// showing the page (the part of it that was in view, as far as the smaller
// score reaches), its scroll bars fit the new size, and what is drawn is
// where the scroll bars say.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/TuneWindow.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// Clicks the scroll bar beside its handle, towards its end, until it stands
// there.
void ClickToTheEnd(QScrollBar* bar) {
    for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) {
        const QPoint nearEnd = bar->orientation() == Qt::Horizontal ? QPoint(bar->width() - 20, bar->height() / 2)
                                                                    : QPoint(bar->width() / 2, bar->height() - 20);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, nearEnd);
        Settle();
    }
}

// The columns of the window that show ink (a staff line, a note): a blank
// window, or one that shows only paper past the music, has none.
int InkedColumns(const QImage& shown) {
    int columns = 0;
    for (int x = 0; x < shown.width(); ++x) {
        for (int y = 0; y < shown.height(); ++y) {
            if (qGray(shown.pixel(x, y)) < 96) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

TEST(ZoomOutScrolledTest, ThePageStaysInViewAfterAZoomOutFromALinesEnd) {
    struct Case {
        const char* name;
        std::function<void(AppHarness&, ScoreViewWidget&)> zoomOut;
        int percent;  // the zoom shown after it
    };
    const Case cases[] = {
        {"400 % to 184 % in the zoom box", [](AppHarness& h, ScoreViewWidget&) { testing::TypeZoom(h, "184"); }, 184},
        {"Ctrl+wheel down to 50 %",
         [](AppHarness&, ScoreViewWidget& view) {
             for (int i = 0; i < 30 && ScaleWord::ShownPercent(view.View().m_fZoomY) > 50; ++i) {
                 const QPointF at(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0);
                 QWheelEvent down(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::ControlModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(view.viewport(), &down);
                 Settle();
             }
         },
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        const auto tune = testing::WriteBwwTune(h.folder / "Line.bww", "Line",
                                                {"& sharpf sharpc 2_4 LA_8 B_8 C_8 D_8 ! E_8 F_8 HG_8 HA_8 ! "
                                                 "LA_8 B_8 C_8 D_8 ! E_8 F_8 HG_8 HA_8 !t"});
        const testing::TuneWindow window = testing::StartOnFile(h, tune);
        ASSERT_TRUE(window.IsOpen());
        ScoreViewWidget* view = window.view;
        testing::TypeZoom(h, "400");
        ASSERT_EQ(ScaleWord::ShownPercent(view->View().m_fZoomY), 400);
        QScrollBar* across = view->horizontalScrollBar();
        QScrollBar* down = view->verticalScrollBar();
        ASSERT_GT(across->maximum(), 0) << "at 400 % the line is wider than the window";
        ClickToTheEnd(across);
        ASSERT_EQ(across->value(), across->maximum());
        ASSERT_GT(InkedColumns(testing::ShownPage(*view)), 0) << "the line's end shows";

        c.zoomOut(h, *view);
        ASSERT_EQ(ScaleWord::ShownPercent(view->View().m_fZoomY), c.percent);
        view->viewport()->repaint();
        Settle();

        // What is drawn is where the scroll bars stand, inside the score.
        const Point scroll = view->View().Port().ScrollPosition();
        const Point limit = view->View().Port().ScrollLimit();
        EXPECT_EQ(scroll.x, across->value());
        EXPECT_EQ(scroll.y, down->value());
        EXPECT_LE(scroll.x, limit.x);
        EXPECT_LE(scroll.y, limit.y);
        EXPECT_EQ(across->maximum(), limit.x);

        // The page fills the window across, or shows whole when narrower.
        const CVantraDoc& doc = view->View().GetDocument();
        const Rect page = view->View().LogicalToDevice(doc.m_pageRect).Normalized();
        const int width = view->viewport()->width();
        const int shown = std::min(page.right, width) - std::max(page.left, 0);
        EXPECT_GE(shown, std::min(page.Width(), width) * 3 / 4)
            << "page " << page.left << ".." << page.right << " in a window " << width << " wide";
        if (page.Width() > width) {
            EXPECT_GT(across->maximum(), 0) << "the page is wider than the window";
        }
        EXPECT_GT(InkedColumns(testing::ShownPage(*view)), width / 10) << "the music shows, not blank paper";
    }
}

}  // namespace
}  // namespace vantra

// The note tools' cursors in the score window, at two zooms, with the
// mouse moved over the staff as a user moves it.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;
using testing::TypeZoom;

// A cursor's picture: its size, its inked pixels' box, the colour of its
// darkest pixel, how many pixels its widest row touches, and whether the hot
// spot lies on the ink (the note's head) or next to it.
struct Seen {
    QSize size;
    QRect ink;
    QColor colour;
    int widestRow = 0;
    bool hotOnInk = false;
};

Seen Look(const QCursor& cursor) {
    Seen seen;
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    seen.size = image.size();
    const QPoint hot = cursor.hotSpot();
    int darkest = 256 * 3;
    for (int y = 0; y < image.height(); ++y) {
        int row = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            row += c.alpha() > 0 ? 1 : 0;  // a thin line's pixels are faint
            if (c.alpha() < 64) continue;
            seen.ink = seen.ink.united(QRect(x, y, 1, 1));
            if (c.alpha() == 255 && c.red() + c.green() + c.blue() < darkest) {
                darkest = c.red() + c.green() + c.blue();
                seen.colour = c;
            }
            if (std::abs(x - hot.x()) <= 2 && std::abs(y - hot.y()) <= 2) seen.hotOnInk = true;
        }
        seen.widestRow = std::max(seen.widestRow, row);
    }
    return seen;
}

class ToolCursorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        testing::ChooseTool(h, "Crochet");
        ASSERT_EQ(view->View().ToolCommand(), 32788);
    }

    // The cursor shown with the mouse moved onto the pitch in the middle of
    // the first bar.
    QCursor CursorOn(int pitch) {
        view->viewport()->repaint();
        const CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
        const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
        for (int y = box.top; y < box.bottom; ++y) {
            const Point p((box.left + box.right) / 2, y);
            if (view->View().PitchAtPoint(p) != pitch) continue;
            QTest::mouseMove(view->viewport(), QPoint(p.x, p.y));
            Settle();
            at = p;
            return view->viewport()->cursor();
        }
        ADD_FAILURE() << "no place takes pitch " << pitch;
        return {};
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    Point at;
};

TEST_F(ToolCursorWindowTest, TheCrotchetIsDrawnFromTheScoresFontAtTheZoom) {
    struct AtZoom {
        int fontHeight = 0;
        Seen onLine;
        Seen inSpace;
    };
    AtZoom zooms[2];
    const QString percents[2] = {"100", "200"};
    for (int i = 0; i < 2; ++i) {
        TypeZoom(h, percents[i]);
        SCOPED_TRACE(percents[i].toStdString() + " %");
        zooms[i].onLine = Look(CursorOn(8));  // the D, on the staff's fourth line
        zooms[i].fontHeight = std::abs(view->View().ToolCursorFont(at).height);
        zooms[i].inSpace = Look(CursorOn(7));  // the C, in the space below it
        for (const Seen* seen : {&zooms[i].onLine, &zooms[i].inSpace}) {
            EXPECT_FALSE(seen->ink.isEmpty()) << "the note is drawn";
            EXPECT_TRUE(seen->hotOnInk) << "the hot spot is on the head";
            // The document's colour of a modified position, RGB(128, 0, 0).
            EXPECT_NEAR(seen->colour.red(), 128, 4);
            EXPECT_LT(seen->colour.green() + seen->colour.blue(), 8);
            // A width of 26 to 64 pixels is raised to 65.
            const int width = seen->size.width() - 1;
            EXPECT_FALSE(width > 25 && width < 65) << width;
        }
        EXPECT_GT(zooms[i].onLine.widestRow, zooms[i].inSpace.widestRow + 2) << "the line through the head";
        EXPECT_GT(zooms[i].onLine.ink.width(), zooms[i].inSpace.ink.width()) << "the line reaches past the head";
    }
    EXPECT_NEAR(zooms[1].fontHeight, 2 * zooms[0].fontHeight, 1) << "twice the font's height at 200 %";
    const Seen& small = zooms[0].inSpace;
    const Seen& large = zooms[1].inSpace;
    EXPECT_NEAR(large.size.height() - 1, 2 * (small.size.height() - 1), 2);
    EXPECT_NEAR(large.ink.height(), 2 * small.ink.height(), 3);
    EXPECT_NEAR(large.ink.width(), 2 * small.ink.width(), 3);
    EXPECT_GT(small.ink.height(), 2 * small.ink.width()) << "a head and its stem, standing";
}

}  // namespace
}  // namespace vantra

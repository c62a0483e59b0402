// The notes a playback shows sounding are painted over the score; once the
// playback stops, the window's pixels are the ones it showed before it
// started, with no trace of the highlight left at its edges.
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::Settle;

const QRgb kRed = qRgb(255, 0, 0);  // the "Bouncing Note" colour the settings start with

// The pixels the window holds (not a fresh paint of it: what the partial
// repaints left in its backing store).
QImage OnScreen(ScoreViewWidget& view) {
    QWidget* port = view.viewport();
    QWidget* window = port->window();
    const QPoint corner = port->mapTo(window, QPoint(0, 0));
    return port->screen()
        ->grabWindow(window->winId(), corner.x(), corner.y(), port->width(), port->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where the second picture keeps a trace of the highlight the first has
// not: the count of pixels and the box around them. The score is drawn in
// greys and the highlight in its colour (red by default), so a trace is a
// pixel that leans further toward red; a part of the window painted again
// may round the greys of smoothed edges a few levels otherwise, which is
// no trace.
std::string Traces(const QImage& a, const QImage& b, QRgb colour) {
    if (a.size() != b.size()) return "sizes differ";
    const auto lean = [colour](QRgb p) {
        const int strongest = std::max({qRed(colour), qGreen(colour), qBlue(colour)});
        const int channel = strongest == qRed(colour) ? qRed(p) : strongest == qGreen(colour) ? qGreen(p) : qBlue(p);
        return 3 * channel - qRed(p) - qGreen(p) - qBlue(p);
    };
    int count = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (lean(b.pixel(x, y)) - lean(a.pixel(x, y)) <= 6) continue;
            ++count;
            box |= QRect(x, y, 1, 1);
        }
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels keep the highlight within " + std::to_string(box.x()) + "," +
           std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" + std::to_string(box.height());
}

// Notes put up one after another as the playback goes, at zooms where the
// highlight's edges fall between pixels, then the playback stopped: the
// window shows what it showed before. Before, the repaint of each note
// taken down missed the edge the highlight had painted.
TEST(PlayHighlightTrailTest, AfterStopTheWindowShowsWhatItShowedBefore) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(testing::ShowActiveMainWindow(h), nullptr);
    testing::TypeKeys(view->viewport(), "Ctrl+8 A B C D Tab E F G A");
    const CStaff* staff = testing::MusicStaffs(view->View().GetDocument()).front();
    for (const char* zoom : {"100", "133", "75", "250"}) {
        SCOPED_TRACE(zoom);
        testing::TypeZoom(h, zoom);
        view->setFocus();
        view->View().HideEditCaret(true);  // as a playback starts
        view->viewport()->repaint();
        Settle();
        const QImage before = OnScreen(*view);
        ASSERT_FALSE(before.isNull());
        std::vector<const CNote*> played;
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) played.push_back(note.get());
        }
        ASSERT_GE(played.size(), 8u);
        for (const CNote* note : played) {
            view->ShowPlayPosition(note, false, false);
            Settle();
        }
        ASSERT_NE(Traces(before, OnScreen(*view), kRed), "") << "the highlight was painted";
        view->ShowPlayPosition(played.back(), true, false);
        view->ClearPlayHighlight();  // as the playback stops
        Settle();
        EXPECT_EQ(Traces(before, OnScreen(*view), kRed), "");
        view->View().ShowEditCaret();
    }
}

}  // namespace
}  // namespace vantra

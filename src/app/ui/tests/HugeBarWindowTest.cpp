// One bar of thousands of notes in the score window: the window paints the
// part of the bar it shows, and no more.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

constexpr int kNotes = 3000;

// A 4/4 pipe tune of one bar: a phrase of eleven notes (a gracenote, a
// doubling, a triplet, a tie) again and again.
std::string HugeBarTune() {
    const std::string phrase = "gg LA_8 ^3s D_16 E_16 F_16 ^3e ^ts E_4 E_4 ^te dbc C_8 ";
    std::string tune = "Bagpipe Reader:1.0\n\"Huge Bar\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n"
                       "& sharpf sharpc 4_4 ";
    for (int written = 0; written < kNotes; written += 11) tune += phrase;
    return tune + "!t\n";
}

// The symbol glyphs (note heads, stems, flags, staff lines) the window's
// drawing draws.
size_t DrawnSymbols(ScoreViewWidget& view) {
    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    const SurfaceMapping mapping = view.View().Port().Mapping();
    QtSurface fonts(painter, mapping, false);
    const QSize size = view.viewport()->size();
    MeasuredRecording window(fonts, mapping, false, Size(size.width(), size.height()));
    view.View().OnPaint(window);
    return static_cast<size_t>(std::count_if(window.Texts().begin(), window.Texts().end(),
                                             [&](const auto& t) { return window.IsSymbolFace(t.font.faceName); }));
}

// The window paints the bar's start pixel for pixel as a window three
// times as wide paints it there (ties, triplet brackets and beams that
// reach in from beside it included), and draws the hundred or so notes
// it shows, not the bar's thousands.
TEST(HugeBarWindow, PaintsWhatAWiderWindowShowsThereAndOnlyItsNotes) {
    AppHarness h;
    const std::filesystem::path tune = h.folder / "huge-bar.bww";
    std::ofstream(tune, std::ios::binary) << HugeBarTune();
    ASSERT_TRUE(h.Start({tune.string()}));
    testing::ShowActiveMainWindow(h);
    ScoreViewWidget* view = testing::ActiveScoreView(h);
    ASSERT_NE(view, nullptr);
    view->viewport()->repaint();
    testing::Settle();
    const QImage window = testing::PaintedWithMargin(*view, 0, 0);
    const QImage wider = testing::PaintedWithMargin(*view, view->viewport()->width(), 0);
    EXPECT_TRUE(window == wider) << "the window paints its part of the bar otherwise than a wider window";
    EXPECT_LT(DrawnSymbols(*view), static_cast<size_t>(kNotes)) << "the window drew the notes beside it";
}

}  // namespace
}  // namespace vantra

// The header of a tune's first bar (clef, key and time signature) on the
// screen: a begin repeat that closes that bar stands clear of the time
// signature, as on the printed page, at every zoom the view passes through
// while the window opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/RecordingSurface.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;

// A tune whose first line opens with a begin repeat after clef, key and
// time signature, and whose second part opens with one again.
constexpr const char* kTune =
    "Bagpipe Reader:1.0\n"
    "MIDINoteMappings,(54,56,58,59,61,63,64,66,68,56,58,60,61,63,65,66,68,70,55,57,59,60,62,64,65,67,69)\n"
    "\"Opening Repeat\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n"
    "\n"
    "& sharpf sharpc 2_4 I!'' LA_4 B_4 ! C_4 E_4 ! LA_4 B_4 ! C_2 ''!I\n"
    "\n"
    "& sharpf sharpc I!'' E_4 F_4 ! HG_4 HA_4 ! E_4 C_4 ! LA_2 ''!I\n";

// The bar line that closes a bar before a repeated part.
constexpr const char* kBeginRepeatGlyph = ".";
constexpr const char* kClefGlyph = "&";
constexpr const char* kSharpGlyph = "N";

bool IsTimeSignatureGlyph(const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// Where the first staff's time signature and the bar line closing its first
// bar stand, in the recording's units, and where that bar starts.
struct HeaderPlacement {
    int barLeft = 0;
    int clefLeft = 0;
    int keyLeft = 0;
    int timeLeft = 0;
    int timeRight = 0;
    int repeatLeft = 0;
};

std::optional<HeaderPlacement> FindHeader(MeasuredRecording& record, const CStaff& staff, int offsetX) {
    const CBar* first = staff.GetFirstBar();
    if (first == nullptr) return std::nullopt;
    HeaderPlacement found;
    found.barLeft = first->m_rect.left + offsetX;
    const int barRight = first->m_rect.right + offsetX;
    bool time = false;
    bool repeat = false;
    bool clef = false;
    bool key = false;
    for (const auto& call : record.Texts()) {
        if (!record.IsSymbolFace(call.font.faceName)) continue;
        const auto [left, right] = record.Span(call);
        if (left < found.barLeft || left > barRight) continue;
        if (call.text == kClefGlyph && !clef) {
            found.clefLeft = left;
            clef = true;
        } else if (call.text == kSharpGlyph && !key) {
            found.keyLeft = left;
            key = true;
        } else if (IsTimeSignatureGlyph(call.text)) {
            found.timeLeft = time ? std::min(found.timeLeft, left) : left;
            found.timeRight = time ? std::max(found.timeRight, right) : right;
            time = true;
        } else if (call.text == kBeginRepeatGlyph && !repeat) {
            found.repeatLeft = left;
            repeat = true;
        }
    }
    if (!time || !repeat || !clef || !key) return std::nullopt;
    return found;
}

const CStaff* FirstMusicStaff(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

// The first staff's header as the view draws it now.
std::optional<HeaderPlacement> ShownHeader(ScoreViewWidget& view) {
    std::optional<HeaderPlacement> header;
    testing::LookAtShownDrawing(view, [&](MeasuredRecording& screen) {
        header = FindHeader(screen, *FirstMusicStaff(view.View().GetDocument()), 0);
    });
    return header;
}

// The first staff's header on the printed page, at the paper's scale.
std::optional<HeaderPlacement> PrintedHeader(CVantraDoc& doc) {
    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    PrintPreparation preparation(doc);
    QtSurface fonts(painter, SurfaceMapping::Metric(96.0, 96.0), true);
    preparation.Prepare(fonts);
    MeasuredRecording paper(fonts, SurfaceMapping::Metric(96.0, 96.0), true, {100000, 100000});
    PageDrawing(doc).PrintPage(paper, 1);
    const auto printed = FindHeader(paper, *FirstMusicStaff(doc), 0);
    preparation.Restore();
    return printed;
}

// The tune opened with File Open into a window of the given size.
ScoreViewWidget* OpenTune(AppHarness& h, int width, int height) {
    const fs::path tune = h.folder / "opening-repeat.bww";
    std::ofstream(tune) << kTune;
    if (!h.Start({})) return nullptr;
    SplashWnd::HideSplashScreen();
    MainFrame* frame = h.App().Frame();
    frame->resize(width, height);
    frame->show();
    testing::Settle();
    h.dialogs.openAnswers.push_back({tune.string()});
    if (!h.App().ExecuteCommand(appcmd::kFileOpen)) return nullptr;
    testing::Settle();
    ChildFrame* child = frame->Documents()->ActiveFrame();
    return child != nullptr ? child->ScoreView() : nullptr;
}

TEST(ScreenHeaderTest, BeginRepeatOfTheFirstBarStandsClearOfTheTimeSignatureAsInPrint) {
    AppHarness h;
    // Opened with File Open into a large window: the view's zoom, fitted to
    // its width, is well above the paper's scale, at which the import
    // measured the bars.
    ScoreViewWidget* view = OpenTune(h, 1600, 1000);
    ASSERT_NE(view, nullptr);
    testing::ShownPage(*view);
    CVantraDoc& doc = view->View().GetDocument();
    const float zoom = doc.m_scaleY;

    const auto shown = ShownHeader(*view);
    ASSERT_TRUE(shown) << "no time signature and begin repeat in the first bar on screen";
    EXPECT_LT(shown->timeRight, shown->repeatLeft) << "the begin repeat touches the time signature on screen";

    const auto printed = PrintedHeader(doc);
    ASSERT_TRUE(printed) << "no time signature and begin repeat in the first bar in print";
    EXPECT_LT(printed->timeRight, printed->repeatLeft);

    // The header stands where print puts it: the time signature at the same
    // distance from the bar's start, at the view's zoom.
    const double screenOffset = (shown->timeLeft - shown->barLeft) / static_cast<double>(zoom);
    EXPECT_NEAR(screenOffset, printed->timeLeft - printed->barLeft, 6.0);
    // And the gap before the repeat is at least the bar's end margin in
    // both: the screen leaves no less room than a blank of the music font
    // (0.88 mm), less a unit of the screen's.
    EXPECT_GT((shown->repeatLeft - shown->timeRight) / static_cast<double>(zoom), 8.8 - 1.0 / zoom);
}

// At each zoom of the zoom box the clef, the key, the time signature and
// the begin repeat stand where the print puts them, on the paper's scale:
// to within the screen's own unit (a blank rounded to whole screen units
// at each step of the header once put the begin repeat 0.2-0.3 mm further
// from the 2/4 than print does).
TEST(ScreenHeaderTest, TheHeaderStandsWherePrintPutsItAtEveryZoom) {
    AppHarness h;
    ScoreViewWidget* view = OpenTune(h, 1200, 900);
    ASSERT_NE(view, nullptr);
    testing::ShownPage(*view);
    CVantraDoc& doc = view->View().GetDocument();
    const auto printed = PrintedHeader(doc);
    ASSERT_TRUE(printed) << "no clef, key, time signature and begin repeat in the first bar in print";
    const auto paperPlaces = [](const HeaderPlacement& p) {
        return std::vector<int>{p.clefLeft - p.barLeft, p.keyLeft - p.barLeft, p.timeLeft - p.barLeft,
                                p.timeRight - p.barLeft, p.repeatLeft - p.barLeft};
    };
    const std::vector<int> expected = paperPlaces(*printed);
    const char* names[] = {"clef", "key", "time signature", "its right edge", "begin repeat"};
    QComboBox* box = h.App().Frame()->ZoomBox();
    for (const char* zoomText : {"50%", "75%", "100%", "150%", "200%", "300%"}) {
        SCOPED_TRACE(zoomText);
        emit box->activated(box->findText(zoomText));
        testing::Settle();
        const double zoom = doc.m_scaleY;
        const auto shown = ShownHeader(*view);
        ASSERT_TRUE(shown) << "no clef, key, time signature and begin repeat in the first bar on screen";
        const std::vector<int> places = paperPlaces(*shown);
        // A screen unit, and the glyph's own rounding at the screen's font size.
        const double unit = 1.5 / zoom + 0.5;
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_NEAR(places[i] / zoom, expected[i], unit) << names[i];
        }
        EXPECT_NEAR((shown->repeatLeft - shown->timeRight) / zoom, printed->repeatLeft - printed->timeRight, unit)
            << "the room between the time signature and the begin repeat";
    }
}

}  // namespace
}  // namespace vantra

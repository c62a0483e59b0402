// The header of a tune's first bar (clef, key and time signature) on the
// screen: a begin repeat that closes that bar stands clear of the time
// signature, as on the printed page, at every zoom the view passes through
// while the window opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

bool IsTimeSignatureGlyph(const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// Where the first staff's time signature and the bar line closing its first
// bar stand, in the recording's units, and where that bar starts.
struct HeaderPlacement {
    int barLeft = 0;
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
    for (const auto& call : record.Texts()) {
        if (!record.IsSymbolFace(call.font.faceName)) continue;
        const auto [left, right] = record.Span(call);
        if (left < found.barLeft || left > barRight) continue;
        if (IsTimeSignatureGlyph(call.text)) {
            found.timeLeft = time ? std::min(found.timeLeft, left) : left;
            found.timeRight = time ? std::max(found.timeRight, right) : right;
            time = true;
        } else if (call.text == kBeginRepeatGlyph && !repeat) {
            found.repeatLeft = left;
            repeat = true;
        }
    }
    if (!time || !repeat) return std::nullopt;
    return found;
}

const CStaff* FirstMusicStaff(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

TEST(ScreenHeaderTest, BeginRepeatOfTheFirstBarStandsClearOfTheTimeSignatureAsInPrint) {
    AppHarness h;
    const fs::path tune = h.folder / "opening-repeat.bww";
    std::ofstream(tune) << kTune;
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    MainFrame* frame = h.App().Frame();
    // Opened with File Open into a large window: the view's zoom, fitted to
    // its width, is well above the paper's scale, at which the import
    // measured the bars.
    frame->resize(1600, 1000);
    frame->show();
    testing::Settle();
    h.dialogs.openAnswers.push_back({tune.string()});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
    testing::Settle();
    ChildFrame* child = frame->Documents()->ActiveFrame();
    ASSERT_NE(child, nullptr);
    ScoreViewWidget* view = child->ScoreView();
    ASSERT_NE(view, nullptr);
    testing::ShownPage(*view);
    CVantraDoc& doc = view->View().GetDocument();
    const CStaff* staff = FirstMusicStaff(doc);
    ASSERT_NE(staff, nullptr);
    const float zoom = doc.m_scaleY;

    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    const SurfaceMapping screenMapping = view->View().Port().Mapping();
    QtSurface screenFonts(painter, screenMapping, false);
    MeasuredRecording screen(screenFonts, screenMapping, false, {100000, 100000});
    view->View().OnPaint(screen);
    const auto shown = FindHeader(screen, *staff, 0);

    ASSERT_TRUE(shown) << "no time signature and begin repeat in the first bar on screen";
    EXPECT_LT(shown->timeRight, shown->repeatLeft) << "the begin repeat touches the time signature on screen";

    // The page as printed, at zoom 1.
    PrintPreparation preparation(doc);
    QtSurface paperFonts(painter, SurfaceMapping::Metric(96.0, 96.0), true);
    preparation.Prepare(paperFonts);
    MeasuredRecording paper(paperFonts, SurfaceMapping::Metric(96.0, 96.0), true, {100000, 100000});
    PageDrawing(doc).PrintPage(paper, 1);
    const int offsetX = 0;
    const auto printed = FindHeader(paper, *FirstMusicStaff(doc), offsetX);
    preparation.Restore();
    ASSERT_TRUE(printed) << "no time signature and begin repeat in the first bar in print";
    EXPECT_LT(printed->timeRight, printed->repeatLeft);

    // The header stands where print puts it: the time signature at the same
    // distance from the bar's start, at the view's zoom.
    const double screenOffset = (shown->timeLeft - shown->barLeft) / static_cast<double>(zoom);
    EXPECT_NEAR(screenOffset, printed->timeLeft - printed->barLeft, 6.0);
    // And the gap before the repeat is at least the bar's end margin in
    // both: the screen leaves no less room than a blank of the music font.
    EXPECT_GT((shown->repeatLeft - shown->timeRight) / static_cast<double>(zoom), 10.0);
}

}  // namespace
}  // namespace vantra

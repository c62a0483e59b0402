// The score on the screen is the printed page: the staffs of a drum score
// stand at the sizes and distances the print gives them, whatever the
// window's width, the zoom or the view they are shown in.
#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/PrintJob.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

const fs::path kDrumScore = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/drum-march-2-4.vt3";

// Each staff's top and bottom below the top of the music area, on the
// paper's scale (0.1 mm): the layout divided by its zoom.
std::vector<double> PaperPlaces(const CVantraDoc& doc) {
    std::vector<double> places;
    const double zoom = doc.m_scaleY;
    for (const auto& staff : doc.m_staffs) {
        places.push_back((doc.m_printRect.top - staff->m_rect.top) / zoom);
        places.push_back((doc.m_printRect.top - staff->m_rect.bottom) / zoom);
    }
    return places;
}

// The places of the print layout the window's print job lays the score out
// in on paper without margins; the job's end puts the screen layout back.
std::vector<double> PrintedPlaces(CVantraView& view) {
    CVantraDoc& doc = view.GetDocument();
    const Size paper = doc.m_pageSettings.paperSize;
    PrintInfo info;
    view.OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
    std::vector<double> places = PaperPlaces(doc);
    view.OnEndPrinting();
    return places;
}

void ExpectSamePlaces(const std::vector<double>& screen, const std::vector<double>& paper) {
    ASSERT_EQ(screen.size(), paper.size());
    for (size_t i = 0; i < screen.size(); ++i) {
        EXPECT_NEAR(screen[i], paper[i], 1.5) << (i % 2 == 0 ? "top" : "bottom") << " of staff " << i / 2;
    }
}

// Opened in a narrow and in a wide window, then at "200%" and in page view:
// the staffs keep the print's sizes and distances (a staff 2.5 % taller on
// the screen than on the paper brought the drum line's brackets, flams and
// accents onto the beams of the line above), and the print layout does not
// change with the window the score was shown in.
TEST(ScreenMatchesPrintTest, StaffsStandOnTheScreenAsOnThePaperAtEveryWidthZoomAndView) {
    std::vector<double> firstPrint;
    for (const int width : {900, 1500}) {
        SCOPED_TRACE(width);
        AppHarness h;
        const fs::path copy = h.folder / kDrumScore.filename();
        fs::copy_file(kDrumScore, copy);
        ASSERT_TRUE(h.Start({copy.string()}));
        MainFrame* frame = h.App().Frame();
        frame->resize(width, 800);
        frame->show();
        Settle();
        ChildFrame* child = frame->Documents()->ActiveFrame();
        ASSERT_NE(child, nullptr);
        CVantraView& view = child->ScoreView()->View();
        CVantraDoc& doc = view.GetDocument();
        ASSERT_EQ(doc.m_staffs.GetCount(), 3u);

        const std::vector<double> opened = PaperPlaces(doc);
        const std::vector<double> printed = PrintedPlaces(view);
        if (firstPrint.empty()) firstPrint = printed;
        ExpectSamePlaces(printed, firstPrint);
        {
            SCOPED_TRACE("as opened");
            ExpectSamePlaces(opened, printed);
        }
        {
            SCOPED_TRACE("back from the print");
            ExpectSamePlaces(PaperPlaces(doc), printed);
        }
        QComboBox* box = frame->ZoomBox();
        emit box->activated(box->findText("200%"));
        Settle();
        {
            SCOPED_TRACE("at 200%");
            ExpectSamePlaces(PaperPlaces(doc), printed);
        }
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
        Settle();
        {
            SCOPED_TRACE("in page view");
            ExpectSamePlaces(PaperPlaces(doc), printed);
            ExpectSamePlaces(PrintedPlaces(view), printed);
        }
    }
}

}  // namespace
}  // namespace vantra

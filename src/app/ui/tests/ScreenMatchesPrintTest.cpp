// The score on the screen is the printed page: the staffs of a drum score
// stand at the sizes and distances the print gives them, whatever the
// window's width, the zoom or the view they are shown in.
#include <gtest/gtest.h>

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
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

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::PaperPlaces;
using testing::PrintedPlaces;
using testing::Settle;

const fs::path kDrumScore = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/drum-march-2-4.vt3";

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
        testing::CopyAsOwnFile(kDrumScore, copy);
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

// Each music staff's bar edges on the paper's scale (the layout divided by
// its zoom), from the staff's left.
struct PaperLine {
    double right = 0.0;
    std::vector<double> edges;
};

std::vector<PaperLine> PaperLines(const CVantraDoc& doc) {
    std::vector<PaperLine> lines;
    const double zoom = doc.m_scaleY;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
        PaperLine line;
        line.right = (staff->m_rect.right - staff->m_rect.left) / zoom;
        for (const auto& bar : staff->m_bars) line.edges.push_back((bar->m_rect.right - staff->m_rect.left) / zoom);
        lines.push_back(line);
    }
    return lines;
}

// What is wrong with the tune's lines in the narrow window, next to the
// wide one: a bar past its staff's end, another number of staffs or bars,
// or a bar line off where the wide window draws it by more than the
// screen's units cut off (a unit of each bar before it).
std::string LineFaults(const std::vector<PaperLine>& narrow, double narrowZoom, const std::vector<PaperLine>& wide) {
    if (narrow.size() != wide.size()) {
        return std::to_string(narrow.size()) + " staffs for " + std::to_string(wide.size());
    }
    for (size_t s = 0; s < narrow.size(); ++s) {
        const PaperLine& n = narrow[s];
        const PaperLine& w = wide[s];
        const std::string staff = "staff " + std::to_string(s + 1) + ": ";
        if (n.edges.size() != w.edges.size()) return staff + "other bars";
        if (n.edges.back() > n.right + 0.01) return staff + "the last bar runs past the staff's end";
        for (size_t b = 0; b < n.edges.size(); ++b) {
            const double slack = static_cast<double>(b + 2) / narrowZoom;
            if (std::abs(n.edges[b] - w.edges[b]) > slack) {
                return staff + "bar " + std::to_string(b + 1) + " ends at " + std::to_string(n.edges[b]) + " for " +
                       std::to_string(w.edges[b]);
            }
        }
    }
    return {};
}

// Every BWW tune of the corpus, opened in a narrow window (below the
// paper's scale) and in a wide one, keeps its lines and their bars: on the
// paper's scale they stand alike, and no line overfills its staff where
// its paper setting fits (a screen's glyphs at a small zoom measure wider
// than in proportion, which once pushed a line's last bar past the staff).
TEST(ScreenMatchesPrintTest, EveryCorpusTuneKeepsItsLinesAndBarsInANarrowAndAWideWindow) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR) / "bww";
    const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << corpus;
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    const auto shown = [&](AppDocument* doc, int width, double& zoom) {
        frame->resize(width, 700);
        frame->grab();  // the view lays the score out when it first draws it
        zoom = doc->Score()->m_scaleY;
        return PaperLines(*doc->Score());
    };
    std::string offenders;
    int compared = 0;
    for (const fs::path& tune : tunes) {
        double narrowZoom = 0.0;
        double wideZoom = 0.0;
        AppDocument* doc = h.App().OpenDocumentFile(tune.string());
        if (doc == nullptr) continue;
        const std::vector<PaperLine> narrow = shown(doc, 500, narrowZoom);
        h.App().CloseDocument(doc);
        doc = h.App().OpenDocumentFile(tune.string());
        ASSERT_NE(doc, nullptr);
        const std::vector<PaperLine> wide = shown(doc, 1000, wideZoom);
        h.App().CloseDocument(doc);
        ++compared;
        ASSERT_LT(narrowZoom, wideZoom);
        const std::string fault = LineFaults(narrow, narrowZoom, wide);
        if (!fault.empty()) offenders += "\n  " + fs::relative(tune, corpus).string() + ": " + fault;
    }
    EXPECT_GT(compared, 150);
    EXPECT_TRUE(offenders.empty()) << offenders;
}

// The page of each staff: of the screen's page view, or of the print layout.
std::vector<int> StaffPages(const CVantraDoc& doc) {
    std::vector<int> pages;
    for (const auto& staff : doc.m_staffs) pages.push_back(staff->GetPageNumber());
    return pages;
}

// Every BWW tune of the corpus turns its pages in the page view where the
// print turns them: the same staffs on each page (the screen and the
// print ask one page breaking, which closes staffs up or moves a heading
// over with its music), and as many pages.
TEST(ScreenMatchesPrintTest, EveryCorpusTuneTurnsItsPagesOnTheScreenWhereThePrintTurnsThem) {
    const fs::path corpus = fs::path(VANTRA_CORPORA_DIR) / "bww";
    const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << corpus;
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    frame->resize(1000, 700);
    std::string offenders;
    int compared = 0;
    int turned = 0;
    for (const fs::path& tune : tunes) {
        AppDocument* doc = h.App().OpenDocumentFile(tune.string());
        if (doc == nullptr) continue;
        ChildFrame* child = frame->Documents()->ActiveFrame();
        ASSERT_NE(child, nullptr);
        CVantraView& view = child->ScoreView()->View();
        CVantraDoc& score = *doc->Score();
        if (!ScaleWord::IsPageView(score.m_scaleWord)) {
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
        }
        frame->grab();
        ASSERT_TRUE(ScaleWord::IsPageView(score.m_scaleWord));
        const std::vector<int> screen = StaffPages(score);
        const int screenPages = score.m_lastPageIndex + 1;
        const Size paper = score.m_pageSettings.paperSize;
        PrintInfo info;
        view.OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        const std::vector<int> printed = StaffPages(score);
        view.OnEndPrinting();
        h.App().CloseDocument(doc);
        ++compared;
        turned += info.maxPage > 1 ? 1 : 0;
        if (screen != printed || screenPages != info.maxPage) {
            offenders += "\n  " + fs::relative(tune, corpus).string() + ": " + std::to_string(screenPages) +
                         " pages on the screen, " + std::to_string(info.maxPage) + " printed";
            for (size_t i = 0; i < screen.size(); ++i) offenders += " " + std::to_string(screen[i]) + "/" + std::to_string(printed[i]);
        }
    }
    EXPECT_GT(compared, 150);
    EXPECT_GT(turned, 10);
    EXPECT_TRUE(offenders.empty()) << offenders;
}

}  // namespace
}  // namespace vantra

// One file, one page: a tune opened in the program and saved prints the page
// vantra3-render prints from the tune's own file, whatever the window it was
// shown in, and a native file prints alike whatever zoom it was saved at.
// Pages are compared as the calls that draw them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/RenderedPrint.h"
#include "score/document/CVantraDoc.h"
#include "view/PrintJob.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::FirstDifference;
using testing::PaperGeometry;
using testing::Picture;
using testing::RenderedGeometry;
using testing::RenderedPages;

constexpr int kCurrentVt3 = 0;  // the first filter of Save As

// Saves the active score with File > Save As as the current native file.
bool SaveAs(AppHarness& h, const fs::path& file) {
    fs::remove(file);
    h.dialogs.saveAnswers.push_back({file.string(), kCurrentVt3});
    return h.App().ExecuteCommand(appcmd::kFileSaveAs) && fs::exists(file);
}

// The window widths a tune is shown at: one that lays the score out below
// the paper's scale (the window holds the bar lines coarser than the paper
// prints them) and one above it.
class SavedTunePrintsAsRendered : public ::testing::TestWithParam<int> {
protected:
    // Opens every corpus tune in the program's window, as File > Open does,
    // and compares what the renderer gives from the tune (direct) with what
    // shown returns once the window has drawn it; closes it after. Fails
    // naming each tune that differs. The number of tunes alike is printed.
    void ExpectEveryCorpusTune(const std::string& otherwise, const std::function<Picture(const fs::path&)>& direct,
                               const std::function<Picture(AppDocument&)>& shown) {
        const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
        if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
        ASSERT_TRUE(h.Start({}));
        h.App().Frame()->resize(GetParam(), 800);
        std::string offenders;
        int differing = 0, compared = 0;
        for (const fs::path& tune : tunes) {
            const Picture expected = direct(tune);
            if (expected.empty()) continue;
            AppDocument* doc = h.App().OpenDocumentFile(tune.string());
            ASSERT_NE(doc, nullptr) << tune << ": " << h.ui.LastText();
            h.App().Frame()->grab();
            const Picture actual = shown(*doc);
            h.App().CloseDocument(doc);
            ++compared;
            const std::string difference = FirstDifference(expected, actual);
            if (!difference.empty()) {
                ++differing;
                offenders += "\n  " + fs::relative(tune, VANTRA_CORPORA_DIR).string() + ": " + difference;
            }
        }
        std::cout << compared - differing << " of " << compared << " tunes alike\n";
        EXPECT_GT(compared, 150);
        EXPECT_EQ(differing, 0) << differing << " of " << compared << " tunes " << otherwise << ":" << offenders;
    }

    AppHarness h;
};

// Every corpus tune opened in the program's window, saved with File > Save
// As and printed by the renderer, against the renderer's print of the tune.
TEST_P(SavedTunePrintsAsRendered, EveryCorpusTuneSavedInTheProgramPrintsTheRenderersPage) {
    ExpectEveryCorpusTune("print otherwise once saved", RenderedPages, [this](AppDocument&) {
        const fs::path saved = h.folder / "Tune.vt3";
        if (!SaveAs(h, saved)) return Picture{"not saved: " + h.ui.LastText()};
        return RenderedPages(saved);
    });
}

// File > Print in the program lays every corpus tune out on the paper as
// the renderer prints it, also from a window narrower than the paper,
// whose bar lines the window holds coarser than the paper prints them.
TEST_P(SavedTunePrintsAsRendered, EveryCorpusTunePrintedFromTheWindowIsLaidOutAsTheRendererPrintsIt) {
    ExpectEveryCorpusTune("print otherwise from the window", RenderedGeometry, [this](AppDocument&) {
        ChildFrame* child = h.App().Frame()->Documents()->ActiveFrame();
        if (child == nullptr) return Picture{"no window"};
        CVantraView& view = child->ScoreView()->View();
        const Size paper = view.GetDocument().m_pageSettings.paperSize;
        PrintInfo info;
        view.OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        const Picture printed = PaperGeometry(view.GetDocument());
        view.OnEndPrinting();
        return printed;
    });
}

INSTANTIATE_TEST_SUITE_P(Windows, SavedTunePrintsAsRendered, ::testing::Values(500, 1100),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

// The same score saved from the window at three zooms typed into the zoom
// box, the smallest below the paper's scale: the three files keep their
// zooms (the program reopens each at its own), and the renderer prints the
// same pages from each, at the paper's size.
TEST(SavedTunePrintsAsRendered, ANativeFilePrintsAlikeAtEveryZoomItWasSavedAt) {
    AppHarness h;
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools/tests/render/pipe-march-2-4.vt3";
    const fs::path copy = h.folder / "March.vt3";
    testing::CopyAsOwnFile(fixture, copy);
    ASSERT_TRUE(h.Start({copy.string()}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    testing::Settle();
    QComboBox* box = h.App().Frame()->ZoomBox();
    ASSERT_NE(box, nullptr);
    std::vector<std::pair<std::string, Picture>> printed;
    std::set<float> zooms;
    for (const char* entry : {"50%", "75%", "200%"}) {
        SCOPED_TRACE(entry);
        // Typed into the zoom box, as a user sets a zoom.
        box->setEditText(entry);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        testing::Settle();
        h.App().Frame()->grab();
        const fs::path file = h.folder / (std::string("March at ") + entry + ".vt3");
        ASSERT_TRUE(SaveAs(h, file)) << h.ui.LastText();
        CVantraDoc reread;
        ASSERT_TRUE(reread.OnOpenDocument(file)) << reread.LastError();
        zooms.insert(reread.m_scaleY);
        printed.push_back({entry, RenderedPages(file)});
        ASSERT_GT(printed.back().second.size(), 300u);
    }
    EXPECT_EQ(zooms.size(), 3u) << "each file keeps the zoom it was saved at";
    for (size_t i = 1; i < printed.size(); ++i) {
        EXPECT_EQ(FirstDifference(printed[0].second, printed[i].second), "")
            << "saved at " << printed[i].first << " against saved at " << printed[0].first;
    }
}

}  // namespace
}  // namespace vantra

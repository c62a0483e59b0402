// A bar far fuller than its time (a tune read with a thousand semibreves in
// one 2/4 bar) is counted whole: the status bar shows every tick of it
// against the bar's length, and the numbering counts it as the full bar it
// is, so that the bar after it is bar 2.
#include <gtest/gtest.h>

#include <QLabel>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/TuneWindow.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

TEST(HugeBarStatus, TheStatusBarCountsEveryTickOfABarPastASixteenBitWord) {
    struct Case {
        int semibreves;
        const char* filled;
    };
    // 1,024 semibreves fill 65,536 ticks: a count kept in 16 bits reads 0.
    const Case cases[] = {{1024, "65536 of 32"}, {1100, "70400 of 32"}};
    for (const Case& c : cases) {
        AppHarness h;
        std::string huge;
        for (int i = 0; i < c.semibreves; ++i) huge += "LA_1 ";
        const auto file = testing::WriteBwwTune(h.folder.Path() / "Huge.bww", "Huge",
                                                {"& sharpf sharpc 2_4 " + huge + "! LAr_8 Bl_8 Cr_8 Dl_8 !t"});
        const testing::TuneWindow window = testing::StartOnFile(h, file);
        ASSERT_TRUE(window.IsOpen()) << c.semibreves;
        ScoreViewWidget& view = *window.view;
        // The huge bar and the bar after it, on a line of its own or not.
        std::vector<const CBar*> bars;
        for (const CStaff* staff : testing::MusicStaffs(view.View().GetDocument())) {
            for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
        }
        ASSERT_EQ(bars.size(), 2u) << c.semibreves;
        ASSERT_EQ(bars[0]->m_notes.GetCount(), static_cast<size_t>(c.semibreves));
        const auto pane = [&](int index) { return h.App().Frame()->StatusPane(index)->text().toStdString(); };

        testing::ClickInBar(view, *bars[0]);
        EXPECT_EQ(pane(2), c.filled) << c.semibreves;
        EXPECT_EQ(pane(1).substr(0, 15), "Part  1, Bar  1") << pane(1);
        testing::ClickInBar(view, *bars[1]);
        EXPECT_EQ(pane(2), "32 of 32") << c.semibreves;
        EXPECT_EQ(pane(1).substr(0, 15), "Part  1, Bar  2") << c.semibreves << ": the huge bar counts as full";
    }
}

}  // namespace
}  // namespace vantra

// A zoom typed into the tool bar's zoom box shows as typed once the score
// is drawn at it, and the score's zoom is that percent of its true size.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <string>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

// Before, 120 showed as "119%": the zoom word truncated 160.8 units to 160,
// which show as 119.4 %. The values around it and the ends of the range.
TEST(ZoomBoxTest, ATypedZoomShowsAsTyped) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QComboBox* box = h.App().Frame()->ZoomBox();
    ASSERT_NE(box, nullptr);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"120", "120%"}, {"119", "119%"}, {"121", "121%"}, {"85%", "85%"}, {"115", "115%"},
                 {"140", "140%"}, {"175", "175%"}, {"333", "333%"}, {"75", "75%"},   {"10", "10%"},
                 {"500", "500%"}, {"5", "10%"},    {"900", "500%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::TypeZoom(h, c.typed);
        EXPECT_EQ(box->currentText().toStdString(), c.shown);
        const int percent = std::stoi(c.shown);
        EXPECT_EQ(ScaleWord::ShownPercent(view->View().GetDocument().m_scaleY), percent);
        EXPECT_NEAR(view->View().GetDocument().m_scaleY, percent * ScaleWord::kTrueSize / 100.0f, 0.011f);
    }
}

// Every percent the box takes gives a zoom word that shows that percent,
// and the word is the truncated one wherever that one shows it (so that
// the zooms chosen before keep their words).
TEST(ZoomBoxTest, EveryPercentGivesAWordThatShowsIt) {
    for (int percent = 10; percent <= 3000; ++percent) {
        const uint16_t word = ScaleWord::WordOfShownPercent(percent);
        ASSERT_EQ(ScaleWord::ShownPercent(ScaleWord::Factor(word)), percent) << "word " << word;
        const int truncated = static_cast<int>(static_cast<float>(percent) * ScaleWord::kTrueSize);
        ASSERT_LE(word - truncated, 1) << percent;
        if (ScaleWord::ShownPercent(ScaleWord::Factor(static_cast<uint16_t>(truncated))) == percent) {
            ASSERT_EQ(word, truncated) << percent;
        }
    }
}

}  // namespace
}  // namespace vantra

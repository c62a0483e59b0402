// The Integrity Check as a user meets it: the toolbar's split button
// colours the bars of the open score by how full they are, a second click
// takes the colours away, and the check used last comes back with the
// configuration at the next start.
#include <gtest/gtest.h>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "app/ui/AppCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/model/CColorValue.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// How many pixels of the picture have exactly the colour.
int PixelsOf(const QImage& image, QRgb colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
        }
    }
    return count;
}

// A click on the button part of the split button, as the mouse gives it.
void ClickButtonPart(QToolButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    Settle();
}

// The bars of a new staff are empty: the Form check paints them in the
// pale blue of an empty bar on screen, and a second click clears them.
TEST(IntegrityCheckWindowTest, TheFormCheckColoursTheEmptyBarsOnScreenAndASecondClickClearsThem) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    const QRgb emptyBar = qRgb(234, 234, 255);
    ASSERT_EQ(PixelsOf(testing::ShownPage(*view), emptyBar), 0) << "no check at first";

    QToolButton* button = h.App().Frame()->IntegrityButton();
    ASSERT_NE(button, nullptr);
    h.App().UpdateUi();
    ASSERT_TRUE(button->isEnabled());
    ClickButtonPart(button);
    ASSERT_EQ(h.App().IntegrityMode(), 1);
    EXPECT_GT(PixelsOf(testing::ShownPage(*view), emptyBar), 2000) << "the empty bars are shaded";

    ClickButtonPart(button);
    ASSERT_EQ(h.App().IntegrityMode(), 0);
    EXPECT_EQ(PixelsOf(testing::ShownPage(*view), emptyBar), 0) << "the shading goes with the check";
}

// The colour the Parts check gives the bars of part A.
QRgb PartAColour() {
    const CColorValue colour(30.0f, 0.9f, 1.0f);
    return qRgb(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

// The Parts check colours the bars by part (the new staff is part A), not
// by how full they are.
TEST(IntegrityCheckWindowTest, ThePartsCheckColoursTheBarsByPart) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(PixelsOf(testing::ShownPage(*view), PartAColour()), 0);
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kIntegrityParts));
    const QImage parts = testing::ShownPage(*view);
    EXPECT_GT(PixelsOf(parts, PartAColour()), 2000);
    EXPECT_EQ(PixelsOf(parts, qRgb(234, 234, 255)), 0);
}

// A start with the Parts check on (setting 189 = 2) shows it on the split
// button, whose button part then turns it off, and the scores show it.
TEST(IntegrityCheckWindowTest, AStartWithThePartsCheckOnOffersPartsOnTheSplitButton) {
    AppHarness h;
    h.settings = {{VantraApp::kSettingIntegrityMode, "2"}};
    ASSERT_TRUE(h.Start({}));
    EXPECT_EQ(h.App().IntegrityCommand(), appcmd::kIntegrityParts);
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    QToolButton* button = h.App().Frame()->IntegrityButton();
    ASSERT_NE(button, nullptr);
    h.App().UpdateUi();
    EXPECT_EQ(button->text(), "Integrity Check: Parts");
    EXPECT_TRUE(button->isChecked());
    EXPECT_GT(PixelsOf(testing::ShownPage(*view), PartAColour()), 2000) << "the scores open with the check";
    ClickButtonPart(button);
    EXPECT_EQ(h.App().IntegrityMode(), 0);
    EXPECT_EQ(PixelsOf(testing::ShownPage(*view), PartAColour()), 0) << "the part colours go";
}

}  // namespace
}  // namespace vantra

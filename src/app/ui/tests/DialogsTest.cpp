#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/ui/AppCommands.h"
#include "app/ui/PageSetupDialog.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/AppDocument.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/ScaleWord.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

TEST(PageSetupDialogTest, MirrorMarginsRelabelsTheSideMargins) {
    PageSettings settings;
    PageSetupDialog dialog(settings);
    EXPECT_EQ(dialog.LeftLabel()->text(), "&Left:");
    dialog.MirrorBox()->setChecked(true);
    EXPECT_EQ(dialog.LeftLabel()->text(), "Inside");
    EXPECT_EQ(dialog.RightLabel()->text(), "Outside");
    dialog.MirrorBox()->setChecked(false);
    EXPECT_EQ(dialog.RightLabel()->text(), "&Right:");
}

TEST(PageSetupDialogTest, SettingsCarryPaperOrientationMarginsAndMirror) {
    PageSettings settings;
    settings.margins = {200, 100, 150, 120};
    PageSetupDialog dialog(settings);
    EXPECT_EQ(dialog.PaperBox()->currentText(), "A4") << "chosen by the paper size";
    EXPECT_DOUBLE_EQ(dialog.MarginBox(2)->value(), 15.0);
    dialog.PaperBox()->setCurrentText("Letter");
    dialog.OrientationBox()->setCurrentIndex(1);
    dialog.MarginBox(0)->setValue(25.4);
    dialog.MirrorBox()->setChecked(true);
    const PageSettings result = dialog.Settings();
    EXPECT_EQ(result.paperCode, 1);
    EXPECT_EQ(result.orientation, PageSettings::kLandscape);
    EXPECT_EQ(result.paperSize, (Size{2794, 2159}));
    EXPECT_EQ(result.margins, (Rect{254, 100, 150, 120}));
    EXPECT_TRUE(result.HasMirrorMargins());
    EXPECT_EQ(result.pageSetupFlags & ~PageSettings::kMirrorMargins, settings.pageSetupFlags);
}

// A score whose paper is none of the listed papers (read from another
// program's file) is shown that paper, and OK keeps it, turned only when the
// orientation is changed; a size a little off a listed paper is that paper
// and is not rounded to it.
TEST(PageSetupDialogTest, APaperOfTheScoresOwnIsShownAndKept) {
    struct Case {
        Size size;
        const char* shown;
    };
    const Case cases[] = {
        {{1950, 2760}, "Custom (195 x 276 mm)"},
        {{2500, 3535}, "Custom (250 x 353.5 mm)"},
        {{2160, 2794}, "Letter"},
        {{2970, 2101}, "A4"},
    };
    for (const Case& c : cases) {
        PageSettings settings;
        settings.paperSize = c.size;
        settings.margins = {150, 100, 150, 100};
        PageSetupDialog dialog(settings);
        EXPECT_EQ(dialog.PaperBox()->currentText().toStdString(), c.shown);
        dialog.MarginBox(1)->setValue(20.0);
        const PageSettings kept = dialog.Settings();
        EXPECT_EQ(kept.paperSize, c.size) << c.shown << ": a margin change leaves the paper alone";
        EXPECT_EQ(kept.margins.top, 200);
        dialog.OrientationBox()->setCurrentIndex(1);
        const Size turned = dialog.Settings().paperSize;
        EXPECT_EQ(turned, c.size.cx > c.size.cy ? c.size : (Size{c.size.cy, c.size.cx})) << c.shown;
    }
}

TEST(PageSetupDialogTest, ChoosingAListedPaperInsteadOfTheScoresOwnTakesIt) {
    PageSettings settings;
    settings.paperSize = {1950, 2760};
    PageSetupDialog dialog(settings);
    dialog.PaperBox()->setCurrentText("A5");
    EXPECT_EQ(dialog.Settings().paperSize, (Size{1480, 2100}));
    EXPECT_EQ(dialog.Settings().paperCode, 11);
    dialog.PaperBox()->setCurrentIndex(dialog.PaperBox()->count() - 1);
    EXPECT_EQ(dialog.Settings().paperSize, (Size{1950, 2760})) << "back on its own paper";
}

// Margins that leave no room for the music (an A5 page with 70 mm side
// margins) are refused at OK with a message saying what is left; the dialog
// stays open, and takes the margins once they fit.
TEST(PageSetupDialogTest, OkRefusesMarginsThatLeaveNoRoomForTheMusic) {
    PageSettings settings;
    PageSetupDialog dialog(settings);
    dialog.PaperBox()->setCurrentText("A5");
    dialog.MarginBox(0)->setValue(70.0);
    dialog.MarginBox(2)->setValue(70.0);
    dialog.show();
    QPushButton* ok = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text().remove('&') == "OK") ok = b;
    }
    ASSERT_NE(ok, nullptr);
    QString told;
    QTimer::singleShot(0, [&told] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                told = box->text();
                box->accept();
            }
        }
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(told.contains("8 mm across")) << told.toStdString();
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for other margins";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.MarginBox(0)->setValue(20.0);
    dialog.MarginBox(2)->setValue(20.0);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(PageSetupDialog::MarginProblem(dialog.Settings()).has_value());
}

// Page Setup through the command: Cancel leaves the score exactly as it was
// (the mirror box included); OK applies everything and marks it modified.
class PageSetupCommandTest : public ::testing::Test {
protected:
    void RunDialog(bool accept) {
        QTimer::singleShot(0, [accept] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<PageSetupDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                dialog->MirrorBox()->setChecked(true);
                dialog->MarginBox(1)->setValue(30.0);
                accept ? dialog->accept() : dialog->reject();
            }
        });
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageSetup));
    }
    testing::AppHarness h;
};

TEST_F(PageSetupCommandTest, CancelChangesNothing) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    const PageSettings before = doc->Score()->m_pageSettings;
    RunDialog(false);
    EXPECT_EQ(doc->Score()->m_pageSettings, before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PageSetupCommandTest, OkAppliesMarginsAndMirror) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    RunDialog(true);
    EXPECT_TRUE(doc->Score()->HasMirrorMargins());
    EXPECT_EQ(doc->Score()->m_pageSettings.margins.top, 300);
    // The score's view lays the page out again: in the continuous view of
    // a new score the printable strip is as wide as the paper less the
    // margins.
    const CVantraDoc& score = *doc->Score();
    ASSERT_FALSE(ScaleWord::IsPageView(score.m_scaleWord));
    const PageSettings& page = score.m_pageSettings;
    const int body = page.paperSize.cx - page.margins.left - page.margins.right;
    EXPECT_NEAR(score.m_printRect.Width() / score.m_scaleX, body, 2.0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PageSetupCommandTest, OkForAMarginKeepsAPaperOfTheScoresOwn) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    doc->Score()->m_pageSettings.paperSize = {1950, 2760};
    doc->Score()->ComputePageRectangles();
    RunDialog(true);
    EXPECT_EQ(doc->Score()->m_pageSettings.paperSize, (Size{1950, 2760}));
    EXPECT_EQ(doc->Score()->m_pageSettings.margins.top, 300);
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override { SplashWnd::ResetState(); }
    void TearDown() override { SplashWnd::ResetState(); }
};

TEST_F(SplashTest, DisabledSplashShowsNothing) {
    SplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(SplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, OneSplashAtATimeWithThePictureSizeAndShape) {
    SplashWnd::EnableSplashScreen(true);
    SplashWnd::SetAutoClose(true);
    EXPECT_EQ(SplashWnd::CloseDelay(), 2500);
    SplashWnd::ShowSplashScreen(nullptr);
    SplashWnd* first = SplashWnd::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(379, 268));
    EXPECT_FALSE(first->mask().isEmpty());
    EXPECT_FALSE(first->mask().contains(QPoint(0, 0))) << "the corner lies outside the shape";
    EXPECT_TRUE(first->mask().contains(QPoint(190, 130)));
    EXPECT_EQ(SplashWnd::CloseDelay(), 10000) << "every later splash stays longer";
    SplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(SplashWnd::Current(), first);
}

TEST_F(SplashTest, AKeyClosesItAndTheLeftButtonDoesNot) {
    SplashWnd::EnableSplashScreen(true);
    SplashWnd::ShowSplashScreen(nullptr);
    QWidget other;
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&other, &left);
    EXPECT_NE(SplashWnd::Current(), nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&other, &key);
    EXPECT_EQ(SplashWnd::Current(), nullptr);
}

// The splash shows its picture, drawn when the splash is first painted.
TEST_F(SplashTest, TheSplashShowsItsPicture) {
    SplashWnd::EnableSplashScreen(true);
    SplashWnd::ShowSplashScreen(nullptr);
    SplashWnd* splash = SplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    const QImage shown = splash->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage picture = SplashWnd::MakePicture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), picture.size());
    // Where the picture is opaque (at the shape's rounded edge it lets the
    // window's own background through).
    int differing = 0, inside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 255) continue;
            ++inside;
            differing += shown.pixel(x, y) != picture.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 300 * 200);
    EXPECT_EQ(differing, 0);
}

TEST_F(SplashTest, BuildTextIsDrawnInItsRectangle) {
    const QImage picture = SplashWnd::MakePicture().toImage();
    // Text pixels (dark red) appear inside (218, 184)-(352, 196) only.
    int inside = 0;
    for (int y = 184; y < 196; ++y) {
        for (int x = 218; x < 352; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 100 && c.green() < 90 && c.blue() < 90) ++inside;
        }
    }
    EXPECT_GT(inside, 10);
}

}  // namespace
}  // namespace vantra

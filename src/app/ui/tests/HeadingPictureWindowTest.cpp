// A picture typed into the page header in the Header & Footer sheet shows on
// the page in the score window; one that cannot be read is reported.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ComboBoxSuper.h"
#include "prefs/HeadingsPage.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;
using testing::ShownPage;

const fs::path kFixture = fs::path(VANTRA_SOURCE_DIR) / "src/score/archive/tests/data/minimal-3011.vt3";

// Counts pixels that read as pure green: green above 200 with red and blue under 40. The logo
// below is filled with (0, 255, 0), so even a scaled or smoothed copy of it counts, while black or
// white page pixels never do.
int GreenPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 40 && c.blue() < 40) ++count;
        }
    }
    return count;
}

// Types header into the page header box of the sheet the command opens and
// presses OK, with keys and a mouse click as a user would.
void TypeHeader(QAction* command, const QString& header) {
    SplashWnd::HideSplashScreen();
    bool typed = false;
    // Queued before trigger(), this runs once the modal sheet's own event loop turns, and drives
    // the sheet from inside it.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<TreePropertySheet*>(QApplication::activeModalWidget());
        if (!sheet || !QTest::qWaitForWindowExposed(sheet, testing::kPatienceMs)) return;
        // If page 0 is not the headings page, nothing is typed, `typed` stays false and the check
        // after trigger() fails, though OK is still pressed.
        auto* headings = qobject_cast<HeadingsPage*>(sheet->Page(0));
        if (headings) {
            QLineEdit* edit = headings->HeaderBox()->lineEdit();
            edit->setFocus();
            // Selecting all first makes the typed text replace whatever header the box already
            // held.
            edit->selectAll();
            QTest::keyClicks(edit, header);
            typed = true;
        }
        QTest::mouseClick(sheet->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // If OK left the sheet open, rejecting it lets trigger() return instead of waiting on a
        // sheet nobody will close.
        if (sheet->isVisible()) sheet->reject();
    });
    command->trigger();
    EXPECT_TRUE(typed) << "the command opened no header sheet";
}

TEST(HeadingPictureWindowTest, APictureTypedIntoTheHeaderShowsOnThePage) {
    AppHarness h;
    const fs::path score = h.folder / "tune.vt3";
    testing::CopyAsOwnFile(kFixture, score);
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0, 255, 0));
    ASSERT_TRUE(logo.save(QString::fromStdString((h.folder / "logo.png").string())));
    ASSERT_TRUE(h.Start({score.string()}));
    MainFrame* window = h.App().Frame();
    window->resize(1100, 800);
    window->show();
    SplashWnd::HideSplashScreen();
    Settle();
    ChildFrame* frame = window->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    ScoreViewWidget& view = *frame->ScoreView();
    CVantraDoc& doc = view.View().GetDocument();
    // The checks read the page as shown, so the score is switched to page view when it is not
    // already in it.
    if (!ScaleWord::IsPageView(doc.m_scaleWord)) {
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
    }
    Settle();
    // Before any header is set, the page has no green at all, so any green found later comes from
    // the picture.
    EXPECT_EQ(GreenPixels(ShownPage(view)), 0);
    // Remembered so that a new report shows up as exactly one more message.
    const size_t messages = h.ui.Messages().size();

    QAction* command = h.App().Router().Action(appcmd::kHeaderFooter);
    ASSERT_NE(command, nullptr);
    // Emitting the File menu's aboutToShow runs what hangs on it, as a user opening that menu
    // would, before the command fires.
    emit h.App().Frame()->TopMenu("&File")->aboutToShow();
    TypeHeader(command, QStringLiteral("<bmp src=logo.png>Club"));
    Settle();
    EXPECT_EQ(doc.m_headerText, "<bmp src=logo.png>Club");
    const int shown = GreenPixels(ShownPage(view));
    // 60 x 30 pixels at the view's zoom: some of it, whatever the zoom.
    EXPECT_GT(shown, 100) << "the picture is not on the page";
    // A picture that loads is reported nowhere: the message count is unchanged.
    EXPECT_EQ(h.ui.Messages().size(), messages) << h.ui.LastText();

    // No lost.png was saved in the folder, so this header names a picture that cannot be read.
    TypeHeader(command, QStringLiteral("<bmp src=lost.png>Club"));
    Settle();
    // No green remains: the earlier picture is gone from the page, not left over from the first
    // header.
    EXPECT_EQ(GreenPixels(ShownPage(view)), 0);
    ASSERT_EQ(h.ui.Messages().size(), messages + 1);
    EXPECT_NE(h.ui.LastText().find("page header: lost.png cannot be found"), std::string::npos) << h.ui.LastText();
}

}  // namespace
}  // namespace vantra

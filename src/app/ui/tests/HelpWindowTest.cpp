// The user guide in the program: F1 in a sheet opens the help window at
// that sheet page's section, beside the sheet and usable while it runs;
// F1 in the score window and Help > Help Topics open the page about it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QScopeGuard>
#include <type_traits>
#include <QLineEdit>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTreeWidget>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "prefs/OptionPages.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// The pictures the page shown names, and how many of them loaded.
std::pair<int, int> Pictures(QTextBrowser* browser) {
    int named = 0;
    int loaded = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            ++named;
            const QVariant image = browser->loadResource(QTextDocument::ImageResource,
                                                         QUrl(format.toImageFormat().name()));
            if (image.isValid() && !image.toByteArray().isEmpty()) ++loaded;
        }
    }
    return {named, loaded};
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreView(h);
        ASSERT_NE(view, nullptr);
    }
    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

TEST_F(HelpWindowTest, F1InTheStaffSheetOpensItsPagesSectionBesideTheSheet) {
    testing::WhenNextDialogShows([this](QDialog& dialog) {
        auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testing::kPatienceMs));
        const auto items = sheet->Tree()->findItems("Format Options", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {},
                          sheet->Tree()->visualItemRect(items.front()).center());
        auto* page = dialog.findChild<FormatOptionsPage*>();
        ASSERT_NE(page, nullptr);
        QCheckBox* box = page->FlagBox(0x10);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        Settle();
        HelpWindow* help = h.App().Help();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentPage(), "property-sheets.md");
        EXPECT_EQ(help->CurrentHeading(), "Format Options");
        EXPECT_EQ(help->parentWidget(), &dialog) << "the sheet does not block its help";
        EXPECT_GT(help->Browser()->verticalScrollBar()->value(), 0) << "scrolled down to the section";

        // F1 on the tree asks for the page on show: the Sound page's section.
        const auto sound = sheet->Tree()->findItems("Sound", Qt::MatchExactly | Qt::MatchRecursive);
        QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {},
                          sheet->Tree()->visualItemRect(sound.front()).center());
        QTest::keyClick(sheet->Tree(), Qt::Key_F1);
        EXPECT_EQ(help->CurrentHeading(), "Sound");
        const auto [named, loaded] = Pictures(help->Browser());
        EXPECT_GT(named, 0);
        EXPECT_EQ(loaded, named) << "the page's pictures show";
    });
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();  // the new staff's sheet
    Settle();
    HelpWindow* help = h.App().Help();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), h.App().Frame()) << "the help window outlives the sheet";
}

TEST_F(HelpWindowTest, F1InTheScoreAndHelpTopicsOpenThePageAboutTheScoreWindow) {
    QTest::keyClick(view->viewport(), Qt::Key_F1);
    Settle();
    HelpWindow* help = h.App().Help();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CurrentPage(), "writing-music.md");
    EXPECT_EQ(help->Browser()->document()->begin().text(), "Writing music in the score window");
    help->hide();

    // The guide's contents: a click on an entry shows its page; a link on
    // the page leads to another.
    h.App().Frame()->TopMenu("&Help")->actions().front()->trigger();
    Settle();
    EXPECT_TRUE(help->isVisible());
    QListWidget* contents = help->Contents();
    const auto entries = contents->findItems("Playing a tune", Qt::MatchExactly);
    ASSERT_EQ(entries.size(), 1);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(entries.front()).center());
    EXPECT_EQ(help->CurrentPage(), "playback.md");
    emit help->Browser()->anchorClicked(QUrl("main-window.md#toolbars-and-customize"));
    EXPECT_EQ(help->CurrentPage(), "main-window.md");
    EXPECT_EQ(help->CurrentHeading(), "Toolbars and Customize");
    EXPECT_EQ(contents->currentItem()->text(), "The main window");
    help->Browser()->backward();
    EXPECT_EQ(help->CurrentPage(), "playback.md");
}

// F1 with the focus in the Note panel of the shortcut pane (in its text
// box or its list) opens the guide at the section of the panel whose
// control the pointer is over, and at the pane's section when the pointer
// is over no control.
TEST_F(HelpWindowTest, F1InTheShortcutPaneOpensTheSectionOfThePanelUnderThePointer) {
    MainFrame* frame = h.App().Frame();
    frame->show();
    SplashWnd::HideSplashScreen();
    testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    testing::Key(view->viewport(), Qt::Key_A);  // a note the panels show
    ShortcutPanelsWidget* panels = frame->ShortcutPanels();
    ASSERT_TRUE(panels->isVisible());
    // The first enabled control of a kind in a panel.
    const auto control = [&](const char* panel, auto* kind) -> QWidget* {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (Kind* w : panels->findChild<QWidget*>(panel)->findChildren<Kind*>()) {
            if (w->isVisible() && w->isEnabled()) return w;
        }
        return nullptr;
    };
    QWidget* noteList = control("NotePanel", static_cast<QComboBox*>(nullptr));
    QWidget* noteText = control("NotePanel", static_cast<QLineEdit*>(nullptr));
    QWidget* staffList = control("StaffPanel", static_cast<QComboBox*>(nullptr));
    QWidget* barBox = control("BarPanel", static_cast<QCheckBox*>(nullptr));
    for (QWidget* w : {noteList, noteText, staffList, barBox}) ASSERT_NE(w, nullptr);
    const QPoint nothing = panels->mapToGlobal(QPoint(panels->width() / 2, panels->height() - 3));
    ASSERT_EQ(panels->childAt(panels->mapFromGlobal(nothing)), nullptr) << "blank below the panels";
    struct Case {
        const char* what;
        QWidget* focus;
        QPoint pointer;
        const char* heading;
    } const cases[] = {
        {"the note list, over it", noteList, noteList->mapToGlobal(noteList->rect().center()), "Note shortcut"},
        {"the note text box, over it", noteText, noteText->mapToGlobal(noteText->rect().center()), "Note shortcut"},
        {"the note text box, over the staff list", noteText, staffList->mapToGlobal(staffList->rect().center()),
         "Staff shortcut"},
        {"the note list, over a bar box", noteList, barBox->mapToGlobal(barBox->rect().center()), "Bar shortcut"},
        {"the note list, over no control", noteList, nothing, "Shortcut pane (View > Shortcut Panel, F12)"},
    };
    // The pointer goes back where it was, so that nothing after this test
    // finds it resting over the pane.
    const QPoint pointer = QCursor::pos();
    const auto restore = qScopeGuard([pointer] { QCursor::setPos(pointer); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (HelpWindow* shown = h.App().Help()) shown->hide();
        // The main window active again, as a click into it makes it.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, testing::kPatienceMs));
        c.focus->setFocus();
        QCursor::setPos(c.pointer);
        QTest::mouseMove(panels, panels->mapFromGlobal(c.pointer));
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QTest::keyClick(c.focus, Qt::Key_F1);
        Settle();
        HelpWindow* help = h.App().Help();
        ASSERT_NE(help, nullptr) << "F1 opened nothing";
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentPage(), "keyboard-tools.md");
        EXPECT_EQ(help->CurrentHeading(), c.heading);
    }
}

}  // namespace
}  // namespace vantra

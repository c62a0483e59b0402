// Edit > Preferences and a score's Header & Footer sheet, driven as a user
// would: the command from its menu, the pages through the tree, values typed
// and chosen, OK; then the program is started again on the same
// configuration.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "input/ui/KeyboardPage.h"
#include "playback/ui/SamplesPage.h"
#include "prefs/FontPages.h"
#include "prefs/HostedPage.h"
#include "prefs/FormatPage.h"
#include "prefs/HeadingsPage.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "settings/ConfigSettingsTable.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;

// Runs drive on the modal sheet the command opens, then closes the sheet
// with the button drive returns (a failing step still closes it).
void WithSheet(QAction* command, const std::function<QDialogButtonBox::StandardButton(TreePropertySheet&)>& drive) {
    // The start-up splash takes the first key or click for itself.
    SplashWnd::HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<TreePropertySheet*>(QApplication::activeModalWidget());
        if (!sheet || !QTest::qWaitForWindowExposed(sheet, testing::kPatienceMs)) return;
        driven = true;
        const auto button = drive(*sheet);
        QTest::mouseClick(sheet->Buttons()->button(button), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();
    });
    command->trigger();
    EXPECT_TRUE(driven) << "the command opened no sheet";
}

// Shows the page the tree lists under text, walking the tree with the arrow keys.
template <typename Page>
Page* ShowPage(TreePropertySheet& sheet, const char* text) {
    QTreeWidget* tree = sheet.Tree();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home);
    for (int step = 0; step < 40 && tree->currentItem(); ++step) {
        if (tree->currentItem()->text(0) == QString::fromUtf8(text)) {
            return qobject_cast<Page*>(sheet.Page(sheet.ActivePage()));
        }
        QTest::keyClick(tree, Qt::Key_Down);
    }
    return nullptr;
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

EditSpin* FieldWithId(QWidget* page, int id) {
    for (EditSpin* edit : page->findChildren<EditSpin*>()) {
        if (edit->property(ResizablePage::kControlIdProperty).toInt() == id) return edit;
    }
    return nullptr;
}

// Moves a drop-down list to the entry text with the arrow keys.
void ChooseWithKeys(QComboBox* box, const QString& text) {
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    box->setFocus();
    while (box->currentIndex() < target) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target) QTest::keyClick(box, Qt::Key_Up);
}

TEST(PreferencesWindowTest, ChangedPreferencesSurviveARestartAndReachNewScores) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* open = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(open, nullptr);
    const PageSettings openPage = open->Score()->m_pageSettings;
    QAction* preferences = h.App().Router().Action(appcmd::kPreferences);
    ASSERT_NE(preferences, nullptr);
    emit h.App().Frame()->TopMenu("&Edit")->aboutToShow();
    ASSERT_TRUE(preferences->isEnabled());

    WithSheet(preferences, [](TreePropertySheet& sheet) {
        auto* title = ShowPage<FontPage>(sheet, "Title");
        EXPECT_NE(title, nullptr);
        if (!title) return QDialogButtonBox::Cancel;
        Retype(title->SizeBox()->lineEdit(), QStringLiteral("24"));
        title->StyleBox()->setFocus();
        ChooseWithKeys(title->StyleBox(), QStringLiteral("Italic"));

        auto* format = ShowPage<FormatPage>(sheet, "Format");
        EXPECT_NE(format, nullptr);
        if (!format) return QDialogButtonBox::Cancel;
        Retype(FieldWithId(format, 1560), QStringLiteral("20"));
        ChooseWithKeys(format->TimeSignatureBox(), QStringLiteral("6/8"));

        QWidget* grace = ShowPage<QWidget>(sheet, "Gracenotes");
        EXPECT_NE(grace, nullptr);
        if (!grace) return QDialogButtonBox::Cancel;
        Retype(grace->findChild<QLineEdit*>(QStringLiteral("grace0")), QStringLiteral("55"));
        Retype(grace->findChild<QLineEdit*>(QStringLiteral("grace9")), QStringLiteral("5000"));
        return QDialogButtonBox::Ok;
    });
    EXPECT_TRUE(h.ui.Messages().empty());
    // The sheet remembers the page it closed on.
    EXPECT_EQ(h.App().Settings().GetSettingInt(314), 13);

    // The open score takes the title font for titles inserted from now on;
    // its page keeps its margins.
    EXPECT_EQ(open->Score()->m_titleFonts[0].logFont.height, -24);
    EXPECT_EQ(open->Score()->m_pageSettings.margins.top, openPage.margins.top);
    EXPECT_NE(open->Score()->m_pageSettings.margins.top, 200);

    // A score made now already takes the new defaults.
    AppDocument* before = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Score()->m_titleFonts[0].logFont.height, -24);

    ASSERT_TRUE(h.Restart());
    const ConfigSettingsTable& settings = h.App().Settings();
    EXPECT_EQ(settings.GetSettingInt(17), 24);
    EXPECT_EQ(settings.GetSettingInt(18), 500) << "italic, no longer bold";
    EXPECT_EQ(settings.GetSettingInt(19), 1);
    EXPECT_EQ(settings.GetSettingInt(89), 20);
    EXPECT_EQ(settings.GetSettingString(103), "6/8");
    EXPECT_EQ(settings.GetSettingInt(118), 55);
    EXPECT_EQ(settings.GetSettingInt(127), 5000) << "only the spin keeps to the limits";

    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(doc, nullptr);
    const CVantraDoc& score = *doc->Score();
    EXPECT_EQ(score.m_titleFonts[0].logFont.height, -24);
    EXPECT_EQ(score.m_titleFonts[0].logFont.italic, 1);
    EXPECT_EQ(score.m_defaultFormat.beats, 6);
    EXPECT_EQ(score.m_defaultFormat.beatUnit, 8);
    EXPECT_EQ(score.m_pageSettings.margins.top, 200);
}

TEST(PreferencesWindowTest, CancelKeepsTheSettingsButRemembersThePage) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    const ConfigSettingsTable before = h.App().Settings();
    int sampleRows = -1;
    WithSheet(h.App().Router().Action(appcmd::kPreferences), [&](TreePropertySheet& sheet) {
        // The Samples page of the sample library is one of the sheet's pages.
        if (auto* samples = ShowPage<HostedPage>(sheet, "Samples")) {
            if (auto* page = qobject_cast<SamplesPage*>(samples->Content())) sampleRows = page->List()->Model().Count();
        }
        if (auto* grace = ShowPage<QWidget>(sheet, "Gracenotes")) {
            Retype(grace->findChild<QLineEdit*>(QStringLiteral("grace0")), QStringLiteral("99"));
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_GT(sampleRows, 0);
    ConfigSettingsTable after = h.App().Settings();
    EXPECT_EQ(after.GetSettingInt(118), before.GetSettingInt(118));
    EXPECT_EQ(after.GetSettingInt(314), 13);
    after.SetEntry(314, before.Name(314), before.Flags(314), before.GetSettingString(314));
    after.SetEntry(315, before.Name(315), before.Flags(315), before.GetSettingString(315));
    EXPECT_EQ(after, before) << "nothing but the page and the tree width changed";
}

// Changes one value of a page as a user would: moves the first sample down
// on the Samples page, makes a new command on the Keyboard page; on the
// others ticks the first check box, else moves the first list on by one,
// else types into the first field. Returns what it changed ("" when the
// page has nothing to change).
QString ChangeSomething(QWidget* page) {
    const auto usable = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
    if (auto* samples = page->findChild<SamplesPage*>()) {
        ListBoxEx* list = samples->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(0).center());
        QTest::mouseClick(samples->Strip()->GetButton(kListMovedDown), Qt::LeftButton);
        return "sample moved down";
    }
    if (auto* keys = page->findChild<KeyboardPage*>()) {
        QTest::mouseClick(keys->CommandStrip()->GetButton(kListNewRow), Qt::LeftButton);
        QTest::keyClicks(keys->Commands()->Editor(), "Reel");
        QTest::keyClick(keys->Commands()->Editor(), Qt::Key_Return);
        return "new user command";
    }
    for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
        if (!usable(box)) continue;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        return "check box " + box->text();
    }
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        if (!usable(box) || box->count() < 2) continue;
        box->setFocus();
        QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        return "list " + box->objectName();
    }
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!usable(edit) || edit->isReadOnly()) continue;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "1");
        return "field " + edit->objectName();
    }
    return {};
}

// Apply lights up as soon as a value changes, on every page of the sheet,
// and goes grey again once it has applied.
TEST(PreferencesWindowTest, ApplyLightsUpForAChangeOnEveryPage) {
    AppHarness h;
    // The Keyboard page saves to a map of the test's own.
    const std::filesystem::path map = h.folder / "keys.map";
    std::filesystem::copy_file(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt", map);
    h.store.SetString("Settings", "MapFile", map.string());
    ASSERT_TRUE(h.Start({}));
    QStringList unlit;
    int pages = 0;
    WithSheet(h.App().Router().Action(appcmd::kPreferences), [&](TreePropertySheet& sheet) {
        QPushButton* apply = sheet.Buttons()->button(QDialogButtonBox::Apply);
        QTreeWidget* tree = sheet.Tree();
        std::vector<bool> seen(static_cast<size_t>(sheet.PageCount()), false);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Home);
        for (int step = 0; step < 60 && tree->currentItem(); ++step) {
            const int index = sheet.ActivePage();
            QWidget* page = sheet.Page(index);
            if (page && page->isVisible() && !seen[static_cast<size_t>(index)]) {
                seen[static_cast<size_t>(index)] = true;
                ++pages;
                const QString caption = tree->currentItem()->text(0);
                EXPECT_FALSE(apply->isEnabled()) << caption.toStdString();
                const QString changed = ChangeSomething(page);
                if (changed.isEmpty() || !apply->isEnabled()) unlit << caption + " (" + changed + ")";
                if (apply->isEnabled()) QTest::mouseClick(apply, Qt::LeftButton);
                EXPECT_FALSE(apply->isEnabled()) << "after Apply, " << caption.toStdString();
            }
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down);
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_EQ(pages, 17);
    EXPECT_TRUE(unlit.isEmpty()) << unlit.join(", ").toStdString();
}

TEST(HeaderFooterSheetTest, TheScoresHeaderAndFontChangeOnOkOnly) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    ASSERT_NE(doc, nullptr);
    CVantraDoc& score = *doc->Score();
    score.SetModifiedFlag(false);
    const std::string oldHeader = score.m_headerText;
    QAction* command = h.App().Router().Action(appcmd::kHeaderFooter);
    ASSERT_NE(command, nullptr);
    emit h.App().Frame()->TopMenu("&File")->aboutToShow();
    ASSERT_TRUE(command->isEnabled());

    // Cancel changes nothing in the score.
    WithSheet(command, [](TreePropertySheet& sheet) {
        if (auto* headings = qobject_cast<HeadingsPage*>(sheet.Page(0))) {
            Retype(headings->HeaderBox()->lineEdit(), QStringLiteral("Never kept"));
        }
        return QDialogButtonBox::Cancel;
    });
    EXPECT_EQ(score.m_headerText, oldHeader);
    EXPECT_FALSE(score.IsModified());

    WithSheet(command, [](TreePropertySheet& sheet) {
        EXPECT_FALSE(sheet.ApplyButton()->isVisible());
        auto* headings = qobject_cast<HeadingsPage*>(sheet.Page(0));
        EXPECT_NE(headings, nullptr);
        if (!headings) return QDialogButtonBox::Cancel;
        Retype(headings->HeaderBox()->lineEdit(), QStringLiteral("&[Title]\\tPage &[Page]"));
        auto* font = ShowPage<FontPage>(sheet, "Header");
        EXPECT_NE(font, nullptr);
        if (font) Retype(font->SizeBox()->lineEdit(), QStringLiteral("14"));
        return QDialogButtonBox::Ok;
    });
    EXPECT_EQ(score.m_headerText, "&[Title]\xC2\xB8Page &[Page]");
    EXPECT_EQ(score.m_headerFont.logFont.height, -14);
    EXPECT_TRUE(score.IsModified());
    EXPECT_EQ(h.App().Settings().GetSettingInt(167), 2) << "the sheet reopens on the Header font page";
    EXPECT_EQ(h.App().Settings().GetSettingString(183), "") << "the defaults are not touched";
}

}  // namespace
}  // namespace vantra

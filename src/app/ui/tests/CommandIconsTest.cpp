#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include "app/ui/AppCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/CommandRouter.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

// Every button of the Standard and Play bars shows an icon (the theme's,
// else the program's own drawing) and names its command in its tooltip.
TEST(CommandIconsTest, ToolbarButtonsShowIconsWithTheirTextsAsTooltips) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    for (const char* caption : {"Standard", "Play"}) {
        QToolBar* bar = h.App().Frame()->Toolbar(caption);
        ASSERT_NE(bar, nullptr) << caption;
        int buttons = 0;
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->objectName() == "qt_toolbar_ext_button" || !button->isVisibleTo(bar)) continue;
            ++buttons;
            EXPECT_FALSE(button->icon().isNull()) << caption << ": " << button->text().toStdString();
            EXPECT_FALSE(button->toolTip().isEmpty()) << caption << ": " << button->text().toStdString();
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << button->text().toStdString();
        }
        EXPECT_GE(buttons, std::string_view(caption) == "Standard" ? 10 : 1) << caption;
    }
}

TEST(CommandIconsTest, EveryThemedCommandHasADrawnFallback) {
    for (int id : {appcmd::kFileNew, appcmd::kFileOpen, appcmd::kFileSave, appcmd::kSaveAll, appcmd::kCut,
                   appcmd::kCopy, appcmd::kPaste, appcmd::kUndo, appcmd::kRedo, appcmd::kPrint, appcmd::kPageView,
                   appcmd::kAbout, appcmd::kPlay, appcmd::kStop, appcmd::kPlayLoop, appcmd::kRecordWave,
                   appcmd::kScrollWhilePlaying, appcmd::kInsertStaff, appcmd::kInsertTitle, appcmd::kInsertBar,
                   appcmd::kFileClose, appcmd::kFileSaveAs, appcmd::kSendMail, appcmd::kWebPage, appcmd::kCloseAll,
                   appcmd::kCloseAllButThis, appcmd::kTabs, appcmd::kToggleTabs, appcmd::kNewProject,
                   appcmd::kCloseProject, appcmd::kImportMusicXml, appcmd::kExport, appcmd::kWindowCascade,
                   appcmd::kWindowTileHorz, appcmd::kWindowTileVert}) {
        EXPECT_STRNE(CommandIcons::ThemeName(id), "") << id;
        const QImage image = CommandIcons::DrawnForCommand(id).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull()) << id;
        int inked = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 12) << "command " << id << " draws something";
    }
    EXPECT_TRUE(CommandIcons::ForCommand(appcmd::kExit).isNull()) << "a command without an icon shows its text";
}

// A command's icon, resolved when first shown, is the theme's icon or the
// program's drawing as before, in every size and mode (each drawn size made
// when first asked for, the others scaled from it as before): a disabled
// button's icon is greyed.
TEST(CommandIconsTest, IconsResolvedWhenShownMatchTheThemeOrTheDrawing) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    for (int id : {appcmd::kFileNew, appcmd::kPlay, appcmd::kInsertBar}) {
        const QIcon lazy = CommandIcons::ForCommand(id);
        const QIcon eager = QIcon::fromTheme(QString::fromLatin1(CommandIcons::ThemeName(id)),
                                             CommandIcons::DrawnForCommand(id));
        ASSERT_FALSE(lazy.isNull()) << id;
        for (int size : {12, 16, 20, 24, 32, 48}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_EQ(lazy.pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32),
                          eager.pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32))
                    << id << " at " << size;
            }
        }
        EXPECT_NE(lazy.pixmap(16, 16, QIcon::Normal).toImage(), lazy.pixmap(16, 16, QIcon::Disabled).toImage()) << id;
    }
}

// A desktop icon theme that holds a command's icon gives it; without a theme
// of the desktop's own (the toolkit's "hicolor" fallback holds application
// icons only) the program's drawing shows, also when a "hicolor" folder
// holds an icon of that name.
TEST(CommandIconsTest, TheDesktopThemeGivesIconsAndHicolorIsNotSearched) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    for (const char* theme : {"desk", "hicolor"}) {
        const QString folder = themes.filePath(QString::fromLatin1(theme));
        ASSERT_TRUE(QDir().mkpath(folder + "/16x16/actions"));
        QFile index(folder + "/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=T\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QPixmap red(16, 16);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(folder + "/16x16/actions/document-new.png"));
    }
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    const QImage drawn = CommandIcons::DrawnForCommand(appcmd::kFileNew).pixmap(16, 16).toImage();

    QIcon::setThemeName("desk");
    const QImage themed = CommandIcons::ForCommand(appcmd::kFileNew).pixmap(16, 16).toImage();
    EXPECT_EQ(themed.pixelColor(8, 8), QColor(Qt::red)) << "the desktop's theme gives the icon";
    const QImage notThemed = CommandIcons::ForCommand(appcmd::kPlay).pixmap(16, 16).toImage();
    EXPECT_EQ(notThemed, CommandIcons::DrawnForCommand(appcmd::kPlay).pixmap(16, 16).toImage())
        << "a command the theme lacks is drawn";

    QIcon::setThemeName("hicolor");
    EXPECT_EQ(CommandIcons::ForCommand(appcmd::kFileNew).pixmap(16, 16).toImage(), drawn);

    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}

// How much dark ink a widget shows: the sum over its pixels of how far each
// is from white.
double InkOf(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    }
    return ink;
}

// With no score open Cut, Copy and Paste are off on the Standard bar as in
// the Edit menu, and their buttons look it: drawn far paler than once they
// work (notes selected with the keys, then copied). The toolkit's greying
// left their dark ink nearly as it was, and they looked on.
TEST(CommandIconsTest, ToolbarButtonsOfCommandsThatAreOffLookGreyed) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    testing::ShowActiveMainWindow(h);
    MainFrame* window = h.App().Frame();
    QToolBar* bar = window->Toolbar("Standard");
    ASSERT_NE(bar, nullptr);
    const int ids[] = {appcmd::kCut, appcmd::kCopy, appcmd::kPaste};
    std::map<int, QToolButton*> buttons;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr) buttons[button->defaultAction()->data().toInt()] = button;
    }
    QMenu* edit = window->TopMenu("&Edit");
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    std::map<int, double> off;
    for (int id : ids) {
        ASSERT_TRUE(buttons.count(id)) << id;
        EXPECT_FALSE(h.App().Router().Action(id)->isEnabled()) << id << " is off in the Edit menu";
        EXPECT_FALSE(buttons[id]->isEnabled()) << id << " is off on the toolbar";
        off[id] = InkOf(*buttons[id]);
    }

    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    testing::TypeKeys(view->viewport(), "A B C Shift+Left Shift+Left Ctrl+C");
    h.App().UpdateUi();
    for (int id : ids) {
        ASSERT_TRUE(buttons[id]->isEnabled()) << id << " works with notes selected and copied";
        EXPECT_LT(off[id], 0.6 * InkOf(*buttons[id])) << id << " looks greyed when off";
    }
}

// The Window menu shows its commands with their icons.
TEST(CommandIconsTest, TheWindowMenuShowsIcons) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    QMenu* window = h.App().Frame()->TopMenu("&Window");
    ASSERT_NE(window, nullptr);
    int withIcons = 0;
    for (QAction* action : window->actions()) {
        if (action->text() == "Close A&ll" || action->text() == "&Tabs" || action->text() == "T&oggle Tabs") {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
            ++withIcons;
        }
    }
    EXPECT_EQ(withIcons, 3);
}

// The Integrity Check split button runs the check used last and shows it.
TEST(CommandIconsTest, TheIntegrityButtonRepeatsTheCheckUsedLast) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    QToolButton* button = app.Frame()->IntegrityButton();
    ASSERT_NE(button, nullptr);
    app.UpdateUi();
    EXPECT_FALSE(button->isEnabled()) << "no document, no check";
    app.NewDocument(DocumentKind::Score);
    app.UpdateUi();
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Integrity Check: Form");
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kIntegrityParts));
    EXPECT_EQ(app.IntegrityMode(), 2);
    EXPECT_EQ(button->text(), "Integrity Check: Parts");
    EXPECT_TRUE(button->isChecked());
    button->click();  // the button part: Parts again, which turns the check off
    EXPECT_EQ(app.IntegrityMode(), 0);
    EXPECT_EQ(button->text(), "Integrity Check: Parts");
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(app.Settings().GetSettingInt(VantraApp::kSettingIntegrityMode), 0);
}

}  // namespace
}  // namespace vantra

// The property sheets follow the user's settings: every page of a sheet
// shows its tooltips with the delay and style of the General page, and a
// sheet opens where the last sheet, of any kind, was closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QRect>
#include <QToolTip>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/CustomHeadingDialog.h"
#include "controls/ListBoxEx.h"
#include "controls/SuperTooltip.h"
#include "playback/ui/SamplesPage.h"
#include "prefs/PropertyPage.h"
#include "prefs/TreePropertySheet.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

struct TooltipCase {
    const char* delay;  // setting 129, ms
    const char* style;  // setting 130
    int expectedDelay;
    SuperTipStyle expectedStyle;
};

class SheetTooltipsTest : public ::testing::TestWithParam<TooltipCase> {};

// Insert > Staff's sheet and the Preferences sheet: each page's tooltips.
TEST_P(SheetTooltipsTest, EveryPageOfTheStaffSheetAndPreferencesTakesTheUsersTooltipSettings) {
    const TooltipCase& c = GetParam();
    AppHarness h;
    h.settings = {{129, c.delay}, {130, c.style}};
    ASSERT_TRUE(h.Start({}));
    ASSERT_NE(testing::NewScoreView(h), nullptr);
    for (const int command : {appcmd::kInsertStaff, appcmd::kPreferences}) {
        int pagesSeen = 0;
        testing::WhenNextDialogShows([&](QDialog& dialog) {
            auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            for (int i = 0; i < sheet->PageCount(); ++i) {
                const SuperTooltip* tips = sheet->Page(i)->Tooltip();
                EXPECT_EQ(tips->Style(), c.expectedStyle) << "page " << sheet->Page(i)->Caption().toStdString();
                if (c.expectedStyle != SuperTipStyle::None) { EXPECT_EQ(tips->Delay(), c.expectedDelay); }
                ++pagesSeen;
            }
        });
        h.App().Router().Action(command)->trigger();
        Settle();
        EXPECT_GT(pagesSeen, 2) << "command " << command;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SheetTooltipsTest,
                         ::testing::Values(TooltipCase{"1200", "0", 1200, SuperTipStyle::Rich},
                                           TooltipCase{"700", "1", 700, SuperTipStyle::Plain},
                                           TooltipCase{"700", "2", 700, SuperTipStyle::None},
                                           TooltipCase{"0", "0", 0, SuperTipStyle::None}));

// The plain tip of the Samples page's list, asked for as the mouse resting
// on it asks: shown with tooltips on, not with them off.
TEST(SheetTooltipsOffTest, ThePlainTipsOfThePreferencesPagesFollowTheDelayToo) {
    for (const char* delay : {"700", "0"}) {
        SCOPED_TRACE(delay);
        AppHarness h;
        h.settings = {{129, delay}, {130, "0"}};
        ASSERT_TRUE(h.Start({}));
        bool shown = false;
        bool found = false;
        testing::WhenNextDialogShows([&](QDialog& dialog) {
            auto* samples = dialog.findChild<SamplesPage*>();
            ASSERT_NE(samples, nullptr);
            QWidget* list = samples->List();
            ASSERT_FALSE(list->toolTip().isEmpty());
            found = true;
            QToolTip::hideText();
            const QPoint at(10, 10);
            QHelpEvent ask(QEvent::ToolTip, at, list->mapToGlobal(at));
            QApplication::sendEvent(list, &ask);
            shown = QToolTip::isVisible() && QToolTip::text() == list->toolTip();
            QToolTip::hideText();
        });
        h.App().Router().Action(appcmd::kPreferences)->trigger();
        Settle();
        ASSERT_TRUE(found);
        EXPECT_EQ(shown, std::string(delay) != "0");
    }
}

// The custom header editor that the Headings page's button opens shows its
// tips as the sheet's pages do.
TEST_P(SheetTooltipsTest, TheCustomHeaderEditorOfTheHeadingsPageTakesThemToo) {
    const TooltipCase& c = GetParam();
    AppHarness h;
    h.settings = {{129, c.delay}, {130, c.style}};
    ASSERT_TRUE(h.Start({}));
    bool editorSeen = false;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        QPushButton* custom = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "&Custom Header") custom = button;
        }
        ASSERT_NE(custom, nullptr);
        for (int i = 0; i < sheet->PageCount(); ++i) {
            if (sheet->Page(i)->isAncestorOf(custom)) sheet->SetActivePage(i);
        }
        ASSERT_TRUE(custom->isVisible());
        testing::WhenNextDialogShows([&](QDialog& inner) {
            auto* editor = qobject_cast<CustomHeadingDialog*>(&inner);
            ASSERT_NE(editor, nullptr);
            editorSeen = true;
            EXPECT_EQ(editor->Tooltip()->Style(), c.expectedStyle);
            if (c.expectedStyle != SuperTipStyle::None) { EXPECT_EQ(editor->Tooltip()->Delay(), c.expectedDelay); }
        });
        QTest::mouseClick(custom, Qt::LeftButton);
        Settle();
    });
    h.App().Router().Action(appcmd::kPreferences)->trigger();
    Settle();
    EXPECT_TRUE(editorSeen);
}

TEST(SheetPlacementTest, ASheetOpensWhereTheLastSheetOfAnyKindWasClosed) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ASSERT_NE(testing::NewScoreView(h), nullptr);
    // Wide enough for every page of both sheets, which widen a sheet too
    // narrow for their pages.
    const QRect movedTo(130, 90, 1000, 700);
    QRect staffSheetAt;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        dialog.setGeometry(movedTo);
        staffSheetAt = dialog.geometry();
    });
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    ASSERT_EQ(staffSheetAt, movedTo);
    EXPECT_EQ(h.App().Settings().GetSettingString(313), "130,90,1130,790,1,0");

    QRect preferencesAt;
    testing::WhenNextDialogShows([&](QDialog& dialog) { preferencesAt = dialog.geometry(); });
    h.App().Router().Action(appcmd::kPreferences)->trigger();
    Settle();
    EXPECT_EQ(preferencesAt, movedTo);

    // A malformed placement leaves the sheet where it would open anyway.
    h.App().Settings().SetSettingString(313, "10,20,30,40", 0);
    QRect againAt;
    testing::WhenNextDialogShows([&](QDialog& dialog) { againAt = dialog.geometry(); });
    h.App().Router().Action(appcmd::kPreferences)->trigger();
    Settle();
    EXPECT_NE(againAt, QRect(10, 20, 20, 20));
    EXPECT_GE(againAt.width(), TreePropertySheet::kMinWidth);
}

}  // namespace
}  // namespace vantra

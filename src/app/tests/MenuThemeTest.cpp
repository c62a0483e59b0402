#include <gtest/gtest.h>

#include "app/MenuTheme.h"

namespace vantra {
namespace {

// The menu display format's values and the bars' and panes' themes they
// give: "Office 2000", "Custom" and values the list does not have share one.
TEST(MenuThemeTest, EachFormatGivesItsBarAndPaneThemes) {
    struct Case {
        int style;
        int bars;
        int panes;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 6}, {5, 1, 1}, {-1, 1, 1}, {77, 1, 1}};
    for (const Case& c : cases) {
        const MenuTheme theme = MenuTheme::ForStyle(c.style);
        EXPECT_EQ(theme.barTheme, c.bars) << c.style;
        EXPECT_EQ(theme.paneTheme, c.panes) << c.style;
        // Text stays readable on the item under the mouse.
        EXPECT_NE(theme.hotFill, theme.hotText) << c.style;
    }
    EXPECT_NE(MenuTheme::ForStyle(2).barBottom, MenuTheme::ForStyle(3).barBottom) << "the looks differ";
}

}  // namespace
}  // namespace vantra

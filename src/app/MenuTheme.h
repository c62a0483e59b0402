#pragma once

#include <cstdint>

namespace vantra {

// The look of the main window's menus, toolbars and panes that the "Menu
// display format" setting chooses: the theme numbers of the command bars
// and of the docking panes, and the colours they are drawn in.
struct MenuTheme {
    static constexpr int kSetting = 131;

    // The styles the setting offers, in the order of its list.
    enum Style { kOfficeXp = 0, kOffice2000 = 1, kOffice2003 = 2, kWindowsXp = 3, kVs2005 = 4, kCustom = 5 };

    int barTheme = 1;   // the command bars' theme number
    int paneTheme = 1;  // the docking panes' theme number
    // Colours as 0xRRGGBB.
    std::uint32_t barTop = 0;      // toolbars and the menu bar, from their top ...
    std::uint32_t barBottom = 0;   // ... to their bottom
    std::uint32_t barLine = 0;     // the line under a bar
    std::uint32_t text = 0;        // menu and button text
    std::uint32_t menuBack = 0;    // an open menu
    std::uint32_t hotFill = 0;     // the item or button under the mouse
    std::uint32_t hotLine = 0;     // its frame
    std::uint32_t hotText = 0;     // its text
    std::uint32_t paneTitle = 0;   // a docking pane's title
    std::uint32_t paneText = 0;

    // The theme of a setting value; values other than 0, 2, 3 and 4 (1,
    // 5 "Custom", anything out of range) give the Office 2000 theme.
    static MenuTheme ForStyle(int style);
};

}  // namespace vantra

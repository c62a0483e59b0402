#pragma once

#include <QString>

#include "app/MenuTheme.h"

namespace vantra {

// The kinds of widget that take the theme. A widget's style sheet reaches
// every widget inside it, and each widget given a sheet parses its own copy
// and restyles all it holds: each kind gets the rules of what it draws and
// of the menus it may hold, and nothing else.
enum class ThemedPart {
    MenuBar,  // the menu bar and its menus
    Menu,     // a menu standing alone (the tabs' menus, a toolbar's menu)
    ToolBar,  // a toolbar, its buttons and their menus
};

// The style sheet that draws a part of the main window (the menu bar, the
// menus or the toolbars) in a theme's colours. Other widgets keep the
// platform's look; the docking panes' titles take the theme through their
// own style (PaneTitleStyle).
QString MenuThemeSheet(const MenuTheme& theme, ThemedPart part);

}  // namespace vantra

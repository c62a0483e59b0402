#pragma once

#include <QString>

#include "app/MenuTheme.h"

namespace vantra {

// The style sheet that draws the menu bar, the menus, the toolbars and the
// docking panes' titles in a theme's colours. Other widgets keep the
// platform's look.
QString MenuThemeSheet(const MenuTheme& theme);

}  // namespace vantra

#pragma once

#include <QIcon>

namespace vantra {

// The icons of the commands on the toolbars and in the menus: the desktop
// theme's standard icon of the command (the freedesktop names:
// document-new, document-open, edit-undo, media-playback-start ...) and,
// where the theme has none, an icon the program draws itself. A command
// without an icon gets a null icon, and its button shows its text.
class CommandIcons {
public:
    static QIcon ForCommand(int id);
    // The program's own drawing of the command's icon (null when it has none).
    static QIcon DrawnForCommand(int id);
    // The theme name of the command's icon (empty when it has none).
    static const char* ThemeName(int id);
};

}  // namespace vantra

#pragma once

#include <string>
#include <vector>

namespace vantra {

// The menu bar and toolbars as data: the main frame builds its menus from
// it, so every item's id and text sit in one table.
struct MenuItem {
    enum class Kind { Command, Separator, Popup, RecentFiles, RecentProjects, TabColors, WindowList, ToolbarList };
    Kind kind = Kind::Command;
    int id = 0;
    std::string text;
    std::vector<MenuItem> children;
};

struct ToolbarLayout {
    enum class Dock { Top, Left, Right, Bottom };
    std::string caption;
    std::vector<int> commands;  // 0 is a separator
    bool visibleByDefault = false;
    Dock dock = Dock::Top;
};

class MenuLayout {
public:
    static const std::vector<MenuItem>& MenuBar();
    static const std::vector<ToolbarLayout>& Toolbars();
    // The menu of the tab row's free space: Close All, Tabs, Toggle Tabs.
    static const std::vector<MenuItem>& TabRowMenu();
    // The context menu of a document tab.
    static const std::vector<MenuItem>& TabMenu();
    // The menu text of a command as the menus show it, or "" when the menus
    // do not name it.
    static std::string TextOf(int id);
    // The zoom box's entries.
    static std::vector<std::string> ZoomEntries();
};

}  // namespace vantra

#pragma once

#include <string>
#include <vector>

namespace vantra {

class KeyBindingTable;

// The keyboard map's commands as submenus of the score view's context
// menu: one submenu a category, from the bar-line category to the end of
// the map, with the commands that fit the instrument of the staff the menu
// is opened on.
struct KeymapMenu {
    struct Item {
        int id = 0;
        std::string label;
        int instrument = 0;  // 0 any, 1 pipes, 2 drums, 3 other instruments
        std::string keys;    // the keys the map binds to it ("Ctrl+E, B")
    };
    struct Submenu {
        std::string title;
        std::vector<Item> items;  // empty: the menu shows "No commands"
    };

    // staffKind: 0 pipes, 1 drums, 2 other.
    static std::vector<Submenu> Build(const KeyBindingTable& keys, int staffKind);
    // The instrument a binding's name is tagged with: 1 "(Pipes)", 2
    // "(Drums)", 3 "(Other)", 4 "(Colln)" (the collection's table), 0 none.
    static int InstrumentTag(const std::string& name);
};

}  // namespace vantra

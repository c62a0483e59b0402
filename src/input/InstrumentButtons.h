#pragma once

// The instrument panel's ten programmable function buttons: which bank the
// held modifier keys choose, where each button's binding is kept (the word
// of its numbered setting), what its label and tooltip read, what a click
// does, and the assign menu of the bindings a button can take.

#include <cstdint>
#include <string>
#include <vector>

namespace vantra {

class KeyBindingTable;

class InstrumentButtons {
public:
    static constexpr int kButtons = 10;
    static constexpr int kFirstSetting = 320;  // setting 320 + bank + button
    static constexpr int kNoBank = -1;
    static constexpr int kResetEntry = 32760;  // the view's pending entry state is reset

    // None: bank 0; Shift alone: 10; Ctrl alone: 20; Alt alone: 30; any
    // other combination: no bank (clicks and assignments then use bank 0).
    static int Bank(bool shift, bool ctrl, bool alt);
    static int SettingNumber(int bank, int button);

    struct Label {
        std::string text;     // the command part up to its first blank
        std::string tooltip;  // the command with its key in parentheses
        int context = 0;      // 0 none, 1 pipes, 2 drums, 3 other
    };
    // Binding 0 (or one the map does not have) is an unassigned button: empty texts.
    static Label LabelFor(const KeyBindingTable& table, int binding);

    enum class Action { None, RunString, Latch, Release };
    struct Click {
        Action action = Action::None;
        uint32_t command = 0;  // the command id to send (Latch) or kResetEntry (Release)
    };
    // A click on a button holding binding while latched tells whether this
    // button is the latched one: a command string runs; a command id is
    // sent and latched, and a second click on the latched button releases
    // it and resets the entry state; id 0 and unassigned buttons do nothing.
    static Click OnClick(const KeyBindingTable& table, int binding, bool latched);

    struct MenuItem {
        int binding = 0;
        std::string text;
        int context = 0;
        bool checked = false;
    };
    struct Submenu {
        std::string category;
        bool checked = false;  // holds the button's current binding
        std::vector<MenuItem> items;
    };
    // Every binding from the first of category "NoteModifier" to the end,
    // one submenu per run of a category. Each item carries its binding
    // index itself, so no count of bindings can make an item name another.
    static std::vector<Submenu> AssignMenu(const KeyBindingTable& table, int current);
};

}  // namespace vantra

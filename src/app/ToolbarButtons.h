#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantra {

// The buttons of the toolbars as the user arranged them with Customize:
// for each toolbar (by its caption) its commands in order, 0 standing for
// a separator. Every toolbar starts from its default set; only toolbars
// that differ from it are kept in the settings.
//
// A toolbar button may also open a menu: one of the menu bar's menus (by
// its place, from kFirstBuiltInMenu) or a menu the user made (from
// kFirstUserMenu). A user's menu is edited like a toolbar under its key
// (MenuKey), holds commands and separators but no menus, and goes when
// no toolbar holds it any more.
class ToolbarButtons {
public:
    static constexpr int kSeparator = 0;
    static constexpr int kFirstBuiltInMenu = 0x18000;
    static constexpr int kFirstUserMenu = 0x19000;
    using Bar = std::vector<int>;

    static bool IsMenu(int command) { return command >= kFirstBuiltInMenu; }
    static bool IsUserMenu(int command) { return command >= kFirstUserMenu; }
    // The key under which a user's menu is edited ("#<id>").
    static std::string MenuKey(int menu);

    ToolbarButtons() = default;
    explicit ToolbarButtons(std::vector<std::pair<std::string, Bar>> defaults);

    // The toolbars' captions, and the ids of the user's menus.
    std::vector<std::string> Captions() const;
    std::vector<int> Menus() const;
    // The toolbar's buttons now and at first; empty for a caption it lacks.
    const Bar& Buttons(std::string_view caption) const;
    const Bar& Default(std::string_view caption) const;
    bool IsCustomized(std::string_view caption) const;

    // Edits of one toolbar; false (nothing changed) for a caption it lacks,
    // an index outside the toolbar, a command the toolbar already has (a
    // separator may stand more than once) or a move past either end.
    bool Insert(std::string_view caption, size_t index, int command);
    bool Remove(std::string_view caption, size_t index);
    bool Move(std::string_view caption, size_t index, int delta);
    void Reset(std::string_view caption);

    // A new empty menu of the user's put on a toolbar at index; its id, or 0
    // (nothing made) where the button could not go.
    int InsertNewMenu(std::string_view caption, size_t index, std::string_view name);
    // A user's menu's name; "" for an id it lacks. Renaming refuses an
    // empty name; the characters the settings text uses (';', '=') become
    // blanks.
    std::string MenuName(int menu) const;
    bool RenameMenu(int menu, std::string_view name);
    // Whether a toolbar shows the same here and in other: the same buttons,
    // and each menu of the user's on it with the same name and items.
    bool ShowsAlike(const ToolbarButtons& other, std::string_view caption) const;

    // The customized toolbars as text ("Standard=57600,57601,0,57607;Play=32840"),
    // the user's menus after them ("#102400:Tunes=32840,32839"), and back.
    // Reading takes only toolbars it knows and, in them, only the commands
    // known accepts and the menus the text holds; a toolbar whose text is
    // not a list of numbers keeps its buttons. Returns the number of
    // toolbars and menus taken.
    std::string Format() const;
    int Parse(std::string_view text, const std::function<bool(int)>& known);

    bool operator==(const ToolbarButtons& other) const { return m_bars == other.m_bars; }

private:
    struct Entry {
        std::string caption;
        Bar defaults;
        Bar buttons;
        int menu = 0;      // a user's menu: its id
        std::string name;  // and its name
        bool operator==(const Entry& other) const = default;
    };
    Entry* Find(std::string_view caption);
    const Entry* Find(std::string_view caption) const;
    bool HeldByAToolbar(int menu) const;
    bool ParseMenu(std::string_view key, std::string_view list, const std::function<bool(int)>& known);

    std::vector<Entry> m_bars;
};

}  // namespace vantra

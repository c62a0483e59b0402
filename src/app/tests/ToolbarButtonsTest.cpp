/*
 * Tests ToolbarButtons, which keeps the command ids on each toolbar and on each user menu beside a
 * default set. Its edits return false and change nothing when refused. Format writes only toolbars
 * that differ from the default, and Parse reads that text back. Bars builds two default toolbars,
 * where 0 in a list is kSeparator.
 */
#include <gtest/gtest.h>

#include "app/ToolbarButtons.h"

namespace vantra {
namespace {

using Bar = ToolbarButtons::Bar;

ToolbarButtons Bars() { return ToolbarButtons({{"Standard", {1, 2, 0, 3}}, {"Play", {10, 11}}}); }

// Move shifts the item at an index by a delta: Move("Standard", 5, -4) takes 7 from index 5 to
// index 1. Insert accepts an index equal to the size, which appends, but not beyond it. The
// refused table runs its calls in order when it is built.
TEST(ToolbarButtonsTest, EditsChangeOneToolbarAndRefuseWhatCannotBe) {
    ToolbarButtons bars = Bars();
    EXPECT_TRUE(bars.Remove("Standard", 1));
    EXPECT_EQ(bars.Buttons("Standard"), (Bar{1, 0, 3}));
    EXPECT_TRUE(bars.Insert("Standard", 3, 7));
    EXPECT_TRUE(bars.Insert("Standard", 0, ToolbarButtons::kSeparator));
    EXPECT_TRUE(bars.Insert("Standard", 0, ToolbarButtons::kSeparator)) << "separators may repeat";
    EXPECT_EQ(bars.Buttons("Standard"), (Bar{0, 0, 1, 0, 3, 7}));
    EXPECT_TRUE(bars.Move("Standard", 5, -4));
    EXPECT_EQ(bars.Buttons("Standard"), (Bar{0, 7, 0, 1, 0, 3}));
    const struct {
        const char* what;
        bool done;
    } refused[] = {
        {"a command twice on one toolbar", bars.Insert("Standard", 0, 3)},
        {"an index past the end", bars.Insert("Standard", 7, 8)},
        {"a toolbar that is not there", bars.Insert("Nope", 0, 8)},
        {"removing past the end", bars.Remove("Standard", 6)},
        {"moving past the top", bars.Move("Standard", 0, -1)},
        {"moving past the bottom", bars.Move("Standard", 5, 1)},
    };
    for (const auto& r : refused) EXPECT_FALSE(r.done) << r.what;
    EXPECT_EQ(bars.Buttons("Standard"), (Bar{0, 7, 0, 1, 0, 3})) << "refused edits change nothing";
    EXPECT_TRUE(bars.Insert("Play", 2, 3)) << "a command may be on two toolbars";
    EXPECT_FALSE(bars.IsCustomized("Nope"));
    bars.Reset("Standard");
    EXPECT_EQ(bars.Buttons("Standard"), (Bar{1, 2, 0, 3}));
    EXPECT_FALSE(bars.IsCustomized("Standard"));
    EXPECT_TRUE(bars.IsCustomized("Play"));
}

// Format writes "caption=ids" per changed toolbar, joined by ";". Parse returns how many toolbars
// it took, and reading the text back into defaults gives an equal object.
TEST(ToolbarButtonsTest, OnlyChangedToolbarsAreKeptAndReadBack) {
    ToolbarButtons bars = Bars();
    EXPECT_EQ(bars.Format(), "");
    bars.Remove("Standard", 3);
    bars.Insert("Standard", 0, 9);
    EXPECT_EQ(bars.Format(), "Standard=9,1,2,0");
    bars.Remove("Play", 0);
    bars.Remove("Play", 0);
    EXPECT_EQ(bars.Format(), "Standard=9,1,2,0;Play=") << "an emptied toolbar is kept empty";

    ToolbarButtons read = Bars();
    EXPECT_EQ(read.Parse(bars.Format(), [](int) { return true; }), 2);
    EXPECT_EQ(read, bars);
}

// The callback decides which ids still exist, and rejected ids are skipped. A repeated command
// keeps its first place, but separators may repeat. A non-numeric or negative entry discards that
// whole toolbar. An unknown caption or a part without "=" is skipped.
TEST(ToolbarButtonsTest, ReadingSkipsWhatItDoesNotKnow) {
    const struct {
        const char* text;
        Bar standard;
        int taken;
    } cases[] = {
        {"Standard=3,1", {3, 1}, 1},
        {"Standard=3,99,1", {3, 1}, 1},      // a command the program no longer has
        {"Standard=3,3,0,0", {3, 0, 0}, 1},  // a command twice
        {"Standard=3,x", {1, 2, 0, 3}, 0},   // not a list of numbers: kept as it was
        {"Standard=-3", {1, 2, 0, 3}, 0},
        {"Gone=1;Standard", {1, 2, 0, 3}, 0},
        {"", {1, 2, 0, 3}, 0},
    };
    for (const auto& c : cases) {
        ToolbarButtons bars = Bars();
        EXPECT_EQ(bars.Parse(c.text, [](int command) { return command < 50; }), c.taken) << c.text;
        EXPECT_EQ(bars.Buttons("Standard"), c.standard) << c.text;
        EXPECT_EQ(bars.Buttons("Play"), (Bar{10, 11})) << c.text;
    }
}

// A menu of the user's: made on a toolbar, filled and named like a toolbar,
// kept in the text with the toolbar that holds it, gone with its button.
TEST(ToolbarButtonsTest, AUsersMenuIsFilledNamedKeptAndGoesWithItsButton) {
    // InsertNewMenu returns 0 when refused and otherwise the new menu's id. builtIn is a menu-bar
    // menu id, which may go on a toolbar but not inside a user menu.
    ToolbarButtons bars = Bars();
    const int builtIn = ToolbarButtons::kFirstBuiltInMenu + 4;
    EXPECT_EQ(bars.InsertNewMenu("Nope", 0, "New Menu"), 0);
    EXPECT_EQ(bars.InsertNewMenu("Standard", 9, "New Menu"), 0) << "an index past the end";
    const int menu = bars.InsertNewMenu("Play", 1, "New Menu");
    ASSERT_TRUE(ToolbarButtons::IsUserMenu(menu));
    EXPECT_EQ(bars.Buttons("Play"), (Bar{10, menu, 11}));
    EXPECT_EQ(bars.Captions(), (std::vector<std::string>{"Standard", "Play"})) << "a menu is no toolbar";
    EXPECT_EQ(bars.Menus(), (std::vector<int>{menu}));
    const std::string key = ToolbarButtons::MenuKey(menu);
    EXPECT_EQ(bars.InsertNewMenu(key, 0, "Inner"), 0) << "no menu in a menu";
    EXPECT_TRUE(bars.Insert(key, 0, 3));
    EXPECT_TRUE(bars.Insert(key, 1, ToolbarButtons::kSeparator));
    EXPECT_TRUE(bars.Insert(key, 2, 10));
    EXPECT_FALSE(bars.Insert(key, 0, builtIn)) << "no menu in a menu";
    EXPECT_FALSE(bars.Insert(key, 0, menu));
    EXPECT_TRUE(bars.Insert("Standard", 0, builtIn)) << "a menu of the menu bar on a toolbar";
    EXPECT_FALSE(bars.Insert("Standard", 0, menu + 1)) << "a menu that is not there";
    // Names are trimmed, and ";" and "=" become spaces, since the saved text uses them as
    // separators: " Tunes; A=B " gives "Tunes  A B".
    EXPECT_FALSE(bars.RenameMenu(menu, "  ")) << "no empty name";
    EXPECT_TRUE(bars.RenameMenu(menu, " Tunes; A=B "));
    EXPECT_EQ(bars.MenuName(menu), "Tunes  A B");

    ToolbarButtons renamed = bars;
    EXPECT_TRUE(renamed.ShowsAlike(bars, "Play"));
    renamed.RenameMenu(menu, "Other");
    EXPECT_FALSE(renamed.ShowsAlike(bars, "Play")) << "the menu's button shows its name";
    EXPECT_TRUE(renamed.ShowsAlike(bars, "Standard"));

    // A user menu is saved after the toolbars as its key, ":", its name, "=" and its ids. The
    // callback below must accept builtIn, or Standard's first entry would be dropped on reading.
    const std::string text = bars.Format();
    EXPECT_EQ(text, "Standard=" + std::to_string(builtIn) + ",1,2,0,3;Play=10," + std::to_string(menu) + ",11;" +
                        key + ":Tunes  A B=3,0,10");
    ToolbarButtons read = Bars();
    EXPECT_EQ(read.Parse(text, [](int command) { return command < 50 || command == ToolbarButtons::kFirstBuiltInMenu + 4; }), 3);
    EXPECT_EQ(read, bars);

    // Taking the button off drops the menu; a menu in the text that no
    // toolbar holds, or with a broken key, is not read.
    EXPECT_TRUE(bars.Remove("Play", 1));
    EXPECT_TRUE(bars.Menus().empty());
    EXPECT_EQ(bars.MenuName(menu), "");
    // Each text is read without producing a menu: one menu that no toolbar holds, and two whose
    // keys the reader does not take as user menus.
    const char* dropped[] = {"#102400:Lost=3", "#12:Low=3;Play=12", "#1024x:Bad=3;Play=10,1024"};
    for (const char* t : dropped) {
        ToolbarButtons other = Bars();
        other.Parse(t, [](int) { return true; });
        EXPECT_TRUE(other.Menus().empty()) << t;
    }
}

}  // namespace
}  // namespace vantra

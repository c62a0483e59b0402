#include <gtest/gtest.h>

#include "app/ToolbarButtons.h"

namespace vantra {
namespace {

using Bar = ToolbarButtons::Bar;

ToolbarButtons Bars() { return ToolbarButtons({{"Standard", {1, 2, 0, 3}}, {"Play", {10, 11}}}); }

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

}  // namespace
}  // namespace vantra

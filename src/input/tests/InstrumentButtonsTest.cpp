// The instrument panel's function buttons: banks, labels, clicks and the
// assign menu.
#include <gtest/gtest.h>

#include "input/InstrumentButtons.h"
#include "input/KeyBindingTable.h"
#include "input/KeyString.h"

namespace vantra {
namespace {

KeyBindingTable SmallMap() {
    return KeyBindingTable({
        {"Note.G", 0x47, "{NoteLowG}"},                        // 0
        {"NoteModifier.Double_Dot\t(Pipes)", 0x44, "0x5A0B"},  // 1
        {"NoteModifier.Cut", 0, "0x0"},                         // 2
        {"Bar.Repeat_Left", 0, "{BarRepeatLeft}"},              // 3
        {"Bar.Double", 0, "0x7D02"},                            // 4
    });
}

TEST(InstrumentButtonsTest, ModifierKeysChooseTheBankAndItsSettings) {
    struct Case {
        bool shift, ctrl, alt;
        int bank, settingOfLast;
    };
    const Case cases[] = {
        {false, false, false, 0, 329}, {true, false, false, 10, 339}, {false, true, false, 20, 349},
        {false, false, true, 30, 359}, {true, true, false, InstrumentButtons::kNoBank, 329},
        {true, true, true, InstrumentButtons::kNoBank, 329},
    };
    for (const Case& c : cases) {
        const int bank = InstrumentButtons::Bank(c.shift, c.ctrl, c.alt);
        EXPECT_EQ(bank, c.bank) << c.shift << c.ctrl << c.alt;
        EXPECT_EQ(InstrumentButtons::SettingNumber(bank, 9), c.settingOfLast);
    }
}

TEST(InstrumentButtonsTest, LabelsShowTheCommandAndTheTooltipItsKey) {
    const KeyBindingTable table = SmallMap();
    const auto label = InstrumentButtons::LabelFor(table, 1);
    EXPECT_EQ(label.text, "Double Dot");
    EXPECT_EQ(label.tooltip, "Double Dot  (" + GetKeyString(0x44) + ")");
    EXPECT_EQ(label.context, 1);
    for (int unassigned : {0, 5, -3}) {
        const auto none = InstrumentButtons::LabelFor(table, unassigned);
        EXPECT_TRUE(none.text.empty() && none.tooltip.empty()) << unassigned;
    }
}

TEST(InstrumentButtonsTest, ClicksRunStringsLatchCommandsAndReleaseThem) {
    using A = InstrumentButtons::Action;
    struct Case {
        int binding;
        bool latched;
        A action;
        uint32_t command;
    };
    const Case cases[] = {
        {1, false, A::Latch, 0x5A0B},
        {1, true, A::Release, InstrumentButtons::kResetEntry},
        {3, false, A::RunString, 0},
        {2, false, A::None, 0},  // id 0
        {0, false, A::None, 0},  // unassigned
        {9, false, A::None, 0},  // beyond the map
    };
    const KeyBindingTable table = SmallMap();
    for (const Case& c : cases) {
        const auto click = InstrumentButtons::OnClick(table, c.binding, c.latched);
        EXPECT_EQ(click.action, c.action) << c.binding;
        EXPECT_EQ(click.command, c.command) << c.binding;
    }
}

TEST(InstrumentButtonsTest, AssignMenuGroupsCategoriesFromTheFirstNoteModifier) {
    const auto menu = InstrumentButtons::AssignMenu(SmallMap(), 4);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].category, "NoteModifier");
    EXPECT_FALSE(menu[0].checked);
    ASSERT_EQ(menu[0].items.size(), 2u);
    EXPECT_EQ(menu[0].items[0].binding, 1);
    EXPECT_EQ(menu[0].items[0].text, "Double Dot\t" + GetKeyString(0x44));
    EXPECT_EQ(menu[0].items[0].context, 1);
    EXPECT_EQ(menu[1].category, "Bar");
    EXPECT_TRUE(menu[1].checked);
    EXPECT_TRUE(menu[1].items[1].checked);
    EXPECT_EQ(menu[1].items[1].binding, 4);
}

// More than 256 bindings after the first note modifier: every item still
// names its own binding (a number packed into a menu id once spilled over).
TEST(InstrumentButtonsTest, AssignMenuReachesEveryBindingOfALargeMap) {
    std::vector<KeyBinding> bindings{{"Note.G", 0, "{NoteLowG}"}};
    for (int i = 0; i < 300; ++i) bindings.push_back({"NoteModifier.M" + std::to_string(i), 0, "0x100"});
    const auto menu = InstrumentButtons::AssignMenu(KeyBindingTable(std::move(bindings)), 290);
    ASSERT_EQ(menu.size(), 1u);
    ASSERT_EQ(menu[0].items.size(), 300u);
    EXPECT_EQ(menu[0].items[299].binding, 300);
    EXPECT_EQ(menu[0].items[299].text, "M299");
    EXPECT_TRUE(menu[0].items[289].checked);
    EXPECT_EQ(menu[0].items[289].binding, 290);
}

}  // namespace
}  // namespace vantra

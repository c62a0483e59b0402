/*
 * Checks that a menu item's text is its prompt's part after the newline, followed by a tab and the
 * key bound to that command when one exists.
 */
#include <gtest/gtest.h>

#include "input/KeyBindingTable.h"
#include "view/CommandMenuText.h"

namespace vantra {
namespace {

TEST(CommandMenuTextTest, ShortTextOfThePromptWithItsKey) {
    const KeyBindingTable keys({{"Edit.Undo", 0x74, "0xE12B"}});
    EXPECT_EQ(CommandMenuText("Undo the last action\nUndo", 0xE12B, keys), "Undo\tF5");
    EXPECT_EQ(CommandMenuText("Redo the previously undone action\nRedo", 0xE12C, keys), "Redo");
    EXPECT_EQ(CommandMenuText("No short text", 0xE12C, keys), "No short text");
}

}  // namespace
}  // namespace vantra

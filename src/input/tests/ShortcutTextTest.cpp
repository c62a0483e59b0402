/*
 * Tests of the shortcut text helpers against a small key-binding table. Each table row holds a
 * command name (with an optional context tag in parentheses), a key word and the command id as
 * text. GetShortcutText is checked for the label it writes, the context it returns and the key it
 * reports. ShortcutForCommand is checked for the menu shortcut column, CommandKeyIn for a
 * collection's row menu, and IdlePrompt for the status-bar help prompt.
 */
#include "input/ShortcutText.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantra {
namespace {

class ShortcutTextTest : public ::testing::Test {
protected:
    // Binding indices 0 to 5 in this order; the minus cases below name rows 4 and 5 by position,
    // so inserting a row shifts them.
    KeyBindingTable m_table{{
        {"Play.Play", 0x74, "0x8148"},             // F5
        {"Note.Dot\t(Drums)", 0x8041, "0x2041"},   // Drums:A
        {"Play.Lower", 0x75, "0x81aa"},            // F6, lower-case id text
        {"Edit.Unkeyed", 0, "0x8150"},
        {"UserDefined.Run", 0x0C31, "A8"},         // Ctrl+Shift+1
        {"UserDefined.Walk", 0x02410042, "B"},     // Alt+A, B
    }};
};

TEST_F(ShortcutTextTest, LabelsOfCommandIds)
{
    // One GetShortcutText call: the input label, the expected label, the expected returned context
    // and the expected key word.
    struct Case {
        const char* what;
        int value;
        const char* label;
        // When set, the id is masked with 0x2FFF before lookup: 0x3041 & 0x2FFF = 0x2041, the
        // Note.Dot row.
        bool mask;
        // Tab form replaces whatever follows the tab with the key text; paren form turns the tab
        // into a space and appends the key in parentheses after a new tab.
        bool tabForm;
        const char* result;
        // The context number the label's tag gives: 1 for (Pipes), 2 for (Drums), 3 for (Other), 0
        // for none; the tag is removed from the label either way.
        int context;
        uint32_t key;
    } cases[] = {
        {"tab form drops the old key text", 0x8148, "Play\tF9", false, true, "Play\tF5", 0, 0x74},
        {"paren form keeps it", 0x8148, "Play\tF9", false, false, "Play F9\t(F5)", 0, 0x74},
        {"context tag of an unbound id", 0x9999, "Tap (Drums)\tX", false, true, "Tap \tX", 2, 0},
        {"pipes tag removed everywhere", 0x8148, "(Pipes)Go(Pipes)", false, true, "Go\tF5", 1, 0x74},
        {"lower-case id text is not found", 0x81AA, "Lower", false, true, "Lower", 0, 0},
        {"mask takes the id & 0x2FFF", 0x3041, "Dot", true, true, "Dot\tA", 0, 0x8041},
        {"without the mask 0x3041 is not bound", 0x3041, "Dot", false, true, "Dot", 0, 0},
        {"a binding without key trims the tab", 0x8150, "Erase\tDel", false, true, "Erase", 0, 0},
        {"minus a binding index, paren form", -4, "Run", false, false, "Run\t(Ctrl+Shift+1)", 0, 0},
        {"minus a pair binding, tab form", -5, "Walk", false, true, "Walk\tAlt+A, B", 0, 0},
        {"minus a binding that does not exist", -99, "Gone (Other)", false, true, "Gone ", 3, 0},
        {"the smallest int names no binding", std::numeric_limits<int>::min(), "Odd", false, true, "Odd", 0, 0},
    };
    // A negative value -n names binding row n directly, so -4 is UserDefined.Run and -5 is
    // UserDefined.Walk. In those cases the key out-parameter is expected to be 0. The smallest int
    // has no positive counterpart in int, and its case expects no binding.
    for (const Case& c : cases) {
        std::string label = c.label;
        // Seeded with a value no case expects, so every case proves the function writes the key,
        // even 0 when nothing is bound.
        uint32_t key = 0xDEAD;
        int context = GetShortcutText(m_table, c.value, label, &key, c.mask, c.tabForm);
        EXPECT_EQ(label, c.result) << c.what;
        EXPECT_EQ(context, c.context) << c.what;
        EXPECT_EQ(key, c.key) << c.what;
    }
}

TEST_F(ShortcutTextTest, ShortcutColumnOfMenus)
{
    EXPECT_EQ(ShortcutForCommand(m_table, 0x8148, 0), "F5");
    EXPECT_EQ(ShortcutForCommand(m_table, 0x8150, 0), "");
    EXPECT_EQ(ShortcutForCommand(m_table, 0x9999, 0), "");
    // The tests expect 0x7500 to name the first UserDefined row and 0x7501 the second, counting
    // only UserDefined rows.
    EXPECT_EQ(ShortcutForCommand(m_table, 0x7500, 0), "Ctrl+Shift+1");
    EXPECT_EQ(ShortcutForCommand(m_table, 0x7501, 0), "Alt+A, B");
    EXPECT_EQ(ShortcutForCommand(m_table, 0x7502, 0), "");  // past the user-defined bindings
    // 0x4000 | (3 << 8) | 1 is 0x4301; with base 3 the test expects the same Ctrl+Shift+1 as the
    // first UserDefined row.
    EXPECT_EQ(ShortcutForCommand(m_table, 0x4000 | (3 << 8) | 1, 3), "Ctrl+Shift+1");  // button 3, item 1 from base 3
    EXPECT_EQ(ShortcutForCommand(m_table, 0x40FF, 0), "");  // beyond the table
}

TEST(ShortcutText, NoUserDefinedBindingMeansNoShortcut)
{
    // Without any UserDefined row, 0x7500 has nothing to index and yields an empty string.
    KeyBindingTable table({{"Play.Play", 0x74, "0x8148"}});
    EXPECT_EQ(ShortcutForCommand(table, 0x7500, 0), "");
}

// The key a collection's row menu shows: the collection's own binding of the
// command, else one that works everywhere; never a binding without a key
// (listed first) or one of a score's staff context.
TEST(CommandKeyInTest, TheKeyOfTheWindowsOwnContextComesFirst)
{
    // Looked up with context 0x2000 (Colln). A binding with key 0 is skipped, a staff-context
    // binding (Pipes, Drums) is never taken, and the context bits are not part of the returned
    // text.
    const KeyBindingTable table{{
        {"Edit.Delete", 0, "0xE12E"},                          // no key
        {"Collection.Delete (Colln)", 0x2000 | 0x1000 | 0x2E, "0xE12E"},  // Colln:Delete
        {"Edit.Cut", 0x858, "0xE123"},                          // Ctrl+X
        {"Note.Open (Pipes)", 0x4000 | 0x4F, "0xE126"},         // Pipes:O
        {"Collection.Open_Music (Colln)", 0x2000 | 0x0D, "0xE126"},  // Colln:Enter
        {"Drum.Insert (Drums)", 0x8000 | 0x1000 | 0x2D, "0xE12D"},  // Drums:Insert only
        {"Edit.Pair", 0x08420043, "0xE122"},                    // Ctrl+B, C
    }};
    struct Case {
        uint32_t command;
        const char* key;
    } cases[] = {
        {0xE12E, "Delete"}, {0xE123, "Ctrl+X"}, {0xE126, "Enter"}, {0xE12D, ""}, {0xE122, "Ctrl+B, C"}, {0xE999, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandKeyIn(table, c.command, 0x2000), c.key) << std::hex << c.command;
}

TEST(IdlePromptTest, NamesTheKeyOfHelpTopicsOrTheMenu)
{
    // IdlePrompt names the key bound to command 0xE143.
    const KeyBindingTable withF1{{{"Menu.Help", 0x70, "0xE143"}}};
    EXPECT_EQ(IdlePrompt(withF1), "For Help, press F1");
    // F1 bound to another command does not matter; only the key of 0xE143 is named.
    const KeyBindingTable withF2{{{"Menu.Help", 0x71, "0xE143"}, {"Play.Play", 0x70, "0x8148"}}};
    EXPECT_EQ(IdlePrompt(withF2), "For Help, press F2") << "the key the map binds, whichever it is";
    // With no binding for 0xE143 the prompt falls back to the menu path.
    EXPECT_EQ(IdlePrompt(KeyBindingTable{}), "For Help, choose Help > Help Topics");
}

}  // namespace
}  // namespace vantra

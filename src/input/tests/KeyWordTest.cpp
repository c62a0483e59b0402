/*
 * Tests the path of a key press from a toolkit event to a stored code. TranslateQtKey turns a
 * QtKeyEvent into a KeyStroke, or into nothing for keys the word cannot hold. BuildKeyWord then
 * packs the stroke and its KeyTarget, which is the collection's table flag plus an optional staff
 * kind, into a 16-bit word. A two-key code keeps the first word in its high half. GetKeyString
 * gives the display text and hides the context, while FormatKeyCode and ParseKeyCode give a file
 * form that round-trips exactly.
 */
#include "input/KeyString.h"
#include "input/QtKeyTranslation.h"
#include "input/ShortcutKeyWord.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

using namespace qtkey;

// Staff kind of a drum staff in KeyTarget. The cases also use 0 for a pipe staff and 2 for any
// other staff.
constexpr int kDrums = 1;

// Key words of real key events, from the toolkit's key numbers to the word
// the main frame looks up.
TEST(KeyWord, FromToolkitEvents)
{
    // The first KeyTarget field marks the collection's table. The word gets 0x4000, 0x8000 or
    // 0xC000 for staff kinds 0, 1 and 2, and 0x2000 in the collection's table, where no instrument
    // context is added. For example, Ctrl+Shift+F5 on a drum staff gives 0x8000, Ctrl 0x0800,
    // Shift 0x0400 and key 0x74, so 0x8C74.
    struct Case {
        const char* what;
        QtKeyEvent event;
        KeyTarget target;
        uint16_t word;
    } cases[] = {
        {"Ctrl+Shift+F5 on a drum staff", {0x01000034, kControlModifier | kShiftModifier}, {false, kDrums}, 0x8C74},
        {"Left arrow, no view", {kLeft, 0}, {false, std::nullopt}, 0x1025},
        {"Shift+Down arrow on a pipe staff", {kDown, kShiftModifier}, {false, 0}, 0x5428},
        {"keypad Left (Num Lock off) is not extended", {kLeft, kKeypadModifier}, {false, 0}, 0x4025},
        {"keypad 5", {'5', kKeypadModifier}, {false, std::nullopt}, 0x65},
        {"keypad Enter is extended", {kEnter, kKeypadModifier}, {false, std::nullopt}, 0x100D},
        {"main Enter", {kReturn, 0}, {false, std::nullopt}, 0x0D},
        {"Delete in the collection's table", {kDelete, 0}, {true, std::nullopt}, 0x302E},
        {"Ctrl+C in the collection's table: no instrument context", {'C', kControlModifier}, {true, 2}, 0x2843},
        {"Alt+A in a view with no current staff (kind 0)", {'A', kAltModifier}, {false, 0}, 0x4241},
        {"Shift+3 arrives as '#'", {'#', kShiftModifier}, {false, std::nullopt}, 0x433},
        {"Shift+Tab arrives as Backtab", {kBacktab, kShiftModifier}, {false, std::nullopt}, 0x409},
        {"other staff, Insert", {kInsert, 0}, {false, 2}, 0xD02D},
        {"right Ctrl is extended", {kControl, kControlModifier, true}, {false, std::nullopt}, 0x1811},
        {"left Ctrl is not", {kControl, kControlModifier, false}, {false, std::nullopt}, 0x0811},
        {"lower-case letter key", {'g', 0}, {false, std::nullopt}, 0x47},
        {"apostrophe", {'\'', 0}, {false, std::nullopt}, 0xDE},
        {"F24", {kF24, 0}, {false, std::nullopt}, 0x87},
    };
    for (const Case& c : cases) {
        std::optional<KeyStroke> stroke = TranslateQtKey(c.event);
        // A stroke must exist before a word can be built from it.
        ASSERT_TRUE(stroke) << c.what;
        EXPECT_EQ(BuildKeyWord(*stroke, c.target), c.word) << c.what << std::hex << " got "
                                                           << BuildKeyWord(*stroke, c.target);
    }
}

TEST(KeyWord, KeysTheWordCannotHold)
{
    // Meta, a non-ASCII character and a toolkit key outside the handled set all give no stroke.
    EXPECT_FALSE(TranslateQtKey({kMeta, 0}));
    EXPECT_FALSE(TranslateQtKey({0x00E9, 0}));      // e acute
    EXPECT_FALSE(TranslateQtKey({0x01000061, 0}));  // a media key
}

TEST(KeyWord, TwoKeyCodeDropsTheSecondKeysContext)
{
    // The second key's context bits are cleared: 0x8052 becomes 0x52, while the first key keeps
    // its 0x8000.
    EXPECT_EQ(MakeTwoKeyCode(0x8847, 0x8052), 0x88470052u);
    EXPECT_EQ(FirstKeyOf(0x88470052), 0x8847);
    EXPECT_EQ(SecondKeyOf(0x88470052), 0x52);
    // A single-key code is its own first key and has second key 0.
    EXPECT_EQ(FirstKeyOf(0x1025), 0x1025);
    EXPECT_EQ(SecondKeyOf(0x1025), 0);
}

// The display texts show no context. A navigation key without the extended bit reads "Num", so
// 0x25 is "Num Left" while 0x1025 is "Left". A key number without a name shows as VK_ plus hex,
// and 0 shows as empty text.
TEST(KeyString, DisplayTexts)
{
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0, ""},
        {0x0C74, "Ctrl+Shift+F5"},
        {0x8C74, "Ctrl+Shift+F5"},  // the context is not shown
        {0x02410042, "Alt+A, B"},
        {0x08470000 | 0x441, "Ctrl+G, Shift+A"},
        {0x1025, "Left"},
        {0x25, "Num Left"},
        {0x100D, "Num Enter"},
        {0x0D, "Enter"},
        {0x65, "Num 5"},
        {0x0EBE, "Ctrl+Alt+Shift+."},
        {0x302E, "Delete"},
        {0x1811, "Ctrl+Right Ctrl"},
        {0x3A, "VK_3A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetKeyString(c.code), c.text) << std::hex << c.code;
}

// The file form prefixes a context name to each key of a pair on its own: Drums, Colln, Pipes or
// Other. Codes that no key source produces stay in hex, so parsing gives the same code back.
TEST(KeyString, FileFormRoundTrip)
{
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x8C74, "Drums:Ctrl+Shift+F5"},
        {0x302E, "Colln:Delete"},
        {0x484B0058, "Pipes:Ctrl+K, X"},
        {0x08BC00BC, "Ctrl+,, ,"},
        {0x1025, "Left"},
        {0x25, "Num Left"},
        {0x1041, "0x1041"},  // an extended A has no name of its own
        {0x88470052, "Drums:Ctrl+G, R"},
        {0x08478052, "Ctrl+G, Drums:R"},
        {0x0141, "0x141"},  // bit 8 is never set by a key source
        {0xE041, "0xE041"},  // collection and instrument context together
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatKeyCode(c.code), c.text) << std::hex << c.code;
        EXPECT_EQ(ParseKeyCode(c.text), c.code) << c.text;
    }
}

TEST(KeyString, ParseAcceptsAnyCaseAndModifierOrder)
{
    // Case and modifier order are free, and the text around a key is trimmed.
    EXPECT_EQ(ParseKeyCode("shift+ctrl+f5"), 0x0C74u);
    EXPECT_EQ(ParseKeyCode(" page down "), 0x1022u);
    EXPECT_EQ(ParseKeyCode("Alt+A, B"), 0x02410042u);
    EXPECT_FALSE(ParseKeyCode("Ctrl+"));
    EXPECT_FALSE(ParseKeyCode("Hyper+A"));
    // A pair needs ", " with a space; "Ctrl+,, ," works because the comma key is followed by that
    // separator.
    EXPECT_FALSE(ParseKeyCode("A,B"));
    EXPECT_FALSE(ParseKeyCode(""));
    EXPECT_FALSE(ParseKeyCode("0x"));
    // A hex code must have digits and fit 32 bits, and nine digits do not.
    EXPECT_FALSE(ParseKeyCode("0x123456789"));
}

}  // namespace
}  // namespace vantra

/*
 * Checks KeyBindingTable's bookmarks: the index of the first binding of a category, with kNone
 * when there is no such binding. It also checks its counts, the key order that lookups use, and
 * finding a binding by command text. Each table is built straight from a list of bindings.
 */
#include "input/KeyBindingTable.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

// The default command "0x8000" is an id text, so only the user-defined bindings below carry
// command strings.
KeyBinding B(std::string name, uint32_t code, std::string command = "0x8000")
{
    return KeyBinding{std::move(name), code, std::move(command)};
}

// Seven bindings with five nonzero codes give Count 7 and KeyedCount 5. Each bookmark is the map
// index of the first binding of its category, so Cursor.Left at index 3 gives CursorStart 3.
TEST(KeyBindingTable, BookmarksOfAMixedMap)
{
    KeyBindingTable table({B("Menu.Open", 0x84F), B("Note.G", 0x47), B("NoteShape.1", 0x31), B("Cursor.Left", 0x1025),
                           B("Cursor.Right", 0), B("UserDefined.X", 0, "A"), B("UserDefined.Y", 0x859, "B")});
    EXPECT_EQ(table.Count(), 7);
    EXPECT_EQ(table.KeyedCount(), 5);
    EXPECT_EQ(table.CursorStart(), 3);
    EXPECT_EQ(table.FirstNote(), 1);
    EXPECT_EQ(table.FirstNoteShape(), 2);
    EXPECT_EQ(table.FirstUserDefined(), 5);
}

// Index 0 is a real bookmark and must differ from kNone.
TEST(KeyBindingTable, BookmarkAtIndexZeroIsNotConfusedWithNone)
{
    KeyBindingTable first({B("UserDefined.Macro1", 0, "A"), B("Note.G", 0x47)});
    KeyBindingTable none({B("Note.G", 0x47), B("Edit.Undo", 0x85A)});
    EXPECT_EQ(first.FirstUserDefined(), 0);
    EXPECT_EQ(none.FirstUserDefined(), KeyBindingTable::kNone);
    EXPECT_EQ(none.FirstNoteShape(), KeyBindingTable::kNone);
    // A user command id runs the user-defined binding; without one it runs nothing.
    EXPECT_EQ(first.UserCommandBinding(0x7500), 0);
    EXPECT_FALSE(first.UserCommandBinding(0x7501));  // index 1 is a note, not user-defined
    EXPECT_FALSE(none.UserCommandBinding(0x7500));
    // 0x7600 points 256 bindings on, far past the two in the map.
    EXPECT_FALSE(first.UserCommandBinding(0x7600));
}

// With no Cursor category, CursorStart falls back to Count: 3 here.
TEST(KeyBindingTable, NoCursorBindingCountsEveryBinding)
{
    KeyBindingTable table({B("Note.G", 0x47), B("Note.A", 0x41), B("Edit.Undo", 0)});
    EXPECT_EQ(table.CursorStart(), 3);
}

// The three bindings with code 0x41 keep their map order 1, 2, 3 and come before 0x43 at index 0,
// so the sort is stable.
TEST(KeyBindingTable, EqualCodesKeepMapOrder)
{
    KeyBindingTable table({B("A.3", 0x43), B("A.1", 0x41), B("A.2", 0x41), B("A.0", 0x41)});
    ASSERT_EQ(table.KeyedCount(), 4);
    EXPECT_EQ(table.SortedIndex(0), 1);
    EXPECT_EQ(table.SortedIndex(1), 2);
    EXPECT_EQ(table.SortedIndex(2), 3);
    EXPECT_EQ(table.SortedIndex(3), 0);
}

// Codes compare as unsigned, so 0xC84B0058 with its high bit set sorts last. Every two-key code
// exceeds 0xFFFF, so pairs follow the single keys. FirstTwoKey is 2, the sorted position of the
// first pair. Code 0 is left out.
TEST(KeyBindingTable, CodesSortUnsignedAndPairsAfterSingleKeys)
{
    uint32_t otherPair = 0xC84B0058;  // first key with the "other" context
    KeyBindingTable table({B("A.a", otherPair), B("A.b", 0x084B0058), B("A.c", 0xC041), B("A.d", 0x41), B("A.e", 0)});
    ASSERT_EQ(table.KeyedCount(), 4);
    EXPECT_EQ(table.SortedKey(0), 0x41u);
    EXPECT_EQ(table.SortedKey(1), 0xC041u);
    EXPECT_EQ(table.SortedKey(2), 0x084B0058u);
    EXPECT_EQ(table.SortedKey(3), otherPair);
    EXPECT_EQ(table.FirstTwoKey(), 2);
    EXPECT_EQ(table.SortedIndex(3), 0);
}

// With no keyed bindings, FirstTwoKey is 0, the same as KeyedCount.
TEST(KeyBindingTable, UnkeyedMapHasNoSortedKeys)
{
    KeyBindingTable table({B("A.a", 0), B("A.b", 0)});
    EXPECT_EQ(table.KeyedCount(), 0);
    EXPECT_EQ(table.FirstTwoKey(), 0);
}

TEST(KeyBindingTable, FindCommandTextIsExact)
{
    KeyBindingTable table({B("A.a", 0, "0x8148"), B("A.b", 0, "0x8148"), B("A.c", 0, "0x81aa")});
    // Two bindings share "0x8148", and the first index wins. The match is case-sensitive, so
    // "0x81AA" finds nothing.
    EXPECT_EQ(table.FindCommandText("0x8148"), 0);
    EXPECT_FALSE(table.FindCommandText("0x81AA"));
}

}  // namespace
}  // namespace vantra

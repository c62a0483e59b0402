#include "input/CommandStringCheck.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

KeyBindingTable Map()
{
    return KeyBindingTable({
        {"Note.A", 0, "0x6056"},
        {"NoteModifier.Dot", 0, "0x7021"},
        {"NoteModifier.Double_dot Extra", 0, "0x7022"},
        {"Embellishment.Doubling", 0, "0x7400"},
        {"Edit.Invisible", 0, "0x80E2"},
        {"UserDefined.One", 0, "A"},
        {"UserDefined.Two", 0, "[UserDefined.One]"},
        {"UserDefined.Three", 0, "[UserDefined.Two]B"},
    });
}

TEST(CommandStringCheck, Syntax)
{
    struct Case {
        const char* text;
        bool ok;
        size_t start;
        size_t length;
    } cases[] = {
        {"[Embellishment.Doubling]A(b,c)", true, 0, 0},
        {"[dot]\"'g@9", true, 0, 0},
        {"[Double_dot]", true, 0, 0},       // names are compared up to their first blank
        {"", true, 0, 0},
        {"A B", false, 1, 1},                // a blank fails at the blank
        {"A@b", false, 2, 1},                // the letter after the at sign
        {"A@", false, 1, 1},
        {"AB[Dot", false, 2, 1},             // the bracket without its closing one
        {"[Missing]", false, 1, 7},          // the whole name
        {"[Dot](A", false, 1, 3},            // counts only: the last name tested
        {"(A", false, 0, 0},                 // ... or nothing
        {"A]", false, 0, 0},
        {"h", false, 0, 1},
        {"[UserDefined.Two]", true, 0, 0},
    };
    KeyBindingTable table = Map();
    for (const Case& c : cases) {
        std::optional<CommandStringError> error = CheckCommandStringSyntax(table, c.text);
        EXPECT_EQ(!error, c.ok) << c.text;
        if (error) {
            EXPECT_EQ(error->message, kInvalidCommandStringText);
            EXPECT_EQ(error->start, c.start) << c.text;
            EXPECT_EQ(error->length, c.length) << c.text;
        }
    }
}

TEST(CommandStringCheck, EditThatWouldRunItselfIsRefused)
{
    KeyBindingTable table = Map();
    struct Case {
        int binding;
        const char* text;
        bool ok;
    } cases[] = {
        {5, "[UserDefined.One]", false},       // directly
        {5, "A[UserDefined.Three]", false},    // through Three and Two
        {7, "[UserDefined.One][UserDefined.One]", true},
        {6, "[Dot]A", true},
    };
    for (const Case& c : cases) {
        std::optional<CommandStringError> error = CheckCommandStringEdit(table, c.binding, c.text);
        EXPECT_EQ(!error, c.ok) << c.text;
        if (error) {
            EXPECT_NE(error->message.find("cannot run itself"), std::string::npos) << error->message;
        }
    }
}

TEST(CommandStringCheck, FindsTheCycle)
{
    KeyBindingTable table({{"UserDefined.A", 0, "[UserDefined.B]"},
                           {"UserDefined.B\t(Pipes)", 0, "[userdefined.c]"},
                           {"UserDefined.C", 0, "[UserDefined.A]"},
                           {"UserDefined.D", 0, "[UserDefined.A]"}});
    std::vector<int> cycle = FindCommandStringCycle(table);
    EXPECT_EQ(cycle, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(CycleMessage(table, cycle),
              "A command string cannot run itself: UserDefined.A -> UserDefined.B -> UserDefined.C -> UserDefined.A");
    EXPECT_TRUE(FindCommandStringCycle(Map()).empty());
}

TEST(CommandStringCheck, EditInvisibleAndIdsAreNotNested)
{
    KeyBindingTable table({{"Edit.Invisible", 0, "[Edit.Invisible]"}, {"UserDefined.X", 0, "[Edit.Invisible][Dot]"},
                           {"NoteModifier.Dot", 0, "0x7021"}});
    EXPECT_TRUE(NestedCommandStrings(table, 1).empty());
    EXPECT_TRUE(FindCommandStringCycle(table).empty());
}

}  // namespace
}  // namespace vantra

#include "input/CommandIds.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <set>

namespace vantra {
namespace {

TEST(CommandIds, TableIsSortedWithUniqueNames)
{
    std::set<std::string> names;
    uint32_t previous = 0;
    for (const CommandInfo& c : AllCommands()) {
        EXPECT_GT(c.id, previous) << c.name;
        previous = c.id;
        std::string name = text::ToLower(c.name);
        EXPECT_TRUE(names.insert(name).second) << c.name;
        EXPECT_EQ(std::string(c.name).find_first_of(" \t{}"), std::string::npos) << c.name;
        EXPECT_EQ(FindCommandById(c.id), &c) << c.name;
        // Found by its name in any case, and only by its whole name.
        EXPECT_EQ(FindCommandByName(c.name), &c) << c.name;
        EXPECT_EQ(FindCommandByName(name), &c) << c.name;
        EXPECT_EQ(FindCommandByName(text::ToUpper(c.name)), &c) << c.name;
        EXPECT_EQ(FindCommandByName(std::string(c.name) + '\x01'), nullptr) << c.name;
        // A shorter name finds nothing or the command of that very name.
        const std::string_view shorter = std::string_view(c.name).substr(1);
        const CommandInfo* other = FindCommandByName(shorter);
        if (other != nullptr) EXPECT_TRUE(text::EqualsNoCase(other->name, shorter)) << c.name;
    }
    EXPECT_EQ(FindCommandByName(""), nullptr);
}

TEST(CommandIds, Lookups)
{
    ASSERT_NE(FindCommandByName("play"), nullptr);
    EXPECT_EQ(FindCommandByName("Play")->id, cmd::kPlay);
    EXPECT_EQ(FindCommandByName("NoteLowG")->id, 24661u);
    EXPECT_EQ(FindCommandByName("Doubling")->id, 29696u);
    EXPECT_EQ(FindCommandByName("Nothing"), nullptr);
    EXPECT_EQ(FindCommandById(0x9999), nullptr);
    struct Case {
        uint32_t id;
        bool known;
    } cases[] = {
        {0x5025, true},   // a view keyboard command
        {0x6055, true},   // a note command
        {0x1073, true},   // a system key
        {0x2040, true},   // a window command
        {0xF060, true},
        {0x7500, true},   // the first user-defined command
        {0x8048, true},   // Play
        {0x9999, false},
        {0xF181, false},
        {0x4000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKnownCommandId(c.id), c.known) << std::hex << c.id;
}

}  // namespace
}  // namespace vantra

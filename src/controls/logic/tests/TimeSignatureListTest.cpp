#include <gtest/gtest.h>

#include "controls/logic/TimeSignatureList.h"

namespace vantra {
namespace {

// The default list of setting 104, with "|" standing for the separator.
std::string List(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|' && !out.empty() && out.back() == 'C') {
            out += c;  // the cut-time entry "C|"
        } else if (c == '|') {
            out += TimeSignatureList::kSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

const char* const kDefault = "C||C |2/2|2/4|3/4|4/4|5/4|3/8|6/8|9/8|12/8|Add new";

TEST(TimeSignatureListTest, FirstFillListsWithoutAddingTheCurrentValue) {
    std::string list = List(kDefault);
    const auto fill = TimeSignatureList::Prepare(list, "7/8", false, -1);
    EXPECT_EQ(list, List(kDefault));
    EXPECT_FALSE(fill.listChanged);
    EXPECT_EQ(fill.selected, -1);
    EXPECT_EQ(fill.pictureCount, 11);  // "Add new" left out
    EXPECT_EQ(fill.entries.back(), "12/8");
}

TEST(TimeSignatureListTest, LaterFillsPlaceTheCurrentValueInOrder) {
    struct Case {
        const char* current;
        const char* expected;
    } const cases[] = {
        {"7/8", "C||C |2/2|2/4|3/4|4/4|5/4|3/8|6/8|7/8|9/8|12/8|Add new"},
        {"1/2", "C||C |1/2|2/2|2/4|3/4|4/4|5/4|3/8|6/8|9/8|12/8|Add new"},
        {"3/16", "C||C |2/2|2/4|3/4|4/4|5/4|3/8|6/8|9/8|12/8|3/16|Add new"},
        {"6/8", kDefault},   // already there
        {"C ", kDefault},    // common time is 4/4, which is there
        {"", kDefault},      // no signature: nothing to place
    };
    for (const Case& c : cases) {
        std::string list = List(kDefault);
        const auto fill = TimeSignatureList::Prepare(list, c.current, true, 12);
        EXPECT_EQ(list, List(c.expected)) << c.current;
        EXPECT_EQ(fill.entries.back(), "Add new");
        if (std::string_view(c.current) == "7/8") {
            EXPECT_EQ(fill.selected, 9);
        }
    }
}

// A staff's or bar's list starts with "None", which is selected for a
// staff showing none, never goes into the stored list and is not counted
// among its pictures (the next fill's search limit).
TEST(TimeSignatureListTest, NoneIsOfferedFirstButNeverStored) {
    struct Case {
        const char* current;
        int selected;
    } const cases[] = {{"None", 0}, {"6/8", 9}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        std::string list = List(kDefault);
        const auto fill = TimeSignatureList::Prepare(list, c.current, false, 11, true);
        EXPECT_EQ(list, List(kDefault));
        ASSERT_EQ(fill.entries.size(), 12u);
        EXPECT_EQ(fill.entries.front(), "None");
        EXPECT_EQ(fill.entries.back(), "12/8");
        EXPECT_EQ(fill.pictureCount, 11);
        EXPECT_EQ(fill.selected, c.selected);
    }
    std::string list = List(kDefault);
    EXPECT_FALSE(TimeSignatureList::Add(list, "None"));
    EXPECT_EQ(list, List(kDefault));
}

TEST(TimeSignatureListTest, AddingKeepsOneEntryPerSignature) {
    std::string list = List(kDefault);
    EXPECT_TRUE(TimeSignatureList::Add(list, "7/8"));
    EXPECT_TRUE(TimeSignatureList::Add(list, "7/8"));
    EXPECT_TRUE(TimeSignatureList::Add(list, "2/4"));
    EXPECT_EQ(list, List("C||C |2/2|2/4|3/4|4/4|5/4|3/8|6/8|7/8|9/8|12/8|Add new"));
    EXPECT_FALSE(TimeSignatureList::Add(list, "x"));
    EXPECT_FALSE(TimeSignatureList::Add(list, "0/4"));

    std::string withoutAddNew = List("2/4|6/8");
    EXPECT_TRUE(TimeSignatureList::Add(withoutAddNew, "9/8"));
    EXPECT_EQ(withoutAddNew, List("2/4|6/8|9/8"));
}

TEST(TimeSignatureListTest, ParsesTheSignsOnlyOnTheValuesSide) {
    EXPECT_EQ(TimeSignatureList::Parse("C|"), (TimeSignatureList::Value{2, 2}));
    EXPECT_EQ(TimeSignatureList::Parse("C "), (TimeSignatureList::Value{4, 4}));
    EXPECT_EQ(TimeSignatureList::Parse("12/8"), (TimeSignatureList::Value{12, 8}));
    EXPECT_EQ(TimeSignatureList::Parse("common"), (TimeSignatureList::Value{0, 0}));
    // A list that holds 2/2 after "C|" keeps both: the cut entry is no comparison point.
    std::string list = List("C||4/4|Add new");
    TimeSignatureList::Prepare(list, "2/2", true, 3);
    EXPECT_EQ(list, List("C||2/2|4/4|Add new"));
}

}  // namespace
}  // namespace vantra

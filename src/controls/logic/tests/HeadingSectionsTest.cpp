/*
 * Tests HeadingSections: walking the sections of a stored heading, opening them into left, centre
 * and right edit texts, storing them back, spreading pasted text over the sections, and building
 * the font tag. Sep lets each case write the U+00B8 separator as "|".
 */
#include <gtest/gtest.h>

#include "controls/logic/HeadingSections.h"

namespace vantra {
namespace {

std::string Sep(std::string_view text) {  // "|" stands for the separator
    std::string out;
    // Each '|' becomes the multi-byte separator, and every other character is copied as it is.
    for (char c : text) out += c == '|' ? std::string(HeadingSections::kSeparator) : std::string(1, c);
    return out;
}

TEST(HeadingSectionsTest, NextSectionWalksTheSeparators) {
    const std::string heading = Sep("a||c");
    // position is the read cursor. It becomes -1 after the last section, and later calls give an
    // empty string.
    int position = 0;
    EXPECT_EQ(HeadingSections::NextSection(heading, position), "a");
    EXPECT_EQ(HeadingSections::NextSection(heading, position), "");
    EXPECT_EQ(HeadingSections::NextSection(heading, position), "c");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(HeadingSections::NextSection(heading, position), "");
}

TEST(HeadingSectionsTest, OpensEachSectionWhereItBelongs) {
    struct Case {
        const char* heading;
        int alignment;
        HeadingSections::Texts expected;
    } const cases[] = {
        {"Title", 1, {"", "Title", ""}},
        {"Title", 0, {"Title", "", ""}},
        {"Title", 2, {"", "", "Title"}},
        {"Title", 4, {"Title", "", ""}},
        {"a|b|c", 1, {"a", "b", "c"}},
        {"one<br>two|\\nx", 0, {"one\ntwo", "\nx", ""}},
    };
    // A heading with one section is placed by alignment: 0 left, 1 centre, 2 right, and 4 left as
    // the case shows. "<br>" and a typed backslash-n both come back as real newlines.
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingSections::ForEditing(Sep(c.heading), c.alignment), c.expected) << c.heading;
    }
}

TEST(HeadingSectionsTest, StoresSectionsWithoutTrailingSeparators) {
    struct Case {
        HeadingSections::Texts sections;
        const char* stored;
    } const cases[] = {
        {{"", "Centre", ""}, "|Centre"},
        {{"", "", ""}, ""},
        {{"L", "", "R"}, "L||R"},
        {{"line 1\nline 2", "", ""}, "line 1<br>line 2"},
    };
    // Trailing empty sections are not stored, and three empty sections store as an empty string.
    // Newlines are stored as "<br>".
    for (const Case& c : cases) EXPECT_EQ(HeadingSections::FromEditing(c.sections), Sep(c.stored));
    // Unlike the stored form, the preview text keeps both separators even when the end sections
    // are empty.
    EXPECT_EQ(HeadingSections::PreviewText({"", "&[Page]", ""}), Sep("|&[Page]|"));
}

TEST(HeadingSectionsTest, PastedHeadingsSpreadOverTheSections) {
    // The separator and the typed backslash-t escape both split a paste. Text with neither gives
    // no value.
    for (const std::string& pasted : {Sep("a|b|c"), std::string("a\\tb\\tc")}) {
        const auto texts = HeadingSections::Distribute(pasted);
        ASSERT_TRUE(texts) << pasted;
        EXPECT_EQ(*texts, (HeadingSections::Texts{"a", "b", "c"}));
    }
    EXPECT_FALSE(HeadingSections::Distribute("plain text"));
}

TEST(HeadingSectionsTest, FontTagDescribesTheHeadingFont) {
    FontSpec font;
    font.logFont.faceName = "Times New Roman";
    font.logFont.height = -12;
    font.logFont.weight = 700;
    font.colour = 0x0000FF;  // red
    // A height of -12 shows as 12pt, weight 700 as bold, and 0x0000FF as red. Below, 0x123456
    // prints as #563412 because the low byte is red, and italic with underline gives style=iu.
    EXPECT_EQ(HeadingSections::FontTag(font), "<font face=\"Times New Roman\" size=12pt weight=bold color=red></font>");
    font.logFont.weight = 400;
    font.logFont.italic = 1;
    font.logFont.underline = 1;
    font.colour = 0x123456;
    EXPECT_EQ(HeadingSections::FontTag(font),
              "<font face=\"Times New Roman\" size=12pt weight=normal color=#563412 style=iu></font>");
}

}  // namespace
}  // namespace vantra

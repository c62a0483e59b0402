/*
 * Checks how HeadingText rewrites header and footer texts. At level 3, SubstitutePageFields turns
 * page codes into <<page>>, the part separator into a literal \t and <br> into a literal \n, and
 * it drops other codes and markup tags; levels 1 and 2 leave the text alone. RestorePageFields
 * reverses this for page codes and separators. The split, mirror and old-alignment helpers work on
 * the up to three parts the separator divides.
 */
#include "score/document/HeadingText.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

// The separator is held as a std::string so test texts can be built with +.
const std::string kSep(HeadingText::kSeparator);

struct SubstituteCase {
    const char* name;
    std::string text;
    std::string expected;
};

class SubstitutePageFieldsTest : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(SubstitutePageFieldsTest, LevelThreeForm) {
    EXPECT_EQ(HeadingText::SubstitutePageFields(GetParam().text, 3), GetParam().expected);
}

// The Pages code is removed, which leaves two spaces in "of  <<page>>". A lower-case page code
// with an offset still becomes <<page>>, and its offset is dropped. A tag runs from a < to the
// next >, so in "a < b <i>c" everything from the first < through <i> goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstitutePageFieldsTest,
    ::testing::Values(
        SubstituteCase{"pageAndTitle", "Page &[Page]<br>&[Title]", "Page <<page>>\\n"},
        SubstituteCase{"separators", "L" + kSep + "C" + kSep + "R", "L\\tC\\tR"},
        SubstituteCase{"pagesCodeRemoved", "of &[Pages] &[page+1]", "of  <<page>>"},
        SubstituteCase{"everyOccurrenceOfATag", "<b>a</b><b>b", "ab"},
        // An unclosed "<" ends the tag removal; codes after it are still handled.
        SubstituteCase{"unclosedTag", "a < b &[Title]", "a < b "},
        SubstituteCase{"unclosedCode", "x &[Title y", "x &[Title y"},
        SubstituteCase{"tagSpanningToNextClose", "a < b <i>c", "a c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadingTextTest, LevelsOneAndTwoKeepTheText) {
    std::string text = "Page &[Page]<br>" + kSep + "<b>x</b>";
    EXPECT_EQ(HeadingText::SubstitutePageFields(text, 1), text);
    EXPECT_EQ(HeadingText::SubstitutePageFields(text, 2), text);
}

TEST(HeadingTextTest, RestoreUndoesTheOldPageCodeAndSeparator) {
    // A page code's offset is lost at level 3, so restoring gives back only a plain &[Page].
    std::string saved = HeadingText::SubstitutePageFields("L" + kSep + "Page &[Page]", 3);
    EXPECT_EQ(HeadingText::RestorePageFields(saved), "L" + kSep + "Page &[Page]");
}

TEST(HeadingTextTest, SplitUsesAtMostThreeParts) {
    using V = std::vector<std::string>;
    EXPECT_EQ(HeadingText::SplitParts("only"), V{"only"});
    EXPECT_EQ(HeadingText::SplitParts(kSep + "C" + kSep), (V{"", "C", ""}));
    // After the second separator, the rest of the text, separators included, stays in the third
    // part.
    EXPECT_EQ(HeadingText::SplitParts("a" + kSep + "b" + kSep + "c" + kSep + "d"), (V{"a", "b", "c" + kSep + "d"}));
}

TEST(HeadingTextTest, MirrorPutsTheRightPartFirst) {
    EXPECT_EQ(HeadingText::MirrorParts("L" + kSep + "C" + kSep + "R"), "R" + kSep + "C" + kSep + "L");
    // A single part counts as the left one, so mirroring puts it last, behind two empty parts.
    EXPECT_EQ(HeadingText::MirrorParts("L"), kSep + kSep + "L");
}

TEST(HeadingTextTest, OldAlignmentMovesTextIntoItsPart) {
    EXPECT_EQ(HeadingText::PrefixForOldAlignment("T", 0), "T");
    EXPECT_EQ(HeadingText::PrefixForOldAlignment("T", 1), kSep + "T");
    EXPECT_EQ(HeadingText::PrefixForOldAlignment("T", 2), kSep + kSep + "T");
}

}  // namespace
}  // namespace vantra

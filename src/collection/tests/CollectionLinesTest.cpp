#include "collection/CollectionColumn.h"
#include "collection/CollectionLines.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

TEST(NextToken, SplitsAtEveryDelimiterAndEndsWithMinusOne) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a\tb", {"a", "b"}},
        {"a\t\tb", {"a", "", "b"}},
        {"\ta", {"", "a"}},
        {"a\t", {"a"}},  // a delimiter at the very end gives no further field
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields;
        int pos = 0;
        while (pos >= 0 && pos < static_cast<int>(std::string(c.text).size()))
            fields.push_back(CollectionLines::NextToken(c.text, '\t', pos));
        EXPECT_EQ(fields, c.fields) << c.text;
        EXPECT_EQ(pos, std::string(c.text).empty() ? 0 : -1) << c.text;
    }
    int outside = 7;
    EXPECT_EQ(CollectionLines::NextToken("abc", '\t', outside), "");
    EXPECT_EQ(outside, -1);
}

// The nine values of a record as a vector, for compact expectations.
std::vector<std::string> Values(const CCollectionRecord& r) {
    std::vector<std::string> v;
    for (int c = 0; c < kCollectionColumnCount; ++c) v.push_back(r.ValueText(c));
    return v;
}

struct HeaderCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<int, int>> alignments;  // column, alignment, in header order
};

class HeaderLineTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLineTest, MapsFieldsToColumns) {
    const HeaderCase& c = GetParam();
    const ParsedLines parsed = CollectionLines::Parse(c.lines);
    ASSERT_TRUE(parsed.m_hadHeader);
    std::vector<std::vector<std::string>> rows;
    for (const ParsedRow& row : parsed.m_rows) {
        rows.push_back(Values(row.m_record));
        EXPECT_FALSE(row.m_fromPlainLine);
    }
    EXPECT_EQ(rows, c.rows);
    std::vector<std::pair<int, int>> alignments;
    for (const HeaderAlignment& a : parsed.m_alignments) alignments.emplace_back(a.m_column, a.m_alignment);
    EXPECT_EQ(alignments, c.alignments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderLineTest,
    testing::Values(HeaderCase{"MarksAndOrder",
                               {"<Category\t^Sig.\t>Title", "reel\t2/4\tT\tComp\t3\tf.vt3\t1\tx\ty"},
                               {{"REEL", "2/4", "T", "Comp", "3", "f.vt3", "1", "x", "y"}},
                               {{0, kAlignLeft}, {1, kAlignCenter}, {2, kAlignRight}}},
                    HeaderCase{"ReorderedAndUnmarked",
                               {"Title\tCategory\tSignature\tParts", "Jig One\tjig\t6/8\t2"},
                               {{"JIG", "6/8", "Jig One", "", "2", "", "0", "", ""}},
                               {{2, kAlignCenter}, {0, kAlignCenter}, {1, kAlignCenter}, {4, kAlignCenter}}},
                    HeaderCase{"UserSelectsUser1AndUnknownNameRepeatsThePrevious",
                               {"Category\tTitle\tUser\tMy Notes", "march\tA\tfirst\tsecond"},
                               {{"MARCH", "", "A", "", "0", "", "0", "second", ""}},
                               {{0, kAlignCenter}, {2, kAlignCenter}, {7, kAlignCenter}, {7, kAlignCenter}}},
                    HeaderCase{"FirstNameUnknownMeansCategory",
                               {"Kind\tTitle\tCategory", "a\tb\tc"},
                               {{"C", "", "b", "", "0", "", "0", "", ""}},
                               {{0, kAlignCenter}, {2, kAlignCenter}, {0, kAlignCenter}}},
                    HeaderCase{"TwoTabsStopTheHeader",
                               {"Title\tCategory\t\tComposer", "t\tc\td\te\tf"},
                               {{"C", "", "d", "e", "0", "", "0", "", ""}},
                               {{2, kAlignCenter}, {0, kAlignCenter}}},
                    HeaderCase{"LaterFieldsKeepDefaultSlots",
                               {"Title\tCategory", "t\tc\td\te\t7\tf"},
                               {{"C", "", "d", "e", "7", "f", "0", "", ""}},
                               {{2, kAlignCenter}, {0, kAlignCenter}}},
                    HeaderCase{"TenthFieldDroppedAndFurtherIgnored",
                               {"Category\tTitle", "a\tb\tc\td\t1\tf\t0\tu\tv\tw\tz"},
                               {{"A", "", "c", "d", "1", "f", "0", "u", "v"}},
                               {{0, kAlignCenter}, {2, kAlignCenter}}},
                    HeaderCase{
                        "EveryDataLineGivesARow",
                        {"Category\tTitle", "one", "x\ty"},
                        {{"ONE", "", "", "", "0", "", "0", "", ""}, {"X", "", "y", "", "0", "", "0", "", ""}},
                        {{0, kAlignCenter}, {2, kAlignCenter}}}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST(HeaderLine, IsRecognisedOnlyOnTheFirstLineAndCaseSensitively) {
    EXPECT_TRUE(CollectionLines::IsHeaderLine("xCategoryx Titles"));
    EXPECT_FALSE(CollectionLines::IsHeaderLine("category\ttitle"));
    EXPECT_FALSE(CollectionLines::IsHeaderLine("Category only"));
    const std::string plain = "A\tB\tC\tD\t1\tF\t0\tG\tH";
    const ParsedLines parsed = CollectionLines::Parse({plain, "Category\tTitle\t\t\t\t\t\t"});
    EXPECT_FALSE(parsed.m_hadHeader);
    ASSERT_EQ(parsed.m_rows.size(), 2u);
    EXPECT_EQ(parsed.m_rows[1].m_record.m_category, "CATEGORY");
}

struct PlainCase {
    const char* line;
    bool read;
    std::vector<std::string> values;
};

class PlainLineTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainLineTest, NeedsSixTabsAfterTheFirstCharacter) {
    const PlainCase& c = GetParam();
    const ParsedLines parsed = CollectionLines::Parse({c.line});
    ASSERT_EQ(parsed.m_rows.size(), c.read ? 1u : 0u);
    if (c.read) {
        EXPECT_TRUE(parsed.m_rows[0].m_fromPlainLine);
        EXPECT_EQ(Values(parsed.m_rows[0].m_record), c.values);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainLineTest,
    testing::Values(
        PlainCase{"\t2/4\tT\tC\t1\tf\t0\tu\tv", true, {"", "2/4", "T", "C", "1", "f", "0", "u", "v"}},
        PlainCase{"a\tb\tc\td\te\tf", false, {}},
        PlainCase{"a\tb\tc\td\te\tf\tg", true, {"A", "b", "c", "d", "0", "f", "0", "", ""}},
        PlainCase{"\tb\tc\td\te\tf\tg", false, {}},
        PlainCase{"reel\t2/4\tT\tC\t3 parts\tf\t2\tu\tv\textra\tmore",
                  true,
                  {"REEL", "2/4", "T", "C", "3", "f", "1", "u", "v"}},
        PlainCase{
            "jig\t6/8\tT\tC\tthree\tf\tx\tu\tv", true, {"JIG", "6/8", "T", "C", "0", "f", "0", "u", "v"}},
        PlainCase{
            "jig\t6/8\tT\tC\t -2\tf\t-1\tu\tv", true, {"JIG", "6/8", "T", "C", "-2", "f", "1", "u", "v"}}));

TEST(RecordToLine, WritesPartsAndCheckAsNumbersAndKeepsFieldsApart) {
    CCollectionRecord record("REEL", "2/4", "Tab\there", "Line\r\nbreak", 3, "Reels\\R.vt3", true, "", "u2");
    const std::string line = CollectionLines::RecordToLine(record, CollectionLines::PlainOrder());
    EXPECT_EQ(line, "REEL\t2/4\tTab here\tLine  break\t3\tReels\\R.vt3\t1\t\tu2");
    const ParsedLines back = CollectionLines::Parse({line});
    ASSERT_EQ(back.m_rows.size(), 1u);
    EXPECT_EQ(back.m_rows[0].m_record.m_user2, "u2");
}

TEST(RecordToLine, ResolvesRelativeMusicFilesForTransfer) {
    CCollectionRecord relative("JIG", "6/8", "T", "", 1, "Jig.vt3", false, "", "");
    CCollectionRecord absolute("JIG", "6/8", "T", "", 1, "/Tunes/Jig.vt3", false, "", "");
    const std::vector<int> musicFileOnly = {kColMusicfile};
    EXPECT_EQ(CollectionLines::RecordToLine(relative, musicFileOnly, "/Music/"), "/Music/Jig.vt3");
    EXPECT_EQ(CollectionLines::RecordToLine(absolute, musicFileOnly, "/Music/"), "/Tunes/Jig.vt3");
    EXPECT_EQ(CollectionLines::RecordToLine(relative, musicFileOnly), "Jig.vt3");
}

TEST(HeaderLine, NamesEveryColumnInDisplayOrderWithItsMark) {
    CollectionLayout layout = CollectionLayout::Default();
    std::swap(layout.m_columns[0], layout.m_columns[2]);
    layout.Column(kColParts)->m_alignment = kAlignRight;
    layout.Column(kColCheck)->m_alignment = kAlignCenter;
    layout.Column(kColComposer)->m_alignment = 7;  // no mark for an unknown alignment
    layout.Column(kColUser1)->m_caption = "Source";
    const std::string header = CollectionLines::HeaderLine(layout);
    EXPECT_EQ(header, "<Title\t<Signature\t<Category\tComposer\t>Parts\t<Musicfile\t^Check\t<Source\t<User2");

    // Read back, the header maps the fields to the same columns, except the
    // renamed one, which falls back to the column before it (Check) and
    // overwrites it.
    CCollectionRecord record("MARCH", "2/4", "T", "C", 4, "m.vt3", true, "s", "z");
    const std::string line = CollectionLines::RecordToLine(record, CollectionLines::DisplayOrder(layout));
    const ParsedLines parsed = CollectionLines::Parse({header, line});
    ASSERT_EQ(parsed.m_rows.size(), 1u);
    EXPECT_EQ(Values(parsed.m_rows[0].m_record),
              (std::vector<std::string>{"MARCH", "2/4", "T", "C", "4", "m.vt3", "0", "", "z"}));
    ASSERT_EQ(parsed.m_alignments.size(), 9u);
    EXPECT_EQ(parsed.m_alignments[0].m_alignment, kAlignLeft);
    EXPECT_EQ(parsed.m_alignments[3].m_alignment, kAlignCenter);
    EXPECT_EQ(parsed.m_alignments[7].m_column, kColCheck);
}

}  // namespace
}  // namespace vantra

#include "TempFolder.h"
#include "collection/CollectionColumn.h"
#include "collection/CollectionFile.h"
#include "collection/CollectionFileError.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

using namespace std::string_literals;

CollectionLayout CustomLayout() {
    CollectionLayout layout = CollectionLayout::Default();
    layout.m_filterShown = true;
    std::swap(layout.m_columns[0], layout.m_columns[2]);
    layout.Column(kColUser1)->m_visible = true;
    layout.Column(kColUser1)->m_caption = "Région";
    layout.Column(kColParts)->m_alignment = kAlignRight;
    layout.Column(kColTitle)->m_width = 312;
    layout.Column(kColTitle)->m_sortAscending = false;
    layout.m_sortOrder = {kColTitle, kColComposer};
    layout.m_groupOrder = {kColCategory};
    layout.m_groupByBoxShown = true;
    return layout;
}

const std::vector<std::string> kLines = {
    "REEL\t2/4\tThe Piper's Café\tJürgen\t4\tReels/Reel1.vt3\t1\t€5\t",
    "\t6/8\tNo category\t\t0\t\t0\t\t",
};

TEST(CollectionFile, WrittenAndReadBackIsEqual) {
    test::TempFolder folder;
    const auto path = folder / "Tunes.col";
    CollectionFile::Write(path, CustomLayout(), kLines);

    const std::string onDisk = test::TempFolder::ReadFile(path);
    ASSERT_GE(onDisk.size(), 2u);
    EXPECT_EQ(onDisk.substr(0, 2), "\x1f\x8b"s) << "collection files are written gzip-compressed";

    const CollectionFileContents back = CollectionFile::Read(path);
    EXPECT_TRUE(back.m_layoutKnown);
    EXPECT_EQ(back.m_layout, CustomLayout());
    EXPECT_EQ(back.m_lines, kLines);
}

TEST(CollectionFile, PlainFileInTheSameLayoutOpens) {
    test::TempFolder folder;
    const auto path = folder.WriteFile("Plain.col", CollectionFile::Encode(CustomLayout(), kLines));
    const CollectionFileContents back = CollectionFile::Read(path);
    EXPECT_EQ(back.m_layout, CustomLayout());
    EXPECT_EQ(back.m_lines, kLines);
}

TEST(CollectionFile, StreamIsFlagSectionLinesAndEndMark) {
    const std::string bytes = CollectionFile::Encode(CollectionLayout::Default(), {"A\tb"});
    EXPECT_EQ(bytes.substr(0, 8), "\0\0\0\0VCLS"s);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "A\tb\r\n\0"s);
    // Text is stored as Windows-1252; a character it cannot hold becomes '?'.
    const std::string transfer = CollectionFile::EncodeTransfer({"Café €\t日本", "x\r\ny"});
    EXPECT_EQ(transfer, "Caf\xE9 \x80\t??\r\nxy\r\n\0"s);
    EXPECT_EQ(CollectionFile::DecodeTransfer(transfer), (std::vector<std::string>{"Café €\t??", "xy"}));
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    bool filterShown;
};

class ReadLinesTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLinesTest, FindsTheLines) {
    const ReadCase& c = GetParam();
    const CollectionFileContents contents = CollectionFile::Decode(c.bytes);
    EXPECT_EQ(contents.m_lines, c.lines);
    EXPECT_EQ(contents.m_layout.m_filterShown, c.filterShown);
}

// A table state of a form this program does not know, with TAB bytes (a
// column count of 9), text and zero bytes in it.
const std::string kForeignState = "\x09\0\0\0\x08\0Category\x3c\0\0\0\x01\x09\x09\0\0\0\x01\0\0\0"s;
const std::string kRow = "MARCH\t2/4\tT\tC\t1\tm.vt3\t0\t\t";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLinesTest,
    testing::Values(
        ReadCase{
            "StopsAtEndMark", "\0\0\0\0"s + kForeignState + kRow + "\r\n\0garbage\x01\r\n"s, {kRow}, false},
        ReadCase{"StopsAtEmptyLine",
                 "\1\0\0\0"s + kForeignState + kRow + "\r\n\r\nA\tB\tC\tD\tE\tF\tG\r\n\0"s,
                 {kRow},
                 true},
        ReadCase{
            "LoneLfAndLastLineWithoutEnd", kRow + "\n" + kRow + "\r\n" + kRow, {kRow, kRow, kRow}, false},
        ReadCase{"NoStateSection", kRow + "\r\n\0"s, {kRow}, false},
        ReadCase{"ForeignStateWithoutRows", "\0\0\0\0"s + kForeignState + "\0"s, {}, false},
        ReadCase{"RowWithEmptyCategoryAfterForeignState",
                 "\0\0\0\0"s + kForeignState + "\t" + kRow + "\r\n\0"s,
                 {"\t" + kRow},
                 false},
        ReadCase{"EmptyStream", "", {}, false}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The own section with a payload built by hand.
std::string OwnSection(uint16_t version, std::string payload) {
    std::string s = "\0\0\0\0VCLS"s;
    s += static_cast<char>(version & 0xFF);
    s += static_cast<char>(version >> 8);
    const uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
    return s + payload;
}

// One column (Title, caption "T", width 80, shown, left, ascending), no
// sorting, no grouping, no group box.
const std::string kOneColumn = "\x01\x02\x01\0T\x50\0\0\0\x01\0\x01\0\0\0"s;

TEST(CollectionFile, OwnSectionFillsMissingColumnsAndSkipsLaterFields) {
    const CollectionFileContents contents =
        CollectionFile::Decode(OwnSection(3, kOneColumn + "\x03\0abc"s + "future") + kRow + "\r\n\0"s);
    ASSERT_EQ(contents.m_layout.m_columns.size(), 9u);
    EXPECT_EQ(contents.m_layout.m_columns[0].m_column, kColTitle);
    EXPECT_EQ(contents.m_layout.m_columns[0].m_caption, "T");
    EXPECT_EQ(contents.m_layout.m_columns[1].m_column, kColCategory);
    EXPECT_EQ(contents.m_lines, std::vector<std::string>{kRow});
}

// One earlier release kept the filter bar's text in the section (version
// 2). Such a file opens with its rows, columns and filter flag; the text is
// read past and never written again.
TEST(CollectionFile, AFilterTextKeptByAnEarlierReleaseIsReadPast) {
    std::string bytes = OwnSection(2, kOneColumn + "\x06\0walrus"s) + kRow + "\r\n\0"s;
    bytes[0] = 1;  // the filter bar showed
    const CollectionFileContents contents = CollectionFile::Decode(bytes);
    EXPECT_TRUE(contents.m_layout.m_filterShown);
    EXPECT_EQ(contents.m_layout.m_columns[0].m_caption, "T");
    EXPECT_EQ(contents.m_lines, std::vector<std::string>{kRow});
    const std::string written = CollectionFile::Encode(contents.m_layout, contents.m_lines);
    EXPECT_EQ(written.find("walrus"), std::string::npos);
    const CollectionFileContents again = CollectionFile::Decode(written);
    EXPECT_TRUE(again.m_layout == contents.m_layout);
    EXPECT_EQ(again.m_lines, contents.m_lines);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

class DamagedStreamTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStreamTest, IsRefusedWithAReason) {
    try {
        CollectionFile::Decode(GetParam().bytes);
        ADD_FAILURE() << "accepted";
    } catch (const CollectionFileError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStreamTest,
    testing::Values(
        DamagedCase{"SectionCutShort", OwnSection(1, kOneColumn).substr(0, 20)},
        DamagedCase{"SizeBeyondTheEnd",
                    OwnSection(1, kOneColumn).substr(0, 10) + "\xFF\xFF\0\0"s + kOneColumn},
        DamagedCase{"VersionZero", OwnSection(0, kOneColumn)},
        DamagedCase{"UnknownColumn", OwnSection(1, "\x01\x0C\x01\0T\x50\0\0\0\x01\0\x01\0\0\0"s)},
        DamagedCase{"ColumnTwice",
                    OwnSection(1, "\x02\x02\0\0\0\0\0\0\x01\0\x01\x02\0\0\0\0\0\0\x01\0\x01\0\0\0"s)},
        DamagedCase{"BadAlignment", OwnSection(1, "\x01\x02\x01\0T\x50\0\0\0\x01\x05\x01\0\0\0"s)},
        DamagedCase{"TooManySortColumns", OwnSection(1, "\0\x0A"s)},
        DamagedCase{"LongerThanItSays", OwnSection(1, kOneColumn + "x")},
        DamagedCase{"BinaryInsteadOfLines", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
        DamagedCase{"ControlCharacterInARow", kRow + "\x02\r\n\0"s}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vantra

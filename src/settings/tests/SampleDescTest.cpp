/*
 * Tests reading sample descriptions from the header of a .mpl sample library, and the helpers that
 * read a description's type word. MakeLibrary builds a header of little-endian words: a mark, an
 * 18-byte wave format, a count, one offset per sample, and for each sample a length-prefixed
 * description followed by an empty block section. LoadSampleDesc must fill the count and names and
 * append one grace set per sample. On any error it must leave every output as it was and name the
 * file, and the sample when one was reached. GraceSetOf and SampleKindOf decide from the
 * description's leading text.
 */
#include "settings/SampleDesc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/SampleKind.h"
#include "settings/tests/TempFolder.h"

namespace vantra {
namespace {

// Appends v as four bytes, lowest first.
void PutWord(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
}

// A sample library header as the .mpl format lays it out: mark, 18-byte wave
// format, count, offset table, then per sample its description and an empty
// block section (41 empty blocks).
std::string MakeLibrary(const std::vector<std::string>& descriptions, std::uint32_t mark = 0x10000) {
    std::string out;
    PutWord(out, mark);
    const unsigned char wave[18] = {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 16, 0, 0, 0};
    out.append(reinterpret_cast<const char*>(wave), sizeof wave);
    PutWord(out, static_cast<std::uint32_t>(descriptions.size()));
    // 26 is the mark (4) plus the wave format (18) plus the count (4); the offset table of 4 bytes
    // per sample follows, and the first record starts after it.
    std::uint32_t offset = 26 + 4 * static_cast<std::uint32_t>(descriptions.size());
    for (const auto& d : descriptions) {
        PutWord(out, offset);
        // Each record is a 4-byte length, the description, a 4-byte block-section size and 41 zero
        // words of 4 bytes each.
        offset += 4 + static_cast<std::uint32_t>(d.size()) + 4 + 41 * 4;
    }
    for (const auto& d : descriptions) {
        PutWord(out, static_cast<std::uint32_t>(d.size()));
        out += d;
        PutWord(out, 41 * 4);
        for (int block = 0; block < 41; ++block) {
            PutWord(out, 0);
        }
    }
    return out;
}

// The first description names a grace set in its type word, the others fall back to the default
// set, and the last holds one Windows-1252 byte that must come out as UTF-8.
const std::vector<std::string> kDescriptions = {
    "Pipes:30,35,40,45,50\tHighland pipes with drones",
    "Drums\tSnare drum",
    "Other\tMetronom\xE9",  // Windows-1252 é
};

TEST(SampleDescTest, ReadsDescriptionsAndGracenoteSets) {
    testing::TempFolder folder;
    const auto path = folder / "Vantra3.mpl";
    testing::WriteBytes(path, MakeLibrary(kDescriptions));
    int count = -1;
    // Names start with a stale entry and sets with two values, to show that names are replaced
    // while sets are appended to.
    std::vector<std::string> names{"stale"};
    std::vector<unsigned> sets{1, 2};
    std::string error;
    ASSERT_TRUE(LoadSampleDesc(path, "C", count, names, 0, sets, &error)) << error;
    EXPECT_EQ(count, 3);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], kDescriptions[0]);
    EXPECT_EQ(names[2], "Other\tMetronom\xC3\xA9");
    // The two old values stay, the first sample's set follows, and the other two samples add five
    // values of 40 each.
    const std::vector<unsigned> expected = {1, 2, 30, 35, 40, 45, 50, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};
    EXPECT_EQ(sets, expected) << "five values per set appended, defaults where none are named";
}

TEST(SampleDescTest, ALibraryWithoutHeaderMarkHasNoSamples) {
    testing::TempFolder folder;
    const auto path = folder / "old.mpl";
    // With 0xFFFF in place of the mark the load still succeeds but reports no samples and leaves
    // names and sets empty.
    testing::WriteBytes(path, MakeLibrary(kDescriptions, 0xFFFF));
    int count = 7;
    std::vector<std::string> names;
    std::vector<unsigned> sets;
    EXPECT_TRUE(LoadSampleDesc(path, "C", count, names, 0, sets));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(sets.empty());
}

TEST(SampleDescTest, TruncatedOrMissingLibraryGivesAClearErrorAndChangesNothing) {
    testing::TempFolder folder;
    const std::string whole = MakeLibrary(kDescriptions);
    // Byte offset of the second record: the 26-byte header, three 4-byte offsets, then the first
    // record's length word, text, size word and 164 block bytes.
    const std::size_t secondRecord = 26 + 12 + 4 + kDescriptions[0].size() + 4 + 164;
    struct Case {
        const char* name;
        std::size_t keep;
        const char* mentions;
    } const cases[] = {
        {"empty file", 0, "before its header"},
        {"inside the mark", 3, "before its header"},
        {"inside the wave format", 12, "inside its header"},
        {"inside the offset table", 30, "sample 1"},
        {"inside a description length", 26 + 12 + 2, "sample 1"},
        {"inside a description", 26 + 12 + 4 + 5, "sample 1"},
        {"inside the last description", secondRecord + 4 + kDescriptions[1].size() + 4 + 164 + 6, "sample 3"},
    };
    // Each case cuts the library to its first keep bytes and expects a "damaged" error naming
    // where it ended; the last case runs past the second record into the third and stops 2 bytes
    // into its description text.
    for (const auto& c : cases) {
        const auto path = folder / "cut.mpl";
        testing::WriteBytes(path, whole.substr(0, c.keep));
        int count = 9;
        std::vector<std::string> names{"kept"};
        std::vector<unsigned> sets{5};
        std::string error;
        EXPECT_FALSE(LoadSampleDesc(path, "C", count, names, 0, sets, &error)) << c.name;
        EXPECT_NE(error.find("is damaged"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
        // Outputs start with marker values, so any change made before the error would show.
        EXPECT_EQ(count, 9) << c.name;
        EXPECT_EQ(names, std::vector<std::string>{"kept"}) << c.name;
        EXPECT_EQ(sets, std::vector<unsigned>{5}) << c.name;
    }

    int count = 0;
    std::vector<std::string> names;
    std::vector<unsigned> sets;
    std::string error;
    // A path that does not exist is reported as impossible to open, not as damaged.
    EXPECT_FALSE(LoadSampleDesc(folder / "none.mpl", "C", count, names, 0, sets, &error));
    EXPECT_NE(error.find("could not be opened"), std::string::npos) << error;
}

// A library path that leads to no regular file is refused from its kind,
// with the cause: a FIFO never blocks, /dev/zero is never read.
TEST(SampleDescTest, WhatIsNoLibraryFileIsRefusedWithTheCause) {
    testing::TempFolder folder;
    // A symlink to /dev/zero would look like an endless file of zero bytes.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.mpl");
    // Creating the FIFO must succeed, or the case below would test a missing file instead.
    ASSERT_EQ(::mkfifo((folder / "fifo.mpl").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.mpl");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"zero.mpl", "It is not a regular file."},
                 {"fifo.mpl", "It is not a regular file."},
                 {"folder.mpl", "It is a folder."}};
    for (const auto& c : cases) {
        int count = 9;
        std::vector<std::string> names{"kept"};
        std::vector<unsigned> sets{5};
        std::string error;
        EXPECT_FALSE(LoadSampleDesc(folder / c.name, "C", count, names, 0, sets, &error)) << c.name;
        // The message must match exactly, with the full path in quotes.
        EXPECT_EQ(error, "The sample library \"" + (folder / c.name).string() + "\" could not be opened: " + c.reason);
        EXPECT_EQ(count, 9) << c.name;
        EXPECT_EQ(names, std::vector<std::string>{"kept"}) << c.name;
    }
}

TEST(SampleDescTest, AHugeCountOrOffsetNeverReadsOutsideTheFile) {
    testing::TempFolder folder;
    std::string library = MakeLibrary({"Pipes\tOne"});
    // Bytes 22 to 25 are the count word after the 4-byte mark and 18-byte wave format; the one
    // real sample is read, so the error names sample 2.
    library[22] = library[23] = library[24] = library[25] = '\xFF';  // count 4294967295
    testing::WriteBytes(folder / "count.mpl", library);
    int count = 0;
    std::vector<std::string> names;
    std::vector<unsigned> sets;
    std::string error;
    EXPECT_FALSE(LoadSampleDesc(folder / "count.mpl", "C", count, names, 0, sets, &error));
    EXPECT_NE(error.find("sample 2"), std::string::npos) << error;

    library = MakeLibrary({"Pipes\tOne"});
    // Bytes 30 to 32 are the low three bytes of the first description's length, at 26 + 4 after
    // the one-entry offset table, which pushes that length past the end of the file.
    library[30] = library[31] = library[32] = '\x7F';  // description length far beyond the end
    testing::WriteBytes(folder / "length.mpl", library);
    EXPECT_FALSE(LoadSampleDesc(folder / "length.mpl", "C", count, names, 0, sets, &error));
    EXPECT_NE(error.find("sample 1"), std::string::npos) << error;
}

TEST(SampleDescTest, GraceSetComesFromTheTypeWordOnlyWhenWhole) {
    // The set used whenever the type word holds no valid one.
    const std::vector<unsigned> fallback(kGraceValuesPerSet, kDefaultGraceValue);
    struct Case {
        const char* description;
        std::vector<unsigned> expected;
    } const cases[] = {
        {"Pipes:10,20,30,40,50\tChanter", {10, 20, 30, 40, 50}},
        {"P: 1, 2000 ,3,4,5\tx", {1, 2000, 3, 4, 5}},
        {"Pipes\tChanter:1,2,3,4,5", fallback},  // a colon in the display text is not a set
        {"Pipes:1,2,3,4\tfour values", fallback},
        {"Pipes:1,2,3,4,5,6\tsix values", fallback},
        {"Pipes:0,2,3,4,5\tzero", fallback},
        {"Pipes:1,2,3,4,2001\ttoo long", fallback},
        {"Pipes:1,2,x,4,5\tletters", fallback},
        {"", fallback},
    };
    // A set is taken only from the text before the first tab, as exactly five comma-separated
    // numbers from 1 to 2000 with blanks allowed around them; anything else gives the fallback.
    for (const auto& c : cases) {
        EXPECT_EQ(GraceSetOf(c.description), c.expected) << c.description;
    }
}

TEST(SampleDescTest, KindComesFromTheFirstLetter) {
    struct Case {
        const char* description;
        SampleKind kind;
    } const cases[] = {
        {"Pipes\tChanter", SampleKind::Pipes}, {"P", SampleKind::Pipes},       {"Drums\tSnare", SampleKind::Drums},
        {"Other\tClick", SampleKind::Other},   {"O", SampleKind::Other},       {"pipes\tlower case", SampleKind::Other},
        {"", SampleKind::Other},               {"\tNo type", SampleKind::Other},
    };
    // Only an uppercase first letter P or D picks Pipes or Drums; lower case, empty text or a
    // leading tab give Other.
    for (const auto& c : cases) {
        EXPECT_EQ(SampleKindOf(c.description), c.kind) << c.description;
    }
}

}  // namespace
}  // namespace vantra

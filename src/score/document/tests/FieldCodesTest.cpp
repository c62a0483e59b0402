/*
 * Checks FieldCodes::Expand, which replaces the &[...] codes of a page text with page numbers,
 * parts of the document's path and formatted dates. It also checks the tempo and bar-number
 * templates and SafeTimeFormat's test of time formats. Every expansion gets its FieldCodeContext
 * from Context, whose clock is fixed at kMidMarch2026, so dates come out the same on every run. A
 * format that fails the test is not expanded but shown as "Error in format " followed by the
 * format as written.
 */
#include "score/document/FieldCodes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "score/document/SafeTimeFormat.h"

namespace vantra {
namespace {

// 15 March 2026, 12:00 UTC: the same calendar day in every time zone
// within eleven hours of UTC.
constexpr std::time_t kMidMarch2026 = 1773576000;

// Without a path the context holds std::nullopt, and Expand then uses a sample path for Dir and
// File.
FieldCodeContext Context(int pages, std::optional<std::string> path = std::nullopt) {
    FieldCodeContext c;
    c.pageCount = pages;
    c.path = std::move(path);
    c.now = kMidMarch2026;
    return c;
}

struct ExpandCase {
    const char* name;
    std::string text;
    int pages;
    int page;
    std::string expected;
};

class ExpandFieldCodesTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandFieldCodesTest, Expands) {
    const ExpandCase& c = GetParam();
    EXPECT_EQ(FieldCodes::Expand(c.text, Context(c.pages, "/home/piper/tunes/Reel.vt3"), c.page), c.expected);
}

// In secondPagesCodeIsNotAPageCode, the Pages code with +1 gives 4, the plain Pages code after it
// stays, and the Page code is not taken for a Pages one. Plus signs in a date format are dropped,
// so +-+ leaves one dash. A bare Date code gives the short month/day/year form.
// missingFileDateStays expects a FileDate code to stay as written when the path names no existing
// file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandFieldCodesTest,
    ::testing::Values(
        ExpandCase{"pageOfPages", "Page &[Page] of &[Pages]", 3, 2, "Page 2 of 3"},
        ExpandCase{"pagePlusTen", "&[Page+10]", 3, 1, "11"},
        ExpandCase{"pagesMinusOne", "&[Pages-1]", 3, 1, "2"},
        ExpandCase{"equalCodesAllReplaced", "&[Page] &[Page]", 5, 4, "4 4"},
        // Only the first code of a name is looked up; another number stays.
        ExpandCase{"secondNumberStays", "&[Page+1] &[Page+2] &[Page+1]", 5, 1, "2 &[Page+2] 2"},
        ExpandCase{"secondPagesCodeIsNotAPageCode", "&[Pages+1] &[Pages] &[Page]", 3, 2, "4 &[Pages] 2"},
        ExpandCase{"dirAndFile", "&[Dir]|&[File]", 1, 1, "/home/piper/tunes/|Reel.vt3"},
        ExpandCase{"otherCodesPassThrough", "&[Title] &[Tempo] &[Barno+%d]", 1, 1, "&[Title] &[Tempo] &[Barno+%d]"},
        ExpandCase{"unclosedCode", "Page &[Page", 2, 1, "Page &[Page"},
        ExpandCase{"userDate", "&[Date+%d.%m.%Y]", 1, 1, "15.03.2026"},
        ExpandCase{"plusSignsRemoved", "&[Date+%Y+-+%m]", 1, 1, "2026-03"},
        ExpandCase{"shortDateDefault", "&[Date]", 1, 1, "03/15/26"},
        ExpandCase{"missingFileDateStays", "&[FileDate+%Y]", 1, 1, "&[FileDate+%Y]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldCodesTest, WithoutDocumentTheSamplePathIsUsed) {
    // Dir keeps its trailing backslash, so Dir followed by File gives back the whole sample path.
    EXPECT_EQ(FieldCodes::Expand("&[Dir]&[File]", Context(1), 1), "C:\\Directory\\File.vt3");
}

TEST(FieldCodesTest, FolderAndFileOfPaths) {
    // A path whose only separator is its first character, or one with no separator, has an empty
    // folder. Its file is everything after that separator.
    EXPECT_EQ(FieldCodes::FolderOf("\\root.vt3"), "");
    EXPECT_EQ(FieldCodes::FileOf("\\root.vt3"), "root.vt3");
    EXPECT_EQ(FieldCodes::FolderOf("plain.vt3"), "");
    EXPECT_EQ(FieldCodes::FileOf("plain.vt3"), "plain.vt3");
}

TEST(FieldCodesTest, FileDateFormatsTheModificationTime) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "vantra-fielddate-test.vt3";
    // The temporary stream is closed at the end of this statement, so the file is written before
    // utime sets both its access and modification times to the fixed instant.
    std::ofstream(file) << "x";
    utimbuf times{kMidMarch2026, kMidMarch2026};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    EXPECT_EQ(FieldCodes::Expand("&[FileDate+%Y/%m/%d]", Context(1, file.string()), 1), "2026/03/15");
    std::filesystem::remove(file);
}

struct HostileCase {
    const char* name;
    std::string text;
    std::string expected;
};

class HostileTemplateTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTemplateTest, ShowsTheErrorText) {
    EXPECT_EQ(FieldCodes::Expand(GetParam().text, Context(1), 1), GetParam().expected);
}

// Each rejected format is echoed whole, percent signs included. In %%% a valid %% is followed by a
// lone %, and %Ek puts the E modifier on a letter that does not take it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileTemplateTest,
    ::testing::Values(HostileCase{"printfConversions", "&[Date+%n%s%p%s]", "Error in format %n%s%p%s"},
                      HostileCase{"unknownLetter", "&[Time+%Q]", "Error in format %Q"},
                      HostileCase{"lonePercentAtEnd", "&[Date+%d%]", "Error in format %d%"},
                      HostileCase{"badModifier", "&[Time+%Ek]", "Error in format %Ek"},
                      HostileCase{"percentInsideErrorIsKept", "&[Date+%%%]", "Error in format %%%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldCodesTest, LongTemplateOfConversionsNeverOverflows) {
    std::string format;
    // Each %c expands to a full date and time, so 5000 of them must give more than ten characters
    // apiece. The result may not be cut to a small fixed buffer, and no part of the code may be
    // left behind.
    for (int i = 0; i < 5000; ++i) format += "%c";
    std::string out = FieldCodes::Expand("&[Date+" + format + "]", Context(1), 1);
    EXPECT_EQ(out.find("&[Date"), std::string::npos);
    EXPECT_GT(out.size(), 5000u * 10);
}

TEST(FieldCodesTest, StaffTemplatesTakeOnlyTheirOwnConversions) {
    // The tempo template takes exactly one %c for the note, then one %d for the number, in that
    // order; text and markup around them pass through.
    EXPECT_EQ(FieldCodes::FormatTempoTemplate("<font color=red>%c</font> = %d", 'q', 96),
              "<font color=red>q</font> = 96");
    // The bar-number template takes one %d with flags and a width, so %03d pads 7 to 007, and %%
    // prints a single percent sign.
    EXPECT_EQ(FieldCodes::FormatBarNumberTemplate("<b>%03d</b> %%", 7), "<b>007</b> %");
    // These are rejected: a wrong conversion, the two conversions in the wrong order, an extra %d,
    // %n, a * width, a trailing lone % and a positional %1$c.
    for (const char* bad : {"%s = %d", "%d %c", "%c = %d %d", "%n", "%*d", "%c = %", "%1$c %d"}) {
        EXPECT_EQ(FieldCodes::FormatTempoTemplate(bad, 'q', 96), std::string("Error in format ") + bad) << bad;
    }
    // An empty bar-number template gives an empty text instead of an error. A text without %d, two
    // %d, another conversion or a huge width are rejected.
    EXPECT_EQ(FieldCodes::FormatBarNumberTemplate("", 3), "");
    for (const char* bad : {"%s", "%d%d", "text", "%p", "%9999999d"}) {
        EXPECT_EQ(FieldCodes::FormatBarNumberTemplate(bad, 3), std::string("Error in format ") + bad) << bad;
    }
}

TEST(SafeTimeFormatTest, AllowsTheStandardConversionsOnly) {
    EXPECT_TRUE(SafeTimeFormat::IsAllowed("%a %A %b %B %c %d %H:%M:%S %x %X %Y %Ey %Od %% text"));
    // Only fixed modifier pairs pass: %Ey and %Od are allowed, while %Ed and %Oq are not. A width
    // or a - flag rejects the whole format.
    for (const char* bad : {"%", "%s", "%k", "%E", "%Ed", "%O", "%Oq", "%5d", "%-d"}) {
        EXPECT_FALSE(SafeTimeFormat::IsAllowed(bad)) << bad;
    }
}

}  // namespace
}  // namespace vantra

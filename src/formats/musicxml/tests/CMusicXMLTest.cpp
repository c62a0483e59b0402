#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"

namespace vantra {
namespace {

using testing::Gzip;

TEST(CMusicXMLLookups, WordsToCodes) {
    struct Case {
        int (*lookup)(std::string_view);
        const char* word;
        int code;
    };
    const Case cases[] = {
        {CMusicXML::NoteTypeToMask, "64th", 1},     {CMusicXML::NoteTypeToMask, "quarter", 16},
        {CMusicXML::NoteTypeToMask, "whole", 64},   {CMusicXML::NoteTypeToMask, "breve", 0},
        {CMusicXML::NoteTypeToMask, "Quarter", 0},  {CMusicXML::BeamToCode, "", 1},
        {CMusicXML::BeamToCode, "end", 5},          {CMusicXML::BeamToCode, "backward hook", 0},
        {CMusicXML::BarLocationToCode, "middle", 2}, {CMusicXML::EndingTypeToCode, "stop", 3},
        {CMusicXML::EndingTypeToCode, "Stop", 0},   {CMusicXML::RepeatToCode, "backward", 2},
        {CMusicXML::BarStyleToType, "dashed", 1},   {CMusicXML::BarStyleToType, "light-heavy", 3},
        {CMusicXML::BarStyleToType, "light-light", 4}, {CMusicXML::BarStyleToType, "heavy-light", 5},
        {CMusicXML::BarStyleToType, "heavy-heavy", 8}, {CMusicXML::BarStyleToType, "none", 0},
        {CMusicXML::BarStyleToType, "tick", 2},     {CMusicXML::BarStyleToType, "Regular", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lookup(c.word), c.code) << c.word;
}

TEST(CMusicXMLLookups, TableReadsStayInsideTheTables) {
    EXPECT_EQ(CMusicXML::BarTypeToStyle(8), "regular");
    EXPECT_EQ(CMusicXML::BarTypeToStyle(10), "heavy-heavy");
    EXPECT_EQ(CMusicXML::BarTypeToStyle(-3), "regular");
    EXPECT_EQ(CMusicXML::NoteTypeWord(7), "");
    EXPECT_EQ(CMusicXML::NoteTypeWord(-1), "");
    EXPECT_EQ(CMusicXML::BeamWord(6), "");
    EXPECT_EQ(CMusicXML::AccidentalWord(0), "");
    EXPECT_EQ(CMusicXML::AccidentalWord(4), "");
    EXPECT_EQ(CMusicXML::AccidentalWord(3), "flat");
}

struct LoadCase {
    const char* name;
    std::string bytes;
    bool ok;
    const char* reasonPart;  // part of the reason of a failure
};

class CMusicXMLLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CMusicXMLLoad, ParsesFromMemory) {
    CMusicXML xml;
    std::string error;
    const bool ok = xml.LoadBytes(GetParam().bytes, error);
    EXPECT_EQ(ok, GetParam().ok) << error;
    if (!ok) {
        EXPECT_NE(error.find(GetParam().reasonPart), std::string::npos) << error;
        EXPECT_FALSE(xml.Root());
    }
}

const std::string kMinimal = "<score-partwise><part-list/></score-partwise>";
const std::string kDoctype =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise\n  PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\"\n"
    "  \"http://www.musicxml.org/dtds/partwise.dtd\">\n<score-partwise version=\"3.0\"/>";
// An internal subset declaring an external entity: it is neither fetched nor
// expanded, so the document stays as it is.
const std::string kExternalEntity =
    "<!DOCTYPE score-partwise [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
    "<score-partwise><movement-title>&xxe;</movement-title></score-partwise>";

INSTANTIATE_TEST_SUITE_P(
    Cases, CMusicXMLLoad,
    ::testing::Values(LoadCase{"Empty", "", false, "empty"}, LoadCase{"TwoBytes", "<a", false, "empty"},
                      LoadCase{"ThreeBytes", "<a>", false, "at line 1, column 3"}, LoadCase{"Minimal", kMinimal, true, ""},
                      LoadCase{"MultiLineDoctype", kDoctype, true, ""},
                      LoadCase{"ExternalEntityIgnored", kExternalEntity, true, ""},
                      LoadCase{"Unclosed", "<score-partwise>\n  <part>", false, "at line 2, column 8"},
                      LoadCase{"Timewise", "<score-timewise/>", false, "score-timewise"},
                      LoadCase{"Gzip", Gzip(kMinimal), true, ""},
                      LoadCase{"TruncatedGzip", Gzip(kMinimal).substr(0, 20), false, "damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CMusicXMLLoadLimits, ExternalEntityIsNeverRead) {
    CMusicXML xml;
    std::string error;
    ASSERT_TRUE(xml.LoadBytes(kExternalEntity, error));
    EXPECT_EQ(std::string(xml.Root().child_value("movement-title")).find("root:"), std::string::npos);
}

TEST(CMusicXMLLoadLimits, VersionIsKeptAndDefaultsTo20) {
    CMusicXML xml;
    std::string error;
    ASSERT_TRUE(xml.LoadBytes(kDoctype, error));
    EXPECT_EQ(xml.Version(), "3.0");
    ASSERT_TRUE(xml.LoadBytes(kMinimal, error));
    EXPECT_EQ(xml.Version(), "2.0");
}

// Letters that compress by about 1.7 to 1, as no bomb does.
std::string Letters(size_t n) {
    std::string text(n, 'a');
    uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

// A compressed file is held to the cap and to the ratio of every compressed
// input as it inflates: 64 MiB of blanks (a thousand to one) is refused as
// a bomb once a few megabytes have come out, where before it was inflated
// up to the cap; a file past the cap is refused for its size, and a large
// file that compresses as scores do is read.
TEST(CMusicXMLLoadLimits, CompressedInputIsHeldToTheCapAndTheRatio) {
    const std::string open = "<score-partwise>\n<!--", close = "-->\n</score-partwise>";
    struct Case {
        const char* what;
        std::string plain;
        const char* error;  // empty: read
        int level;
    };
    const Case cases[] = {
        {"blanks", open + std::string(CMusicXML::kMaxInputBytes, ' ') + close, "inflates to far more", Z_BEST_COMPRESSION},
        {"letters past the cap", open + Letters(CMusicXML::kMaxInputBytes) + close, "64 MiB", Z_BEST_SPEED},
        {"letters", open + Letters(size_t{8} << 20) + close, "", Z_BEST_SPEED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMusicXML xml;
        std::string error;
        EXPECT_EQ(xml.LoadBytes(Gzip(c.plain, c.level), error), std::string(c.error).empty()) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(CMusicXMLSave, BeginsWithThePrologueAndHoldsNoSecondDeclaration) {
    CMusicXML xml;
    xml.CreateRoot(false);
    const std::string text = xml.SaveToString();
    ASSERT_EQ(text.compare(0, CMusicXML::kPrologue.size(), CMusicXML::kPrologue), 0);
    EXPECT_EQ(text.find("<?xml", 1), std::string::npos);
    EXPECT_NE(text.find("<score-partwise version=\"2.0\""), std::string::npos);
}

}  // namespace
}  // namespace vantra

/*
 * Checks how ABC text encodings are told apart and handled: the UTF-8 validity test, reading each
 * imported file in the encoding it is valid in, writing exports as UTF-8, and refusing binary
 * input without touching the document.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcReader.h"
#include "formats/abc/AbcWriter.h"
#include "formats/abc/tests/AbcTestScore.h"
#include "formats/common/TextEncoding.h"

namespace vantra {
namespace {

struct Utf8Case {
    std::string bytes;
    bool valid;
};

TEST(AbcEncodingTest, ValidUtf8IsToldFromOtherBytes) {
    // The first four cases are well-formed UTF-8; each later one breaks one rule, as its comment
    // names.
    const Utf8Case cases[] = {
        {"plain ascii", true},
        {"Caf\xC3\xA9", true},
        {"\xE2\x82\xAC 5", true},
        {"\xF0\x9F\x8E\xB5", true},
        {"Caf\xE9", false},          // Windows-1252 e acute
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xE2\x82", false},         // cut short
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(TextEncoding::IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// Files from other programs are usually UTF-8, the program's older files
// Windows-1252: each file is read in the encoding it is valid in.
TEST(AbcEncodingTest, EachFileIsReadInItsOwnEncoding) {
    // The same tune as plain UTF-8, as UTF-8 behind a byte order mark, and with the title in
    // Windows-1252; each must give the same UTF-8 title, so the mark is dropped and the third
    // title is converted.
    const std::string files[] = {
        "X:1\nT:Caf\xC3\xA9 Reel\nK:HP\nA\n",
        "\xEF\xBB\xBFX:1\nT:Caf\xC3\xA9 Reel\nK:HP\nA\n",
        "X:1\nT:Caf\xE9 Reel\nK:HP\nA\n",
    };
    for (const std::string& bytes : files) {
        AbcImport result;
        ASSERT_TRUE(AbcReader::Read(bytes, AbcReadOptions(), result).Ok());
        ASSERT_FALSE(result.score.staffs.empty());
        EXPECT_EQ(result.score.staffs[0]->titleText, "Caf\xC3\xA9 Reel");
    }
}

TEST(AbcEncodingTest, ExportsAreUtf8) {
    abctest::TestScore score;
    score.Title("Caf\xC3\xA9 \xE2\x82\xAC");
    const std::string text = AbcWriter::WriteDocument(score.Doc(), AbcWriterOptions());
    EXPECT_NE(text.find("T:Caf\xC3\xA9 \xE2\x82\xAC\r\n"), std::string::npos);
}

TEST(AbcEncodingTest, BinaryFilesAreRefusedAndChangeNothing) {
    CVantraDoc doc;
    // The length 12 keeps the NUL byte and the B after it in the string; built from the literal
    // alone, the string would end before the NUL.
    const std::string bytes("X:1\nK:HP\nA\0B", 12);
    const ImportResult result = AbcDocumentBuilder::ReadInto(doc, bytes, AbcReadOptions(), ImportBuildSettings());
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.Message().empty());
    EXPECT_TRUE(doc.m_staffs.IsEmpty());
}

}  // namespace
}  // namespace vantra

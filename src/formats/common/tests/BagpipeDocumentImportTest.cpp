/*
 * Checks that BagpipeDocumentImport adds a file's staffs to a document together with what the file
 * sets, such as the footer, the import unit length and the default time signature, and that a file
 * it cannot read leaves the document without staffs.
 */
#include "formats/common/BagpipeDocumentImport.h"
#include "score/document/CVantraDoc.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

// These are passed as the application's gracenote lengths: index 0 the default, 1 to 9 the shapes.
const std::array<uint16_t, 10> kGracenoteLengths{40, 41, 42, 43, 44, 45, 46, 47, 48, 49};

TEST(BagpipeDocumentImport, AddsTheStaffsAndWhatTheFileSet) {
    CVantraDoc doc;
    doc.m_defaultFormat.lineSpace = 200.0f;
    const ImportResult result = BagpipeDocumentImport::Import(
        doc, ".BWW", "\"Tune\",(T)\n\"Footer text\",(F)\n& 6_8 LA_4 ! gg B_8 !t\n", kGracenoteLengths);
    ASSERT_TRUE(result.Ok()) << result.UserText();
    // Three lines give two staffs, the title and the music. The (F) line's text shows up as
    // m_footerText.
    EXPECT_EQ(doc.m_staffs.GetCount(), 2);
    EXPECT_EQ(doc.m_imported, 1);
    EXPECT_EQ(doc.m_importUnitLength, 8);
    EXPECT_EQ(doc.m_footerText, "Footer text");
    EXPECT_EQ(doc.m_defaultFormat.beats, 6);
    EXPECT_EQ(doc.m_defaultFormat.beatUnit, 8);
}

TEST(BagpipeDocumentImport, AFileThatCannotBeReadAddsNothing) {
    CVantraDoc doc;
    // Blank lines as bgp and a header-only ABC file both fail, and the document keeps no staffs
    // from either.
    EXPECT_FALSE(BagpipeDocumentImport::Import(doc, "bgp", "\n\n", kGracenoteLengths).Ok());
    EXPECT_FALSE(BagpipeDocumentImport::Import(doc, "abc", "X:1\n", kGracenoteLengths).Ok());
    EXPECT_EQ(doc.m_staffs.GetCount(), 0);
}

}  // namespace
}  // namespace vantra

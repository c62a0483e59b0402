#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PdfInfoEntry.h"
#include "platform/tests/PdfTestFiles.h"

namespace vantra {
namespace {

using testing::SmallPdf;

// Every offset of the table and startxref point where they must.
void ExpectConsistent(const std::string& pdf) {
    const size_t at = pdf.rfind("startxref\n");
    ASSERT_NE(at, std::string::npos);
    const size_t xref = std::strtoul(pdf.c_str() + at + 10, nullptr, 10);
    ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
    size_t entry = pdf.find("65535 f \n", xref) + 9;
    for (int object = 1; object <= 3; ++object, entry += 20) {
        const size_t offset = std::strtoul(pdf.substr(entry, 10).c_str(), nullptr, 10);
        const std::string name = std::to_string(object) + " 0 obj";
        EXPECT_EQ(pdf.compare(offset, name.size(), name), 0) << "object " << object;
    }
}

TEST(PdfInfoEntry, AddsTheAuthorAndKeepsTheTableRight) {
    using namespace std::string_literals;
    std::string pdf = SmallPdf();
    ExpectConsistent(pdf);
    ASSERT_TRUE(PdfInfoEntry::Add(pdf, "Author", "Trad., arr. A.M. Cairns"));
    ExpectConsistent(pdf);
    const size_t info = pdf.find("1 0 obj");
    const size_t author = pdf.find("/Author (\xFE\xFF\x00T\x00r"s, info);
    EXPECT_NE(author, std::string::npos);
    EXPECT_LT(author, pdf.find(">>", info));
    // The entry is there once: a second call leaves the file alone.
    const std::string once = pdf;
    EXPECT_FALSE(PdfInfoEntry::Add(pdf, "Author", "Someone else"));
    EXPECT_EQ(pdf, once);
}

TEST(PdfInfoEntry, TextIsUtf16WithItsDelimitersEscaped) {
    using namespace std::string_literals;
    EXPECT_EQ(PdfInfoEntry::TextString("A("), "(\xFE\xFF\x00" "A\x00\\("s + ")");
    // U+0128 has a low byte of '(': escaped too; a character beyond the
    // basic plane takes a surrogate pair.
    EXPECT_EQ(PdfInfoEntry::TextString("\xC4\xA8"), "(\xFE\xFF\x01\\()"s);
    EXPECT_EQ(PdfInfoEntry::TextString("\xF0\x9D\x84\x9E"), "(\xFE\xFF\xD8\x34\xDD\x1E)"s);
}

TEST(PdfInfoEntry, LeavesWhatItCannotReadAlone) {
    for (std::string pdf : {std::string("not a pdf"), SmallPdf().substr(0, 60), std::string()}) {
        const std::string before = pdf;
        EXPECT_FALSE(PdfInfoEntry::Add(pdf, "Author", "Composer"));
        EXPECT_EQ(pdf, before);
    }
    std::string pdf = SmallPdf();
    EXPECT_FALSE(PdfInfoEntry::Add(pdf, "Author", ""));
    EXPECT_EQ(pdf, SmallPdf());
}

}  // namespace
}  // namespace vantra

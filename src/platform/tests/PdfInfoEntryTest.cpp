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

// The moment the toolkit's writer wrote the file is taken out of it without
// moving a byte: the file stays valid and the same score gives the same
// bytes at any time. An entry that is not there, or a file laid out
// otherwise, is left alone.
TEST(PdfInfoEntry, BlankOverwritesAnEntryWithSpacesAndMovesNothing) {
    std::string pdf = SmallPdf();
    ASSERT_TRUE(PdfInfoEntry::Add(pdf, "CreationDate", "D:20261217061354Z"));
    ASSERT_TRUE(PdfInfoEntry::Add(pdf, "Author", "Trad.)"));
    const std::string dated = pdf;
    ASSERT_TRUE(PdfInfoEntry::Blank(pdf, "CreationDate"));
    ExpectConsistent(pdf);
    ASSERT_EQ(pdf.size(), dated.size());
    EXPECT_EQ(pdf.find("/CreationDate"), std::string::npos);
    EXPECT_EQ(pdf.find("D:2026"), std::string::npos);
    // The entry's bytes, and only they, are spaces now.
    const std::size_t at = dated.find("/CreationDate");
    const std::size_t length = std::string("/CreationDate ").size() + PdfInfoEntry::TextString("D:20261217061354Z").size();
    EXPECT_EQ(pdf.substr(at, length), std::string(length, ' '));
    EXPECT_EQ(pdf.substr(0, at), dated.substr(0, at));
    EXPECT_EQ(pdf.substr(at + length), dated.substr(at + length));
    // The escaped parenthesis inside the author's name does not end it.
    ASSERT_TRUE(PdfInfoEntry::Blank(pdf, "Author"));
    EXPECT_EQ(pdf.find("/Author"), std::string::npos);
    EXPECT_NE(pdf.find("/Title (Tune)"), std::string::npos);
    ExpectConsistent(pdf);

    for (const auto& [file, key] : {std::pair{SmallPdf(), "CreationDate"}, std::pair{SmallPdf(), "Producer (Qt)"},
                                    std::pair{std::string("/CreationDate (now)"), "CreationDate"},
                                    std::pair{SmallPdf().substr(0, 60), "Title"}}) {
        std::string copy = file;
        EXPECT_FALSE(PdfInfoEntry::Blank(copy, key)) << key;
        EXPECT_EQ(copy, file) << key;
    }
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileError.h"
#include "platform/PrintedPdfFile.h"
#include "platform/tests/FileTestSupport.h"
#include "platform/tests/PdfTestFiles.h"

namespace vantra {
namespace {

using testing::ReadPlain;
using testing::SmallPdf;
using testing::TempFolder;
using testing::WritePlain;

// A PDF is whole when everything up to its closing %%EOF is there and its
// table points at its objects; one cut off anywhere (a writer that ran out
// of room), or whose table or startxref points elsewhere, is not.
TEST(PrintedPdfFile, OnlyAWholePdfIsWhole) {
    const std::string pdf = SmallPdf();
    EXPECT_TRUE(PrintedPdfFile::IsWhole(pdf));
    EXPECT_TRUE(PrintedPdfFile::IsWhole(pdf.substr(0, pdf.size() - 1))) << "without the last line end";
    // Every seventh byte, and each of the last ones.
    for (size_t cut = 0; cut + 1 < pdf.size(); cut += cut + 12 < pdf.size() ? 7 : 1) {
        EXPECT_FALSE(PrintedPdfFile::IsWhole(pdf.substr(0, cut))) << "cut at " << cut;
    }
    const size_t xref = pdf.find("xref\n");
    const size_t object2 = pdf.find("2 0 obj");
    struct Broken {
        const char* what;
        std::string pdf;
    };
    std::vector<Broken> broken{
        {"an object's bytes lost", pdf.substr(0, object2 + 8) + pdf.substr(object2 + 20)},
        {"startxref past the table",
         pdf.substr(0, pdf.rfind("startxref")) + "startxref\n" + std::to_string(xref + 1) + " \n%%EOF\n"},
        {"no startxref", pdf.substr(0, pdf.rfind("startxref")) + "%%EOF\n"},
        {"a table without its trailer",
         pdf.substr(0, pdf.find("trailer")) + "startxref\n" + std::to_string(xref) + " \n%%EOF\n"},
        {"nothing but the end", "%%EOF\n"},
    };
    for (const Broken& b : broken) EXPECT_FALSE(PrintedPdfFile::IsWhole(b.pdf)) << b.what;
}

// The printer writes the temporary beside the file chosen; a whole PDF
// replaces that file, one cut off (here by the file-size limit, as a full
// disk cuts it) leaves it as it was, and the message names the file chosen
// and the cause.
TEST(PrintedPdfFile, OnlyAWholePdfReplacesTheFileChosen) {
    TempFolder folder;
    const std::filesystem::path target = folder / "tune.pdf";
    const std::string pdf = SmallPdf();
    for (size_t written : {pdf.size() / 2, size_t{0}}) {
        SCOPED_TRACE(written);
        WritePlain(target, "the old PDF");
        PrintedPdfFile file(target);
        ASSERT_EQ(file.WritePath().parent_path(), folder.Path());
        WritePlain(file.WritePath(), pdf.substr(0, written));
        try {
            file.Commit();
            FAIL() << "a PDF cut off was put in place";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), target);
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write \"" + target.string() + "\": The PDF was cut off before its end.");
        }
        EXPECT_EQ(ReadPlain(target), "the old PDF");
        EXPECT_EQ(folder.Listing(), std::vector<std::string>{"tune.pdf"});
    }
    PrintedPdfFile file(target);
    WritePlain(file.WritePath(), pdf);
    file.Commit();
    EXPECT_EQ(ReadPlain(target), pdf);
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"tune.pdf"});
}

}  // namespace
}  // namespace vantra

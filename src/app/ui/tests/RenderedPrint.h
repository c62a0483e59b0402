#pragma once

// What vantra3-render prints from a file, recorded in the test process with
// the renderer's services and layout: the pages as drawing calls, and where
// the staffs and their bar lines stand on the paper.

#include <filesystem>
#include <string>
#include <vector>

namespace vantra {
class CVantraDoc;
struct DocumentServices;
}  // namespace vantra

namespace vantra::testing {

using Picture = std::vector<std::string>;

// The services vantra3-render reads scores with: the built-in ones, with
// texts measured in the real fonts.
const DocumentServices& RendererDocumentServices();

// Reads a file into doc (made with the renderer's services) as vantra3-render
// reads it, and lays it out as the renderer prints it. Returns the pages, 0
// when it does not open.
int OpenAsRendered(CVantraDoc& doc, const std::filesystem::path& file);

// The pages vantra3-render prints from a file, as recorded drawing calls:
// each page drawn as it prints at the PDF's resolution with the texts
// measured in the real fonts. Empty when the file does not open.
Picture RenderedPages(const std::filesystem::path& file);

// The pages of a document laid out as the renderer prints it (with
// OpenAsRendered), printed as RenderedPages prints them; the document's
// notes then stand where the pages show them.
Picture PrintedPages(CVantraDoc& doc, int pages);

// A staff as a layout places it, on the paper's scale (the layout divided
// by its zoom): its page, its top below the top of the page's first staff,
// its height and width, and its bar lines from its left.
struct StaffOnPaper {
    int page = 0;
    double top = 0.0;
    double height = 0.0;
    double width = 0.0;
    std::vector<double> bars;
};
std::vector<StaffOnPaper> OnPaper(const CVantraDoc& doc);

// The same as lines, to the unit: "page P at TOP height H width W: BARS".
Picture PaperGeometry(const CVantraDoc& doc);

// The layout vantra3-render prints a file in (PaperGeometry); empty when
// the file does not open.
Picture RenderedGeometry(const std::filesystem::path& file);

}  // namespace vantra::testing

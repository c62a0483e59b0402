#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantra::testing {

// A staff as a PDF file shows it: how many lines it has, the page it is on
// and, for a staff of five lines, where the bar lines crossing all of them
// stand, in tenths of a millimetre from the left end of its lines.
struct PdfStaff {
    int page = 0;
    int lines = 0;
    double length = 0.0;  // of its lines, in tenths of a millimetre
    std::vector<double> barLines;
};

// The staffs of every page of the PDF file, top to bottom and page by
// page, read from the pages drawn by pdftoppm. No value when pdftoppm is
// not installed or the file cannot be drawn (why, in *why).
std::optional<std::vector<PdfStaff>> StaffsInPdf(const std::filesystem::path& pdf, std::string* why = nullptr);

}  // namespace vantra::testing

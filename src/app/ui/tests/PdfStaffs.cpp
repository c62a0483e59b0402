/*
 * Draws each page of a PDF to a grey PNG with pdftoppm at kDpi, then reads the staffs off the
 * pixels. LinesOf finds rows of ink that span much of the page, and StaffsInPdf groups evenly
 * spaced lines into staffs. BarLinesOf then finds the columns that are inked through a five-line
 * staff. Pages are taken in sorted file-name order, and every length is turned from pixels into
 * tenths of a millimetre.
 */
#include "app/ui/tests/PdfStaffs.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace vantra::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 200;
// An inch is 254 tenths of a millimetre, so at 200 dpi one pixel is 1.27 tenths.
constexpr double kUnitsPerPixel = 254.0 / kDpi;

// A pixel whose grey level is below 140 counts as ink.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 140; }

// A staff line: a row of ink across much of the page.
struct Line {
    int top = 0, bottom = 0, left = 0, right = 0;
    double Middle() const { return (top + bottom) / 2.0; }
};

std::vector<Line> LinesOf(const QImage& image) {
    std::vector<Line> lines;
    // A row counts only if its longest unbroken dark run reaches two fifths of the width: 680
    // pixels on a page 1700 wide.
    const int longEnough = image.width() * 2 / 5;
    // Starting at -2 means row 0 can never be taken as the row after the last one kept.
    int lastRow = -2;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, bestRun = 0, bestEnd = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = Dark(image, x, y) ? run + 1 : 0;
            if (run > bestRun) {
                bestRun = run;
                bestEnd = x;
            }
        }
        if (bestRun < longEnough) continue;
        const int left = bestEnd - bestRun + 1;
        // Rows that qualify one after another merge into one thick line, and its ends widen to the
        // outermost run.
        if (!lines.empty() && lastRow == y - 1) {
            Line& line = lines.back();
            line.bottom = y;
            line.left = std::min(line.left, left);
            line.right = std::max(line.right, bestEnd);
        } else {
            lines.push_back({y, y, left, bestEnd});
        }
        lastRow = y;
    }
    return lines;
}

// The middles of the runs of columns inked from the top line of the staff
// to its bottom one.
std::vector<double> BarLinesOf(const QImage& image, const Line& top, const Line& bottom) {
    std::vector<double> found;
    int start = -1;
    // The loop runs one column past the right end, where full is false, so a run that reaches the
    // end is still closed.
    for (int x = top.left; x <= top.right + 1; ++x) {
        bool full = x <= top.right;
        for (int y = top.top; full && y <= bottom.bottom; ++y) full = Dark(image, x, y);
        if (full && start < 0) start = x;
        if (!full && start >= 0) {
            // The run's middle column is measured from the line's left end: a run over columns 100
            // to 103 is at 101.5.
            found.push_back(((start + x - 1) / 2.0 - top.left) * kUnitsPerPixel);
            start = -1;
        }
    }
    return found;
}

}  // namespace

std::optional<std::vector<PdfStaff>> StaffsInPdf(const fs::path& pdf, std::string* why) {
    const auto fail = [why](const std::string& reason) -> std::optional<std::vector<PdfStaff>> {
        if (why != nullptr) *why = reason;
        return std::nullopt;
    };
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return fail("pdftoppm is not installed");
    const fs::path prefix = pdf.parent_path() / (pdf.stem().string() + "-drawn");
    QProcess draw;
    draw.start("pdftoppm", {"-r", QString::number(kDpi), "-gray", "-png", QString::fromStdString(pdf.string()),
                            QString::fromStdString(prefix.string())});
    // This waits at most two minutes; a timeout or a non-zero exit yields no value.
    if (!draw.waitForFinished(120000) || draw.exitCode() != 0) {
        return fail("pdftoppm failed: " + draw.readAllStandardError().toStdString());
    }
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(pdf.parent_path())) {
        const std::string name = entry.path().filename().string();
        // Only files named after the prefix plus "-" with a .png extension are pages of this
        // drawing.
        if (name.rfind(prefix.filename().string() + "-", 0) == 0 && entry.path().extension() == ".png") {
            pages.push_back(entry.path());
        }
    }
    // pdftoppm numbers the pages with as many digits as the last needs.
    std::sort(pages.begin(), pages.end());
    std::vector<PdfStaff> staffs;
    int pageNumber = 0;
    for (const fs::path& file : pages) {
        ++pageNumber;
        const QImage image(QString::fromStdString(file.string()));
        if (image.isNull()) return fail("cannot read " + file.string());
        const std::vector<Line> lines = LinesOf(image);
        // Lines a staff space apart make one staff; a line alone is a staff
        // of one line.
        for (size_t at = 0; at < lines.size();) {
            size_t end = at + 1;
            // The spacing is set by the first two lines. With middles at 100, 120, 140, 160 and
            // 180, the space is 20 and all five lines form one staff.
            const double space = end < lines.size() ? lines[end].Middle() - lines[at].Middle() : 0.0;
            // A gap of a sixth of an inch or more (about 33 pixels) never joins lines. A later gap
            // that differs from the first by more than 2 pixels ends the staff.
            while (end < lines.size() && space < kDpi / 6.0 &&
                   std::abs(lines[end].Middle() - lines[end - 1].Middle() - space) <= 2.0) {
                ++end;
            }
            PdfStaff staff;
            staff.page = pageNumber;
            staff.lines = static_cast<int>(end - at);
            // The length is taken from the staff's top line only.
            staff.length = (lines[at].right - lines[at].left + 1) * kUnitsPerPixel;
            if (staff.lines == 5) staff.barLines = BarLinesOf(image, lines[at], lines[end - 1]);
            staffs.push_back(staff);
            at = end;
        }
    }
    return staffs;
}

}  // namespace vantra::testing

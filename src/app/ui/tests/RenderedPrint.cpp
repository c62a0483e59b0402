/*
 * Reads score files with the renderer's document services, lays them out for print while measuring
 * text in real fonts, and reduces the result to text lines that tests can compare. The services
 * are built once, on first use, and shared. Each page is drawn through a MeasuredRecording that
 * wraps a QtSurface, and state blocks that drew nothing are then stripped from the recorded calls.
 * Staff geometry comes from the laid-out rects, divided by the document's vertical zoom.
 */
#include "app/ui/tests/RenderedPrint.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>

#include "formats/common/tests/BuiltInDocumentServices.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra::testing {
namespace {

namespace fs = std::filesystem;

// The same resolution is used on both axes of the metric mapping for every recorded page.
constexpr double kPdfDpi = 1200.0;

// The services vantra3-render reads scores with: the built-in ones, with
// texts measured in the real fonts, and the score's classes known to the
// native reader.
struct RendererServices : BuiltInDocumentServices {
    RendererServices() {
        formats.SetMeasuring(QtSurface::MeasureWith);
        RegisterScoreClasses();
    }
};

RendererServices& Renderer() {
    // Built on the first call and kept for the whole process; C++ makes this initialisation
    // thread-safe.
    static RendererServices renderer;
    return renderer;
}

// The recorded calls without the state blocks that draw nothing: a title
// measured just before it is drawn (its first drawing since the file was
// read) leaves no ink on the page.
Picture WithoutBlankStates(const std::vector<std::string>& calls) {
    Picture kept;
    std::vector<std::pair<size_t, bool>> open;  // where each open block starts, whether it drew
    for (const std::string& call : calls) {
        if (call.rfind("SaveState", 0) == 0) {
            // Remembers how much was kept before this SaveState, so a block that stays blank can
            // be cut back to that point.
            open.push_back({kept.size(), false});
        } else if (call.rfind("RestoreState", 0) == 0 && !open.empty()) {
            const auto [start, drew] = open.back();
            open.pop_back();
            if (!drew) {
                // The truncation drops the block's SaveState and everything after it, and the
                // continue also drops its RestoreState; for example, SaveState, SetFont,
                // RestoreState leaves nothing.
                kept.resize(start);
                continue;
            }
            // An inner block that drew makes its enclosing block count as drawing too.
            if (!open.empty()) open.back().second = true;
        } else if (!open.empty() && call.rfind("Select", 0) != 0 && call.rfind("Set", 0) != 0) {
            open.back().second = true;
        }
        kept.push_back(call);
    }
    return kept;
}

}  // namespace

const DocumentServices& RendererDocumentServices() {
    return Renderer().services;
}

int OpenAsRendered(CVantraDoc& doc, const fs::path& file) {
    if (!doc.OnOpenDocument(file)) return 0;
    int pages = 0;
    // Layout happens inside the measuring callback; pages is captured by reference to carry its
    // count out.
    QtSurface::MeasureWith([&](Surface& measuring) {
        PrintPreparation::SetOpenedOnPaper(doc, measuring);
        pages = PrintPreparation(doc).Prepare(measuring);
    });
    return pages;
}

Picture RenderedPages(const fs::path& file) {
    CVantraDoc doc(RendererDocumentServices());
    const int pages = OpenAsRendered(doc, file);
    if (pages == 0) return {};
    return PrintedPages(doc, pages);
}

Picture PrintedPages(CVantraDoc& doc, int pages) {
    const SurfaceMapping mapping = SurfaceMapping::Metric(kPdfDpi, kPdfDpi);
    // The tiny image only gives the painter a device; the result comes from the recorded calls,
    // not from its pixels.
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, mapping, true);
    Picture picture{"pages " + std::to_string(pages)};
    for (int page = 1; page <= pages; ++page) {
        // A new recording for each page keeps Calls to that page alone.
        MeasuredRecording surface(real, mapping, true);
        PageDrawing(doc).PrintPage(surface, page);
        picture.push_back("page " + std::to_string(page));
        const Picture drawn = WithoutBlankStates(surface.Calls());
        picture.insert(picture.end(), drawn.begin(), drawn.end());
    }
    return picture;
}

std::vector<StaffOnPaper> OnPaper(const CVantraDoc& doc) {
    const double zoom = doc.m_scaleY;
    std::vector<StaffOnPaper> staffs;
    // Starting at -1 makes the first staff open a page; pageTop holds the top of each page's first
    // staff.
    int page = -1, pageTop = 0;
    for (const auto& staff : doc.m_staffs) {
        const Rect& r = staff->m_rect;
        if (staff->GetPageNumber() != page) {
            page = staff->GetPageNumber();
            pageTop = r.top;
        }
        // Layout y grows upward: with zoom 2, pageTop 1000, a top of 800, a bottom of 700 and a
        // width of 400, this gives top 100, height 50 and width 200.
        StaffOnPaper placed{page, (pageTop - r.top) / zoom, (r.top - r.bottom) / zoom, r.Width() / zoom, {}};
        // Each bar is given by its right edge, measured from the staff's left edge.
        for (const auto& bar : staff->m_bars) placed.bars.push_back((bar->m_rect.right - r.left) / zoom);
        staffs.push_back(placed);
    }
    return staffs;
}

Picture PaperGeometry(const CVantraDoc& doc) {
    // Each value is rounded to the nearest whole unit, with halves rounded away from zero.
    const auto unit = [](double v) { return std::to_string(std::lround(v)); };
    Picture lines;
    for (const StaffOnPaper& staff : OnPaper(doc)) {
        std::string line = "page " + std::to_string(staff.page) + " at " + unit(staff.top) + " height " +
                           unit(staff.height) + " width " + unit(staff.width) + ":";
        for (double bar : staff.bars) line += " " + unit(bar);
        lines.push_back(line);
    }
    return lines;
}

Picture RenderedGeometry(const fs::path& file) {
    CVantraDoc doc(RendererDocumentServices());
    if (OpenAsRendered(doc, file) == 0) return {};
    return PaperGeometry(doc);
}

}  // namespace vantra::testing

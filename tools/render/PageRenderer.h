#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/SurfaceMapping.h"
#include "score/draw/PageDrawing.h"

class QPaintDevice;
class QPainter;

namespace vantra {

class AtomicFileDevice;
class CVantraDoc;

// Writes the pages of a laid-out score through QPainter: all pages into one
// PDF, or one PNG or SVG file a page. Pages are printed as the program
// prints them (no screen frames, hot spots or backgrounds).
class PageRenderer {
public:
    // zoomPercent scales the raster and SVG pages (100: 96 dots an inch).
    PageRenderer(CVantraDoc& doc, int zoomPercent);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    int PageCount() const { return m_pages; }

    // Each returns false with a message in error.
    bool WritePdf(const std::filesystem::path& path, std::string& error);
    bool WritePngs(const std::filesystem::path& path, std::vector<std::filesystem::path>& written, std::string& error);
    bool WriteSvgs(const std::filesystem::path& path, std::vector<std::filesystem::path>& written, std::string& error);

    // "score.png" page 2 of several: "score-2.png".
    static std::filesystem::path NumberedPath(const std::filesystem::path& path, int page);

private:
    // The document drawn to PDF by cairo into file, a stretch at a time as
    // cairo writes it (a long score's PDF is never held whole); false when
    // it could not be drawn whole (a font cairo cannot open). written is
    // false when the file refused a write.
    bool DrawPdfWithCairo(AtomicFileDevice& file, bool& written);
    bool WritePdfWithToolkit(const std::filesystem::path& path, std::string& error);
    SurfaceMapping PageMapping(double dpi) const;
    void DrawPage(QPainter& painter, const QPaintDevice& device, double dpi, int page);
    double RasterDpi() const;
    // Prints the staffs' pages and rectangles (VANTRA_RENDER_DEBUG set).
    void DumpLayout() const;

    CVantraDoc& m_doc;
    // One drawing for every page of every output, so that each page goes on
    // from where the page before it stopped.
    PageDrawing m_drawing;
    int m_zoomPercent;
    int m_pages = 0;
};

}  // namespace vantra

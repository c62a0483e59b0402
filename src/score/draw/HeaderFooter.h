#pragma once

#include <string_view>

#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CVantraDoc;
class Surface;

// The page header and footer of a score: drawn on each page, and measured
// for the room they take above and below the staffs.
class HeaderFooter {
public:
    // Logical units the frame loses at its top and bottom edges.
    static constexpr int kTopInset = 3;
    static constexpr int kBottomInset = 5;

    // Draws the header (header set) or footer text of page (1-based) into
    // frame. The frame is narrowed by the insets; on an even page with
    // mirrored margins it moves left by (left - right margin) x the
    // horizontal zoom and the left and right parts change places. The parts
    // are drawn placed at the top (header) or bottom (footer) left, centre
    // and right of the frame, after the page codes are expanded. The font
    // record is the caller's and is not changed. Zoom: the document's
    // vertical zoom on screen, 1.0 when printing.
    static void Draw(const CVantraDoc& doc, Surface& surface, std::string_view text, Rect frame,
                     const FontSpec& font, int page, bool header);

    // Measures the document's header and footer into m_headerHeight and
    // m_footerHeight: each as high as its tallest part, wrapped at the width
    // of the printable rectangle.
    static void MeasureHeights(CVantraDoc& doc, Surface& surface);

private:
    static Rect NarrowedFrame(const CVantraDoc& doc, const Surface& surface, Rect frame, int page);
};

}  // namespace vantra

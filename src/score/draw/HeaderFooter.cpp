#include "score/draw/HeaderFooter.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/HeadingText.h"
#include "score/draw/HtmlHeading.h"

namespace vantra {

Rect HeaderFooter::NarrowedFrame(const CVantraDoc& doc, const Surface& surface, Rect frame, int page) {
    // Inwards in either mapping: down the page at the top, up at the bottom.
    const int down = surface.Mapping().DownSign();
    frame.top += down * kTopInset;
    frame.bottom -= down * kBottomInset;
    if (page % 2 == 0 && doc.HasMirrorMargins()) {
        const Rect& m = doc.m_pageSettings.margins;
        frame.OffsetRect(-static_cast<int>((m.left - m.right) * doc.m_scaleX), 0);
    }
    return frame;
}

void HeaderFooter::Draw(const CVantraDoc& doc, Surface& surface, std::string_view text, Rect frame,
                        const FontSpec& font, int page, bool header) {
    const double scale = surface.IsPrinting() ? 1.0 : doc.m_scaleY;
    frame = NarrowedFrame(doc, surface, frame, page);
    if (text.empty()) return;
    std::vector<std::string> parts = HeadingText::SplitParts(doc.HeadingForPage(text, page));
    FontSpec partFont = font;
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
        partFont.alignment = static_cast<int>(i) + (header ? 0 : 6);
        HtmlHeading::DrawHeading(surface, true, parts[i], partFont, scale, frame, true);
    }
}

void HeaderFooter::MeasureHeights(CVantraDoc& doc, Surface& surface) {
    const Rect& print = doc.m_printRect;
    const int down = surface.Mapping().DownSign();
    Rect top(print.left, print.top, print.right, print.top + down * doc.m_headerHeight);
    Rect bottom(print.left, print.bottom - down * doc.m_footerHeight, print.right, print.bottom);
    doc.m_headerHeight = std::abs(
        HtmlHeading::MeasureSeparatedText(surface, doc.m_headerText, doc.m_headerFont, 1.0, top).Height());
    doc.m_footerHeight = std::abs(
        HtmlHeading::MeasureSeparatedText(surface, doc.m_footerText, doc.m_footerFont, 1.0, bottom).Height());
}

}  // namespace vantra

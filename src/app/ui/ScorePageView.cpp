/*
 * Draws a score's pages stacked down a scrolling widget at the document's zoom, with margins and
 * headings. Every size comes from PixelsPerUnit, and sizeHint and paintEvent share one layout: a
 * gap, then each page followed by a gap. Because of that shared layout, the minimum size that
 * UpdateGeometry sets matches what is painted; it must run again after the page settings, page
 * count or zoom change.
 */
#include "app/ui/ScorePageView.h"

#include <QPainter>
#include <QPaintEvent>

#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"

namespace vantra {
namespace {

const QColor kBackground(0x80, 0x80, 0x80);
const QColor kMarginLine(0xC8, 0xD4, 0xE8);

}  // namespace

ScorePageView::ScorePageView(CVantraDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    UpdateGeometry();
}

int ScorePageView::ZoomPercent() const {
    // Only the low 12 bits hold the percent; a word whose low bits are zero gives 100.
    const int percent = m_doc->m_scaleWord & 0x0FFF;
    return percent > 0 ? percent : 100;
}

// An inch is 254 tenths of a millimetre, so at 96 DPI and 100 % one unit is 96/254 ≈ 0.378 px, and
// a paper 2100 units wide becomes 793 px.
double ScorePageView::PixelsPerUnit() const { return logicalDpiX() / 254.0 * ZoomPercent() / 100.0; }

int ScorePageView::GapPixels() const {
    return static_cast<int>(m_doc->m_pageSettings.border * PixelsPerUnit());
}

QSize ScorePageView::PageSizePixels() const {
    const Size paper = m_doc->m_pageSettings.paperSize;
    return {static_cast<int>(paper.cx * PixelsPerUnit()), static_cast<int>(paper.cy * PixelsPerUnit())};
}

QSize ScorePageView::sizeHint() const {
    const QSize page = PageSizePixels();
    const int pages = std::max(1, m_doc->PageCount());
    const int gap = GapPixels();
    // Example: two pages 1000 px high with a 20 px gap need 2 × 1020 + 20 = 2060 px; an empty
    // document still counts one page.
    return {page.width() + 2 * gap, pages * (page.height() + gap) + gap};
}

void ScorePageView::UpdateGeometry() {
    setMinimumSize(sizeHint());
    update();
}

void ScorePageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kBackground);
    const QSize page = PageSizePixels();
    const int gap = GapPixels();
    // The page is centred when the widget is wider than the page, but never starts closer than one
    // gap to the left edge.
    const int left = std::max(gap, (width() - page.width()) / 2);
    const Rect margins = m_doc->m_pageSettings.margins;
    const double ppu = PixelsPerUnit();
    for (int i = 0; i < std::max(1, m_doc->PageCount()); ++i) {
        const QRect paper(left, gap + i * (page.height() + gap), page.width(), page.height());
        // Pages outside the area being repainted are skipped.
        if (!paper.intersects(event->rect())) continue;
        // The dark copy drawn first, 3 px down and right, shows only as a shadow once the white
        // paper covers it.
        painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(paper, Qt::white);
        const QRect printable = paper.adjusted(static_cast<int>(margins.left * ppu), static_cast<int>(margins.top * ppu),
                                               -static_cast<int>(margins.right * ppu),
                                               -static_cast<int>(margins.bottom * ppu));
        painter.setPen(QPen(kMarginLine, 1, Qt::DotLine));
        painter.drawRect(printable);
        DrawHeadings(painter, paper.topLeft(), i + 1);
    }
}

// The page header and footer, drawn by the score's own drawing code in the
// page's printable area. The logical page rectangle of the score starts at
// (border, -border), so the device origin sits one border up and left of
// the paper's corner.
void ScorePageView::DrawHeadings(QPainter& painter, QPoint paperTopLeft, int page) {
    const double zoom = ZoomPercent() / 100.0;
    // This first mapping only supplies the scale needed to place the origin; the surface then uses
    // a second mapping built with that origin.
    const SurfaceMapping probe = QtSurface::MetricMapping(*this, zoom);
    const int border = m_doc->m_pageSettings.border;
    const Point origin{paperTopLeft.x() - static_cast<int>(border * probe.ScaleX()),
                       paperTopLeft.y() - static_cast<int>(border * probe.ScaleY())};
    QtSurface surface(painter, QtSurface::MetricMapping(*this, zoom, origin), false);
    if (!m_doc->m_headerText.empty()) {
        HeaderFooter::Draw(*m_doc, surface, m_doc->m_headerText, m_doc->m_printRect, m_doc->m_headerFont, page, true);
    }
    if (!m_doc->m_footerText.empty()) {
        HeaderFooter::Draw(*m_doc, surface, m_doc->m_footerText, m_doc->m_printRect, m_doc->m_footerFont, page, false);
    }
}

}  // namespace vantra

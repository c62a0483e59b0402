/*
 * Lays out the export's first page in 0.1 mm with y up: the constructor stacks every staff once
 * from the top of the body, below the header, and keeps each staff's place in a map. The queries
 * then read those places or scale the document's lengths by its zoom, which falls back to 1 when
 * the document's scale is not positive.
 */
#include "formats/musicxml/MusicXmlPageGeometry.h"

#include <algorithm>

#include "score/document/CVantraDoc.h"
#include "score/draw/BarGeometry.h"
#include "score/draw/HeaderFooter.h"
#include "score/model/CStaff.h"

namespace vantra {

MusicXmlPageGeometry::MusicXmlPageGeometry(const CVantraDoc& doc, Surface& measuring)
    : m_doc(doc),
      m_measuring(&measuring),
      m_paper(doc.m_pageSettings.PageRect()),
      m_margins(doc.m_pageSettings.PrintRect()),
      m_zoom(doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0f) {
    m_headerHeight =
        HeaderFooter::MeasureHeight(measuring, doc.ExpandFieldCodes(doc.m_headerText, 1), doc.m_headerFont, m_margins, true);
    // The staffs keep the distances the layout gave them; a title staff
    // that needs more room than it has pushes the staffs below it down.
    int top = m_margins.top - m_headerHeight;
    const CStaff* previous = nullptr;
    for (const auto& owned : doc.m_staffs) {
        const CStaff& staff = *owned;
        // The gap between the previous staff's bottom and this staff's top is kept; e.g. at zoom
        // 1, top 2700 and a staff 300 high give 2700..2400, and a gap of 50 starts the next one at
        // 2350.
        if (previous != nullptr) top -= FromZoom(previous->m_rect.bottom - staff.m_rect.top);
        StaffPlace place;
        int height = FromZoom(staff.m_rect.top - staff.m_rect.bottom);
        place.rect = Rect(m_margins.left, top, m_margins.right, top - height);
        if (staff.IsTitleStaff()) {
            place.titles = StaffDrawer::PlaceTitleTexts(staff, &doc, measuring, place.rect);
            if (place.titles.height > height) {
                height = place.titles.height;
                // The texts are placed again in the taller rect, so their places match the height
                // now kept.
                place.rect.bottom = top - height;
                place.titles = StaffDrawer::PlaceTitleTexts(staff, &doc, measuring, place.rect);
            }
        }
        m_staffs[&staff] = place;
        top -= height;
        previous = &staff;
    }
}

const MusicXmlPageGeometry::StaffPlace& MusicXmlPageGeometry::Of(const CStaff& staff) const {
    auto found = m_staffs.find(&staff);
    // A staff the constructor never placed (not in the document) gets the empty place.
    return found != m_staffs.end() ? found->second : m_none;
}

int MusicXmlPageGeometry::LineSpace(const CStaff& staff) const {
    const Rect& r = Of(staff).rect;
    return r.top - r.bottom;
}

double MusicXmlPageGeometry::OwnHeight(const CStaff& staff) const {
    // A staff with no positive line spacing falls back to its placed height.
    if (staff.m_lineSpace > 0.0f) return static_cast<double>(staff.m_lineSpace) / static_cast<double>(m_zoom);
    return LineSpace(staff);
}

double MusicXmlPageGeometry::RoomAboveLines(const CStaff& staff) const {
    return static_cast<double>(staff.m_minSpaceAbove) / static_cast<double>(m_zoom);
}

// The bar drawing stands the bottom line on the staff's clamped centre,
// moved by whole line gaps (a twentieth of the music font's cell), at the
// document's zoom.
int MusicXmlPageGeometry::LinesTop(const CStaff& staff, double linesHeight) const {
    const float cell = static_cast<float>(BarGeometry::MeasureMusicFont(m_doc, staff, *m_measuring).cell);
    // The gap is cut to whole units at the document's zoom before the bar drawing centres the
    // lines with it.
    const int gap = static_cast<int>(cell * m_zoom / 20.0f);
    const int bottomLine = staff.GetClampedCentreY(staff.m_rect, gap, true);
    return FromZoom(static_cast<int>(staff.m_rect.top - (bottomLine + linesHeight * m_zoom)));
}

int MusicXmlPageGeometry::FromZoom(int length) const {
    // Truncates toward zero: 100 at zoom 1.5 gives 66.
    return static_cast<int>(static_cast<float>(length) / m_zoom);
}

}  // namespace vantra

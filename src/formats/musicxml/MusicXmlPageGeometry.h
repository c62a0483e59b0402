#pragma once

#include <map>

#include "platform/Rect.h"
#include "score/draw/StaffDrawer.h"

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// The first page as the export describes it, in 0.1 mm with y up: the
// paper and its margins from the page settings, the header as high as it
// is drawn, and every staff stacked down from the top of the page's body at
// the paper's scale (the document keeps staffs at its zoom). A title staff
// is as high as its texts, measured and kept clear of each other, need, and
// knows where each of its texts is drawn.
class MusicXmlPageGeometry {
public:
    // measuring: the surface the drawing's fonts are measured on.
    MusicXmlPageGeometry(const CVantraDoc& doc, Surface& measuring);

    const Rect& Paper() const { return m_paper; }
    const Rect& Margins() const { return m_margins; }
    int HeaderHeight() const { return m_headerHeight; }

    struct StaffPlace {
        Rect rect;  // as wide as the margins allow
        StaffDrawer::TitlePlaces titles;  // title staffs: where their texts are drawn
    };
    const StaffPlace& Of(const CStaff& staff) const;
    // The height of the staff (its line space) at the paper's scale.
    int LineSpace(const CStaff& staff) const;
    // The height the staff is given (its line spacing, unrounded) at the
    // paper's scale; a staff without one, the height it has.
    double OwnHeight(const CStaff& staff) const;
    // The least room the staff keeps above its staff lines, at the paper's
    // scale.
    double RoomAboveLines(const CStaff& staff) const;
    // How far below the staff's top its top staff line is drawn, at the
    // paper's scale, for staff lines linesHeight apart from top to bottom
    // (the staff lines need not stand in the middle of the staff).
    int LinesTop(const CStaff& staff, double linesHeight) const;
    // A length of the document at its zoom, at the paper's scale.
    int FromZoom(int length) const;

private:
    const CVantraDoc& m_doc;
    Surface* m_measuring;
    Rect m_paper;
    Rect m_margins;
    int m_headerHeight = 0;
    float m_zoom = 1.0f;
    std::map<const CStaff*, StaffPlace> m_staffs;
    StaffPlace m_none;
};

}  // namespace vantra

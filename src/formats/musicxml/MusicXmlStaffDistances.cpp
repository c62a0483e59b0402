#include "formats/musicxml/MusicXmlStaffDistances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/musicxml/MusicXmlImportState.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// A distance in tenths, as units; none when the text is not a length.
std::optional<int> Distance(pugi::xml_node node, const MusicXmlImportState& s) {
    if (!node) return std::nullopt;
    const double tenths = node.text().as_double(-1.0);
    if (!std::isfinite(tenths) || tenths < 0.0) return std::nullopt;
    return s.TenthsToUnits(tenths);
}

// Moves a staff and its bars down by dy (up when negative).
void MoveDown(CStaff& staff, int dy) {
    staff.m_rect.top -= dy;
    staff.m_rect.bottom -= dy;
    for (const auto& bar : staff.m_bars) {
        bar->m_rect.top -= dy;
        bar->m_rect.bottom -= dy;
    }
}

double Height(const CStaff& staff) {
    return staff.m_lineSpace > 0.0f ? staff.m_lineSpace : staff.m_rect.top - staff.m_rect.bottom;
}

void SetHeight(CStaff& staff, double height) {
    staff.m_lineSpace = static_cast<float>(height);
    staff.m_rect.bottom = static_cast<int>(static_cast<float>(staff.m_rect.top) - staff.m_lineSpace);
    for (const auto& bar : staff.m_bars) bar->m_rect.bottom = staff.m_rect.bottom;
}

}  // namespace

void MusicXmlStaffDistances::ReadDefaults(pugi::xml_node defaults, const MusicXmlImportState& s) {
    m_staffDistance = Distance(defaults.child("staff-layout").child("staff-distance"), s);
}

void MusicXmlStaffDistances::Apply(CVantraDoc& doc, int linesHeight) const {
    if (linesHeight <= 0) return;
    // The staffs are made at the document's zoom; the file's distances are
    // the paper's.
    const double zoom = doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0;
    const CStaff* previous = nullptr;
    int shift = 0;
    for (const auto& owned : doc.m_staffs) {
        CStaff& staff = *owned;
        if (shift != 0) MoveDown(staff, shift);
        if (staff.IsTitleStaff()) {
            previous = nullptr;
            continue;
        }
        const std::optional<int> distance =
            m_bandStaffs.count(&staff) != 0 ? m_staffDistance : std::optional<int>();
        if (previous != nullptr && distance) {
            const int height = staff.m_rect.top - staff.m_rect.bottom;
            // A staff made higher than it was made (the program's drum
            // staffs are), never past what a page holds; one closer under
            // the staff above keeps its height, its lines held down by the
            // room it keeps above them.
            const double wanted = std::min(2.0 * (*distance + linesHeight) * zoom - Height(*previous),
                                           20.0 * std::max(height, linesHeight) * zoom);
            if (wanted > height) {
                SetHeight(staff, wanted);
                shift += staff.m_rect.top - staff.m_rect.bottom - height;
            }
        }
        previous = &staff;
    }
}

}  // namespace vantra

#include "formats/musicxml/MusicXmlStaffDistances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/musicxml/MusicXmlImportState.h"
#include "formats/musicxml/MusicXmlText.h"
#include "formats/musicxml/MusicXmlValues.h"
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

// The text after the mark of the program's remark of that mark among the
// node's children (the last, when several); null when there is none.
const char* Remark(pugi::xml_node node, const char* mark) {
    const char* found = nullptr;
    const size_t length = std::strlen(mark);
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_comment && std::strncmp(child.value(), mark, length) == 0)
            found = child.value() + length;
    }
    return found;
}

// The heights the staff properties allow a staff: 0.5 to 300 mm.
constexpr double kLeastStaffHeight = 5.0;
constexpr double kMostStaffHeight = 3000.0;

void SetHeight(CStaff& staff, double height) {
    staff.m_lineSpace = static_cast<float>(height);
    staff.m_rect.bottom = static_cast<int>(static_cast<float>(staff.m_rect.top) - staff.m_lineSpace);
    for (const auto& bar : staff.m_bars) bar->m_rect.bottom = staff.m_rect.bottom;
}

}  // namespace

void MusicXmlStaffDistances::ReadDefaults(pugi::xml_node defaults, const MusicXmlImportState& s) {
    m_staffDistance = Distance(defaults.child("staff-layout").child("staff-distance"), s);
}

void MusicXmlStaffDistances::ReadSystem(pugi::xml_node layout, const MusicXmlImportState& s) {
    const std::optional<int> distance = Distance(layout.child("system-distance"), s);
    if (!distance) return;
    // The program's remark gives the height of the title staffs between
    // first.
    const char* remark = Remark(layout, MusicXmlText::kSystemDistanceMark);
    const double titles = remark != nullptr ? std::atof(remark) : 0.0;
    const int music = *distance - s.TenthsToUnits(std::isfinite(titles) ? std::max(titles, 0.0) : 0.0);
    if (music >= 0) m_systemDistances.push_back(music);
}

void MusicXmlStaffDistances::ReadStaffHeight(pugi::xml_node layout, const MusicXmlImportState& s) {
    m_pending.reset();
    const char* remark = Remark(layout, MusicXmlText::kStaffHeightMark);
    if (remark == nullptr || s.tenths <= 0.0) return;
    const std::vector<std::string> fields = text::Split(text::Trim(remark), ' ');
    const auto units = [&](size_t i) -> std::optional<double> {
        const std::optional<double> tenths = i < fields.size() ? DecimalNumber(fields[i]) : std::nullopt;
        if (!tenths) return std::nullopt;
        return *tenths / s.tenths * s.millimeters * 10.0;
    };
    // A height no staff can have is not taken, nor room above the lines
    // outside the staff: the staff keeps what it is made with.
    const std::optional<double> height = units(0), room = units(1);
    if (!height || *height < kLeastStaffHeight || *height > kMostStaffHeight) return;
    if (!room || *room < 0.0 || *room > *height) return;
    m_pending = Given{*height, *room};
}

void MusicXmlStaffDistances::TakeStaff(const CStaff& staff) {
    if (m_pending) m_given[&staff] = *m_pending;
    m_pending.reset();
}

// The height the staffs of a score of one part had, when every system
// stood as far under the one above.
std::optional<int> MusicXmlStaffDistances::StaffHeight(int linesHeight) const {
    if (m_systemDistances.empty() || !m_bandStaffs.empty()) return std::nullopt;
    const auto [least, most] = std::minmax_element(m_systemDistances.begin(), m_systemDistances.end());
    // Within the rounding of the file's tenths.
    if (*most - *least > 1) return std::nullopt;
    return *least + linesHeight;
}

void MusicXmlStaffDistances::Apply(CVantraDoc& doc, int linesHeight) const {
    if (linesHeight <= 0) return;
    // The staffs are made at the document's zoom; the file's distances are
    // the paper's.
    const double zoom = doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0;
    const std::optional<int> fileHeight = StaffHeight(linesHeight);
    const CStaff* previous = nullptr;
    int shift = 0;
    for (const auto& owned : doc.m_staffs) {
        CStaff& staff = *owned;
        if (shift != 0) MoveDown(staff, shift);
        if (staff.IsTitleStaff()) {
            previous = nullptr;
            continue;
        }
        const int made = staff.m_rect.top - staff.m_rect.bottom;
        if (auto given = m_given.find(&staff); given != m_given.end()) {
            SetHeight(staff, given->second.height * zoom);
            staff.m_minSpaceAbove = static_cast<float>(given->second.roomAbove * zoom);
            shift += staff.m_rect.top - staff.m_rect.bottom - made;
            previous = &staff;
            continue;
        }
        // The staff lines stand in the staff's middle only to within a gap
        // of the drawing's: a staff less than half a staff space off the
        // height the distances give is as high as the file's was.
        if (fileHeight && std::abs(made / zoom - *fileHeight) > linesHeight / 8.0) {
            SetHeight(staff, *fileHeight * zoom);
            shift += staff.m_rect.top - staff.m_rect.bottom - made;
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

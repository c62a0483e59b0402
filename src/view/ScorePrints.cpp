#include "view/ScorePrints.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"

namespace vantra {

void AddPlacesOf(const CStaff& staff, std::vector<CEditBlock::Place>& layout) {
    layout.push_back({&staff, staff.m_rect, staff.m_lineSpace, staff.m_textClearance,
                      static_cast<uint16_t>(staff.m_flags & CStaff::kMaskPartGroup), staff.GetJoinedBarLines()});
    for (const auto& bar : staff.m_bars) layout.push_back({bar.get(), bar->m_rect});
}

namespace {

bool SamePlaces(const std::vector<CEditBlock::Place>& a, const std::vector<CEditBlock::Place>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!CEditBlock::SamePlace(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

bool ScorePrints::StaffPrint::SameStaff(const StaffPrint& other) const {
    return bytes == other.bytes && SamePlaces(places, other.places);
}

bool ScorePrints::StaffPrint::SameObjects(const StaffPrint& other) const {
    if (notes != other.notes || places.size() != other.places.size()) return false;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].object != other.places[i].object) return false;
    }
    return true;
}

bool ScorePrints::Print::SameScore(const Print& other) const {
    if (head != other.head || !(settings == other.settings) || staffs.size() != other.staffs.size()) return false;
    for (size_t i = 0; i < staffs.size(); ++i) {
        if (staffs[i] != other.staffs[i] && !staffs[i]->SameStaff(*other.staffs[i])) return false;
    }
    return true;
}

bool ScorePrints::Print::SameObjects(const Print& other) const {
    if (staffs.size() != other.staffs.size()) return false;
    for (size_t i = 0; i < staffs.size(); ++i) {
        if (staffs[i] != other.staffs[i] && !staffs[i]->SameObjects(*other.staffs[i])) return false;
    }
    return true;
}

ScorePrints::StaffPart ScorePrints::PrintStaff(const CVantraDoc& doc, const CStaff& staff) {
    auto print = std::make_shared<StaffPrint>();
    print->bytes = doc.SaveNativeStaffBytes(staff);
    print->places.reserve(1 + staff.m_bars.GetCount());
    AddPlacesOf(staff, print->places);
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) print->notes.push_back(note.get());
    }
    return print;
}

bool ScorePrints::StillFits(const CStaff& staff, const StaffPrint& kept) {
    return !kept.places.empty() && kept.places.front().object == &staff &&
           kept.places.size() == 1 + staff.m_bars.GetCount();
}

ScorePrints::Print ScorePrints::TakeWhole(const CVantraDoc& doc, CEditBlock::ScoreSettings settings) {
    Print print;
    print.head = doc.SaveNativeHeadBytes();
    print.settings = std::move(settings);
    print.staffs.reserve(doc.m_staffs.GetCount());
    for (const auto& staff : doc.m_staffs) print.staffs.push_back(PrintStaff(doc, *staff));
    return print;
}

ScorePrints::Print ScorePrints::Take(const CVantraDoc& doc, CEditBlock::ScoreSettings settings) {
    const LayoutReach::Changes changes = doc.m_layoutReach.Since(m_readAt, doc.ChangeCount());
    m_readAt = doc.m_layoutReach.Generation();
    const Point origin = doc.StoredOrigin();
    const bool whole = changes.whole || origin != m_origin;
    m_origin = origin;
    const std::unordered_set<const CStaff*> reached(changes.staffs.begin(), changes.staffs.end());
    Print print;
    print.head = doc.SaveNativeHeadBytes();
    print.settings = std::move(settings);
    print.staffs.reserve(doc.m_staffs.GetCount());
    std::vector<const CStaff*> order;
    order.reserve(doc.m_staffs.GetCount());
    // The staffs mostly stand as they stood at the last print; where they
    // do not (a staff put in or taken out), the kept parts are looked up.
    std::unordered_map<const CStaff*, StaffPart> byStaff;
    bool inOrder = true;
    for (const auto& staff : doc.m_staffs) {
        const size_t i = order.size();
        StaffPart part;
        if (!whole && reached.count(staff.get()) == 0) {
            if (inOrder && i < m_order.size() && m_order[i] == staff.get()) {
                part = m_parts[i];
            } else {
                if (std::exchange(inOrder, false)) {
                    for (size_t k = 0; k < m_order.size(); ++k) byStaff.emplace(m_order[k], m_parts[k]);
                }
                if (const auto found = byStaff.find(staff.get()); found != byStaff.end()) part = found->second;
            }
            if (part != nullptr && !StillFits(*staff, *part)) part.reset();
        }
        if (part == nullptr) part = PrintStaff(doc, *staff);
        order.push_back(staff.get());
        print.staffs.push_back(std::move(part));
    }
    m_order = std::move(order);
    m_parts = print.staffs;
    if (LayoutReach::Checked()) {
        const Print whole = TakeWhole(doc, print.settings);
        for (size_t i = 0; i < print.staffs.size(); ++i) {
            if (!print.staffs[i]->SameStaff(*whole.staffs[i]) || !print.staffs[i]->SameObjects(*whole.staffs[i])) {
                LayoutReach::Mismatch("a staff changed outside the reach reported, and its kept print with it");
                break;
            }
        }
    }
    return print;
}

}  // namespace vantra

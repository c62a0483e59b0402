/*
 * Builds score prints step by step. Each staff's part holds its saved bytes, its places and its
 * notes, and the parts are grouped into shared, immutable runs of kRun. Take reads which staffs
 * the document's layout reach has named since m_readAt and reprints only those, copying just the
 * runs they sit in; when the staff order may have changed, it rebuilds the run list from kept
 * parts instead. Prints taken earlier keep pointing at the old runs, so they do not change. While
 * LayoutReach::Checked() holds, every result is compared against TakeWhole.
 */
#include "view/ScorePrints.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"

namespace vantra {

// The staff's place carries its rect, line space, text clearance, part-group bits and joined bar
// lines; each bar's place holds only its rect.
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

// Every run but the last holds exactly kRun parts, so 130 staffs give runs of 64, 64 and 2, and a
// count of 2 * 64 + 2.
size_t ScorePrints::Print::StaffCount() const { return runs.empty() ? 0 : (runs.size() - 1) * kRun + runs.back()->size(); }

template <class Alike>
bool ScorePrints::EveryStaff(const Print& a, const Print& b, Alike alike) {
    if (a.runs.size() != b.runs.size()) return false;
    for (size_t r = 0; r < a.runs.size(); ++r) {
        // A run shared by both prints holds the same parts, so its staffs are not compared one by
        // one.
        if (a.runs[r] == b.runs[r]) continue;
        const Run& x = *a.runs[r];
        const Run& y = *b.runs[r];
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i) {
            // A part shared by both prints counts as alike without calling alike.
            if (x[i] != y[i] && !alike(*x[i], *y[i])) return false;
        }
    }
    return true;
}

bool ScorePrints::Print::SameScore(const Print& other) const {
    return head == other.head && settings == other.settings &&
           EveryStaff(*this, other, [](const StaffPrint& a, const StaffPrint& b) { return a.SameStaff(b); });
}

bool ScorePrints::Print::SameObjects(const Print& other) const {
    return EveryStaff(*this, other, [](const StaffPrint& a, const StaffPrint& b) { return a.SameObjects(b); });
}

std::vector<std::shared_ptr<const ScorePrints::Run>> ScorePrints::InRuns(std::vector<StaffPart> parts) {
    std::vector<std::shared_ptr<const Run>> runs;
    // The parts are moved into the runs; the last run is short when the count is not a multiple of
    // kRun.
    for (size_t from = 0; from < parts.size(); from += kRun) {
        const size_t to = std::min(parts.size(), from + kRun);
        runs.push_back(std::make_shared<const Run>(std::make_move_iterator(parts.begin() + from),
                                                   std::make_move_iterator(parts.begin() + to)));
    }
    return runs;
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
    // A kept part fits only if it was taken of this very staff and has one place for each bar plus
    // the staff's own.
    return !kept.places.empty() && kept.places.front().object == &staff &&
           kept.places.size() == 1 + staff.m_bars.GetCount();
}

ScorePrints::Print ScorePrints::Kept() const {
    Print print;
    print.runs = m_runs;
    return print;
}

ScorePrints::Print ScorePrints::TakeWhole(const CVantraDoc& doc, CEditBlock::ScoreSettings settings) {
    Print print;
    print.head = doc.SaveNativeHeadBytes();
    print.settings = std::move(settings);
    std::vector<StaffPart> parts;
    parts.reserve(doc.m_staffs.GetCount());
    for (const auto& staff : doc.m_staffs) parts.push_back(PrintStaff(doc, *staff));
    print.runs = InRuns(std::move(parts));
    return print;
}

ScorePrints::Print ScorePrints::Take(const CVantraDoc& doc, CEditBlock::ScoreSettings settings) {
    const LayoutReach::Changes changes = doc.m_layoutReach.Since(m_readAt, doc.ChangeCount());
    m_readAt = doc.m_layoutReach.Generation();
    const Point origin = doc.StoredOrigin();
    // A moved origin reprints everything, since every place in the file is measured from it.
    const bool whole = changes.whole || origin != m_origin;
    m_origin = origin;
    Print print;
    print.head = doc.SaveNativeHeadBytes();
    print.settings = std::move(settings);
    // The staffs stand in the order of the last print when there are as
    // many and each the reach names stands where it stood: the list itself
    // is not walked.
    const std::optional<std::vector<size_t>> places =
        whole ? std::nullopt : m_kept.PlacesOf(doc.m_staffs, changes.staffs);
    // While checking is on, the quick path is verified against the full staff order.
    if (places && LayoutReach::Checked() && !m_kept.Same(doc.m_staffs)) {
        LayoutReach::Mismatch("the staffs moved in the list without the reach naming one moved");
    }
    if (places) {
        // The runs of the staffs reached are copied with those staffs'
        // parts taken anew.
        std::vector<std::shared_ptr<Run>> copied(m_runs.size());
        for (size_t i = 0; i < places->size(); ++i) {
            const size_t at = (*places)[i];
            const size_t r = at / kRun;
            // Each run is copied once, at its first reached staff, and only the copy is written,
            // so the shared original stays as earlier prints saw it.
            if (copied[r] == nullptr) copied[r] = std::make_shared<Run>(*m_runs[r]);
            (*copied[r])[at % kRun] = PrintStaff(doc, *changes.staffs[i]);
        }
        for (size_t r = 0; r < copied.size(); ++r) {
            // Runs no staff touched keep the same pointers, so EveryStaff skips them when this
            // print is compared with the last.
            if (copied[r] != nullptr) m_runs[r] = std::move(copied[r]);
        }
    } else {
        // Staffs came, went or moved: each part kept is looked up by its
        // staff.
        const std::unordered_set<const CStaff*> reached(changes.staffs.begin(), changes.staffs.end());
        std::vector<StaffPart> parts;
        parts.reserve(doc.m_staffs.GetCount());
        std::vector<const CStaff*> order;
        order.reserve(doc.m_staffs.GetCount());
        for (const auto& staff : doc.m_staffs) {
            StaffPart part;
            // A staff the reach names, or every staff when whole is set, is reprinted; any other
            // staff reuses its kept part if that part still fits.
            if (!whole && reached.count(staff.get()) == 0) {
                if (const auto found = m_kept.index.find(staff.get()); found != m_kept.index.end()) {
                    const StaffPart& kept = (*m_runs[found->second / kRun])[found->second % kRun];
                    if (StillFits(*staff, *kept)) part = kept;
                }
            }
            if (part == nullptr) part = PrintStaff(doc, *staff);
            order.push_back(staff.get());
            parts.push_back(std::move(part));
        }
        // The new order is kept so that the next Take can find each staff's position in m_runs.
        m_kept.Keep(std::move(order));
        m_runs = InRuns(std::move(parts));
    }
    print.runs = m_runs;
    if (LayoutReach::Checked()) {
        const Print whole = TakeWhole(doc, print.settings);
        // When the counts differ, a mismatch is reported at the first index past the shorter
        // print.
        for (size_t i = 0; i < std::max(whole.StaffCount(), print.StaffCount()); ++i) {
            if (i >= print.StaffCount() || i >= whole.StaffCount() || !print.Staff(i).SameStaff(whole.Staff(i)) ||
                !print.Staff(i).SameObjects(whole.Staff(i))) {
                LayoutReach::Mismatch("a staff changed outside the reach reported, and its kept print with it");
                break;
            }
        }
    }
    return print;
}

}  // namespace vantra

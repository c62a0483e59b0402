/*
 * Logs the staffs that edits reached, each report stamped with a rising generation, and tells a
 * reader which distinct staffs were reported after the generation it last read, or that it must
 * take the whole score. A whole-score report, or one that would overfill the log, clears the log
 * and moves the whole-score mark, so readers behind it walk everything. KeptOrder checks a
 * reader's kept staff order against the list.
 */
#include "score/model/LayoutReach.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <utility>

#include "score/model/CStaff.h"

namespace vantra {

namespace {

LayoutReach::MismatchHandler g_mismatchHandler = nullptr;

}  // namespace

void LayoutReach::Report(const std::vector<const CStaff*>& staffs, uint64_t changeCount) {
    // All staffs of one report share this generation; if they would push the log past kMostKept,
    // the whole score is reported instead, which raises the generation once more.
    ++m_generation;
    m_reportedCount = changeCount;
    if (m_log.size() + staffs.size() > kMostKept) {
        ReportWhole(changeCount);
        return;
    }
    for (const CStaff* staff : staffs) m_log.push_back({m_generation, staff});
}

void LayoutReach::Report(const CStaff* staff, uint64_t changeCount) {
    Report(std::vector<const CStaff*>{staff}, changeCount);
}

// Unlike Report, the count of changes is left as it was, so Since still matches the count the last
// edit gave.
void LayoutReach::ReportRecounted(const CStaff* staff) {
    if (m_log.size() + 1 > kMostKept) {
        ReportWhole();
    } else {
        m_log.push_back({++m_generation, staff});
    }
    m_recountedAt = m_generation;
}

void LayoutReach::ReportWhole(uint64_t changeCount) {
    ReportWhole();
    m_reportedCount = changeCount;
}

void LayoutReach::ReportWhole() {
    m_wholeAt = ++m_generation;
    m_log.clear();
}

LayoutReach::Changes LayoutReach::Since(uint64_t since, uint64_t changeCount) const {
    Changes changes;
    // Since equal to m_wholeAt is not whole, because that reader read after the whole-score
    // report. Example: wholeAt 5, generation 9, counts equal: since 4 takes the whole score, since
    // 5 takes the entries of generations 6 to 9.
    changes.whole = since == 0 || since < m_wholeAt || since > m_generation || changeCount != m_reportedCount;
    if (changes.whole) return changes;
    // The log is in generation order: the entries after since are its end.
    auto from = std::upper_bound(m_log.begin(), m_log.end(), since,
                                 [](uint64_t g, const Entry& entry) { return g < entry.generation; });
    // A staff reported in several generations is listed once, at its first report; null entries
    // are skipped.
    std::unordered_set<const CStaff*> seen;
    for (auto it = from; it != m_log.end(); ++it) {
        if (it->staff != nullptr && seen.insert(it->staff).second) changes.staffs.push_back(it->staff);
    }
    return changes;
}

void KeptOrder::Keep(std::vector<const CStaff*> order) {
    index.clear();
    index.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) index.emplace(order[i], i);
    staffs = std::move(order);
}

std::optional<std::vector<size_t>> KeptOrder::PlacesOf(const ObjectList<CStaff>& list,
                                                       const std::vector<const CStaff*>& named) const {
    if (list.GetCount() != staffs.size()) return std::nullopt;
    std::vector<size_t> places;
    places.reserve(named.size());
    for (const CStaff* staff : named) {
        const auto found = index.find(staff);
        if (found == index.end()) return std::nullopt;
        const size_t at = found->second;
        auto pos = list.Find(staff);
        if (!pos) return std::nullopt;
        // Example: kept A, B, C and list A, B, C with B named: B's list neighbours A and C are its
        // kept neighbours, so B gets place 1; at either end the missing neighbour must be null in
        // both.
        auto before = pos;
        list.GetPrev(before);
        list.GetNext(pos);
        const CStaff* above = list.GetAt(before);
        const CStaff* below = list.GetAt(pos);
        if (above != (at > 0 ? staffs[at - 1] : nullptr) || below != (at + 1 < staffs.size() ? staffs[at + 1] : nullptr)) {
            return std::nullopt;
        }
        places.push_back(at);
    }
    return places;
}

bool KeptOrder::Same(const ObjectList<CStaff>& list) const {
    if (list.GetCount() != staffs.size()) return false;
    size_t i = 0;
    for (const auto& staff : list) {
        if (staffs[i++] != staff.get()) return false;
    }
    return true;
}

// A function-local static, so one flag is shared by every LayoutReach.
bool& LayoutReach::Checked() {
    static bool checked = false;
    return checked;
}

void LayoutReach::SetMismatchHandler(MismatchHandler handler) { g_mismatchHandler = handler; }

// With no handler set, a mismatch is printed to stderr and the process aborts.
void LayoutReach::Mismatch(const char* what) {
    if (g_mismatchHandler != nullptr) {
        g_mismatchHandler(what);
        return;
    }
    std::fprintf(stderr, "layout reach: %s\n", what);
    std::abort();
}

}  // namespace vantra

// Staff operations that place bars across the staff: distributing a run of
// bars over an extent, and taking the bar positions of the staff above.

#include <algorithm>
#include <vector>

#include "score/layout/BarDistributor.h"
#include "score/layout/StaffLayoutContext.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

std::vector<CBar*> BarsOf(const CStaff& staff) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff.m_bars) bars.push_back(bar.get());
    return bars;
}

bool IsIncomplete(const CBar& bar) { return bar.m_filledTicks < bar.m_capacity; }

void TakeEdges(CBar& bar, const CBar& source) {
    bar.m_rect.left = source.m_rect.left;
    bar.m_rect.right = source.m_rect.right;
}

// The staff whose bars an aligned staff follows: walking up while the staffs
// align too, stopping at a title or text staff.
const CStaff* AlignmentSource(const CStaff& staff, const ObjectList<CStaff>& staffs) {
    auto pos = staffs.Find(&staff);
    if (!pos) return nullptr;
    staffs.GetPrev(pos);
    const CStaff* source = &staff;
    while (pos) {
        const CStaff* above = staffs.GetPrev(pos);
        if (above == nullptr) continue;
        if (above->IsTitleStaff()) break;
        source = above;
        if (!above->IsAlignBars()) break;
    }
    return source;
}

// Pairs the bars of an aligned staff with the source's bars, its last bars
// with the source's last ones. Returns the number of this staff's bars placed.
class BarPairing {
public:
    BarPairing(const CStaff& source, CStaff& staff)
        : m_source(BarsOf(source)), m_bars(BarsOf(staff)), m_sourceIsDrum(source.IsDrumStaff()),
          m_isDrum(staff.IsDrumStaff()) {}

    void Run() {
        const int sourceCount = static_cast<int>(m_source.size());
        const int count = static_cast<int>(m_bars.size());
        for (int s = 1; s <= sourceCount && m_next < count; ++s) {
            if (ExtendsOverIncompleteBar(s)) continue;
            if (s <= sourceCount - count) continue;
            if (SplitsPickupBar(s)) continue;
            CBar& bar = *m_bars[m_next];
            bar.m_rect.left = m_next == 0 ? m_source[0]->m_rect.left : m_source[s - 1]->m_rect.left;
            bar.m_rect.right = m_source[s - 1]->m_rect.right;
            m_lastPlaced = &bar;
            ++m_next;
        }
        ShareLastSourceBar();
    }

private:
    // A drum staff's first bar runs on over the source's incomplete second bar.
    bool ExtendsOverIncompleteBar(int s) {
        if (!m_sourceIsDrum || s != 2 || m_lastPlaced == nullptr) return false;
        const CBar& sourceBar = *m_source[1];
        const int type = m_lastPlaced->GetBarLineType();
        if (!IsIncomplete(sourceBar) || (type != 1 && type != 2)) return false;
        m_lastPlaced->m_rect.right = sourceBar.m_rect.right;
        return true;
    }

    // An incomplete second drum bar with notes splits the source's first bars.
    bool SplitsPickupBar(int s) {
        const int count = static_cast<int>(m_bars.size());
        if (s != 3 || m_next != 1 || m_next + 1 >= count || !m_isDrum) return false;
        const CBar& bar = *m_bars[m_next];
        if (bar.GetBarLineType() != 2 || !IsIncomplete(bar) || bar.HasNoNotes()) return false;
        if (count < static_cast<int>(m_source.size())) return false;
        TakeEdges(*m_bars[0], *m_source[0]);
        TakeEdges(*m_bars[1], *m_source[1]);
        TakeEdges(*m_bars[2], *m_source[2]);
        m_lastPlaced = m_bars[2];
        m_next = 3;
        return true;
    }

    // Bars left over share the last source bar's width with the bar placed
    // under it, edge to edge. They are counted as they are left: a first bar
    // run on over the source's second leaves one bar more than the counts
    // of the two staffs differ by, and they must still end under the source.
    void ShareLastSourceBar() {
        const int count = static_cast<int>(m_bars.size());
        if (m_next >= count || m_lastPlaced == nullptr) return;
        const int divisor = count - m_next + 1;
        const int width = m_source.back()->m_rect.Width() / divisor;
        m_lastPlaced->m_rect.right = m_lastPlaced->m_rect.left + width;
        int left = m_lastPlaced->m_rect.right;
        for (int k = m_next; k < count; ++k) {
            m_bars[k]->m_rect.left = left;
            m_bars[k]->m_rect.right = left + width;
            left += width;
        }
    }

    std::vector<CBar*> m_source;
    std::vector<CBar*> m_bars;
    bool m_sourceIsDrum;
    bool m_isDrum;
    int m_next = 0;
    CBar* m_lastPlaced = nullptr;
};

// The measures of the bars of the staffs that align with the staff, set in
// one column with each of its bars: the staffs after it as far as they
// align their bars, each paired with the staff's bars from the last on, as
// they take their edges.
BarDistributor::Alongside AlignedMeasures(const CStaff& staff, const ObjectList<CStaff>* staffs) {
    BarDistributor::Alongside alongside;
    if (staffs == nullptr) return alongside;
    auto pos = staffs->Find(&staff);
    if (!pos) return alongside;
    staffs->GetNext(pos);
    const std::vector<CBar*> own = BarsOf(staff);
    while (pos) {
        const CStaff* below = staffs->GetNext(pos);
        if (below == nullptr || below->IsTitleStaff() || !below->IsAlignBars()) break;
        const std::vector<CBar*> bars = BarsOf(*below);
        for (size_t k = 1; k <= std::min(own.size(), bars.size()); ++k) {
            alongside[own[own.size() - k]].push_back(&bars[bars.size() - k]->m_spacing);
        }
    }
    return alongside;
}

}  // namespace

bool CStaff::LayoutBars(const StaffLayoutContext& context, CBar* first, const Rect& oldExtent, const Rect& newExtent,
                        int count) {
    if (AlignBarsWithPrevious(context)) return true;
    if (m_bars.IsEmpty() || count < 1) return true;
    int index = 0;
    if (first != nullptr) {
        const auto bars = BarsOf(*this);
        const auto it = std::find(bars.begin(), bars.end(), first);
        if (it == bars.end()) return true;
        index = static_cast<int>(it - bars.begin());
    }
    BarDistributor(*this, index, count, oldExtent, newExtent, context.zoom, AlignedMeasures(*this, context.staffs))
        .Run();
    return true;
}

bool CStaff::AlignBarsWithPrevious(const StaffLayoutContext& context) {
    if (!IsAlignBars() || context.staffs == nullptr) return false;
    const CStaff* source = AlignmentSource(*this, *context.staffs);
    if (source == nullptr || source == this) return false;
    // A source without bars gives nothing to align with.
    if (source->m_bars.IsEmpty()) return false;
    m_rect.left = source->m_rect.left;
    m_rect.right = source->m_rect.right;
    BarPairing(*source, *this).Run();
    return true;
}

}  // namespace vantra

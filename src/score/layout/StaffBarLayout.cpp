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

// The measure of count bars like this one set edge to edge as one, each as
// wide as this one at every spacing: set as a whole, its notes' times left
// out.
BarSpacing SideBySide(const BarSpacing& bar, int count) {
    BarSpacing whole;
    whole.fixed = bar.fixed * count;
    whole.slack = bar.slack * count;
    for (int k = 0; k < count; ++k) whole.spaced.insert(whole.spaced.end(), bar.spaced.begin(), bar.spaced.end());
    whole.trailing = bar.trailing * count;
    return whole;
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
// with the source's last ones, working on the edges the bars are to take
// (so that the pairing can also be asked where bars will stand before the
// staff takes them).
class BarPairing {
public:
    BarPairing(const CStaff& source, const CStaff& staff)
        : m_source(BarsOf(source)), m_bars(BarsOf(staff)), m_sourceIsDrum(source.IsDrumStaff()),
          m_isDrum(staff.IsDrumStaff()), m_under(m_bars.size(), -1) {
        for (const CBar* bar : m_bars) m_edges.push_back(bar->m_rect);
    }

    void Run() {
        const int sourceCount = static_cast<int>(m_source.size());
        const int count = static_cast<int>(m_bars.size());
        for (int s = 1; s <= sourceCount && m_next < count; ++s) {
            if (ExtendsOverIncompleteBar(s)) continue;
            if (s <= sourceCount - count) continue;
            if (SplitsPickupBar(s)) continue;
            Rect& edges = m_edges[static_cast<size_t>(m_next)];
            edges.left = m_next == 0 ? m_source[0]->m_rect.left : m_source[s - 1]->m_rect.left;
            edges.right = m_source[s - 1]->m_rect.right;
            m_under[static_cast<size_t>(m_next)] = s - 1;
            m_lastPlaced = m_next;
            ++m_next;
        }
        ShareLastSourceBar();
    }

    // The staff's bars take the edges Run gave them.
    void Apply() const {
        for (size_t k = 0; k < m_bars.size(); ++k) {
            m_bars[k]->m_rect.left = m_edges[k].left;
            m_bars[k]->m_rect.right = m_edges[k].right;
        }
    }

    // The index of the source bar each of the staff's bars stands under
    // after Run (the first of them for a bar over more than one; -1 for a
    // bar not placed): the bars left over stand under the last with the
    // bar placed last.
    const std::vector<int>& Under() const { return m_under; }

private:
    // A drum staff's first bar runs on over the source's incomplete second bar.
    bool ExtendsOverIncompleteBar(int s) {
        if (!m_sourceIsDrum || s != 2 || m_lastPlaced < 0) return false;
        const CBar& sourceBar = *m_source[1];
        const int type = m_bars[static_cast<size_t>(m_lastPlaced)]->GetBarLineType();
        if (!IsIncomplete(sourceBar) || (type != 1 && type != 2)) return false;
        m_edges[static_cast<size_t>(m_lastPlaced)].right = sourceBar.m_rect.right;
        return true;
    }

    // An incomplete second drum bar with notes splits the source's first bars.
    bool SplitsPickupBar(int s) {
        const int count = static_cast<int>(m_bars.size());
        if (s != 3 || m_next != 1 || m_next + 1 >= count || !m_isDrum) return false;
        const CBar& bar = *m_bars[static_cast<size_t>(m_next)];
        if (bar.GetBarLineType() != 2 || !IsIncomplete(bar) || bar.HasNoNotes()) return false;
        if (count < static_cast<int>(m_source.size())) return false;
        for (size_t k = 0; k < 3; ++k) {
            m_edges[k].left = m_source[k]->m_rect.left;
            m_edges[k].right = m_source[k]->m_rect.right;
            m_under[k] = static_cast<int>(k);
        }
        m_lastPlaced = 2;
        m_next = 3;
        return true;
    }

    // Bars left over share the last source bar's width with the bar placed
    // under it, edge to edge, from that source bar's left. They are counted
    // as they are left: a first bar run on over the source's second leaves
    // one bar more than the counts of the two staffs differ by, and they
    // must still end under the source; the bar placed last may reach over
    // more source bars than the last (a first bar run on over a second that
    // ends the source) and keeps them.
    void ShareLastSourceBar() {
        const int count = static_cast<int>(m_bars.size());
        if (m_next >= count || m_lastPlaced < 0) return;
        const int last = static_cast<int>(m_source.size()) - 1;
        const int divisor = count - m_next + 1;
        const int width = m_source.back()->m_rect.Width() / divisor;
        m_edges[static_cast<size_t>(m_lastPlaced)].right = m_source.back()->m_rect.left + width;
        if (m_under[static_cast<size_t>(m_lastPlaced)] < 0) m_under[static_cast<size_t>(m_lastPlaced)] = last;
        int left = m_edges[static_cast<size_t>(m_lastPlaced)].right;
        for (int k = m_next; k < count; ++k) {
            m_edges[static_cast<size_t>(k)].left = left;
            m_edges[static_cast<size_t>(k)].right = left + width;
            m_under[static_cast<size_t>(k)] = last;
            left += width;
        }
    }

    std::vector<CBar*> m_source;
    std::vector<CBar*> m_bars;
    std::vector<Rect> m_edges;
    bool m_sourceIsDrum;
    bool m_isDrum;
    std::vector<int> m_under;
    int m_next = 0;
    int m_lastPlaced = -1;
};

// The measures of the bars of the staffs that align with the staff, set in
// one column with each of its bars: the staffs after it as far as they
// align their bars, each paired with the staff's bars as they take their
// edges. A staff with no more bars than this one pairs its last bars with
// this one's last; one with more stands its bars under this one's bars as
// the pairing places them, and those that share this one's last bar, each
// as wide as the others, ask of it as many times the widest's width.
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
        if (bars.size() <= own.size()) {
            for (size_t k = 1; k <= bars.size(); ++k) {
                alongside[own[own.size() - k]].push_back(bars[bars.size() - k]->m_spacing.Unpacked());
            }
            continue;
        }
        BarPairing pairing(staff, *below);
        pairing.Run();
        std::vector<std::vector<const CBar*>> under(own.size());
        for (size_t k = 0; k < bars.size(); ++k) {
            const int column = pairing.Under()[k];
            if (column >= 0) under[static_cast<size_t>(column)].push_back(bars[k]);
        }
        for (size_t column = 0; column < own.size(); ++column) {
            const auto& shared = under[column];
            if (shared.empty()) continue;
            if (shared.size() == 1) {
                alongside[own[column]].push_back(shared.front()->m_spacing.Unpacked());
                continue;
            }
            const auto widest = std::max_element(shared.begin(), shared.end(), [](const CBar* a, const CBar* b) {
                return a->m_spacing.Natural() < b->m_spacing.Natural();
            });
            alongside[own[column]].push_back(SideBySide((*widest)->m_spacing.Unpacked(), static_cast<int>(shared.size())));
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
    BarPairing pairing(*source, *this);
    pairing.Run();
    pairing.Apply();
    return true;
}

}  // namespace vantra

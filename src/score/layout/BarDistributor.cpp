#include "score/layout/BarDistributor.h"

#include <algorithm>
#include <cmath>

#include "score/archive/StoredLimits.h"
#include "score/layout/LineSpacing.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

bool KeepsTogether(const CBar* bar) { return bar != nullptr && bar->IsKeptTogether(); }
bool IsAutoAndKept(const CBar& bar) { return bar.IsAutoSize() && bar.IsKeptTogether(); }
bool IsAutoWithNotes(const CBar& bar) { return bar.IsAutoSize() && !bar.HasNoNotes(); }
bool IsMeasured(const CBar& bar) { return bar.m_spacing.Natural() > 0; }

void SetWidth(CBar& bar, int width) { bar.m_rect.right = bar.m_rect.left + width; }

// The positions and widths worked out here stay within the range a score
// stores, so that the widths of a damaged score, added up bar after bar or
// shared out by a weight near zero, never leave int.
int Bounded(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -StoredLimits::kCoordinate, StoredLimits::kCoordinate));
}

}  // namespace

BarDistributor::BarDistributor(CStaff& staff, int first, int count, const Rect& oldExtent, const Rect& newExtent,
                               float zoom, Alongside alongside)
    : m_staff(staff), m_first(first), m_count(count), m_old(oldExtent), m_new(newExtent),
      m_zoom(zoom > 0.0f ? zoom : 1.0f), m_alongside(std::move(alongside)) {
    for (auto& bar : staff.m_bars) m_bars.push_back(bar.get());
    m_count = std::max(1, std::min(m_count, static_cast<int>(m_bars.size()) - m_first));
}

void BarDistributor::Run() {
    m_equal = m_staff.HasEqualWidthBars() || m_count == 1;
    AnchorKeptTogetherRun();
    m_cursor = m_new.left;
    m_shift = m_new.left - m_old.left;
    MeasureRun();
    SqueezeBarsBefore();
    if (m_new.IsRectNull()) {
        CloseGapOfRemovedRun();
        return;
    }
    PlaceRunAndFollowers();
    WidenNarrowFollowers();
    KeepNaturalWidths();
    KeepWithinStaff();
}

// Whatever widths the bars came to, the line ends at the staff's end, on
// screen and on paper: bars that do not fit even at their tightest (a line
// kept whole by its layout settings) narrow together, each in proportion
// to its width, rather than run past the page.
void BarDistributor::KeepWithinStaff() {
    if (m_bars.empty()) return;
    const long long left = m_bars.front()->m_rect.left;
    const long long right = m_bars.back()->m_rect.right;
    const long long end = m_staff.m_rect.right;
    if (right <= end || end <= left) return;
    const auto scaled = [&](int x) { return Bounded(x <= left ? x : left + (x - left) * (end - left) / (right - left)); };
    for (CBar* bar : m_bars) {
        bar->m_rect.left = scaled(bar->m_rect.left);
        bar->m_rect.right = scaled(bar->m_rect.right);
    }
}

// A bar of the run is never narrower than its notes need (its measured
// tightest width): rather than let heads and gracenotes run into each
// other, it keeps that width and the bars after it move on, as far as the
// staff's end (KeepWithinStaff).
void BarDistributor::KeepNaturalWidths() {
    const int size = static_cast<int>(m_bars.size());
    int shift = 0;
    for (int i = m_first; i < size; ++i) {
        CBar& bar = *m_bars[i];
        bar.m_rect.OffsetRect(shift, 0);
        // Bars whose notes were never laid out hold only the natural width
        // their file gave.
        const bool measured = bar.IsAutoSize() && !bar.HasNoNotes() && (IsMeasured(bar) || bar.m_fixedWidth > 0);
        // Cut down to a whole: a line whose tightest fits on paper fits the
        // staff at every zoom.
        const int least = IsMeasured(bar) ? static_cast<int>(bar.m_spacing.Minimum() * m_zoom) : bar.GetNaturalWidth();
        if (i < m_first + m_count && measured && bar.m_rect.Width() < least) {
            const int grow = least - bar.m_rect.Width();
            bar.m_rect.right += grow;
            shift += grow;
        }
    }
}

// A kept-together run that starts the staff starts at the staff's left; one
// that ends the staff ends at its right.
void BarDistributor::AnchorKeptTogetherRun() {
    if (m_new.IsRectNull() || !KeepsTogether(m_bars[m_first])) return;
    if (m_first == 0) {
        m_new.left = m_staff.m_rect.left;
    } else if (m_first + m_count == static_cast<int>(m_bars.size())) {
        m_new.OffsetRect(m_staff.m_rect.right - m_new.right, 0);
    }
}

// The room the run's automatic bars share (never more than the extent
// leaves beside the run's bars of fixed width, and with equal widths beside
// its empty bars, which keep their widths) and the natural widths they
// share it by.
void BarDistributor::MeasureRun() {
    long long budget = m_staff.GetIndent();
    int sized = 0;
    long long fixed = 0;
    for (int i = m_first; i < m_first + m_count; ++i) {
        const CBar& bar = *m_bars[i];
        if (!IsAutoAndKept(bar)) {
            fixed += bar.m_rect.Width();
            continue;
        }
        m_weight += static_cast<float>(bar.GetNaturalWidth());
        if (m_equal && bar.HasNoNotes()) {
            fixed += bar.m_rect.Width();
            continue;
        }
        budget += bar.m_rect.Width();
        ++sized;
    }
    m_budget = Bounded(std::min<long long>(budget, std::max<long long>(0, m_new.Width() - fixed)));
    m_average = sized != 0 ? m_budget / sized : 0;
    ShareBySpacing();
}

// Measured bars share the budget as the bars of a line do: all set at one
// spacing, so that their notes' durations look alike from bar to bar; the
// line is set on paper and scaled, so it comes out alike at every zoom.
void BarDistributor::ShareBySpacing() {
    std::vector<BarSpacing> ownMeasures;
    std::vector<BarSpacing> columnMeasures;
    std::vector<bool> waiting;
    for (int i = m_first; i < m_first + m_count; ++i) {
        const CBar& bar = *m_bars[i];
        if (!IsAutoAndKept(bar)) continue;
        if (!IsMeasured(bar)) return;
        ownMeasures.push_back(bar.m_spacing.Unpacked());
        columnMeasures.push_back(ColumnSpacing(bar));
        waiting.push_back(LineSpacing::WaitsForNotes(bar));
    }
    if (columnMeasures.empty()) return;
    std::vector<const BarSpacing*> own = BarSpacing::Each(ownMeasures);
    std::vector<const BarSpacing*> spacings = BarSpacing::Each(columnMeasures);
    // A column of empty bars holds the room of a bar.
    std::vector<BarSpacing> roomyColumns = LineSpacing::WithRoomForEmptyBars(spacings, waiting);
    std::vector<BarSpacing> roomyOwn;
    for (size_t i = 0; i < own.size(); ++i) {
        roomyOwn.push_back(*own[i]);
        if (LineSpacing::IsEmptyBar(roomyColumns[i]) && LineSpacing::IsEmptyBar(roomyOwn[i]) &&
            !roomyColumns[i].spaced.empty()) {
            roomyOwn[i].spaced = {roomyColumns[i].spaced.front()};
        }
    }
    for (size_t i = 0; i < own.size(); ++i) {
        // A roll-in (the drums' notes under the pipes' opening bar, which
        // holds their clef, key and time alone) is as wide as its notes
        // need: the music's spacing does not widen it.
        if (LineSpacing::IsBareOpening(roomyOwn[i]) && !LineSpacing::IsEmptyBar(roomyColumns[i])) {
            roomyColumns[i] = LineSpacing::AtNaturalWidth(roomyColumns[i]);
        }
        own[i] = &roomyOwn[i];
        spacings[i] = &roomyColumns[i];
    }
    // A line whose columns do not fit even at their tightest gives each of
    // the run's own bars its tightest width and shares what is left by
    // what the columns need beyond that: the bars alongside close their
    // notes up under them rather than push the line past the staff's end.
    const std::vector<int> widths = LineSpacing::Minimum(spacings) > LineSpacing::PaperWidth(m_budget, m_zoom)
                                        ? LineSpacing::WidthsOfFullColumnsAtZoom(own, spacings, m_budget, m_zoom)
                                        : LineSpacing::WidthsAtZoom(spacings, m_budget, m_zoom);
    size_t next = 0;
    for (int i = m_first; i < m_first + m_count; ++i) {
        if (IsAutoAndKept(*m_bars[i])) m_shares[m_bars[i]] = widths[next++];
    }
}

// The bar's measure, widened by those of the bars in its column: made once
// a bar and kept while the run is placed.
BarSpacing BarDistributor::ColumnSpacing(const CBar& bar) const {
    const auto others = m_alongside.find(&bar);
    if (others == m_alongside.end()) return bar.m_spacing.Unpacked();
    auto column = m_columns.find(&bar);
    if (column == m_columns.end()) {
        column = m_columns.emplace(&bar, bar.m_spacing.Unpacked().InColumnWith(BarSpacing::Each(others->second))).first;
    }
    return column->second;
}

int BarDistributor::SharedWidth(const CBar& bar) const {
    const auto found = m_shares.find(&bar);
    return found != m_shares.end() ? found->second : -1;
}

// Bars before the run that reach past the run's new left are cut back to
// the smallest width, ending at the cursor.
void BarDistributor::SqueezeBarsBefore() {
    const int indentLeft = m_staff.m_rect.left + m_staff.GetIndent();
    for (int i = 0; i < m_first; ++i) {
        CBar& bar = *m_bars[i];
        if (bar.IsLineStart()) bar.m_rect.left = indentLeft;
        if (m_new.IsRectNull() || bar.m_rect.right <= m_cursor) continue;
        if (bar.m_rect.left + kMinimumBarWidth > m_cursor) {
            bar.m_rect.left = m_cursor - kMinimumBarWidth;
            if (i == 0) {
                bar.m_rect.left = std::max(bar.m_rect.left, m_staff.m_rect.left);
            } else {
                CutBackEarlierBars(i);
            }
        }
        SetWidth(bar, kMinimumBarWidth);
        m_squeezed = true;
    }
}

void BarDistributor::CutBackEarlierBars(int index) {
    for (int k = index - 1; k >= 0; --k) {
        CBar& bar = *m_bars[k];
        const int successorLeft = m_bars[k + 1]->m_rect.left;
        if (bar.m_rect.right <= successorLeft) break;
        bar.m_rect.right = successorLeft;
        bar.m_rect.left = std::min(bar.m_rect.left, bar.m_rect.right - kMinimumBarWidth);
    }
}

// The run is about to be removed: the kept-together bars after it close up
// from the run's left edge.
void BarDistributor::CloseGapOfRemovedRun() {
    const int size = static_cast<int>(m_bars.size());
    int x = m_old.left;
    for (int k = m_first + m_count; k < size; ++k) {
        const CBar* previous = k == m_first + m_count ? (m_first > 0 ? m_bars[m_first - 1] : nullptr) : m_bars[k - 1];
        if (!KeepsTogether(previous)) break;
        CBar& bar = *m_bars[k];
        const int width = bar.m_rect.Width();
        bar.m_rect.left = x;
        bar.m_rect.right = k == size - 1 ? m_staff.m_rect.right : x + width;
        x = bar.m_rect.right;
    }
    if (m_first + m_count == size && m_first > 0) m_bars[m_first - 1]->m_rect.right = m_staff.m_rect.right;
}

void BarDistributor::PlaceRunAndFollowers() {
    if (m_squeezed && m_first > 0) m_bars[m_first - 1]->m_rect.right = m_cursor;
    CBar* previous = m_first > 0 ? m_bars[m_first - 1] : nullptr;
    for (int j = 0; j <= m_count; ++j) {
        EndPrevious(j, previous);
        const int index = m_first + j;
        if (index >= static_cast<int>(m_bars.size())) break;
        CBar& bar = *m_bars[index];
        if (m_average != 0) {
            PlaceWithAverage(j, previous, bar);
        } else {
            PlaceWithoutAverage(j, previous, bar);
        }
        previous = &bar;
    }
}

// The bar before the current one ends where the cursor stands when the two
// keep together; the run's last bar takes what is left of the extent.
void BarDistributor::EndPrevious(int j, CBar* previous) {
    if (previous == nullptr) return;
    const bool bothKept = KeepsTogether(previous) && (j > 0 || KeepsTogether(m_bars[m_first]));
    const bool opensStaff = previous == m_bars[m_first] && m_first == 0;
    if (bothKept || opensStaff) previous->m_rect.right = std::min(m_cursor, m_new.right);
    if (j < 1) return;
    m_runSum = Bounded(static_cast<long long>(m_runSum) + previous->m_rect.Width());
    if (j == m_count) {
        const long long right = static_cast<long long>(m_new.Width()) - m_runSum + previous->m_rect.right;
        previous->m_rect.right = Bounded(std::min<long long>(right, m_staff.m_rect.right));
    }
}

void BarDistributor::PlaceWithAverage(int j, CBar* previous, CBar& bar) {
    const bool follows = previous != nullptr &&
                         ((KeepsTogether(previous) && bar.IsKeptTogether()) || previous->m_rect.right > bar.m_rect.left);
    if (follows) {
        // A bar of the run moves whole, so that one that keeps its width (an
        // empty bar among bars of equal width, a bar of fixed width) keeps
        // it: laid out again, the line comes out the same.
        if (InRun(j)) {
            bar.m_rect.OffsetRect(m_cursor - bar.m_rect.left, 0);
        } else {
            bar.m_rect.left = m_cursor;
        }
        m_cursor = CursorAfter(bar);
    } else if (InRun(j)) {
        PlaceInRun(previous, bar);
    } else {
        m_cursor = CursorAfter(bar);
    }
}

void BarDistributor::PlaceInRun(CBar* previous, CBar& bar) {
    const int width = bar.m_rect.Width();
    bar.m_rect.left += m_shift;
    if (m_equal && IsAutoWithNotes(bar)) {
        SetWidth(bar, m_average);
        m_cursor = bar.m_rect.right;
    } else if (!m_equal && IsAutoAndKept(bar)) {
        const int share = Share(bar);
        if (bar.m_rect.left + share < m_new.right) {
            SetWidth(bar, share);
        } else {
            const int limit = previous != nullptr ? previous->m_rect.right : bar.m_rect.left;
            bar.m_rect.left = std::max(bar.m_rect.right - share, limit);
        }
        m_cursor = bar.m_rect.right;
    } else {
        SetWidth(bar, width);
        m_cursor = bar.m_rect.left + width;
    }
}

// The bar's share of the budget by its natural width. An empty bar that
// opens a staff line takes its natural width and leaves the rest to the
// others; without measured natural widths a bar keeps its own width.
int BarDistributor::Share(CBar& bar) {
    const int shared = SharedWidth(bar);
    if (shared >= 0) return shared;
    const int natural = bar.GetNaturalWidth();
    if (bar.IsLineStart() && bar.HasNoNotes()) {
        m_weight -= static_cast<float>(natural);
        m_budget -= natural;
        return natural;
    }
    if (m_weight <= 0.0f) return bar.m_rect.Width();
    return ShareOf(natural);
}

// natural's share of the budget, truncated; worked in integers, so that a
// budget equal to the weight gives every bar exactly its natural width.
int BarDistributor::ShareOf(int natural) const {
    const long long weight = std::llround(m_weight);
    if (weight <= 0) return natural;
    return Bounded(static_cast<long long>(natural) * m_budget / weight);
}

int BarDistributor::CursorAfter(const CBar& bar) const {
    const long long left = bar.m_rect.left;
    const int width = bar.m_rect.Width();
    if (m_equal) return Bounded(left + (IsAutoWithNotes(bar) ? m_average : width));
    if (IsAutoAndKept(bar) && SharedWidth(bar) >= 0) return Bounded(left + SharedWidth(bar));
    if (IsAutoAndKept(bar) && m_weight > 0.0f) return Bounded(left + ShareOf(bar.GetNaturalWidth()));
    return Bounded(left + width);
}

void BarDistributor::PlaceWithoutAverage(int j, CBar* previous, CBar& bar) {
    if (InRun(j)) {
        bar.m_rect.OffsetRect(m_shift, 0);
        m_cursor = bar.m_rect.right;
        return;
    }
    const bool bothKept = KeepsTogether(previous) && bar.IsKeptTogether();
    if (bothKept || bar.m_rect.left < m_cursor) bar.m_rect.left = m_cursor;
}

// Bars after the run are never left narrower than the smallest width.
void BarDistributor::WidenNarrowFollowers() {
    for (int k = m_first + m_count + 1; k < static_cast<int>(m_bars.size()); ++k) {
        CBar& previous = *m_bars[k - 1];
        if (previous.m_rect.Width() >= kMinimumBarWidth) continue;
        SetWidth(previous, kMinimumBarWidth);
        CBar& bar = *m_bars[k];
        if (previous.m_rect.right > bar.m_rect.left) bar.m_rect.OffsetRect(previous.m_rect.right - bar.m_rect.left, 0);
    }
}

}  // namespace vantra

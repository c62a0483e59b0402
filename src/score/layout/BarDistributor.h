#pragma once

#include <unordered_map>
#include <vector>

#include "platform/Rect.h"
#include "score/layout/BarSpacing.h"

namespace vantra {

class CBar;
class CStaff;

// Spreads a run of a staff's bars over a new horizontal extent: bars with
// automatic size that are kept together share the room by their natural
// widths (or equally), the bars before the run make way for its new left
// edge, and the bars after it follow. A null new extent closes the gap of a
// run that is about to be removed.
class BarDistributor {
public:
    // The measures of the bars whose notes stand over or under a bar of the
    // run (a drum part under the pipes), by that bar.
    using Alongside = std::unordered_map<const CBar*, std::vector<BarSpacing>>;

    // The narrowest a bar is made when bars are squeezed.
    static constexpr int kMinimumBarWidth = 53;

    // first is an index into the staff's bars; count is at least 1. zoom:
    // the staff's units per paper unit (0.1 mm), in which the bars'
    // spacings were measured.
    // alongside: the bars set in one column with the run's bars, which
    // then share the room by the widest of each column.
    BarDistributor(CStaff& staff, int first, int count, const Rect& oldExtent, const Rect& newExtent,
                   float zoom = 1.0f, Alongside alongside = {});

    void Run();

private:
    void AnchorKeptTogetherRun();
    void MeasureRun();
    void ShareBySpacing();
    int SharedWidth(const CBar& bar) const;
    BarSpacing ColumnSpacing(const CBar& bar) const;
    void SqueezeBarsBefore();
    void CutBackEarlierBars(int index);
    void CloseGapOfRemovedRun();
    void PlaceRunAndFollowers();
    void EndPrevious(int j, CBar* previous);
    void PlaceWithAverage(int j, CBar* previous, CBar& bar);
    void PlaceInRun(CBar* previous, CBar& bar);
    int Share(CBar& bar);
    int ShareOf(int natural) const;
    int CursorAfter(const CBar& bar) const;
    void PlaceWithoutAverage(int j, CBar* previous, CBar& bar);
    void WidenNarrowFollowers();
    void KeepNaturalWidths();
    void KeepWithinStaff();
    bool InRun(int j) const { return j < m_count; }

    CStaff& m_staff;
    std::vector<CBar*> m_bars;
    int m_first;
    int m_count;
    Rect m_old;
    Rect m_new;
    double m_zoom = 1.0;
    bool m_equal = false;
    int m_cursor = 0;
    int m_shift = 0;
    int m_budget = 0;
    float m_weight = 0.0f;
    int m_average = 0;
    bool m_squeezed = false;
    int m_runSum = 0;
    // The width each measured bar of the run gets by the line's spacing.
    std::unordered_map<const CBar*, int> m_shares;
    Alongside m_alongside;
    // The measures of the run's bars with those of the bars alongside them.
    mutable std::unordered_map<const CBar*, BarSpacing> m_columns;
};

}  // namespace vantra

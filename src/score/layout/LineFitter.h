#pragma once

#include <vector>

namespace vantra {

// Decides whether the bars of an imported line stay on one staff or must
// be split at bar boundaries into more staffs: a line is split only when
// the bars' tightest widths do not fit the staff, and then into as few
// staffs as possible, as evenly filled as can be. Linear in the number of
// bars (times the log of the width), so that a line of any length is
// broken at once.
class LineFitter {
public:
    // headerExtra: what the clef and key of a line start add to a bar that
    // opens a new staff.
    explicit LineFitter(int headerExtra) : m_headerExtra(headerExtra) {}

    // The index of the first bar of each line, the first always 0, for
    // bars whose tightest widths are minimums. A bar too wide for any line
    // stands on a line of its own.
    std::vector<int> BreakLines(const std::vector<int>& minimums, int width) const;

private:
    // The lines the bars take when each holds at most capacity, filled in
    // order; starts receives the first bar of each.
    int Pack(const std::vector<int>& minimums, long long capacity, std::vector<int>* starts) const;

    int m_headerExtra;
};

}  // namespace vantra

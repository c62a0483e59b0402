#pragma once

#include <vector>

namespace vantra {

// Decides how the bars of a tune's lines are set on staffs. A line whose
// bars fit the staff at their tightest stays one staff. A line that does
// not is split at bar boundaries into as few staffs as can be, as evenly
// filled as can be; and where a part of a tune has more lines than that
// one, its bars are shared among all its lines again, so that the staffs of
// the part come out of one density instead of two half-full staffs between
// full ones. Splitting a line alone is linear in the number of bars (times
// the log of the width), so that a line of any length is broken at once.
class LineFitter {
public:
    // headerExtra: what the clef and key of a line start add to a bar that
    // opens a new staff.
    explicit LineFitter(int headerExtra) : m_headerExtra(headerExtra) {}

    // The index of the first bar of each line, the first always 0, for
    // bars whose tightest widths are minimums. A bar too wide for any line
    // stands on a line of its own.
    std::vector<int> BreakLines(const std::vector<int>& minimums, int width) const;

    // The bars of a part (a run of lines that no part's end or start
    // divides), laid on its lines one after another: minimums, each bar's
    // tightest width within a line (the part's first bar with its line
    // start); lines, the first bar of each line as they stand (the first 0).
    // When every line fits, the lines as they stand. Otherwise the first bar
    // of each line the part's bars are shared among: as many lines as the
    // part has, or as few more as its bars need, as evenly filled as can
    // be, a line of the part kept where giving it up evens the lines out by
    // little. A line alone is split as BreakLines splits it.
    // tiedInto, when given, tells bar by bar whether a tie runs into it
    // from the bar before: a line is opened there only where that evens
    // the lines out by much.
    std::vector<int> ShareLines(const std::vector<int>& minimums, const std::vector<int>& lines, int width,
                                const std::vector<bool>& tiedInto = {}) const;

    // How a line set at fill (its bars' tightest widths over its room)
    // reads beside a full one: 0 at its tightest, growing with the white
    // space its notes are spread by, (1 / fill - 1) squared.
    static double Sparseness(double fill);

private:
    // The lines the bars take when each holds at most capacity, filled in
    // order; starts receives the first bar of each.
    int Pack(const std::vector<int>& minimums, long long capacity, std::vector<int>* starts) const;
    // The bars from first to end (exclusive) on a line of their own, with
    // its line start unless it opens the part.
    long long Load(const std::vector<long long>& sums, int first, int end) const;
    // The first bar of each of count lines the bars are shared among, the
    // lines as even as can be, the line starts that are marked kept unless
    // giving them up evens the lines out by more than they are worth.
    std::vector<int> Share(const std::vector<int>& minimums, const std::vector<bool>& kept, int count, int width,
                           const std::vector<bool>& tiedInto) const;

    int m_headerExtra;
};

}  // namespace vantra

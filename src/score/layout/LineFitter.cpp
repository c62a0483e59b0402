#include "score/layout/LineFitter.h"

#include <algorithm>
#include <climits>

namespace vantra {

int LineFitter::MinimumWidth(const BarNeed& bar) const {
    return bar.natural + bar.notes * m_minimumGap;
}

// The width the bars first..end-1 need as one line; a line after the first
// starts with a clef and key of its own.
int LineFitter::LineLoad(const std::vector<BarNeed>& bars, int first, int end) const {
    int load = first > 0 ? m_headerExtra : 0;
    for (int i = first; i < end; ++i) load += MinimumWidth(bars[static_cast<size_t>(i)]);
    return load;
}

std::vector<int> LineFitter::BreakLines(const std::vector<BarNeed>& bars, int width) const {
    const int count = static_cast<int>(bars.size());
    if (count <= 1 || LineLoad(bars, 0, count) <= width) return {0};
    // A line is allowed when it fits or holds one bar only.
    const auto allowed = [&](int first, int end) { return end - first == 1 || LineLoad(bars, first, end) <= width; };
    // For each number of lines, the partition whose fullest line is the
    // least full; the first number of lines where every line is allowed wins.
    for (int lines = 2; lines <= count; ++lines) {
        // best[k][j]: the least "fullest line" for the first j bars in k lines.
        std::vector<std::vector<int>> best(static_cast<size_t>(lines) + 1, std::vector<int>(static_cast<size_t>(count) + 1, INT_MAX));
        std::vector<std::vector<int>> from(best.size(), std::vector<int>(best[0].size(), -1));
        best[0][0] = 0;
        for (int k = 1; k <= lines; ++k) {
            for (int j = k; j <= count; ++j) {
                for (int i = k - 1; i < j; ++i) {
                    const int before = best[static_cast<size_t>(k - 1)][static_cast<size_t>(i)];
                    if (before == INT_MAX || !allowed(i, j)) continue;
                    const int worst = std::max(before, LineLoad(bars, i, j));
                    if (worst < best[static_cast<size_t>(k)][static_cast<size_t>(j)]) {
                        best[static_cast<size_t>(k)][static_cast<size_t>(j)] = worst;
                        from[static_cast<size_t>(k)][static_cast<size_t>(j)] = i;
                    }
                }
            }
        }
        if (best[static_cast<size_t>(lines)][static_cast<size_t>(count)] == INT_MAX) continue;
        std::vector<int> starts(static_cast<size_t>(lines));
        int end = count;
        for (int k = lines; k >= 1; --k) {
            end = from[static_cast<size_t>(k)][static_cast<size_t>(end)];
            starts[static_cast<size_t>(k - 1)] = end;
        }
        return starts;
    }
    std::vector<int> each(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) each[static_cast<size_t>(i)] = i;
    return each;
}

std::vector<int> LineFitter::Share(const std::vector<BarNeed>& bars, int width) {
    std::vector<int> widths(bars.size(), 0);
    if (bars.empty()) return widths;
    long long natural = 0;
    long long ticks = 0;
    for (const BarNeed& bar : bars) {
        natural += std::max(0, bar.natural);
        ticks += std::max(0, bar.ticks);
    }
    const long long spare = width - natural;
    double placed = 0.0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const double own = std::max(0, bars[i].natural);
        double share = 0.0;
        if (spare < 0 || ticks == 0) {
            // Too full for the glyphs (or nothing to share by): in proportion to what each bar holds.
            share = natural > 0 ? own * static_cast<double>(width) / static_cast<double>(natural) - own
                                : static_cast<double>(width) / static_cast<double>(bars.size());
        } else {
            const double byTicks = static_cast<double>(std::max(0, bars[i].ticks)) / static_cast<double>(ticks);
            const double byGlyphs = natural > 0 ? own / static_cast<double>(natural) : byTicks;
            share = static_cast<double>(spare) * (byTicks + byGlyphs) / 2.0;
        }
        const double end = placed + own + share;
        widths[i] = static_cast<int>(end + 0.5) - static_cast<int>(placed + 0.5);
        placed = end;
    }
    // Rounding leaves the last bar to end exactly at the width.
    int sum = 0;
    for (size_t i = 0; i + 1 < widths.size(); ++i) sum += widths[i];
    widths.back() = width - sum;
    return widths;
}

}  // namespace vantra

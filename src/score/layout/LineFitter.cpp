#include "score/layout/LineFitter.h"

#include <algorithm>
#include <limits>

namespace vantra {

namespace {

// What giving up one of a part's line breaks costs, in the sparseness of
// lines: as much as a line set at two thirds of its room. The part's lines
// stay where sharing its bars among other lines would even them out by
// less; two half-full staffs between full ones are worth giving up a line
// break or two.
constexpr double kLineBreakGivenUp = 0.25;

// What opening a line at a bar a tie runs into costs: a tie carried over a
// line's start is drawn from the line's edge, with no room kept for it
// before the note it runs into (a drum roll's accented release).
constexpr double kTiedLineStart = 1.0;

// Sharing weighs every way to set each number of lines of the part: a part
// so long (a whole tune of hundreds of bars written without a part's end)
// that this would take long splits its lines one by one instead.
constexpr long long kMostSteps = 20'000'000;

}  // namespace

int LineFitter::Pack(const std::vector<int>& minimums, long long capacity, std::vector<int>* starts) const {
    int lines = 0;
    long long load = 0;
    for (size_t i = 0; i < minimums.size(); ++i) {
        const long long bar = std::max(0, minimums[i]);
        // A bar opens a new line when it does not fit the one in progress
        // (a bar too wide for any line stands alone on its own).
        if (i == 0 || load + bar > capacity) {
            ++lines;
            if (starts != nullptr) starts->push_back(static_cast<int>(i));
            load = (i == 0 ? 0 : m_headerExtra) + bar;
        } else {
            load += bar;
        }
    }
    return lines;
}

std::vector<int> LineFitter::BreakLines(const std::vector<int>& minimums, int width) const {
    if (minimums.size() <= 1) return {0};
    const int lines = Pack(minimums, width, nullptr);
    if (lines == 1) return {0};
    // The least capacity that still packs the bars into as few lines: the
    // lines come out as evenly filled as the bar boundaries allow.
    long long low = 0;
    long long high = width;
    while (low < high) {
        const long long middle = low + (high - low) / 2;
        if (Pack(minimums, middle, nullptr) <= lines) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    std::vector<int> starts;
    Pack(minimums, high, &starts);
    return starts;
}

double LineFitter::Sparseness(double fill) {
    const double spread = 1.0 / std::clamp(fill, 0.01, 1.0) - 1.0;
    return spread * spread;
}

long long LineFitter::Load(const std::vector<long long>& sums, int first, int end) const {
    return sums[static_cast<size_t>(end)] - sums[static_cast<size_t>(first)] + (first > 0 ? m_headerExtra : 0);
}

std::vector<int> LineFitter::ShareLines(const std::vector<int>& minimums, const std::vector<int>& lines,
                                        int width, const std::vector<bool>& tiedInto) const {
    const int bars = static_cast<int>(minimums.size());
    if (lines.size() <= 1 || bars == 0) return BreakLines(minimums, width);
    // Each line as it stands, and whether it fits.
    std::vector<int> own;
    std::vector<bool> kept(static_cast<size_t>(bars), false);
    int split = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        const int first = lines[line];
        const int end = line + 1 < lines.size() ? lines[line + 1] : bars;
        kept[static_cast<size_t>(first)] = true;
        // A line after the part's first carries its own clef and key.
        std::vector<int> its(minimums.begin() + first, minimums.begin() + end);
        if (line > 0) its.front() += m_headerExtra;
        std::vector<int> pieces = BreakLines(its, width);
        split += static_cast<int>(pieces.size()) - 1;
        for (const int piece : pieces) own.push_back(first + piece);
    }
    if (split == 0) return lines;
    const int count = std::max(static_cast<int>(lines.size()), Pack(minimums, width, nullptr));
    const long long reach = std::max<long long>(1, bars);
    if (static_cast<long long>(count) * reach * reach > kMostSteps) return own;
    return Share(minimums, kept, count, width, tiedInto);
}

std::vector<int> LineFitter::Share(const std::vector<int>& minimums, const std::vector<bool>& kept, int count,
                                   int width, const std::vector<bool>& tiedInto) const {
    const int bars = static_cast<int>(minimums.size());
    std::vector<long long> sums(static_cast<size_t>(bars) + 1, 0);
    for (int i = 0; i < bars; ++i) sums[static_cast<size_t>(i) + 1] = sums[static_cast<size_t>(i)] + std::max(0, minimums[static_cast<size_t>(i)]);
    const double room = std::max(1, width);
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // cost[s][i]: the least sparseness of the first i bars on s lines, with
    // the line breaks given up; from[s][i]: the first bar of its last line.
    std::vector<std::vector<double>> cost(static_cast<size_t>(count) + 1,
                                          std::vector<double>(static_cast<size_t>(bars) + 1, kNone));
    std::vector<std::vector<int>> from(cost.size(), std::vector<int>(static_cast<size_t>(bars) + 1, -1));
    cost[0][0] = 0.0;
    for (int s = 1; s <= count; ++s) {
        for (int end = s; end <= bars; ++end) {
            double& best = cost[static_cast<size_t>(s)][static_cast<size_t>(end)];
            for (int first = end - 1; first >= s - 1; --first) {
                const long long load = Load(sums, first, end);
                // A line holds what fits it; a bar too wide for any stands alone.
                if (load > width && end - first > 1) break;
                const double before = cost[static_cast<size_t>(s) - 1][static_cast<size_t>(first)];
                if (before == kNone) continue;
                double total = before + Sparseness(static_cast<double>(load) / room);
                if (first > 0 && !kept[static_cast<size_t>(first)]) total += kLineBreakGivenUp;
                if (first > 0 && static_cast<size_t>(first) < tiedInto.size() && tiedInto[static_cast<size_t>(first)]) {
                    total += kTiedLineStart;
                }
                // Of lines alike, the shorter last: a part ends as a
                // paragraph does.
                if (total < best - 1e-9) {
                    best = total;
                    from[static_cast<size_t>(s)][static_cast<size_t>(end)] = first;
                }
            }
        }
    }
    std::vector<int> starts(static_cast<size_t>(count), 0);
    int end = bars;
    for (int s = count; s >= 1; --s) {
        const int first = from[static_cast<size_t>(s)][static_cast<size_t>(end)];
        if (first < 0) return BreakLines(minimums, width);
        starts[static_cast<size_t>(s) - 1] = first;
        end = first;
    }
    return starts;
}

}  // namespace vantra

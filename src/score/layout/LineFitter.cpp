#include "score/layout/LineFitter.h"

#include <algorithm>

namespace vantra {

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

}  // namespace vantra

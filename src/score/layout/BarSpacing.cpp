/*
 * Turns a bar's measured spacing into widths and back. At a spacing u at most zero, a lone bar is
 * its fixed room and gaps plus a share of its slack; above zero, it is its fixed room and whole
 * slack plus, for each spaced note, its gap or its duration times u, whichever is larger. A bar
 * set in a column with others (InColumnWith) is laid on one merged row of main-note times, so that
 * notes sounding together line up. SpacingFor inverts this, finding the u that fills a given
 * width. PackedBarSpacing keeps the same data in one array of 32-bit words and unpacks it on
 * demand.
 */
#include "score/layout/BarSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantra {

namespace {

// Bisection steps: the spacing is found to far below a unit of width.
constexpr int kSteps = 60;
// Two times closer than this sound together (tuplet times are fractions).
constexpr float kSameTime = 0.01f;

}  // namespace

// The least width of the bar alone: fixed room and every gap, with none of the slack kept.
int BarSpacing::OwnMinimum() const {
    int minimum = fixed;
    for (const Spaced& note : spaced) minimum += note.gap;
    return minimum;
}

int BarSpacing::Minimum() const {
    if (alongside.empty()) return OwnMinimum();
    // The 1e-6 keeps a width that floating error puts a hair over a whole unit from being rounded
    // up a further unit.
    return static_cast<int>(std::ceil(ColumnWidthAt(-1.0, true) - 1e-6));
}

int BarSpacing::Natural() const {
    if (alongside.empty()) return OwnMinimum() + slack;
    return static_cast<int>(std::ceil(ColumnWidthAt(0.0, true) - 1e-6));
}

// Flattens the column to one level: each other bar's own column is cleared, and null entries, this
// bar itself and bars of no natural width are left out.
BarSpacing BarSpacing::InColumnWith(const std::vector<const BarSpacing*>& others) const {
    BarSpacing column = *this;
    column.alongside.clear();
    for (const BarSpacing* other : others) {
        if (other == nullptr || other == this || other->Natural() <= 0) continue;
        column.alongside.push_back(*other);
        column.alongside.back().alongside.clear();
    }
    return column;
}

// The pointers point into bars, so they hold only while that vector is neither resized nor
// destroyed.
std::vector<const BarSpacing*> BarSpacing::Each(const std::vector<BarSpacing>& bars) {
    std::vector<const BarSpacing*> each;
    each.reserve(bars.size());
    for (const BarSpacing& bar : bars) each.push_back(&bar);
    return each;
}

// Stretch k runs from main note k-1 (or the bar's start) to main note k, covering the spaced notes
// from the previous stretch's spacedEnd up to its own; only the last stretch, after the last main
// note, takes the trailing room.
double BarSpacing::StretchAt(size_t k, double u, bool withTrailing) const {
    const Stretch& stretch = stretches[k];
    double room = static_cast<double>(stretch.fixed) + Keeps(u) * static_cast<double>(stretch.slack);
    const size_t from = k == 0 ? 0 : stretches[k - 1].spacedEnd;
    for (size_t i = from; i < std::min(stretch.spacedEnd, spaced.size()); ++i) room += RoomAfter(spaced[i], u);
    if (k + 1 == stretches.size() && withTrailing) room += static_cast<double>(std::max(0, trailing)) * std::max(0.0, u);
    return room;
}

// The column's width at the spacing u: the main notes of every bar that
// has any put on one row of times, each time as far on as the time since
// the one before asks and as every bar sounding then asks from its own
// main note before (or its start); the column ends where the last bar to
// end needs.
double BarSpacing::ColumnWidthAt(double u, bool withTrailing) const {
    std::vector<const BarSpacing*> bars{this};
    for (const BarSpacing& other : alongside) bars.push_back(&other);
    std::vector<float> times;
    double width = 0.0;
    for (const BarSpacing* bar : bars) {
        // A bar with no main-note times, or whose stretches do not number one more than its times,
        // cannot be aligned, so it only bounds the width by its own.
        if (bar->times.empty() || bar->stretches.size() != bar->times.size() + 1) {
            width = std::max(width, bar->OwnWidthAt(u, withTrailing));
            continue;
        }
        times.insert(times.end(), bar->times.begin(), bar->times.end());
    }
    if (times.empty()) return width;
    std::sort(times.begin(), times.end());
    // A time within kSameTime of the kept one before it merges into it: times {0, 0.999, 1.0, 2}
    // become {0, 0.999, 2}, and indexOf(1.0) searches from 0.99 and finds the 0.999 slot.
    times.erase(std::unique(times.begin(), times.end(), [](float a, float b) { return std::fabs(a - b) < kSameTime; }),
                times.end());
    const auto indexOf = [&](float time) {
        return static_cast<size_t>(std::lower_bound(times.begin(), times.end(), time - kSameTime) - times.begin());
    };
    std::vector<double> x(times.size(), 0.0);
    // Each bar's main notes are in time order, so one pass over the times
    // with each bar's next main note meets every need in turn.
    std::vector<size_t> next(bars.size(), 0);
    for (size_t i = 0; i < times.size(); ++i) {
        // Each time stands at least its distance in ticks times u past the one before; at u at
        // most zero only the bars' own needs push it on.
        if (i > 0) x[i] = std::max(x[i], x[i - 1] + static_cast<double>(times[i] - times[i - 1]) * std::max(0.0, u));
        for (size_t b = 0; b < bars.size(); ++b) {
            const BarSpacing& bar = *bars[b];
            if (bar.times.empty() || bar.stretches.size() != bar.times.size() + 1) continue;
            // Example: bar A with times {0, 2} and bar B with {0, 1, 2}: at time 2, A's stretch 1
            // is measured from where time 0 stands and B's stretch 2 from where time 1 stands, and
            // the farther end wins.
            while (next[b] < bar.times.size() && indexOf(bar.times[next[b]]) == i) {
                const size_t k = next[b];
                const double from = k == 0 ? 0.0 : x[indexOf(bar.times[k - 1])];
                x[i] = std::max(x[i], from + bar.StretchAt(k, u, withTrailing));
                ++next[b];
            }
        }
    }
    // Each aligned bar ends its last stretch after its last main note; the column is as wide as
    // the farthest of these ends and any unaligned bar's width.
    for (const BarSpacing* bar : bars) {
        if (bar->times.empty() || bar->stretches.size() != bar->times.size() + 1) continue;
        width = std::max(width, x[indexOf(bar->times.back())] + bar->StretchAt(bar->times.size(), u, withTrailing));
    }
    return width;
}

// Example: gap 12 and duration 4 give 12 at u = 2 (8 is too little) and 20 at u = 5.
double BarSpacing::RoomAfter(const Spaced& note, double u) {
    return std::max(static_cast<double>(note.gap), static_cast<double>(note.duration) * std::max(0.0, u));
}

double BarSpacing::WidthAt(double u, bool withTrailing) const {
    return alongside.empty() ? OwnWidthAt(u, withTrailing) : ColumnWidthAt(u, withTrailing);
}

double BarSpacing::OwnWidthAt(double u, bool withTrailing) const {
    // At or below zero the notes keep their gaps and only the slack gives way; above zero the
    // whole slack is kept and the notes and trailing room grow with u.
    if (u <= 0.0) return static_cast<double>(OwnMinimum()) + Keeps(u) * static_cast<double>(slack);
    double width = static_cast<double>(fixed + slack);
    for (const Spaced& note : spaced) width += RoomAfter(note, u);
    if (withTrailing) width += static_cast<double>(std::max(0, trailing)) * u;
    return width;
}

bool BarSpacing::Stretches(bool withTrailing) const {
    return OwnStretches(withTrailing) || std::any_of(alongside.begin(), alongside.end(), [&](const BarSpacing& other) {
               return other.Stretches(withTrailing);
           });
}

bool BarSpacing::OwnStretches(bool withTrailing) const {
    // A bar grows past its natural width only through a spaced note with a duration, or through
    // trailing room when that is counted.
    return (withTrailing && trailing > 0) ||
           std::any_of(spaced.begin(), spaced.end(), [](const Spaced& note) { return note.duration > 0; });
}

// Gives -1 at or below the least width, a value in (-1, 0] up to the natural width, above zero
// past it, and 0 when nothing can stretch.
double BarSpacing::SpacingFor(int width, bool withTrailing) const {
    if (width <= Minimum()) return -1.0;
    if (width <= Natural()) {
        if (alongside.empty()) {
            // Example: Minimum 100, slack 20, width 110 gives 10 / 20 - 1 = -0.5.
            return slack > 0 ? static_cast<double>(width - Minimum()) / static_cast<double>(slack) - 1.0 : 0.0;
        }
        double low = -1.0;
        double high = 0.0;
        // A column's width is not linear in u, since each time stands at the largest of several
        // needs, so u is found by halving [-1, 0].
        for (int step = 0; step < kSteps; ++step) {
            const double middle = (low + high) / 2.0;
            (WidthAt(middle, withTrailing) < static_cast<double>(width) ? low : high) = middle;
        }
        return (low + high) / 2.0;
    }
    if (!Stretches(withTrailing)) return 0.0;
    double low = 0.0;
    double high = 1.0;
    while (WidthAt(high, withTrailing) < static_cast<double>(width)) high *= 2.0;
    for (int step = 0; step < kSteps; ++step) {
        const double middle = (low + high) / 2.0;
        (WidthAt(middle, withTrailing) < static_cast<double>(width) ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

PackedBarSpacing::PackedBarSpacing(const BarSpacing& spacing)
    : m_fixed(spacing.fixed),
      m_slack(spacing.slack),
      m_trailing(spacing.trailing),
      m_spaced(static_cast<uint32_t>(spacing.spaced.size())),
      m_times(static_cast<uint32_t>(spacing.times.size())),
      m_stretches(static_cast<uint32_t>(spacing.stretches.size())) {
    // A stretch fits the narrow form when its fixed room, slack and spacedEnd each fit 16 bits;
    // the flag is set only when there is a stretch.
    const auto halfWord = [](auto n) { return n >= 0 && static_cast<std::size_t>(n) <= 0xffffu; };
    const bool narrow = std::all_of(spacing.stretches.begin(), spacing.stretches.end(), [&](const auto& stretch) {
        return halfWord(stretch.fixed) && halfWord(stretch.slack) && stretch.spacedEnd <= 0xffffu;
    });
    if (narrow && m_stretches != 0) m_stretches |= kNarrow;
    if (Words() == 0) return;
    m_lists = std::make_unique_for_overwrite<uint32_t[]>(Words());
    uint32_t* word = m_lists.get();
    // One word per spaced note: duration in the lower half, gap in the upper, where Minimum reads
    // it back.
    for (const BarSpacing::Spaced& note : spacing.spaced) {
        *word++ = static_cast<uint32_t>(note.duration) | static_cast<uint32_t>(note.gap) << 16;
    }
    // Times are kept as their raw float bits, one word each, after the notes.
    for (const float time : spacing.times) std::memcpy(word++, &time, sizeof time);
    if (!Narrow()) {
        // The wide form takes three full words per stretch.
        for (const BarSpacing::Stretch& stretch : spacing.stretches) {
            *word++ = static_cast<uint32_t>(stretch.fixed);
            *word++ = static_cast<uint32_t>(stretch.slack);
            *word++ = static_cast<uint32_t>(stretch.spacedEnd);
        }
        return;
    }
    // Half words, two to a word, the last word's upper half left zero.
    std::vector<uint16_t> halves;
    halves.reserve(2 * StretchWords());
    for (const BarSpacing::Stretch& stretch : spacing.stretches) {
        halves.push_back(static_cast<uint16_t>(stretch.fixed));
        halves.push_back(static_cast<uint16_t>(stretch.slack));
        halves.push_back(static_cast<uint16_t>(stretch.spacedEnd));
    }
    halves.resize(2 * StretchWords(), 0);
    // Pairs the halves into words, the earlier half in the lower 16 bits.
    for (std::size_t i = 0; i < halves.size(); i += 2) {
        *word++ = static_cast<uint32_t>(halves[i]) | static_cast<uint32_t>(halves[i + 1]) << 16;
    }
}

// A deep copy: the word array is duplicated, not shared.
PackedBarSpacing::PackedBarSpacing(const PackedBarSpacing& other)
    : m_fixed(other.m_fixed),
      m_slack(other.m_slack),
      m_trailing(other.m_trailing),
      m_spaced(other.m_spaced),
      m_times(other.m_times),
      m_stretches(other.m_stretches) {
    if (other.m_lists == nullptr) return;
    m_lists = std::make_unique_for_overwrite<uint32_t[]>(Words());
    std::memcpy(m_lists.get(), other.m_lists.get(), Words() * sizeof(uint32_t));
}

PackedBarSpacing& PackedBarSpacing::operator=(const PackedBarSpacing& other) {
    // Assigns from a temporary deep copy of other.
    if (this != &other) *this = PackedBarSpacing(other);
    return *this;
}

// Reads the words back in the order the constructor wrote them: notes, times, then the stretches
// in their wide or narrow form.
BarSpacing PackedBarSpacing::Unpacked() const {
    BarSpacing spacing;
    spacing.fixed = m_fixed;
    spacing.slack = m_slack;
    spacing.trailing = m_trailing;
    const uint32_t* word = m_lists.get();
    spacing.spaced.reserve(m_spaced);
    for (uint32_t i = 0; i < m_spaced; ++i, ++word) {
        spacing.spaced.push_back({static_cast<uint16_t>(*word & 0xffffu), static_cast<uint16_t>(*word >> 16)});
    }
    spacing.times.resize(m_times);
    for (uint32_t i = 0; i < m_times; ++i) std::memcpy(&spacing.times[i], word++, sizeof(float));
    const uint32_t stretches = Stretches();
    spacing.stretches.reserve(stretches);
    if (!Narrow()) {
        for (uint32_t i = 0; i < stretches; ++i, word += 3) {
            spacing.stretches.push_back(
                {static_cast<int>(word[0]), static_cast<int>(word[1]), static_cast<std::size_t>(word[2])});
        }
        return spacing;
    }
    // Half i lies in word i / 2, lower half when i is even: stretch 1's slack is half 4, the lower
    // half of word 2.
    const auto half = [word](std::size_t i) { return static_cast<int>((word[i / 2] >> (16 * (i % 2))) & 0xffffu); };
    for (std::size_t i = 0; i < stretches; ++i) {
        spacing.stretches.push_back({half(3 * i), half(3 * i + 1), static_cast<std::size_t>(half(3 * i + 2))});
    }
    return spacing;
}

// The least width as BarSpacing::Minimum gives it for a bar alone: the
// fixed room and every spaced note's gap.
int PackedBarSpacing::Minimum() const {
    // The gap is the upper half of each of the first m_spaced words.
    int minimum = m_fixed;
    for (uint32_t i = 0; i < m_spaced; ++i) minimum += static_cast<int>(m_lists[i] >> 16);
    return minimum;
}

}  // namespace vantra

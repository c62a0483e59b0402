#include "score/layout/BarSpacing.h"

#include <algorithm>
#include <cmath>

namespace vantra {

namespace {

// Bisection steps: the spacing is found to far below a unit of width.
constexpr int kSteps = 60;

}  // namespace

int BarSpacing::OwnMinimum() const {
    int minimum = fixed;
    for (const Spaced& note : spaced) minimum += note.gap;
    return minimum;
}

int BarSpacing::Minimum() const {
    int minimum = OwnMinimum();
    for (const BarSpacing& other : alongside) minimum = std::max(minimum, other.Minimum());
    return minimum;
}

int BarSpacing::Natural() const {
    int natural = OwnMinimum() + slack;
    for (const BarSpacing& other : alongside) natural = std::max(natural, other.Natural());
    return natural;
}

double BarSpacing::RoomAfter(const Spaced& note, double u) {
    return std::max(static_cast<double>(note.gap), static_cast<double>(note.duration) * std::max(0.0, u));
}

double BarSpacing::WidthAt(double u, bool withTrailing) const {
    double width = OwnWidthAt(u, withTrailing);
    for (const BarSpacing& other : alongside) width = std::max(width, other.WidthAt(u, withTrailing));
    return width;
}

double BarSpacing::OwnWidthAt(double u, bool withTrailing) const {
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
    return (withTrailing && trailing > 0) ||
           std::any_of(spaced.begin(), spaced.end(), [](const Spaced& note) { return note.duration > 0; });
}

double BarSpacing::SpacingFor(int width, bool withTrailing) const {
    if (width <= Minimum()) return -1.0;
    if (width <= Natural()) {
        if (alongside.empty()) {
            return slack > 0 ? static_cast<double>(width - Minimum()) / static_cast<double>(slack) - 1.0 : 0.0;
        }
        double low = -1.0;
        double high = 0.0;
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

}  // namespace vantra

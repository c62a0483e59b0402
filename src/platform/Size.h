#pragma once

namespace vantra {

// An extent in logical units; either component may be negative (a y-up
// rectangle has a negative height).
struct Size {
    int cx = 0;
    int cy = 0;

    constexpr Size() = default;
    constexpr Size(int w, int h) : cx(w), cy(h) {}

    constexpr Size operator+(Size o) const { return {cx + o.cx, cy + o.cy}; }
    constexpr Size operator-(Size o) const { return {cx - o.cx, cy - o.cy}; }
    constexpr bool operator==(const Size&) const = default;
};

}  // namespace vantra

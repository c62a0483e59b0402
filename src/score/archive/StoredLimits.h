#pragma once

#include <cstdint>

namespace vantra {

// The ranges the score readers give stored numbers (positions in 0.1 mm).
// They lie far beyond anything a real score holds, yet close enough to zero
// that layout and drawing can add, scale and subtract them without leaving
// int: a damaged or hostile file can then draw strangely, but never
// overflow, loop for ever or allocate without bound.
struct StoredLimits {
    // Positions and widths: about 420 m of paper.
    static constexpr int32_t kCoordinate = 1 << 22;
    // Paper sizes and margins: 10 m.
    static constexpr int32_t kPaper = 100000;
    // A staff's line space and the space above it: 6.5 m.
    static constexpr float kStaffSpace = 65536.0f;
    // A bar's stored space per tick.
    static constexpr float kTickSpacing = 1000.0f;
    // A note's manual head offset, a share of its bar's width.
    static constexpr float kHeadOffset = 4.0f;
    // A note's manual stem end, in steps of the staff.
    static constexpr float kTailOffset = 1000.0f;
    // The vertical zoom of a document.
    static constexpr float kMinScale = 0.05f;
    static constexpr float kMaxScale = 20.0f;
    // Font heights and widths (logical units) and angles (tenths of a degree).
    static constexpr int32_t kFontSize = 16384;
    static constexpr int32_t kFontAngle = 3600;
    static constexpr int32_t kFontWeight = 1000;
};

}  // namespace vantra

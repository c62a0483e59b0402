#pragma once

#include <cstdint>

namespace vantra {

// A colour as the score files store it: the classic colour reference word,
// 0x00BBGGRR (red in the low byte). Only the low 24 bits are a colour; the
// drawing code keeps flags in the top byte of some colour words and masks
// them off before a colour reaches a surface.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeRgb(int red, int green, int blue) {
    return static_cast<ColorRef>(red & 0xFF) | static_cast<ColorRef>(green & 0xFF) << 8 |
           static_cast<ColorRef>(blue & 0xFF) << 16;
}
constexpr int RedOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Text alignment flags, combined with |. The values are those of the classic
// window system, so that "text alignment 30" (baseline, centred) in the
// drawing rules reads directly: one horizontal and one vertical choice.
enum TextAlign : unsigned {
    kTextLeft = 0,
    kTextRight = 2,
    kTextCenter = 6,
    kTextTop = 0,
    kTextBottom = 8,
    kTextBaseline = 24,
};
constexpr unsigned kTextHorizontalMask = 6;
constexpr unsigned kTextVerticalMask = 24;

// Whether text output first fills its cell with the background colour.
enum class BackgroundMode { Transparent, Opaque };

enum class PenStyle { Solid, Dash, Dot, Null };

// A pen: width in logical units, 0 meaning one device pixel whatever the
// mapping (a hairline).
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    ColorRef colour = 0;

    bool operator==(const Pen&) const = default;
};

enum class BrushStyle { Solid, Null };

// A fill; a Null brush leaves the inside of rectangles and polygons alone.
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    ColorRef colour = MakeRgb(255, 255, 255);

    bool operator==(const Brush&) const = default;
};

// Metrics of the selected font in logical units (always positive).
// height = ascent + descent; internalLeading = height - the em size.
struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;

    bool operator==(const TextMetrics&) const = default;
};

// A point with fractional coordinates (device positions before rounding).
struct PointF {
    double x = 0.0;
    double y = 0.0;
};

}  // namespace vantra

#pragma once

#include <string>

#include "platform/LogFont.h"
#include "platform/SurfaceTypes.h"

namespace vantra {

// The character style of a stretch of heading text: what the body style
// sets and the tags change.
struct HeadingRunStyle {
    static constexpr double kMinPoints = 1.0;
    static constexpr double kMaxPoints = 500.0;

    std::string face = "Arial";
    double points = 12.0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    ColorRef colour = 0;

    // The font for this style at scale on a surface with unitsPerInch
    // logical units to the inch: a character height of points / 72 inch.
    LogFont MakeLogFont(double scale, double unitsPerInch) const;

    bool operator==(const HeadingRunStyle&) const = default;
};

}  // namespace vantra

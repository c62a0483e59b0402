/*
 * Builds a style's font, its height in logical units being points / 72 inch × unitsPerInch ×
 * scale, with a non-finite height taken as 1 and the height clamped to 1..100000 before being
 * stored negated; e.g. 12 points at 1440 units an inch gives 240, stored as -240.
 */
#include "score/draw/HeadingRunStyle.h"

#include <algorithm>
#include <cmath>

namespace vantra {

LogFont HeadingRunStyle::MakeLogFont(double scale, double unitsPerInch) const {
    constexpr double kMaxHeight = 100000.0;
    double height = points * unitsPerInch / 72.0 * scale;
    if (!std::isfinite(height)) height = 1.0;
    LogFont font;
    font.height = -static_cast<int32_t>(std::lround(std::clamp(height, 1.0, kMaxHeight)));
    font.weight = weight;
    font.italic = italic ? 1 : 0;
    font.underline = underline ? 1 : 0;
    font.strikeOut = strikeOut ? 1 : 0;
    font.faceName = face;
    return font;
}

}  // namespace vantra

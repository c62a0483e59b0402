#pragma once

#include <optional>

namespace vantra {

class CStaff;

// How high the gracenotes of a staff reach, as its notes were last laid
// out: a gracenote glyph's stem and flag (or the beam of a group) rise
// about seven and a fifth pitch steps above the point its head is drawn at.
class GracenoteReach {
public:
    static constexpr float kRiseInSteps = 7.2f;

    // The highest point (in the surface's y, the staff drawn moved by x, y)
    // that the gracenotes standing between left and right reach; none when
    // no gracenote stands there. g: the drawing's pitch step, signed so that
    // adding it goes up the page.
    static std::optional<int> Top(const CStaff& staff, int x, int y, int left, int right, float g);
};

}  // namespace vantra

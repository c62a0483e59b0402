#pragma once

#include <optional>
#include <vector>

namespace vantra {

class CStaff;

// How high the gracenotes of a staff reach, as its notes were last laid
// out: a gracenote glyph's stem and flag (or the beam of a group) rise
// about seven and a fifth pitch steps above the point its head is drawn at.
//
// An object keeps the staff's gracenotes in the order they stand across,
// so that each question costs the gracenotes it finds, not the staff: a
// bar of thousands of drum ties asks once a tie.
class GracenoteReach {
public:
    static constexpr float kRiseInSteps = 7.2f;

    // The staff drawn moved by x, y; g: the drawing's pitch step, signed so
    // that adding it goes up the page.
    GracenoteReach(const CStaff& staff, int x, int y, float g);

    // The highest point (in the surface's y) that the gracenotes standing
    // between left and right reach; none when no gracenote stands there.
    std::optional<int> Top(int left, int right) const;

    // The same for one question.
    static std::optional<int> Top(const CStaff& staff, int x, int y, int left, int right, float g);

private:
    struct Gracenote {
        int headX;
        int reach;
    };
    float m_g;
    int m_width;  // a gracenote glyph's width
    std::vector<Gracenote> m_gracenotes;  // by headX
};

}  // namespace vantra

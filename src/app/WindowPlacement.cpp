#include "app/WindowPlacement.h"

#include <cstdio>
#include <vector>

#include "platform/Text.h"

namespace vantra {

Rect WindowPlacement::DefaultRect(Size screen) {
    const int dx = static_cast<int>(static_cast<float>(screen.cx) * 0.125f);
    const int dy = static_cast<int>(static_cast<float>(screen.cy) * 0.125f);
    return {dx, dy, screen.cx - dx, screen.cy - dy};
}

bool WindowPlacement::ParseRect(std::string_view textValue, Rect& out) {
    // The fields are read as separated numbers rather than at fixed columns,
    // which gives the same result for every rectangle the frame writes and
    // stays right for coordinates wider than four characters.
    std::vector<int> numbers;
    for (const std::string& field : text::Split(text::Trim(textValue), ' ')) {
        if (field.empty()) continue;
        numbers.push_back(text::Atoi(field));
    }
    if (numbers.size() != 4) return false;
    const Rect r{numbers[0], numbers[1], numbers[2], numbers[3]};
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    out = r;
    return true;
}

std::string WindowPlacement::FormatRect(const Rect& r) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
    return buffer;
}

WindowPlacement WindowPlacement::FromSettings(std::string_view rectText, int state, Size screen) {
    WindowPlacement placement;
    if (!ParseRect(rectText, placement.normal)) placement.normal = DefaultRect(screen);
    placement.maximised = state == 1;
    placement.centre = state == -1;
    return placement;
}

}  // namespace vantra

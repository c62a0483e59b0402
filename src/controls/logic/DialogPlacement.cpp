/*
 * Reads and writes the six-number placement text. Parse takes comma-separated integers and allows
 * spaces around each one. Format writes them back without spaces, so a placement with area reads
 * back unchanged.
 */
#include "controls/logic/DialogPlacement.h"

#include <array>
#include <charconv>

namespace vantra {

std::optional<DialogPlacement> DialogPlacement::Parse(std::string_view text) {
    std::array<int, 6> v{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < v.size(); ++i) {
        while (p < end && *p == ' ') ++p;
        // from_chars fails on an empty field, a letter or a leading plus sign, so "1,,3,4,1,0" and
        // "+1,2,3,4,1,0" give nullopt.
        const auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
        while (p < end && *p == ' ') ++p;
        // A comma is needed only between numbers; after the sixth number the rest of the text is
        // not read.
        if (i + 1 < v.size()) {
            if (p >= end || *p != ',') return std::nullopt;
            ++p;
        }
    }
    DialogPlacement placement{Rect(v[0], v[1], v[2], v[3]), v[4], v[5]};
    // Right must exceed left and bottom must exceed top: "0,0,0,10,1,0" has zero width and gives
    // nullopt.
    if (placement.normal.right <= placement.normal.left || placement.normal.bottom <= placement.normal.top) {
        return std::nullopt;
    }
    return placement;
}

std::string DialogPlacement::Format() const {
    return std::to_string(normal.left) + "," + std::to_string(normal.top) + "," + std::to_string(normal.right) + "," +
           std::to_string(normal.bottom) + "," + std::to_string(showCommand) + "," + std::to_string(flags);
}

}  // namespace vantra

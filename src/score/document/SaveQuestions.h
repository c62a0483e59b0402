#pragma once

#include <string_view>

namespace vantra {

// Asked when a score with drum or other-instrument staffs is to be saved as
// .vtm, which holds pipe staffs only; its default, Yes, keeps them.
inline constexpr std::string_view kPipeStaffsOnlyQuestion =
    "This score has drum or other-instrument staffs, and a .vtm file holds pipe staffs only:\n"
    "they would be left out of the file.\nDo you wish to save it as type .vt3 instead?\n"
    "(No saves the .vtm file without them.)";

}  // namespace vantra

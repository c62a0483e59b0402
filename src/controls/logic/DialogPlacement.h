#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Rect.h"

namespace vantra {

// Where a resizable property sheet was last closed (setting 313): the
// normal rectangle, show command and placement flags as six numbers
// "l,t,r,b,show,flags". One setting serves every sheet, so each opens where
// the last one closed.
struct DialogPlacement {
    static constexpr int kSetting = 313;

    Rect normal;
    int showCommand = 1;
    int flags = 0;

    // nullopt for an empty text, fewer than six numbers, or a rectangle
    // without area.
    static std::optional<DialogPlacement> Parse(std::string_view text);
    std::string Format() const;
    // A placement of just a rectangle: show command 1, flags 0.
    static DialogPlacement FromRect(const Rect& r) { return {r, 1, 0}; }
};

}  // namespace vantra

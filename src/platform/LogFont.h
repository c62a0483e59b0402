#pragma once

#include <cstdint>
#include <string>

namespace vantra {

// The font description that titles, headers, footers and staffs store: the
// fields of the classic window-system logical font. Heights are in logical
// units and negative for character heights, as stored in files.
struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;  // UTF-8; at most 31 characters in files

    bool operator==(const LogFont&) const = default;
};

}  // namespace vantra

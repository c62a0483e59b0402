#pragma once

#include <string>
#include <string_view>

#include "platform/Image.h"

namespace vantra {

// Decodes Windows bitmap files (.bmp) and icon files (.ico).
//
// Bitmaps: uncompressed 1, 4, 8, 16, 24 and 32 bits a pixel, bottom-up or
// top-down, with core, info and later headers and bit-field masks; 32-bit
// pixels keep their alpha unless every alpha byte is 0 (most writers leave
// it so and mean opaque). Run-length compressed bitmaps are refused.
// Icons: the largest picture of the file (the most pixels, then the most
// colours), stored as a bitmap with its transparency mask or as a PNG.
// Damaged or unsupported files give false and a short reason.
class BmpDecoder {
public:
    static bool IsBmp(std::string_view bytes);
    static bool IsIco(std::string_view bytes);
    static bool DecodeBmp(std::string_view bytes, Image& out, std::string& error);
    static bool DecodeIco(std::string_view bytes, Image& out, std::string& error);

private:
    // A device-independent bitmap: header, palette and pixels, as a bitmap
    // file holds it after its file header (pixelsAt counted from the
    // header's start, 0: right after the palette). An icon's bitmap is twice
    // as high as the picture, the lower half being its transparency mask.
    static bool DecodeDib(std::string_view dib, size_t pixelsAt, bool icon, Image& out, std::string& error);
};

}  // namespace vantra

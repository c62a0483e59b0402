#pragma once

#include <string>
#include <string_view>

#include "platform/Image.h"

namespace vantra {

// Decodes PNG files: every colour type and bit depth of the format,
// interlaced or not, with palette and tRNS transparency. Chunk checksums
// are verified; ancillary chunks other than tRNS are skipped. Returns false
// with a short reason ("bad checksum in IDAT", "image too large") on a
// damaged or unsupported file, never reading past the bytes given.
class PngDecoder {
public:
    static bool IsPng(std::string_view bytes);
    static bool Decode(std::string_view bytes, Image& out, std::string& error);
};

}  // namespace vantra

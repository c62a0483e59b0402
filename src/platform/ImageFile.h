#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Image.h"

namespace vantra {

// Reads a picture file: PNG, Windows bitmap or icon, told apart by their
// first bytes (not by the name). Only a regular file is read, and only up
// to kMaxFileBytes; nothing else is done with the path (it is never handed
// to a shell or another program).
class ImageFile {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 32u * 1024 * 1024;

    struct Result {
        Image image;
        std::string error;  // empty on success: "cannot be found", "is damaged (...)"
        bool Ok() const { return error.empty(); }
    };

    static Result Load(const std::filesystem::path& path);
    // Decodes the bytes of a picture file.
    static Result Decode(std::string_view bytes);
    // Whether the name ends in an extension of a picture file the decoders
    // know (.png, .bmp, .dib, .ico; without regard to case).
    static bool HasImageExtension(const std::filesystem::path& path);
};

}  // namespace vantra

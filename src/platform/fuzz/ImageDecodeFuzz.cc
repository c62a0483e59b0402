// libFuzzer target for the picture decoders: any bytes are decoded as a
// PNG, bitmap or icon file; a success gives a picture of the size it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vantra::ImageFile::Result result =
        vantra::ImageFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result.Ok() && result.image.pixels.size() != static_cast<size_t>(result.image.width) * result.image.height) {
        std::abort();
    }
    return 0;
}

// libFuzzer target for the compressed MusicXML container: any bytes are
// opened as a zip container and the score it names is taken out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/musicxml/MxlContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string score, error;
    (void)vantra::MxlContainer::ExtractScore(std::string_view(reinterpret_cast<const char*>(data), size), score, error);
    return 0;
}

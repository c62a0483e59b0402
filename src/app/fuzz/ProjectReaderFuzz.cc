// libFuzzer target for the project file reader: any bytes are parsed as a
// project document; a project that reads is written again, and from the
// second writing on the text must stay the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ProjectLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vantra::ProjectReadResult read = vantra::ProjectLayout::FromXml(bytes);
    if (!read.layout) return 0;
    const std::string first = read.layout->ToXml();
    const vantra::ProjectReadResult again = vantra::ProjectLayout::FromXml(first);
    if (!again.layout || again.layout->ToXml() != first) std::abort();
    return 0;
}

// libFuzzer target for the collection file: the bytes are decoded as a
// collection file and as a transfer (clipboard) stream, and the lines found
// are split into rows as the collection window would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collection/CollectionFile.h"
#include "collection/CollectionFileError.h"
#include "collection/CollectionLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const vantra::CollectionFileContents contents = vantra::CollectionFile::Decode(bytes);
        (void)vantra::CollectionLines::Parse(contents.m_lines, false);
    } catch (const vantra::CollectionFileError&) {
    }
    try {
        (void)vantra::CollectionLines::Parse(vantra::CollectionFile::DecodeTransfer(bytes), true);
    } catch (const vantra::CollectionFileError&) {
    }
    return 0;
}

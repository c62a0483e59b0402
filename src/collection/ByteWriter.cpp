/*
 * Wider values go out low byte first through U8, the order ByteReader reads them in.
 */
#include "collection/ByteWriter.h"

#include <algorithm>

namespace vantra {

void ByteWriter::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
}

void ByteWriter::ShortText(std::string_view b) {
    // Example: a 70000-byte text writes the length 65535 and only its first 65535 bytes.
    const size_t n = std::min<size_t>(b.size(), 0xFFFF);
    U16(static_cast<uint16_t>(n));
    Bytes(b.substr(0, n));
}

}  // namespace vantra

/*
 * Every read goes through Bytes, which throws before advancing when too few bytes remain.
 */
#include "collection/ByteReader.h"

#include "collection/CollectionFileError.h"

namespace vantra {

std::string_view ByteReader::Bytes(size_t n) {
    if (n > Remaining())
        throw CollectionFileError("The collection file is damaged: its table layout ends too soon.");
    std::string_view result = m_bytes.substr(m_pos, n);
    m_pos += n;
    return result;
}

uint8_t ByteReader::U8() {
    return static_cast<uint8_t>(Bytes(1)[0]);
}

uint16_t ByteReader::U16() {
    // The low byte is read into a variable first because the two operands of | may be evaluated in
    // either order.
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
}

uint32_t ByteReader::U32() {
    const uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
}

std::string_view ByteReader::ShortText() {
    return Bytes(U16());
}

}  // namespace vantra

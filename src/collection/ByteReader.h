#pragma once

#include <cstdint>
#include <string_view>

namespace vantra {

// Little-endian reader over a byte range; running past the end throws
// CollectionFileError naming what was being read.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::string_view Bytes(size_t n);
    std::string_view ShortText();

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

}  // namespace vantra

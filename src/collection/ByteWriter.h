#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantra {

// Little-endian writer of the fixed-size fields of a collection file.
class ByteWriter {
public:
    void U8(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(std::string_view b) { m_bytes.append(b); }
    // A uint16 length followed by the bytes; longer texts are cut.
    void ShortText(std::string_view b);

    const std::string& Result() const { return m_bytes; }

private:
    std::string m_bytes;
};

}  // namespace vantra

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// Turning the bytes of a foreign text file into UTF-8 lines.
class TextLines {
public:
    // The file's text as UTF-8: a UTF-8 byte-order mark is dropped and the
    // rest kept; anything else is read as Windows-1252.
    static std::string Decode(std::string_view bytes);

    // Lines ended by CR LF, LF or CR alike; the endings are not kept. A final
    // line without an ending is a line; an ending at the very end adds none.
    static std::vector<std::string> Split(std::string_view text);

    // Decode, then Split.
    static std::vector<std::string> FromBytes(std::string_view bytes) { return Split(Decode(bytes)); }

    // True when the bytes hold a NUL byte: no text format read here has one.
    static bool LooksBinary(std::string_view bytes);
};

}  // namespace vantra

#pragma once

// Command texts of key bindings: "0x" followed by a hexadecimal command id,
// or a command string that the command-string executor carries out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantra {

// True when the text begins with "0x" (lower-case x, as the bindings write it).
bool IsCommandIdText(std::string_view text);

// The id of an "0x" text: the hexadecimal digits after the prefix, up to the
// first other character. nullopt for a text that is not an id text, for "0x"
// without digits, and for a value beyond 32 bits.
std::optional<uint32_t> ParseCommandId(std::string_view text);

// "0x%X": upper-case digits, no leading zeros.
std::string FormatCommandId(uint32_t id);

}  // namespace vantra

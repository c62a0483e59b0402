#include "input/CommandText.h"

#include <cstdio>

namespace vantra {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool IsCommandIdText(std::string_view text)
{
    return text.size() >= 2 && text[0] == '0' && text[1] == 'x';
}

std::optional<uint32_t> ParseCommandId(std::string_view text)
{
    if (!IsCommandIdText(text))
        return std::nullopt;
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t i = 2; i < text.size() && HexDigit(text[i]) >= 0; ++i, ++digits) {
        value = value * 16 + static_cast<uint64_t>(HexDigit(text[i]));
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::string FormatCommandId(uint32_t id)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", id);
    return buf;
}

}  // namespace vantra

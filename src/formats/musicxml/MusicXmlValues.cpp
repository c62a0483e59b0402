/*
 * Converts between MusicXML's text forms and the program's values: colours, font heights as point
 * sizes, and whole or decimal numbers that must fill the trimmed text exactly.
 */
#include "formats/musicxml/MusicXmlValues.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/Text.h"
#include "score/model/CColorValue.h"

namespace vantra {

std::optional<uint32_t> ParseMusicXmlColour(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // After the length and digit checks, an eight-digit text loses its first two digits, so
    // "#80FF0000" is read as "FF0000".
    if (digits.size() == 8) digits.remove_prefix(2);  // alpha first
    CColorValue colour;
    if (!colour.FromHexString(digits)) return std::nullopt;
    return colour.GetColorRef();
}

// The mask drops the top byte of the reference, so only six digits are formatted.
std::string FormatMusicXmlColour(uint32_t colorRef) { return "#" + CColorValue(colorRef & 0xFFFFFF).ToHexString(); }

int FontPoints(int32_t height) {
    // The height is widened before it is negated, so that -2147483648 becomes 2147483648 instead
    // of overflowing, and is then clamped to 1000.
    const long long points = height < 0 ? -static_cast<long long>(height) : height;
    return static_cast<int>(points > kMaxFontPoints ? kMaxFontPoints : points);
}

std::string FormatTenths(double value) { return text::FormatDouble(value, 3); }

std::optional<long long> WholeNumber(std::string_view text) {
    const std::string trimmed = text::Trim(text);
    if (trimmed.empty()) return std::nullopt;
    long long value = 0;
    // A leading '+' is stepped over because std::from_chars does not accept one.
    const char* begin = trimmed.data() + (trimmed[0] == '+' ? 1 : 0);
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Requiring stop == end rejects trailing text, so "4th" stops after "4" and gives nullopt.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<double> DecimalNumber(std::string_view text) {
    const std::string trimmed = text::Trim(text);
    if (trimmed.empty()) return std::nullopt;
    double value = 0;
    const char* begin = trimmed.data() + (trimmed[0] == '+' ? 1 : 0);
    const char* end = trimmed.data() + trimmed.size();
    // The fixed format takes no exponent, so "1e3" parses only "1" and is rejected by the stop
    // check below.
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace vantra

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantra {

// A MusicXML colour ("#RRGGBB" or "#AARRGGBB") as a colour reference (red
// in the low byte); nullopt for an empty or malformed text.
std::optional<uint32_t> ParseMusicXmlColour(std::string_view text);
// A colour reference as MusicXML writes it: "#" and six upper-case digits.
std::string FormatMusicXmlColour(uint32_t colorRef);
// The largest font size, in points, read from a file or written to one.
inline constexpr int kMaxFontPoints = 1000;
// A font height (points, negative for a character height) as a size in
// points within 0..kMaxFontPoints.
int FontPoints(int32_t height);
// A number as "%.3f" in the C locale.
std::string FormatTenths(double value);
// The whole number a text holds, blanks around it allowed ("4", " -1 ");
// nullopt for anything else ("", "4th", "2.5").
std::optional<long long> WholeNumber(std::string_view text);
// The decimal number a text holds ("12", "0.5", "-3"); nullopt for
// anything else, infinities and "nan" included.
std::optional<double> DecimalNumber(std::string_view text);

}  // namespace vantra

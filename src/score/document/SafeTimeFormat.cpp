/*
 * Checks a strftime format against fixed lists of allowed conversion letters, then formats it one
 * conversion at a time. IsAllowed and Format walk the format the same way, using ConversionLength
 * to measure each '%' sequence: 2 characters for a plain letter, 3 after an E or O modifier, and 0
 * when the sequence is not allowed. Format runs the full check first, then copies plain characters
 * as they are and passes each conversion alone to strftime.
 */
#include "score/document/SafeTimeFormat.h"

#include <array>

namespace vantra {

namespace {

constexpr std::string_view kPlainLetters = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%";
constexpr std::string_view kAfterE = "cCxXyY";
constexpr std::string_view kAfterO = "deHImMSuUVwWy";

}  // namespace

size_t SafeTimeFormat::ConversionLength(std::string_view format, size_t pos) {
    // A '%' as the last character has no letter after it, so it measures 0, which refuses the
    // whole format.
    if (pos + 1 >= format.size()) return 0;
    char c = format[pos + 1];
    if (c == 'E' || c == 'O') {
        if (pos + 2 >= format.size()) return 0;
        std::string_view allowed = c == 'E' ? kAfterE : kAfterO;
        return allowed.find(format[pos + 2]) == std::string_view::npos ? 0 : 3;
    }
    return kPlainLetters.find(c) == std::string_view::npos ? 0 : 2;
}

bool SafeTimeFormat::IsAllowed(std::string_view format) {
    for (size_t pos = 0; pos < format.size(); ++pos) {
        if (format[pos] != '%') continue;
        size_t n = ConversionLength(format, pos);
        if (n == 0) return false;
        // Skips the letters just measured; with the loop's ++pos the next step starts after the
        // conversion, so "%%d" is read as "%%" followed by a plain 'd'.
        pos += n - 1;
    }
    return true;
}

std::optional<std::string> SafeTimeFormat::Format(std::string_view format, const std::tm& time) {
    if (!IsAllowed(format)) return std::nullopt;
    std::string out;
    std::array<char, 256> buffer{};
    for (size_t pos = 0; pos < format.size(); ++pos) {
        if (format[pos] != '%') {
            out += format[pos];
            continue;
        }
        size_t n = ConversionLength(format, pos);
        // Each conversion is copied into its own NUL-terminated string because strftime needs a C
        // string.
        std::string one(format.substr(pos, n));
        // A single conversion never comes near the buffer's size; a result
        // that does not fit is left out rather than cut.
        size_t written = std::strftime(buffer.data(), buffer.size(), one.c_str(), &time);
        out.append(buffer.data(), written);
        pos += n - 1;
    }
    return out;
}

}  // namespace vantra

// snprintf as cairo calls it to write a PDF's numbers: inside a
// CairoShortcutScope (see CairoShortcuts.h) the few formats cairo uses for
// them are written here, with the digits printf gives (exact, rounded
// alike) far faster; every other call goes on to the C library unchanged.
// So does localeconv, which cairo asks before every number for the decimal
// point printf wrote.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "CairoShortcuts.h"

extern "C" int __vsnprintf_chk(char* out, std::size_t size, int flag, std::size_t space, const char* format,
                               va_list args) noexcept;

namespace {

// The text into the caller's buffer as snprintf puts it: cut to the size,
// always ended; the length it has whole.
int Deliver(char* out, std::size_t size, const char* text, std::size_t length) {
    if (size > 0) {
        const std::size_t kept = std::min(length, size - 1);
        std::memcpy(out, text, kept);
        out[kept] = '\0';
    }
    return static_cast<int>(length);
}

// value with the given decimals as "%.*f" writes it (the exact value
// rounded half to even) into text, for precision up to 22 (10^precision is
// then exact) and |value| * 10^precision below 2^52; the end of the text,
// or null for a value out of that range. The product's rounding error is
// found exactly (a fused multiply-add) to round as the exact value says.
char* Decimals(double value, int precision, char* text) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (precision < 0 || precision > 22) return nullptr;
    const double power = kPowers[precision];
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * power;
    if (!(scaled < 4503599627370496.0)) return nullptr;  // 2^52, and not a NaN
    const double error = std::fma(magnitude, power, -scaled);  // exact: scaled + error is the product
    const double whole = std::floor(scaled);
    // scaled - whole - 0.5 is exact; when it is not zero it outweighs error.
    const double half = (scaled - whole) - 0.5;
    const double side = half != 0.0 ? half : error;
    auto units = static_cast<unsigned long long>(whole);
    if (side > 0.0 || (side == 0.0 && (units & 1) != 0)) ++units;
    // The units' digits (two at a time), then as many zeros before them as
    // the decimals need (small numbers are many).
    char digits[24];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
    char* out = text;
    if (std::signbit(value)) *out++ = '-';
    const int zeros = precision + 1 - count;
    if (zeros > 0) {
        *out++ = '0';
        *out++ = '.';  // precision >= zeros > 0
        out = std::fill_n(out, zeros - 1, '0');
        return std::copy_n(digits, count, out);
    }
    out = std::copy_n(digits, count - precision, out);
    if (precision == 0) return out;
    *out++ = '.';
    return std::copy_n(digits + count - precision, precision, out);
}

// The precision of a fixed-point format cairo writes numbers with: "%f"
// (6), "%.18f" (18) and "%.*f" (kFromArguments); -1 for another format.
// Read a character at a time, never past the format's end.
constexpr int kFromArguments = -2;
int FixedPrecision(const char* format) {
    if (format[1] == 'f') return format[2] == '\0' ? 6 : -1;
    if (format[1] != '.') return -1;
    if (format[2] == '*') return format[3] == 'f' && format[4] == '\0' ? kFromArguments : -1;
    if (format[2] == '1' && format[3] == '8') return format[4] == 'f' && format[5] == '\0' ? 18 : -1;
    return -1;
}

// The fixed-point number with that precision, when the number is in the
// fast routine's range; -1 otherwise.
int FormatFixed(char* out, std::size_t size, int precision, va_list args) {
    if (precision == kFromArguments) precision = va_arg(args, int);
    char text[64];
    const char* end = Decimals(va_arg(args, double), precision, text);
    return end ? Deliver(out, size, text, static_cast<std::size_t>(end - text)) : -1;
}

// The integer in the format ("%d", "%u", "%ld", "%lu"); -1 for another.
int FormatInteger(char* out, std::size_t size, const char* format, va_list args) {
    char text[32];
    std::to_chars_result written{};
    const bool isLong = format[1] == 'l';
    const char kind = format[isLong ? 2 : 1];
    if (kind == '\0' || format[isLong ? 3 : 2] != '\0') return -1;
    if (kind == 'd') {
        written = isLong ? std::to_chars(text, text + sizeof text, va_arg(args, long))
                         : std::to_chars(text, text + sizeof text, va_arg(args, int));
    } else if (kind == 'u') {
        written = isLong ? std::to_chars(text, text + sizeof text, va_arg(args, unsigned long))
                         : std::to_chars(text, text + sizeof text, va_arg(args, unsigned));
    } else {
        return -1;
    }
    return Deliver(out, size, text, static_cast<std::size_t>(written.ptr - text));
}

// The number in the format, when it is one of cairo's number formats and
// in the fast routines' range; -1 otherwise (args is then left as it was:
// it is a copy), and the C library writes it.
int FormatNumber(char* out, std::size_t size, const char* format, va_list args) {
    if (format[0] != '%' || format[1] == '\0') return -1;
    const int precision = FixedPrecision(format);
    if (precision != -1) return FormatFixed(out, size, precision, args);
    return FormatInteger(out, size, format, args);
}

int Fast(char* out, std::size_t size, const char* format, va_list args) {
    if (!vantra::CairoShortcutScope::Active()) return -1;
    va_list copy;
    va_copy(copy, args);
    const int length = FormatNumber(out, size, format, copy);
    va_end(copy);
    return length;
}

}  // namespace

// Being defined in the program, these are the ones the shared libraries
// (cairo among them) call too.
extern "C" int snprintf(char* out, std::size_t size, const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    int length = Fast(out, size, format, args);
    if (length < 0) length = std::vsnprintf(out, size, format, args);
    va_end(args);
    return length;
}

extern "C" int __snprintf_chk(char* out, std::size_t size, int flag, std::size_t space, const char* format,
                              ...) noexcept {
    va_list args;
    va_start(args, format);
    int length = size <= space ? Fast(out, size, format, args) : -1;
    if (length < 0) length = __vsnprintf_chk(out, size, flag, space, format, args);
    va_end(args);
    return length;
}

// cairo asks for the locale's decimal point before each number it writes
// (a page has thousands), and the C library fills its whole answer anew
// each time. The program sets its locale once, at its start, so inside a
// scope the answer is asked once and given again: the same decimal point,
// a hundredth of the work.
extern "C" struct lconv* localeconv() noexcept {
    using Next = struct lconv* (*)();
    static const Next next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "localeconv"));
    thread_local struct lconv* kept = nullptr;
    thread_local unsigned long keptIn = 0;
    if (!vantra::CairoShortcutScope::Active()) return next();
    if (kept == nullptr || keptIn != vantra::CairoShortcutScope::Serial()) {
        kept = next();
        keptIn = vantra::CairoShortcutScope::Serial();
    }
    return kept;
}

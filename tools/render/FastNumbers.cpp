// snprintf as cairo calls it to write a PDF's numbers: inside a
// CairoShortcutScope (see CairoShortcuts.h) the few formats cairo uses for
// them are written by std::to_chars, which gives the digits printf gives
// (exact, rounded alike) far faster; every other call goes on to the C
// library unchanged.
#undef _FORTIFY_SOURCE
#include <algorithm>
#include <cfloat>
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

// The number in the format, when it is one of cairo's number formats and
// the number is one to_chars writes as printf does; -1 otherwise (args is
// then left as it was: it is a copy).
int FormatNumber(char* out, std::size_t size, const char* format, va_list args) {
    char text[64];
    std::to_chars_result written{};
    if (std::strcmp(format, "%f") == 0 || std::strcmp(format, "%.18f") == 0 || std::strcmp(format, "%.*f") == 0) {
        const int precision = format[1] == 'f' ? 6 : format[2] == '*' ? va_arg(args, int) : 18;
        const double value = va_arg(args, double);
        // Finite and short: larger numbers than a page's and other
        // precisions than cairo's go to the C library.
        if (!std::isfinite(value) || std::fabs(value) >= 1e15 || precision < 0 || precision > 30) return -1;
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    } else if (std::strcmp(format, "%d") == 0) {
        written = std::to_chars(text, text + sizeof text, va_arg(args, int));
    } else if (std::strcmp(format, "%u") == 0) {
        written = std::to_chars(text, text + sizeof text, va_arg(args, unsigned));
    } else if (std::strcmp(format, "%ld") == 0) {
        written = std::to_chars(text, text + sizeof text, va_arg(args, long));
    } else if (std::strcmp(format, "%lu") == 0) {
        written = std::to_chars(text, text + sizeof text, va_arg(args, unsigned long));
    } else {
        return -1;
    }
    if (written.ec != std::errc()) return -1;
    return Deliver(out, size, text, static_cast<std::size_t>(written.ptr - text));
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

// Inside a CairoShortcutScope the program's own snprintf writes cairo's
// number formats: it must write exactly what the C library writes, cut to
// the buffer alike, and leave every other format and every call outside a
// scope to the C library.
#include "CairoShortcuts.h"

#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

extern "C" int __snprintf_chk(char* out, std::size_t size, int flag, std::size_t space, const char* format, ...);

namespace vantra {
namespace {

// What the C library itself writes.
std::string Library(std::size_t size, const char* format, ...) {
    std::string out(size, '\x7F');
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(out.data(), size, format, args);
    va_end(args);
    return std::to_string(length) + ":" + out;
}

template <typename... Values>
std::string Ours(std::size_t size, const char* format, Values... values) {
    std::string out(size, '\x7F');
    const int length = std::snprintf(out.data(), size, format, values...);
    return std::to_string(length) + ":" + out;
}

template <typename... Values>
std::string OursChecked(std::size_t size, const char* format, Values... values) {
    std::string out(size, '\x7F');
    const int length = __snprintf_chk(out.data(), size, 1, size, format, values...);
    return std::to_string(length) + ":" + out;
}

TEST(CairoShortcuts, NumbersAreWrittenAsTheCLibraryWritesThem) {
    const CairoShortcutScope scope;
    // Page coordinates, halves that round to even, tiny and negative numbers,
    // negative zero, and numbers past the fast routine's range.
    const double values[] = {0.0,      -0.0,     1.0,        841.889764, -18.141732, 0.5,   2.5,    0.0000005,
                             0.0000015, 1e-7,   0.099999999, 0.1,       123456.7890125, -1e-300, 1e15, 1e300,
                             DBL_MAX,  DBL_MIN, 1.0 / 3.0,  -2.0 / 3.0};
    for (const double value : values) {
        for (const std::size_t size : {std::size_t{64}, std::size_t{400}, std::size_t{4}, std::size_t{1}}) {
            EXPECT_EQ(Ours(size, "%f", value), Library(size, "%f", value)) << value << " in " << size;
            EXPECT_EQ(Ours(size, "%.18f", value), Library(size, "%.18f", value)) << value;
            EXPECT_EQ(OursChecked(size, "%f", value), Library(size, "%f", value)) << value;
            for (const int precision : {0, 3, 7, 12})
                EXPECT_EQ(Ours(size, "%.*f", precision, value), Library(size, "%.*f", precision, value)) << value;
        }
    }
    for (const int value : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        EXPECT_EQ(Ours(64, "%d", value), Library(64, "%d", value));
        EXPECT_EQ(OursChecked(3, "%d", value), Library(3, "%d", value));
        EXPECT_EQ(Ours(64, "%u", static_cast<unsigned>(value)), Library(64, "%u", static_cast<unsigned>(value)));
    }
    for (const long value : {0L, -7L, LONG_MAX, LONG_MIN}) {
        EXPECT_EQ(Ours(64, "%ld", value), Library(64, "%ld", value));
        EXPECT_EQ(Ours(64, "%lu", static_cast<unsigned long>(value)),
                  Library(64, "%lu", static_cast<unsigned long>(value)));
    }
    // Other formats go to the C library as they are.
    EXPECT_EQ(Ours(64, "%5.2f|%s|%x", 3.14159, "text", 255), Library(64, "%5.2f|%s|%x", 3.14159, "text", 255));
    EXPECT_EQ(Ours(64, "%g", 0.000012345), Library(64, "%g", 0.000012345));
}

TEST(CairoShortcuts, OutsideAScopeTheCLibraryWrites) {
    EXPECT_FALSE(CairoShortcutScope::Active());
    {
        const CairoShortcutScope outer;
        {
            const CairoShortcutScope inner;
            EXPECT_TRUE(CairoShortcutScope::Active());
        }
        EXPECT_TRUE(CairoShortcutScope::Active());
    }
    EXPECT_FALSE(CairoShortcutScope::Active());
    EXPECT_EQ(Ours(64, "%f", 2.5), Library(64, "%f", 2.5));
    EXPECT_EQ(Ours(64, "%d", -12), Library(64, "%d", -12));
}

}  // namespace
}  // namespace vantra

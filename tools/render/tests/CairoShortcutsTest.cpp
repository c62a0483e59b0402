// Inside a CairoShortcutScope the program's own snprintf writes cairo's
// number formats: it must write exactly what the C library writes, cut to
// the buffer alike, and leave every other format and every call outside a
// scope to the C library. Its deflate must give streams that read back as
// they were given.
#include "CairoShortcuts.h"

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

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
                             DBL_MAX,  DBL_MIN, 1.0 / 3.0,  -2.0 / 3.0, 0.0078125, 0.0234375, -0.0078125,
                             4503599627.370496, 4503599627.370497, -1e-9, 999999.9999995, 0.9999995};
    for (const double value : values) {
        for (const std::size_t size : {std::size_t{64}, std::size_t{400}, std::size_t{4}, std::size_t{1}}) {
            EXPECT_EQ(Ours(size, "%f", value), Library(size, "%f", value)) << value << " in " << size;
            EXPECT_EQ(Ours(size, "%.18f", value), Library(size, "%.18f", value)) << value;
            EXPECT_EQ(OursChecked(size, "%f", value), Library(size, "%f", value)) << value;
            for (const int precision : {0, 3, 7, 12})
                EXPECT_EQ(Ours(size, "%.*f", precision, value), Library(size, "%.*f", precision, value)) << value;
        }
    }
    // Many numbers of a page's sizes, halves between two last digits, and
    // their neighbours.
    unsigned long long seed = 12345;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
        const double value = (i % 2 ? -1 : 1) * unit * std::pow(10.0, i % 12 - 3);
        const double half = (std::nearbyint(value * 1e6) + 0.5) / 1e6;
        for (const double v : {value, half, std::nextafter(half, 0.0), std::nextafter(half, 1e10)})
            ASSERT_EQ(Ours(32, "%f", v), Library(32, "%f", v)) << v;
        // Small numbers as cairo writes them: all 18 decimals, then as many
        // as six significant digits take.
        const double small = value * 1e-5;
        ASSERT_EQ(Ours(40, "%.18f", small), Library(40, "%.18f", small)) << small;
        ASSERT_EQ(Ours(40, "%.*f", 6 + i % 12, small), Library(40, "%.*f", 6 + i % 12, small)) << small;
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
    // Formats that begin as cairo's do and go on otherwise.
    EXPECT_EQ(Ours(64, "%.1f", 2.25), Library(64, "%.1f", 2.25));
    EXPECT_EQ(Ours(64, "%.18g", 1.0 / 3.0), Library(64, "%.18g", 1.0 / 3.0));
    EXPECT_EQ(Ours(64, "%.*f!", 2, 2.5), Library(64, "%.*f!", 2, 2.5));
    EXPECT_EQ(Ours(64, "%f %f", 1.5, 2.5), Library(64, "%f %f", 1.5, 2.5));
    EXPECT_EQ(Ours(64, "%ld%%", 7L), Library(64, "%ld%%", 7L));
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

// cairo asks for the decimal point before each number: inside a scope the
// answer is the locale's as the scope began, however often it is asked, and
// a scope opened after the locale changed answers with the new one.
TEST(CairoShortcuts, TheDecimalPointIsTheLocalesAsAScopeBegins) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
    {
        const CairoShortcutScope scope;
        EXPECT_STREQ(localeconv()->decimal_point, ",");
        EXPECT_EQ(localeconv(), localeconv());
    }
    std::setlocale(LC_NUMERIC, "C");
    {
        const CairoShortcutScope scope;
        EXPECT_STREQ(localeconv()->decimal_point, ".");
    }
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_STREQ(localeconv()->decimal_point, ",") << "outside a scope the C library answers";
    std::setlocale(LC_NUMERIC, before.c_str());
}

// Bytes with some repetition, as a page's contents have.
std::string PageLikeBytes(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i * 7919 % 1000) + "." + std::to_string(i % 97) + " m " + (i % 3 ? "l\n" : "Tj\n");
    bytes.resize(size);
    return bytes;
}

// Deflates the bytes as cairo does, handing them in pieces and taking the
// output through a small buffer.
std::string DeflateInPieces(const std::string& bytes, int level, std::size_t piece, std::size_t room) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, level), Z_OK);
    std::string out;
    std::vector<unsigned char> buffer(room);
    std::size_t at = 0;
    int status = Z_OK;
    do {
        const std::size_t count = std::min(piece, bytes.size() - at);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        stream.avail_in = static_cast<uInt>(count);
        at += count;
        const int flush = at == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(room);
            status = deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), room - stream.avail_out);
        } while (stream.avail_in > 0 || (flush == Z_FINISH && status == Z_OK));
    } while (at < bytes.size());
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(stream.total_in, bytes.size());
    EXPECT_EQ(stream.total_out, out.size());
    EXPECT_EQ(deflateEnd(&stream), Z_OK);
    return out;
}

std::string Inflated(const std::string& compressed, std::size_t size) {
    std::string out(size + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size())),
              Z_OK);
    out.resize(length);
    return out;
}

// A stream compressed whole in a scope reads back as what it was given,
// however it was handed in and taken out; so does one at another level or
// outside a scope, which zlib compresses.
TEST(CairoShortcuts, StreamsDeflatedInAScopeReadBackTheSame) {
    const std::string bytes = PageLikeBytes(200000);
    for (const bool inScope : {true, false}) {
        std::optional<CairoShortcutScope> scope;
        if (inScope) scope.emplace();
        for (const int level : {Z_DEFAULT_COMPRESSION, 9}) {
            for (const auto& [piece, room] : {std::pair<std::size_t, std::size_t>{16384, 16384}, {1000, 7}, {bytes.size(), 1 << 20}}) {
                const std::string compressed = DeflateInPieces(bytes, level, piece, room);
                EXPECT_LT(compressed.size(), bytes.size() / 2);
                EXPECT_EQ(Inflated(compressed, bytes.size()), bytes) << inScope << " " << level << " " << piece;
            }
        }
        // zlib's one-call compress, and an empty stream.
        std::string out(compressBound(bytes.size()), '\0');
        uLongf length = static_cast<uLongf>(out.size());
        ASSERT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                           static_cast<uLong>(bytes.size())),
                  Z_OK);
        out.resize(length);
        EXPECT_EQ(Inflated(out, bytes.size()), bytes);
        EXPECT_EQ(Inflated(DeflateInPieces(std::string(), Z_DEFAULT_COMPRESSION, 100, 100), 0), "");
    }
}

}  // namespace
}  // namespace vantra

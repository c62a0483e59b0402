/*
 * Converts between Windows-1252 bytes and UTF-8. Bytes map to code points through kHighTable for
 * 0x80 to 0x9F and unchanged elsewhere. The reverse direction searches that table and writes '?'
 * for code points with no byte. The local UTF-8 encoder writes at most three bytes, which is
 * enough because every code point a byte maps to is below U+10000.
 */
#include "platform/Windows1252.h"

namespace vantra {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals
// Latin-1. Undefined bytes keep their own value.
constexpr char32_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos; returns the code point and advances pos,
// or returns U+FFFD (and skips one byte) for a malformed sequence.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    // The length comes from the lead byte's high bits alone. C0, C1 and F5 to F7 are accepted at
    // this point and rejected only by the range checks after decoding.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < len; ++i) {
        unsigned char cc = static_cast<unsigned char>(s[pos + i]);
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // pos moves past the whole sequence before the validity check, so an overlong or surrogate
    // sequence yields a single U+FFFD rather than one per byte.
    pos += len;
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

}  // namespace

char32_t Windows1252::CodePointForByte(unsigned char b) {
    // A byte the page leaves undefined, such as 0x81, maps to the code point of the same value, so
    // ToUtf8 followed by FromUtf8 gives back every byte.
    return (b >= 0x80 && b < 0xA0) ? kHighTable[b - 0x80] : b;
}

int Windows1252::ByteForCodePoint(char32_t cp) {
    // Code points 0x80 to 0x9F fall through to the table search, so U+0081 comes back as byte 0x81
    // while U+0080, which the table lacks, gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == cp) return 0x80 + i;
    }
    return -1;
}

std::string Windows1252::ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, CodePointForByte(static_cast<unsigned char>(c)));
    return out;
}

std::string Windows1252::FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        int b = ByteForCodePoint(DecodeUtf8(utf8, pos));
        // U+20AC is found in the table at byte 0x80; a code point outside the page, including
        // U+FFFD from a malformed sequence, becomes '?'.
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

}  // namespace vantra

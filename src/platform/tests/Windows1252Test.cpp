/*
 * Checks conversion between Windows-1252 bytes and UTF-8. Every byte value must survive a round
 * trip, the special 0x80–0x9F range must map to its typographic characters, and the rest must map
 * as Latin-1. Any character with no Windows-1252 byte, and any malformed sequence, must become a
 * question mark.
 */
#include <gtest/gtest.h>

#include "platform/Windows1252.h"

namespace vantra {
namespace {

// All 256 byte values, including the whole 0x80–0x9F range, must come back unchanged after a trip
// through UTF-8.
TEST(Windows1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Windows1252::FromUtf8(Windows1252::ToUtf8(all)), all);
}

TEST(Windows1252, MapsTheSpecialRangeAndLatin1) {
    struct Case { std::string bytes; std::string utf8; } cases[] = {
        {"\x80", "\u20AC"},        // euro sign
        {"\x93Hi\x94", "\u201CHi\u201D"},
        {"\xB8", "\u00B8"},        // cedilla, a separator some formats give meaning to
        {"caf\xE9", "caf\u00E9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252::ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Windows1252::FromUtf8(c.utf8), c.bytes);
    }
}

TEST(Windows1252, UnrepresentableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(Windows1252::FromUtf8("a\u4E2Db"), "a?b");          // CJK
    EXPECT_EQ(Windows1252::FromUtf8("x\U0001F3B5y"), "x?y");       // astral plane
    // A malformed sequence becomes a single '?', not one '?' per byte. The truncated lead, the
    // overlong pair and the three-byte surrogate each yield exactly one.
    EXPECT_EQ(Windows1252::FromUtf8("\xC3"), "?");                 // truncated sequence
    EXPECT_EQ(Windows1252::FromUtf8("\xC0\x80"), "?");             // overlong NUL
    EXPECT_EQ(Windows1252::FromUtf8("\xED\xA0\x80z"), "?z");       // surrogate
}

}  // namespace
}  // namespace vantra

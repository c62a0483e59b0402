#include <gtest/gtest.h>

#include "platform/SymbolText.h"
#include "platform/Utf8.h"

namespace vantra {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedSequencesByteByByte) {
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"abc", U"abc"},
        {"\xC2\xB8", U"\u00B8"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9D\x84\x9E", U"\U0001D11E"},
        {"\xC2", U"\uFFFD"},                                // truncated at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"a\x80"
         "b",
         U"a\uFFFDb"},                    // stray continuation byte
        {"\xE2\x82z", U"\uFFFD\uFFFDz"},  // broken in the middle
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.in), c.out) << c.in;
}

TEST(Utf8, IsValidAcceptsExactlyTheWellFormedSequences) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"a\0b"s, true},
        {"\xC2\x80", true},             // lowest two-byte form
        {"\xC1\xBF", false},            // overlong two-byte form
        {"\xE0\xA0\x80", true},         // lowest three-byte form
        {"\xE0\x9F\xBF", false},        // overlong three-byte form
        {"\xED\x9F\xBF", true},         // just below the surrogates
        {"\xED\xA0\x80", false},        // surrogate
        {"\xF0\x90\x80\x80", true},     // lowest four-byte form
        {"\xF0\x8F\xBF\xBF", false},    // overlong four-byte form
        {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF
        {"\xF4\x90\x80\x80", false},    // above U+10FFFF
        {"\xF5\x80\x80\x80", false},    // lead byte that never occurs
        {"\xE2\x82", false},            // cut short at the end
        {"\xE2\x82z", false},           // broken in the middle
        {"Caf\xE9", false},              // Windows-1252 e acute
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, EncodeRoundTripsAndReplacesUnencodable) {
    std::u32string text = U"A\u00B8\u20AC\U0001D11E";
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(text)), text);
    EXPECT_EQ(Utf8::Encode(U"\xD800"), "\xEF\xBF\xBD");
}

TEST(SymbolText, CodesBecomeLatinOneCodePoints) {
    EXPECT_EQ(SymbolText::FromCodes({'&', 0x82, 0xB8}), "&\xC2\x82\xC2\xB8");
    EXPECT_EQ(SymbolText::FromBytes("BC\xAA"), "BC\xC2\xAA");
    EXPECT_EQ(SymbolText::FromCodes({0, 0x100, -1, 'x'}), "x");  // out of range codes are left out
    EXPECT_EQ(Utf8::Decode(SymbolText::FromCode(0x8E)), U"\u008E");
}

}  // namespace
}  // namespace vantra

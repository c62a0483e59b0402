#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantra {

// Small text helpers used throughout the score code: a tokenizer, trimming
// with an emptiness test, rounding to the nearer whole value, the
// time-signature parser and the label over a repeat ending.

// The token of source that starts at position and ends before the first
// character that is one of delimiters. position then points past that
// delimiter, at the next token, or is -1 when the source is used up (so a
// delimiter that ends the source yields no further, empty token, while two
// delimiters in a row yield an empty token). A position below 0 or beyond
// the source gives an empty token and -1. With no delimiters the token is
// empty and position stays as it was.
std::string NextToken(std::string_view source, std::string_view delimiters, int& position);

// Trims white space (space, \t \n \v \f \r) from both ends of text in place;
// true when nothing is left.
bool TrimAndCheckEmpty(std::string& text);

// The whole number nearer to x; halves go up: 2.5 gives 3, -2.5 gives -2.
float RoundToNearest(float x);
// The same for a double, converted to float first (a value beyond the float
// range becomes an infinity of its sign).
float RoundToNearestDouble(double x);

// The kinds of time signature ParseTimeSignature tells apart.
inline constexpr std::uint16_t kTimeSigTwoFour = 0;
inline constexpr std::uint16_t kTimeSigThreeFour = 1;
inline constexpr std::uint16_t kTimeSigCommon = 2;
inline constexpr std::uint16_t kTimeSigCut = 3;
inline constexpr std::uint16_t kTimeSigSixEight = 4;
inline constexpr std::uint16_t kTimeSigNineEight = 5;
inline constexpr std::uint16_t kTimeSigOther = 6;
// No time signature is shown (a tune whose source has none, such as free
// metre). The beats and unit stay, for playback, beaming and bar capacity.
inline constexpr std::uint16_t kTimeSigNone = 7;
// How lists and property pages name kTimeSigNone.
inline constexpr std::string_view kTimeSigNoneText = "None";

// The largest number of beats a time signature may have.
inline constexpr int kMaxTimeSigBeats = 99;

struct TimeSignature {
    std::uint16_t kind = kTimeSigTwoFour;
    std::uint8_t beats = 2;
    std::uint8_t unit = 4;
};

// Reads a time signature as typed or stored: "2/4", "3/4", "6/8", "9/8"
// (exactly), "C" or "common", "C|" or "cut" (any case), or beats and unit
// around a '/' (kind kTimeSigOther). Blanks around the text are ignored.
// Beats must be 1 to 99 and the unit 1, 2, 4, 8, 16, 32 or 64; "none" (any
// case) gives kind kTimeSigNone counted as 2/4; any other text gives 2/4
// (kind kTimeSigTwoFour).
TimeSignature ParseTimeSignature(std::string_view text);
void ParseTimeSignature(std::string_view text, std::uint16_t& kind, std::uint8_t& beats, std::uint8_t& unit);
// A time signature the user chose in place of the current one: as
// ParseTimeSignature, except that "none" keeps the current beats and unit,
// so that hiding the signature changes neither bar lengths nor beaming.
TimeSignature ChooseTimeSignature(std::string_view text, std::uint16_t currentBeats, std::uint16_t currentUnit);

// Bits of a note's repeat-ending mark word (one 16-bit half of it).
inline constexpr std::uint16_t kEndingFirst = 0x0001;
inline constexpr std::uint16_t kEndingSecond = 0x0002;
inline constexpr std::uint16_t kEndingPart1 = 0x0004;  // parts 1 to 8: bits 2 to 9
inline constexpr std::uint16_t kEndingBis = 0x1000;
inline constexpr std::uint16_t kEndingSegno = 0x2000;
inline constexpr std::uint16_t kEndingDaCapo = 0x4000;

// The label shown over a repeat ending: the repeats ("1", "2", "bis", "S",
// "D") joined by ",", then " of " and the first part with " & " before each
// further part: bits 0, 1, part 1 and part 2 give "1,2 of 1 & 2". Empty when
// no bit is set.
std::string FormatRepeatEndingLabel(std::uint16_t markWord);

}  // namespace vantra

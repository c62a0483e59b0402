#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "score/model/FontRecord.h"

namespace vantra {

// A page header or footer as stored: up to three sections (inside or left,
// centre, outside or right) separated by U+00B8, trailing separators left
// out, line breaks written "<br>". The custom heading editor shows the
// sections in three edits with plain line breaks ('\n').
class HeadingSections {
public:
    static constexpr std::string_view kSeparator = "\xC2\xB8";
    using Texts = std::array<std::string, 3>;

    // The section at position (a byte offset) and the position after it:
    // -1 once the text is used up. A negative position gives an empty text.
    static std::string NextSection(std::string_view heading, int& position);

    // The three edit texts of a stored heading. A heading without a
    // separator goes to the section its font's alignment column names
    // (1 centre, 2 outside, else inside).
    static Texts ForEditing(std::string_view heading, int alignmentIndex);
    // The stored form of three edit texts.
    static std::string FromEditing(const Texts& sections);
    // The text the live preview draws: all three sections, separators kept.
    static std::string PreviewText(const Texts& sections);
    // A whole heading pasted into one edit: texts joined by U+00B8 or by a
    // written-out "\t" are spread over the three sections; nullopt when the
    // text holds neither.
    static std::optional<Texts> Distribute(std::string_view pasted);
    // The font tag the font button inserts, from the heading's font record.
    static std::string FontTag(const FontSpec& font);

private:
    static std::string ToEditLines(std::string_view section);
    static std::string ToStoredLines(std::string_view section);
};

}  // namespace vantra

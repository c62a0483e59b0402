#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// Conventions of page headers, footers and title texts: the character
// U+00B8 (byte 0xB8 in files) separates the left, centre and right parts,
// "<br>" breaks lines, and the older file formats store the separator and
// the line break as the two-character sequences backslash-t and backslash-n.
class HeadingText {
public:
    static constexpr std::string_view kSeparator = "\xC2\xB8";
    static constexpr std::string_view kOldSeparator = "\\t";
    static constexpr std::string_view kOldLineBreak = "\\n";
    static constexpr std::string_view kOldPageCode = "<<page>>";
    static constexpr std::string_view kPageCode = "&[Page]";

    // The text as the older formats store it: unchanged for write levels 1
    // and 2; at level 3 line breaks and separators become their backslash
    // forms, every tag is removed, a page code becomes "<<page>>" and every
    // other field code is removed. An unclosed "<" or "&[" ends its removal
    // and leaves the rest of the text as it is.
    static std::string SubstitutePageFields(std::string_view text, int writeLevel);

    // What the document does with a loaded header or footer: backslash-t
    // becomes the separator and "<<page>>" the page code.
    static std::string RestorePageFields(std::string_view text);

    // The parts between separators; at most three are used, the rest of the
    // text after the second separator being the third part.
    static std::vector<std::string> SplitParts(std::string_view text);

    // The text drawn on an even page when margins are mirrored: the three
    // parts in reverse order, right part first.
    static std::string MirrorParts(std::string_view text);

    // Old files kept the centre and right alignment of a header or footer in
    // its font record (1 or 2); the text then moves into that part.
    static std::string PrefixForOldAlignment(std::string_view text, int alignment);

private:
    static std::string RemoveTags(std::string text);
    static std::string ReplaceFieldCodesForOldFormat(std::string text);
};

}  // namespace vantra

/*
 * Converts header, footer and title texts between their current form and the form of the older
 * file formats, and splits and reorders their left, centre and right parts. SubstitutePageFields
 * writes the old form by chaining plain replacements with RemoveTags and
 * ReplaceFieldCodesForOldFormat. RestorePageFields undoes only the separator and the page code.
 * MirrorParts builds on SplitParts.
 */
#include "score/document/HeadingText.h"

#include "platform/Text.h"

namespace vantra {

std::string HeadingText::SubstitutePageFields(std::string_view text, int writeLevel) {
    if (writeLevel == 1 || writeLevel == 2) return std::string(text);
    // Line breaks get their backslash form before tags are stripped; otherwise RemoveTags would
    // delete "<br>" and the break would be lost.
    std::string s = text::Replace(text, "<br>", kOldLineBreak);
    s = text::Replace(s, kSeparator, kOldSeparator);
    s = RemoveTags(std::move(s));
    return ReplaceFieldCodesForOldFormat(std::move(s));
}

// Every tag, from a "<" to the next ">", is removed wherever the same tag
// text occurs. Each round removes at least one "<", so the loop ends.
std::string HeadingText::RemoveTags(std::string s) {
    for (;;) {
        size_t open = s.find('<');
        if (open == std::string::npos) return s;
        size_t close = s.find('>', open);
        if (close == std::string::npos) return s;
        s = text::Replace(s, s.substr(open, close - open + 1), "");
    }
}

// Field codes from "&[" to the next "]": a page code (not the page count)
// becomes "<<page>>", every other code is removed.
std::string HeadingText::ReplaceFieldCodesForOldFormat(std::string s) {
    for (;;) {
        size_t open = s.find("&[");
        if (open == std::string::npos) return s;
        size_t close = s.find(']', open);
        if (close == std::string::npos) return s;
        std::string code = s.substr(open, close - open + 1);
        // The comparison ignores case: "&[page 2]" becomes "<<page>>" and "&[Pages]" is dropped.
        // Each round removes the code it found, and the replacement holds no "&[", so the loop
        // ends.
        bool isPage = text::EqualsNoCase(std::string_view(code).substr(0, 6), "&[Page") &&
                      !text::EqualsNoCase(std::string_view(code).substr(0, 7), "&[Pages");
        s = text::Replace(s, code, isPage ? kOldPageCode : std::string_view());
    }
}

std::string HeadingText::RestorePageFields(std::string_view text) {
    std::string s = text::Replace(text, kOldSeparator, kSeparator);
    return text::Replace(s, kOldPageCode, kPageCode);
}

std::vector<std::string> HeadingText::SplitParts(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // At most two separators cut the text: parts a, b, c and d give a, b and c followed by a
    // separator and d. A text without a separator is one part.
    while (parts.size() < 2) {
        size_t sep = text.find(kSeparator, start);
        if (sep == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, sep - start));
        start = sep + kSeparator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string HeadingText::MirrorParts(std::string_view text) {
    std::vector<std::string> parts = SplitParts(text);
    // Missing parts are padded with empty strings, so a text "a" with no separator comes out as
    // empty, empty, "a" and moves to the right part.
    parts.resize(3);
    std::string out = parts[2];
    out += kSeparator;
    out += parts[1];
    out += kSeparator;
    out += parts[0];
    return out;
}

std::string HeadingText::PrefixForOldAlignment(std::string_view text, int alignment) {
    std::string out;
    // Alignment 1 adds one separator (centre); 2 or more adds two (right); 0 or less adds none.
    for (int i = 0; i < alignment && i < 2; ++i) out += kSeparator;
    out += text;
    return out;
}

}  // namespace vantra

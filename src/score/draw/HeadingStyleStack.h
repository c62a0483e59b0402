#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "score/draw/HeadingRunStyle.h"
#include "score/draw/HtmlHeadingParser.h"

namespace vantra {

// The style in force at each point of a heading. Formatting tags push a
// changed style, their end tags pop back to it:
//   <b> <strong>, <i> <em>, <u>, <s> <strike> <del>,
//   <h1> to <h6> (bold, sizes 2, 1.5, 1.17, 1, 0.83 and 0.67 times the body),
//   <font face= size= color= weight= style=>.
// An end tag closes the latest open tag of its name and all opened after
// it; one with nothing to close is ignored, as are unknown tags. Nesting is
// bounded: past kMaxDepth open tags, further ones do not change the style.
class HeadingStyleStack {
public:
    static constexpr size_t kMaxDepth = 64;

    explicit HeadingStyleStack(const HeadingRunStyle& body);

    const HeadingRunStyle& Current() const { return m_entries.back().style; }
    // Applies a start or end tag; returns false when the tag does not
    // change styles (line breaks, tabs and unknown tags).
    bool Apply(const HtmlToken& tag);

    // A font size: "12", "12pt", "16px" (0.75 pt a pixel), or "+2" / "-2"
    // relative to current. Out of range sizes are clamped; unreadable ones
    // leave current.
    static double ParseSize(std::string_view text, double current);
    // A colour: a CSS colour name, "#RRGGBB", or a decimal colour word.
    // Unreadable colours leave current.
    static ColorRef ParseColour(std::string_view text, ColorRef current);
    // "bold", "normal" or a number from 1 to 1000.
    static int ParseWeight(std::string_view text, int current);

private:
    struct Entry {
        std::string tag;
        HeadingRunStyle style;
    };

    static bool StyleFor(const HtmlToken& tag, HeadingRunStyle& style);
    static void ApplyFontAttributes(const HtmlToken& tag, HeadingRunStyle& style);
    void Close(const std::string& name);

    std::vector<Entry> m_entries;
};

}  // namespace vantra

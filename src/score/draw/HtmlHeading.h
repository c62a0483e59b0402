#pragma once

#include <string>
#include <string_view>

#include "platform/Rect.h"
#include "score/draw/HeadingLayout.h"
#include "score/draw/HeadingRunStyle.h"
#include "score/model/FontRecord.h"

namespace vantra {

class Surface;

// Measures and draws headings: titles, headers, footers, staff and note
// texts written in a small HTML subset (see HeadingStyleStack for the
// tags; <br> breaks a line, <t> is a tab). The body style comes from the
// text's font record: its face, size (the record's height is minus the
// size in points), weight, italic, underline, strike-out and colour, and
// its alignment index (row x 3 + column: columns left, centre, right; rows
// top, middle, bottom) places the lines in the rectangle drawn into.
class HtmlHeading {
public:
    // The body style of a font record. A record with a positive or zero
    // height (not what files hold) takes its size from the absolute value,
    // or 12 points.
    static HeadingRunStyle BodyStyle(const FontSpec& font);
    static HeadingHAlign HAlignOf(int alignmentIndex);
    static HeadingVAlign VAlignOf(int alignmentIndex);

    // The older written-out forms become tags: backslash-t "<t>" and
    // backslash-n "<br>"; real tab and line-feed characters are dropped.
    static std::string PrepareText(std::string_view text);

    // Measures one heading part in font at scale on surface and, when draw
    // is set, draws it into bounds. Returns the rectangle used: (0, 0, cx,
    // cy) with cy negated in the metric mode; with place it is moved inside
    // bounds by the alignment index. An empty text gives an empty rectangle
    // and draws nothing. Lines break at the width of bounds unless the text
    // holds a table. The surface's state is as before afterwards.
    static Rect DrawHeading(Surface& surface, bool draw, std::string_view text, const FontSpec& font,
                            double scale, const Rect& bounds, bool place);

    // The room a header or footer needs: its parts (split at the separator
    // U+00B8) are measured with alignment indexes counting up from the
    // record's own, one a part; the result is as wide as the widest part and
    // as high as the tallest. An empty text gives an empty rectangle.
    static Rect MeasureSeparatedText(Surface& surface, std::string_view text, const FontSpec& font,
                                     double scale, const Rect& bounds);

private:
    static Rect PlaceInside(const Rect& measured, const Rect& bounds, int alignmentIndex);
    static int SafeAlignment(int alignmentIndex);
};

}  // namespace vantra

/*
 * Measures, places and draws headings written in the small markup. A font record becomes the body
 * style. The text's older written-out separators become tags before it is parsed into tokens and
 * built into a HeadingLayout. DrawHeading reports the layout's extent as a rectangle that it can
 * move inside the bounds, and it draws only when asked. MeasureSeparatedText measures each
 * separator-delimited part with the next alignment index and combines the results.
 */
#include "score/draw/HtmlHeading.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Surface.h"
#include "platform/Text.h"
#include "score/document/HeadingText.h"
#include "score/draw/HtmlHeadingParser.h"

namespace vantra {
namespace {

// This size is used only when the record's height is 0.
constexpr double kDefaultPoints = 12.0;

}  // namespace

int HtmlHeading::SafeAlignment(int alignmentIndex) {
    // Any index outside 0 to 8 counts as 0, the top left.
    return alignmentIndex >= 0 && alignmentIndex <= 8 ? alignmentIndex : 0;
}

HeadingHAlign HtmlHeading::HAlignOf(int alignmentIndex) {
    // The column is the index modulo 3 and the row is the index divided by 3: index 5 is column 2,
    // right, and row 1, middle.
    switch (SafeAlignment(alignmentIndex) % 3) {
        case 1:
            return HeadingHAlign::Centre;
        case 2:
            return HeadingHAlign::Right;
        default:
            return HeadingHAlign::Left;
    }
}

HeadingVAlign HtmlHeading::VAlignOf(int alignmentIndex) {
    switch (SafeAlignment(alignmentIndex) / 3) {
        case 1:
            return HeadingVAlign::Middle;
        case 2:
            return HeadingVAlign::Bottom;
        default:
            return HeadingVAlign::Top;
    }
}

HeadingRunStyle HtmlHeading::BodyStyle(const FontSpec& font) {
    const LogFont& lf = font.logFont;
    HeadingRunStyle style;
    if (!lf.faceName.empty()) style.face = lf.faceName;
    // A height of -10 gives 10 points before the clamp.
    double points = lf.height == 0 ? kDefaultPoints : std::abs(static_cast<double>(lf.height));
    style.points = std::clamp(points, HeadingRunStyle::kMinPoints, HeadingRunStyle::kMaxPoints);
    // A weight of 0 or below means 400, and anything above 1000 is capped at 1000.
    style.weight = lf.weight <= 0 ? 400 : std::min(lf.weight, 1000);
    style.italic = lf.italic != 0;
    style.underline = lf.underline != 0;
    style.strikeOut = lf.strikeOut != 0;
    style.colour = font.colour & 0xFFFFFF;
    return style;
}

std::string HtmlHeading::PrepareText(std::string_view text) {
    // Replacement runs before the removals, so the older escapes become tags and only literal tab
    // and line-feed characters are dropped.
    std::string out = text::Replace(text, HeadingText::kOldSeparator, "<t>");
    out = text::Replace(out, HeadingText::kOldLineBreak, "<br>");
    out = text::Remove(out, '\t');
    return text::Remove(out, '\n');
}

Rect HtmlHeading::DrawHeading(Surface& surface, bool draw, std::string_view text, const FontSpec& font,
                              double scale, const Rect& bounds, bool place) {
    if (text.empty()) return Rect();
    std::string html = PrepareText(text);
    // The search is made on lower case, so "<TABLE" counts too. One table anywhere turns off line
    // breaking for the whole heading, while the area width still gives table percentages their
    // base.
    bool table = text::ToLower(html).find("<table") != std::string::npos;
    int maxWidth = table ? 0 : std::abs(bounds.Width());

    // Anything the layout sets on the surface is undone by the RestoreState at the end, on every
    // path after this point.
    surface.SaveState();
    HeadingLayout layout(surface, BodyStyle(font), scale, maxWidth, std::abs(bounds.Width()));
    layout.Build(HtmlHeadingParser::Parse(html));
    Size extent = layout.Extent();
    // With y growing down in the device mode, an extent of 100 x 20 gives (0, 0, 100, 20), and in
    // the other modes it gives (0, 0, 100, -20).
    int cy = surface.GetMapMode() == MapMode::Device ? extent.cy : -extent.cy;
    Rect result(0, 0, extent.cx, cy);
    if (place) result = PlaceInside(result, bounds, font.alignment);
    // Drawing aligns within the bounds itself, so it does not depend on whether place moved the
    // returned rectangle.
    if (draw) layout.Draw(bounds, HAlignOf(font.alignment), VAlignOf(font.alignment));
    surface.RestoreState();
    return result;
}

// Moves the measured rectangle inside bounds: by column to the left edge,
// the centre or the right edge, by row to the top edge, the middle or the
// bottom edge (integer halves, as the layout rounds).
Rect HtmlHeading::PlaceInside(const Rect& measured, const Rect& bounds, int alignmentIndex) {
    int index = SafeAlignment(alignmentIndex);
    int cx = measured.Width();
    int cy = measured.Height();
    int left = bounds.left;
    // Bounds 0 to 101 and width 40 give 101 / 2 + 0 - 40 / 2 = 30.
    if (index % 3 == 1) left = (bounds.right - bounds.left) / 2 + bounds.left - cx / 2;
    if (index % 3 == 2) left = bounds.right - cx;
    int top = bounds.top;
    if (index / 3 == 1) top = (bounds.bottom - bounds.top) / 2 + bounds.top - cy / 2;
    if (index / 3 == 2) top = bounds.bottom - cy;
    Rect placed = measured;
    placed.OffsetRect(left - measured.left, top - measured.top);
    return placed;
}

Rect HtmlHeading::MeasureSeparatedText(Surface& surface, std::string_view text, const FontSpec& font,
                                       double scale, const Rect& bounds) {
    if (text.empty()) return Rect();
    // The copy lets the alignment advance without touching the caller's record.
    FontSpec partFont = font;
    const bool down = surface.GetMapMode() == MapMode::Device;
    bool any = false;
    Rect all;
    size_t start = 0;
    while (true) {
        size_t sep = text.find(HeadingText::kSeparator, start);
        // When no separator is left, the substring length is npos and the part runs to the end.
        std::string_view part = text.substr(start, sep == std::string_view::npos ? sep : sep - start);
        if (!part.empty()) {
            // Parts are measured unplaced at the origin, so combining their edges yields the
            // widest width and the tallest height.
            Rect r = DrawHeading(surface, false, part, partFont, scale, bounds, false);
            if (!any) {
                all = r;
                any = true;
            } else {
                all.left = std::min(all.left, r.left);
                all.right = std::max(all.right, r.right);
                // The outer edges on the page, whichever way y grows.
                all.top = down ? std::min(all.top, r.top) : std::max(all.top, r.top);
                all.bottom = down ? std::max(all.bottom, r.bottom) : std::min(all.bottom, r.bottom);
            }
        }
        // Empty parts still use up an index, so in "a", empty, "b" the part "b" is measured with
        // the record's index plus 2.
        ++partFont.alignment;
        if (sep == std::string_view::npos) break;
        start = sep + HeadingText::kSeparator.size();
    }
    // When every part is empty, the default rectangle is returned.
    return all;
}

}  // namespace vantra

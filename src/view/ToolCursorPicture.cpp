#include "view/ToolCursorPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/Surface.h"
#include "platform/SurfaceMapping.h"

namespace vantra {
namespace {

// The picture's height: 3.8 pitch steps taken as pixels of the 96-dpi
// metric screen the figures were made for, which is ten steps of the page.
constexpr double kHeightSteps = 3.8;
constexpr double kFiguresDpi = 96.0;
constexpr int kRaisedAbove = 25;
constexpr int kRaisedWidth = 65;

// The head with its dots, as the score writes a note: the dots raised into
// the space above for a note on a line.
std::string HeadText(const ToolCursorForm& form) {
    std::string text = form.Value() <= 1 ? "A" : "B";
    text.append(static_cast<size_t>(form.Dots()), form.onLine ? 'C' : 'D');
    return text;
}

// The flags of a quaver, semiquaver and demisemiquaver; the stem-up forms
// are the lower-case codes.
std::string FlagText(const ToolCursorForm& form, bool up) {
    const int value = form.Value();
    if (value < 3 || value > 5) return {};
    return std::string(1, static_cast<char>('F' + (value - 3) + (up ? 32 : 0)));
}

}  // namespace

int ToolCursorPicture::WidenedWidth(int pixels) {
    return pixels > kRaisedAbove && pixels < kRaisedWidth ? kRaisedWidth : pixels;
}

void ToolCursorPicture::AddGlyph(Surface& surface, Point at, const std::string& text, const Rect& clip) {
    m_glyphs.push_back({at, text, clip});
    m_right = std::max(m_right, at.x + surface.GetTextExtent(text).cx);
}

ToolCursorPicture ToolCursorPicture::Plan(const ToolCursorForm& form, Surface& surface) {
    ToolCursorPicture picture;
    if (!form.IsNote()) return picture;
    const double u = surface.GetTextExtent("?").cy / 20.0;
    const bool up = form.stemUp || form.IsGracenote();
    const int headX = static_cast<int>(0.7 * u);
    const int headY = static_cast<int>(-u * (up ? 7.8 : 1.4));
    const int tipY = static_cast<int>(-u * (up ? 1.1 : 8.1));
    if (form.IsGracenote()) {
        // The gracenote's glyph holds its stem and its three flags.
        picture.AddGlyph(surface, {headX, headY}, "J");
        if (form.onLine) picture.AddGlyph(surface, {headX, headY}, "@");
    } else {
        const std::string head = HeadText(form);
        picture.AddGlyph(surface, {headX, headY}, head);
        if (form.onLine) picture.AddGlyph(surface, {headX, headY}, "?");
        if (form.Value() >= 1) {
            // The stem piece stands on the stem's lower end, cut at the
            // head; up stems stand at the head's right edge.
            const int stemX = up ? headX + surface.GetTextExtent(head.substr(0, 1)).cx - surface.GetTextExtent("x").cx
                                 : headX;
            const Rect clip(stemX, std::max(headY, tipY), stemX + static_cast<int>(3.0 * u), std::min(headY, tipY));
            picture.AddGlyph(surface, {stemX, std::min(headY, tipY)}, "x", clip);
            const std::string flag = FlagText(form, up);
            if (!flag.empty()) picture.AddGlyph(surface, {stemX, tipY}, flag);
        }
    }
    const SurfaceMapping& mapping = surface.Mapping();
    picture.m_width = WidenedWidth(static_cast<int>(std::lround(picture.m_right * mapping.ScaleX())));
    picture.m_height = static_cast<int>(kHeightSteps * u * SurfaceMapping::kMetricUnitsPerInch / kFiguresDpi *
                                        mapping.ScaleY());
    picture.m_hotSpot = Point(static_cast<int>(std::lround(static_cast<int>(2.1 * u) * mapping.ScaleX())),
                              static_cast<int>(std::lround(static_cast<int>(u * (up ? 7.5 : 1.1)) * mapping.ScaleY())));
    return picture;
}

void ToolCursorPicture::Draw(Surface& surface, ColorRef colour) const {
    surface.SetTextColor(colour);
    surface.SetBkMode(BackgroundMode::Transparent);
    surface.SetTextAlign(kTextLeft | kTextBaseline);
    for (const Glyph& glyph : m_glyphs) {
        if (glyph.clip.IsRectNull()) {
            surface.TextOut(glyph.at, glyph.text);
        } else {
            surface.TextOutClipped(glyph.at, glyph.clip, glyph.text);
        }
    }
}

}  // namespace vantra

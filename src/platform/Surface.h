#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Image.h"
#include "platform/LogFont.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"
#include "platform/SurfaceMapping.h"
#include "platform/SurfaceTypes.h"

namespace vantra {

// One text of a run (Surface::TextRun): where it stands and what it says.
struct TextPiece {
    Point at;
    std::string_view text;
};

// Everything the score drawing and layout draw on: a page on screen, a
// printer, a PDF, SVG or PNG file, or a recorder in tests.
//
// The surface keeps a current state as a device context does: the selected
// font, pen and brush, text colour, background colour and mode, text
// alignment, current position and clipping. Selecting returns what was
// selected before, so code that changes the state puts it back the same
// way; SaveState/RestoreState save and restore all of it at once.
//
// Positions are logical units of the mapping (SurfaceMapping): 0.1 mm with
// y up in the metric mode, pixels with y down in the device mode.
//
// Text is UTF-8. A character of the music-symbol face with code c (0x20 to
// 0xFF) is the code point U+00c (see SymbolText).
//
// Fonts come from a LogFont: a negative height is the character (em) height
// and a positive height the cell height (ascent + descent), both in logical
// units; 0 takes 12 points. Face names pass through the implementation's
// font lookup, which also knows the program's own faces.
class Surface {
public:
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Mapping and device.
    MapMode GetMapMode() const { return m_mapping.Mode(); }
    const SurfaceMapping& Mapping() const { return m_mapping; }
    void SetMapping(const SurfaceMapping& mapping);
    Point LogicalToDevice(Point p) const { return m_mapping.LogicalToDevice(p); }
    Point DeviceToLogical(Point p) const { return m_mapping.DeviceToLogical(p); }
    Rect LogicalToDevice(const Rect& r) const { return m_mapping.LogicalToDevice(r); }
    Rect DeviceToLogical(const Rect& r) const { return m_mapping.DeviceToLogical(r); }
    // True on a printer or a page file; drawing leaves out what only a
    // screen shows (hot spots, backgrounds, markers).
    bool IsPrinting() const { return m_printing; }
    // A picture of part of the page as it prints, drawn at the screen's
    // scale (the copied selection's): it takes the print's colours and
    // leaves out what only a screen shows, but keeps the screen's sizes.
    void SetPrintedLook(bool on) { m_printedLook = on; }
    // True when the drawing looks as printed: on a printer, a page file or
    // such a picture.
    bool LooksPrinted() const { return m_printing || m_printedLook; }

    // State selection; each returns the previous value.
    LogFont SelectFont(const LogFont& font);
    const LogFont& GetFont() const { return m_state.font; }
    Pen SelectPen(const Pen& pen);
    const Pen& GetPen() const { return m_state.pen; }
    Brush SelectBrush(const Brush& brush);
    const Brush& GetBrush() const { return m_state.brush; }
    ColorRef SetTextColor(ColorRef colour);
    ColorRef GetTextColor() const { return m_state.textColour; }
    ColorRef SetBkColor(ColorRef colour);
    ColorRef GetBkColor() const { return m_state.bkColour; }
    BackgroundMode SetBkMode(BackgroundMode mode);
    BackgroundMode GetBkMode() const { return m_state.bkMode; }
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_state.textAlign; }

    // Saves the whole state (selections, position, clipping) on a stack;
    // RestoreState takes back the last saved one (nothing when none is saved).
    void SaveState();
    void RestoreState();

    // Clipping: intersects the clip region with a logical rectangle (either
    // orientation). The clip box is the part of the device the drawing can
    // reach, in logical units and in the orientation of the mapping (top
    // above bottom in the metric mode).
    void IntersectClip(const Rect& logical);
    Rect GetClipBox() const;
    bool RectVisible(const Rect& logical) const;
    // The same against a clip box GetClipBox gave: a drawing that asks for
    // many rectangles under one clip takes the box once.
    static bool RectVisibleIn(const Rect& clipBox, const Rect& logical);

    // Measuring in the selected font.
    virtual Size GetTextExtent(std::string_view text) = 0;
    virtual TextMetrics GetTextMetrics() = 0;

    // Lines with the selected pen; LineTo draws from the current position and
    // moves it.
    void MoveTo(Point p);
    void LineTo(Point p);
    Point GetCurrentPosition() const { return m_state.position; }
    virtual void Polyline(std::span<const Point> points) = 0;
    // Outline with the pen, inside with the brush.
    virtual void Polygon(std::span<const Point> points) = 0;
    virtual void Rectangle(const Rect& r) = 0;
    // Fills with a colour, leaving the pen and brush alone.
    virtual void FillRect(const Rect& r, ColorRef colour) = 0;
    // Inverts the colours under the rectangle (a second call undoes it).
    virtual void InvertRect(const Rect& r) = 0;

    // Text in the selected font and text colour, placed at p by the text
    // alignment; an opaque background mode fills the text's cell first.
    virtual void TextOut(Point p, std::string_view text) = 0;
    // The same, cut to a logical rectangle.
    virtual void TextOutClipped(Point p, const Rect& clip, std::string_view text) = 0;
    // Texts in the selected font, text colour and alignment, each placed as
    // TextOut places it and, with a clip, cut as TextOutClipped cuts it: a
    // staff's lines or a stem's pieces in one call, which a device draws as
    // one run of glyphs. By default each text is drawn on its own.
    virtual void TextRun(std::span<const TextPiece> pieces, const Rect* clip = nullptr);
    // A run of texts whose glyphs are bars lying partly one over another (a
    // staff's lines), cut to clip: a screen fills the bars the glyphs make
    // together, each once, so that a smoothed edge is not blended again
    // where two glyphs overlap; their ends fall on whole pixels, so runs
    // side by side meet without a seam. A picture drawn as SVG for other
    // programs gets each bar as one outline. Printing (a printer, PDF, SVG
    // or PNG pages) draws the glyphs as TextRun does, and so does every
    // device by default.
    virtual void JoinedRun(std::span<const TextPiece> pieces, const Rect& clip) { TextRun(pieces, &clip); }

    // A picture scaled to fill a logical rectangle (either orientation),
    // standing upright on the page whichever way y grows; its transparent
    // pixels leave what is below. Clipped like everything else.
    virtual void DrawImage(const Rect& dest, const Image& image) = 0;

protected:
    Surface(const SurfaceMapping& mapping, bool printing);

    enum class Change {
        Mapping,
        Font,
        Pen,
        Brush,
        TextColour,
        BkColour,
        BkMode,
        TextAlign,
        Clip,
        Save,
        Restore
    };
    // Told after the state changed, so that an implementation can keep its
    // own objects (or its record) in step.
    virtual void StateChanged(Change what) = 0;
    // The line from the current position to p (the position moves afterwards).
    virtual void DrawLine(Point from, Point to) = 0;
    virtual void MovedTo(Point p) { (void)p; }
    // The device's drawable area in device pixels.
    virtual Rect DeviceBounds() const = 0;

    // The clip rectangle in normalised logical coordinates, when one is set.
    const std::optional<Rect>& ClipRect() const { return m_state.clip; }

private:
    struct State {
        LogFont font;
        Pen pen;
        Brush brush;
        ColorRef textColour = 0;
        ColorRef bkColour = MakeRgb(255, 255, 255);
        BackgroundMode bkMode = BackgroundMode::Opaque;
        unsigned textAlign = kTextLeft | kTextTop;
        Point position;
        std::optional<Rect> clip;
    };

    static LogFont DefaultFont();

    SurfaceMapping m_mapping;
    bool m_printing = false;
    bool m_printedLook = false;
    State m_state;
    std::vector<State> m_saved;
};

}  // namespace vantra

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Surface.h"

namespace vantra {

// A surface that draws nothing and records every call as a readable line,
// e.g. "TextOut(120,-340,'&')", so that tests can check what the drawing
// did without fonts or a display.
//
// Its metrics are fixed and simple, so layout results can be worked out by
// hand. With em the selected font's character height in logical units (|h|
// for any non-zero LogFont height h; 12 points when h is 0):
//   - text height = em, ascent = round(0.8 em), descent = em - ascent, no
//     internal or external leading;
//   - a character of a text face is 0.6 em wide (the LogFont width, when
//     that is set);
//   - a character of a symbol face is SymbolWidth(code) em wide; every code
//     is 0.6 em until a test sets it;
//   - a text's extent is (the sum of its characters' widths, rounded to the
//     nearest unit; the text height).
// The symbol faces are "VantraSymbols", "VantraSymbols2" and "VTSymbols"
// (names compared without case), and any face added with AddSymbolFace.
//
// In the record, colours read RGB(r,g,b), and characters outside printable
// ASCII read \xNN (\u{N} above 0xFF), so a symbol code 0x82 reads '\x82'.
class RecordingSurface : public Surface {
public:
    static constexpr double kTextWidth = 0.6;
    static constexpr double kAscent = 0.8;

    // A text drawn, with the state it was drawn in.
    struct TextCall {
        Point at;
        std::string text;
        LogFont font;
        ColorRef colour = 0;
        unsigned align = 0;
        std::optional<Rect> clip;  // the clip of TextOutClipped
        size_t order = 0;          // its place among the calls (an index into Calls())
    };
    // A line drawn (LineTo: its two ends) or a polyline, with the pen.
    struct StrokeCall {
        std::vector<Point> points;
        Pen pen;
        size_t order = 0;
        bool polyline = false;
    };
    // A picture drawn: where, and the picture itself.
    struct ImageCall {
        Rect dest;
        Image image;
    };

    explicit RecordingSurface(const SurfaceMapping& mapping = SurfaceMapping::Metric(96.0, 96.0),
                              bool printing = false, Size deviceSize = {794, 1123});

    void AddSymbolFace(std::string faceName);
    bool IsSymbolFace(std::string_view faceName) const;
    void SetSymbolWidth(char32_t code, double emFraction);
    double SymbolWidth(char32_t code) const;
    // The selected font's character height in logical units.
    double EmHeight() const;

    const std::vector<std::string>& Calls() const { return m_calls; }
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    bool Contains(std::string_view call) const;
    const std::vector<TextCall>& Texts() const { return m_texts; }
    const std::vector<ImageCall>& Images() const { return m_images; }
    const std::vector<StrokeCall>& Strokes() const { return m_strokes; }
    void ClearCalls();
    // All calls, one a line.
    std::string Dump() const;

    static std::string Escape(std::string_view utf8);

    Size GetTextExtent(std::string_view text) override;
    TextMetrics GetTextMetrics() override;
    void Polyline(std::span<const Point> points) override;
    void Polygon(std::span<const Point> points) override;
    void Rectangle(const Rect& r) override;
    void FillRect(const Rect& r, ColorRef colour) override;
    void InvertRect(const Rect& r) override;
    void TextOut(Point p, std::string_view text) override;
    void TextOutClipped(Point p, const Rect& clip, std::string_view text) override;
    // Recorded as one call, "TextRun([l,t,r,b],(x,y,'a'),(x,y,'b'))" (no
    // clip: "TextRun((x,y,'a'),...)"); each text is one of Texts().
    void TextRun(std::span<const TextPiece> pieces, const Rect* clip = nullptr) override;
    // Recorded as "DrawImage(left,top,right,bottom,<width>x<height>)".
    void DrawImage(const Rect& dest, const Image& image) override;

protected:
    void StateChanged(Change what) override;
    void DrawLine(Point from, Point to) override;
    void MovedTo(Point p) override;
    Rect DeviceBounds() const override;

private:
    void Record(std::string call);
    void RecordText(Point p, std::string_view text, const std::optional<Rect>& clip);
    std::string DescribeState(Change what) const;
    double CharWidth(char32_t code, bool symbol) const;

    Size m_deviceSize;
    std::vector<std::string> m_symbolFaces;
    std::map<char32_t, double> m_symbolWidths;
    std::vector<std::string> m_calls;
    std::vector<TextCall> m_texts;
    std::vector<ImageCall> m_images;
    std::vector<StrokeCall> m_strokes;
};

}  // namespace vantra

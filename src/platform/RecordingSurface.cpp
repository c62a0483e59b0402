#include "platform/RecordingSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Text.h"
#include "platform/Utf8.h"

namespace vantra {
namespace {

std::string Num(int v) {
    return std::to_string(v);
}

std::string Colour(ColorRef c) {
    return "RGB(" + Num(RedOf(c)) + "," + Num(GreenOf(c)) + "," + Num(BlueOf(c)) + ")";
}

std::string RectText(const Rect& r) {
    return Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom);
}

std::string PointList(std::span<const Point> points) {
    std::string out;
    for (const Point& p : points) {
        if (!out.empty()) out += ",";
        out += "(" + Num(p.x) + "," + Num(p.y) + ")";
    }
    return out;
}

const char* PenStyleName(PenStyle s) {
    switch (s) {
        case PenStyle::Solid:
            return "solid";
        case PenStyle::Dash:
            return "dash";
        case PenStyle::Dot:
            return "dot";
        case PenStyle::Null:
            return "null";
    }
    return "?";
}

std::string FontText(const LogFont& f) {
    std::string out = "'" + f.faceName + "'," + Num(f.height) + ",w" + Num(f.weight);
    if (f.width != 0) out += ",width" + Num(f.width);
    if (f.italic) out += ",italic";
    if (f.underline) out += ",underline";
    if (f.strikeOut) out += ",strike";
    return out;
}

}  // namespace

RecordingSurface::RecordingSurface(const SurfaceMapping& mapping, bool printing, Size deviceSize)
    : Surface(mapping, printing),
      m_deviceSize(deviceSize),
      m_symbolFaces{"VantraSymbols", "VantraSymbols2", "VTSymbols"} {}

void RecordingSurface::AddSymbolFace(std::string faceName) {
    m_symbolFaces.push_back(std::move(faceName));
}

bool RecordingSurface::IsSymbolFace(std::string_view faceName) const {
    return std::any_of(m_symbolFaces.begin(), m_symbolFaces.end(),
                       [&](const std::string& f) { return text::EqualsNoCase(f, faceName); });
}

void RecordingSurface::SetSymbolWidth(char32_t code, double emFraction) {
    m_symbolWidths[code] = emFraction;
}

double RecordingSurface::SymbolWidth(char32_t code) const {
    auto it = m_symbolWidths.find(code);
    return it == m_symbolWidths.end() ? kTextWidth : it->second;
}

double RecordingSurface::EmHeight() const {
    int h = GetFont().height;
    if (h == 0) return std::round(12.0 * Mapping().LogicalUnitsPerInch() / 72.0);
    return std::abs(static_cast<double>(h));
}

double RecordingSurface::CharWidth(char32_t code, bool symbol) const {
    if (symbol) return SymbolWidth(code) * EmHeight();
    if (GetFont().width > 0) return GetFont().width;
    return kTextWidth * EmHeight();
}

Size RecordingSurface::GetTextExtent(std::string_view text) {
    bool symbol = IsSymbolFace(GetFont().faceName);
    double width = 0.0;
    for (char32_t cp : Utf8::Decode(text)) width += CharWidth(cp, symbol);
    return {static_cast<int>(std::llround(width)), GetTextMetrics().height};
}

TextMetrics RecordingSurface::GetTextMetrics() {
    TextMetrics m;
    m.height = static_cast<int>(std::llround(EmHeight()));
    m.ascent = static_cast<int>(std::llround(EmHeight() * kAscent));
    m.descent = m.height - m.ascent;
    bool symbol = IsSymbolFace(GetFont().faceName);
    m.averageCharWidth = static_cast<int>(std::llround(CharWidth(U'x', symbol)));
    double widest = CharWidth(U'x', symbol);
    if (symbol) {
        for (const auto& [code, w] : m_symbolWidths) widest = std::max(widest, w * EmHeight());
    }
    m.maxCharWidth = static_cast<int>(std::llround(widest));
    return m;
}

std::vector<std::string> RecordingSurface::CallsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : m_calls) {
        if (std::string_view(c).substr(0, prefix.size()) == prefix) out.push_back(c);
    }
    return out;
}

bool RecordingSurface::Contains(std::string_view call) const {
    return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
}

void RecordingSurface::ClearCalls() {
    m_calls.clear();
    m_texts.clear();
    m_images.clear();
    m_strokes.clear();
}

std::string RecordingSurface::Dump() const {
    std::string out;
    for (const std::string& c : m_calls) out += c + "\n";
    return out;
}

std::string RecordingSurface::Escape(std::string_view utf8) {
    std::string out;
    for (char32_t cp : Utf8::Decode(utf8)) {
        char buffer[16];
        if (cp >= 0x20 && cp < 0x7F) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        if (cp <= 0xFF) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(cp));
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(cp));
        }
        out += buffer;
    }
    return out;
}

void RecordingSurface::Record(std::string call) {
    m_calls.push_back(std::move(call));
}

std::string RecordingSurface::DescribeState(Change what) const {
    switch (what) {
        case Change::Mapping:
            return std::string("SetMapping(") + (Mapping().IsMetric() ? "metric" : "device") + ")";
        case Change::Font:
            return "SelectFont(" + FontText(GetFont()) + ")";
        case Change::Pen:
            return std::string("SelectPen(") + PenStyleName(GetPen().style) + "," + Num(GetPen().width) +
                   "," + Colour(GetPen().colour) + ")";
        case Change::Brush:
            return GetBrush().style == BrushStyle::Null
                       ? "SelectBrush(null)"
                       : "SelectBrush(solid," + Colour(GetBrush().colour) + ")";
        case Change::TextColour:
            return "SetTextColor(" + Colour(GetTextColor()) + ")";
        case Change::BkColour:
            return "SetBkColor(" + Colour(GetBkColor()) + ")";
        case Change::BkMode:
            return GetBkMode() == BackgroundMode::Transparent ? "SetBkMode(transparent)"
                                                              : "SetBkMode(opaque)";
        case Change::TextAlign:
            return "SetTextAlign(" + Num(static_cast<int>(GetTextAlign())) + ")";
        case Change::Clip:
            return ClipRect() ? "IntersectClip(" + RectText(*ClipRect()) + ")" : "IntersectClip()";
        case Change::Save:
            return "SaveState()";
        case Change::Restore:
            return "RestoreState()";
    }
    return "?";
}

void RecordingSurface::StateChanged(Change what) {
    Record(DescribeState(what));
}

void RecordingSurface::DrawLine(Point from, Point to) {
    m_strokes.push_back({{from, to}, GetPen(), m_calls.size(), false});
    Record("LineTo(" + Num(to.x) + "," + Num(to.y) + ")");
}

void RecordingSurface::MovedTo(Point p) {
    Record("MoveTo(" + Num(p.x) + "," + Num(p.y) + ")");
}

Rect RecordingSurface::DeviceBounds() const {
    return {0, 0, m_deviceSize.cx, m_deviceSize.cy};
}

void RecordingSurface::Polyline(std::span<const Point> points) {
    m_strokes.push_back({std::vector<Point>(points.begin(), points.end()), GetPen(), m_calls.size(), true});
    Record("Polyline(" + PointList(points) + ")");
}

void RecordingSurface::Polygon(std::span<const Point> points) {
    Record("Polygon(" + PointList(points) + ")");
}

void RecordingSurface::Rectangle(const Rect& r) {
    Record("Rectangle(" + RectText(r) + ")");
}

void RecordingSurface::FillRect(const Rect& r, ColorRef colour) {
    Record("FillRect(" + RectText(r) + "," + Colour(colour) + ")");
}

void RecordingSurface::InvertRect(const Rect& r) {
    Record("InvertRect(" + RectText(r) + ")");
}

void RecordingSurface::DrawImage(const Rect& dest, const Image& image) {
    Record("DrawImage(" + RectText(dest) + "," + std::to_string(image.width) + "x" + std::to_string(image.height) +
           ")");
    m_images.push_back({dest, image});
}

void RecordingSurface::RecordText(Point p, std::string_view text, const std::optional<Rect>& clip) {
    m_texts.push_back({p, std::string(text), GetFont(), GetTextColor(), GetTextAlign(), clip, m_calls.size()});
}

void RecordingSurface::TextOut(Point p, std::string_view text) {
    RecordText(p, text, std::nullopt);
    Record("TextOut(" + Num(p.x) + "," + Num(p.y) + ",'" + Escape(text) + "')");
}

void RecordingSurface::TextOutClipped(Point p, const Rect& clip, std::string_view text) {
    RecordText(p, text, clip);
    Record("TextOutClipped(" + Num(p.x) + "," + Num(p.y) + ",[" + RectText(clip) + "],'" + Escape(text) +
           "')");
}

void RecordingSurface::TextRun(std::span<const TextPiece> pieces, const Rect* clip) {
    std::string call = "TextRun(";
    if (clip != nullptr) call += "[" + RectText(*clip) + "]";
    for (const TextPiece& piece : pieces) {
        if (call.back() != '(') call += ",";
        call += "(" + Num(piece.at.x) + "," + Num(piece.at.y) + ",'" + Escape(piece.text) + "')";
        RecordText(piece.at, piece.text, clip != nullptr ? std::optional<Rect>(*clip) : std::nullopt);
    }
    Record(call + ")");
}

}  // namespace vantra

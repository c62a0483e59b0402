#include "score/draw/HeadingLayout.h"

#include <algorithm>

#include "platform/Surface.h"
#include "score/draw/HeadingStyleStack.h"

namespace vantra {
namespace {

// Sums of widths saturate instead of overflowing on absurdly long texts.
int SatAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, -0x3FFFFFFF, 0x3FFFFFFF));
}

}  // namespace

HeadingLayout::HeadingLayout(Surface& surface, const HeadingRunStyle& body, double scale, int maxWidth)
    : m_surface(surface), m_body(body), m_scale(scale), m_maxWidth(std::max(0, maxWidth)) {}

void HeadingLayout::Build(const std::vector<HtmlToken>& tokens) {
    m_lines.clear();
    m_pending.clear();
    m_pendingWidth = 0;
    m_pendingHasText = false;
    HeadingStyleStack styles(m_body);
    for (const HtmlToken& token : tokens) {
        if (token.kind == HtmlToken::Kind::Text) {
            AddText(token.text, styles.Current());
        } else if (token.kind == HtmlToken::Kind::StartTag && token.text == "br") {
            EndLine(styles.Current());
        } else if (token.kind == HtmlToken::Kind::StartTag && token.text == "t") {
            AddTab(styles.Current());
        } else {
            styles.Apply(token);
        }
    }
    if (!m_pending.empty()) EndLine(styles.Current());
}

// Splits text into words, each with the blanks that follow it (blanks that
// open the text form a word of their own), so that lines break after blanks.
void HeadingLayout::AddText(const std::string& text, const HeadingRunStyle& style) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] == ' ') ++end;
        if (end == start) {
            while (end < text.size() && text[end] != ' ') ++end;
            while (end < text.size() && text[end] == ' ') ++end;
        }
        AddWord(text.substr(start, end - start), style);
        start = end;
    }
}

void HeadingLayout::AddWord(const std::string& word, const HeadingRunStyle& style) {
    if (m_maxWidth > 0 && m_pendingHasText) {
        size_t last = word.find_last_not_of(' ');
        int visible = last == std::string::npos ? 0 : Measure(word.substr(0, last + 1), style);
        if (SatAdd(m_pendingWidth, visible) > m_maxWidth) EndLine(style);
    }
    m_pending.push_back({style, word, false});
    m_pendingWidth = SatAdd(m_pendingWidth, Measure(word, style));
    m_pendingHasText = true;
}

void HeadingLayout::AddTab(const HeadingRunStyle& style) {
    int stop = TabStop();
    m_pendingWidth = SatAdd((m_pendingWidth / stop) * stop, stop);
    m_pending.push_back({style, std::string(), true});
}

int HeadingLayout::TabStop() const {
    SelectStyle(m_body);
    return std::max(1, m_surface.GetTextMetrics().averageCharWidth * kTabStopChars);
}

// Turns the pending pieces into a line: neighbouring pieces of one style
// become one run, measured whole, and tabs move on to their stops.
void HeadingLayout::EndLine(const HeadingRunStyle& style) {
    Line line;
    for (const Piece& piece : m_pending) {
        bool joins = !piece.tab && !line.runs.empty() && !line.runs.back().text.empty() &&
                     line.runs.back().style == piece.style;
        if (joins) {
            line.runs.back().text += piece.text;
        } else {
            line.runs.push_back({piece.style, piece.text, 0, 0});
        }
    }
    PlaceRuns(line);
    SetLineHeight(line, style);
    m_lines.push_back(std::move(line));
    m_pending.clear();
    m_pendingWidth = 0;
    m_pendingHasText = false;
}

// Runs without text are tabs: they move the next run to the next stop.
void HeadingLayout::PlaceRuns(Line& line) const {
    int x = 0;
    for (Run& run : line.runs) {
        if (run.text.empty()) {
            int stop = TabStop();
            x = SatAdd((x / stop) * stop, stop);
        }
        run.x = x;
        run.width = Measure(run.text, run.style);
        x = SatAdd(x, run.width);
    }
    line.width = x;
}

void HeadingLayout::SetLineHeight(Line& line, const HeadingRunStyle& style) const {
    bool anyText = false;
    for (const Run& run : line.runs) {
        if (run.text.empty()) continue;
        Metrics m = MeasureFont(run.style);
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        anyText = true;
    }
    if (!anyText) {
        Metrics m = MeasureFont(style);
        line.ascent = m.ascent;
        line.descent = m.descent;
    }
}

int HeadingLayout::Measure(const std::string& text, const HeadingRunStyle& style) const {
    if (text.empty()) return 0;
    SelectStyle(style);
    return std::max(0, m_surface.GetTextExtent(text).cx);
}

HeadingLayout::Metrics HeadingLayout::MeasureFont(const HeadingRunStyle& style) const {
    SelectStyle(style);
    TextMetrics tm = m_surface.GetTextMetrics();
    return {std::max(0, tm.ascent), std::max(0, tm.descent)};
}

void HeadingLayout::SelectStyle(const HeadingRunStyle& style) const {
    LogFont font = style.MakeLogFont(m_scale, m_surface.Mapping().LogicalUnitsPerInch());
    if (!(m_surface.GetFont() == font)) m_surface.SelectFont(font);
}

Size HeadingLayout::Extent() const {
    Size size;
    for (const Line& line : m_lines) {
        size.cx = std::max(size.cx, line.width);
        size.cy = SatAdd(size.cy, line.Height());
    }
    return size;
}

void HeadingLayout::Draw(const Rect& bounds, HeadingHAlign hAlign, HeadingVAlign vAlign) const {
    const int down = m_surface.Mapping().DownSign();
    const Rect box = bounds.Normalized();
    const int pageTop = down < 0 ? box.bottom : box.top;
    const int free = box.bottom - box.top - Extent().cy;
    int y = pageTop + down * (vAlign == HeadingVAlign::Top      ? 0
                              : vAlign == HeadingVAlign::Middle ? free / 2
                                                                : free);
    m_surface.SetTextAlign(kTextLeft | kTextBaseline);
    m_surface.SetBkMode(BackgroundMode::Transparent);
    for (const Line& line : m_lines) {
        int x = hAlign == HeadingHAlign::Left     ? box.left
                : hAlign == HeadingHAlign::Centre ? box.left + (box.Width() - line.width) / 2
                                                  : box.right - line.width;
        int baseline = y + down * line.ascent;
        for (const Run& run : line.runs) {
            if (run.text.empty()) continue;
            SelectStyle(run.style);
            if (m_surface.GetTextColor() != run.style.colour) m_surface.SetTextColor(run.style.colour);
            m_surface.TextOut({x + run.x, baseline}, run.text);
        }
        y += down * line.Height();
    }
}

}  // namespace vantra

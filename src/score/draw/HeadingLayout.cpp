/*
 * Turns a heading's tokens into lines of placed runs and draws them on a surface. Build walks the
 * tokens with a style stack, feeding words, tabs, pictures and tables into a pending line whose
 * running width decides where lines wrap; EndLine merges that pending line into runs, places them
 * and sets the line's height. Extent and Draw only read the finished lines, so Build must come
 * first, and each Build starts afresh. Measuring and drawing share the surface's selected font,
 * which SelectStyle changes only when it differs; a table is laid out by HeadingTable one level
 * deeper.
 */
#include "score/draw/HeadingLayout.h"

#include <algorithm>
#include <optional>

#include "platform/Surface.h"
#include "score/draw/HeadingImageRef.h"
#include "score/draw/HeadingImages.h"
#include "score/draw/HeadingStyleStack.h"
#include "score/draw/HeadingTable.h"

namespace vantra {
namespace {

// Sums of widths saturate instead of overflowing on absurdly long texts.
int SatAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    // The bound is half the int range, so the sum of two clamped values still fits in an int; e.g.
    // 0x3FFFFFFF + 5 stays 0x3FFFFFFF.
    return static_cast<int>(std::clamp<long long>(sum, -0x3FFFFFFF, 0x3FFFFFFF));
}

}  // namespace

// Negative widths become 0, and a maxWidth of 0 turns wrapping off.
HeadingLayout::HeadingLayout(Surface& surface, const HeadingRunStyle& body, double scale, int maxWidth,
                             int areaWidth, int depth)
    : m_surface(surface),
      m_body(body),
      m_scale(scale),
      m_maxWidth(std::max(0, maxWidth)),
      m_areaWidth(std::max(0, areaWidth)),
      m_depth(depth) {}

HeadingLayout::~HeadingLayout() = default;

int HeadingLayout::PixelsToUnits(double pixels) const {
    // Example: 16 pixels on a surface of 1440 units an inch at scale 1 is 16 × 1440 / 96 = 240
    // units; the result is rounded half up and kept between 0 and 10,000,000.
    const double units = pixels * m_surface.Mapping().LogicalUnitsPerInch() / kPixelsPerInch * m_scale;
    return static_cast<int>(std::clamp(units + 0.5, 0.0, 1.0e7));
}

void HeadingLayout::Build(const std::vector<HtmlToken>& tokens) {
    m_lines.clear();
    m_pending.clear();
    m_pendingWidth = 0;
    m_pendingHasText = false;
    m_imageProblems.clear();
    HeadingStyleStack styles(m_body);
    // Tags not handled here, end tags included, go to the style stack; a table tag past
    // kMaxTableDepth reaches it too, so its contents flow as text.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const HtmlToken& token = tokens[i];
        const bool opens = token.kind == HtmlToken::Kind::StartTag;
        if (token.kind == HtmlToken::Kind::Text) {
            AddText(token.text, styles.Current());
        } else if (opens && token.text == "br") {
            EndLine(styles.Current());
        } else if (opens && token.text == "t") {
            AddTab(styles.Current());
        } else if (opens && HeadingImageRef::FromTag(token)) {
            AddPicture(token, styles.Current());
        } else if (opens && token.text == "table" && m_depth < kMaxTableDepth) {
            // AddTable returns the index after the table's tokens; subtracting one lets the loop's
            // increment land there.
            i = AddTable(tokens, i, styles.Current()) - 1;
        } else {
            styles.Apply(token);
        }
    }
    // Only a non-empty pending line is closed, so a text ending in <br> gets no extra empty line.
    if (!m_pending.empty()) EndLine(styles.Current());
}

// Splits text into words, each with the blanks that follow it (blanks that
// open the text form a word of their own), so that lines break after blanks.
void HeadingLayout::AddText(const std::string& text, const HeadingRunStyle& style) {
    // Example: "  ab cd " gives the words "  ", "ab " and "cd ".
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
    // A word is tested only when the line already holds something, so the first word of a line
    // never breaks it. The test leaves the word's trailing blanks out, but the pending width adds
    // them, so they count against the next word.
    if (m_maxWidth > 0 && m_pendingHasText) {
        size_t last = word.find_last_not_of(' ');
        int visible = last == std::string::npos ? 0 : Measure(word.substr(0, last + 1), style);
        if (SatAdd(m_pendingWidth, visible) > m_maxWidth) EndLine(style, true);
    }
    m_pending.push_back({style, word, RunKind::Text, 0, 0, nullptr, nullptr});
    m_pendingWidth = SatAdd(m_pendingWidth, Measure(word, style));
    m_pendingHasText = true;
}

void HeadingLayout::AddTab(const HeadingRunStyle& style) {
    // Example: with a stop of 80, a pending width of 100 becomes 160 and 160 becomes 240, so a tab
    // always moves forward. A tab does not set m_pendingHasText, so a line holding only tabs does
    // not wrap before its first word.
    int stop = TabStop();
    m_pendingWidth = SatAdd((m_pendingWidth / stop) * stop, stop);
    m_pending.push_back({style, std::string(), RunKind::Tab, 0, 0, nullptr, nullptr});
}

// A picture's size: its width and height attributes, else its own size;
// when only one is given the other keeps the picture's proportions.
void HeadingLayout::AddPicture(const HtmlToken& tag, const HeadingRunStyle& style) {
    // Build has already checked FromTag for this tag, so the dereference holds.
    const HeadingImageRef ref = *HeadingImageRef::FromTag(tag);
    HeadingImages::Loaded loaded = HeadingImages::Load(ref);
    // A picture that failed still becomes a piece: with a natural size of 0 it takes the room its
    // pixel sizes give, percentages come to 0 and no proportion is derived.
    if (!loaded.image) m_imageProblems.push_back(loaded.error);
    const double w0 = loaded.image ? loaded.image->width : 0.0;
    const double h0 = loaded.image ? loaded.image->height : 0.0;
    std::optional<double> w = HeadingImageRef::Pixels(ref.width, w0);
    std::optional<double> h = HeadingImageRef::Pixels(ref.height, h0);
    // Example: a 32 x 16 picture with only width=64 gets height 64 × 16 / 32 = 32.
    if (w && !h && w0 > 0) h = *w * h0 / w0;
    if (h && !w && h0 > 0) w = *h * w0 / h0;
    Piece piece;
    piece.style = style;
    piece.kind = RunKind::Picture;
    piece.width = PixelsToUnits(w.value_or(w0));
    piece.height = PixelsToUnits(h.value_or(h0));
    piece.image = std::move(loaded.image);
    AddBox(std::move(piece));
}

size_t HeadingLayout::AddTable(const std::vector<HtmlToken>& tokens, size_t start, const HeadingRunStyle& style) {
    // The pending line is closed before the table and the table's own line after it, so a table
    // always stands on a line of its own.
    if (!m_pending.empty()) EndLine(style);
    auto table = std::make_shared<HeadingTable>(*this, m_surface, style, m_scale, m_areaWidth, m_depth + 1, tokens,
                                                start);
    // Problems from pictures inside the table join this layout's list, so they reach whoever reads
    // the outer layout.
    const std::vector<std::string> problems = table->ImageProblems();
    m_imageProblems.insert(m_imageProblems.end(), problems.begin(), problems.end());
    Piece piece;
    piece.style = style;
    piece.kind = RunKind::Table;
    piece.width = table->Extent().cx;
    piece.height = table->Extent().cy;
    const size_t end = table->End();
    piece.table = std::move(table);
    m_pending.push_back(std::move(piece));
    EndLine(style);
    return end;
}

// A picture breaks the line like a word does.
void HeadingLayout::AddBox(Piece piece) {
    // As in AddWord, a box only breaks a line that already holds something, so a picture wider
    // than maxWidth stands alone.
    if (m_maxWidth > 0 && m_pendingHasText && SatAdd(m_pendingWidth, piece.width) > m_maxWidth) {
        EndLine(piece.style, true);
    }
    m_pendingWidth = SatAdd(m_pendingWidth, piece.width);
    m_pending.push_back(std::move(piece));
    m_pendingHasText = true;
}

int HeadingLayout::TabStop() const {
    // Stops are measured in the body font whatever the run's style, which selects that font on the
    // surface. The floor of 1 keeps AddTab and PlaceRuns from dividing by zero.
    SelectStyle(m_body);
    return std::max(1, m_surface.GetTextMetrics().averageCharWidth * kTabStopChars);
}

// Turns the pending pieces into a line: neighbouring pieces of one style
// become one run, measured whole, and tabs move on to their stops. A line
// broken because the next word did not fit loses the blanks it ends with:
// they neither take room nor push an aligned line aside.
void HeadingLayout::EndLine(const HeadingRunStyle& style, bool wrapped) {
    // Only a line ended by wrapping loses its trailing blanks; a line ended by <br>, a table or
    // the end of the tokens keeps them.
    if (wrapped) DropTrailingBlanks();
    Line line;
    for (const Piece& piece : m_pending) {
        // Only text pieces join, so tabs, pictures and tables each keep a run of their own, and a
        // tab between two texts of one style keeps those texts apart.
        bool joins = piece.kind == RunKind::Text && !line.runs.empty() && line.runs.back().kind == RunKind::Text &&
                     line.runs.back().style == piece.style;
        if (joins) {
            line.runs.back().text += piece.text;
        } else {
            line.runs.push_back({piece.style, piece.text, 0, piece.width, piece.kind, piece.height, piece.image,
                                 piece.table});
        }
    }
    PlaceRuns(line);
    // The style passed in sets the height of a line with no visible content, such as the style in
    // force at a <br>.
    SetLineHeight(line, style);
    m_lines.push_back(std::move(line));
    m_pending.clear();
    m_pendingWidth = 0;
    m_pendingHasText = false;
}

void HeadingLayout::DropTrailingBlanks() {
    // Example: pending "ab " then "  ": the blank-only piece is removed and "ab " is cut to "ab".
    // A tab, picture or table at the end stops the trimming.
    while (!m_pending.empty() && m_pending.back().kind == RunKind::Text) {
        std::string& text = m_pending.back().text;
        const size_t last = text.find_last_not_of(' ');
        if (last != std::string::npos) {
            text.erase(last + 1);
            return;
        }
        m_pending.pop_back();
    }
}

// Tabs move the next run to the next stop.
void HeadingLayout::PlaceRuns(Line& line) const {
    int x = 0;
    for (Run& run : line.runs) {
        // A tab's x is the next stop after the end of the run before it, and the runs after it
        // follow on from there.
        if (run.kind == RunKind::Tab) {
            int stop = TabStop();
            x = SatAdd((x / stop) * stop, stop);
        }
        run.x = x;
        // Tab runs have empty text, so their width comes to 0; pictures and tables keep the width
        // they were given when added.
        if (run.kind == RunKind::Text || run.kind == RunKind::Tab) run.width = Measure(run.text, run.style);
        x = SatAdd(x, run.width);
    }
    line.width = x;
}

void HeadingLayout::SetLineHeight(Line& line, const HeadingRunStyle& style) const {
    bool anyText = false;
    for (const Run& run : line.runs) {
        // Pictures and tables stand on the baseline, so they raise only the ascent; they count as
        // content, so the fallback below is skipped.
        if (run.kind == RunKind::Picture || run.kind == RunKind::Table) {
            line.ascent = std::max(line.ascent, run.height);
            anyText = true;
            continue;
        }
        // Empty text runs, tabs among them, add no height.
        if (run.text.empty()) continue;
        Metrics m = MeasureFont(run.style);
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        anyText = true;
    }
    // A line with neither text nor boxes takes the ascent and descent of the given style.
    if (!anyText) {
        Metrics m = MeasureFont(style);
        line.ascent = m.ascent;
        line.descent = m.descent;
    }
}

int HeadingLayout::Measure(const std::string& text, const HeadingRunStyle& style) const {
    if (text.empty()) return 0;
    SelectStyle(style);
    // A negative extent from the surface counts as 0.
    return std::max(0, m_surface.GetTextExtent(text).cx);
}

HeadingLayout::Metrics HeadingLayout::MeasureFont(const HeadingRunStyle& style) const {
    SelectStyle(style);
    TextMetrics tm = m_surface.GetTextMetrics();
    return {std::max(0, tm.ascent), std::max(0, tm.descent)};
}

void HeadingLayout::SelectStyle(const HeadingRunStyle& style) const {
    LogFont font = style.MakeLogFont(m_scale, m_surface.Mapping().LogicalUnitsPerInch());
    // Selecting only when the font differs spares a selection for each run of one style; the
    // chosen font stays selected on the surface afterwards.
    if (!(m_surface.GetFont() == font)) m_surface.SelectFont(font);
}

Size HeadingLayout::Extent() const {
    Size size;
    for (const Line& line : m_lines) {
        size.cx = std::max(size.cx, line.width);
        // Heights saturate, so many lines cannot overflow the total.
        size.cy = SatAdd(size.cy, line.Height());
    }
    return size;
}

void HeadingLayout::Draw(const Rect& bounds, HeadingHAlign hAlign, HeadingVAlign vAlign) const {
    const int down = m_surface.Mapping().DownSign();
    const Rect box = bounds.Normalized();
    // When DownSign is negative, the page's top is the rectangle's larger y, and moving down means
    // subtracting.
    const int pageTop = down < 0 ? box.bottom : box.top;
    const int free = box.bottom - box.top - Extent().cy;
    int y = pageTop + down * (vAlign == HeadingVAlign::Top      ? 0
                              : vAlign == HeadingVAlign::Middle ? free / 2
                                                                : free);
    m_surface.SetTextAlign(kTextLeft | kTextBaseline);
    m_surface.SetBkMode(BackgroundMode::Transparent);
    for (const Line& line : m_lines) {
        // A line wider than the box starts at its left edge, never before it.
        const int x = std::max(box.left, hAlign == HeadingHAlign::Left     ? box.left
                                         : hAlign == HeadingHAlign::Centre ? box.left + (box.Width() - line.width) / 2
                                                                           : box.right - line.width);
        // The baseline lies one ascent below the line's top; y then moves on by the whole line
        // height.
        DrawLine(line, x, y + down * line.ascent);
        y += down * line.Height();
    }
}

void HeadingLayout::DrawLine(const Line& line, int x, int baseline) const {
    const int down = m_surface.Mapping().DownSign();
    for (const Run& run : line.runs) {
        const int left = x + run.x;
        if (run.kind == RunKind::Picture && run.image && run.width > 0 && run.height > 0) {
            // The picture's rectangle rises from the baseline by its height, following the
            // surface's downward sign.
            m_surface.DrawImage(Rect(left, baseline - down * run.height, left + run.width, baseline), *run.image);
        } else if (run.kind == RunKind::Table) {
            // The table's top left is at the run's left, one table height above the baseline.
            run.table->Draw({left, baseline - down * run.height});
            // A cell may leave other alignments and fonts selected.
            m_surface.SetTextAlign(kTextLeft | kTextBaseline);
            m_surface.SetBkMode(BackgroundMode::Transparent);
        } else if (run.kind == RunKind::Text && !run.text.empty()) {
            SelectStyle(run.style);
            // The colour is set only when it differs from the surface's current one.
            if (m_surface.GetTextColor() != run.style.colour) m_surface.SetTextColor(run.style.colour);
            m_surface.TextOut({left, baseline}, run.text);
        }
    }
}

}  // namespace vantra

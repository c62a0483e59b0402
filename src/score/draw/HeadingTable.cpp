/*
 * Lays out a heading table in the order the constructor calls its steps. Table attributes are read
 * first, so percentage cell widths see the table width. Collect then sorts the tokens into rows of
 * cells. LayCells builds each cell as a HeadingLayout of its own. SizeColumns and SizeRows then
 * derive column widths, row heights and the overall extent from the cells' measured content. Draw
 * walks the same rows and columns to give each cell layout its inner rectangle. The owner and
 * surface are held by reference, so they must outlive the table.
 */
#include "score/draw/HeadingTable.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Surface.h"
#include "platform/Text.h"
#include "score/draw/HeadingImageRef.h"

namespace vantra {
namespace {

// Padding and spacing defaults are in pixels and are converted through the owner's PixelsToUnits.
constexpr double kDefaultPadding = 1.0;
constexpr double kDefaultSpacing = 2.0;
// A row that reaches this many cells continues in a new row.
constexpr int kMaxColumns = 64;

bool IsCell(const HtmlToken& t) { return t.text == "td" || t.text == "th"; }

bool IsBlankText(const HtmlToken& t) {
    // A text token counts as blank when it holds only spaces and the bytes of the UTF-8
    // non-breaking space that the parser writes for &nbsp;. Blank text between cells opens no
    // cell.
    return t.kind == HtmlToken::Kind::Text && t.text.find_first_not_of(" \xC2\xA0") == std::string::npos;
}

HeadingHAlign HAlignWord(const std::string& word, HeadingHAlign fallback) {
    const std::string w = text::ToLower(word);
    if (w == "left") return HeadingHAlign::Left;
    // "middle" is also accepted as a horizontal word.
    if (w == "center" || w == "centre" || w == "middle") return HeadingHAlign::Centre;
    if (w == "right") return HeadingHAlign::Right;
    return fallback;
}

HeadingVAlign VAlignWord(const std::string& word, HeadingVAlign fallback) {
    const std::string w = text::ToLower(word);
    if (w == "top") return HeadingVAlign::Top;
    if (w == "middle" || w == "center" || w == "vcenter") return HeadingVAlign::Middle;
    if (w == "bottom") return HeadingVAlign::Bottom;
    return fallback;
}

}  // namespace

HeadingTable::HeadingTable(const HeadingLayout& owner, Surface& surface, const HeadingRunStyle& style,
                           double scale, int areaWidth, int depth, const std::vector<HtmlToken>& tokens,
                           size_t start)
    : m_owner(owner), m_surface(surface) {
    const HtmlToken& tag = tokens[start];
    // A value ending in "%" is scaled against percentOf and not converted from pixels. Any other
    // value is converted from pixels, and an unreadable one uses the fallback. Padding and spacing
    // pass 0 for percentOf, so a percentage there gives 0.
    const auto length = [&](const std::string& text, int percentOf, double fallback) {
        if (!text.empty() && text.back() == '%') {
            return static_cast<int>(percentOf * HeadingImageRef::Pixels(text, 1.0).value_or(0.0));
        }
        return owner.PixelsToUnits(HeadingImageRef::Pixels(text, 0.0).value_or(fallback));
    };
    m_tableWidth = length(tag.Attribute("width"), areaWidth, 0.0);
    m_padding = length(tag.Attribute("cellpadding"), 0, kDefaultPadding);
    m_spacing = length(tag.Attribute("cellspacing"), 0, kDefaultSpacing);
    // The order matters: OpenCell reads m_tableWidth, sizing reads each cell's content, and
    // SizeRows returns early while m_columns is empty.
    Collect(tokens, start);
    LayCells(surface, style, scale, depth);
    SizeColumns();
    SizeRows();
}

// Sorts the tokens up to the matching </table> into rows and cells; tags of
// nested tables stay in their cell's tokens.
void HeadingTable::Collect(const std::vector<HtmlToken>& tokens, size_t start) {
    // nested counts open inner tables. Row and cell tags are only structural at depth 0, so the
    // tags of an inner table are stored in the enclosing cell's tokens.
    int nested = 0;
    bool inCell = false;
    size_t i = start + 1;
    for (; i < tokens.size(); ++i) {
        const HtmlToken& t = tokens[i];
        const bool opens = t.kind == HtmlToken::Kind::StartTag, closes = t.kind == HtmlToken::Kind::EndTag;
        if (t.text == "table" && closes && nested == 0) break;
        if (nested == 0 && (opens || closes) && (t.text == "tr" || IsCell(t))) {
            if (opens && t.text == "tr") m_rows.emplace_back();
            if (opens && IsCell(t)) OpenCell(t);
            // Only a cell start tag leaves inCell set. The tags </td>, </th>, <tr> and </tr> all
            // leave it cleared.
            inCell = opens && IsCell(t);
            continue;
        }
        if (t.text == "table" && opens) ++nested;
        if (t.text == "table" && closes) --nested;
        // Non-blank content outside a cell, such as text before the first <td>, opens an implicit
        // <td>, which also creates a row when none exists yet.
        if (!inCell) {
            if (IsBlankText(t)) continue;
            OpenCell(HtmlToken{HtmlToken::Kind::StartTag, "td", {}});
            inCell = true;
        }
        m_rows.back().cells.back().tokens.push_back(t);
    }
    // Without a matching </table>, i ends at tokens.size(), and the min keeps m_end there.
    m_end = std::min(i + 1, tokens.size());
}

void HeadingTable::OpenCell(const HtmlToken& tag) {
    if (m_rows.empty()) m_rows.emplace_back();
    if (m_rows.back().cells.size() >= kMaxColumns) m_rows.emplace_back();
    Cell cell;
    const bool header = tag.text == "th";
    // A <th> defaults to centred and a <td> to left. Both default to middle vertically.
    cell.hAlign = HAlignWord(tag.Attribute("align"), header ? HeadingHAlign::Centre : HeadingHAlign::Left);
    cell.vAlign = VAlignWord(tag.Attribute("valign"), HeadingVAlign::Middle);
    const std::string width = tag.Attribute("width");
    if (!width.empty() && width.back() == '%') {
        // This percentage is of the table's own width, which is already in units. When the table
        // has no width, this gives 0 and the cell is sized by its content.
        cell.ownWidth = static_cast<int>(m_tableWidth * HeadingImageRef::Pixels(width, 1.0).value_or(0.0));
    } else {
        cell.ownWidth = m_owner.PixelsToUnits(HeadingImageRef::Pixels(width, 0.0).value_or(0.0));
    }
    // A leading <b> makes the header cell bold, and it needs no </b> because the tag ends with the
    // cell's own layout.
    if (header) cell.tokens.push_back(HtmlToken{HtmlToken::Kind::StartTag, "b", {}});
    m_rows.back().cells.push_back(std::move(cell));
}

// A cell with a width of its own wraps its lines at that width, less the padding.
void HeadingTable::LayCells(Surface& surface, const HeadingRunStyle& style, double scale, int depth) {
    for (Row& row : m_rows) {
        for (Cell& cell : row.cells) {
            // For example, own width 50 and padding 1 give 48. A value of 0 passes no wrapping
            // width, as DrawHeading does for tables.
            const int inner = cell.ownWidth > 0 ? std::max(1, cell.ownWidth - 2 * m_padding) : 0;
            cell.layout = std::make_unique<HeadingLayout>(surface, style, scale, inner, inner, depth);
            cell.layout->Build(cell.tokens);
            cell.content = cell.layout->Extent();
        }
    }
}

void HeadingTable::SizeColumns() {
    size_t count = 0;
    // The column count is the longest row's cell count. Shorter rows leave their trailing columns
    // empty.
    for (const Row& row : m_rows) count = std::max(count, row.cells.size());
    m_columns.assign(count, 0);
    std::vector<bool> own(count, false);
    for (const Row& row : m_rows) {
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const Cell& cell = row.cells[c];
            // A column needs its widest cell's content plus both paddings, or its own width when
            // that is larger. Content 40 with padding 1 needs 42.
            const int need = cell.ownWidth > 0 ? std::max(cell.ownWidth, cell.content.cx + 2 * m_padding)
                                               : cell.content.cx + 2 * m_padding;
            m_columns[c] = std::max(m_columns[c], need);
            own[c] = own[c] || cell.ownWidth > 0;
        }
    }
    if (count == 0) return;
    // For example, three columns of 42 with spacing 2 give 2 x 4 + 126 = 134. A narrower asked
    // width never shrinks the columns.
    int total = m_spacing * static_cast<int>(count + 1);
    for (int w : m_columns) total += w;
    const int sharing = static_cast<int>(std::count(own.begin(), own.end(), false));
    if (m_tableWidth > total) {
        const int extra = m_tableWidth - total;
        const int takers = sharing > 0 ? sharing : static_cast<int>(count);
        int given = 0, taker = 0;
        for (size_t c = 0; c < count; ++c) {
            if (sharing > 0 && own[c]) continue;
            // The last taker gets what integer shares leave over.
            const int share = ++taker == takers ? extra - given : extra / takers;
            m_columns[c] += share;
            given += share;
        }
        total = m_tableWidth;
    }
    m_extent.cx = total;
}

void HeadingTable::SizeRows() {
    if (m_columns.empty()) return;
    int total = m_spacing;
    for (Row& row : m_rows) {
        int tallest = 0;
        for (const Cell& cell : row.cells) tallest = std::max(tallest, cell.content.cy);
        // A row with no cells still takes 2 x padding.
        row.height = tallest + 2 * m_padding;
        total += row.height + m_spacing;
    }
    m_extent.cy = total;
}

std::vector<std::string> HeadingTable::ImageProblems() const {
    std::vector<std::string> problems;
    for (const Row& row : m_rows) {
        for (const Cell& cell : row.cells) {
            // Problems are gathered from every cell, row by row.
            const auto& more = cell.layout->ImageProblems();
            problems.insert(problems.end(), more.begin(), more.end());
        }
    }
    return problems;
}

void HeadingTable::Draw(Point topLeft) const {
    // DownSign gives the direction in which y grows down the page under the current mapping. x
    // always advances to the right.
    const int down = m_surface.Mapping().DownSign();
    int y = topLeft.y + down * m_spacing;
    for (const Row& row : m_rows) {
        int x = topLeft.x + m_spacing;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const Cell& cell = row.cells[c];
            // Each cell is drawn in its column's full width and its row's full height, inset by
            // the padding, so its alignment works within that box.
            const Rect inside(x + m_padding, y + down * m_padding, x + m_columns[c] - m_padding,
                              y + down * (row.height - m_padding));
            cell.layout->Draw(inside, cell.hAlign, cell.vAlign);
            x += m_columns[c] + m_spacing;
        }
        y += down * (row.height + m_spacing);
    }
}

}  // namespace vantra

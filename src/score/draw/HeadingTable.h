#pragma once

#include <memory>
#include <vector>

#include "platform/Rect.h"
#include "platform/Size.h"
#include "score/draw/HeadingLayout.h"
#include "score/draw/HeadingRunStyle.h"
#include "score/draw/HtmlHeadingParser.h"

namespace vantra {

class Surface;

// A <table> of a heading laid out as columns:
//   <table [width=] [cellpadding=] [cellspacing=]>
//     <tr> <td [width=] [align=left|center|right] [valign=top|middle|bottom]> ... </td> ... </tr>
//   </table>
// Each cell is a heading of its own in the style in force at the table
// (a <th> cell is bold and centred). A column is as wide as its widest
// cell: a cell's own width (pixels, or a percentage of the table's width),
// else what its content needs, plus the padding on both sides. A row is as
// high as its tallest cell plus the padding. When the table asks for more
// width than its columns take, the columns without a width of their own
// share the rest (all columns when every one has a width). Cells are
// separated and framed by the spacing. Rows may have fewer cells than
// others; text between cells goes into a cell of its own; a table without
// cells takes no room. Defaults: padding 1 pixel, spacing 2 pixels.
class HeadingTable {
public:
    struct Cell {
        std::vector<HtmlToken> tokens;
        int ownWidth = 0;  // logical units, 0: as the content needs
        HeadingHAlign hAlign = HeadingHAlign::Left;
        HeadingVAlign vAlign = HeadingVAlign::Middle;
        std::unique_ptr<HeadingLayout> layout;
        Size content;
    };
    struct Row {
        std::vector<Cell> cells;
        int height = 0;
    };

    // tokens[start] is the <table> start tag; End() is then the index after
    // its matching end tag (or the end of the tokens).
    HeadingTable(const HeadingLayout& owner, Surface& surface, const HeadingRunStyle& style, double scale,
                 int areaWidth, int depth, const std::vector<HtmlToken>& tokens, size_t start);

    size_t End() const { return m_end; }
    Size Extent() const { return m_extent; }
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::vector<int>& ColumnWidths() const { return m_columns; }
    std::vector<std::string> ImageProblems() const;

    // Draws the table with its top left corner at topLeft.
    void Draw(Point topLeft) const;

private:
    void Collect(const std::vector<HtmlToken>& tokens, size_t start);
    void OpenCell(const HtmlToken& tag);
    void LayCells(Surface& surface, const HeadingRunStyle& style, double scale, int depth);
    void SizeColumns();
    void SizeRows();

    const HeadingLayout& m_owner;
    Surface& m_surface;
    int m_tableWidth = 0;  // asked for, 0: none
    int m_padding = 0;
    int m_spacing = 0;
    size_t m_end = 0;
    std::vector<Row> m_rows;
    std::vector<int> m_columns;
    Size m_extent;
};

}  // namespace vantra

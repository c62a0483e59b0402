#pragma once

#include "collection/CollectionLayout.h"
#include "collection/CollectionRowOrder.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// What the printout needs to share the page's width between its columns:
// the width of a text as printed (bold: a heading), the width the columns
// share, and what a cell adds to its text (padding and borders); all in one
// unit.
struct PrintoutMetrics {
    std::function<double(std::string_view text, bool bold)> textWidth;
    double tableWidth = 0;
    double cellExtra = 0;
};

// A column's needs on paper, each with its cell's extra: its widest word
// and its widest whole text.
struct PrintColumnNeed {
    double word = 0;
    double text = 0;
};

// The widths the columns get out of width. Where every whole text fits on
// a line, each column gets its text and a share of the rest by its width;
// else where every word fits, each column gets its widest word and the rest
// goes to the columns that wrap, by how much more they would take; else as
// many columns as can keep their widest words whole, the narrowest first,
// take them, and the others share what is left evenly. Only a word wider
// than its column is broken inside, and only where the other columns' words
// leave it no room.
std::vector<double> PrintColumnWidths(const std::vector<PrintColumnNeed>& needs, double width);

// The table of a collection window as a page to print: the title, then the
// shown columns with their captions and alignments, a heading row for every
// group and one row for every line, arranged as the window shows them.
// HTML of the subset a rich-text printer reads; every text is escaped.
// With metrics the columns get their shares of the page, so that texts wrap
// at their word breaks.
std::string CollectionPrintout(std::string_view title, const CollectionRowTable& table,
                               const CollectionLayout& layout, std::string_view filter = {},
                               const PrintoutMetrics* metrics = nullptr);

}  // namespace vantra

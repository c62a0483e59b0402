/*
 * Renders an arranged collection table as a simple HTML page and, when given print metrics, shares
 * the page width between the columns. CollectionPrintout takes the visible columns and the rows
 * ArrangeRows yields. ColumnNeeds measures every caption (bold) and every non-heading cell with
 * Measure, and PrintColumnWidths turns those needs into widths. The widths are then divided by the
 * table width to become percentage attributes on the header cells. Data cells take their column's
 * alignment, and group headings become single cells spanning all columns.
 */
#include "collection/CollectionPrintout.h"

#include "collection/CollectionColumn.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace vantra {

namespace {

// Left and unknown alignments add no attribute, leaving the cell's default.
const char* AlignAttribute(int alignment) {
    switch (alignment) {
        case kAlignCenter: return " align=\"center\"";
        case kAlignRight: return " align=\"right\"";
        default: return "";
    }
}

// A column's needs grown by one text: its widest word and its whole width.
// A printed line breaks after a space, a hyphen or a slash ("Arr./Trad.").
void Measure(PrintColumnNeed& need, const std::string& text, bool bold, const PrintoutMetrics& metrics) {
    size_t start = 0;
    while (start < text.size()) {
        // The break character stays with the word before it, then the piece is trimmed, so
        // "Arr./Trad." is measured as "Arr./" and "Trad.".
        const size_t found = text.find_first_of(" \t\n-/", start);
        const size_t end = found == std::string::npos ? text.size() : found + 1;
        const std::string word = text::Trim(std::string_view(text).substr(start, end - start));
        if (!word.empty()) need.word = std::max(need.word, metrics.textWidth(word, bold) + metrics.cellExtra);
        start = end;
    }
    // Both needs include cellExtra, so they compare directly with the table width.
    need.text = std::max(need.text, metrics.textWidth(text, bold) + metrics.cellExtra);
}

std::vector<PrintColumnNeed> ColumnNeeds(const CollectionRowTable& table, const CollectionLayout& layout,
                                         const std::vector<int>& columns, const std::vector<DisplayRow>& rows,
                                         const PrintoutMetrics& metrics) {
    std::vector<PrintColumnNeed> needs(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        // Captions are measured bold, as header cells print; every visible column is expected to
        // have a state in the layout.
        Measure(needs[i], layout.Column(columns[i])->m_caption, true, metrics);
        for (const DisplayRow& line : rows) {
            // Group headings span all columns, so they add nothing to one column's needs.
            if (!line.m_group) Measure(needs[i], table.PrintText(line.m_row, columns[i]), false, metrics);
        }
    }
    return needs;
}

// The share of the table a column gets, as an HTML width attribute.
std::string WidthAttribute(double share) {
    char text[32];
    // A share of 0.25 gives width="25.00%".
    std::snprintf(text, sizeof text, " width=\"%.2f%%\"", share * 100.0);
    return text;
}

std::string HeaderRow(const CollectionLayout& layout, const std::vector<int>& columns,
                      const std::vector<double>& shares) {
    std::string row = "<tr>";
    for (size_t i = 0; i < columns.size(); ++i) {
        const CollectionColumnState* state = layout.Column(columns[i]);
        // Width attributes go only on header cells and only when shares were computed; data cells
        // carry none.
        row += std::string("<th") + AlignAttribute(state->m_alignment) +
               (i < shares.size() ? WidthAttribute(shares[i]) : std::string()) + ">" +
               text::XmlEscape(state->m_caption) + "</th>";
    }
    return row + "</tr>\n";
}

std::string DataRow(const CollectionRowTable& table, const CollectionLayout& layout,
                    const std::vector<int>& columns, size_t tableRow) {
    std::string row = "<tr>";
    for (int column : columns)
        row += std::string("<td") + AlignAttribute(layout.Column(column)->m_alignment) + ">" +
               text::XmlEscape(table.PrintText(tableRow, column)) + "</td>";
    return row + "</tr>\n";
}

}  // namespace

std::vector<double> PrintColumnWidths(const std::vector<PrintColumnNeed>& needs, double width) {
    const size_t n = needs.size();
    // Every column starts at an even share, which is also the result when width is not positive.
    std::vector<double> widths(n, n > 0 ? width / static_cast<double>(n) : 0.0);
    if (n == 0 || width <= 0) return widths;
    double words = 0, texts = 0;
    for (const PrintColumnNeed& need : needs) {
        words += need.word;
        texts += std::max(need.text, need.word);
    }
    // Case one: with words {10, 20}, texts {30, 40} and width 100, the texts sum to 70 and the
    // spare 30 goes by text width, giving 30+30*30/70 ≈ 42.86 and 40+30*40/70 ≈ 57.14.
    if (texts <= width && texts > 0) {
        for (size_t i = 0; i < n; ++i) {
            const double text = std::max(needs[i].text, needs[i].word);
            widths[i] = text + (width - texts) * text / texts;
        }
        return widths;
    }
    // Case two: the same needs at width 50; words sum to 30 and wants is 40, and each column's
    // extra 20 takes half the spare 20, giving 20 and 30.
    if (words <= width) {
        const double wants = texts - words;  // > 0: the texts do not fit
        for (size_t i = 0; i < n; ++i) {
            const double more = std::max(needs[i].text, needs[i].word) - needs[i].word;
            widths[i] = needs[i].word + (width - words) * more / wants;
        }
        return widths;
    }
    // The columns of the narrowest widest words first keep them whole, as
    // long as every column after them still has its floor (its widest word
    // or an even share of the page, whichever is less); the columns after
    // them share the rest evenly and break what does not fit.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so columns with equal widest words are taken in their table order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return needs[a].word < needs[b].word; });
    const double even = width / static_cast<double>(n);
    double floors = 0;
    for (const PrintColumnNeed& need : needs) floors += std::min(need.word, even);
    double left = width;
    size_t kept = 0;
    for (; kept < n; ++kept) {
        const PrintColumnNeed& need = needs[order[kept]];
        // A column is kept only if its whole word plus the floors of the columns not yet placed
        // still fit in what is left.
        if (need.word + floors - std::min(need.word, even) > left) break;
        floors -= std::min(need.word, even);
        widths[order[kept]] = need.word;
        left -= need.word;
    }
    // Case three: the same needs at width 25 give even 12.5 and floors 22.5; column 0 keeps 10
    // (10+12.5 ≤ 25, leaving 15), column 1's 20 exceeds the 15 left, so it gets those 15.
    for (size_t j = kept; j < n; ++j) widths[order[j]] = left / static_cast<double>(n - kept);
    return widths;
}

std::string CollectionPrintout(std::string_view title, const CollectionRowTable& table,
                               const CollectionLayout& layout, std::string_view filter,
                               const PrintoutMetrics* metrics) {
    const std::vector<int> columns = layout.VisibleColumns();
    const std::vector<DisplayRow> rows = ArrangeRows(table, layout, filter);
    std::vector<double> shares;
    // Without a measuring function or a positive table width, shares stays empty and no cell gets
    // a width attribute.
    if (metrics != nullptr && metrics->textWidth && metrics->tableWidth > 0) {
        shares = PrintColumnWidths(ColumnNeeds(table, layout, columns, rows, *metrics), metrics->tableWidth);
        // Widths become fractions of the table, which WidthAttribute prints as percentages.
        for (double& share : shares) share /= metrics->tableWidth;
    }
    std::string html = "<html><body>\n<h2>" + text::XmlEscape(title) + "</h2>\n";
    html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n";
    html += HeaderRow(layout, columns, shares);
    for (const DisplayRow& line : rows) {
        // A heading's depth is not shown, so nested group headings print alike, each spanning
        // every column.
        if (line.m_group)
            html += "<tr><td colspan=\"" + std::to_string(columns.size()) + "\"><b>" + text::XmlEscape(line.m_caption) +
                    "</b></td></tr>\n";
        else
            html += DataRow(table, layout, columns, line.m_row);
    }
    return html + "</table>\n</body></html>\n";
}

}  // namespace vantra

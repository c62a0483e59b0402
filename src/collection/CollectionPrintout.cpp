#include "collection/CollectionPrintout.h"

#include "collection/CollectionColumn.h"
#include "platform/Text.h"

#include <vector>

namespace vantra {

namespace {

const char* AlignAttribute(int alignment) {
    switch (alignment) {
        case kAlignCenter: return " align=\"center\"";
        case kAlignRight: return " align=\"right\"";
        default: return "";
    }
}

std::string HeaderRow(const CollectionLayout& layout, const std::vector<int>& columns) {
    std::string row = "<tr>";
    for (int column : columns) {
        const CollectionColumnState* state = layout.Column(column);
        row += std::string("<th") + AlignAttribute(state->m_alignment) + ">" + text::XmlEscape(state->m_caption) + "</th>";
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

std::string CollectionPrintout(std::string_view title, const CollectionRowTable& table,
                               const CollectionLayout& layout, std::string_view filter) {
    const std::vector<int> columns = layout.VisibleColumns();
    std::string html = "<html><body>\n<h2>" + text::XmlEscape(title) + "</h2>\n";
    html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n";
    html += HeaderRow(layout, columns);
    for (const DisplayRow& line : ArrangeRows(table, layout, filter)) {
        if (line.m_group)
            html += "<tr><td colspan=\"" + std::to_string(columns.size()) + "\"><b>" + text::XmlEscape(line.m_caption) +
                    "</b></td></tr>\n";
        else
            html += DataRow(table, layout, columns, line.m_row);
    }
    return html + "</table>\n</body></html>\n";
}

}  // namespace vantra

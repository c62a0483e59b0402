#pragma once

#include "collection/CollectionLayout.h"
#include "collection/CollectionRowOrder.h"

#include <string>
#include <string_view>

namespace vantra {

// The table of a collection window as a page to print: the title, then the
// shown columns with their captions and alignments, a heading row for every
// group and one row for every line, arranged as the window shows them.
// HTML of the subset a rich-text printer reads; every text is escaped.
std::string CollectionPrintout(std::string_view title, const CollectionRowTable& table,
                               const CollectionLayout& layout, std::string_view filter = {});

}  // namespace vantra

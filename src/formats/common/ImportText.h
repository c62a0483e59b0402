#pragma once

#include <string>
#include <string_view>

namespace vantra {

// Small text rules shared by the text-format readers.
class ImportText {
public:
    // True when s begins with prefix, ASCII letters compared without case.
    static bool StartsWithNoCase(std::string_view s, std::string_view prefix);

    // Each word with a capital first letter and the rest in lower case; a
    // word starts after any white space. Only ASCII letters change.
    static std::string CapitaliseWords(std::string_view s);
};

}  // namespace vantra

#pragma once

#include <string>
#include <string_view>

namespace vantra {

// Small text rules shared by the text-format readers.
class ImportText {
public:
    // True when s begins with prefix, ASCII letters compared without case.
    static bool StartsWithNoCase(std::string_view s, std::string_view prefix);

    // A title as a title reads: each word (a word starts after any white
    // space) with a capital first letter (none where it opens with a mark,
    // as "(vervolg)" does) and the rest in lower case, but the
    // small words (of, o', the, and, or, a, in, to ...) in lower case except
    // where they open the title or follow a dash or colon, and abbreviations
    // of two or three capitals (PM, HLI, MBE) and Roman numerals kept in
    // capitals. Words of mixed case (McGillivray) and initials (H.L.I.) are
    // kept as written. Only ASCII letters change.
    static std::string TitleCase(std::string_view s);
};

}  // namespace vantra

#pragma once

#include "formats/bww/BwwToken.h"

#include <string_view>
#include <vector>

namespace vantra {

// Cuts a music line of a BWW or BMW file into tokens: words at blanks and
// tabs, "&" always a token of its own (a word is cut before and after it),
// and a double quote at the start of a word begins a quoted text that runs to
// the next double quote (with its ",(...)" definition when one follows).
class BwwLexer {
public:
    static std::vector<BwwToken> TokenizeLine(std::string_view line, int lineNumber);

private:
    static size_t ReadQuoted(std::string_view line, size_t start, BwwToken& token);
    static size_t ReadWord(std::string_view line, size_t start, BwwToken& token);
};

}  // namespace vantra

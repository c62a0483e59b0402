/*
 * Splits one text line into tokens. TokenizeLine skips blanks, tabs and line ends and records each
 * token's one-based column. A token starting with a double quote goes to ReadQuoted, any other to
 * ReadWord. Each reader fills the token and returns the index just past it, which becomes the
 * token's end and the next scan position. The last token of a non-empty line is flagged
 * lastOnLine.
 */
#include "formats/bww/BwwLexer.h"

namespace vantra {
namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::vector<BwwToken> BwwLexer::TokenizeLine(std::string_view line, int lineNumber) {
    std::vector<BwwToken> tokens;
    size_t pos = 0;
    while (pos < line.size()) {
        if (IsSeparator(line[pos])) {
            ++pos;
            continue;
        }
        BwwToken token;
        token.line = lineNumber;
        token.column = static_cast<int>(pos) + 1;
        pos = line[pos] == '"' ? ReadQuoted(line, pos, token) : ReadWord(line, pos, token);
        token.end = pos;
        tokens.push_back(std::move(token));
    }
    if (!tokens.empty()) {
        tokens.back().lastOnLine = true;
    }
    return tokens;
}

size_t BwwLexer::ReadWord(std::string_view line, size_t start, BwwToken& token) {
    size_t pos = start + 1;
    // "&" starts a staff line: a token of its own, also when music follows without a blank.
    while (line[start] != '&' && pos < line.size() && !IsSeparator(line[pos]) && line[pos] != '&') {
        ++pos;
    }
    token.kind = BwwTokenKind::Word;
    token.text = std::string(line.substr(start, pos - start));
    return pos;
}

size_t BwwLexer::ReadQuoted(std::string_view line, size_t start, BwwToken& token) {
    token.kind = BwwTokenKind::Quoted;
    const size_t close = line.find('"', start + 1);
    // With no closing quote, the text runs to the line's end and closed stays false.
    if (close == std::string_view::npos) {
        token.text = std::string(line.substr(start + 1));
        return line.size();
    }
    token.closed = true;
    token.text = std::string(line.substr(start + 1, close - start - 1));
    if (line.substr(close + 1, 2) != ",(") {
        return close + 1;
    }
    const size_t paren = line.find(')', close + 3);
    if (paren == std::string_view::npos) {
        return close + 1;
    }
    token.hasDefinition = true;
    // In "x",(T,C,...) the definition starts at close+3 with T and close+5 holds C. A ")" at or
    // before close+5 gives no letter.
    token.alignLetter = close + 5 < paren ? line[close + 5] : '\0';
    token.definition = std::string(line.substr(close + 3, paren - close - 3));
    return paren + 1;
}

}  // namespace vantra

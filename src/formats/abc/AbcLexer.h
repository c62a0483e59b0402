#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/abc/AbcToken.h"

namespace vantra {

// A "U:" definition: a character that stands for a piece of text.
struct AbcUserSymbol {
    std::string name;
    std::string text;
};

// Splits one ABC music line into tokens. User symbols are expanded here:
// a character the scanner does not otherwise handle (and "z" when a symbol
// is named "z") is replaced by its text, which is then scanned but never
// expanded again. A "%" outside quotes starts a comment that runs to the
// end of the line.
class AbcLexer {
public:
    // Expansions stop once a line has grown to this many characters.
    static constexpr size_t kMaxExpandedLength = 1 << 18;
    // and once this many characters have been moved for them in one line.
    static constexpr long long kExpansionBudget = 1 << 24;
    // A number in the music (a length, a tuplet's count) stops growing
    // here: the reader tells of anything beyond what a note keeps.
    static constexpr int kMaxNumber = 1 << 20;

    AbcLexer(const std::vector<AbcUserSymbol>& symbols, bool partLettersAllowed);

    std::vector<AbcToken> Tokenize(std::string_view line);
    // False once an ending opening held "[P:": capital letters are notes again.
    bool PartLettersAllowed() const { return m_partLettersAllowed; }

private:
    char At(size_t pos) const { return pos < m_line.size() ? m_line[pos] : '\0'; }
    bool AtEnd(size_t pos) const { return pos >= m_line.size() || m_line[pos] == '*'; }
    AbcToken Make(AbcToken::Kind kind) const;
    // A bar line after "[r:bar n]" is the program's bar line n; one after
    // "[r:inbar]" is none of the program's. After "[r:copy]" nothing is the
    // program's up to the end repeat or "||" that ends the copy (or the
    // line's end).
    void Emit(AbcToken token) {
        if (m_copy) {
            m_copy = !(token.kind == AbcToken::Kind::BarLine && (token.value == 6 || token.value == 4));
            if (token.kind != AbcToken::Kind::StaffEnd) return;
        }
        if (token.kind == AbcToken::Kind::BarLine && m_insideBar) {
            m_insideBar = false;
            return;
        }
        if (token.kind == AbcToken::Kind::BarLine && m_ownBarLine >= 0) {
            token.value = m_ownBarLine;
            m_ownBarLine = -1;
        }
        m_tokens.push_back(std::move(token));
    }
    bool ScanOne();
    bool Expand();
    void ScanDecoration();
    void ScanText();
    std::string QuotedTextAt(size_t at);
    void ScanTuplet();
    int ScanTupletNumber();
    void ScanNote(char letter);
    void ScanSuffixes(AbcToken& note);
    bool ScanPlayLengthField(int& value);
    bool ScanRemark();
    void ScanColon();
    void ScanBar();
    void ScanBracket();
    void ScanClose();
    void ScanEndingOpening();
    bool ScanEndingPiece(AbcEndingOpening& ending, bool& ended);
    void ScanPartField(AbcEndingOpening& ending);
    int ReadDigits(size_t maxDigits, int& value);

    const std::vector<AbcUserSymbol>& m_symbols;
    bool m_partLettersAllowed;
    std::string m_line;
    size_t m_pos = 0;
    int m_accidental = -1;     // an accidental written before the next note
    int m_ownBarLine = -1;     // the program's own bar line for the next bar line
    bool m_insideBar = false;  // the next bar line stands inside one of the program's bars
    bool m_copy = false;       // music written for other programs only, up to an end repeat or "||"
    bool m_plainText = false;  // the next quoted text had its "^" written for other programs only
    bool m_straightQuotes = false;  // the next quoted text's typographic quotes are straight ones
    size_t m_expandedEnd = 0;  // characters before this came from an expansion
    long long m_budget = 0;
    std::vector<AbcToken> m_tokens;
};

}  // namespace vantra

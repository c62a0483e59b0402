#include "formats/abc/AbcLexer.h"

#include "formats/abc/AbcNotation.h"
#include "formats/abc/AbcTextString.h"
#include "formats/common/ImportText.h"

#include <algorithm>
#include <cctype>

namespace vantra {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNoteLetter(char c) { return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g') || c == 'y'; }

}  // namespace

AbcLexer::AbcLexer(const std::vector<AbcUserSymbol>& symbols, bool partLettersAllowed)
    : m_symbols(symbols), m_partLettersAllowed(partLettersAllowed) {}

AbcToken AbcLexer::Make(AbcToken::Kind kind) const {
    AbcToken token;
    token.kind = kind;
    token.column = static_cast<int>(m_pos);
    return token;
}

std::vector<AbcToken> AbcLexer::Tokenize(std::string_view line) {
    m_line.assign(line);
    m_pos = 0;
    m_expandedEnd = 0;
    m_budget = kExpansionBudget;
    m_tokens.clear();
    bool continued = false;
    while (m_pos < m_line.size()) {
        if (!ScanOne()) {
            continued = m_pos != std::string::npos;
            break;
        }
    }
    if (!continued) {
        m_pos = m_line.size();
        AbcToken end = Make(AbcToken::Kind::StaffEnd);
        end.atLineEnd = true;
        Emit(end);
    }
    return std::move(m_tokens);
}

// Scans one token (or skips one character). False ends the line: with
// m_pos at npos for a comment, elsewhere for a continuation.
bool AbcLexer::ScanOne() {
    const char c = m_line[m_pos];
    using K = AbcToken::Kind;
    if (IsBlank(c)) {
        Emit(Make(K::Blank));
        ++m_pos;
    } else if (c == '*') {
        Emit(Make(K::StaffEnd));
        ++m_pos;
    } else if (c == '%') {
        m_pos = std::string::npos;
        return false;
    } else if (c == '\\') {
        Emit(Make(K::Continuation));
        return false;
    } else if (c == '!') {
        if (m_pos + 1 >= m_line.size()) {
            Emit(Make(K::Continuation));
            return false;
        }
        ScanDecoration();
    } else if (c == '"') {
        ScanText();
    } else if (c == '(' && IsDigit(At(m_pos + 1))) {
        ScanTuplet();
    } else if (c == '-' || c == '{' || c == '}') {
        Emit(Make(c == '-' ? K::Tie : (c == '{' ? K::GraceOpen : K::GraceClose)));
        ++m_pos;
    } else if (c == 'z' && Expand()) {
        // a user symbol named "z" stands in for the rest
    } else if ((c == '^' || c == '=' || c == '_') && IsNoteLetter(At(m_pos + 1))) {
        m_accidental = c == '^' ? 1 : c == '=' ? 2 : 3;
        ++m_pos;
    } else if (IsNoteLetter(c) || c == 'z') {
        ScanNote(c);
    } else if (c == ':') {
        ScanColon();
    } else if (c == '|') {
        ScanBar();
    } else if (c == '.' && At(m_pos + 1) == '|') {
        AbcToken token = Make(K::BarLine);
        token.value = 1;
        m_pos += 2;
        token.atLineEnd = AtEnd(m_pos);
        Emit(std::move(token));
    } else if (c == '[') {
        ScanBracket();
    } else if (c == ']') {
        ScanClose();
    } else if (!Expand()) {
        ++m_pos;
    }
    return true;
}

// Replaces the character at the scan position by the text of the first
// user symbol whose name starts with it. Text that came from an expansion
// is not expanded again, so a symbol can never feed itself.
bool AbcLexer::Expand() {
    if (m_pos < m_expandedEnd) return false;
    const char c = m_line[m_pos];
    for (const AbcUserSymbol& symbol : m_symbols) {
        if (symbol.name.empty() || symbol.name[0] != c) continue;
        if (m_line.size() + symbol.text.size() > kMaxExpandedLength || m_budget < 0) return false;
        m_budget -= static_cast<long long>(m_line.size() - m_pos + symbol.text.size());
        m_line.replace(m_pos, 1, symbol.text);
        m_expandedEnd = m_pos + symbol.text.size();
        return true;
    }
    return false;
}

// "!name!": an unterminated decoration ends with the line.
void AbcLexer::ScanDecoration() {
    AbcToken token = Make(AbcToken::Kind::Decoration);
    const size_t close = m_line.find('!', m_pos + 1);
    if (close == std::string::npos) {
        token.text = m_line.substr(m_pos);
        m_pos = m_line.size();
    } else {
        token.text = m_line.substr(m_pos, close + 1 - m_pos);
        m_pos = close + 1;
    }
    Emit(std::move(token));
}

// A quoted text; an unterminated one ends with the line.
void AbcLexer::ScanText() {
    AbcToken token = Make(AbcToken::Kind::Text);
    token.text = QuotedTextAt(m_pos);
    if (m_plainText && !token.text.empty() && token.text[0] == '^') {
        token.text.erase(0, 1);
        token.annotation = true;
    }
    m_plainText = false;
    Emit(std::move(token));
}

// The text of the string opening at the quote at, its escapes made plain;
// moves past its closing quote (or to the end of the line).
std::string AbcLexer::QuotedTextAt(size_t at) {
    const size_t close = AbcTextString::ClosingQuote(m_line, at);
    std::string text = AbcTextString::Text(std::string_view(m_line).substr(at + 1, close - at - 1), m_straightQuotes);
    m_straightQuotes = false;
    m_pos = std::min(close + 1, m_line.size());
    return text;
}

// "(p", "(p:q" or "(p:q:r"; the text is kept for a notice of numbers out
// of range ("(15:4", "(999:0:0").
void AbcLexer::ScanTuplet() {
    AbcToken token = Make(AbcToken::Kind::Tuplet);
    const size_t start = m_pos;
    ++m_pos;
    token.p = ScanTupletNumber();
    if (At(m_pos) == ':') {
        ++m_pos;
        if (IsDigit(At(m_pos))) token.q = ScanTupletNumber();
        if (At(m_pos) == ':') {
            ++m_pos;
            if (IsDigit(At(m_pos))) token.r = ScanTupletNumber();
        }
    }
    token.text = m_line.substr(start, m_pos - start);
    Emit(std::move(token));
}

int AbcLexer::ScanTupletNumber() {
    int value = 0;
    ReadDigits(std::string_view::npos, value);
    return value;
}

void AbcLexer::ScanNote(char letter) {
    AbcToken token = Make(AbcToken::Kind::Note);
    token.letter = letter;
    token.accidental = m_accidental;
    m_accidental = -1;
    ++m_pos;
    if (letter == 'z') {
        token.pitch = 21;
    } else if (letter == 'y') {
        token.pitch = 0xFF;
    } else {
        const std::string_view letters = "CDEFGABcdefgab";
        token.pitch = static_cast<int>(letters.find(letter));
        if (At(m_pos) == '\'') {
            token.pitch += 7;
            ++m_pos;
        }
    }
    ScanSuffixes(token);
    Emit(std::move(token));
}

// Reads up to maxDigits digits into value, which stops growing at
// kMaxNumber; returns how many were read.
int AbcLexer::ReadDigits(size_t maxDigits, int& value) {
    value = 0;
    int count = 0;
    while (static_cast<size_t>(count) < maxDigits && IsDigit(At(m_pos))) {
        value = std::min(value * 10 + (At(m_pos) - '0'), kMaxNumber);
        ++m_pos;
        ++count;
    }
    return count;
}

void AbcLexer::ScanSuffixes(AbcToken& note) {
    using S = AbcLengthSuffix::Kind;
    for (;;) {
        const char c = At(m_pos);
        AbcLengthSuffix suffix;
        if (c == '/') {
            ++m_pos;
            int divisor = 0;
            if (ReadDigits(std::string_view::npos, divisor) == 0) divisor = 2;
            suffix.kind = S::Divide;  // "/0" too, which the reader tells of and skips
            suffix.value = divisor;
        } else if (c >= '1' && c <= '9') {
            suffix.kind = S::Multiply;
            ReadDigits(std::string_view::npos, suffix.value);
        } else if (c == '>' || c == '<') {
            suffix.kind = S::Broken;
            suffix.broken = std::string(At(m_pos + 1) == c ? 2 : 1, c);
            m_pos += suffix.broken.size();
        } else if (c == '[' && ScanPlayLengthField(suffix.value)) {
            suffix.kind = S::PlayLength;
        } else {
            return;
        }
        note.suffixes.push_back(std::move(suffix));
    }
}

// "[I:" with a number and "]" at the scan position: reads it and moves past.
bool AbcLexer::ScanPlayLengthField(int& value) {
    if (m_line.compare(m_pos, 3, "[I:") != 0 || !IsDigit(At(m_pos + 3))) return false;
    size_t end = m_pos + 3;
    long long number = 0;
    while (IsDigit(At(end))) {
        number = std::min(number * 10 + (At(end) - '0'), 0xFFFFLL);
        ++end;
    }
    if (At(end) != ']') return false;
    value = static_cast<int>(number);
    m_pos = end + 1;
    return true;
}

// The program's own remarks: "[r:hide " opens a group of invisible notes
// that the remark's "]" closes; "[r:tie]", "[r:mark n]", "[r:shape n]",
// "[r:play n]" and "[r:nobar]|" stand for a tie, a mark word, a gracenote
// shape, a play length and a bar without a bar line; "[r:bar n]" gives the
// program's own bar line (its code, 0 to 8) for the bar line after it, and
// "[r:inbar]" says the bar line after it is written for other programs
// only (the bar goes on past it), "[r:copy]" the music after it on its
// line up to and including the next end repeat, "[r:text]" that the
// "^" opening the next quoted text is written for other programs only, and
// "[r:quotes]" that the typographic double quotes of the next quoted text
// stand for straight ones.
// False for any other remark, which is passed over as another tool's field.
bool AbcLexer::ScanRemark() {
    using K = AbcToken::Kind;
    const std::string_view rest = std::string_view(m_line).substr(m_pos + 3);
    auto starts = [&](std::string_view name, char after) {
        return rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == after;
    };
    if (starts(AbcNotation::kRemarkHidden, ' ')) {
        Emit(Make(K::InlineOpen));
        m_pos += 3 + AbcNotation::kRemarkHidden.size() + 1;
        return true;
    }
    if (starts(AbcNotation::kRemarkTie, ']')) {
        Emit(Make(K::Tie));
        m_pos += 3 + AbcNotation::kRemarkTie.size() + 1;
        return true;
    }
    if (starts(AbcNotation::kRemarkNoBarLine, ']') && At(m_pos + 4 + AbcNotation::kRemarkNoBarLine.size()) == '|') {
        AbcToken token = Make(K::BarLine);
        token.value = 0;
        m_pos += 3 + AbcNotation::kRemarkNoBarLine.size() + 2;
        token.atLineEnd = AtEnd(m_pos);
        Emit(std::move(token));
        return true;
    }
    if (starts(AbcNotation::kRemarkCopy, ']')) {
        m_copy = true;
        m_pos += 3 + AbcNotation::kRemarkCopy.size() + 1;
        return true;
    }
    if (starts(AbcNotation::kRemarkPlainText, ']')) {
        m_plainText = true;
        m_pos += 3 + AbcNotation::kRemarkPlainText.size() + 1;
        return true;
    }
    if (starts(AbcNotation::kRemarkQuotes, ']')) {
        m_straightQuotes = true;
        m_pos += 3 + AbcNotation::kRemarkQuotes.size() + 1;
        return true;
    }
    if (starts(AbcNotation::kRemarkInsideBar, ']')) {
        m_insideBar = true;
        m_pos += 3 + AbcNotation::kRemarkInsideBar.size() + 1;
        return true;
    }
    if (starts(AbcNotation::kRemarkBarLine, ' ')) {
        const size_t digit = m_pos + 3 + AbcNotation::kRemarkBarLine.size() + 1;
        if (At(digit) < '0' || At(digit) > '8' || At(digit + 1) != ']') return false;
        m_ownBarLine = At(digit) - '0';
        m_pos = digit + 2;
        return true;
    }
    struct Numbered {
        std::string_view name;
        K kind;
    };
    static constexpr Numbered kNumbered[] = {
        {AbcNotation::kRemarkMark, K::Mark},
        {AbcNotation::kRemarkShape, K::GraceShape},
        {AbcNotation::kRemarkPlay, K::PlayLength},
        {AbcNotation::kRemarkTuplet, K::Tuplet},
    };
    for (const Numbered& n : kNumbered) {
        if (!starts(n.name, ' ')) continue;
        size_t end = m_pos + 3 + n.name.size() + 1;
        long long number = 0;
        const size_t digits = end;
        while (IsDigit(At(end)) && number <= 0xFFFFFFFFLL) number = number * 10 + (At(end++) - '0');
        if (end == digits || At(end) != ']' || number > 0xFFFFFFFFLL) return false;
        AbcToken token = Make(n.kind);
        token.value = static_cast<int>(n.kind == K::Mark ? static_cast<uint32_t>(number) : std::min(number, 0xFFFFLL));
        if (n.kind == K::Mark) token.mark = static_cast<uint32_t>(number);
        if (n.kind == K::Tuplet) {
            token.p = static_cast<int>(number >> 8) & 0xF;
            token.q = static_cast<int>(number >> 4) & 0xF;
            token.r = static_cast<int>(number) & 0xF;
            token.text = m_line.substr(m_pos, end + 1 - m_pos);
        }
        m_pos = end + 1;
        Emit(std::move(token));
        return true;
    }
    return false;
}

void AbcLexer::ScanColon() {
    const char next = At(m_pos + 1);
    if (next != ':' && next != '|') {
        ++m_pos;
        return;
    }
    AbcToken token = Make(AbcToken::Kind::BarLine);
    token.value = next == ':' ? 8 : 6;
    m_pos += 2;
    token.atLineEnd = AtEnd(m_pos);
    Emit(std::move(token));
}

void AbcLexer::ScanBar() {
    AbcToken token = Make(AbcToken::Kind::BarLine);
    const char next = At(m_pos + 1);
    token.value = next == ']' ? 3 : next == '|' ? 4 : next == ':' ? 7 : -1;
    m_pos += token.value == -1 ? 1 : 2;
    token.atLineEnd = AtEnd(m_pos);
    Emit(std::move(token));
}

void AbcLexer::ScanBracket() {
    const char next = At(m_pos + 1);
    if (next == '|' || next == ']') {
        AbcToken token = Make(AbcToken::Kind::BarLine);
        token.value = next == '|' ? 5 : 1;
        m_pos += 2;
        Emit(std::move(token));
        return;
    }
    AbcToken field = Make(AbcToken::Kind::PlayLength);
    if (ScanPlayLengthField(field.value)) {
        Emit(std::move(field));
    } else if (m_line.compare(m_pos, 3, "[I:") == 0) {
        Emit(Make(AbcToken::Kind::InlineOpen));
        m_pos += 3;
    } else if (m_line.compare(m_pos, 3, "[r:") == 0 && ScanRemark()) {
        // one of the program's own remarks
    } else if (IsDigit(next) || next == ';' || next == '"' || next == '[' || next == '^') {
        ScanEndingOpening();
    } else if (std::isalpha(static_cast<unsigned char>(next)) && At(m_pos + 2) == ':') {
        // Another tool's inline field ("[K:...]", "[M:...]"): not music.
        const size_t close = m_line.find(']', m_pos);
        m_pos = close == std::string::npos ? m_line.size() : close + 1;
    } else {
        ++m_pos;
    }
}

void AbcLexer::ScanClose() {
    AbcToken token = Make(AbcToken::Kind::Close);
    token.blankBefore = m_pos > 0 && IsBlank(m_line[m_pos - 1]);
    size_t end = m_pos;
    while (At(end) == ']') ++end;
    token.value = static_cast<int>(end - m_pos);
    token.blankAfter = IsBlank(At(m_pos + 1));
    token.following = At(end);
    for (size_t k = m_pos + 1; k <= m_pos + 4 && k < m_line.size(); ++k) {
        if (m_line[k] == '[' && (IsDigit(At(k + 1)) || At(k + 1) == ';')) token.endingOpensSoon = true;
    }
    token.atLineEnd = AtEnd(end);
    m_pos = end;
    Emit(std::move(token));
}

void AbcLexer::ScanEndingOpening() {
    AbcToken token = Make(AbcToken::Kind::EndingOpen);
    AbcEndingOpening& ending = token.ending;
    ++m_pos;
    bool ended = false;
    while (!ended && m_pos < m_line.size() && !IsBlank(m_line[m_pos]) && m_line[m_pos] != '*') {
        if (!ScanEndingPiece(ending, ended)) ++m_pos;
    }
    Emit(std::move(token));
}

// One piece of an ending opening; false when the character only needs to
// be skipped.
bool AbcLexer::ScanEndingPiece(AbcEndingOpening& ending, bool& ended) {
    const char c = m_line[m_pos];
    if (ImportText::StartsWithNoCase(std::string_view(m_line).substr(m_pos), "1;\"S")) {
        ending.word |= 0x2000;
        m_pos += 4;
    } else if (ImportText::StartsWithNoCase(std::string_view(m_line).substr(m_pos), "2;\"D")) {
        ending.word |= 0x4000;
        m_pos += 4;
    } else if (IsDigit(c)) {
        const int first = c - '0';
        int last = first;
        ++m_pos;
        if (At(m_pos) == '-' && IsDigit(At(m_pos + 1))) {
            last = At(m_pos + 1) - '0';
            m_pos += 2;
        }
        for (int n = first; n <= last; ++n) {
            if (n <= 3) ending.word |= static_cast<uint32_t>(n);
        }
    } else if (c == 'x' && At(m_pos + 1) == '2') {
        ending.word = (ending.word & ~3u) | 0x1000;
        m_pos += 2;
    } else if (c == ';' && IsDigit(At(m_pos + 1))) {
        if (static_cast<uint32_t>(At(m_pos + 1) - '0') != (ending.word & 3)) {
            ending.word = m_partLettersAllowed ? (ending.word | 0x800) : 0;
        }
        ++m_pos;
    } else if (m_line.compare(m_pos, 3, "[P:") == 0) {
        ScanPartField(ending);
        ended = true;
    } else if (c >= 'A' && c <= 'H' && m_partLettersAllowed) {
        ending.word |= 0x4u << (c - 'A');
        ++m_pos;
    } else if (c == '[') {
        ending.secondGroup = true;
        ++m_pos;
    } else if ((c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H') || c == '{') {
        // A note (or another tool's gracenote group) follows directly.
        ending.word &= ~0x800u;
        ending.closesAtOnce = true;
        ended = true;
    } else if (c == '"') {
        ending.annotation = QuotedTextAt(m_pos);
        ending.hasAnnotation = true;
    } else if (static_cast<unsigned char>(c) >= '^') {
        ending.word |= 0x400;
        ++m_pos;
    } else {
        return false;
    }
    return true;
}

// "[P:" and part letters up to "]": the parts of the ending; the settings
// version becomes 0, after which capital letters are notes.
void AbcLexer::ScanPartField(AbcEndingOpening& ending) {
    m_pos += 3;
    while (m_pos < m_line.size() && m_line[m_pos] != ']') {
        const char c = m_line[m_pos++];
        if (c >= 'A' && c <= 'H') ending.word |= 0x4u << (c - 'A');
    }
    if (m_pos < m_line.size()) ++m_pos;
    ending.closesAtOnce = true;
    ending.resetsVersion = true;
    m_partLettersAllowed = false;
}

}  // namespace vantra

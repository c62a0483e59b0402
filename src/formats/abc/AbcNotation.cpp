/*
 * Converts between the program's pitches, lengths, headings and ending marks and their ABC text.
 * Pitches map to and from letters through kPitchLetters, and lengths become ABC length suffixes.
 * Headings move between the program's parts-then-lines layout and abcm2ps's rows of tab-separated
 * cells. Abbreviation names come from one '!'-separated list, looked up by position or by prefix.
 * LongestEndingBars scans whole ABC text without the lexer to count the bars of numbered endings.
 */
#include "formats/abc/AbcNotation.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

#include "platform/Text.h"
#include "score/document/HeadingText.h"

namespace vantra {

// Pitches 0 to 13 index kPitchLetters directly. From 14 up, every second letter past index 14 is
// taken and an apostrophe added, so pitch 15 reads index 16. Anything else but a rest gives an
// empty string.
std::string AbcNotation::NoteLetter(int pitch) {
    if (pitch == kPitchRest) return "z";
    if (pitch < 0 || pitch > 20) return {};
    std::string letter(1, kPitchLetters[static_cast<size_t>(pitch < 14 ? pitch : 14 + (pitch - 14) * 2)]);
    if (pitch >= 14) letter += '\'';
    return letter;
}

// Reads one pitch from the start of text, looking only in the first 14 letters of kPitchLetters. A
// following apostrophe raises it by 7 and makes used 2. When the first character is no such
// letter, used is 0 and -1 is returned.
int AbcNotation::PitchOfLetter(std::string_view text, size_t& used) {
    used = 0;
    if (text.empty()) return -1;
    const size_t at = kPitchLetters.substr(0, 14).find(text[0]);
    if (at == std::string_view::npos) return -1;
    used = 1;
    int pitch = static_cast<int>(at);
    if (text.size() > 1 && text[1] == '\'') {
        used = 2;
        pitch += 7;
    }
    return pitch;
}

// Halves both terms until n is 1, 3, 7 or 0, or d is 1. So 6/16 becomes 3/8 and 12/8 becomes 3/2,
// and integer halving turns 5/8 into 1/2.
void AbcNotation::ReduceFraction(int& n, int& d) {
    while (n != 1 && n != 3 && n != 7 && d != 1 && n != 0) {
        n /= 2;
        d /= 2;
    }
}

// Writes ABC's suffix for n/d of the unit: 1/1 is empty, 2/1 is "2", 1/2 is "/", 1/4 is "/4" and
// 6/16 is "3/8". A zero or negative term gives an empty string.
std::string AbcNotation::FormatLength(int n, int d) {
    if (d <= 0 || n <= 0) return {};
    ReduceFraction(n, d);
    if (d == 1) return n == 1 ? std::string() : text::FormatInt(n);
    if (n == 1) return d == 2 ? std::string("/") : "/" + text::FormatInt(d);
    return text::FormatInt(n) + "/" + text::FormatInt(d);
}

// Turns a beat length in 64ths into a fraction of a whole note, reduced by the common divisor: 24
// gives 3/8, and 16 or any value up to 0 gives 1/4.
std::string AbcNotation::BeatNote(int ticksPerBeat) {
    if (ticksPerBeat <= 0) ticksPerBeat = 16;
    const int common = std::gcd(ticksPerBeat, 64);
    return text::FormatInt(ticksPerBeat / common) + "/" + text::FormatInt(64 / common);
}

namespace {

constexpr std::string_view kAbcmTab = "\\t";
constexpr std::string_view kAbcmLine = "\\n";
constexpr std::string_view kAbcmPage = "$P";
constexpr size_t kHeadingParts = 3;

// Splits at every occurrence of a separator of several characters.
std::vector<std::string> SplitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string JoinWith(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

}  // namespace

// The heading holds its parts one after the other, each with its lines;
// abcm2ps takes the page's lines one after the other, each with its parts.
std::string AbcNotation::AbcmHeading(std::string_view heading) {
    // There are as many rows as the part with most lines has lines, and padding to three parts
    // gives every row at least three cells.
    std::vector<std::vector<std::string>> parts;
    size_t lines = 1;
    for (const std::string& part : HeadingText::SplitParts(heading)) {
        std::string plain = HeadingText::SubstitutePageFields(part, 3);
        plain = text::Replace(plain, HeadingText::kOldPageCode, kAbcmPage);
        parts.push_back(SplitAt(plain, HeadingText::kOldLineBreak));
        lines = std::max(lines, parts.back().size());
    }
    parts.resize(std::max(parts.size(), kHeadingParts));
    // For example, parts "A" and "B" plus a line break plus "C" give the rows A\tB\t and \tC\t
    // joined by \n. These tab and line marks are two literal characters each, not control codes.
    std::vector<std::string> rows;
    for (size_t k = 0; k < lines; ++k) {
        std::vector<std::string> row;
        for (const auto& part : parts) row.push_back(k < part.size() ? text::Trim(part[k]) : std::string());
        rows.push_back(JoinWith(row, kAbcmTab));
    }
    return JoinWith(rows, kAbcmLine);
}

// Undoes AbcmHeading: cell k of row r becomes line r of part k, with missing cells read as empty
// lines and $P turned back into the page code. The parts list grows to the widest row seen.
std::string AbcNotation::PageHeading(std::string_view abcm) {
    std::vector<std::vector<std::string>> parts;
    for (const std::string& row : SplitAt(abcm, kAbcmLine)) {
        const std::vector<std::string> pieces = SplitAt(row, kAbcmTab);
        if (parts.size() < pieces.size()) parts.resize(pieces.size());
        for (size_t j = 0; j < parts.size(); ++j) {
            parts[j].push_back(j < pieces.size() ? text::Replace(pieces[j], kAbcmPage, HeadingText::kPageCode) : "");
        }
    }
    // Trailing empty lines of a part are dropped before its lines are joined with <br>.
    std::vector<std::string> sections;
    for (auto& part : parts) {
        while (!part.empty() && part.back().empty()) part.pop_back();
        sections.push_back(JoinWith(part, "<br>"));
    }
    // Empty parts at the end print nothing.
    while (sections.size() > 1 && sections.back().empty()) sections.pop_back();
    return JoinWith(sections, HeadingText::kSeparator);
}

// Writes an ending opening from one 16-bit half of a mark word. Bits 1 and 2 choose ending 1, 2 or
// 1,2, and each set bit from 0x4 to 0x200 adds that ending for part A to H, separated by
// semicolons. For example, 0x5 gives "[1A", 3 alone gives "[1,2", and a half with none of these
// bits gives an empty string. The bracket is left open.
std::string AbcNotation::FormatEndingMark(uint32_t half) {
    std::string endings;
    if ((half & 3) == 3) {
        endings = "1,2";
    } else if (half & 1) {
        endings = "1";
    } else if (half & 2) {
        endings = "2";
    }
    std::string mark = "[";
    bool added = false;
    auto add = [&](std::string_view piece) {
        mark += piece;
        added = true;
    };
    if (half & 0x1000) add("1x2");
    if (half & 0x2000) add("1;\"S\"");
    if (half & 0x4000) add("2;\"D\"");
    for (int part = 0; part < 8; ++part) {
        if ((half & (0x4u << part)) == 0) continue;
        if (added) mark += ';';
        add(endings + static_cast<char>('A' + part));
    }
    if (added) return mark;
    return endings.empty() ? std::string() : "[" + endings;
}

std::string AbcNotation::Remark(std::string_view name) { return "[r:" + std::string(name) + "]"; }

std::string AbcNotation::Remark(std::string_view name, long long value) {
    return "[r:" + std::string(name) + " " + std::to_string(value) + "]";
}

// Stops after the name and a space; no closing ']' is written.
std::string AbcNotation::RemarkOpen(std::string_view name) { return "[r:" + std::string(name) + " "; }

// Needs an exact, case-sensitive match against the table; an unknown name gives an empty string.
std::string AbcNotation::DecorationDefinition(std::string_view name) {
    struct Definition {
        std::string_view name;
        std::string_view rest;
    };
    // Position 3 is above the staff; "dacs" writes the text, "stc" a dot,
    // "coda" the coda sign.
    static constexpr Definition kDefinitions[] = {
        {"upperdot", "3 stc 5 1 1"},
        {"cee", "3 dacs 16 10 10 cee"},
        {"fallencee", "3 dacs 16 10 10 fallen cee"},
        {"invertedcee", "3 dacs 16 10 10 inverted cee"},
        {"el", "3 dacs 16 10 10 el"},
        {"tee", "3 dacs 16 10 10 tee"},
        {"halftee", "3 dacs 16 10 10 half tee"},
        {"fallentee", "3 dacs 16 10 10 fallen tee"},
        {"invertedtee", "3 dacs 16 10 10 inverted tee"},
        {"tripling", "3 dacs 16 10 10 tripling"},
        {"alcoda", "3 coda 24 10 10"},
        {"D.S.fine", "3 dacs 16 10 10 D.S. al Fine"},
        {"D.S.coda", "3 dacs 16 10 10 D.S. al Coda"},
        {"D.C.fine", "3 dacs 16 10 10 D.C. al Fine"},
        {"D.C.coda", "3 dacs 16 10 10 D.C. al Coda"},
    };
    for (const Definition& d : kDefinitions) {
        if (d.name == name) return "%%deco " + std::string(d.name) + " " + std::string(d.rest);
    }
    return {};
}

// Each name in kAbbreviationNames ends with a '!'. Name n is the text after the (n-1)th '!' up to
// the nth, so name 1 starts at index 0. An n below 1 or past the last '!' gives an empty string.
std::string AbcNotation::AbbreviationName(int n) {
    if (n < 1) return {};
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const size_t bang = kAbbreviationNames.find('!', start);
        if (bang == std::string_view::npos) return {};
        start = bang + 1;
    }
    const size_t end = kAbbreviationNames.find('!', start);
    if (end == std::string_view::npos) return {};
    return std::string(kAbbreviationNames.substr(start, end - start));
}

// Returns the first n whose name starts decoration, so a name listed before a longer one it
// prefixes wins. The search ends with 0 at the first empty name, including one between two
// adjacent '!'.
int AbcNotation::AbbreviationOfDecoration(std::string_view decoration) {
    for (int n = 1;; ++n) {
        const std::string name = AbbreviationName(n);
        if (name.empty()) return 0;
        if (decoration.substr(0, name.size()) == name) return n;
    }
}

namespace {

// The end of a run that opens with open at i: the index after the closing
// character, or the line's end when it has none.
size_t SkipPast(std::string_view line, size_t i, char close) {
    const size_t end = line.find(close, i + 1);
    return end == std::string_view::npos ? line.size() : end + 1;
}

// Skips an ending's numbers, such as 1,2 or 1-3, and returns the index after them.
size_t SkipEndingNumbers(std::string_view line, size_t i) {
    while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == ',' || line[i] == '-')) ++i;
    return i;
}

// Matches a field line such as K:G, a letter and a colon in the first two characters.
bool IsFieldLine(std::string_view line) {
    return line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]));
}

}  // namespace

// Counts the bars of every numbered ending and returns the most. An ending opens at "[" or a bar
// line followed by a digit and gains a bar at every bar line. It closes at a bar line holding ':',
// "||" or "|]", at "[|", at the next ending, at an X: line or at the text's end. For "|1 ab | cd
// :|2 ef |]", ending 1 counts 2 bars and ending 2 counts 1, so the result is 2.
int AbcNotation::LongestEndingBars(std::string_view abc) {
    int longest = 0;
    int bars = -1;  // bars of the ending being read, -1 when none is open
    const auto close = [&] {
        longest = std::max(longest, bars);
        bars = -1;
    };
    const auto barLine = [&](bool ends) {
        if (bars < 0) return;
        ++bars;
        if (ends) close();
    };
    size_t start = 0;
    while (start < abc.size()) {
        size_t end = abc.find('\n', start);
        if (end == std::string_view::npos) end = abc.size();
        std::string_view line = abc.substr(start, end - start);
        start = end + 1;
        // A new tune closes any ending left open in the one before.
        if (line.starts_with("X:")) close();
        // Field lines and whole-line remarks hold no bar lines; a '%' later in a line ends the
        // scan of that line.
        if (IsFieldLine(line) || line.starts_with("%")) continue;
        for (size_t i = 0; i < line.size();) {
            const char c = line[i];
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (c == '%') break;
            // Quoted text, decorations and gracenote groups are skipped whole, so bar characters
            // inside them are not counted; an unclosed one runs to the line's end.
            if (c == '"' || c == '!' || c == '{') {
                i = SkipPast(line, i, c == '{' ? '}' : c);
            } else if (c == '[' && std::isdigit(static_cast<unsigned char>(next))) {
                close();
                bars = 0;
                i = SkipEndingNumbers(line, i + 1);
            } else if (c == '[' && next == '|') {
                barLine(true);
                i += 2;
            } else if (c == '[') {
                i = SkipPast(line, i, ']');  // a chord, an inline field or a remark
            } else if (c == '|' || c == ':' || (c == '.' && next == '|')) {
                size_t j = i + 1;
                while (j < line.size() && (line[j] == '|' || line[j] == ':' || line[j] == ']')) ++j;
                const std::string_view bar = line.substr(i, j - i);
                barLine(bar.find(':') != std::string_view::npos || bar.find("||") != std::string_view::npos ||
                        bar.find("|]") != std::string_view::npos);
                // A digit right after the bar line opens a new ending, which first records any
                // ending still open.
                if (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) {
                    close();
                    bars = 0;
                    j = SkipEndingNumbers(line, j);
                }
                i = j;
            } else {
                ++i;
            }
        }
    }
    // An ending still open at the text's end is counted too.
    close();
    return longest;
}

}  // namespace vantra

/*
 * Converts a SettingsStore to and from INI text. Write walks every section and entry, passing
 * names through EscapeName and values through EscapeValue. Read strips a leading UTF-8 byte order
 * mark, splits the text into lines, trims raw blanks and hands each line to ReadLine. ReadLine
 * carries the header in force from line to line through a shared optional. Unescape undoes what
 * Escape produces, and it rejects any escape it does not know, so a damaged line is dropped rather
 * than misread.
 */
#include "platform/IniFormat.h"

#include <cstdio>

#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace vantra {
namespace {

// Trimmed from each line and around '=' on reading, so a space at either end of a value survives
// only when written as "\s".
constexpr std::string_view kRawBlanks = " \t\r";
// A raw '=' would split a name, and the others would start a header or comment, so names carry
// them as "\xHH".
constexpr std::string_view kNameSpecials = "=[];#";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Two uppercase hex digits after "\x", e.g. 0x1B gives "\x1B"; four characters plus the terminator
// fit in text.
std::string Hex(unsigned char c) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    return text;
}

// -1 marks a non-hex character, which Unescape turns into a failed escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string EscapeChar(unsigned char c, std::string_view alsoHex) {
    switch (c) {
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    // Other control bytes, DEL and the caller's specials go out as hex; bytes from 0x80 up pass
    // unchanged, so UTF-8 stays readable.
    if (c < 0x20 || c == 0x7F || alsoHex.find(static_cast<char>(c)) != std::string_view::npos) return Hex(c);
    return std::string(1, static_cast<char>(c));
}

}  // namespace

std::string IniFormat::Escape(std::string_view text, std::string_view alsoHex) {
    // Only spaces outside first..last become "\s": "  a b " gives first=2, last=4 and so "\s\sa
    // b\s". An all-space text has first == npos, so every character is escaped.
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool outerBlank = first == std::string_view::npos || i < first || i > last;
        out += outerBlank ? std::string("\\s") : EscapeChar(static_cast<unsigned char>(text[i]), alsoHex);
    }
    return out;
}

std::string IniFormat::EscapeValue(std::string_view value) {
    return Escape(value, {});
}

std::string IniFormat::EscapeName(std::string_view name) {
    return Escape(name, kNameSpecials);
}

std::optional<std::string> IniFormat::Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash that ends the text is an incomplete escape.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            case 'x': {
                // Both digits must exist: for "\x41" with i at 'x' (1), 3 < 4 holds, high=4,
                // low=1, giving 'A', and i moves on to 3.
                int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
                int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
                if (low < 0) return std::nullopt;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string IniFormat::Write(const SettingsStore& store) {
    // Starts with ';', so Read skips it as a comment.
    std::string text = "; Vantra3 settings\n";
    for (const std::string& section : store.Sections()) {
        text += "\n[" + EscapeName(section) + "]\n";
        for (const std::string& entry : store.Entries(section)) {
            // value_or only guards the lookup; each listed entry is expected to have a value.
            text +=
                EscapeName(entry) + "=" + EscapeValue(store.GetString(section, entry).value_or("")) + "\n";
        }
    }
    return text;
}

void IniFormat::Read(std::string_view text, SettingsStore& store) {
    // Only a mark at the very start is removed.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::optional<std::string> section;
    // Trimming '\r' makes CRLF files read like LF files.
    for (const std::string& line : text::Split(text, '\n'))
        ReadLine(text::Trim(line, kRawBlanks), section, store);
}

// section is the header in force: nullopt before the first one and after
// one that could not be read, whose entries then go with it.
void IniFormat::ReadLine(std::string_view line, std::optional<std::string>& section, SettingsStore& store) {
    // A comment is recognised only by its first non-blank character.
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[') {
        // A header that fails to read resets section to nullopt, so the entries below it are
        // dropped until the next good header.
        section = ReadHeader(line);
        return;
    }
    std::size_t equals = line.find('=');
    // Lines with no '=' and entries before any header are ignored.
    if (!section || equals == std::string_view::npos) return;
    // The split is at the first '='; names never hold a raw '=', while a value may.
    auto name = Unescape(text::TrimRight(line.substr(0, equals), kRawBlanks));
    auto value = Unescape(text::TrimLeft(line.substr(equals + 1), kRawBlanks));
    // A bad escape in either half drops the whole entry.
    if (name && value) store.SetString(*section, *name, *value);
}

std::optional<std::string> IniFormat::ReadHeader(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return std::nullopt;
    // Blanks inside the brackets are trimmed, so "[ Sec ]" names "Sec".
    return Unescape(text::Trim(line.substr(1, line.size() - 2), kRawBlanks));
}

}  // namespace vantra

/*
 * Converts between the numbered settings table and its tab-separated text. Format walks the table
 * from 1 upward and writes each entry as number, escaped name, decimal flag word and escaped value
 * under a fixed header. Parse splits the text into lines, drops a UTF-8 byte order mark and
 * carriage returns, and skips comment and blank lines. It converts non-UTF-8 lines from
 * Windows-1252 and passes each line to ParseLine, which checks the number and flags and stores the
 * entry through SetEntry. Escape always doubles a backslash, so Unescape gives back exactly what
 * Escape was given.
 */
#include "settings/ConfigFile.h"

#include <cstdint>
#include <optional>

#include "platform/Text.h"
#include "platform/Utf8.h"
#include "platform/Windows1252.h"

namespace vantra {

namespace {

constexpr std::string_view kHeader =
    "# Vantra3 configuration: the numbered settings.\n"
    "# One setting a line: number<TAB>name<TAB>flags<TAB>value.\n"
    "# In names and values \\\\ is a backslash, \\t a tab, \\n a line feed, \\r a carriage return.\n";

std::optional<int> ParseNumber(std::string_view field) {
    const std::string trimmed = text::Trim(field);
    // Allowing at most six digits keeps stoi from overflowing. For example " 0012 " passes as 12,
    // while "-3" or "1 2" fail the digit check; the range check then limits the number to 1..4095.
    if (trimmed.empty() || trimmed.size() > 6 ||
        trimmed.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(trimmed);
    if (n < 1 || n > ConfigSettingsTable::kMaxNumber) {
        return std::nullopt;
    }
    return n;
}

// Decimal, or hexadecimal after "0x"; anything that is not a 32-bit word fails.
std::optional<std::uint32_t> ParseFlags(std::string_view field) {
    std::string trimmed = text::Trim(field);
    // A blank flags field reads as 0 rather than as a problem.
    if (trimmed.empty()) {
        return 0u;
    }
    int base = 10;
    std::string_view digits = "0123456789";
    // The prefix needs at least one digit after it. "0x" alone stays decimal and then fails the
    // digit check on the x.
    if (trimmed.size() > 2 && (trimmed.compare(0, 2, "0x") == 0 || trimmed.compare(0, 2, "0X") == 0)) {
        trimmed.erase(0, 2);
        base = 16;
        digits = "0123456789abcdefABCDEF";
    }
    // Ten characters keep stoull within range. A decimal such as 4294967296 passes here and is
    // rejected by the 32-bit check below.
    if (trimmed.size() > 10 || trimmed.find_first_not_of(digits) != std::string::npos) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(trimmed, nullptr, base);
    if (value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string Problem(int lineNumber, std::string_view what) {
    return "line " + std::to_string(lineNumber) + ": " + std::string(what);
}

bool IsCommentOrBlank(std::string_view line) {
    const std::string trimmed = text::TrimLeft(line);
    return trimmed.empty() || trimmed[0] == '#';
}

// Reads one setting line into table; returns the problem, or nothing.
std::optional<std::string> ParseLine(std::string_view line, int lineNumber, ConfigSettingsTable& table) {
    // Up to four fields: the value is everything after the third tab. Trailing
    // fields an editor may have dropped with trailing blanks count as empty.
    std::string_view fields[4];
    std::size_t count = 0;
    // The loop stops after three tabs, so any further tab in a hand-edited line stays part of the
    // value.
    while (count < 3) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) {
            break;
        }
        fields[count++] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    fields[count] = line;
    const auto number = ParseNumber(fields[0]);
    if (!number) {
        return Problem(lineNumber, text::QuotedExcerpt(fields[0]) + " is not a setting number from 1 to " +
                                       std::to_string(ConfigSettingsTable::kMaxNumber));
    }
    const auto flags = ParseFlags(fields[2]);
    if (!flags) {
        return Problem(lineNumber, text::QuotedExcerpt(fields[2]) + " is not a flag word");
    }
    // The name comes from the file and is not checked against the defaults; a later line with the
    // same number overwrites an earlier one.
    table.SetEntry(*number, ConfigFile::Unescape(fields[1]), *flags, ConfigFile::Unescape(fields[3]));
    return std::nullopt;
}

}  // namespace

std::string ConfigFile::Escape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ConfigFile::Unescape(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        const char next = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
        const char* replacement = nullptr;
        if (c == '\\') {
            // A backslash at the very end, or before any other character, is copied alone, and the
            // following character is then handled normally.
            replacement = next == '\\' ? "\\" : next == 't' ? "\t" : next == 'n' ? "\n" : next == 'r' ? "\r" : nullptr;
        }
        if (replacement) {
            out += replacement;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ConfigFile::Format(const ConfigSettingsTable& table) {
    std::string out(kHeader);
    // Count() is one more than the highest number, so entry 0 is never written, and a table of
    // count 0 or 1 gives the header alone.
    for (int n = 1; n < table.Count(); ++n) {
        out += std::to_string(n);
        out += '\t';
        out += Escape(table.Name(n));
        out += '\t';
        // Flags are always written in decimal, although the reader also accepts a 0x form.
        out += std::to_string(table.Flags(n));
        out += '\t';
        out += Escape(table.GetSettingString(n));
        out += '\n';
    }
    return out;
}

std::vector<std::string> ConfigFile::Parse(std::string_view text, ConfigSettingsTable& table) {
    // A byte order mark is removed only at the very start of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::vector<std::string> problems;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is still read. The counter runs before blank and comment
        // lines are skipped, so each problem names the physical line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (IsCommentOrBlank(line)) {
            continue;
        }
        // Each line is checked on its own, so a file that mixes UTF-8 and Windows-1252 lines is
        // still read.
        const std::string utf8 = Utf8::IsValid(line) ? std::string(line) : Windows1252::ToUtf8(line);
        if (auto problem = ParseLine(utf8, lineNumber, table)) {
            problems.push_back(std::move(*problem));
        }
    }
    return problems;
}

}  // namespace vantra

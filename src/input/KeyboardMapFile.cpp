/*
 * Reads and writes the keyboard-map text. Parse drops a byte-order mark, checks that the whole
 * text is UTF-8 and skips blank and '#' lines. It then requires the signature as the first
 * remaining line and turns each further line into a binding through ParseBindingLine. Each line
 * holds a name, a key and a command separated by tabs; the in-memory name carries its tag after a
 * tab where the file has a blank, and a command id may appear in the file as "{Name}". Format is
 * the inverse and throws KeyboardMapFormatError for anything that could not be read back.
 * ReportRows and ReportText build the readable table of bindings, while Load, Save and
 * LoadKeyboardMap wrap these around files.
 */
#include "input/KeyboardMapFile.h"

#include "input/CommandIds.h"
#include "input/CommandStringCheck.h"
#include "input/CommandText.h"
#include "input/KeyString.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace vantra {
namespace {

// The fourth tag, "(Colln)", is accepted in names, but ContextCaption reports only the first
// three.
constexpr std::array<const char*, 4> kTags{"(Pipes)", "(Drums)", "(Other)", "(Colln)"};
// Parse refuses the line that would add a binding beyond this count, so a map holds at most 0xFFFF
// bindings.
constexpr size_t kMaxBindings = 0xFFFF;

// Line numbers count every line of the file from 1, blank and comment lines included.
std::string LineError(size_t line, const std::string& message)
{
    return "Keyboard map, line " + std::to_string(line) + ": " + message;
}

bool IsValidUtf8(std::string_view s)
{
    // Checks the shape of each sequence: a lead byte for 1 to 4 bytes, that many bytes left, and
    // each continuation byte of the form 10xxxxxx. For example, 0xC3 followed by 0x28 fails
    // because 0x28 & 0xC0 is not 0x80.
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

bool IsBaseName(std::string_view base)
{
    // A base name needs a '.' after at least one character and no blank, tab or line break, since
    // a blank separates the tag and tabs separate the fields.
    size_t dot = base.find('.');
    return dot != std::string_view::npos && dot > 0 && base.find_first_of(" \t\r\n") == std::string_view::npos;
}

// "Category.Command" or "Category.Command (Tag)"; in memory the tag follows a tab.
std::optional<std::string> ParseName(std::string_view field)
{
    // Example: "Note.Rest (Pipes)" splits at the blank into "Note.Rest" and "(Pipes)" and becomes
    // "Note.Rest\t(Pipes)". With a second blank, the tag matches no entry of kTags and the name is
    // refused.
    size_t blank = field.find(' ');
    std::string_view base = field.substr(0, std::min(blank, field.size()));
    if (!IsBaseName(base))
        return std::nullopt;
    if (blank == std::string_view::npos)
        return std::string(base);
    std::string_view tag = field.substr(blank + 1);
    if (std::find(kTags.begin(), kTags.end(), tag) == kTags.end())
        return std::nullopt;
    return std::string(base) + "\t" + std::string(tag);
}

bool IsAllHexId(std::string_view text)
{
    // Besides passing ParseCommandId, every character after the first two must be a hexadecimal
    // digit.
    return ParseCommandId(text) &&
           text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
}

// "{Name}", "0x..." or a command string; the error text when it names nothing.
std::optional<std::string> ParseCommand(std::string_view field, std::string& error)
{
    // Braces name a command. The name is turned into the command id text, so in memory a known
    // command is always held by its id.
    if (field.size() >= 2 && field.front() == '{' && field.back() == '}') {
        std::string_view name = field.substr(1, field.size() - 2);
        if (const CommandInfo* info = FindCommandByName(name))
            return FormatCommandId(info->id);
        error = "unknown command name " + text::QuotedExcerpt(name);
        return std::nullopt;
    }
    // Text that looks like a command id but is not all hexadecimal is refused rather than kept as
    // a command string.
    if (IsCommandIdText(field) && !IsAllHexId(field)) {
        error = text::QuotedExcerpt(field) + " is not a command id";
        return std::nullopt;
    }
    // A line break inside a line (a lone carriage return) is no part of a
    // command: the map could not be written again.
    if (field.find_first_of("\r\n") != std::string_view::npos) {
        error = "the command holds a line break";
        return std::nullopt;
    }
    return std::string(field);
}

std::optional<KeyBinding> ParseBindingLine(std::string_view line, std::string& error)
{
    size_t tab1 = line.find('\t');
    // Only the first two tabs split the line, so the command field keeps any tabs of its own.
    size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
        error = "expected a name, a key and a command separated by tabs";
        return std::nullopt;
    }
    KeyBinding binding;
    std::optional<std::string> name = ParseName(line.substr(0, tab1));
    if (!name) {
        error = text::QuotedExcerpt(line.substr(0, tab1)) + " is not a binding name";
        return std::nullopt;
    }
    binding.name = *name;
    std::string_view keyField = line.substr(tab1 + 1, tab2 - tab1 - 1);
    // A "-" in the key field means unbound, code 0; Format writes "-" for that code.
    std::optional<uint32_t> code = keyField == "-" ? std::optional<uint32_t>(0) : ParseKeyCode(keyField);
    if (!code) {
        error = "unknown key " + text::QuotedExcerpt(keyField);
        return std::nullopt;
    }
    binding.code = *code;
    // ParseCommand fills error itself when it fails.
    std::optional<std::string> command = ParseCommand(line.substr(tab2 + 1), error);
    if (!command)
        return std::nullopt;
    binding.command = *command;
    return binding;
}

bool IsSkipped(std::string_view line)
{
    // Lines are trimmed before the test, so an indented '#' still marks a comment.
    std::string trimmed = text::Trim(line);
    return trimmed.empty() || trimmed[0] == '#';
}

std::string FormatName(const std::string& name)
{
    size_t tab = name.find('\t');
    std::string base = name.substr(0, std::min(tab, name.size()));
    if (!IsBaseName(base))
        throw KeyboardMapFormatError("The binding name \"" + name + "\" cannot be stored in a keyboard map.");
    if (tab == std::string::npos)
        return base;
    std::string tag = name.substr(tab + 1);
    if (std::find(kTags.begin(), kTags.end(), tag) == kTags.end())
        throw KeyboardMapFormatError("The binding name \"" + name + "\" cannot be stored in a keyboard map.");
    return base + " " + tag;
}

std::string FormatCommand(const std::string& command)
{
    // Id text that has a known command is written as "{Name}", but only when FormatCommandId gives
    // back the same text, so that reading the braces returns the identical string. Other ids are
    // written as they stand.
    if (IsCommandIdText(command)) {
        if (!IsAllHexId(command))
            throw KeyboardMapFormatError("The command \"" + command + "\" names no command id.");
        std::optional<uint32_t> id = ParseCommandId(command);
        const CommandInfo* info = FindCommandById(*id);
        if (info && FormatCommandId(*id) == command)
            return "{" + std::string(info->name) + "}";
        return command;
    }
    bool looksLikeName = command.size() >= 2 && command.front() == '{' && command.back() == '}';
    // Non-id text in braces would be read back as a command name, and a line break would split the
    // line, so both are refused.
    if (looksLikeName || command.find_first_of("\r\n") != std::string::npos)
        throw KeyboardMapFormatError("The command \"" + command + "\" cannot be stored in a keyboard map.");
    return command;
}

std::string ContextCaption(std::string_view name)
{
    // Only the first three tags are looked for, so a "(Colln)" binding has an empty context in the
    // report.
    for (size_t i = 0; i < 3; ++i)
        if (name.find(std::string("\t") + kTags[i]) != std::string_view::npos)
            return kTags[i];
    return {};
}

KeyboardMapReportRow ReportRow(const KeyBinding& b)
{
    KeyboardMapReportRow row;
    size_t dot = b.name.find('.');
    row.category = b.name.substr(0, std::min(dot, b.name.size()));
    // Example: "Note.Dotted_Rest\t(Pipes)" gives category "Note", command "Dotted Rest" and
    // context "(Pipes)".
    std::string command = dot == std::string::npos ? std::string() : b.name.substr(dot + 1);
    command = command.substr(0, std::min(command.find('\t'), command.size()));
    std::replace(command.begin(), command.end(), '_', ' ');
    row.command = command;
    row.context = ContextCaption(b.name);
    row.shortcut = GetKeyString(b.code);
    // The definition column stays empty for a binding that runs a command id.
    row.definition = IsCommandIdText(b.command) ? std::string() : b.command;
    return row;
}

}  // namespace

KeyboardMapReadResult KeyboardMapFile::Parse(std::string_view text)
{
    KeyboardMapReadResult result;
    // A UTF-8 byte-order mark at the very start is dropped before the UTF-8 check.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (!IsValidUtf8(text))
        return {{}, "The keyboard map is not UTF-8 text."};
    std::vector<std::string> lines = text::Split(text, '\n');
    bool signed_ = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // Lines may end in CR LF. Only the one carriage return before the line feed is removed, so
        // a lone one inside a line reaches ParseCommand and is refused there.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (IsSkipped(line))
            continue;
        if (!signed_) {
            // The signature must be the first line that is neither blank nor a comment; trimming
            // lets blanks surround it.
            if (text::Trim(line) != kKeyboardMapSignature)
                return {{}, "The file is not a keyboard map."};
            signed_ = true;
            continue;
        }
        std::string error;
        std::optional<KeyBinding> binding = ParseBindingLine(line, error);
        // Every failure returns an empty binding list with its message, so a caller never receives
        // part of a map.
        if (!binding)
            return {{}, LineError(i + 1, error)};
        if (result.bindings.size() == kMaxBindings)
            return {{}, LineError(i + 1, "too many bindings")};
        result.bindings.push_back(std::move(*binding));
    }
    if (!signed_)
        return {{}, "The file is not a keyboard map."};
    // The cycle check needs the whole map, so it runs only after every line has parsed; any cycle
    // found among the command strings fails the whole load.
    KeyBindingTable table(result.bindings);
    std::vector<int> cycle = FindCommandStringCycle(table);
    if (!cycle.empty())
        return {{}, "Keyboard map: " + CycleMessage(table, cycle)};
    return result;
}

std::string KeyboardMapFile::Format(const std::vector<KeyBinding>& bindings)
{
    // The second line starts with '#', so Parse skips it as a comment.
    std::string out = std::string(kKeyboardMapSignature) + "\n# name\tkey\tcommand\n";
    for (const KeyBinding& b : bindings) {
        // FormatName, FormatKeyCode and FormatCommand may throw, and then no text is returned at
        // all.
        out += FormatName(b.name) + "\t" + (b.code == 0 ? std::string("-") : FormatKeyCode(b.code)) + "\t" +
               FormatCommand(b.command) + "\n";
    }
    return out;
}

KeyboardMapReadResult KeyboardMapFile::Load(const std::filesystem::path& path)
{
    try {
        // Only FileError from reading is caught here; problems in the content come back from Parse
        // as the result's error.
        return Parse(ReadWholeFile(path));
    } catch (const FileError& e) {
        return {{}, "Cannot read the keyboard map " + path.string() + ": " + e.Reason()};
    }
}

void KeyboardMapFile::Save(const std::filesystem::path& path, const std::vector<KeyBinding>& bindings)
{
    // Format runs before the write starts, so a binding the format cannot hold throws without
    // touching the file.
    WriteFileAtomically(path, Format(bindings));
}

std::vector<KeyboardMapReportRow> KeyboardMapFile::ReportRows(const std::vector<KeyBinding>& bindings)
{
    std::vector<KeyboardMapReportRow> rows;
    for (const KeyBinding& b : bindings)
        rows.push_back(ReportRow(b));
    return rows;
}

std::string KeyboardMapFile::ReportText(const std::vector<KeyBinding>& bindings)
{
    std::string out = "Category\tContext\tCommand\tShortcut\tCommand Definition\n";
    for (const KeyboardMapReportRow& r : ReportRows(bindings))
        out += r.category + "\t" + r.context + "\t" + r.command + "\t" + r.shortcut + "\t" + r.definition + "\n";
    return out;
}

std::optional<std::string> LoadKeyboardMap(KeyBindingTable& table, const std::filesystem::path& path)
{
    KeyboardMapReadResult result = KeyboardMapFile::Load(path);
    if (!result.Ok())
        return result.error;
    // The table changes only after the whole map has been read without error.
    table.Load(std::move(result.bindings));
    return std::nullopt;
}

}  // namespace vantra

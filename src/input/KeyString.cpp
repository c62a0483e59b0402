/*
 * Turns key codes into text and back. VirtualKeyName and BaseName name one virtual key,
 * KeyWordText adds the modifier words, and GetKeyString and FormatKeyCode join the one or two
 * words of a code; FormatKeyCode also puts each word's context prefix in front. ParseKeyCode
 * reverses FormatKeyCode: it reads an optional context prefix, any modifiers and a key name,
 * looking the name up in a lower-case map built once from VirtualKeyName over every code.
 * FormatKeyCode parses its own text again and falls back to "0x" hexadecimal whenever that text
 * would not read back as the same code, so the map file keeps the exact value.
 */
#include "input/KeyString.h"

#include "input/ShortcutKeyWord.h"
#include "platform/Text.h"

#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace vantra {
namespace {

struct NamedKey {
    uint8_t vk;
    const char* name;
};

// Keys whose name is not their character. Navigation keys named here are the
// extended ones; without the extended bit they are the keypad's keys.
constexpr std::array kNamedKeys{
    NamedKey{0x03, "Break"},      NamedKey{0x08, "Backspace"},   NamedKey{0x09, "Tab"},
    NamedKey{0x0C, "Clear"},      NamedKey{0x0D, "Enter"},       NamedKey{0x10, "Shift"},
    NamedKey{0x11, "Ctrl"},       NamedKey{0x12, "Alt"},         NamedKey{0x13, "Pause"},
    NamedKey{0x14, "Caps Lock"},  NamedKey{0x1B, "Esc"},         NamedKey{0x20, "Space"},
    NamedKey{0x21, "Page Up"},    NamedKey{0x22, "Page Down"},   NamedKey{0x23, "End"},
    NamedKey{0x24, "Home"},       NamedKey{0x25, "Left"},        NamedKey{0x26, "Up"},
    NamedKey{0x27, "Right"},      NamedKey{0x28, "Down"},        NamedKey{0x2C, "Print Screen"},
    NamedKey{0x2D, "Insert"},     NamedKey{0x2E, "Delete"},      NamedKey{0x2F, "Help"},
    NamedKey{0x5B, "Left Win"},   NamedKey{0x5C, "Right Win"},   NamedKey{0x5D, "Menu"},
    NamedKey{0x6A, "Num *"},      NamedKey{0x6B, "Num +"},       NamedKey{0x6C, "Num Separator"},
    NamedKey{0x6D, "Num -"},      NamedKey{0x6E, "Num ."},       NamedKey{0x6F, "Num /"},
    NamedKey{0x90, "Num Lock"},   NamedKey{0x91, "Scroll Lock"}, NamedKey{0xBA, ";"},
    NamedKey{0xBB, "="},          NamedKey{0xBC, ","},           NamedKey{0xBD, "-"},
    NamedKey{0xBE, "."},          NamedKey{0xBF, "/"},           NamedKey{0xC0, "`"},
    NamedKey{0xDB, "["},          NamedKey{0xDC, "\\"},          NamedKey{0xDD, "]"},
    NamedKey{0xDE, "'"},          NamedKey{0xE2, "<>"},
};

// Page Up through Down, Insert and Delete: the keys VirtualKeyName prefixes with "Num " when the
// extended bit is clear.
bool IsKeypadTwin(uint8_t vk)
{
    return (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E;
}

// Linear scan of kNamedKeys; nullptr when the code has no entry, which sends BaseName to its VK_
// fallback.
const char* FindNamed(uint8_t vk)
{
    for (const NamedKey& k : kNamedKeys)
        if (k.vk == vk)
            return k.name;
    return nullptr;
}

// Letters and digits are their own character, 0x60 to 0x69 become "Num 0" to "Num 9", and 0x70 to
// 0x87 become F1 to F24 (0x74 gives 0x74 - 0x70 + 1 = "F5"). After that the table is searched, and
// any code still unnamed is written as two hex digits, such as "VK_07".
std::string BaseName(uint8_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= 0x60 && vk <= 0x69)
        return "Num " + std::string(1, static_cast<char>('0' + vk - 0x60));
    if (vk >= 0x70 && vk <= 0x87)
        return "F" + std::to_string(vk - 0x70 + 1);
    if (const char* name = FindNamed(vk))
        return name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "VK_%02X", vk);
    return buf;
}

// Modifiers always come out in the order Ctrl, Alt, Shift, whatever order a parsed text had; the
// context bits are not part of this text.
std::string KeyWordText(uint16_t word)
{
    std::string text;
    if (word & kKeyCtrl)
        text += "Ctrl+";
    if (word & kKeyAlt)
        text += "Alt+";
    if (word & kKeyShift)
        text += "Shift+";
    return text + VirtualKeyName(static_cast<uint8_t>(word & kKeyVirtualMask), (word & kKeyExtended) != 0);
}

// The collection bit wins over any staff context; a word with neither gives an empty prefix, so
// nothing is written in front of the key.
const char* ContextPrefix(uint16_t word)
{
    if (word & kKeyCollection)
        return "Colln:";
    switch (ContextOf(word)) {
    case KeyContext::Pipes: return "Pipes:";
    case KeyContext::Drums: return "Drums:";
    case KeyContext::Other: return "Other:";
    default: return "";
    }
}

// Bit 8 is never set by a key source; such a word can only be written as a
// number.
bool HasTextForm(uint16_t word)
{
    // A word needs a virtual key, and may not carry the collection bit together with a staff
    // context, because ContextPrefix could write only one of them.
    return (word & 0x0100) == 0 && (word & kKeyVirtualMask) != 0 &&
           !((word & kKeyCollection) && (word & kKeyContextMask));
}

struct KeyOfName {
    uint8_t vk;
    bool extended;
};

// Every key's name, in lower case, with the first key (lowest code, the
// plain form before the extended one) that carries it; made once, as a
// keyboard map names a key on each of its hundreds of lines.
const std::unordered_map<std::string, KeyOfName>& KeysByName()
{
    // For example "Left" is only the extended 0x25 and "Num Left" only the plain one, while "F5",
    // the name of both forms of 0x74, maps to the plain key because try_emplace keeps the first
    // entry.
    static const std::unordered_map<std::string, KeyOfName> keys = [] {
        std::unordered_map<std::string, KeyOfName> byName;
        for (int vk = 1; vk < 256; ++vk) {
            for (bool ext : {false, true})
                byName.try_emplace(text::ToLower(VirtualKeyName(static_cast<uint8_t>(vk), ext)),
                                   KeyOfName{static_cast<uint8_t>(vk), ext});
        }
        return byName;
    }();
    return keys;
}

std::optional<uint8_t> ParseKeyName(std::string_view name, bool& extended)
{
    const auto& keys = KeysByName();
    // Lower-casing both the stored names and the looked-up text makes names case-insensitive.
    const auto found = keys.find(text::ToLower(name));
    if (found == keys.end())
        return std::nullopt;
    extended = found->second.extended;
    return found->second.vk;
}

// Strips a recognised prefix from text in place; at least one character must follow it. The result
// always has a value: 0 when no prefix matched.
std::optional<uint16_t> ParseContextPrefix(std::string_view& text)
{
    static constexpr std::array<std::pair<const char*, uint16_t>, 4> kPrefixes{{
        {"Colln:", kKeyCollection}, {"Pipes:", 0x4000}, {"Drums:", 0x8000}, {"Other:", 0xC000}}};
    for (const auto& [prefix, bits] : kPrefixes) {
        std::string_view p(prefix);
        if (text.size() > p.size() && text::EqualsNoCase(text.substr(0, p.size()), p)) {
            text.remove_prefix(p.size());
            return bits;
        }
    }
    return uint16_t{0};
}

std::optional<uint16_t> ParseKeyWord(std::string_view text)
{
    // ParseContextPrefix always yields a value, so the dereference cannot meet nullopt.
    uint16_t word = *ParseContextPrefix(text);
    static constexpr std::array<std::pair<const char*, uint16_t>, 3> kMods{{
        {"Ctrl+", kKeyCtrl}, {"Alt+", kKeyAlt}, {"Shift+", kKeyShift}}};
    // Passes repeat until one strips nothing, so modifiers may come in any order and a repeated
    // one only sets its bit again. Each needs text after it, so "Ctrl+" alone is left for
    // ParseKeyName and fails.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, bit] : kMods) {
            std::string_view p(prefix);
            if (text.size() > p.size() && text::EqualsNoCase(text.substr(0, p.size()), p)) {
                text.remove_prefix(p.size());
                word |= bit;
                more = true;
            }
        }
    }
    bool extended = false;
    std::optional<uint8_t> vk = ParseKeyName(text, extended);
    if (!vk)
        return std::nullopt;
    // The extended flag comes from the matched name, not from anything else in the text.
    return static_cast<uint16_t>(word | *vk | (extended ? kKeyExtended : 0));
}

std::optional<uint32_t> ParseHexCode(std::string_view text)
{
    // Accepts "0x" or "0X" followed by one to eight digits; the length limit of 10 keeps the value
    // within 32 bits. For example "0x1A" gives 1 * 16 + 10 = 26.
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text.substr(2)) {
        int digit = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

std::string FormatHex(uint32_t code)
{
    char buf[16];
    // Upper-case digits without padding, so 26 is written "0x1A", which ParseHexCode reads back.
    std::snprintf(buf, sizeof buf, "0x%X", code);
    return buf;
}

}  // namespace

std::string VirtualKeyName(uint8_t vk, bool extended)
{
    // Extended Enter, Ctrl and Alt have names of their own, so the extended bit survives a round
    // trip for them.
    if (vk == 0x0D && extended)
        return "Num Enter";
    if (vk == 0x11 && extended)
        return "Right Ctrl";
    if (vk == 0x12 && extended)
        return "Right Alt";
    if (IsKeypadTwin(vk) && !extended)
        return "Num " + BaseName(vk);
    return BaseName(vk);
}

std::string GetKeyString(uint32_t keyCode)
{
    // Code 0 means no key and is shown as empty text.
    if (keyCode == 0)
        return {};
    if (!IsTwoKeyCode(keyCode))
        return KeyWordText(static_cast<uint16_t>(keyCode));
    return KeyWordText(FirstKeyOf(keyCode)) + ", " + KeyWordText(SecondKeyOf(keyCode));
}

std::string FormatKeyCode(uint32_t keyCode)
{
    uint16_t first = FirstKeyOf(keyCode);
    uint16_t second = SecondKeyOf(keyCode);
    // Code 0, and any code with a word lacking a text form, goes straight to hexadecimal.
    bool textual = keyCode != 0 && HasTextForm(first) && (!IsTwoKeyCode(keyCode) || HasTextForm(second));
    if (!textual)
        return FormatHex(keyCode);
    std::string text = ContextPrefix(first) + KeyWordText(first);
    if (IsTwoKeyCode(keyCode))
        text += ", " + std::string(ContextPrefix(second)) + KeyWordText(second);
    // Some names do not tell the extended bit apart; such codes stay numeric.
    if (ParseKeyCode(text) == keyCode)
        return text;
    return FormatHex(keyCode);
}

std::optional<uint32_t> ParseKeyCode(std::string_view text)
{
    // Surrounding blanks are ignored. Hex is tried before names, so a "0x" text is never read as a
    // key name.
    std::string trimmed = text::Trim(text);
    std::string_view t(trimmed);
    if (auto hex = ParseHexCode(t))
        return hex;
    if (auto single = ParseKeyWord(t))
        return *single;
    // A pair: try every ", " as the separator (the comma key's own name is ",").
    for (size_t pos = t.find(", "); pos != std::string_view::npos; pos = t.find(", ", pos + 1)) {
        // The first separator that splits the text into two valid words wins, with the first word
        // in the high 16 bits. For example, "Ctrl+,, B" has its first ", " at index 6, which gives
        // "Ctrl+," and "B".
        auto first = ParseKeyWord(t.substr(0, pos));
        auto second = first ? ParseKeyWord(t.substr(pos + 2)) : std::nullopt;
        if (first && second)
            return (static_cast<uint32_t>(*first) << 16) | *second;
    }
    return std::nullopt;
}

}  // namespace vantra

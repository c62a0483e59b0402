#include "input/ShortcutText.h"

#include "input/CommandText.h"
#include "input/KeyString.h"
#include "platform/Text.h"

#include <array>
#include <limits>
#include <optional>

namespace vantra {
namespace {

// Removes every occurrence of the first tag that occurs; its context number.
int RemoveContextTag(std::string& label)
{
    static constexpr std::array<const char*, 3> kTags{"(Pipes)", "(Drums)", "(Other)"};
    for (size_t i = 0; i < kTags.size(); ++i) {
        if (label.find(kTags[i]) != std::string::npos) {
            label = text::Replace(label, kTags[i], "");
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Tab form: the label before the first tab (noted before the tags were
// removed). Otherwise the whole label with the character at that position
// made a blank.
std::string BaseLabel(const std::string& label, size_t tabPos, bool tabForm)
{
    if (tabForm)
        return tabPos == std::string::npos ? label : label.substr(0, std::min(tabPos, label.size()));
    std::string base = label;
    if (tabPos != std::string::npos && tabPos < base.size())
        base[tabPos] = ' ';
    return base;
}

std::string Compose(const std::string& base, uint32_t code, bool tabForm)
{
    std::string keyText = GetKeyString(code);
    std::string composed = tabForm ? base + "\t" + keyText : base + "\t(" + keyText + ")";
    return text::Trim(composed);
}

}  // namespace

int GetShortcutText(const KeyBindingTable& table, int value, std::string& label, uint32_t* keyOut, bool mask,
                    bool tabForm)
{
    size_t tabPos = label.find('\t');
    if (keyOut)
        *keyOut = 0;
    int context = RemoveContextTag(label);
    std::string base = BaseLabel(label, tabPos, tabForm);
    if (mask)
        value &= 0x2FFF;
    if (value < 0) {
        int binding = value == std::numeric_limits<int>::min() ? -1 : -value;
        if (table.IsValidIndex(binding))
            label = Compose(base, table.Binding(binding).code, tabForm);
        return context;
    }
    if (std::optional<int> b = table.FindCommandText(FormatCommandId(static_cast<uint32_t>(value)))) {
        uint32_t code = table.Binding(*b).code;
        if (keyOut)
            *keyOut = code;
        label = Compose(base, code, tabForm);
    }
    return context;
}

std::string ShortcutForCommand(const KeyBindingTable& table, uint32_t commandId, int instrumentMenuBase)
{
    std::optional<int> binding;
    if (commandId >= 0x4000 && commandId <= 0x4A00)
        binding = static_cast<int>(commandId & 0xFF) + instrumentMenuBase;
    else if (commandId >= KeyBindingTable::kFirstUserCommandId && commandId <= KeyBindingTable::kLastUserCommandId)
        binding = table.UserCommandBinding(commandId);
    else {
        std::string label;
        GetShortcutText(table, static_cast<int>(commandId), label, nullptr, false, true);
        return label;
    }
    return binding && table.IsValidIndex(*binding) ? GetKeyString(table.Binding(*binding).code) : std::string();
}

std::string CommandKeyIn(const KeyBindingTable& table, uint32_t commandId, uint16_t context)
{
    constexpr uint16_t kContextBits = 0xE000;
    const std::string text = FormatCommandId(commandId);
    std::optional<uint32_t> plain;
    for (int i = 0; i < table.Count(); ++i) {
        const KeyBinding& binding = table.Binding(i);
        if (binding.code == 0 || binding.command != text)
            continue;
        const auto first = static_cast<uint16_t>(binding.code > 0xFFFF ? binding.code >> 16 : binding.code);
        if ((first & kContextBits) == context)
            return GetKeyString(binding.code);
        if ((first & kContextBits) == 0 && !plain)
            plain = binding.code;
    }
    return plain ? GetKeyString(*plain) : std::string();
}

std::string IdlePrompt(const KeyBindingTable& table)
{
    constexpr uint32_t kHelpTopics = 57667;
    std::string keys = ShortcutForCommand(table, kHelpTopics, 0);
    const size_t tab = keys.find('\t');
    if (tab != std::string::npos) keys = keys.substr(tab + 1);
    if (keys.empty()) return "For Help, choose Help > Help Topics";
    return "For Help, press " + keys;
}

}  // namespace vantra

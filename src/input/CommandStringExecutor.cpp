#include "input/CommandStringExecutor.h"

#include "input/CommandStringNames.h"
#include "input/CommandText.h"
#include "input/ShortcutLookup.h"

#include <optional>

namespace vantra {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

uint32_t TypedNumberWord(int position, uint32_t low)
{
    return ((static_cast<uint32_t>(position) & 0xFF) << 8) | low;
}

void ToggleInvisible(CommandStringSink& sink, std::optional<bool> on)
{
    if (!sink.HasView() || !sink.HasCurrentStaff())
        return;
    sink.SetShowInvisibleNotes(on ? *on : !sink.ShowsInvisibleNotes());
}

}  // namespace

CommandStringResult CommandStringExecutor::Execute(int binding, CommandStringSink& sink) const
{
    if (!m_table.IsValidIndex(binding))
        return CommandStringResult::NoSuchBinding;
    if (sink.HasView() && !sink.HasOpenUndoBlock())
        sink.BeginUndoBlock();
    CommandStringResult result = Run(binding, sink, 1);
    if (sink.HasView())
        sink.CloseUndoBlock();
    return result;
}

// Nested runs share the outer run's undo block and leave closing it to the
// outermost run.
CommandStringResult CommandStringExecutor::Run(int binding, CommandStringSink& sink, int level) const
{
    if (level > kMaxNesting)
        return CommandStringResult::TooDeep;
    return RunString(m_table.Binding(binding).command, sink, level);
}

CommandStringResult CommandStringExecutor::RunText(std::string_view text, CommandStringSink& sink) const
{
    if (!IsCommandIdText(text))
        return RunString(text, sink, 1);
    if (std::optional<uint32_t> id = ParseCommandId(text))
        DeliverId(*id, sink);
    return CommandStringResult::Done;
}

CommandStringResult CommandStringExecutor::RunString(std::string_view s, CommandStringSink& sink, int level) const
{
    for (size_t i = 0; i < s.size(); ++i) {
        // Too deep stops the whole run: a string that named itself several
        // times would otherwise multiply its runs at every level.
        if (HandleChar(s, i, sink, level) == CommandStringResult::TooDeep)
            return CommandStringResult::TooDeep;
    }
    return CommandStringResult::Done;
}

CommandStringResult CommandStringExecutor::HandleChar(std::string_view s, size_t& i, CommandStringSink& sink,
                                                      int level) const
{
    char c = s[i];
    if (sink.HasView() && sink.TypedNumberPosition() != 0 && !IsDigit(c))
        sink.SendTypedNumber(TypedNumberWord(sink.TypedNumberPosition(), 4));  // ends the typed number
    if (c == '(' || c == ')')
        ToggleInvisible(sink, c == '(');
    else if (IsDigit(c))
        HandleDigit(c, sink);
    else if (c == '@' && sink.HasView())
        sink.SendTypedNumber(0);
    else if (IsNoteLetter(c))
        HandleLetter(c, i + 1 < s.size() ? s[i + 1] : '\0', sink);
    else if (c == '[') {
        size_t close = s.find(']', i + 1);
        if (close == std::string_view::npos)
            return CommandStringResult::Done;
        std::string_view name = s.substr(i + 1, close - i - 1);
        i = close;
        return HandleBracket(name, sink, level);
    }
    return CommandStringResult::Done;
}

void CommandStringExecutor::HandleDigit(char c, CommandStringSink& sink) const
{
    if (sink.HasView() && sink.TypedNumberPosition() != 0) {
        sink.SendTypedNumber(TypedNumberWord(sink.TypedNumberPosition(), static_cast<uint8_t>(c)));
        return;
    }
    std::optional<int> b = FindDigitBinding(m_table, c);
    std::optional<uint32_t> id = b ? ParseCommandId(m_table.Binding(*b).command) : std::nullopt;
    if (id && sink.HasView())
        sink.SendViewCommand(*id);
}

void CommandStringExecutor::HandleLetter(char c, char next, CommandStringSink& sink) const
{
    std::optional<int> b = FindLetterBinding(m_table, c, next);
    std::optional<uint32_t> id = b ? ParseCommandId(m_table.Binding(*b).command) : std::nullopt;
    if (id && sink.HasView())
        sink.SendViewCommand(*id);
}

CommandStringResult CommandStringExecutor::HandleBracket(std::string_view name, CommandStringSink& sink,
                                                         int level) const
{
    if (name == "Edit.Invisible") {
        ToggleInvisible(sink, std::nullopt);
        return CommandStringResult::Done;
    }
    std::optional<int> b = FindBracketedBinding(m_table, name);
    if (!b)
        return CommandStringResult::Done;
    const std::string& text = m_table.Binding(*b).command;
    if (!IsCommandIdText(text))
        return Run(*b, sink, level + 1);
    if (std::optional<uint32_t> id = ParseCommandId(text))
        DeliverId(*id, sink);
    return CommandStringResult::Done;
}

void CommandStringExecutor::DeliverId(uint32_t id, CommandStringSink& sink) const
{
    ShortcutKind kind = KindForCommandId(id);
    if (sink.HasView() && (kind == kKindNoteKey || kind == kKindViewKey))
        sink.SendViewCommand(id);
    else if (id < 0x2000)
        sink.SendSysChar(id & ~0x1000u);
    else if (id <= 0x2FFF)
        sink.SendSysCommand((id & ~0x2000u) | 0xF000u);
    else if (id >= 0xF000 && id <= 0xF180)
        sink.PostActiveFrameSysCommand(id);
    else
        sink.SendFrameCommand(id);
}

}  // namespace vantra

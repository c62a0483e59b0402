/*
 * Checks a key binding's command string before it is accepted. A character walk allows only note
 * letters, digits, quotes, commas, parentheses, '@' followed by a digit, and bracketed names that
 * resolve to other bindings. A depth-first search then follows those bracketed names from binding
 * to binding and reports the first loop it finds. CheckCommandStringEdit runs the walk on the new
 * text first, then runs the search on an edited copy of the table. Each error carries a message
 * plus the start and length of the text it concerns.
 */
#include "input/CommandStringCheck.h"

#include "input/CommandStringNames.h"
#include "input/CommandText.h"

#include <algorithm>
#include <functional>

namespace vantra {
namespace {

// Every syntax error carries the same text; only the start and length, which pick out the
// characters at fault, vary.
CommandStringError SyntaxError(size_t start, size_t length)
{
    return CommandStringError{kInvalidCommandStringText, start, length};
}

bool IsPlainAccepted(char c)
{
    return c == '"' || c == '\'' || c == ',' || (c >= '0' && c <= '9') || IsNoteLetter(c);
}

// Counts open parentheses and brackets, and remembers where the most recent bracketed name sits,
// so that an unbalanced string can be reported at that name.
struct SyntaxWalk {
    int parens = 0;
    int brackets = 0;
    size_t lastNameStart = 0;
    size_t lastNameLength = 0;
};

// One character; on success i stands on the last character used.
std::optional<CommandStringError> CheckChar(const KeyBindingTable& table, std::string_view s, size_t& i,
                                            SyntaxWalk& walk)
{
    char c = s[i];
    if (IsPlainAccepted(c))
        return std::nullopt;
    switch (c) {
    case '(': ++walk.parens; return std::nullopt;
    case ')': --walk.parens; return std::nullopt;
    case ']': --walk.brackets; return std::nullopt;
    case '@':
        if (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')
            return std::nullopt;
        // A digit must follow '@': in "@x" the error is reported at the x, and an '@' at the end,
        // with nothing after it, is reported at the '@' itself.
        return i + 1 < s.size() ? SyntaxError(i + 1, 1) : SyntaxError(i, 1);
    case '[': {
        size_t close = s.find(']', i + 1);
        if (close == std::string_view::npos)
            return SyntaxError(i, 1);
        ++walk.brackets;
        walk.lastNameStart = i + 1;
        walk.lastNameLength = close - i - 1;
        if (!FindBracketedBinding(table, s.substr(i + 1, close - i - 1)))
            return SyntaxError(i + 1, close - i - 1);
        // Stopping one character short lets the loop's ++i land on ']', which undoes the
        // ++walk.brackets above. For "C[x]", the '[' at 1 moves i to 2.
        i = close - 1;  // the closing bracket is taken in its own turn
        return std::nullopt;
    }
    default: return SyntaxError(i, 1);
    }
}

std::vector<KeyBinding> WithCommand(const KeyBindingTable& table, int binding, std::string_view text)
{
    std::vector<KeyBinding> bindings = table.Bindings();
    bindings.at(static_cast<size_t>(binding)).command = std::string(text);
    return bindings;
}

}  // namespace

std::optional<CommandStringError> CheckCommandStringSyntax(const KeyBindingTable& table, std::string_view s)
{
    SyntaxWalk walk;
    for (size_t i = 0; i < s.size(); ++i)
        if (auto error = CheckChar(table, s, i, walk))
            return error;
    if (walk.parens == 0 && walk.brackets == 0)
        return std::nullopt;
    // Only reached when a count is off, for example after a stray ')' or ']'. The span reported is
    // that of the last bracketed name, or 0 and 0 when there was none.
    return SyntaxError(walk.lastNameStart, walk.lastNameLength);
}

std::vector<int> NestedCommandStrings(const KeyBindingTable& table, int binding)
{
    std::vector<int> nested;
    std::string_view s = table.Binding(binding).command;
    if (IsCommandIdText(s))
        return nested;
    for (size_t open = s.find('['); open != std::string_view::npos; open = s.find('[', open + 1)) {
        size_t close = s.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        std::string_view name = s.substr(open + 1, close - open - 1);
        // The name Edit.Invisible is never followed. Bindings whose commands are plain ids are
        // also left out, since they name no further bindings.
        std::optional<int> b = name == "Edit.Invisible" ? std::nullopt : FindBracketedBinding(table, name);
        if (b && !IsCommandIdText(table.Binding(*b).command))
            nested.push_back(*b);
        open = close;
    }
    return nested;
}

std::vector<int> FindCommandStringCycle(const KeyBindingTable& table)
{
    enum Mark : char { kUnseen, kOnPath, kDone };
    std::vector<Mark> marks(static_cast<size_t>(table.Count()), kUnseen);
    std::vector<int> path;
    std::vector<int> cycle;
    std::function<bool(int)> visit = [&](int b) {
        marks[static_cast<size_t>(b)] = kOnPath;
        path.push_back(b);
        for (int next : NestedCommandStrings(table, b)) {
            if (marks[static_cast<size_t>(next)] == kOnPath) {
                auto from = std::find(path.begin(), path.end(), next);
                // The path from next's first visit onward, with next appended again, is the cycle:
                // bindings 2 -> 5 -> 2 give [2, 5, 2].
                cycle.assign(from, path.end());
                cycle.push_back(next);
                return true;
            }
            if (marks[static_cast<size_t>(next)] == kUnseen && visit(next))
                return true;
        }
        path.pop_back();
        marks[static_cast<size_t>(b)] = kDone;
        return false;
    };
    for (int b = 0; b < table.Count(); ++b)
        if (marks[static_cast<size_t>(b)] == kUnseen && visit(b))
            return cycle;
    return {};
}

std::optional<CommandStringError> CheckCommandStringEdit(const KeyBindingTable& table, int binding,
                                                         std::string_view text)
{
    if (auto error = CheckCommandStringSyntax(table, text))
        return error;
    if (!table.IsValidIndex(binding))
        return std::nullopt;
    // The edit is tried on a copy, so the search sees the new text while the caller's table is
    // left unchanged.
    KeyBindingTable edited(WithCommand(table, binding, text));
    std::vector<int> cycle = FindCommandStringCycle(edited);
    if (cycle.empty())
        return std::nullopt;
    return CommandStringError{CycleMessage(edited, cycle), 0, text.size()};
}

std::string CycleMessage(const KeyBindingTable& table, const std::vector<int>& cycle)
{
    std::string message = "A command string cannot run itself: ";
    for (size_t i = 0; i < cycle.size(); ++i) {
        if (i > 0)
            message += " -> ";
        message += std::string(CutAtAny(table.Binding(cycle[i]).name, "\t"));
    }
    return message;
}

}  // namespace vantra

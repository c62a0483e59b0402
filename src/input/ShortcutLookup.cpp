#include "input/ShortcutLookup.h"

#include "input/CommandText.h"

#include <optional>

namespace vantra {
namespace {

// Bisection over the sorted keys, with the midpoints the table's order
// implies; with equal codes the one found is the one these midpoints reach.
std::optional<int> FindSorted(const KeyBindingTable& table, uint32_t search)
{
    int lo = 0;
    int hi = table.KeyedCount();
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (mid >= table.KeyedCount())
            return std::nullopt;
        uint32_t code = table.SortedKey(mid);
        if (search == code)
            return mid;
        if (search < code)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return std::nullopt;
}

bool PairBeginsWith(const KeyBindingTable& table, uint32_t first)
{
    for (int p = table.FirstTwoKey(); p < table.KeyedCount(); ++p)
        if ((table.SortedKey(p) >> 16) == first)
            return true;
    return false;
}

// The first key of a pair a single-key hit may begin: the key as found, or
// the key without extended flag and context.
uint16_t PairPrefixFor(const KeyBindingTable& table, uint32_t search)
{
    for (int p = table.FirstTwoKey(); p < table.KeyedCount(); ++p) {
        uint32_t high = table.SortedKey(p) >> 16;
        if (high == search)
            return static_cast<uint16_t>(search);
        if (high == (search & 0xFFF))
            return static_cast<uint16_t>(search & 0xFFF);
    }
    return 0;
}

uint32_t Widen(uint32_t search, int tries)
{
    if (tries == 1)
        search &= ~0x0000C000u;
    else if (tries == 2)
        search &= ~0x0000E000u;
    if (search >= 0x60 && search <= 0x69)
        search -= 0x30;  // a keypad digit falls back to the digit key
    return search;
}

void WriteMessage(KeyMessage& msg, uint32_t message, uint64_t wParam, int64_t lParam)
{
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
}

ShortcutKind WriteCommandMessage(KeyMessage& msg, uint32_t id)
{
    ShortcutKind kind = KindForCommandId(id);
    switch (kind) {
    case kKindSysKey: WriteMessage(msg, kMsgSysKeyDown, id & ~0x1000u, kSysKeyAltDown); break;
    case kKindSysCommandShort:
    case kKindSysCommand: WriteMessage(msg, kMsgSysCommand, DeliveredCommandId(id), 0); break;
    default: WriteMessage(msg, kMsgCommand, id, 0); break;
    }
    return kind;
}

int NotFound(uint16_t& key, uint16_t& pending, ShortcutDispatch& dispatch, int flags)
{
    pending = 0;
    key = 0;
    dispatch.binding = kBindingNotFound;
    return flags | kShortcutNotFound;
}

int Hit(const KeyBindingTable& table, int position, uint32_t search, uint16_t& key, uint16_t& pending,
        ShortcutDispatch& dispatch, int flags)
{
    int b = table.SortedIndex(position);
    const std::string& text = table.Binding(b).command;
    std::optional<uint32_t> id = ParseCommandId(text);
    if (IsCommandIdText(text) && !id)
        return NotFound(key, pending, dispatch, flags);  // "0x" without digits names nothing
    dispatch.binding = b;
    dispatch.key = search;
    if (pending != 0 || table.TwoKeyWait() == 0) {
        pending = 0;
    } else if (uint16_t prefix = PairPrefixFor(table, search)) {
        pending = prefix;
        flags |= kShortcutMayContinue;
    }
    key = 0;
    if (!id) {
        WriteMessage(dispatch.msg, kMsgExecuteCommandString, static_cast<uint64_t>(b), 0);
        return flags | kKindCommandString;
    }
    return flags | WriteCommandMessage(dispatch.msg, *id);
}

}  // namespace

ShortcutKind KindForCommandId(uint32_t id)
{
    if ((id >= 0x6051 && id <= 0x6066) || (id >= 0x6451 && id <= 0x6465))
        return kKindNoteKey;
    if (id >= 0x5000 && id <= 0x5FFF)
        return kKindViewKey;
    if (id < 0x2000)
        return kKindSysKey;
    if (id <= 0x2FFF)
        return kKindSysCommandShort;
    if (id >= 0xF000 && id <= 0xF180)
        return kKindSysCommand;
    return kKindCommand;
}

uint32_t DeliveredCommandId(uint32_t id)
{
    return KindForCommandId(id) == kKindSysCommandShort ? (id & ~0x2000u) | 0xF000u : id;
}

int LookupShortcutKey(const KeyBindingTable& table, uint16_t& key, uint16_t& pending, ShortcutDispatch& dispatch)
{
    uint32_t search = pending != 0 ? (static_cast<uint32_t>(pending) << 16) | (key & kSecondKeyMask) : key;
    dispatch.binding = 0;
    dispatch.key = search;
    int flags = 0;
    int tries = 0;
    bool secondAlone = false;
    while (search != 0 && table.KeyedCount() >= 1 && tries < 3) {
        if (std::optional<int> position = FindSorted(table, search))
            return Hit(table, *position, search, key, pending, dispatch, flags);
        if (pending == 0 && PairBeginsWith(table, search)) {
            pending = static_cast<uint16_t>(search);
            key = 0;
            dispatch.binding = kBindingPendingFirstKey;
            return kKindPendingFirstKey;
        }
        if (pending != 0 && tries == 2 && !secondAlone) {
            search = key;  // the pair is not bound: the second key alone
            tries = 0;
            flags |= kShortcutFirstKeyHeld;
            secondAlone = true;
            continue;
        }
        ++tries;
        search = Widen(search, tries);
    }
    return NotFound(key, pending, dispatch, flags);
}

}  // namespace vantra

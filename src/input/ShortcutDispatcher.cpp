/*
 * Handles key presses for the main frame. Each key-down is turned into a key word and either
 * handed to a view that is taking a typed number, or looked up against the pending first key.
 * Dispatch then reports it and delivers it through ShortcutDelivery. When a key may begin a pair,
 * the dispatch is kept, and the second-key timer delivers it alone if no second key arrives. A
 * separate status timer clears the status line and the key state after a longer pause.
 */
#include "input/ShortcutDispatcher.h"

#include "input/KeyStatusText.h"

namespace vantra {
namespace {

constexpr uint8_t kVkShift = 16;
constexpr uint8_t kVkAlt = 18;
constexpr uint8_t kVkEscape = 27;

// Virtual keys 16 through 18, from kVkShift to kVkAlt, count as modifiers. They only relabel the
// panel and are never looked up.
bool IsModifierKey(uint8_t vk)
{
    return vk >= kVkShift && vk <= kVkAlt;
}

uint32_t StatusWParam(int binding)
{
    return static_cast<uint32_t>(binding);
}

}  // namespace

bool ShortcutDispatcher::OnKeyDown(const KeyPress& press)
{
    if (press.plainKeyToEdit)
        return false;
    if (IsModifierKey(press.stroke.virtualKey)) {
        m_delivery.NotifyModifiersChanged();
        return false;
    }
    // Any new key ends the wait for a second key. The pending first key stays in m_pendingKey, so
    // the lookup can pair it with this key.
    m_delivery.KillSecondKeyTimer();
    m_secondKeyTimer = false;
    m_key = BuildKeyWord(press.stroke, press.target);
    int typed = m_delivery.ActiveViewTypedNumberPosition();
    if (!(m_key & kKeyCollection) && typed != 0) {
        // While the view takes a typed number every key goes to it.
        m_delivery.SendTypedNumberKey(((static_cast<uint32_t>(typed) & 0xFF) << 8) | press.stroke.virtualKey);
        return true;
    }
    ShortcutDispatch record;
    record.msg = press.msg;
    int result = LookupShortcutKey(m_table, m_key, m_pendingKey, record);
    return Dispatch(result, record);
}

bool ShortcutDispatcher::OnKeyUp(uint8_t virtualKey)
{
    if (IsModifierKey(virtualKey) || virtualKey == kVkEscape)
        m_delivery.NotifyModifiersChanged();
    return false;
}

void ShortcutDispatcher::OnSecondKeyTimer()
{
    // A timer tick that arrives after a key has already ended the wait is ignored.
    if (!m_secondKeyTimer)
        return;
    m_pendingKey = 0;
    m_key = 0;
    m_delivery.KillSecondKeyTimer();
    m_secondKeyTimer = false;
    // The kept dispatch is delivered alone. Masking to the low four bits strips the flags stored
    // with the kind, so Deliver can match it.
    Dispatch(m_lastKind & 0xF, m_lastDispatch);
}

void ShortcutDispatcher::OnStatusTimer()
{
    // While a second key is awaited, the status timer leaves the pending key and the prompt alone.
    if (!m_statusTimer || m_secondKeyTimer)
        return;
    m_delivery.ShowIdlePrompt();
    m_delivery.ResetViewKeyState();
    m_pendingKey = 0;
    m_key = 0;
    m_delivery.KillStatusTimer();
    m_statusTimer = false;
}

void ShortcutDispatcher::OnCancelKeyEntry()
{
    m_pendingKey = 0;
    m_key = 0;
    m_delivery.NotifyKeyEntryCancelled();
}

void ShortcutDispatcher::OnKeyStatusShown()
{
    m_delivery.KillStatusTimer();
    // The status stays six times the two-key wait, for example a 500 ms wait keeps it for 3000 ms.
    m_delivery.StartStatusTimer(6 * TwoKeyWait());
    m_statusTimer = true;
}

bool ShortcutDispatcher::Dispatch(int result, ShortcutDispatch record)
{
    if (result & kShortcutFirstKeyHeld) {
        // The earlier key that was waiting for a second key is delivered alone before the current
        // key.
        Dispatch(m_lastKind & 0xF, m_lastDispatch);
        result &= ~kShortcutFirstKeyHeld;
    }
    if (!(result & kShortcutMayContinue)) {
        m_delivery.NotifyMacroRecorder(record.binding);
        m_delivery.PostKeyStatus(StatusWParam(record.binding), record.key);
    }
    // The record is kept before delivery, so a later timer tick or held first key can deliver it
    // again.
    m_lastKind = result;
    m_lastDispatch = record;
    // A key that no binding takes is swallowed. Its status notice has already been posted.
    if (result & kShortcutNotFound)
        return true;
    bool answer = Deliver(result, record);
    if (result & kShortcutMayContinue) {
        m_delivery.PostKeyStatus(StatusWParam(record.binding) | kKeyStatusWaitBit, record.key);
        m_delivery.StartSecondKeyTimer(TwoKeyWait());
        m_secondKeyTimer = true;
        return true;
    }
    return answer;
}

// By the kind as a whole value: a kind carrying the wait flag matches none
// of these; its delivery waits in the kept record.
bool ShortcutDispatcher::Deliver(int kind, ShortcutDispatch& record)
{
    switch (kind) {
    case kKindNoteKey:
    case kKindViewKey:
        if (m_delivery.ActiveFrameIsMainFrame())
            return true;
        return m_delivery.HasActiveView() ? m_delivery.PostToActiveView(record.msg)
                                          : m_delivery.PostToFrame(record.msg);
    case kKindSysKey: return m_delivery.BasePreTranslate(record.msg);
    case kKindSysCommandShort:
    case kKindCommand: return m_delivery.PostToFrame(record.msg);
    case kKindSysCommand:
        if (m_delivery.ActiveFrameIsMainFrame())
            return true;
        if (m_delivery.HasActiveFrame())
            return m_delivery.PostToActiveFrame(record.msg);
        // A system command with no active frame to take it runs as a command string on the active
        // view.
        [[fallthrough]];
    case kKindCommandString:
        m_delivery.PostToFrameWithActiveView(record.msg);
        return true;
    default: return true;
    }
}

}  // namespace vantra

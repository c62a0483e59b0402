#pragma once

// The main frame's keyboard shortcuts: builds the key word of each key
// press, looks it up, carries the result out by its kind, and runs the
// two-key wait and the status timer.

#include "input/KeyBindingTable.h"
#include "input/ShortcutDelivery.h"
#include "input/ShortcutKeyWord.h"
#include "input/ShortcutLookup.h"

#include <cstdint>

namespace vantra {

struct KeyPress {
    KeyMessage msg;
    KeyStroke stroke;
    KeyTarget target;
    // The key goes to a text edit and is a plain key down (not a system key).
    bool plainKeyToEdit = false;
};

class ShortcutDispatcher {
public:
    ShortcutDispatcher(const KeyBindingTable& table, ShortcutDelivery& delivery)
        : m_table(table), m_delivery(delivery)
    {
    }

    // A key down; true when the key was consumed (false: base handling).
    bool OnKeyDown(const KeyPress& press);
    // A key up; true when consumed.
    bool OnKeyUp(uint8_t virtualKey);
    // The wait for a second key is over: the first key's own binding runs.
    void OnSecondKeyTimer();
    // The status text has stood long enough.
    void OnStatusTimer();
    // The score view cancelled its key state.
    void OnCancelKeyEntry();
    // Carries out a lookup result.
    bool Dispatch(int result, ShortcutDispatch record);
    // The key-status notice arrived: the status timer starts again.
    void OnKeyStatusShown();

    uint16_t PendingKey() const { return m_pendingKey; }
    bool WaitingForSecondKey() const { return m_secondKeyTimer; }
    const ShortcutDispatch& LastDispatch() const { return m_lastDispatch; }
    int LastDispatchKind() const { return m_lastKind; }

private:
    bool Deliver(int kind, ShortcutDispatch& record);
    int TwoKeyWait() const { return m_table.TwoKeyWait(); }

    const KeyBindingTable& m_table;
    ShortcutDelivery& m_delivery;
    uint16_t m_key = 0;
    uint16_t m_pendingKey = 0;
    bool m_secondKeyTimer = false;
    bool m_statusTimer = false;
    ShortcutDispatch m_lastDispatch;
    int m_lastKind = 0;
};

}  // namespace vantra

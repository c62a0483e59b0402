/*
 * A read-only line edit that captures one key or a pair of keys as key words. A single key is
 * stored in the low 16 bits; a second key moves the first into the high half. keyPressEvent
 * handles Backspace and the backslash escape, and passes other keys to TakeKey, which translates
 * and stores them. Show then updates the text and emits capturedChanged. Gaining focus always
 * starts an empty capture.
 */
#include "input/ui/KeyCaptureEdit.h"

#include <QKeyEvent>

#include "input/KeyString.h"
#include "input/KeyboardPageModel.h"
#include "input/QtKeyTranslation.h"

namespace vantra {

KeyCaptureEdit::KeyCaptureEdit(QWidget* parent) : QLineEdit(parent) {
    // Read-only so key presses never insert text; the text is only the captured keys' names.
    setReadOnly(true);
    setPlaceholderText("Press the keys");
}

void KeyCaptureEdit::Clear() {
    m_captured = 0;
    m_literalNext = false;
    m_acceptsMore = true;
    clear();
}

void KeyCaptureEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Every focus gain discards the previous capture and reports 0 to listeners.
    Clear();
    emit capturedChanged(0);
}

// Tab and Backtab reach the field here before focus handling takes them.
bool KeyCaptureEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Tab is captured only right after a backslash; otherwise it goes on to normal focus
            // handling and leaves the field.
            if (m_literalNext) {
                TakeKey(key);
                return true;
            }
            return QLineEdit::event(event);
        }
    }
    return QLineEdit::event(event);
}

void KeyCaptureEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Modifier keys alone are not captured; they arrive in the modifiers of the next key.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return;
    // Only an unmodified backslash escapes; with Shift or Ctrl it is captured as an ordinary key.
    if (!m_literalNext && key == Qt::Key_Backslash && event->modifiers() == Qt::NoModifier) {
        m_literalNext = true;
        return;
    }
    if (!m_literalNext && key == Qt::Key_Backspace) {
        // Drops the last key: 0x02410042 becomes 0x0241, and a single key becomes 0.
        m_captured = m_captured > 0xFFFF ? (m_captured >> 16) : 0;
        m_acceptsMore = true;
        Show();
        return;
    }
    TakeKey(event);
}

bool KeyCaptureEdit::TakeKey(QKeyEvent* event) {
    // Cleared first, so a backslash escapes just one key even when that key is refused.
    m_literalNext = false;
    // Refuses a third key, and any key once SetAcceptsMore(false) was called.
    if (m_captured > 0xFFFF || !m_acceptsMore) return false;
    QtKeyEvent qtEvent;
    qtEvent.key = event->key();
    qtEvent.modifiers = static_cast<uint32_t>(event->modifiers().toInt());
    const std::optional<KeyStroke> stroke = TranslateQtKey(qtEvent);
    if (!stroke) return false;
    // The key's word keeps only 16 bits: virtual key, modifier bits and the extended flag.
    uint16_t word = static_cast<uint16_t>(stroke->virtualKey | stroke->modifiers);
    if (stroke->extended) word |= kKeyExtended;
    word = KeyboardPageModel::CapturedKeyWord(word, m_context);
    // A second key moves the first up: 0x0241 then 0x0042 gives 0x02410042.
    m_captured = m_captured == 0 ? word : (m_captured << 16) | word;
    Show();
    return true;
}

void KeyCaptureEdit::Show() {
    setText(QString::fromStdString(GetKeyString(m_captured)));
    emit capturedChanged(m_captured);
}

}  // namespace vantra

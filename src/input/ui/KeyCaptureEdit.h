#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>

namespace vantra {

// The field that takes a one- or two-key sequence: each key press (with its
// modifiers) becomes a key word; Backspace drops the last key, Tab leaves
// the field, and a backslash lets the next key, even Tab or Backspace, be
// taken as it is. The field shows the keys' text.
class KeyCaptureEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyCaptureEdit(QWidget* parent = nullptr);

    uint32_t Captured() const { return m_captured; }
    void Clear();
    // The context bits the selected command gives each captured key.
    void SetContext(int context) { m_context = context; }
    // Whether another key may be added (the pair is not yet taken).
    void SetAcceptsMore(bool on) { m_acceptsMore = on; }

signals:
    void capturedChanged(uint32_t code);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool TakeKey(QKeyEvent* event);
    void Show();

    uint32_t m_captured = 0;
    int m_context = 0;
    bool m_acceptsMore = true;
    bool m_literalNext = false;
};

}  // namespace vantra

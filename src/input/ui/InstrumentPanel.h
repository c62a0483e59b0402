#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "input/InstrumentKeys.h"

class QLabel;
class QToolButton;

namespace vantra {

// The instrument panel: notes entered with the mouse on a piano keyboard,
// the duration toggles, Rest, Undo (Redo with Shift) and Exit. Each button
// sends its command to the active score; the keys the current staff's
// instrument has no use for are off.
class InstrumentPanel : public QWidget {
    Q_OBJECT
public:
    // commands runs a command id on the active score.
    InstrumentPanel(std::function<void(int)> commands, QWidget* parent = nullptr);

    void SetMode(InstrumentKeys::Mode mode);
    InstrumentKeys::Mode Mode() const { return m_mode; }
    // The current note's duration in 64ths (0: none).
    void SetDuration(int duration, bool americanNames);
    QToolButton* Key(int keyId) const;

signals:
    void exitRequested();

private:
    void AddKeys(QWidget* piano);
    void Click(int keyId);

    std::function<void(int)> m_commands;
    InstrumentKeys::Mode m_mode = InstrumentKeys::kOther;
    std::vector<QToolButton*> m_keys;
    QLabel* m_duration = nullptr;
};

}  // namespace vantra

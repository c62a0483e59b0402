#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

#include "input/InstrumentButtons.h"
#include "input/InstrumentKeys.h"

class QAbstractButton;
class QLabel;
class QMenu;
class QGridLayout;
class QToolButton;

namespace vantra {

class KeyBindingTable;

// The instrument panel: notes entered with the mouse on a piano keyboard,
// the duration toggles, Rest, Undo (Redo with Shift) and Exit. Each button
// sends its command to the active score; the keys the current staff's
// instrument has no use for are off. A duration toggle clicked with Ctrl
// stays pressed (latched) until it is clicked again. The label of the
// button under the pointer lights up: a toggle shows its duration's name
// in the duration label, Undo reads "Redo" while Shift is held. A window of
// its own without a caption, skinned as the program's panels are
// (PanelSkin): a left press on its face moves it.
class InstrumentPanel : public QWidget {
    Q_OBJECT
public:
    // What the function buttons need of the program: the keyboard map, the
    // word of a numbered setting (read and written) and the command-string
    // runner for a binding.
    struct FunctionButtonHost {
        std::function<const KeyBindingTable*()> table;
        std::function<uint32_t(int setting)> readWord;
        std::function<void(int setting, uint32_t word)> writeWord;
        std::function<void(int binding)> runString;
    };

    // commands runs a command id on the active score.
    InstrumentPanel(std::function<void(int)> commands, QWidget* parent = nullptr);

    void SetMode(InstrumentKeys::Mode mode);
    InstrumentKeys::Mode Mode() const { return m_mode; }
    // The current note's duration in 64ths (0: none).
    void SetDuration(int duration, bool americanNames);
    QToolButton* Key(int keyId) const;
    QToolButton* DurationToggle(int toggleId) const;
    // The duration toggle latched with Ctrl; 0 when none is.
    int LatchedToggle() const { return m_latchedToggle; }
    QLabel* DurationLabel() const { return m_duration; }
    QAbstractButton* UndoButton() const { return m_undo; }
    // The colour of a label while its button is under the pointer.
    static QColor LitColour();
    // Whether a button's label (or the duration label) is lit.
    static bool IsLit(const QWidget* label);

    void SetFunctionButtonHost(FunctionButtonHost host);
    // The bank the held modifier keys choose (0 when no bank is shown).
    int Bank() const { return m_bank; }
    QToolButton* FunctionButton(int k) const { return m_functions[static_cast<size_t>(k)]; }
    // Shows the labels of the bank the held modifier keys choose; force
    // refreshes them even when the bank did not change.
    void RefreshFunctionButtons(bool force);
    // The menu of a right click on button k, its actions carrying their
    // binding index as data (shown by ShowAssignMenu; built here for tests).
    QMenu* MakeAssignMenu(int k, QWidget* parent);
    void Assign(int k, int binding);
    int LatchedButton() const { return m_latched; }
    // A latched function button stays pressed until another command runs
    // (the next note entered with the latched command in force).
    void OnCommandRun(int id);
    void ReleaseLatch();

signals:
    void exitRequested();

private:
    void AddKeys(QWidget* piano);
    void AddFunctionButtons(QGridLayout* grid);
    void Click(int keyId);
    void ClickToggle(int toggleId);
    void ClickFunction(int k);
    // The pointer entered (or left) a button: its label lights up, and
    // for a duration toggle the duration label names its duration.
    void Hover(QWidget* button, bool entered);
    void ShowUndoLabel(bool shift);
    void ShowDurationLabel(const QString& text, bool lit);
    int AssignBank() const { return m_bank == InstrumentButtons::kNoBank ? 0 : m_bank; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<void(int)> m_commands;
    InstrumentKeys::Mode m_mode = InstrumentKeys::kOther;
    std::vector<QToolButton*> m_keys;
    QLabel* m_duration = nullptr;
    std::vector<QToolButton*> m_toggles;
    QAbstractButton* m_undo = nullptr;
    QAbstractButton* m_rest = nullptr;
    QAbstractButton* m_exit = nullptr;
    QWidget* m_hovered = nullptr;
    int m_latchedToggle = 0;
    bool m_american = false;
    QString m_currentDuration;  // the current note's duration name
    int m_shownDuration = -1;   // the duration the program told last
    std::vector<QToolButton*> m_functions;
    FunctionButtonHost m_host;
    int m_bank = -2;  // none shown yet
    int m_latched = -1;
    int m_latchedCommand = 0;
};

}  // namespace vantra

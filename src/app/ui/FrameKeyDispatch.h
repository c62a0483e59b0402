#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/LockKeyReader.h"
#include "input/ShortcutDelivery.h"
#include "input/ShortcutDispatcher.h"

class QKeyEvent;

namespace vantra {

class ChildFrame;
class CommandRouter;
class KeyBindingTable;
class MainFrame;

// The main window's keyboard map: every key pressed in the main window (in
// whichever of its widgets has the focus) is looked up in the loaded key
// bindings, and a bound command runs through the command routing, so it
// does what its menu item and button do. Keys the menus' own shortcuts take
// never reach it; keys without a binding go on to the focused widget.
class FrameKeyDispatch : public QObject, public ShortcutDelivery {
    Q_OBJECT
public:
    FrameKeyDispatch(const KeyBindingTable& table, CommandRouter& router, MainFrame& frame,
                     std::function<ChildFrame*()> activeFrame);
    ~FrameKeyDispatch() override;

    // Watches the application's key events (from now until destroyed).
    void Install();
    // Keys typed in this window (a tool window of the main window, such as
    // the instrument panel) go where they would from the main window.
    void AcceptKeysFrom(QWidget* window) { m_keyWindows.push_back(window); }
    // Runs the command string of a binding on the active view, after the
    // event being handled.
    void RunCommandString(int binding);
    // One key press of the main window; true when a binding took it.
    bool OnKeyPress(const QKeyEvent& event, bool toTextEdit);
    ShortcutDispatcher& Dispatcher() { return m_dispatcher; }
    // Caps Lock, Num Lock and Scroll Lock as the key status and the status
    // bar's panes show them.
    LockKeyReader& Locks() { return m_locks; }
    void SetLockKeySource(LockKeyReader::Source source) { m_locks = LockKeyReader(std::move(source)); }

    // ShortcutDelivery
    bool HasActiveView() const override;
    bool HasActiveFrame() const override;
    bool ActiveFrameIsMainFrame() const override;
    int ActiveViewTypedNumberPosition() const override;
    bool PostToActiveView(const KeyMessage& msg) override;
    bool PostToFrame(const KeyMessage& msg) override;
    bool PostToActiveFrame(const KeyMessage& msg) override;
    void PostToFrameWithActiveView(const KeyMessage& msg) override;
    bool BasePreTranslate(const KeyMessage& msg) override;
    void SendTypedNumberKey(uint32_t wParam) override;
    void NotifyMacroRecorder(int binding) override {
        if (m_macroRecorder) m_macroRecorder(binding);
    }
    // Where each looked-up key goes while a macro is recorded (none: no
    // recording).
    void SetMacroRecorder(std::function<void(int)> recorder) { m_macroRecorder = std::move(recorder); }
    // Why a command is off where the user is (empty: no reason to give);
    // a key bound to it says that in the status bar instead of doing
    // nothing without a word.
    void SetRefusalText(std::function<std::string(int)> refusal) { m_refusal = std::move(refusal); }
    void PostKeyStatus(uint32_t wParam, uint32_t keyCode) override;
    void NotifyModifiersChanged() override {}
    void NotifyKeyEntryCancelled() override {
        if (m_keyEntryCancelled) m_keyEntryCancelled();
    }
    // What else hears that the pending key was dropped (the instrument panel).
    void SetKeyEntryCancelled(std::function<void()> heard) { m_keyEntryCancelled = std::move(heard); }
    void ShowIdlePrompt() override;
    // The message goes for the prompt if the status bar still shows it.
    void WithdrawMessage(const QString& text);
    void ResetViewKeyState() override {}
    void StartSecondKeyTimer(int milliseconds) override;
    void KillSecondKeyTimer() override { m_secondKeyTimer.stop(); }
    void StartStatusTimer(int milliseconds) override;
    void KillStatusTimer() override { m_statusTimer.stop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NoteClick(QWidget* widget, const QMouseEvent& press);
    // A lock key let go: the key status and the panes show the lock as it
    // is now (X11 turns a lock off on the key's release, not its press).
    void OnLockKeyRelease();
    void EndPassingPrompt();
    // A command message runs after the key event is done (it may close the
    // window that has the key); true when some window handles the command.
    bool PostCommand(const KeyMessage& msg);
    bool IsBound(uint16_t keyWord) const;
    bool IsBoundAsIs(uint16_t keyWord) const;

    const KeyBindingTable& m_table;
    CommandRouter& m_router;
    MainFrame& m_frame;
    std::function<ChildFrame*()> m_activeFrame;
    ShortcutDispatcher m_dispatcher;
    QTimer m_secondKeyTimer;
    QTimer m_statusTimer;
    bool m_installed = false;
    // The greyed text box clicked last, and when: the keys typed after it
    // are that box's, which takes none, until the next click elsewhere or
    // the focus moves.
    QPointer<QWidget> m_greyedBox;
    quint64 m_greyedPress = 0;
    QPointF m_greyedAt;
    std::function<void(int)> m_macroRecorder;
    std::function<std::string(int)> m_refusal;
    std::function<void()> m_keyEntryCancelled;
    QString m_keyStatusText;  // the key's own text last put into the message pane
    uint32_t m_lockKeyShown = 0;  // the lock key whose state that text gives, else 0
    LockKeyReader m_locks;
    std::vector<QPointer<QWidget>> m_keyWindows;
};

}  // namespace vantra

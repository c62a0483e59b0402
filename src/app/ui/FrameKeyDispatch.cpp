#include "app/ui/FrameKeyDispatch.h"

#include <QMouseEvent>

#include <algorithm>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "input/ShortcutText.h"
#include "app/ui/MainFrame.h"
#include "input/CommandStringExecutor.h"
#include "input/CommandStringSink.h"
#include "input/KeyStatusText.h"
#include "input/QtKeyTranslation.h"
#include "input/ShortcutKeyWord.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

constexpr uint32_t kLowWordMask = 0xFFFF;
// A typed system key's command id: the key's code with this bit.
constexpr int kSysKeyCommandBit = 0x1000;

// The editor of a table's cell being edited (a drop-down list of the
// collection's Parts cell, say): a widget lying on the table's viewport.
bool IsCellEditor(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    const QWidget* viewport = widget != nullptr ? widget->parentWidget() : nullptr;
    const auto* table = viewport != nullptr ? qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return table != nullptr && table->viewport() == viewport;
}

// An editable combo box (a cell of the collection being edited) holds the
// focus for its line edit: typed keys are its text. A cell's drop-down list
// keeps its keys too: Enter there ends the edit, never opening the tunes.
bool IsTextEdit(const QObject* object) {
    const auto* combo = qobject_cast<const QComboBox*>(object);
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
           qobject_cast<const QPlainTextEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           (combo != nullptr && (combo->isEditable() || IsCellEditor(combo)));
}

// A command string runs on the active score view: its note and view
// commands go to the view at once, inside one undo block for the whole
// string; other commands go through the command routing.
class ViewStringSink : public CommandStringSink {
public:
    ViewStringSink(CVantraView* view, CommandRouter& router) : m_view(view), m_router(router) {}

    bool HasView() const override { return m_view != nullptr; }
    bool HasOpenUndoBlock() const override { return m_view->m_pPanelEditBlock != nullptr; }
    void BeginUndoBlock() override { m_view->BeginCompoundEdit(); }
    void CloseUndoBlock() override { m_view->EndCompoundEdit(); }
    int TypedNumberPosition() const override { return m_view->TypedPlayLengthPlace(); }
    void SendTypedNumber(uint32_t wParam) override { m_view->OnTypedPlayLength(wParam, false); }
    bool HasCurrentStaff() const override { return m_view->CurrentStaff() != nullptr; }
    bool ShowsInvisibleNotes() const override {
        return (m_view->CurrentStaff()->m_flags & CStaff::kFlagShowInvisible) != 0;
    }
    void SetShowInvisibleNotes(bool on) override { m_view->SetShowInvisibleNotes(on); }
    void SendViewCommand(uint32_t id) override { m_view->OnCommand(static_cast<int>(id)); }
    void SendSysChar(uint32_t) override {}
    // The system commands the program carries out are commands of its own.
    void SendSysCommand(uint32_t id) override { m_router.Execute(static_cast<int>(id)); }
    void PostActiveFrameSysCommand(uint32_t id) override { SendSysCommand(id); }
    void SendFrameCommand(uint32_t id) override { m_router.Execute(static_cast<int>(id)); }

private:
    CVantraView* m_view;
    CommandRouter& m_router;
};

// A key that types a character: no Ctrl, Alt or Meta, and printable text.
bool IsText(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::NoModifier && !event.text().isEmpty() && event.text().at(0).isPrint();
}

bool IsMovement(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
        default: return false;
    }
}

// F2 alone, a table's own key for editing its current cell.
bool IsEditKey(const QKeyEvent& event) { return event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier; }

// Tab and Shift+Tab in a table that moves between its cells with them (a
// collection's table while its single-cell focus is on).
bool IsCellTab(const QKeyEvent& event) {
    const auto* table = qobject_cast<const QAbstractItemView*>(QApplication::focusWidget());
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    return tab && table != nullptr && table->tabKeyNavigation() &&
           (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
}

}  // namespace

FrameKeyDispatch::FrameKeyDispatch(const KeyBindingTable& table, CommandRouter& router, MainFrame& frame,
                                   std::function<ChildFrame*()> activeFrame)
    : m_table(table), m_router(router), m_frame(frame), m_activeFrame(std::move(activeFrame)),
      m_dispatcher(table, *this) {
    m_secondKeyTimer.setSingleShot(true);
    m_statusTimer.setSingleShot(true);
    connect(&m_secondKeyTimer, &QTimer::timeout, this, [this] { m_dispatcher.OnSecondKeyTimer(); });
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { m_dispatcher.OnStatusTimer(); });
}

FrameKeyDispatch::~FrameKeyDispatch() {
    if (m_installed && qApp) qApp->removeEventFilter(this);
}

void FrameKeyDispatch::Install() {
    if (m_installed) return;
    qApp->installEventFilter(this);
    m_installed = true;
    // The pane's first text ("Ready") gives way to the prompt as a key's does.
    m_keyStatusText = m_frame.MessageText();
}

bool FrameKeyDispatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        NoteClick(qobject_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::FocusIn) m_greyedBox = nullptr;
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) OnLockKeyRelease();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only the main window's own widgets; dialogs keep their keys.
    if (!widget) return false;
    // An open menu or list keeps its keys: a letter it does not take goes
    // on to the menu bar under it, never into the score as a note.
    if (QApplication::activePopupWidget() != nullptr) return false;
    QWidget* window = widget->window();
    const bool accepted = window == &m_frame || std::find(m_keyWindows.begin(), m_keyWindows.end(), window) != m_keyWindows.end();
    if (!accepted) return false;
    EndPassingPrompt();
    // A key a text box lets go of (Enter in the zoom box, after it took the
    // zoom) passes on to the widgets around it: it is still the box's, and
    // never runs the score's key of the same name.
    // After a click on a greyed text box the keys typed are meant for it:
    // they never reach the score behind it (a "100" typed for a greyed
    // tempo made the selected note a gracenote).
    const bool toGreyedBox = m_greyedBox != nullptr && m_greyedBox->window() == window && !m_greyedBox->isEnabled();
    return OnKeyPress(*static_cast<QKeyEvent*>(event),
                      toGreyedBox || IsTextEdit(watched) || IsTextEdit(QApplication::focusWidget()));
}

// The prompt of a menu item or a button the mouse rests on is passing: the
// next key or click in the main window ends it, and the message line shows
// its own text again (a greyed Play button's prompt stayed through Escape,
// a tool chosen and a note typed).
void FrameKeyDispatch::EndPassingPrompt() {
    if (!m_frame.statusBar()->currentMessage().isEmpty()) m_frame.statusBar()->clearMessage();
}

// A press on a greyed text box of the main window does nothing there (the
// box takes no focus), and is remembered for the keys typed next; a press
// anywhere else forgets it. A press goes on to the widgets under the box as
// copies with the same time, which are the same click.
void FrameKeyDispatch::NoteClick(QWidget* widget, const QMouseEvent& press) {
    if (widget == nullptr) return;
    if (m_greyedBox != nullptr && press.timestamp() == m_greyedPress && press.globalPosition() == m_greyedAt) return;
    if (widget->window() == &m_frame && QApplication::activePopupWidget() == nullptr) EndPassingPrompt();
    m_greyedBox = nullptr;
    if (IsTextEdit(widget) && !widget->isEnabled()) {
        m_greyedBox = widget;
        m_greyedPress = press.timestamp();
        m_greyedAt = press.globalPosition();
    }
}

bool FrameKeyDispatch::OnKeyPress(const QKeyEvent& event, bool toTextEdit) {
    QtKeyEvent qtKey;
    qtKey.key = event.key();
    qtKey.modifiers = static_cast<uint32_t>(event.modifiers().toInt());
    const std::optional<KeyStroke> stroke = TranslateQtKey(qtKey);
    if (!stroke) return false;
    KeyPress press;
    press.stroke = *stroke;
    const bool alt = (stroke->modifiers & kKeyAlt) != 0;
    press.msg.message = alt ? kMsgSysKeyDown : kMsgKeyDown;
    press.msg.wParam = stroke->virtualKey;
    press.msg.lParam = alt ? kSysKeyAltDown : 0;
    // F1 is no key of a text box: help comes wherever the focus is.
    press.plainKeyToEdit = toTextEdit && !alt && event.key() != Qt::Key_F1;
    if (IsLockKey(stroke->virtualKey) && !event.isAutoRepeat()) m_locks.NotePress(stroke->virtualKey);
    if (ChildFrame* active = m_activeFrame()) {
        press.target.collectionTable = active->ScoreView() == nullptr;
        if (ScoreViewWidget* view = active->ScoreView()) {
            const CStaff* staff = view->View().CurrentStaff();
            press.target.activeViewStaffKind = staff ? staff->GetKind() : 0;
        }
    }
    // Text typed on a collection's table, the keys that move in it and F2
    // are the table's: text starts editing the cell (where editing is
    // allowed) or finds a row and F2 edits the cell, as on the desktop,
    // unless a key of the collection's own takes it. The score's note and
    // caret keys mean nothing there.
    const bool tableKey = IsText(event) || IsMovement(event) || IsCellTab(event) || IsEditKey(event);
    if (press.target.collectionTable && !toTextEdit && tableKey &&
        !IsBoundAsIs(BuildKeyWord(press.stroke, press.target))) {
        return false;
    }
    // Alt with a key no binding takes is the menus' mnemonic (Alt+I opens
    // Insert).
    if (alt && (stroke->modifiers & kKeyCtrl) == 0 && !IsBound(BuildKeyWord(press.stroke, press.target))) return false;
    // Ctrl+Tab and Ctrl+Shift+Tab go to the next and previous document, as
    // on the desktop, in a keyboard map that binds them to nothing else (one
    // saved before they were in the map): the score view, the tab row and
    // the focus chain would otherwise take them as Tab.
    if (stroke->virtualKey == 0x09 && (stroke->modifiers & (kKeyCtrl | kKeyAlt)) == kKeyCtrl &&
        !IsBound(BuildKeyWord(press.stroke, press.target))) {
        KeyMessage msg;
        msg.message = kMsgCommand;
        msg.wParam = static_cast<uint32_t>((stroke->modifiers & kKeyShift) != 0 ? appcmd::kPreviousDocument
                                                                                : appcmd::kNextDocument);
        return PostCommand(msg);
    }
    // The key is one action on the score in front, with all it edits.
    ChildFrame* active = m_activeFrame();
    ScoreViewWidget::UserAction action(active != nullptr ? active->ScoreView() : nullptr);
    return m_dispatcher.OnKeyDown(press);
}

// Whether a key word starts or is a binding, in any instrument context.
bool FrameKeyDispatch::IsBound(uint16_t keyWord) const {
    const uint16_t plain = WithoutContext(keyWord);
    for (int i = 0; i < m_table.KeyedCount(); ++i) {
        const uint32_t key = m_table.SortedKey(i);
        const uint16_t first = static_cast<uint16_t>(key > 0xFFFF ? key >> 16 : key);
        if (WithoutContext(first) == plain) return true;
    }
    return false;
}

// Whether a key word, context and all, starts or is a binding.
bool FrameKeyDispatch::IsBoundAsIs(uint16_t keyWord) const {
    for (int i = 0; i < m_table.KeyedCount(); ++i) {
        const uint32_t key = m_table.SortedKey(i);
        if (static_cast<uint16_t>(key > 0xFFFF ? key >> 16 : key) == keyWord) return true;
    }
    return false;
}

bool FrameKeyDispatch::HasActiveView() const {
    ChildFrame* active = m_activeFrame();
    return active && active->ScoreView();
}

// While the active score view takes a typed play length, every key goes
// to it.
int FrameKeyDispatch::ActiveViewTypedNumberPosition() const {
    ChildFrame* active = m_activeFrame();
    return active && active->ScoreView() ? active->ScoreView()->View().TypedPlayLengthPlace() : 0;
}

void FrameKeyDispatch::SendTypedNumberKey(uint32_t wParam) {
    ChildFrame* active = m_activeFrame();
    if (active && active->ScoreView()) active->ScoreView()->View().OnTypedPlayLength(wParam, false);
}

bool FrameKeyDispatch::HasActiveFrame() const { return m_activeFrame() != nullptr; }

// With no document window the main window is the active frame.
bool FrameKeyDispatch::ActiveFrameIsMainFrame() const { return m_activeFrame() == nullptr; }

bool FrameKeyDispatch::PostCommand(const KeyMessage& msg) {
    int id = 0;
    if (msg.message == kMsgCommand) {
        id = static_cast<int>(msg.wParam & kLowWordMask);
    } else if (msg.message == kMsgSysCommand) {
        id = static_cast<int>(msg.wParam & kLowWordMask);
    }
    if (id == 0) return false;
    // A disabled command takes its key, as its menu item's shortcut would,
    // and says why where it can.
    if (!m_router.Query(id).enabled) {
        const std::string why = m_refusal ? m_refusal(id) : std::string();
        if (!why.empty()) m_frame.SetMessageText(QString::fromStdString(why));
        return true;
    }
    QMetaObject::invokeMethod(this, [this, id] { m_router.ExecuteByKey(id); }, Qt::QueuedConnection);
    return true;
}

// A system key the map binds (Alt+F4) runs the program's command of that key
// where it has one; any other goes on as the key it is.
bool FrameKeyDispatch::BasePreTranslate(const KeyMessage& msg) {
    const int id = kSysKeyCommandBit | static_cast<int>(msg.wParam & 0xFF);
    if (!m_router.Handles(id)) return false;
    KeyMessage command;
    command.message = kMsgCommand;
    command.wParam = static_cast<uint32_t>(id);
    return PostCommand(command);
}

bool FrameKeyDispatch::PostToActiveView(const KeyMessage& msg) { return PostCommand(msg); }
bool FrameKeyDispatch::PostToFrame(const KeyMessage& msg) { return PostCommand(msg); }
bool FrameKeyDispatch::PostToActiveFrame(const KeyMessage& msg) { return PostCommand(msg); }

// The command string runs after the key event is done, on the view that
// is active then.
void FrameKeyDispatch::PostToFrameWithActiveView(const KeyMessage& msg) {
    if (msg.message != kMsgExecuteCommandString) return;
    const int binding = static_cast<int>(msg.wParam);
    QMetaObject::invokeMethod(
        this,
        [this, binding] {
            ChildFrame* active = m_activeFrame();
            ScoreViewWidget* widget = active != nullptr ? active->ScoreView() : nullptr;
            ScoreViewWidget::UserAction action(widget);
            ViewStringSink sink(widget != nullptr ? &widget->View() : nullptr, m_router);
            CommandStringExecutor(m_table).Execute(binding, sink);
        },
        Qt::QueuedConnection);
}

void FrameKeyDispatch::RunCommandString(int binding) {
    KeyMessage msg;
    msg.message = kMsgExecuteCommandString;
    msg.wParam = static_cast<uint32_t>(binding);
    PostToFrameWithActiveView(msg);
}

void FrameKeyDispatch::PostKeyStatus(uint32_t wParam, uint32_t keyCode) {
    const LockKeys locks = m_locks.Read();
    const KeyStatus status = MakeKeyStatus(m_table, wParam, keyCode, locks.IsOn(keyCode));
    m_keyStatusText = QString::fromStdString(status.text);
    m_lockKeyShown = wParam == kKeyStatusNotFound && IsLockKey(keyCode) ? keyCode : 0;
    m_frame.SetKeyStatusText(m_keyStatusText, status.background);
    m_frame.UpdateLockPanes(locks);
    m_dispatcher.OnKeyStatusShown();
}

void FrameKeyDispatch::OnLockKeyRelease() {
    const LockKeys locks = m_locks.Read();
    m_frame.UpdateLockPanes(locks);
    if (m_lockKeyShown == 0 || m_frame.MessageText() != m_keyStatusText) return;
    const KeyStatus status = MakeKeyStatus(m_table, kKeyStatusNotFound, m_lockKeyShown, locks.IsOn(m_lockKeyShown));
    m_keyStatusText = QString::fromStdString(status.text);
    m_frame.SetKeyStatusText(m_keyStatusText, status.background);
}

// The key's own text gives way to the prompt; a message the key brought
// (why it did nothing, say) stays until the next key.
void FrameKeyDispatch::ShowIdlePrompt() {
    if (m_frame.MessageText() == m_keyStatusText) m_frame.SetMessageText(QString::fromStdString(IdlePrompt(m_table)));
}

void FrameKeyDispatch::WithdrawMessage(const QString& text) {
    if (!text.isEmpty() && m_frame.MessageText() == text) m_frame.SetMessageText(QString::fromStdString(IdlePrompt(m_table)));
}

void FrameKeyDispatch::StartSecondKeyTimer(int milliseconds) { m_secondKeyTimer.start(milliseconds); }

void FrameKeyDispatch::StartStatusTimer(int milliseconds) { m_statusTimer.start(milliseconds); }

}  // namespace vantra

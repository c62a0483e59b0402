/*
 * A frameless tool window for entering music with the mouse. Its parts are a piano keyboard, a
 * grid of function buttons, a row of duration toggles and a bottom row with the duration label,
 * Rest, Undo and Exit. Every click becomes a command id passed to the m_commands callback. The
 * function buttons read and write their bound binding through the FunctionButtonHost callbacks, in
 * a bank chosen by the held Shift, Ctrl and Alt keys. An application-wide event filter tracks
 * those keys and the pointer's hovering, which lights labels. Two independent latches exist:
 * m_latchedToggle for a Ctrl-clicked duration toggle and m_latched for a function button;
 * OnCommandRun releases the latter when any other command runs.
 */
#include "input/ui/InstrumentPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/PanelSkin.h"

namespace vantra {
namespace {

// White keys are 30 by 110 pixels; the piano widget is exactly kWhiteCount white keys wide.
constexpr int kWhiteWidth = 30;
constexpr int kWhiteHeight = 110;
// Black keys are shorter and narrower, centred on the line between two white keys (see AddKeys).
constexpr int kBlackWidth = 20;
constexpr int kBlackHeight = 68;

// The panel's outline: corners cut by 29 steps, a rim of eight pixels; the
// margin keeps the keys and buttons clear of the cut corners.
constexpr int kCut = 29;
constexpr int kRim = 8;
constexpr int kMargin = 24;

// The duration of toggle i in 64ths: the semibreve 64 down to the
// gracenote 1.
int ToggleDuration(size_t i) { return 64 >> i; }

// Dynamic property that records whether a label is lit; Light sets it and IsLit reads it.
const char* const kLitProperty = "lit";

// Lights a label up or puts it back in its normal colour.
void Light(QWidget* label, bool lit) {
    // Skips the palette work when the state is unchanged, which matters since hover events arrive
    // repeatedly.
    if (label->property(kLitProperty).toBool() == lit) return;
    label->setProperty(kLitProperty, lit);
    QPalette palette = label->palette();
    // Unlit colours come from the parent's palette, so a label returns to what it inherits; with
    // no parent the default palette is used.
    const QPalette normal = label->parentWidget() != nullptr ? label->parentWidget()->palette() : QPalette();
    // Both roles are set because the same helper colours buttons (ButtonText) and the duration
    // QLabel (WindowText).
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText}) {
        palette.setColor(role, lit ? InstrumentPanel::LitColour() : normal.color(role));
    }
    label->setPalette(palette);
}

}  // namespace

InstrumentPanel::InstrumentPanel(std::function<void(int)> commands, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_commands(std::move(commands)) {
    setObjectName("InstrumentPanel");
    setWindowTitle("Instrument panel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // As large as its controls need; without a frame it is not resized by
    // hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* piano = new QWidget(this);
    // Fixed size because the keys are placed by setGeometry inside it, not by a layout.
    piano->setFixedSize(kWhiteWidth * InstrumentKeys::kWhiteCount, kWhiteHeight);
    AddKeys(piano);
    auto* top = new QHBoxLayout;
    top->addWidget(piano);
    auto* functions = new QGridLayout;
    AddFunctionButtons(functions);
    top->addLayout(functions);
    layout->addLayout(top);

    auto* toggles = new QHBoxLayout;
    for (size_t i = 0; i < InstrumentKeys::kDurationToggles.size(); ++i) {
        const int id = InstrumentKeys::kDurationToggles[i];
        // Toggle i names duration 64 >> i; for example i = 2 gives 16. British names are used for
        // the button text.
        const QString name = QString::fromStdString(InstrumentKeys::DurationName(ToggleDuration(i), false));
        auto* b = new QToolButton(this);
        b->setObjectName(QString("Duration%1").arg(id));
        b->setText(name);
        b->setCheckable(true);
        b->setToolTip(QString("Enter a %1 (Ctrl+click: keep it pressed for the next notes)").arg(name.toLower()));
        // Each toggle's lambda captures its own id, so ClickToggle knows which toggle sent the
        // click.
        connect(b, &QToolButton::clicked, this, [this, id] { ClickToggle(id); });
        toggles->addWidget(b);
        // m_toggles keeps the order of kDurationToggles, so an index into it maps back to
        // ToggleDuration(i) in Hover and ClickToggle.
        m_toggles.push_back(b);
    }
    layout->addLayout(toggles);

    auto* bottom = new QHBoxLayout;
    m_duration = new QLabel(this);
    m_duration->setObjectName("InstrumentDuration");
    auto* rest = new QPushButton("Rest", this);
    rest->setObjectName("InstrumentRest");
    auto* undo = new QPushButton("Undo", this);
    undo->setObjectName("InstrumentUndo");
    undo->setToolTip("Undo the last change; with Shift held, Redo the last change undone");
    auto* exit = new QPushButton("Exit", this);
    exit->setObjectName("InstrumentExit");
    // Stretch 1 gives the label all spare width, pushing the three buttons to the right.
    bottom->addWidget(m_duration, 1);
    bottom->addWidget(rest);
    bottom->addWidget(undo);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    connect(rest, &QPushButton::clicked, this, [this] { Click(InstrumentKeys::kRest); });
    connect(undo, &QPushButton::clicked, this, [this] {
        // Shift is read at click time, so the same button sends one of two ids; the id sent with
        // Shift is the one the tooltip calls Redo.
        const bool shift = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
        m_commands(shift ? 57644 : 57643);
    });
    // Exit only emits the signal; closing or hiding the panel is left to whoever listens.
    connect(exit, &QPushButton::clicked, this, &InstrumentPanel::exitRequested);
    // Kept so Hover and the event filter can recognise these buttons among all hovered widgets.
    m_undo = undo;
    m_rest = rest;
    m_exit = exit;
    // Must follow AddKeys, since SetMode walks m_keys to enable or disable each key.
    SetMode(InstrumentKeys::kPipes);
    PanelSkin::Apply(this, kCut, kRim);
    // Shift, Ctrl and Alt switch the function buttons' bank wherever they
    // are pressed in the program.
    qApp->installEventFilter(this);
}

// Two columns of five; the buttons' names count from 1408 as the ids the
// keyboard tools' help refers to.
void InstrumentPanel::AddFunctionButtons(QGridLayout* grid) {
    for (int k = 0; k < InstrumentButtons::kButtons; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString("Function%1").arg(k));
        b->setMinimumWidth(90);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QToolButton::clicked, this, [this, k] { ClickFunction(k); });
        // A fresh menu is built on every right click, so it reflects the current binding.
        // deleteLater defers its deletion until control returns to the event loop, after exec has
        // returned.
        connect(b, &QToolButton::customContextMenuRequested, this, [this, k, b](const QPoint& at) {
            QMenu* menu = MakeAssignMenu(k, this);
            menu->exec(b->mapToGlobal(at));
            menu->deleteLater();
        });
        // Fills column by column, five rows each: k = 7 goes to row 2, column 1.
        grid->addWidget(b, k % 5, k / 5);
        m_functions.push_back(b);
    }
}

void InstrumentPanel::SetFunctionButtonHost(FunctionButtonHost host) {
    m_host = std::move(host);
    // Forced, because the labels depend on the host's table and settings even when the bank is
    // unchanged.
    RefreshFunctionButtons(true);
}

void InstrumentPanel::RefreshFunctionButtons(bool force) {
    const Qt::KeyboardModifiers held = QApplication::keyboardModifiers();
    // The bank comes from the modifiers held right now. Unless forced, labels are rebuilt only
    // when it differs from m_bank.
    const int bank = InstrumentButtons::Bank(held & Qt::ShiftModifier, held & Qt::ControlModifier,
                                             held & Qt::AltModifier);
    if (!force && bank == m_bank) return;
    m_bank = bank;
    // Without a table or a reader every button keeps a default Label, whose empty tooltip is
    // replaced by the right-click hint below.
    const KeyBindingTable* table = m_host.table ? m_host.table() : nullptr;
    for (int k = 0; k < InstrumentButtons::kButtons; ++k) {
        InstrumentButtons::Label label;
        if (table != nullptr && m_host.readWord) {
            // The setting is numbered by the bank used for assignment (AssignBank maps kNoBank to
            // bank 0) and the button index; its word is the binding index.
            const int binding = static_cast<int>(m_host.readWord(InstrumentButtons::SettingNumber(AssignBank(), k)));
            label = InstrumentButtons::LabelFor(*table, binding);
        }
        QToolButton* b = m_functions[static_cast<size_t>(k)];
        b->setText(QString::fromStdString(label.text));
        b->setToolTip(label.tooltip.empty() ? QString("Right-click to give this button a command")
                                            : QString::fromStdString(label.tooltip));
    }
}

QMenu* InstrumentPanel::MakeAssignMenu(int k, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const KeyBindingTable* table = m_host.table ? m_host.table() : nullptr;
    // With no table or reader an empty menu is returned; the caller still shows it.
    if (table == nullptr || !m_host.readWord) return menu;
    const int current = static_cast<int>(m_host.readWord(InstrumentButtons::SettingNumber(AssignBank(), k)));
    // Suffixes indexed by a menu item's context number 1 to 3; the range check below keeps the
    // index inside this array.
    static const char* const kContexts[] = {"", " (pipes)", " (drums)", " (other)"};
    for (const InstrumentButtons::Submenu& group : InstrumentButtons::AssignMenu(*table, current)) {
        QMenu* sub = menu->addMenu(QString::fromStdString(group.category));
        sub->menuAction()->setCheckable(true);
        sub->menuAction()->setChecked(group.checked);
        for (const InstrumentButtons::MenuItem& item : group.items) {
            QString text = QString::fromStdString(item.text);
            if (item.context > 0 && item.context < 4) {
                const QString context = kContexts[item.context];
                // The context goes before the tab so the shortcut column stays aligned: "Dot\tA"
                // with context 2 becomes "Dot (drums)\tA", and "Dot" becomes "Dot (drums)".
                if (text.contains('\t')) {
                    text.replace('\t', context + '\t');
                } else {
                    text += context;
                }
            }
            QAction* action = sub->addAction(text);
            action->setCheckable(true);
            action->setChecked(item.checked);
            // The binding index travels as the action's data so tests can find the action for a
            // binding.
            action->setData(item.binding);
            const int binding = item.binding;
            connect(action, &QAction::triggered, this, [this, k, binding] { Assign(k, binding); });
        }
    }
    return menu;
}

void InstrumentPanel::Assign(int k, int binding) {
    // Without a writer nothing is stored, but the labels are still refreshed.
    if (m_host.writeWord) m_host.writeWord(InstrumentButtons::SettingNumber(AssignBank(), k), static_cast<uint32_t>(binding));
    RefreshFunctionButtons(true);
}

void InstrumentPanel::ClickFunction(int k) {
    QToolButton* b = m_functions[static_cast<size_t>(k)];
    const KeyBindingTable* table = m_host.table ? m_host.table() : nullptr;
    // Unchecked at once; a button stays checked only while it is latched, which the Latch case
    // below sets.
    b->setChecked(false);
    if (table == nullptr || !m_host.readWord) return;
    const int binding = static_cast<int>(m_host.readWord(InstrumentButtons::SettingNumber(AssignBank(), k)));
    // OnClick is told whether this very button is latched, which lets it choose between Release
    // and Latch.
    const InstrumentButtons::Click click = InstrumentButtons::OnClick(*table, binding, m_latched == k);
    switch (click.action) {
    case InstrumentButtons::Action::None:
        break;
    case InstrumentButtons::Action::RunString:
        // The binding index, not a command id, goes to the host's string runner.
        if (m_host.runString) m_host.runString(binding);
        break;
    case InstrumentButtons::Action::Release:
        ReleaseLatch();
        // The latch is released before the command runs, so the command is sent unlatched.
        m_commands(static_cast<int>(click.command));
        break;
    case InstrumentButtons::Action::Latch:
        // Only one function button can be latched; any earlier one is released first.
        ReleaseLatch();
        // The command is sent before m_latched is set. If the callback calls OnCommandRun
        // synchronously, it finds no latch and does not release this new one.
        m_commands(static_cast<int>(click.command));
        m_latched = k;
        m_latchedCommand = static_cast<int>(click.command);
        b->setCheckable(true);
        b->setChecked(true);
        break;
    }
}

void InstrumentPanel::ReleaseLatch() {
    if (m_latched < 0) return;
    QToolButton* b = m_functions[static_cast<size_t>(m_latched)];
    b->setChecked(false);
    // Made non-checkable again, so ordinary clicks do not leave the button looking pressed.
    b->setCheckable(false);
    m_latched = -1;
    m_latchedCommand = 0;
}

void InstrumentPanel::OnCommandRun(int id) {
    // The latched button's own command keeps the latch; any other command id releases it.
    if (m_latched >= 0 && id != m_latchedCommand) ReleaseLatch();
}

bool InstrumentPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only direct children of the panel count as hovered; the piano keys are children of the piano
    // widget and never reach Hover.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->parentWidget() == this) {
        Hover(static_cast<QWidget*>(watched), event->type() == QEvent::Enter);
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Shift pressed or released while the pointer is over Undo switches its text between Undo
        // and Redo at once.
        if (key == Qt::Key_Shift && m_hovered == m_undo && m_undo != nullptr) {
            ShowUndoLabel(event->type() == QEvent::KeyPress);
        }
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Escape) {
            // The modifiers are read when the event is handled; a release is
            // not in them yet.
            QMetaObject::invokeMethod(this, [this] { RefreshFunctionButtons(false); }, Qt::QueuedConnection);
        }
    }
    // The base filter result is returned, so the panel observes these events and never consumes
    // them.
    return QWidget::eventFilter(watched, event);
}

// White keys side by side; each black key over the gap after its white key.
void InstrumentPanel::AddKeys(QWidget* piano) {
    for (int i = 0; i < InstrumentKeys::kWhiteCount; ++i) {
        const int id = InstrumentKeys::WhiteKey(i);
        auto* key = new QToolButton(piano);
        key->setObjectName(QString("Key%1").arg(id));
        key->setGeometry(i * kWhiteWidth, 0, kWhiteWidth, kWhiteHeight);
        key->setStyleSheet("QToolButton { background: white; border: 1px solid #555; }"
                           "QToolButton:disabled { background: #ddd; }"
                           "QToolButton:pressed { background: #9cf; }");
        connect(key, &QToolButton::clicked, this, [this, id] { Click(id); });
        m_keys.push_back(key);
    }
    for (int i = 0; i < InstrumentKeys::kWhiteCount; ++i) {
        if (!InstrumentKeys::HasBlackKeyAfter(i)) continue;
        // A black key's id is its white key's id plus kBlackOffset. The id is kept in the object
        // name "Key<id>", which Key and SetMode rely on.
        const int id = InstrumentKeys::WhiteKey(i) + InstrumentKeys::kBlackOffset;
        auto* key = new QToolButton(piano);
        key->setObjectName(QString("Key%1").arg(id));
        // Centred on the right edge of white key i: for i = 0 the key starts at 30 - 10 = 20 and
        // ends at 40.
        key->setGeometry((i + 1) * kWhiteWidth - kBlackWidth / 2, 0, kBlackWidth, kBlackHeight);
        key->setStyleSheet("QToolButton { background: #222; border: 1px solid #000; }"
                           "QToolButton:disabled { background: #888; }"
                           "QToolButton:pressed { background: #36c; }");
        // Raised above the white keys so the overlapping part shows black and takes the clicks.
        key->raise();
        connect(key, &QToolButton::clicked, this, [this, id] { Click(id); });
        m_keys.push_back(key);
    }
}

// Returns nullptr when no key has that id.
QToolButton* InstrumentPanel::Key(int keyId) const { return findChild<QToolButton*>(QString("Key%1").arg(keyId)); }

void InstrumentPanel::SetMode(InstrumentKeys::Mode mode) {
    m_mode = mode;
    for (QToolButton* key : m_keys) {
        // mid(3) strips the "Key" prefix of the object name to recover the id set in AddKeys.
        const int id = key->objectName().mid(3).toInt();
        key->setEnabled(InstrumentKeys::IsEnabled(id, mode));
    }
}

void InstrumentPanel::SetDuration(int duration, bool americanNames) {
    // The program tells the panel again at every refresh; only a change of
    // the current note's duration (or of the naming) replaces the duration
    // a latched toggle named.
    if (duration == m_shownDuration && americanNames == m_american) return;
    m_shownDuration = duration;
    m_american = americanNames;
    m_currentDuration = QString::fromStdString(InstrumentKeys::DurationName(duration, americanNames));
    // While a toggle is hovered the label names that toggle's duration. The new name is stored in
    // m_currentDuration and shown when the pointer leaves.
    if (m_hovered == nullptr || std::find(m_toggles.begin(), m_toggles.end(), m_hovered) == m_toggles.end()) {
        ShowDurationLabel(m_currentDuration, false);
    }
}

QToolButton* InstrumentPanel::DurationToggle(int toggleId) const {
    return findChild<QToolButton*>(QString("Duration%1").arg(toggleId));
}

QColor InstrumentPanel::LitColour() { return QColor(0, 96, 210); }

bool InstrumentPanel::IsLit(const QWidget* label) { return label->property(kLitProperty).toBool(); }

void InstrumentPanel::ShowDurationLabel(const QString& text, bool lit) {
    m_duration->setText(text);
    Light(m_duration, lit);
}

void InstrumentPanel::ShowUndoLabel(bool shift) { m_undo->setText(shift ? "Redo" : "Undo"); }

void InstrumentPanel::Hover(QWidget* button, bool entered) {
    if (entered) {
        // A Leave clears the hover only if it belongs to the hovered button, since the next
        // button's Enter may arrive first.
        m_hovered = button;
    } else if (m_hovered == button) {
        m_hovered = nullptr;
    }
    const auto toggle = std::find(m_toggles.begin(), m_toggles.end(), button);
    if (toggle != m_toggles.end()) {
        const size_t i = static_cast<size_t>(toggle - m_toggles.begin());
        const QString name = QString::fromStdString(InstrumentKeys::DurationName(ToggleDuration(i), m_american));
        // Lit with the toggle's own name while hovered; on leaving it returns to the current
        // duration, unlit.
        ShowDurationLabel(entered ? name : m_currentDuration, entered);
        return;
    }
    const bool function = std::find(m_functions.begin(), m_functions.end(), button) != m_functions.end();
    // Only function buttons and the three bottom buttons light up; other children such as the
    // duration label are ignored.
    if (!function && button != m_undo && button != m_rest && button != m_exit) return;
    Light(button, entered);
    // Undo reads Redo only when Shift is already held as the pointer enters; later Shift changes
    // are handled in eventFilter.
    if (button == m_undo) ShowUndoLabel(entered && (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

// A plain click enters the duration; Ctrl+click latches the toggle (it
// stays pressed and its duration becomes the current one) and a click on
// the latched toggle releases it. Latching and releasing send the
// toggle's command with 0x100.
void InstrumentPanel::ClickToggle(int toggleId) {
    QToolButton* toggle = DurationToggle(toggleId);
    const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
    // A click on the latched toggle releases it whether or not Ctrl is held.
    if (toggleId == m_latchedToggle) {
        m_latchedToggle = 0;
        toggle->setChecked(false);
        m_commands(toggleId | 0x100);
        return;
    }
    // An earlier latched toggle is unchecked; when findChild finds no toggle for the id, this is
    // skipped.
    if (QToolButton* latched = DurationToggle(m_latchedToggle)) latched->setChecked(false);
    m_latchedToggle = 0;
    if (!ctrl) {
        // Undoes the check the checkable button gave itself on this click; only a latched toggle
        // stays checked.
        toggle->setChecked(false);
        m_commands(toggleId);
        return;
    }
    m_latchedToggle = toggleId;
    toggle->setChecked(true);
    // The toggle's position in m_toggles gives its duration, as in the constructor.
    const size_t i = static_cast<size_t>(std::find(m_toggles.begin(), m_toggles.end(), toggle) - m_toggles.begin());
    m_currentDuration = QString::fromStdString(InstrumentKeys::DurationName(ToggleDuration(i), m_american));
    // Lit only if the pointer is still over the clicked toggle.
    ShowDurationLabel(m_currentDuration, m_hovered == toggle);
    m_commands(toggleId | 0x100);
}

void InstrumentPanel::Click(int keyId) {
    const Qt::KeyboardModifiers held = QApplication::keyboardModifiers();
    const int id = InstrumentKeys::Command(keyId, m_mode, held & Qt::ShiftModifier, held & Qt::ControlModifier,
                                           held & Qt::AltModifier);
    // An id of 0 from InstrumentKeys::Command means the key sends nothing in this mode with these
    // modifiers.
    if (id != 0) m_commands(id);
}

}  // namespace vantra

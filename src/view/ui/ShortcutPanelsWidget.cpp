/*
 * Builds and runs three collapsible shortcut panels that edit the current staff, bar and note of
 * one score view. The constructor builds each panel's controls and wraps each panel in a group
 * opened by a header button. It then moves every control's tooltip into two SuperTooltip objects
 * and fills the panels. Refresh loads the StaffPanel, BarPanel and NotePanel models (m_staff,
 * m_bar, m_note) from the view, and the Show methods copy their values into the controls with
 * signals blocked. A user change first passes Synced, then asks a model for a changed snapshot and
 * hands it to the view through a Send method, which emits scoreEdited and refreshes. m_shown holds
 * the ViewKey last shown, so that SetView refills only when the view's state has moved.
 */
#include "view/ui/ShortcutPanelsWidget.h"

#include <map>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/BarLinePictures.h"
#include "controls/ComboBoxSuper.h"
#include "controls/ContextHelp.h"
#include "controls/EditSpin.h"
#include "controls/NarrowList.h"
#include "controls/NoteShapeCombo.h"
#include "controls/SuperTooltip.h"
#include "controls/logic/EditCharFilter.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/DrawSettings.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

// The list's value for a time-signature entry: without its leading blanks.
std::string ListValue(const std::string& entryText) {
    // For example, "  3/4" becomes "3/4". An empty or all-blank text gives an empty string.
    const size_t start = entryText.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : entryText.substr(start);
}

QFormLayout* CompactForm(QWidget* panel) {
    // Made with the panel as parent, the form becomes the panel's layout. TitleOf and TakeOverTips
    // rely on this to find a field's label.
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(8, 2, 2, 2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// The box fills a whole row with no label, so TitleOf takes its title from the box's own text.
QCheckBox* AddBox(QWidget* panel, QFormLayout* form, const char* name, const char* text, const char* tip) {
    auto* b = new QCheckBox(text, panel);
    b->setObjectName(name);
    b->setToolTip(tip);
    form->addRow(b);
    return b;
}

// A list with its label, named for the tests and with its tooltip. The
// pane's lists are narrow enough for it; they open as wide as their items.
template <class Combo>
Combo* AddList(QWidget* panel, QFormLayout* form, const char* name, const char* label, const char* tip) {
    // The object name is what ControlIdOf looks up, and the tooltip set here is taken over later
    // by TakeOverTips.
    auto* combo = new NarrowList<Combo>(panel);
    combo->setObjectName(name);
    combo->setToolTip(tip);
    form->addRow(label, combo);
    return combo;
}

// An edit that keeps its Enter: the line edit lets the key travel on to
// its parents, where the main window's keys would run Enter's command too.
class EnterKeepingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // QLineEdit handles the key first, so returnPressed is still emitted. Only then is the event
    // marked accepted, which stops it from propagating to the parents.
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
    }
};

// Used when the note panel is built, and again by ShowNote to put back the tail tip after a drum
// note has shown the chip tip.
constexpr const char* kTailTip =
    "Auto Tail Length\nReset this option to have the program re-calculate the note tail position automatically. "
    "Drag the note tail manually to set this option.";

// The control ids the panels' tips and their help links carry.
int ControlIdOf(const QWidget* control) {
    // Control ids are looked up by object name. Names not in this table give 0 unless they belong
    // to the Move arrows.
    static const std::map<QString, int> ids = {
        {"StaffTime", 1623},        {"StaffKey", 1624},          {"StaffAutoFormat", 1625},  {"StaffAlignBars", 1626},
        {"StaffShowKey", 1627},     {"StaffMultipleParts", 1630}, {"StaffPageBreak", 1631},  {"StaffProportional", 1705},
        {"StaffSample", 1719},      {"StaffTempo", 1815},        {"BarTime", 1636},          {"BarKey", 1320},
        {"BarAutoSize", 1638},      {"BarEnding", 1637},         {"BarShowClef", 1640},      {"BarShowTime", 1641},
        {"BarShowKey", 1642},       {"NoteBeat0", 1682},         {"NoteBeat1", 1683},        {"NoteBeat2", 1684},
    };
    const auto it = ids.find(control->objectName());
    if (it != ids.end()) return it->second;
    // Every Move arrow pointing left shares one id and every other Move arrow shares the other,
    // whichever panel the arrow is in.
    const auto* arrow = qobject_cast<const QToolButton*>(control);
    if (arrow != nullptr && arrow->objectName().startsWith("Move")) {
        return arrow->arrowType() == Qt::LeftArrow ? 1670 : 1669;
    }
    // An id of 0 never matches in the help handler, so the general panels help is used instead.
    return 0;
}

// The title of a control's tip: its own text, or its label's in the form.
QString TitleOf(QWidget* control) {
    // Removing '&' strips the mnemonic marker, so "&O" is titled "O".
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty()) {
        return button->text().remove('&').trimmed();
    }
    QWidget* parent = control->parentWidget();
    // Only fields placed in a form layout have a label. Controls in the marks grid or in an arrow
    // row get an empty title.
    if (auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr) {
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(control))) return label->text().trimmed();
    }
    return {};
}

void SetChecked(QCheckBox* box, bool on) {
    // The blocker keeps the state change from emitting toggled, so showing a value never looks
    // like a user's change.
    const QSignalBlocker block(box);
    box->setChecked(on);
}

}  // namespace

ShortcutPanelsWidget::ShortcutPanelsWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("ShortcutPanels");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    // The order of the groups fixes their bits in ExpandedGroups: staff is bit 0, bar is bit 1 and
    // note is bit 2.
    m_staffBody = AddGroup(layout, "Staff shortcut", "These actions apply to the current staff you select",
                           BuildStaffPanel());
    m_barBody = AddGroup(layout, "Bar shortcut", "These actions apply to the current bar you select", BuildBarPanel());
    m_noteBody = AddGroup(layout, "Note shortcut", "These actions apply to the current note you select",
                          BuildNotePanel());
    layout->addStretch(1);
    // Two tooltips are kept: m_tooltip takes the rich tips, and m_plainTooltip takes those of
    // arrows and headers, which stay plain whatever the style.
    m_tooltip = new SuperTooltip(this);
    m_plainTooltip = new SuperTooltip(this);
    // F1 on a control's tip opens the help of the panel the control is in.
    connect(m_tooltip, &SuperTooltip::helpRequested, this, [this](int controlId, quint32 helpId) {
        int panel = 0;
        // A field and its label carry the same id, so either one leads to the same panel. If
        // several entries match, the last one wins.
        for (const PanelTip& tip : m_tips) {
            if (tip.control && tip.controlId == controlId && controlId != 0) panel = PanelHelpIdOf(tip.control);
        }
        ContextHelp::Request(panel != 0 ? panel : ContextHelp::kShortcutPanelsHelp, helpId);
    });
    // This must run after all three panels exist, because it collects the tooltips of every child
    // widget, group headers included.
    TakeOverTips();
    // The first Refresh fills every control and records m_shown, which later SetView calls compare
    // against.
    Refresh();
}

int ShortcutPanelsWidget::PanelHelpIdOf(const QWidget* control) const {
    // Walks up the parents until it reaches this widget. A control outside the three bodies, such
    // as a group header, gives 0.
    for (const QWidget* w = control; w != nullptr && w != this; w = w->parentWidget()) {
        if (w == m_staffBody) return kStaffPanelHelp;
        if (w == m_barBody) return kBarPanelHelp;
        if (w == m_noteBody) return kNotePanelHelp;
    }
    return 0;
}

// The enabled control under the pointer: one of the panels' controls that
// carry a tip (a field's label stands for its field).
int ShortcutPanelsWidget::HelpIdUnderCursor() const {
    // A hidden widget gives 0 even if the pointer happens to lie over where a control would be.
    if (!isVisible()) return 0;
    const QPoint global = QCursor::pos();
    // The first enabled and visible control in m_tips order whose global rectangle holds the
    // pointer decides the result. A field comes before its label in that order.
    for (const PanelTip& tip : m_tips) {
        const QWidget* control = tip.control;
        if (control == nullptr || !control->isVisible() || !control->isEnabled()) continue;
        if (QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(global)) return PanelHelpIdOf(control);
    }
    return 0;
}

// The texts the building gave the controls become the panels' own tips, so
// that they follow the user's tooltip settings: a rich tip titled with the
// control's text or label (the label shows its field's tip too), and plain
// tips for the arrows and the group headers.
void ShortcutPanelsWidget::TakeOverTips() {
    // findChildren searches recursively, so this also reaches the headers, the arrow buttons, the
    // Clear button and the radio buttons nested in their rows.
    for (QWidget* control : findChildren<QWidget*>()) {
        const QString text = control->toolTip();
        if (text.isEmpty()) continue;
        // Qt's own tip is cleared, so only the SuperTooltip shows and it follows the user's
        // settings.
        control->setToolTip({});
        PanelTip tip;
        tip.control = control;
        tip.controlId = ControlIdOf(control);
        tip.body = text;
        auto* toolButton = qobject_cast<QToolButton*>(control);
        // Headers count as plain too: they all show a down arrow at this point, because each group
        // starts open.
        tip.plain = toolButton != nullptr && toolButton->arrowType() != Qt::NoArrow;
        // A text holding a line break is left without a title; any other text takes the control's
        // text or label as its title.
        if (!tip.plain && !text.contains('\n')) tip.title = TitleOf(control);
        m_tips.push_back(tip);
        QWidget* parent = control->parentWidget();
        if (auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr) {
            // The label gets a copy of its field's entry, with the same id, body and title, pushed
            // right after the field.
            if (QWidget* label = form->labelForField(control)) {
                tip.control = label;
                m_tips.push_back(tip);
            }
        }
    }
    // Registration waits until the list is complete.
    for (const PanelTip& tip : m_tips) AddTip(tip);
}

void ShortcutPanelsWidget::AddTip(const PanelTip& tip) {
    // Entries without a control are skipped.
    if (!tip.control) return;
    SuperTooltip* tooltip = tip.plain ? m_plainTooltip : m_tooltip;
    tooltip->AddControlTooltip(tip.control, tip.controlId, tip.body, tip.title);
}

// A control whose tip changes with what it shows (the tail box of a drum
// note is the chip box).
void ShortcutPanelsWidget::SetTip(QWidget* control, const QString& title, const QString& body) {
    // Only entries for this very control change; a label's copy keeps its text. An entry is
    // registered again only when its title or body differs, so ShowNote can call this on every
    // refresh.
    for (PanelTip& tip : m_tips) {
        if (tip.control != control || (tip.title == title && tip.body == body)) continue;
        tip.title = title;
        tip.body = body;
        AddTip(tip);
    }
}

void ShortcutPanelsWidget::SetupTooltips(int delayMs, int style) {
    m_tooltip->Setup(delayMs, SuperTipStyleFromSetting(style));
    // The arrows' and headers' tips are plain whatever the style, and go
    // with the others when tips are off.
    m_plainTooltip->Setup(delayMs, m_tooltip->Style() == SuperTipStyle::None ? SuperTipStyle::None
                                                                              : SuperTipStyle::Plain);
    // Every tip is registered again after the new setup.
    for (const PanelTip& tip : m_tips) AddTip(tip);
}

// A group: a header button that opens and closes it, and the panel.
QWidget* ShortcutPanelsWidget::AddGroup(QVBoxLayout* layout, const QString& caption, const QString& description,
                                        QWidget* content) {
    auto* header = new QToolButton(this);
    header->setText(caption);
    header->setToolTip(description);
    header->setCheckable(true);
    // A checked header means an open group, so every group starts open with a down arrow.
    header->setChecked(true);
    header->setArrowType(Qt::DownArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setAutoRaise(true);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    // The panels are built without a parent and take this widget as their parent here.
    content->setParent(this);
    // The connection uses content as its context, so it ends if the panel is destroyed. Toggling
    // both shows or hides the panel and turns the arrow.
    connect(header, &QToolButton::toggled, content, [header, content](bool open) {
        content->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    layout->addWidget(header);
    layout->addWidget(content);
    m_headers.push_back(header);
    m_bodies.push_back(content);
    return content;
}

int ShortcutPanelsWidget::ExpandedGroups() const {
    // One bit per group in the order they were added. For example, with staff and note open and
    // bar closed, the result is 0b101 = 5.
    int word = 0;
    for (size_t i = 0; i < m_headers.size(); ++i) {
        if (m_headers[i]->isChecked()) word |= 1 << i;
    }
    return word;
}

void ShortcutPanelsWidget::SetExpandedGroups(int word) {
    // setChecked emits toggled when the state changes, so the groups open or close through the
    // connection made in AddGroup.
    for (size_t i = 0; i < m_headers.size(); ++i) m_headers[i]->setChecked((word & (1 << i)) != 0);
}

QWidget* ShortcutPanelsWidget::ArrowRow(const QString& previousTip, const QString& nextTip, int previous, int next) {
    // The row is made without a parent; form->addRow gives it the panel as parent.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton(row);
    back->setArrowType(Qt::LeftArrow);
    back->setToolTip(previousTip);
    auto* forward = new QToolButton(row);
    forward->setArrowType(Qt::RightArrow);
    forward->setToolTip(nextTip);
    // The numbers go into the object names so that ControlIdOf can recognise the arrows by their
    // "Move" prefix. They are handed to Move unchanged.
    back->setObjectName(QString("Move%1").arg(previous));
    forward->setObjectName(QString("Move%1").arg(next));
    connect(back, &QToolButton::clicked, this, [this, previous] { Move(previous); });
    connect(forward, &QToolButton::clicked, this, [this, next] { Move(next); });
    layout->addStretch(1);
    layout->addWidget(back);
    layout->addWidget(forward);
    return row;
}

// ---------------------------------------------------------------- building

QWidget* ShortcutPanelsWidget::BuildStaffPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("StaffPanel");
    QFormLayout* form = CompactForm(panel);
    m_staffTime = AddList<ComboBoxSuper>(panel, form, "StaffTime", "Time Signature",
                                         "Set the time signature to be used for this staff line");
    m_staffKey = AddList<QComboBox>(panel, form, "StaffKey", "Key Signature",
                                    "Set the key signature to be applied to this staff line");
    const auto box = [panel, form](const char* name, const char* text, const char* tip) {
        return AddBox(panel, form, name, text, tip);
    };
    m_staffAuto = box("StaffAutoFormat", "Auto format",
                      "Set this option to allow the program to automatically format the staff line based on its content");
    m_staffAlign = box("StaffAlignBars", "Align bars",
                       "Set this option to align this staff's bar lines with those of the preceding staff");
    m_staffParts = box("StaffMultipleParts", "Multiple parts",
                       "Set this option to play this staff together with the staff above it, as a part of a "
                       "multi-part tune (a drum score under the pipes); clear it to play the staff on its own");
    m_staffShowKey = box("StaffShowKey", "Show key signature",
                         "Set this option to show the key signature at the start of this staff line");
    m_staffPageBreak = box("StaffPageBreak", "Page break",
                           "Set this option to begin a new page at the beginning of this staff line");
    m_staffProportional = box("StaffProportional", "Proportional spacing",
                              "Proportionally space the last note in the bar from the end bar line");
    m_staffTempo = new EditSpin(panel);
    m_staffTempo->setObjectName("StaffTempo");
    // The spin allows whole numbers from StaffPanel::kMinTempo to kMaxTempo in steps of 1.
    m_staffTempo->SetupSpin(kEditInteger, StaffPanel::kMinTempo, StaffPanel::kMaxTempo, 1);
    m_staffTempo->setToolTip("Set the tempo, in beats per minute, to be used when playing the tune (Enter applies it)");
    form->addRow("Tempo", m_staffTempo);
    m_staffSample = AddList<QComboBox>(panel, form, "StaffSample", "Sample", "Specify the sound sample for this staff");
    form->addRow(ArrowRow("Move to the previous staff line", "Move to the next staff line", 1070, 1073));

    // activated fires only on a user's choice, never on setCurrentIndex, so the filling in
    // ShowStaff sends nothing.
    connect(m_staffTime, &QComboBox::activated, this, [this] {
        if (!Synced()) return;
        int flags = 0;
        // The model fills flags, and the view gets them with the snapshot. A null snapshot makes
        // SendStaff do nothing.
        std::unique_ptr<CStaff> snapshot = m_staff.ChooseTimeSignature(m_staffTime->currentText().toStdString(), flags);

        SendStaff(std::move(snapshot), flags);
    });
    // The key list and the show-key box share one handler, because SetKey always takes both the
    // chosen index and the box's state.
    const auto key = [this] {
        if (!Synced()) return;
        int flags = 0;
        std::unique_ptr<CStaff> snapshot = m_staff.SetKey(m_staffKey->currentIndex(), m_staffShowKey->isChecked(), flags);

        SendStaff(std::move(snapshot), flags);
    };
    connect(m_staffKey, &QComboBox::activated, this, key);
    connect(m_staffShowKey, &QCheckBox::clicked, this, key);
    // Each box is bound to its own StaffPanel setter through a member pointer, so all five share
    // one handler shape.
    const auto flag = [this](QCheckBox* b, std::unique_ptr<CStaff> (StaffPanel::*set)(bool, int&)) {
        connect(b, &QCheckBox::clicked, this, [this, set](bool on) {
            if (!Synced()) return;
            int flags = 0;
            std::unique_ptr<CStaff> snapshot = (m_staff.*set)(on, flags);

            SendStaff(std::move(snapshot), flags);
        });
    };
    flag(m_staffAuto, &StaffPanel::SetAutoFormat);
    flag(m_staffAlign, &StaffPanel::SetAlignBars);
    flag(m_staffParts, &StaffPanel::SetMultipleParts);
    flag(m_staffPageBreak, &StaffPanel::SetPageBreak);
    flag(m_staffProportional, &StaffPanel::SetProportional);
    // Typing changes nothing until Enter; a spin click applies at once.
    const auto tempo = [this] {
        if (!Synced()) return;
        int flags = 0;
        std::unique_ptr<CStaff> snapshot = m_staff.SetTempo(m_staffTempo->text().toStdString(), flags);

        SendStaff(std::move(snapshot), flags);
    };
    connect(m_staffTempo, &QLineEdit::returnPressed, this, tempo);
    connect(m_staffSample, &QComboBox::activated, this, [this](int index) {
        if (!Synced()) return;
        int flags = 0;
        std::unique_ptr<CStaff> snapshot = m_staff.SetSample(index, flags);

        SendStaff(std::move(snapshot), flags);
    });
    connect(m_staffTempo, &EditSpin::stepped, this, tempo);
    return panel;
}

QWidget* ShortcutPanelsWidget::BuildBarPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("BarPanel");
    QFormLayout* form = CompactForm(panel);
    m_barTime = AddList<ComboBoxSuper>(panel, form, "BarTime", "Time Signature",
                                       "Select the time signature from the list to be applied to this bar");
    m_barKey = AddList<QComboBox>(panel, form, "BarKey", "Key Signature",
                                  "Select the key signature from the list to be applied to this bar");
    const auto box = [panel, form](const char* name, const char* text, const char* tip) {
        return AddBox(panel, form, name, text, tip);
    };
    m_barAutoSize = box("BarAutoSize", "Automatic bar size",
                        "Set this option to have the program calculate the bar size from its content");
    m_barClef = box("BarShowClef", "Show clef", "Set this option to display the clef at the beginning of this bar");
    m_barShowTime = box("BarShowTime", "Show time signature",
                        "Set this option to display the time signature at the beginning of this bar");
    m_barShowKey = box("BarShowKey", "Show key signature",
                       "Set this option to display the key signature at the beginning of this bar");
    m_barEnding = new NarrowList<QComboBox>(panel);
    m_barEnding->setObjectName("BarEnding");
    m_barEnding->setToolTip("Select a bar line from this list to end this bar");
    m_barEnding->setIconSize(BarLinePictures::kSize);
    int type = 0;
    // Items are added in EndingNames order with matching icons, so an item's index is the ending
    // value that apply reads back.
    for (const std::string& name : BarPanel::EndingNames()) {
        m_barEnding->addItem(BarLinePictures::Icon(type++), QString::fromStdString(name));
    }
    form->addRow("Bar Endings", m_barEnding);
    form->addRow(ArrowRow("Move to the previous bar", "Move to the next bar", 1071, 1074));

    connect(m_barTime, &QComboBox::activated, this,
            [this] {
        // The time list sends its own ChooseTimeSignature. The other bar controls share apply.
        if (Synced()) SendBar(m_bar.ChooseTimeSignature(m_barTime->currentText().toStdString())); });
    // apply starts from the values last shown and overwrites each one with its control's state, so
    // a change to any one control sends the whole bar's values together.
    const auto apply = [this] {
        if (!Synced()) return;
        BarPanel::Values v = m_bar.Shown();
        v.keyIndex = m_barKey->currentIndex();
        v.autoSize = m_barAutoSize->isChecked();
        v.showClef = m_barClef->isChecked();
        v.showTime = m_barShowTime->isChecked();
        v.showKey = m_barShowKey->isChecked();
        v.ending = m_barEnding->currentIndex();
        SendBar(m_bar.Apply(v));
    };
    connect(m_barKey, &QComboBox::activated, this, apply);
    connect(m_barEnding, &QComboBox::activated, this, apply);
    for (QCheckBox* b : {m_barAutoSize, m_barClef, m_barShowTime, m_barShowKey}) {
        connect(b, &QCheckBox::clicked, this, apply);
    }
    return panel;
}

QWidget* ShortcutPanelsWidget::BuildNotePanel() {
    auto* panel = new QWidget;
    panel->setObjectName("NotePanel");
    QFormLayout* form = CompactForm(panel);
    m_noteValue = new NarrowList<QComboBox>(panel);
    m_noteValue->setObjectName("NoteValue");
    m_noteValue->setToolTip("The pitch of the note, or a rest or a space");
    m_noteShape = new NarrowList<NoteShapeCombo>(panel);
    m_noteShape->setObjectName("NoteShape");
    m_noteShape->setToolTip("The note value, or the kind of gracenote");
    form->addRow("Note Value", m_noteValue);
    form->addRow("Note Shape", m_noteShape);
    m_noteManualDuration = new QCheckBox("Manual duration", panel);
    m_noteManualDuration->setObjectName("NoteManualDuration");
    m_noteManualBeam = new QCheckBox("Manual beam", panel);
    m_noteManualBeam->setObjectName("NoteManualBeam");
    m_noteManualHead = new QCheckBox("Manual head position", panel);
    m_noteManualHead->setObjectName("NoteManualHead");
    m_noteManualTail = new QCheckBox("Manual tail position", panel);
    m_noteManualTail->setObjectName("NoteManualTail");
    // The four boxes carry the tips of the note sheet's boxes.
    m_noteManualDuration->setToolTip(
        "User Set Duration\nSet this option to stop the program from calculating the note duration based on note "
        "shape");
    m_noteManualBeam->setToolTip(
        "User Defined Beaming\nSet this option to stop the program from beaming note groups automatically");
    m_noteManualHead->setToolTip(
        "Auto Position\nReset this option to have the program re-calculate the note head position automatically. "
        "Drag the note head manually to set this option.");
    m_noteManualTail->setToolTip(QString::fromUtf8(kTailTip));
    m_noteBeatDuration = new EnterKeepingEdit(panel);
    m_noteBeatDuration->setObjectName("NoteBeatDuration");
    // The validator accepts whole numbers from 0 to NotePanel::kMaxBeatDuration.
    m_noteBeatDuration->setValidator(new QIntValidator(0, NotePanel::kMaxBeatDuration, m_noteBeatDuration));
    m_noteBeatDuration->setToolTip("How long the note plays, in thousandths of a beat; Enter applies, "
                                   "an empty text gives back the length of its value");
    form->addRow(m_noteManualDuration);
    form->addRow(m_noteManualBeam);
    form->addRow(m_noteManualHead);
    form->addRow(m_noteManualTail);
    form->addRow(" Beat Duration", m_noteBeatDuration);
    auto* beatRow = new QWidget(panel);
    auto* beatLayout = new QHBoxLayout(beatRow);
    beatLayout->setContentsMargins(0, 0, 0, 0);
    // The button ids 0 to 2 are the beat values passed to SetBeat and compared with v.beatIndex in
    // ShowNote.
    auto* beats = new QButtonGroup(this);
    const char* beatTexts[] = {"Beat: Def", "On", "Off"};
    const char* beatTips[] = {"Auto Beat\nSet this option to allow the program to mark the beat automatically",
                              "Force Beat On\nSet this option to force the beat to fall on this note",
                              "Force Beat Off\nSet this option to force the automatic beat marking off"};
    for (int i = 0; i < 3; ++i) {
        m_noteBeat[i] = new QRadioButton(beatTexts[i], beatRow);
        m_noteBeat[i]->setObjectName(QString("NoteBeat%1").arg(i));
        m_noteBeat[i]->setToolTip(beatTips[i]);
        beats->addButton(m_noteBeat[i], i);
        beatLayout->addWidget(m_noteBeat[i]);
    }
    form->addRow(beatRow);
    form->addRow(BuildMarks(panel));
    form->addRow(ArrowRow("Move to the previous note", "Move to the next note", 1072, 1075));

    connect(m_noteValue, &QComboBox::activated, this,
            [this](int index) {
        if (Synced()) SendNote(m_note.ChooseValue(index));
    });
    connect(m_noteShape, &QComboBox::activated, this,
            [this](int index) {
        if (Synced()) SendNote(m_note.ChooseShape(index));
    });
    connect(m_noteManualDuration, &QCheckBox::clicked, this,
            [this](bool on) {
        if (Synced()) SendNote(m_note.SetManualDuration(on));
    });
    connect(m_noteManualBeam, &QCheckBox::clicked, this, [this](bool on) {
        if (Synced()) SendNote(m_note.SetManualBeam(on));
    });
    connect(beats, &QButtonGroup::idClicked, this, [this](int id) {
        if (Synced()) SendNote(m_note.SetBeat(id));
    });
    connect(m_noteManualHead, &QCheckBox::clicked, this, [this](bool on) {
        if (Synced()) SendNote(m_note.SetManualHead(on));
        // ShowNote runs whether or not an edit was sent. If the model refuses the change, the box,
        // already toggled by the click, is put back to the model's state.
        ShowNote();
    });
    connect(m_noteManualTail, &QCheckBox::clicked, this, [this](bool on) {
        if (Synced()) SendNote(m_note.SetManualTail(on, m_userChipText));
        ShowNote();
    });
    // Typing changes nothing until Enter.
    connect(m_noteBeatDuration, &QLineEdit::returnPressed, this, [this] {
        // The edit has focus here, so ShowNote keeps the typed text unless the text is empty, in
        // which case it shows v.beatText.
        if (Synced()) SendNote(m_note.SetBeatDuration(m_noteBeatDuration->text().toStdString()));
        ShowNote();
    });
    return panel;
}

// Major and minor variation, Clear, the repeat boxes and the part boxes.
QWidget* ShortcutPanelsWidget::BuildMarks(QWidget* panel) {
    m_noteMarks = new QWidget(panel);
    auto* grid = new QGridLayout(m_noteMarks);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* variations = new QButtonGroup(this);
    const char* names[] = {"Major Var", "Minor Var"};
    for (int i = 0; i < 2; ++i) {
        m_noteVariation[i] = new QRadioButton(names[i], m_noteMarks);
        m_noteVariation[i]->setObjectName(QString("NoteVariation%1").arg(i));
        variations->addButton(m_noteVariation[i], i);
        // Each variation button spans two grid columns, starting at columns 0 and 2.
        grid->addWidget(m_noteVariation[i], 0, i * 2, 1, 2);
    }
    auto* clear = new QToolButton(m_noteMarks);
    clear->setObjectName("NoteMarksClear");
    clear->setText("Clear");
    clear->setToolTip("Remove the repeat marks of this note");
    grid->addWidget(clear, 1, 3, 1, 2);
    grid->addWidget(new QLabel("Repeat", m_noteMarks), 1, 0);
    for (int i = 0; i < 2; ++i) {
        // The & marks the mnemonic. Box 0 is repeat1 and box 1 is repeat2 in ShownMarks.
        m_noteRepeat[i] = new QCheckBox(i == 0 ? "&O" : "&T", m_noteMarks);
        m_noteRepeat[i]->setObjectName(QString("NoteRepeat%1").arg(i + 1));
        m_noteRepeat[i]->setToolTip(i == 0 ? "First time ending" : "Second time ending");
        grid->addWidget(m_noteRepeat[i], 1, 1 + i);
    }
    m_notePartsLabel = new QLabel("Part", m_noteMarks);
    grid->addWidget(m_notePartsLabel, 2, 0);
    for (int i = 0; i < 4; ++i) {
        m_noteParts[i] = new QCheckBox(QString::number(i + 1), m_noteMarks);
        m_noteParts[i]->setObjectName(QString("NotePart%1").arg(i + 1));
        m_noteParts[i]->setToolTip("The part this ending belongs to");
        grid->addWidget(m_noteParts[i], 2, 1 + i);
    }
    connect(variations, &QButtonGroup::idClicked, this, [this](int id) {
        // Choosing a variation sends nothing to the view and skips Synced. It only switches which
        // variation's marks the model shows, and ShowMarks then reloads the boxes from it.
        m_note.ChooseVariation(id);
        ShowMarks();
    });
    const auto changed = [this] {
        if (!Synced()) return;
        // Any repeat or part box sends the variation currently shown, together with the state of
        // all six boxes.
        SendNote(m_note.SetMarks(m_note.Shown().variation, ShownMarks())); };
    for (QCheckBox* b : m_noteRepeat) connect(b, &QCheckBox::clicked, this, changed);
    for (QCheckBox* b : m_noteParts) connect(b, &QCheckBox::clicked, this, changed);
    connect(clear, &QToolButton::clicked, this, [this] {
        // Clear sends variation -1 with a default-constructed Marks.
        if (Synced()) SendNote(m_note.SetMarks(-1, NotePanel::Marks()));
    });
    return m_noteMarks;
}

NotePanel::Marks ShortcutPanelsWidget::ShownMarks() const {
    NotePanel::Marks marks;
    marks.repeat1 = m_noteRepeat[0]->isChecked();
    marks.repeat2 = m_noteRepeat[1]->isChecked();
    // Part boxes 0 to 3 map to parts[0] to parts[3].
    for (int i = 0; i < 4; ++i) marks.parts[static_cast<size_t>(i)] = m_noteParts[i]->isChecked();
    return marks;
}

void ShortcutPanelsWidget::ShowMarks() {
    const NotePanel::Values& v = m_note.Shown();
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker block(m_noteVariation[i]);
        // Auto-exclusive radios cannot be unchecked by setChecked(false), so exclusivity is lifted
        // for the moment. This lets both buttons show unchecked when the variation is neither 0
        // nor 1.
        m_noteVariation[i]->setAutoExclusive(false);
        m_noteVariation[i]->setChecked(v.variation == i);
        m_noteVariation[i]->setAutoExclusive(true);
    }
    SetChecked(m_noteRepeat[0], v.marks.repeat1);
    SetChecked(m_noteRepeat[1], v.marks.repeat2);
    for (int i = 0; i < 4; ++i) SetChecked(m_noteParts[i], v.marks.parts[static_cast<size_t>(i)]);
    // The whole marks area follows kVariation. The part label and boxes also need kParts.
    m_noteMarks->setEnabled(v.enableMask & NotePanel::kVariation);
    m_notePartsLabel->setEnabled(v.enableMask & NotePanel::kParts);
    for (QCheckBox* b : m_noteParts) b->setEnabled(v.enableMask & NotePanel::kParts);
}

// ---------------------------------------------------------------- showing

ShortcutPanelsWidget::ViewKey ShortcutPanelsWidget::KeyOf(CVantraView* view) const {
    // With no view, the key is the default one. A default m_shown equals it, so SetView(nullptr)
    // then skips the refill.
    if (view == nullptr) return ViewKey{};
    const ViewSelection& s = view->Selection();
    // A change in any field (the view, its current staff, bar or note, the selection's kind, first
    // and count, the undo and redo depths, or the document's change count) makes SetView refill.
    return ViewKey{view,
                   view->CurrentStaff(),
                   view->CurrentBar(),
                   view->CurrentNote(),
                   s.kind,
                   s.first,
                   s.count,
                   view->m_undoStack.GetDepth(),
                   view->m_redoStack.GetDepth(),
                   view->GetDocument().ChangeCount()};
}

void ShortcutPanelsWidget::SetSampleDescriptions(const std::vector<std::string>& descriptions) {
    // An unchanged list is left alone. Otherwise the list is refilled, and m_shown is reset so
    // that the next SetView with a view refreshes.
    if (descriptions == m_staff.SampleDescriptions()) return;
    m_staff.SetSampleDescriptions(descriptions);
    {
        const QSignalBlocker block(m_staffSample);
        m_staffSample->clear();
        for (const std::string& d : descriptions) m_staffSample->addItem(QString::fromStdString(StaffPanel::SampleName(d)));
        // No sample shows chosen until the panel shows a staff again.
        m_staffSample->setCurrentIndex(-1);
    }
    m_shown = ViewKey{};
}

void ShortcutPanelsWidget::SetView(CVantraView* view) {
    const bool other = view != m_view;
    m_view = view;
    // An open list would lose its choice to a refill (another view always
    // refills: the objects shown may be gone).
    if (!other && QApplication::activePopupWidget() != nullptr) return;
    // A refill happens only when the view's key differs from the one last shown.
    if (KeyOf(view) != m_shown) Refresh();
}

void ShortcutPanelsWidget::Refresh() {
    m_shown = KeyOf(m_view);
    CStaff* staff = m_view != nullptr ? m_view->CurrentStaff() : nullptr;
    const bool some = staff != nullptr;
    // With no view, the staff model is loaded with a null staff and 0.
    m_staff.Load(staff, m_view != nullptr ? m_view->PanelShowBlank(CVantraView::kKindStaffs) : 0);
    // The bar and note models get real objects only when a staff is current; otherwise they are
    // loaded with null and 0.
    m_bar.Load(some ? m_view->CurrentBar() : nullptr, some ? m_view->PanelShowBlank(CVantraView::kKindBars) : 0);
    m_note.Load(some ? m_view->CurrentNote() : nullptr, some ? m_view->PanelShowBlank(CVantraView::kKindNotes) : 0);
    // While m_filling is set, Synced and the Send methods refuse, so any signal emitted during the
    // filling cannot edit the score.
    m_filling = true;
    ShowStaff();
    ShowBar();
    ShowNote();
    m_filling = false;
}

void ShortcutPanelsWidget::FillTimeCombo(ComboBoxSuper* combo, const std::string& entryText) {
    const QSignalBlocker block(combo);
    if (entryText.empty()) {
        // An empty text fills the list with no value and sets index -1, so no entry shows as
        // chosen.
        combo->FillTimeSignatures(*m_timeSignatures, std::string(), false, true);
        combo->setCurrentIndex(-1);
    } else {
        // Leading blanks are stripped so the text matches the list's values.
        combo->FillTimeSignatures(*m_timeSignatures, ListValue(entryText), false, true);
    }
}

void ShortcutPanelsWidget::FillKeyCombo(QComboBox* combo, int staffKind, int index) {
    const QSignalBlocker block(combo);
    // The key list is rebuilt on each show, because its items depend on the staff kind.
    combo->clear();
    for (const std::string& key : KeyListItems(staffKind)) combo->addItem(QString::fromStdString(key));
    combo->setCurrentIndex(index);
}

void ShortcutPanelsWidget::ShowStaff() {
    const StaffPanel::Values& v = m_staff.Shown();
    FillTimeCombo(m_staffTime, v.timeText);
    FillKeyCombo(m_staffKey, v.staffKind, v.keyIndex);
    SetChecked(m_staffAuto, v.autoFormat);
    SetChecked(m_staffAlign, v.alignBars);
    SetChecked(m_staffParts, v.multipleParts);
    SetChecked(m_staffShowKey, v.showKey);
    SetChecked(m_staffPageBreak, v.pageBreak);
    SetChecked(m_staffProportional, v.proportional);
    {
        const QSignalBlocker block(m_staffTempo);
        m_staffTempo->setText(QString::fromStdString(v.tempoText));
    }
    // Each bit of the model's enable mask switches one control.
    const int m = v.enableMask;
    m_staffTime->setEnabled(m & StaffPanel::kTime);
    m_staffKey->setEnabled(m & StaffPanel::kKey);
    m_staffAlign->setEnabled(m & StaffPanel::kAlign);
    m_staffParts->setEnabled(m & StaffPanel::kParts);
    m_staffShowKey->setEnabled(m & StaffPanel::kShowKey);
    m_staffPageBreak->setEnabled(m & StaffPanel::kPageBreak);
    m_staffTempo->setEnabled(m & StaffPanel::kTempo);
    m_staffAuto->setEnabled(m & StaffPanel::kAutoFormat);
    m_staffProportional->setEnabled(m & StaffPanel::kProportional);
    {
        const QSignalBlocker block(m_staffSample);
        m_staffSample->setCurrentIndex(v.sampleIndex);
    }
    m_staffSample->setEnabled(m & StaffPanel::kSample);
}

void ShortcutPanelsWidget::ShowBar() {
    const BarPanel::Values& v = m_bar.Shown();
    FillTimeCombo(m_barTime, v.timeText);
    FillKeyCombo(m_barKey, v.staffKind, v.keyIndex);
    SetChecked(m_barAutoSize, v.autoSize);
    SetChecked(m_barClef, v.showClef);
    SetChecked(m_barShowTime, v.showTime);
    SetChecked(m_barShowKey, v.showKey);
    {
        const QSignalBlocker block(m_barEnding);
        m_barEnding->setCurrentIndex(v.ending);
    }
    const int m = v.enableMask;
    m_barTime->setEnabled(m & BarPanel::kTime);
    m_barKey->setEnabled(m & BarPanel::kKey);
    m_barAutoSize->setEnabled(m & BarPanel::kAutoSize);
    m_barClef->setEnabled(m & BarPanel::kClef);
    m_barShowTime->setEnabled(m & BarPanel::kShowTime);
    m_barShowKey->setEnabled(m & BarPanel::kShowKey);
    m_barEnding->setEnabled(m & BarPanel::kEnding);
}

void ShortcutPanelsWidget::ShowNote() {
    const NotePanel::Values& v = m_note.Shown();
    const int kind = m_note.StaffKind();
    {
        const QSignalBlocker block(m_noteValue);
        // The value list is rebuilt only when the staff kind changes. A negative kind leaves it
        // empty.
        if (kind != m_noteValueKind) {
            m_noteValue->clear();
            if (kind >= 0) {
                for (const std::string& item : NotePanel::ValueItems(kind)) m_noteValue->addItem(QString::fromStdString(item));
            }
            m_noteValueKind = kind;
        }
        m_noteValue->setCurrentIndex(v.valueIndex);
    }
    {
        const QSignalBlocker block(m_noteShape);
        CNote* note = m_note.Note();
        if (kind >= 0 && note != nullptr) {
            // The values in the user's names, the gracenotes with the
            // lengths the Gracenotes page gives them.
            const bool american = m_view != nullptr && m_view->m_nNoteNameBase != 0;
            m_noteShape->FillShapes(kind, note->m_pitch, american, DrawSettings::Current().ShapeGraceLengths());
        }
        m_noteShape->setCurrentIndex(v.shapeIndex);
    }
    SetChecked(m_noteManualDuration, v.manualDuration);
    SetChecked(m_noteManualBeam, v.manualBeam);
    SetChecked(m_noteManualHead, v.manualHead);
    SetChecked(m_noteManualTail, v.manualTail);
    // On a drum staff the tail box becomes the chip box, so its text and tip change with the kind
    // of the note shown.
    m_noteManualTail->setText(kind == CStaff::kKindDrum ? "Chip" : "Manual tail position");
    if (kind == CStaff::kKindDrum) SetTip(m_noteManualTail, "Chip", "Give the note a chip, or take it away");
    else SetTip(m_noteManualTail, {}, QString::fromUtf8(kTailTip));
    // Text the user is typing is not overwritten, unless the edit is empty.
    if (!m_noteBeatDuration->hasFocus() || m_noteBeatDuration->text().isEmpty()) {
        m_noteBeatDuration->setText(QString::fromStdString(v.beatText));
    }
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(m_noteBeat[i]);
        // With an enable mask of 0, no beat button is checked, even where beatIndex matches.
        m_noteBeat[i]->setChecked(v.enableMask != 0 && v.beatIndex == i);
    }
    const int m = v.enableMask;
    m_noteValue->setEnabled(m & NotePanel::kValue);
    m_noteShape->setEnabled(m & NotePanel::kShape);
    m_noteManualDuration->setEnabled(m & NotePanel::kManualDuration);
    m_noteManualBeam->setEnabled(m & NotePanel::kManualBeam);
    m_noteManualHead->setEnabled(m & NotePanel::kManualHead);
    m_noteManualTail->setEnabled(m & NotePanel::kManualTail);
    m_noteBeatDuration->setEnabled(m & NotePanel::kBeatDuration);
    for (QRadioButton* b : m_noteBeat) b->setEnabled(m & NotePanel::kBeat);
    ShowMarks();
}

// ---------------------------------------------------------------- edits

// The panels show what the view's current objects were at their last
// refill; a click after the view moved on (an undo, a key) refills them
// instead of changing an object the view no longer points at.
bool ShortcutPanelsWidget::Synced() {
    // While filling, or with no view, an action is refused and nothing is refreshed.
    if (m_filling || m_view == nullptr) return false;
    const ViewKey now = KeyOf(m_view);
    // Only the current staff, bar, note and selection kind are compared; undo depths and the
    // change count do not block an edit. For example, a key that moves to the next note changes
    // field 3, so the click is dropped and the panels are refilled.
    if (std::get<1>(now) == std::get<1>(m_shown) && std::get<2>(now) == std::get<2>(m_shown) &&
        std::get<3>(now) == std::get<3>(m_shown) && std::get<4>(now) == std::get<4>(m_shown)) {
        return true;
    }
    Refresh();
    return false;
}

void ShortcutPanelsWidget::SendStaff(std::unique_ptr<CStaff> snapshot, int flags) {
    // A null snapshot (no change from the model) sends nothing and emits no scoreEdited.
    if (m_filling || m_view == nullptr || snapshot == nullptr) return;
    m_view->OnStaffPanelEdit(flags, std::move(snapshot));
    AfterEdit();
}

void ShortcutPanelsWidget::SendBar(std::unique_ptr<CBar> snapshot) {
    if (m_filling || m_view == nullptr || snapshot == nullptr) return;
    m_view->OnBarPanelEdit(std::move(snapshot));
    AfterEdit();
}

void ShortcutPanelsWidget::SendNote(std::unique_ptr<CNote> snapshot) {
    if (m_filling || m_view == nullptr || snapshot == nullptr) return;
    m_view->OnNotePanelEdit(std::move(snapshot));
    AfterEdit();
}

void ShortcutPanelsWidget::AfterEdit() {
    // Listeners hear of the edit before the panels refill from the view's new state.
    emit scoreEdited();
    Refresh();
}

void ShortcutPanelsWidget::Move(int which) {
    if (m_view == nullptr) return;
    // Holding Alt is passed to the view as the second argument of OnPanelMove.
    m_view->OnPanelMove(which, (QApplication::keyboardModifiers() & Qt::AltModifier) != 0);
    emit positionMoved();
    // After the move, the panels refill to show the view's new current objects.
    Refresh();
}

}  // namespace vantra

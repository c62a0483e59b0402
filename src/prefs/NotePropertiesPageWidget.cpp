/*
 * Builds the Properties page of the note sheet: a Note section with value and shape combos and two
 * duration edits, then an Options section with one check box per entry of the box text table.
 * Every control's signal goes through OnChange into the NotePropertiesPage rules object; Refresh
 * then copies the rules' values back onto the controls and the preview repaints. The rules object
 * is built from the sheet data before any control, because the value combo is filled from its
 * names. OnSetActive lets the rules re-evaluate before the controls are refreshed, and OnApply
 * leaves the final write to the rules.
 */
#include "prefs/NotePropertiesPageWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "controls/EditSpin.h"
#include "controls/NoteShapeCombo.h"
#include "controls/logic/EditCharFilter.h"
#include "score/draw/DrawSettings.h"
#include "score/edit/NoteSheetData.h"

namespace vantra {
namespace {

using Page = NotePropertiesPage;

// The caption is the check box's text; Add joins title and body into the control's tip.
struct BoxText {
    const char* caption;
    const char* title;
    const char* body;
};

// Entries are in box order: entry i labels the box registered under kFirstBox + i, and that box
// reports its toggles to the rules as box i.
constexpr BoxText kBoxTexts[Page::kBoxCount] = {
    {" Beat duration manually set", "User Set Duration",
     "Set this option to stop the program from calculating the note duration based on note shape"},
    {" Beam note group manually", "User Defined Beaming",
     "Set this option to stop the program from beaming note groups automatically"},
    {" Manual note head position", "Auto Position",
     "Reset this option to have the program re-calculate the note head position automatically. Drag the note head "
     "manually to set this option."},
    {" Manual note tail position", "Auto Tail Length",
     "Reset this option to have the program re-calculate the note tail position automatically. Drag the note tail "
     "manually to set this option. On drum scores this option sets a note chip."},
    {" This note tied to the following note", "Note Tie", "Set this option to tie this note to the next one"},
    {" Fermata", "Fermata",
     "Set this option to place the Fermata symbol above the note and extend its duration by half as much again"},
    {" Invisible", "Make Invisible",
     "Set this option to make this note invisible, it will play but not print. Used to mark the playing notes of "
     "non-playing abbreviated notes"},
    {" Drum roll", "Drum Roll", "Set this option to mark a drum roll"},
};

}  // namespace

NotePropertiesPageWidget::NotePropertiesPageWidget(NoteSheetData& data, bool americanNames, QWidget* parent)
    : NotePageWidget(889, "Properties", data, parent), m_data(data), m_american(americanNames), m_rules(data) {
    QVBoxLayout* layout = PageLayout();
    QGroupBox* note = Section("Note");
    auto* form = new QFormLayout(note);
    // The combo lists the rules' value names in their own order, so a combo index and the rules'
    // value index are the same number.
    m_value = Add(new QComboBox(note), Page::kValueCombo, "Note Value", "Select a note value from this drop down list");
    for (const std::string& name : m_rules.ValueNames()) m_value->addItem(QString::fromStdString(name));
    m_shape = Add(new NoteShapeCombo(note), Page::kShapeCombo, "Note Shape",
                  "Select a note shape from this drop down list.  The note shape determines the playing duration");
    // The shapes on offer depend on the staff kind, the pitch, the naming choice and the current
    // draw settings' grace lengths, so the list is refilled whenever the value changes.
    m_shape->FillShapes(data.staffKind, data.note->m_pitch, americanNames, DrawSettings::Current().ShapeGraceLengths());
    m_units = Add(new EditSpin(note), Page::kUnitsEdit, "Duration Units",
                  "Set the note duration in units. A unit is based on the value of 1000 for a crochet (quarter note)");
    m_msecs = Add(new EditSpin(note), Page::kMsecsEdit, "Duration (ms)",
                  "Set the note duration in milli-seconds.  This is not an absolute value as it sets the note "
                  "duration units based on the current tempo");
    // Both duration edits get the same integer set-up, bounded by 0 and 5000 with a step of 5.
    for (EditSpin* edit : {m_units, m_msecs}) edit->SetupSpin(kEditInteger, 0, 5000, 5);
    form->addRow(" Note &value", m_value);
    form->addRow(" Note &shape", m_shape);
    form->addRow("Duration units", m_units);
    form->addRow("Duration (ms)", m_msecs);
    layout->addWidget(note);
    QGroupBox* options = Section("Options");
    auto* column = new QVBoxLayout(options);
    // Box i is stored in m_boxes[i] for Refresh and OptionBox. For example, i = 4 registers the
    // tie box under kFirstBox + 4 with the tip "Note Tie" followed by its body.
    for (int i = 0; i < Page::kBoxCount; ++i) {
        const BoxText& t = kBoxTexts[i];
        auto* box = Add(new QCheckBox(t.caption, options), Page::kFirstBox + i, t.title, t.body);
        m_boxes[static_cast<size_t>(i)] = box;
        column->addWidget(box);
        // i is captured by value, so each box reports its own index along with the new checked
        // state.
        OnChange(box, &QCheckBox::toggled, [this, i](bool on) { m_rules.OnBox(i, on); });
    }
    layout->addWidget(options);
    layout->addStretch();
    // The rules take the new value first, so FillShapes reads the note as the rules leave it.
    // OnChange's Refresh then selects the rules' shape index in the refilled list.
    OnChange(m_value, &QComboBox::currentIndexChanged, [this](int index) {
        m_rules.OnValueChanged(index);
        // The shapes offered depend on the pitch.
        m_shape->FillShapes(m_data.staffKind, m_data.note->m_pitch, m_american,
                            DrawSettings::Current().ShapeGraceLengths());
    });
    OnChange(m_shape, &QComboBox::currentIndexChanged, [this](int index) {
        // Refilling or clearing the shape combo makes Qt report index -1; the guard keeps that
        // from reaching the rules. Refresh and the repaint still run.
        if (index >= 0) m_rules.OnShapeChanged(index);
    });
    // textEdited fires only for typing, not for SetText, so Refresh never loops back here. A step
    // of the spin is handled separately, by reading the edit's text after the step.
    OnChange(m_units, &QLineEdit::textEdited, [this](const QString& text) { m_rules.OnUnitsChanged(text.toStdString()); });
    OnChange(m_units, &EditSpin::stepped, [this] { m_rules.OnUnitsChanged(m_units->text().toStdString()); });
    OnChange(m_msecs, &QLineEdit::textEdited, [this](const QString& text) { m_rules.OnMsecsChanged(text.toStdString()); });
    OnChange(m_msecs, &EditSpin::stepped, [this] { m_rules.OnMsecsChanged(m_msecs->text().toStdString()); });
    // The first Refresh shows the rules' starting values before the page is first displayed.
    Refresh();
}

// Values are copied first; ShowStates then applies the rules' enabled and hidden states to every
// registered control.
void NotePropertiesPageWidget::Refresh() {
    SetIndex(m_value, m_rules.ValueIndex());
    SetIndex(m_shape, m_rules.ShapeIndex());
    SetText(m_units, QString::fromStdString(m_rules.UnitsText()));
    SetText(m_msecs, QString::fromStdString(m_rules.MsecsText()));
    for (int i = 0; i < Page::kBoxCount; ++i) SetChecked(m_boxes[static_cast<size_t>(i)], m_rules.Box(i));
    ShowStates(m_rules);
}

void NotePropertiesPageWidget::OnSetActive() {
    m_rules.OnSetActive();
    Refresh();
}

void NotePropertiesPageWidget::OnApply() { m_rules.OnOK(); }

}  // namespace vantra

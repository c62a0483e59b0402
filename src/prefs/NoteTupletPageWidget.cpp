/*
 * Builds the Tuplet/Dynamics note page on top of a NoteTupletPage rules object. The constructor
 * creates the P, Q and R tuplet combos, the dynamics kind radios, span, reflected box, begin and
 * end symbol lists and side radios. It registers each control through Add with its id and tip,
 * then routes each control's signal into m_rules. Refresh copies the rules' state back into the
 * controls and hands the rules to ShowStates. OnSetActive lets the rules react before refreshing,
 * and OnApply stores the Q text before OnOK.
 */
#include "prefs/NoteTupletPageWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "controls/logic/EditCharFilter.h"
#include "score/edit/NoteSheetData.h"

namespace vantra {
namespace {

using Page = NoteTupletPage;

// The dynamics symbols' pictures start at this code of the music font.
constexpr int kDynamicsFirstCode = 144;

}  // namespace

NoteTupletPageWidget::NoteTupletPageWidget(NoteSheetData& data, QWidget* parent)
    : NotePageWidget(892, "Tuplet/Dynamics", data, parent), m_rules(data) {
    QVBoxLayout* layout = PageLayout();
    QGroupBox* tuplet = Section("Tuplet");
    auto* tupletForm = new QFormLayout(tuplet);
    // Index i of items, captions, titles and bodies all describe one combo (0 is P, 1 is Q, 2 is
    // R) and line up with Page::kCombos[i].
    const std::vector<std::string> items[3] = {Page::PItems(), Page::QItems(), Page::RItems()};
    const char* const captions[3] = {" Put P notes", " into the time of Q notes", " for the next R notes"};
    const char* const titles[3] = {"Tuplet Count", "Tuplet Time", "Tuplet Span"};
    const char* const bodies[3] = {
        "Select from the drop down list the number of notes to be included in a tuplet starting on this note",
        "Select from the drop down list the number of notes that identify the time value for the tuplet",
        "Select from the drop down list the number of notes to be included in the span of the tuplet",
    };
    for (size_t i = 0; i < 3; ++i) {
        // Add is given the new control, its id and its tip title and body, and its result is kept
        // as the control, so each combo is created, registered and stored in one statement.
        m_tuplet[i] = Add(new QComboBox(tuplet), Page::kCombos[i], titles[i], bodies[i]);
        for (const std::string& item : items[i]) m_tuplet[i]->addItem(QString::fromStdString(item));
        tupletForm->addRow(captions[i], m_tuplet[i]);
    }
    layout->addWidget(tuplet);

    QGroupBox* dynamics = Section("Dynamics");
    auto* grid = new QVBoxLayout(dynamics);
    auto* kindRow = new QHBoxLayout;
    // The ids given to the group (0, 1, 2) are what idClicked reports, and the handler below
    // treats 0 as None and passes 1 and 2 to OnDynamics as they are.
    auto* kindGroup = new QButtonGroup(this);
    const char* const kindCaptions[3] = {" None", "Crescendo", "Diminuendo"};
    const char* const kindTips[3][2] = {
        {"Clear Dynamic", "Set this option to clear the dynamic set on this note"},
        {"Crescendo", "Set this option to begin a crescendo dynamic on this note"},
        {"Diminuendo", "Set this option to begin a diminuendo dynamic on this note"},
    };
    for (size_t i = 0; i < 3; ++i) {
        m_kinds[i] = Add(new QRadioButton(kindCaptions[i], dynamics), Page::kKindRadios[i], kindTips[i][0], kindTips[i][1]);
        kindGroup->addButton(m_kinds[i], static_cast<int>(i));
        kindRow->addWidget(m_kinds[i]);
    }
    grid->addLayout(kindRow);
    auto* form = new QFormLayout;
    m_span = Add(new EditSpin(dynamics), Page::kSpanEdit, "Dynamic Span",
                 "Specify in this field the number on notes that the dynamic will span starting from this note");
    m_span->SetupSpin(kEditInteger, 1, 256, 1);
    form->addRow(" Spanning (notes)", m_span);
    m_reflected = Add(new QCheckBox("Reflected", dynamics), Page::kReflectedBox, "Dynamic Reflected",
                      "Cause the dynamic to increase and decrease (or decrease and increase) automatically over the "
                      "notes spanned");
    form->addRow("", m_reflected);
    m_begin = Add(new ComboBoxSuper(dynamics), Page::kBeginCombo, "Begin Symbol",
                  "Select from the list the symbol that will appear at the beginning of the dynamic mark");
    m_end = Add(new ComboBoxSuper(dynamics), Page::kEndCombo, "End Symbol",
                "Select from the list the symbol that will appear at the end of the dynamic mark");
    // Both symbol lists are filled from the same tab-joined names; each preselects the rules'
    // current symbol, and kDynamicsFirstCode tells where the pictures start in the music font.
    const std::string names = TabJoined(Page::SymbolNames());
    m_begin->FillSymbolList(names, m_rules.BeginSymbol(), kDynamicsFirstCode);
    m_end->FillSymbolList(names, m_rules.EndSymbol(), kDynamicsFirstCode);
    form->addRow(" Begin symbol", m_begin);
    form->addRow(" End symbol", m_end);
    grid->addLayout(form);
    auto* sideRow = new QHBoxLayout;
    auto* sideGroup = new QButtonGroup(this);
    const char* const sideCaptions[2] = {"Below staff", "Above staff"};
    const char* const sideTips[2][2] = {
        {"Dynamic Below", "Set this option to have the dynamic print below the staff line"},
        {"Dynamic Above", "Set this option to cause the dynamic to print above the staff line"},
    };
    // Side ids 0 and 1 are the values SetSide receives and the values Refresh compares with
    // Side(): 0 is below, 1 is above.
    for (size_t i = 0; i < 2; ++i) {
        m_sides[i] = Add(new QRadioButton(sideCaptions[i], dynamics), Page::kSideRadios[i], sideTips[i][0], sideTips[i][1]);
        sideGroup->addButton(m_sides[i], static_cast<int>(i));
        sideRow->addWidget(m_sides[i]);
    }
    grid->addLayout(sideRow);
    layout->addWidget(dynamics);
    layout->addStretch();

    // textActivated and activated are emitted only when the user picks an item, not when Refresh
    // sets an index, so refreshing does not feed back into the rules.
    OnChange(m_tuplet[0], &QComboBox::textActivated, [this](const QString& text) { m_rules.OnTupletP(text.toStdString()); });
    // The Q combo goes through a plain connect rather than OnChange; OnApply also writes the Q
    // combo's current text to the rules just before OnOK.
    connect(m_tuplet[1], &QComboBox::textActivated, this, [this](const QString& text) { m_rules.SetQ(text.toStdString()); });
    OnChange(m_tuplet[2], &QComboBox::textActivated, [this](const QString& text) { m_rules.OnTupletR(text.toStdString()); });
    // Id 0 clears the dynamic on this note; any other id (1 crescendo, 2 diminuendo) starts that
    // kind through OnDynamics.
    OnChange(kindGroup, &QButtonGroup::idClicked, [this](int kind) {
        if (kind == 0) m_rules.OnDynamicsNone();
        else m_rules.OnDynamics(kind);
    });
    OnChange(sideGroup, &QButtonGroup::idClicked, [this](int side) { m_rules.SetSide(side); });
    // Typed text and spin steps both set the span; QString::toInt gives 0 for empty or non-numeric
    // text, so that is what SetSpan receives in those cases.
    OnChange(m_span, &QLineEdit::textEdited, [this](const QString& text) { m_rules.SetSpan(text.toInt()); });
    OnChange(m_span, &EditSpin::stepped, [this] { m_rules.SetSpan(m_span->text().toInt()); });
    OnChange(m_reflected, &QCheckBox::toggled, [this](bool on) { m_rules.SetReflected(on); });
    OnChange(m_begin, &QComboBox::activated, [this](int index) { m_rules.SetBeginSymbol(index); });
    OnChange(m_end, &QComboBox::activated, [this](int index) { m_rules.SetEndSymbol(index); });
    // Called last so every control exists before the rules' initial state is shown.
    Refresh();
}

// Tuplet combos are selected by matching the rules' texts against their items; findText returns -1
// for a text not in the list, and that -1 is passed on to SetIndex.
void NoteTupletPageWidget::Refresh() {
    const std::string texts[3] = {m_rules.PText(), m_rules.QText(), m_rules.RText()};
    for (size_t i = 0; i < 3; ++i) SetIndex(m_tuplet[i], m_tuplet[i]->findText(QString::fromStdString(texts[i])));
    // Each kind radio is told whether its index equals Kind(); the same is done for the two side
    // radios against Side().
    for (size_t i = 0; i < 3; ++i) SetChecked(m_kinds[i], static_cast<int>(i) == m_rules.Kind());
    for (size_t i = 0; i < 2; ++i) SetChecked(m_sides[i], static_cast<int>(i) == m_rules.Side());
    SetText(m_span, QString::number(m_rules.Span()));
    SetChecked(m_reflected, m_rules.Reflected());
    SetIndex(m_begin, m_rules.BeginSymbol());
    SetIndex(m_end, m_rules.EndSymbol());
    // ShowStates is given the rules after every value has been shown.
    ShowStates(m_rules);
}

void NoteTupletPageWidget::OnSetActive() {
    // The rules get their activation call first, so Refresh reads their state after it.
    m_rules.OnSetActive();
    Refresh();
}

void NoteTupletPageWidget::OnApply() {
    // Q is taken from the combo's visible text at apply time, so the stored Q matches what is
    // shown even if the combo was never activated.
    m_rules.SetQ(m_tuplet[1]->currentText().toStdString());
    m_rules.OnOK();
}

}  // namespace vantra

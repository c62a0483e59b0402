/*
 * Builds the Symbols page: chip settings, a flourishing symbol with top and bottom marks, and an
 * abbreviation symbol, all backed by NoteSymbolsPage rules. The four symbol combos are filled
 * once, in the constructor, from tab-separated name lists and a starting font code, and
 * preselected from the rules; Refresh only moves their selection. Combos react to activated, check
 * boxes to clicked and text fields to textEdited. These are signals of user action, not of
 * Refresh's setters, so a refresh does not feed back into the rules.
 */
#include "prefs/NoteSymbolsPageWidget.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "controls/logic/EditCharFilter.h"
#include "prefs/logic/NoteTupletPage.h"
#include "score/edit/NoteSheetData.h"

namespace vantra {
namespace {

using Page = NoteSymbolsPage;

// The first music-font code of each symbol list.
constexpr int kMidlineCode = 144;
constexpr int kMarkCode = 176;
constexpr int kFlourishCode = 178;
constexpr int kAbbreviationCode = 104;

// Three tab-separated entries: "None", then two named by a single space.
const char* const kMarkNames = "None\t \t ";
// Seven entries: "None", then six named by a single space.
const char* const kFlourishNames = "None\t \t \t \t \t \t ";

}  // namespace

NoteSymbolsPageWidget::NoteSymbolsPageWidget(NoteSheetData& data, QWidget* parent)
    : NotePageWidget(1193, "Symbols", data, parent), m_rules(data) {
    QVBoxLayout* layout = PageLayout();
    QGroupBox* chip = Section("Chip setttings");
    auto* chipForm = new QFormLayout(chip);
    m_chip = Add(new QCheckBox("Chip", chip), Page::kChipBox, "Set Chip",
                 "Check this option to enable \"chip\" symbol processing from this note");
    m_span = Add(new EditSpin(chip), Page::kSpanEdit, "Chip Span",
                 "Enter the number of notes the \"chip\" is to span starting from this note");
    // The row has no parent yet; addRow below takes ownership of it.
    auto* chipRow = new QHBoxLayout;
    chipRow->addWidget(m_chip);
    chipRow->addWidget(m_span);
    chipForm->addRow(chipRow);
    m_openStart = Add(new QCheckBox("Open start", chip), Page::kOpenStartBox, "Start Chip Line",
                      "Check this option if the chip line is to start open");
    m_openEnd = Add(new QCheckBox("Open end", chip), Page::kOpenEndBox, "End Chip Line",
                    "Check this option if the chip line is to end open");
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(m_openStart);
    openRow->addWidget(m_openEnd);
    chipForm->addRow(openRow);
    m_midline = Add(new ComboBoxSuper(chip), Page::kMidlineCombo, "Mid-line Symbol",
                    "Select the symbol to appear in the middle of the \"chip\" line");
    // The mid-line symbols are the dynamics symbols.
    m_midline->FillSymbolList(TabJoined(NoteTupletPage::SymbolNames()), m_rules.Midline(), kMidlineCode);
    chipForm->addRow("Mid-line Symbol", m_midline);
    m_userText = Add(new QLineEdit(chip), Page::kUserTextEdit, "User Text", "Add text to be printed under the chip line");
    chipForm->addRow("User text", m_userText);
    layout->addWidget(chip);

    QGroupBox* flourish = Section("Flourishing");
    auto* flourishForm = new QFormLayout(flourish);
    m_flourish = Add(new QCheckBox(" Symbol", flourish), Page::kFlourishBox, "Flourishing",
                     "Check this option to enable processing of flourishing symbols on this note");
    m_symbol = Add(new ComboBoxSuper(flourish), Page::kFlourishCombo, "Flourishing Symbol",
                   "Select from the list one of these flourishing symbols to appear above this note");
    // The flourish symbol is preselected from the rules so the combo's first display matches them.
    m_symbol->FillSymbolList(kFlourishNames, m_rules.FlourishSymbol(), kFlourishCode);
    flourishForm->addRow(m_flourish, m_symbol);
    m_top = Add(new ComboBoxSuper(flourish), Page::kTopCombo, "Top Mark",
                "Select one of these symbols from this list to appear above the flourishing symbol");
    m_bottom = Add(new ComboBoxSuper(flourish), Page::kBottomCombo, "Bottom Mark",
                   "Select one of these symbols from this list to appear below the flourishing symbol");
    m_top->FillSymbolList(kMarkNames, m_rules.TopMark(), kMarkCode);
    m_bottom->FillSymbolList(kMarkNames, m_rules.BottomMark(), kMarkCode);
    flourishForm->addRow("Top", m_top);
    flourishForm->addRow("Bottom", m_bottom);
    m_double = Add(new QCheckBox("Double", flourish), Page::kDoubleBox, "Flourish Double",
                   "Check this option to double up the flourishing symbol");
    m_flicks = Add(new QCheckBox("Flicks", flourish), Page::kFlicksBox, "Flourish Flick",
                   "Check this option to add \"flick\" marks to the flourishing symbol");
    auto* markRow = new QHBoxLayout;
    markRow->addWidget(m_double);
    markRow->addWidget(m_flicks);
    flourishForm->addRow(markRow);
    layout->addWidget(flourish);

    QGroupBox* abbreviation = Section("Abbreviation");
    auto* abbreviationForm = new QFormLayout(abbreviation);
    m_abbreviation = Add(new ComboBoxSuper(abbreviation), Page::kAbbreviationCombo, "Abbreviation",
                         "Select from the drop down list an abbreviation symbol to be printed above or below this "
                         "note.  Using abbreviations usually implies that there are invisible notes preceeding this "
                         "note that will be played in place of the abbreviated note which will only be printed");
    // The abbreviation list is built from the rules' own names, so combo indices and the rules'
    // indices match.
    m_abbreviation->FillSymbolList(TabJoined(Page::AbbreviationNames()), m_rules.Abbreviation(), kAbbreviationCode);
    abbreviationForm->addRow("Symbol", m_abbreviation);
    layout->addWidget(abbreviation);
    layout->addStretch();

    // All three chip boxes share one handler that sends all three states together. The lambda
    // takes no arguments, so OnChange calls it without clicked's bool.
    for (QCheckBox* box : {m_chip, m_openStart, m_openEnd}) {
        OnChange(box, &QCheckBox::clicked, [this] {
            m_rules.OnChipChanged(m_chip->isChecked(), m_openStart->isChecked(), m_openEnd->isChecked());
        });
    }
    // toInt gives 0 for empty or non-numeric text, so clearing the field sends a span of 0 to the
    // rules.
    OnChange(m_span, &QLineEdit::textEdited, [this](const QString& text) { m_rules.SetSpan(text.toInt()); });
    OnChange(m_span, &EditSpin::stepped, [this] { m_rules.SetSpan(m_span->text().toInt()); });
    OnChange(m_midline, &QComboBox::activated, [this](int i) { m_rules.SetMidline(i); });
    OnChange(m_userText, &QLineEdit::textEdited, [this](const QString& text) { m_rules.SetUserText(text.toStdString()); });
    OnChange(m_flourish, &QCheckBox::clicked, [this](bool on) { m_rules.OnFlourishBox(on); });
    OnChange(m_symbol, &QComboBox::activated, [this](int i) { m_rules.OnFlourishSymbol(i); });
    OnChange(m_top, &QComboBox::activated, [this](int i) { m_rules.SetTopMark(i); });
    OnChange(m_bottom, &QComboBox::activated, [this](int i) { m_rules.SetBottomMark(i); });
    OnChange(m_double, &QCheckBox::clicked, [this](bool on) { m_rules.SetDouble(on); });
    OnChange(m_flicks, &QCheckBox::clicked, [this](bool on) { m_rules.SetFlicks(on); });
    OnChange(m_abbreviation, &QComboBox::activated, [this](int i) { m_rules.SetAbbreviation(i); });
    Refresh();
}

void NoteSymbolsPageWidget::Refresh() {
    SetChecked(m_chip, m_rules.Chip());
    // The span range is reset at each refresh so its upper bound follows the rules' SpanLimit. For
    // example, a limit of 3 gives a range of 1 to 3 with a step of 1.
    m_span->SetupSpin(kEditInteger, 1, static_cast<float>(m_rules.SpanLimit()), 1);
    SetText(m_span, QString::number(m_rules.Span()));
    SetChecked(m_openStart, m_rules.OpenStart());
    SetChecked(m_openEnd, m_rules.OpenEnd());
    SetIndex(m_midline, m_rules.Midline());
    SetText(m_userText, QString::fromStdString(m_rules.UserText()));
    SetChecked(m_flourish, m_rules.Flourish());
    SetIndex(m_symbol, m_rules.FlourishSymbol());
    SetIndex(m_top, m_rules.TopMark());
    SetIndex(m_bottom, m_rules.BottomMark());
    SetChecked(m_double, m_rules.Double());
    SetChecked(m_flicks, m_rules.Flicks());
    SetIndex(m_abbreviation, m_rules.Abbreviation());
    ShowStates(m_rules);
}

void NoteSymbolsPageWidget::OnSetActive() {
    m_rules.OnSetActive();
    Refresh();
}

void NoteSymbolsPageWidget::OnApply() { m_rules.OnOK(); }

}  // namespace vantra

/*
 * Builds the Settings page: four radio rows (accidental or drum tap, dots, beat, slur), a colour
 * button with a print box, and a chord text field, all backed by NoteSettingsPage rules. Each row
 * is a QButtonGroup whose button ids are the positions 0 to count - 1, so idClicked gives the
 * rules a position, and Refresh checks the radio whose position equals the rules' value. A colour
 * goes through a colour dialog and ChooseColour; the other controls go through OnChange. On drum
 * staves the fourth accidental radio is hidden again after every refresh.
 */
#include "prefs/NoteSettingsPageWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "score/edit/NoteSheetData.h"

namespace vantra {
namespace {

using Page = NoteSettingsPage;

// The stored colour keeps red in the low byte, then green, then blue. For example, 0x00FF00 gives
// green 255. FromQColor packs the same way and leaves the top byte zero.
QColor ToQColor(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
uint32_t FromQColor(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// Each tip holds a title, a newline, then a body; Radios splits them at the first newline.
const char* const kAccidentalTips[4] = {
    "Clear Accidental\nSet this option to disable any accidental that may have been set on this note.  The note will "
    "then default to its correct value based on the key signature set on the bar or staff",
    "Sharp\nSet this option to make this note sharp and print a sharp accidental if required by the key signature",
    "Natural\nSet this option to make this note a natural and print a natural accidental if required by the key "
    "signature",
    "Flat\nSet this option to make this note flat and print a flat accidental if required by the key signature",
};
// The fourth tip is empty because the fourth radio is hidden on drum staves. An empty title makes
// Add register that radio with no tip.
const char* const kTapTips[4] = {
    "Normal Tap\nSet this option to specify a normal strength drum tap",
    "Medium Tap\nSet this option to specify a medium strength drum tap",
    "Strong Tap\nSet this option to specify a strong strength drum tap",
    "",
};
const char* const kDotCaptions[3] = {" None", " Single", " Double"};
const char* const kDotTips[3] = {
    "Remove Dots\nSet this option to clear any dots on this note",
    "Single Dot\nSet this option to modify the note duration by 1.5 times its normal value and print a single dot "
    "after the note",
    "Double Dots\nSet this option to modify the note duration by 1.75 times its normal value and print two dots "
    "after the note",
};
// The beat row's ids are defined here, while the other rows take theirs from the page rules.
const int kBeatIds[3] = {1682, 1683, 1684};
const char* const kBeatCaptions[3] = {" Default", " Force On", " Force Off"};
const char* const kBeatTips[3] = {
    "Auto Beat\nSet this option to allow the program to mark beat automatically",
    "Force Beat On\nSet this option to force the beat to fall on this note",
    "Force Beat Off\nSet this option to force the automatic beat marking off",
};
const char* const kSlurCaptions[3] = {" Default", " Start", " End"};
const char* const kSlurTips[3] = {
    "Default Slur\nThe default action for slurs is none for pipe and drum staves. For \"Other\" staves, if a slur has "
    "started it will continue over this note.",
    "Start Slur\nIf this is set it will cause a slur arc to begin drawing from this note. Slur lines only appear on "
    "the staff if the Staff format options \"Draw Slurs\" setting is turned on.",
    "End Slur\nSet this option to stop the slur arc at this note.",
};

}  // namespace

// Each of captions, ids, into and tips must hold at least count entries. The layout is installed
// on parent, so each section gets its row of radios only through this call.
QButtonGroup* NoteSettingsPageWidget::Radios(QWidget* parent, const char* const* captions, const int* ids, int count,
                                             QRadioButton** into, const char* const* tips) {
    auto* group = new QButtonGroup(parent);
    auto* row = new QHBoxLayout(parent);
    for (int i = 0; i < count; ++i) {
        const QString tip = QString::fromUtf8(tips[i]);
        // For example, "Single Dot\nSet this option…" becomes the title "Single Dot" plus the text
        // after the newline as the body.
        auto* radio = Add(new QRadioButton(captions[i], parent), ids[i], tip.section('\n', 0, 0), tip.section('\n', 1));
        into[i] = radio;
        // The group id is the position i, not the registered control id; the rules work in
        // positions.
        group->addButton(radio, i);
        row->addWidget(radio);
    }
    return group;
}

NoteSettingsPageWidget::NoteSettingsPageWidget(NoteSheetData& data, QWidget* parent)
    : NotePageWidget(891, "Settings", data, parent), m_rules(data), m_drum(data.IsDrum()) {
    QVBoxLayout* layout = PageLayout();
    // Drum staves relabel the accidental row as tap strengths, and the tip table below follows the
    // same choice.
    const char* captions[4];
    for (int i = 0; i < 4; ++i) captions[i] = Page::AccidentalCaption(i, m_drum);
    QGroupBox* accidentals = Section(m_drum ? "Drum tap" : "Accidentals");
    QButtonGroup* accidentalGroup =
        Radios(accidentals, captions, Page::kAccidentalRadios, 4, m_accidentals.data(), m_drum ? kTapTips : kAccidentalTips);
    QGroupBox* dots = Section("Dots");
    QButtonGroup* dotGroup = Radios(dots, kDotCaptions, Page::kDotRadios, 3, m_dots.data(), kDotTips);
    QGroupBox* beat = Section("Beat");
    QButtonGroup* beatGroup = Radios(beat, kBeatCaptions, kBeatIds, 3, m_beats.data(), kBeatTips);
    QGroupBox* slur = Section("Slur");
    QButtonGroup* slurGroup = Radios(slur, kSlurCaptions, Page::kSlurRadios, 3, m_slurs.data(), kSlurTips);
    QGroupBox* colour = Section("Colour");
    auto* colourRow = new QHBoxLayout(colour);
    m_colour = Add(new QPushButton("Colour...", colour), 1729, "Highlight Colour",
                   "Select a colour to use to highlight this note on the score.  This colour overrides any other "
                   "that might have been assigned to the note.");
    m_print = Add(new QCheckBox("Print", colour), Page::kPrintBox, "Print Highlight",
                  "Check this option if this note is to print in the highlight colour otherwise the default staff "
                  "colour will be used.");
    colourRow->addWidget(m_colour);
    colourRow->addWidget(m_print);
    colourRow->addStretch();
    QGroupBox* chord = Section("Text");
    auto* chordRow = new QHBoxLayout(chord);
    auto* chordLabel = new QLabel(" &Chord", chord);
    m_chord = Add(new QLineEdit(chord), Page::kChordEdit, "Descriptive Text",
                  "Use this field to print descriptive text above this note.  Usually used to display chord changes "
                  "on this note");
    chordLabel->setBuddy(m_chord);
    chordRow->addWidget(chordLabel);
    chordRow->addWidget(m_chord);
    for (QGroupBox* box : {accidentals, dots, beat, slur, colour, chord}) layout->addWidget(box);
    layout->addStretch();
    // On drum staves, the fourth radio has no tap meaning.
    if (m_drum) m_accidentals[3]->hide();

    OnChange(accidentalGroup, &QButtonGroup::idClicked, [this](int i) { m_rules.SetAccidentalOrTap(i); });
    OnChange(dotGroup, &QButtonGroup::idClicked, [this](int i) { m_rules.SetDots(i); });
    OnChange(beatGroup, &QButtonGroup::idClicked, [this](int i) { m_rules.SetBeat(i); });
    OnChange(slurGroup, &QButtonGroup::idClicked, [this](int i) { m_rules.SetSlur(i); });
    // The colour button does not go through OnChange, so a cancelled dialog changes nothing. A
    // cancel returns an invalid colour, and only a valid choice reaches ChooseColour.
    connect(m_colour, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ToQColor(m_rules.Colour()), this, "Note Colour");
        if (chosen.isValid()) ChooseColour(FromQColor(chosen));
    });
    // The print flag changes while the current colour is passed back unchanged.
    OnChange(m_print, &QCheckBox::toggled, [this](bool on) { m_rules.OnColourChanged(m_rules.Colour(), on); });
    OnChange(m_chord, &QLineEdit::textEdited, [this](const QString& text) { m_rules.SetChordText(text.toStdString()); });
    Refresh();
}

// The print flag is kept as it is. Refresh and edited are issued here because this path does not
// go through OnChange.
void NoteSettingsPageWidget::ChooseColour(uint32_t rgb) {
    m_rules.OnColourChanged(rgb, m_rules.Print());
    Refresh();
    emit edited();
}

void NoteSettingsPageWidget::Refresh() {
    const int accidental = m_rules.AccidentalOrTap();
    // At most one radio per row ends checked. For example, an accidental value of 2 checks the
    // third radio, and a value outside 0 to 3 checks none.
    for (int i = 0; i < 4; ++i) SetChecked(m_accidentals[static_cast<size_t>(i)], i == accidental);
    for (int i = 0; i < 3; ++i) {
        SetChecked(m_dots[static_cast<size_t>(i)], i == m_rules.Dots());
        SetChecked(m_beats[static_cast<size_t>(i)], i == m_rules.Beat());
        SetChecked(m_slurs[static_cast<size_t>(i)], i == m_rules.Slur());
    }
    SetChecked(m_print, m_rules.Print());
    SetText(m_chord, QString::fromStdString(m_rules.ChordText()));
    const QColor c = ToQColor(m_rules.Colour());
    // The colour is shown as a 14-pixel left border on the button, using the colour's #rrggbb
    // name.
    m_colour->setStyleSheet(QString("QPushButton { border-left: 14px solid %1; padding-left: 4px; }").arg(c.name()));
    ShowStates(m_rules);
    // This runs after ShowStates, so the radio ends hidden on drum staves whatever ShowStates set
    // on it.
    if (m_drum) m_accidentals[3]->hide();
}

void NoteSettingsPageWidget::OnSetActive() {
    m_rules.OnSetActive();
    Refresh();
}

void NoteSettingsPageWidget::OnApply() { m_rules.OnOK(); }

}  // namespace vantra

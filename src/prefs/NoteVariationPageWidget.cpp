/*
 * Builds the Variation note page on a NoteVariationPage rules object. It creates the major and
 * minor variation radios, the repeat, part and open-end check boxes, a clear button, the
 * annotation edit with two code-inserting buttons, and the above and below radios. Each control
 * reports to m_rules through OnChange, except the align buttons, which only edit the annotation
 * text. Refresh copies the rules' state back into every control and then hands the rules to
 * ShowStates.
 */
#include "prefs/NoteVariationPageWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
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

using Page = NoteVariationPage;

const char* const kRepeatTip = "Click one or more of the repeat options to signify on which repeat of a part this "
                               "variation is to play";
const char* const kPartTip = "Click one or more of the part options to signify on which part this variation is to play";

}  // namespace

NoteVariationPageWidget::NoteVariationPageWidget(NoteSheetData& data, QWidget* parent)
    : NotePageWidget(459, "Variation", data, parent), m_rules(data) {
    QVBoxLayout* layout = PageLayout();
    QGroupBox* variation = Section("Variation");
    auto* grid = new QGridLayout(variation);
    // The group reports clicks as id 0 (major) or 1 (minor); it is made non-exclusive below, and
    // the radios' checks come from Refresh comparing each index with Variation().
    auto* variationGroup = new QButtonGroup(this);
    m_variations[0] = Add(new QRadioButton(" &Major Variation", variation), 1358, "Major Variation",
                          "This setting defines a major variation which applies to the whole staff");
    m_variations[1] = Add(new QRadioButton(" Minor &Variation", variation), 1359, "Minor Variation",
                          "This setting defines a minor variation which applies to the note, or group of notes but "
                          "does not extend beyond a bar");
    variationGroup->setExclusive(false);
    for (int i = 0; i < 2; ++i) {
        variationGroup->addButton(m_variations[static_cast<size_t>(i)], i);
        // Each variation radio spans four grid columns on row 0: major starts at column 0, minor
        // at column 4, matching the eight part columns below.
        grid->addWidget(m_variations[static_cast<size_t>(i)], 0, i * 4, 1, 4);
    }
    grid->addWidget(new QLabel("Repeat", variation), 1, 0);
    grid->addWidget(new QLabel("Part", variation), 3, 0);
    const char* const repeatCaptions[] = {"&O", "&T", "&B", "&S", "&D"};
    // The five repeat boxes sit in columns 0 to 4 of row 2 but are stored at the rules' own box
    // indices, and kBoxIds maps each index to its control id.
    const int repeatBoxes[] = {Page::kRepeat1, Page::kRepeat2, Page::kBis, Page::kS, Page::kD};
    for (int i = 0; i < 5; ++i) {
        const int index = repeatBoxes[i];
        m_boxes[static_cast<size_t>(index)] =
            Add(new QCheckBox(repeatCaptions[i], variation), Page::kBoxIds[index], "Repeat", kRepeatTip);
        grid->addWidget(m_boxes[static_cast<size_t>(index)], 2, i);
    }
    for (int part = 0; part < 8; ++part) {
        // Part p (0 to 7) is box index kPart1 + p, captioned with p + 1 as its mnemonic and placed
        // at row 4, column p; for example p = 2 gives index kPart1 + 2 and the caption "&3".
        const int index = Page::kPart1 + part;
        m_boxes[static_cast<size_t>(index)] =
            Add(new QCheckBox(QString("&%1").arg(part + 1), variation), Page::kBoxIds[index], "Part", kPartTip);
        grid->addWidget(m_boxes[static_cast<size_t>(index)], 4, part);
    }
    m_boxes[Page::kOpenStart] = Add(new QCheckBox(" Open beginning", variation), Page::kBoxIds[Page::kOpenStart],
                                    "Start Variation",
                                    "Check this option to force the variation line to be drawn with an open beginning.");
    m_boxes[Page::kOpenEnd] = Add(new QCheckBox(" Open end", variation), Page::kBoxIds[Page::kOpenEnd], "End Variation",
                                  "Check this option to force the variation line to be drawn with an open ending.");
    // The two open-end boxes split row 5, each spanning four columns.
    grid->addWidget(m_boxes[Page::kOpenStart], 5, 0, 1, 4);
    grid->addWidget(m_boxes[Page::kOpenEnd], 5, 4, 1, 4);
    auto* clear = Add(new QPushButton("Clear all", variation), 1170, "Clear Variation",
                      "Click this button to clear all variations set on this note.");
    grid->addWidget(clear, 6, 0, 1, 3);
    layout->addWidget(variation);

    QGroupBox* annotation = Section("Annotation");
    auto* column = new QVBoxLayout(annotation);
    auto* editRow = new QHBoxLayout;
    m_annotation = Add(new QLineEdit(annotation), 1302, "Annotation",
                       "Enter an annotation to be placed above or below the staff line based on the option buttons "
                       "below. This text starts printing at this note.");
    auto* alignStaff = Add(new QPushButton("|S", annotation), 1702, "Align With Staff",
                           "Align annotation with the left side of the staff line");
    auto* alignBar = Add(new QPushButton("|B", annotation), 1703, "Align With Bar",
                         "Align annotation with the left side of this bar");
    // Both align buttons are fixed at 28 pixels wide so the edit takes the rest of the row.
    for (QPushButton* button : {alignStaff, alignBar}) button->setFixedWidth(28);
    editRow->addWidget(m_annotation);
    editRow->addWidget(alignStaff);
    editRow->addWidget(alignBar);
    column->addLayout(editRow);
    auto* sideRow = new QHBoxLayout;
    auto* sideGroup = new QButtonGroup(this);
    // Like the variation group, the side group is non-exclusive; Refresh sets each side radio from
    // whether Side() equals its index, and a click reports 0 for above or 1 for below.
    sideGroup->setExclusive(false);
    m_sides[0] = Add(new QRadioButton(" Above staff", annotation), 1481, "Annotation Above",
                     "Check this option to print the annotation above the staff line");
    m_sides[1] = Add(new QRadioButton(" Below staff", annotation), 1654, "Annotation Below",
                     "Check this option to print the annotation below the staff line");
    for (int i = 0; i < 2; ++i) {
        sideGroup->addButton(m_sides[static_cast<size_t>(i)], i);
        sideRow->addWidget(m_sides[static_cast<size_t>(i)]);
    }
    column->addLayout(sideRow);
    layout->addWidget(annotation);
    layout->addStretch();

    OnChange(variationGroup, &QButtonGroup::idClicked, [this](int i) { m_rules.OnVariation(i); });
    // Each box index from 0 to kBoxCount - 1 reports its own index and new state to OnBox; clicked
    // is emitted for user clicks, not for the SetChecked calls in Refresh.
    for (int i = 0; i < Page::kBoxCount; ++i) {
        OnChange(m_boxes[static_cast<size_t>(i)], &QCheckBox::clicked, [this, i](bool on) { m_rules.OnBox(i, on); });
    }
    OnChange(clear, &QPushButton::clicked, [this] { m_rules.OnClearAll(); });
    // textChanged, unlike textEdited, is also emitted for programmatic edits, so text put in by
    // InsertCode reaches SetAnnotation too.
    OnChange(m_annotation, &QLineEdit::textChanged, [this](const QString& text) { m_rules.SetAnnotation(text.toStdString()); });
    OnChange(sideGroup, &QButtonGroup::idClicked, [this](int side) { m_rules.SetSide(side); });
    // The align buttons only insert their field code into the text; the rules learn of it through
    // the annotation's textChanged handler.
    connect(alignStaff, &QPushButton::clicked, this, [this] { InsertCode(Page::kAlignStaff); });
    connect(alignBar, &QPushButton::clicked, this, [this] { InsertCode(Page::kAlignBar); });
    Refresh();
}

// The field code replaces the annotation's selection.
void NoteVariationPageWidget::InsertCode(const char* code) {
    // Focus returns to the edit from the clicked button before the code goes in at its cursor.
    m_annotation->setFocus();
    m_annotation->insert(QString::fromUtf8(code));
}

// Each variation and side radio gets true only when its index equals the rules' value, so a value
// outside 0 and 1 leaves both false.
void NoteVariationPageWidget::Refresh() {
    for (int i = 0; i < 2; ++i) SetChecked(m_variations[static_cast<size_t>(i)], m_rules.Variation() == i);
    for (int i = 0; i < Page::kBoxCount; ++i) SetChecked(m_boxes[static_cast<size_t>(i)], m_rules.Box(i));
    for (int i = 0; i < 2; ++i) SetChecked(m_sides[static_cast<size_t>(i)], m_rules.Side() == i);
    // The annotation is shown as the rules hold it, after the boxes and radios.
    SetText(m_annotation, QString::fromStdString(m_rules.Annotation()));
    ShowStates(m_rules);
}

}  // namespace vantra

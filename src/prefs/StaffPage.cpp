/*
 * Builds the staff sheet's Properties page: time, key, line space and minimum space fields,
 * followed by seven option check boxes, all filled from the shared StaffSheetValues. Check boxes
 * write their own member into the values on each toggle. The combos and number fields all go
 * through ReadControls, which re-reads every field at once. While m_filling is set, ReadControls
 * does nothing, so half-filled controls never overwrite the values. OnSetActive refreshes the key
 * list and options through StaffSheet whenever the sheet shows the page.
 */
#include "prefs/StaffPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "prefs/PageRows.h"
#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"

namespace vantra {
namespace {

constexpr int kTemplateId = 875;

// Lengths are shown with one decimal, so 7 reads "7.0".
QString Num(float value) { return QString::number(static_cast<double>(value), 'f', 1); }

}  // namespace

StaffPage::StaffPage(StaffSheetValues& values, std::string& timeList, QWidget* parent)
    : PropertyPage(kTemplateId, QStringLiteral("Properties"), parent),
      m_values(values),
      m_time(new ComboBoxSuper(this)),
      m_key(new QComboBox(this)),
      m_lineSpace(new EditSpin(this)),
      m_minSpace(new EditSpin(this)) {
    // This keeps ReadControls inert until every control is filled; it is cleared just before the
    // closing OnSetActive call.
    m_filling = true;
    auto* grid = new QGridLayout(this);
    grid->addWidget(Heading(QStringLiteral("General")), 0, 0, 1, 2);
    int row = AddFieldRows(*this, grid, 1, {
        {m_time, 1623, " &Time signature", "Time Signature\nSet the time signature to be used for this staff line"},
        {m_key, 1624, " &Key signature", "Key Signature\nSet the key signature to be applied to this staff line"},
        {m_lineSpace, 1622, " &Line space", "Line Space\nSet the line space (millimetres) for this staff line"},
        {m_minSpace, 1787, " Minimum space above staff",
         "Minimum Top Space\nSet this value to the minimum space (in millimetres) to appear above the staff line"},
    });
    grid->addWidget(Heading(QStringLiteral("Options")), row++, 0, 1, 2);
    const struct {
        int id;
        const char* label;
        // A pointer to member lets one loop fill, record and bind each box against m_values.
        bool StaffSheetValues::*value;
        const char* tip;
    } boxes[] = {
        {1625, " Auto format", &StaffSheetValues::autoFormat,
         "Auto Format\nSet this option to allow Vantra3 to automatically format the staff line based on its content"},
        {1626, " Align bars", &StaffSheetValues::alignBars,
         "Align Bars\nSet this option to allign this staffs bars lines with those of the preceeding staff"},
        {1630, " Multiple parts", &StaffSheetValues::multipleParts,
         "Multiple Parts\nSet this option to tie multiple staves together to play simultaneously as in multi-part tunes"},
        {1631, " Page break", &StaffSheetValues::pageBreak,
         "Page Break\nSet this option to begin a new page at the beginning of this staff line"},
        {1632, " Equal width bars", &StaffSheetValues::equalWidthBars,
         "Equal Bars\nSet this option to make all bars on this staff to equal width"},
        {1633, " Show invisible notes", &StaffSheetValues::showInvisible,
         "Show Invisible\nSet this option to display all invisible notes on this staff that play but do not print"},
        {1634, " Legend only do not play", &StaffSheetValues::legendOnly,
         "Legend\nSet this option to make this staff line print only.  Notes on the line will not play.  Use this "
         "option to show abbreviation legends in the piobaireachd"},
    };
    for (const auto& box : boxes) {
        QCheckBox* check = AddCheckRow(*this, grid, row++, box.id, box.label, box.tip);
        check->setChecked(m_values.*(box.value));
        // Each box is recorded with its control id so that Box can find it later, for example
        // Box(1630) for Multiple parts.
        m_boxes.emplace_back(box.id, check);
        // The member pointer is captured by value. The box writes its member on every toggle,
        // whether by click or by setChecked.
        connect(check, &QCheckBox::toggled, this, [this, value = box.value](bool on) { m_values.*value = on; });
    }
    // Once the user answers "Multiple parts", it no longer follows the type.
    connect(Box(1630), &QCheckBox::clicked, this, [this] { m_values.multiplePartsFollowsKind = false; });
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    // Whether Multiple parts can be changed is fixed here from multiplePartsEnabled; OnSetActive
    // later sets only its checked state.
    Box(1630)->setEnabled(m_values.multiplePartsEnabled);

    m_lineSpace->SetupSpin(kEditDecimal, 0.5f, 300.0f, 0.5f);
    m_lineSpace->setText(Num(m_values.lineSpace));
    // The spin keeps the space above within the line space the page opened with.
    m_minSpace->SetupSpin(kEditDecimal, 0.0f, m_values.lineSpace, 0.5f);
    m_minSpace->setText(Num(m_values.minSpaceAbove));
    m_time->FillTimeSignatures(timeList, m_values.timeText, false, true);
    // Whatever the combo actually selected after filling is stored back, so the values match the
    // shown text from the start.
    m_values.timeText = m_time->currentText().toStdString();
    FillKeys();
    // These are connected only after filling, so the setText calls above never reach ReadControls.
    for (EditSpin* edit : {m_lineSpace, m_minSpace}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { ReadControls(); });
    }
    connect(m_time, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
    connect(m_key, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
    m_filling = false;
    // Runs the activation steps once so the key list, its enabled state and the option boxes are
    // current before the first show.
    OnSetActive();
}

QCheckBox* StaffPage::Box(int controlId) const {
    // A linear search that returns nullptr for an id with no box.
    for (const auto& [id, box] : m_boxes) {
        if (id == controlId) return box;
    }
    return nullptr;
}

void StaffPage::FillKeys() {
    // Saving and restoring the flag means a call from the constructor leaves it true, while a call
    // from OnSetActive leaves it false afterwards.
    const bool was = m_filling;
    m_filling = true;
    m_key->clear();
    for (const std::string& key : StaffSheet::KeyItems(m_values.scoreType)) m_key->addItem(QString::fromStdString(key));
    // A stored index past the end of the new list falls back to the first key: keyIndex 5 with
    // three keys selects 0.
    m_key->setCurrentIndex(m_values.keyIndex < m_key->count() ? m_values.keyIndex : 0);
    m_key->setEnabled(StaffSheet::KeyListEnabled(m_values.scoreType));
    m_filling = was;
}

void StaffPage::OnSetActive() {
    const int before = m_values.lastShownKind;
    StaffSheet::ShowScoreType(m_values);
    // The list is rebuilt only when ShowScoreType records a different kind than before, or when
    // the list is still empty.
    if (before != m_values.lastShownKind || m_key->count() == 0) FillKeys();
    m_key->setEnabled(StaffSheet::KeyListEnabled(m_values.scoreType));
    Box(1626)->setEnabled(true);
    Box(1630)->setChecked(m_values.multipleParts);
}

void StaffPage::ReadControls() {
    if (m_filling) return;
    m_values.timeText = m_time->currentText().toStdString();
    // currentIndex is -1 on an empty combo; clamping to 0 keeps keyIndex non-negative.
    m_values.keyIndex = std::max(m_key->currentIndex(), 0);
    // toFloat yields 0 for text that is not a number, so a cleared field stores 0.
    m_values.lineSpace = m_lineSpace->text().toFloat();
    m_values.minSpaceAbove = m_minSpace->text().toFloat();
}

}  // namespace vantra

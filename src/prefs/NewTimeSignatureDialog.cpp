/*
 * Asks for beats per bar and a beat size. The beat size is chosen from a fixed list of 1 to 64,
 * with 4 beats and a size of 4 preselected. Checking is left to MakeNewTimeSignature. The
 * overridden accept closes the dialog only when a signature is made; otherwise it shows the
 * returned reason in the red label and puts the focus back on the beats. The accepted signature is
 * kept for Signature().
 */
#include "prefs/NewTimeSignatureDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/EditSuper.h"
#include "controls/SuperTooltip.h"
#include "prefs/logic/FormatPageValues.h"

namespace vantra {

NewTimeSignatureDialog::NewTimeSignatureDialog(QWidget* parent)
    : QDialog(parent),
      m_beats(new EditSuper(this, kEditInteger)),
      m_noteValue(new QComboBox(this)),
      m_problem(new QLabel(this)),
      m_tips(new SuperTooltip(this)) {
    setWindowTitle(tr("Add New Time Signature"));
    m_beats->setText(QStringLiteral("4"));
    // The box is not editable, so only these listed sizes can be chosen.
    for (const char* value : {"1", "2", "4", "8", "16", "32", "64"}) m_noteValue->addItem(QString::fromUtf8(value));
    m_noteValue->setCurrentText(QStringLiteral("4"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the label changes: Add still emits accepted, which runs the overridden accept below.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Add"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    auto* beatsLabel = new QLabel(tr("Beats per bar"), this);
    beatsLabel->setBuddy(m_beats);
    auto* valueLabel = new QLabel(tr("Beat size"), this);
    valueLabel->setBuddy(m_noteValue);
    form->addRow(beatsLabel, m_beats);
    form->addRow(valueLabel, m_noteValue);
    m_tips->AddControlTooltip(m_beats, 1444, tr("Enter a new value for the number of beats in each bar"),
                              tr("Beats Per Bar"));
    m_tips->AddControlTooltip(m_noteValue, 1316, tr("Select from the list a new value for the size of each beat"),
                              tr("Beat Size"));
    // The labels show the same rich tip as their fields.
    m_tips->ShareTip(beatsLabel, m_beats);
    m_tips->ShareTip(valueLabel, m_noteValue);
    // The label stays empty until an Add is refused.
    form->addRow(m_problem);
    form->addRow(buttons);
}

void NewTimeSignatureDialog::accept() {
    std::string problem;
    const auto made =
        MakeNewTimeSignature(m_beats->text().toStdString(), m_noteValue->currentText().toStdString(), &problem);
    if (!made) {
        m_problem->setText(QString::fromStdString(problem));
        m_beats->setFocus();
        return;
    }
    // m_signature is only set here, after a signature has been made.
    m_signature = *made;
    QDialog::accept();
}

}  // namespace vantra

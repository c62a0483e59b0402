/*
 * Builds the Format page, which edits a FormatPageValues record in place: margins, mirroring,
 * display scale, default time signature, key, spacing, bar counts and chip text. Number fields are
 * bound straight to members of the record through BindNumber. The scale, time-signature and key
 * lists update the record in their own handlers and mark the page modified only for a different
 * value. The score kind is read through a pointer that another page may change, and OnSetActive
 * refills the key list when the kind has changed since the page last showed. OnApply finishes any
 * half-typed scale.
 */
#include "prefs/FormatPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "controls/SuperTooltip.h"
#include "prefs/NewTimeSignatureDialog.h"

namespace vantra {

namespace {
// Score kinds as the kind pointer holds them; any other value is treated as neither pipes nor
// drums.
constexpr int kPipes = 0;
constexpr int kDrums = 1;
}  // namespace

// A null scoreKind reads as pipes, here and in OnSetActive. The upper bound of the minimum-space
// spin is the line space as it stood when the page opened.
FormatPage::FormatPage(FormatPageValues& values, const int* scoreKind, QWidget* parent)
    : PropertyPage(818, QStringLiteral("Format"), parent),
      m_values(values),
      m_scoreKind(scoreKind),
      m_lastKind(scoreKind ? *scoreKind : kPipes),
      m_scale(new QComboBox(this)),
      m_timeSig(new ComboBoxSuper(this)),
      m_key(new QComboBox(this)),
      m_lineSpace(Spin(kEditDecimal, 21.0f, 300.0f, 0.5f)),
      m_minSpace(Spin(kEditDecimal, 0.0f, values.lineSpace, 0.5f)),
      m_insideLabel(new QLabel(this)),
      m_outsideLabel(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading(tr("Margins (millimeters)")));
    auto* margins = new QGridLayout;
    // Each margin is a member pointer into FormatPageValues plus its grid cell and tip, so one
    // loop builds all four editors.
    struct Margin {
        int FormatPageValues::*value;
        int row;
        int column;
        int id;
        const char* title;
        const char* body;
    };
    const Margin fields[] = {
        {&FormatPageValues::top, 0, 0, 1560, "Top Margin", "Set the default page top margin in millimetres"},
        {&FormatPageValues::bottom, 0, 2, 1562, "Bottom Margin", "Set the default page bottom margin in millimetres"},
        {&FormatPageValues::inside, 1, 0, 1556, "Left Margin", "Set the default page left margin in millimetres"},
        {&FormatPageValues::outside, 1, 2, 1558, "Right Margin", "Set the default page right margin in millimetres"},
    };
    margins->addWidget(new QLabel(tr(" Top"), this), 0, 0);
    margins->addWidget(new QLabel(tr("Bottom"), this), 0, 2);
    // The inside and outside labels start empty and get their text from InsideLabel and
    // OutsideLabel at the end of construction and again on every activation.
    margins->addWidget(m_insideLabel, 1, 0);
    margins->addWidget(m_outsideLabel, 1, 2);
    for (const Margin& m : fields) {
        EditSpin* edit = Spin(kEditInteger, 0, 2000, 1);
        BindNumber(edit, m_values.*m.value);
        Tip(edit, m.id, m.title, m.body);
        // Each editor sits one column right of its label. For example, Bottom's label is at column
        // 2 and its editor at column 3.
        margins->addWidget(edit, m.row, m.column + 1);
        // The label beside a margin names it (and shows its tip).
        if (auto* label = qobject_cast<QLabel*>(margins->itemAtPosition(m.row, m.column)->widget())) {
            label->setBuddy(edit);
        }
    }
    margins->addWidget(BoundCheck(" Mirror Margins", m_values.mirror, 1723), 2, 2, 1, 2);
    layout->addLayout(margins);

    layout->addWidget(Heading(tr("Defaults")));
    auto* form = new QFormLayout;
    m_scale->setEditable(true);
    for (const std::string& entry : FormatPageValues::ScaleEntries(m_values.scale)) {
        m_scale->addItem(QString::fromStdString(entry));
    }
    m_scale->setCurrentText(QString::fromStdString(m_values.scale));
    Tip(m_scale, 1566, "Scale Factor", "Specify the default scale factor to be used when a new music document is created");
    connect(m_scale->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        // The edit field is rewritten only when LeadingDigits changes the typed text; the record
        // takes the result either way.
        const QString digits = QString::fromStdString(FormatPageValues::LeadingDigits(typed.toStdString()));
        if (digits != typed) m_scale->lineEdit()->setText(digits);
        m_values.scale = digits.toStdString();
        SetModified();
    });
    connect(m_scale->lineEdit(), &QLineEdit::editingFinished, this, &FormatPage::FinishScale);
    // The editable box reports its entry as chosen whenever it loses the
    // focus: only another value is a change.
    connect(m_scale, &QComboBox::activated, this, [this](int index) {
        const std::string chosen = m_scale->itemText(index).toStdString();
        if (chosen == m_values.scale) return;
        m_values.scale = chosen;
        SetModified();
    });
    form->addRow(tr(" Scale factor for display"), m_scale);

    m_timeSig->FillTimeSignatures(m_values.timeSignatureList, m_values.timeSignature, true);
    // The index shown at the start is remembered so that choosing it again, or cancelling an add,
    // can be recognised.
    m_timeSigIndex = m_timeSig->currentIndex();
    Tip(m_timeSig, 1567, "Timesignature",
        "Specify the default timesignature that will be used when a new music document is created");
    connect(m_timeSig, &QComboBox::activated, this, &FormatPage::TimeSignatureChosen);
    form->addRow(tr(" Default time signature"), m_timeSig);

    FillKeys(kPipes);
    // A key index outside the list's range opens as the first key.
    m_key->setCurrentIndex(m_values.keyIndex >= 0 && m_values.keyIndex < m_key->count() ? m_values.keyIndex : 0);
    Tip(m_key, 1568, "Key Signature",
        "Specify the default key signature to be used when adding a staff line to a new music document");
    connect(m_key, &QComboBox::activated, this, [this](int index) {
        if (index == m_values.keyIndex) return;
        m_values.keyIndex = index;
        SetModified();
    });
    form->addRow(tr(" Key signature"), m_key);

    BindNumber(m_lineSpace, m_values.lineSpace);
    Tip(m_lineSpace, 1564, "Line Space",
        "Set the default line space (millimetres) to be used each time a new staff is added ");
    form->addRow(tr(" Line space for new staff"), m_lineSpace);
    BindNumber(m_minSpace, m_values.minSpaceAbove);
    Tip(m_minSpace, 1612, "Minimum Top Space",
        "Set this value to the minimum space (in millimetres) to appear above the staff line");
    form->addRow(tr(" Minimum space above staff"), m_minSpace);
    struct Whole {
        int FormatPageValues::*value;
        float minimum;
        float maximum;
        const char* label;
        int id;
        const char* title;
        const char* body;
    };
    // Integer fields with their own bounds; for example, bars per new line runs from 1 to 10.
    const Whole wholes[] = {
        {&FormatPageValues::barsPerNewLine, 1, 10, " Bars to add to new staff line", 1565, "Bars to Add",
         "This item specifies the number of bars that will be added to a new staff that is inserted into a score"},
        {&FormatPageValues::variationAlign, 0, 20, " Variation line top alignment", 1449, "Variation Line Position",
         "Specify how many millimetres the variation line will be moved down from the top of the staff line"},
    };
    for (const Whole& w : wholes) {
        EditSpin* edit = Spin(kEditInteger, w.minimum, w.maximum, 1);
        BindNumber(edit, m_values.*w.value);
        Tip(edit, w.id, w.title, w.body);
        form->addRow(QString::fromUtf8(w.label), edit);
    }
    // Every keystroke writes the chip text into the record and marks the page modified.
    auto* chip = new QLineEdit(QString::fromStdString(m_values.userChipText), this);
    AddControl(chip, 1455);
    connect(chip, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_values.userChipText = t.toStdString();
        SetModified();
    });
    form->addRow(tr(" User chip text"), chip);
    layout->addLayout(form);
    layout->addStretch(1);
    m_insideLabel->setText(QString::fromUtf8(m_values.InsideLabel()));
    m_outsideLabel->setText(QString::fromUtf8(m_values.OutsideLabel()));
}

void FormatPage::FillKeys(int kind) {
    m_key->clear();
    for (const std::string& name : FormatPageValues::KeyNames(kind == kDrums)) {
        m_key->addItem(QString::fromStdString(name));
    }
}

// A page closed as a window of its own loses the focus while it is
// destroyed, and the editable scale box then reports its text as chosen;
// by then this page's members are gone, so the box stops reporting first.
FormatPage::~FormatPage() {
    m_scale->lineEdit()->disconnect(this);
    m_scale->disconnect(this);
}

void FormatPage::OnSetActive() {
    const int kind = m_scoreKind ? *m_scoreKind : kPipes;
    // Runs only when the kind differs from the one last seen, so returning to the page with the
    // same kind keeps the user's key.
    if (kind != m_lastKind) {
        m_lastKind = kind;
        FillKeys(kind);
        m_values.keyIndex = kind == kPipes ? 2 : 0;  // pipes play in D
        m_key->setCurrentIndex(m_values.keyIndex);
        // The key list is enabled only for kinds other than pipes and drums; for those two the key
        // is set here and fixed.
        m_key->setEnabled(kind != kPipes && kind != kDrums);
        // The forced key counts as a change to the page.
        SetModified();
    }
    // The margin labels are refreshed on every activation, whether or not the kind changed.
    m_insideLabel->setText(QString::fromUtf8(m_values.InsideLabel()));
    m_outsideLabel->setText(QString::fromUtf8(m_values.OutsideLabel()));
}

void FormatPage::FinishScale() {
    const QString finished =
        QString::fromStdString(FormatPageValues::FinishScaleText(m_scale->currentText().toStdString()));
    // A result of just "%" is ignored, and the stored scale stays as it was.
    if (finished == QLatin1String("%")) return;
    m_values.scale = finished.toStdString();
    // A finished value missing from the list is added, so it can be chosen again later.
    if (m_scale->findText(finished) < 0) m_scale->addItem(finished);
    m_scale->setCurrentText(finished);
}

void FormatPage::TimeSignatureChosen(int index) {
    // Any entry except the last is an ordinary signature; choosing the one already selected
    // changes nothing.
    if (index != m_timeSig->count() - 1) {
        if (index == m_timeSigIndex) return;
        m_timeSigIndex = index;
        m_values.timeSignature = m_timeSig->itemText(index).toStdString();
        SetModified();
        return;
    }
    // The last entry is "Add new": a cancelled dialog leaves the signature as it was.
    NewTimeSignatureDialog dialog(this);
    // The dialog's tooltips take this page's delay and style.
    dialog.Tooltip()->Setup(Tooltip()->Delay(), Tooltip()->Style());
    // When runNewTimeSignature is set, it runs the dialog in place of exec.
    const int result = runNewTimeSignature ? runNewTimeSignature(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        // Puts back the previous entry, since the box is left showing the last item.
        m_timeSig->setCurrentIndex(m_timeSigIndex);
        return;
    }
    const std::string signature = dialog.Signature();
    // When AddTimeSignature returns false, the whole list is refilled with the new signature
    // selected.
    if (!m_timeSig->AddTimeSignature(m_values.timeSignatureList, signature)) {
        m_timeSig->FillTimeSignatures(m_values.timeSignatureList, signature, true);
    }
    m_values.timeSignature = signature;
    // The new selection becomes the index that later choices are compared against.
    m_timeSigIndex = m_timeSig->currentIndex();
    SetModified();
}

// Applying finishes the scale text, so a value still being typed is stored.
void FormatPage::OnApply() { FinishScale(); }

}  // namespace vantra

/*
 * Builds the groundwork shared by the settings pages. It creates headings, check boxes, number
 * fields and rich tips, binds controls to values that the page's opener owns, and flags the page
 * as modified. On the page's first show, each label gets the tip of the control it stands beside,
 * so the tip appears over either one.
 */
#include "prefs/PropertyPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include "controls/EditSpin.h"
#include "platform/Text.h"

#include "controls/SuperTooltip.h"

namespace vantra {

PropertyPage::PropertyPage(int helpId, const QString& caption, QWidget* parent)
    : ResizablePage(helpId, parent), m_caption(caption) {}

void PropertyPage::SetModified(bool modified) {
    m_modified = modified;
    // Only setting the flag emits changed. Clearing it after an apply stays silent, so the sheet
    // can disable its Apply button without that button being switched back on at once.
    if (modified) emit changed();
}

void PropertyPage::showEvent(QShowEvent* event) {
    ResizablePage::showEvent(event);
    // Sharing runs on the first show only, after the subclass constructor has added its controls
    // and tips; any later show returns here at once.
    if (m_labelTipsShared) return;
    m_labelTipsShared = true;
    ShareTipsWithLabels();
}

namespace {

// The control of a form row that carries a tip: the field itself, or the
// first such control of a row made of several.
QWidget* TippedControl(QLayoutItem* item, const SuperTooltip& tips) {
    if (item == nullptr) return nullptr;
    // A lone field counts only if it has a tip of its own. A nested row layout is searched depth
    // first and yields its first tipped widget.
    if (QWidget* widget = item->widget()) return tips.HasTool(widget) ? widget : nullptr;
    if (QLayout* row = item->layout()) {
        for (int i = 0; i < row->count(); ++i) {
            if (QWidget* found = TippedControl(row->itemAt(i), tips)) return found;
        }
    }
    return nullptr;
}

}  // namespace

// A label beside a control shows the control's tip, as the control does:
// the labels of the form rows and every label that names its control as
// its buddy.
void PropertyPage::ShareTipsWithLabels() {
    SuperTooltip& tips = *Tooltip();
    for (QFormLayout* form : findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            // A row with no label widget, such as a field spanning the whole row, has nothing to
            // share its tip with.
            if (label == nullptr || label->widget() == nullptr) continue;
            if (QWidget* control = TippedControl(form->itemAt(row, QFormLayout::FieldRole), tips)) {
                tips.ShareTip(label->widget(), control);
            }
        }
    }
    for (QLabel* label : findChildren<QLabel*>()) {
        // Buddy labels get the tip even outside a form layout.
        if (label->buddy() != nullptr) tips.ShareTip(label, label->buddy());
    }
}

QLabel* PropertyPage::Heading(const QString& text) {
    auto* label = new QLabel(text, this);
    // The colour is written as six hex digits padded with zeros: 0x00FF00 gives "00ff00", not
    // "ff00".
    label->setStyleSheet(QStringLiteral("color: #%1; font-weight: bold;").arg(kHeadingColour, 6, 16, QChar('0')));
    return label;
}

void PropertyPage::Tip(QWidget* control, int controlId, const char* title, const char* body) {
    AddControl(control, controlId);
    Tooltip()->AddControlTooltip(control, controlId, QString::fromUtf8(body), QString::fromUtf8(title));
}

EditSpin* PropertyPage::Spin(unsigned classes, float minimum, float maximum, float step) {
    auto* edit = new EditSpin(this);
    edit->SetupSpin(classes, minimum, maximum, step);
    return edit;
}

QCheckBox* PropertyPage::Check(const char* label, bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(label), this);
    box->setChecked(checked);
    return box;
}

QCheckBox* PropertyPage::BoundCheck(const char* label, bool& value, int controlId) {
    QCheckBox* box = Check(label, value);
    AddControl(box, controlId);
    connect(box, &QCheckBox::toggled, this, [this, &value](bool on) {
        value = on;
        SetModified();
    });
    return box;
}

// The 'g' format with ten significant digits shows 2.5 as "2.5" and 3.0 as "3".
QString PropertyPage::NumberText(double value) { return QString::number(value, 'g', 10); }

double PropertyPage::NumberOf(const QString& text) { return text::Atof(text.toStdString()); }

}  // namespace vantra

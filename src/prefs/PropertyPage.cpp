#include "prefs/PropertyPage.h"

#include <QCheckBox>
#include <QLabel>

#include "controls/EditSpin.h"
#include "platform/Text.h"

#include "controls/SuperTooltip.h"

namespace vantra {

PropertyPage::PropertyPage(int helpId, const QString& caption, QWidget* parent)
    : ResizablePage(helpId, parent), m_caption(caption) {}

void PropertyPage::SetModified(bool modified) {
    m_modified = modified;
    if (modified) emit changed();
}

QLabel* PropertyPage::Heading(const QString& text) {
    auto* label = new QLabel(text, this);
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

QString PropertyPage::NumberText(double value) { return QString::number(value, 'g', 10); }

double PropertyPage::NumberOf(const QString& text) { return text::Atof(text.toStdString()); }

}  // namespace vantra

#include "prefs/NotePageWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "prefs/logic/NotePageState.h"

namespace vantra {

NotePageWidget::NotePageWidget(int helpId, QWidget* parent) : ResizablePage(helpId, parent) {}

QWidget* NotePageWidget::Control(int id) const {
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

QGroupBox* NotePageWidget::Section(const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    const unsigned c = kCaptionColour;
    box->setStyleSheet(QString("QGroupBox { font-weight: bold; color: rgb(%1, %2, %3); }")
                           .arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
    return box;
}

void NotePageWidget::ShowStates(const NotePageState& state) {
    for (const auto& [id, control] : m_controls) {
        control->setEnabled(state.IsEnabled(id));
        control->setHidden(state.IsHidden(id));
    }
}

void NotePageWidget::SetChecked(QAbstractButton* button, bool checked) {
    const QSignalBlocker hold(button);
    button->setChecked(checked);
}

void NotePageWidget::SetIndex(QComboBox* combo, int index) {
    const QSignalBlocker hold(combo);
    combo->setCurrentIndex(index);
}

void NotePageWidget::SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker hold(edit);
    edit->setText(text);
}

std::string NotePageWidget::TabJoined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "\t") + name;
    return joined;
}

}  // namespace vantra

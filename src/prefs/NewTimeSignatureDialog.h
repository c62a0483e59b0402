#pragma once

#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vantra {

class SuperTooltip;

// "Add New Time Signature": beats per bar and the note value of a beat.
// Add is refused (with the reason shown in the dialog) until the beats are
// 1 to 99 and the value a power of two from 1 to 64.
class NewTimeSignatureDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewTimeSignatureDialog(QWidget* parent = nullptr);

    QLineEdit* BeatsEdit() const { return m_beats; }
    QComboBox* NoteValueBox() const { return m_noteValue; }
    QLabel* Problem() const { return m_problem; }
    // "beats/value" once accepted.
    const std::string& Signature() const { return m_signature; }
    // The rich tips of the two fields and their labels; the opener gives
    // them the user's delay and style.
    SuperTooltip* Tooltip() const { return m_tips; }

    void accept() override;

private:
    QLineEdit* m_beats;
    QComboBox* m_noteValue;
    QLabel* m_problem;
    SuperTooltip* m_tips;
    std::string m_signature;
};

}  // namespace vantra

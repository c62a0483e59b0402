#pragma once

#include <QDialog>

#include "formats/abc/FileTypeNotice.h"

class QCheckBox;
class QPushButton;

namespace vantra {

// The modal notice shown before a score is saved as ABC or .vtm: those
// formats lose complex formatting and will be dropped later. Its only
// button is OK; its check box asks not to be told again. What the answer
// changes is decided by FileTypeNotice.
class FileTypeNoticeDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileTypeNoticeDialog(QWidget* parent = nullptr);

    // How the dialog ended: OK or not (Escape, closed), and its check box.
    FileTypeNoticeAnswer Answer() const;

    // Shows the notice modally and gives its answer.
    static FileTypeNoticeAnswer Ask(QWidget* parent);

    // Controls, for the tests.
    QCheckBox* DoNotTellBox() const { return m_doNotTell; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QWidget* MakeTexts();

    QCheckBox* m_doNotTell;
    QPushButton* m_ok;
};

}  // namespace vantra

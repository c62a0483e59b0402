#pragma once

#include <QDialog>
#include <string>

#include "app/UpdateCheck.h"

namespace vantra {

// What an update check found, for the dialog that shows it.
struct UpdateCheckOutcome {
    UpdateCheck::Result result = UpdateCheck::Result::NoAccess;
    UpdateCheck::Reply reply;   // filled when a reply was read
    std::string detail;         // why the server could not be reached
};

// The user's choice in the answer: OK (download the newer release),
// Remind me later (keep checking), Cancel (stop the automatic check).
enum class UpdateDialogAnswer { Ok, RemindLater, Cancel };

// The answer of the update check: what was found, the release's
// description, and this program's version.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    UpdateDialog(const UpdateCheckOutcome& outcome, QWidget* parent = nullptr);

    UpdateDialogAnswer Answer() const { return m_answer; }
    static UpdateDialogAnswer Ask(const UpdateCheckOutcome& outcome, QWidget* parent);

private:
    UpdateDialogAnswer m_answer = UpdateDialogAnswer::Cancel;
};

}  // namespace vantra

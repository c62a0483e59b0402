#include "app/ui/UpdateDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vantra {
namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

UpdateDialog::UpdateDialog(const UpdateCheckOutcome& outcome, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Vantra3 Updates");
    auto* availability = new QLabel(Qs(UpdateCheck::Availability(outcome.result)), this);
    availability->setObjectName("availability");
    availability->setAlignment(Qt::AlignCenter);
    availability->setStyleSheet("font-size: 23px; font-weight: bold; color: #823638;");
    auto* action = new QLabel(Qs(UpdateCheck::Action(outcome.result)), this);
    action->setObjectName("action");
    action->setStyleSheet("font-size: 20px; color: #1c2123;");
    // The description comes from the server: shown as rich text, never
    // fetching anything or following a link by itself.
    auto* info = new QTextBrowser(this);
    info->setObjectName("UpdateInfo");
    info->setOpenLinks(false);
    info->setOpenExternalLinks(false);
    std::string infoText = outcome.reply.info;
    if (!outcome.detail.empty()) infoText = outcome.detail;
    info->setHtml(Qs(infoText));
    auto* current = new QLabel(Qs(UpdateCheck::CurrentVersionLine()), this);
    current->setObjectName("currentver");
    current->setStyleSheet("color: #929292;");

    auto* buttons = new QDialogButtonBox(this);
    const bool newer = outcome.result == UpdateCheck::Result::NewerRelease;
    if (newer) {
        QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { m_answer = UpdateDialogAnswer::Ok; accept(); });
    }
    // "Remind me later" checks again in a few days. Beside a newer release
    // it stands next to OK (download); otherwise it is the OK that the
    // action line asks for ("Click OK below to continue."), with the same
    // answer: up to date, or the server could not be reached.
    QPushButton* later = buttons->addButton(newer ? "Remind me later" : "OK", QDialogButtonBox::ActionRole);
    later->setObjectName("later");
    if (!newer) later->setDefault(true);
    connect(later, &QPushButton::clicked, this, [this] { m_answer = UpdateDialogAnswer::RemindLater; accept(); });
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, [this] { m_answer = UpdateDialogAnswer::Cancel; reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(availability);
    layout->addWidget(action);
    layout->addWidget(info, 1);
    layout->addWidget(current);
    layout->addWidget(buttons);
    resize(600, 460);
}

UpdateDialogAnswer UpdateDialog::Ask(const UpdateCheckOutcome& outcome, QWidget* parent) {
    UpdateDialog dialog(outcome, parent);
    dialog.exec();
    return dialog.Answer();
}

}  // namespace vantra

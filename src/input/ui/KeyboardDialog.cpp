/*
 * Hosts the keyboard page in an OK/Cancel dialog and records how it closed, in m_outcome and
 * m_saved. OK goes through accept. Record goes through accept as well and, only if that succeeds,
 * marks the outcome Record. Report closes through the reject path without committing or saving.
 */
#include "input/ui/KeyboardDialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "input/ui/KeyboardPage.h"

namespace vantra {

KeyboardDialog::KeyboardDialog(std::vector<KeyBinding> bindings, std::filesystem::path mapFile, QWidget* parent)
    : QDialog(parent), m_page(new KeyboardPage(std::move(bindings), std::move(mapFile), this)) {
    setObjectName("KeyboardDialog");
    setWindowTitle("Keyboard");
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &KeyboardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KeyboardDialog::reject);
    // Recording starts with the map as OK leaves it; the report shows the
    // map as it is and applies nothing.
    connect(m_page, &KeyboardPage::recordRequested, this, [this] {
        // accept may refuse (a pending edit or the save fails), so result() is checked before the
        // outcome is changed; accept's Applied is then overwritten by Record.
        accept();
        if (result() == QDialog::Accepted) m_outcome = Outcome::Record;
    });
    connect(m_page, &KeyboardPage::reportRequested, this, [this] {
        m_outcome = Outcome::Report;
        // The outcome is set first so it differs from Cancelled, the default a plain reject
        // leaves.
        QDialog::reject();
    });
}

void KeyboardDialog::accept() {
    // If the pending edit cannot be stored the dialog stays open and nothing is saved.
    if (!m_page->CommitPendingEdit()) return;
    if (m_page->Model().IsModified()) {
        // Saved only when the model was changed; a failed save keeps the dialog open and m_saved
        // false.
        if (!m_page->SaveMap()) return;
        m_saved = true;
    }
    m_outcome = Outcome::Applied;
    QDialog::accept();
}

}  // namespace vantra

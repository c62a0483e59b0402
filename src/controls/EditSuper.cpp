/*
 * Checks each single typed character against EditCharFilter before the line edit sees it, lets
 * shortcuts and other input pass unchecked, and reports accepted and refused characters and focus
 * loss through signals.
 */
#include "controls/EditSuper.h"

#include <QApplication>
#include <QKeyEvent>

namespace vantra {

EditSuper::EditSuper(QWidget* parent, unsigned classes) : QLineEdit(parent), m_filter(classes) {}

bool EditSuper::HandleKey(QKeyEvent* event) {
    (void)event;
    return false;
}

void EditSuper::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) return;
    const QString typed = event->text();
    const bool modified = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Keys held with Ctrl, Alt or Meta, and keys that type nothing or several characters, skip the
    // filter so shortcuts and editing keys keep working.
    if (typed.size() != 1 || modified) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed.at(0);
    const std::u32string current = text().toStdU32String();
    if (!m_filter.Accepts(static_cast<char32_t>(c.unicode()), current)) {
        emit charRejected(c);
        if (m_beep) QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Characters below 0x20, such as the one Backspace types, still reach the edit if the filter
    // lets them through, but emit no charAccepted.
    if (c.unicode() >= 0x20) emit charAccepted();
}

void EditSuper::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit valueCommitted();
}

}  // namespace vantra

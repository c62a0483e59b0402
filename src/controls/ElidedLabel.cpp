/*
 * Draws a label's text cut to its room with a trailing ellipsis, and shows the full text as a tip
 * only when it was cut. Text that fits is left to QLabel to draw.
 */
#include "controls/ElidedLabel.h"

#include <QHelpEvent>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace vantra {

QRect ElidedLabel::TextRoom() const {
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0) room.setLeft(room.left() + indent());
    return room;
}

QString ElidedLabel::ShownText() const {
    // A negative room, when margins and indent exceed the label, is clamped to zero width before
    // eliding.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(TextRoom().width(), 0));
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, TextRoom(), static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    // A tooltip the owner set takes precedence; this path runs only when none is set.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (ShownText() != text()) {
            QToolTip::showText(help->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
            // Ignoring the event when the text fits shows no tip, while returning true still keeps
            // QLabel from handling it.
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}

}  // namespace vantra

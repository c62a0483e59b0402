/*
 * Wraps a tool button around a colour word. SetColour masks the word to its low 24 bits and
 * repaints; Paint draws a black-framed swatch icon next to the colour's name. A click runs the
 * colour dialog, and colourChosen is emitted only when a colour is accepted.
 */
#include "prefs/ColourButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "platform/SurfaceTypes.h"

namespace vantra {

ColourButton::ColourButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, &ColourButton::Choose);
    Paint();
}

QColor ColourButton::ToQColor(std::uint32_t colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

std::uint32_t ColourButton::FromQColor(const QColor& colour) {
    return MakeRgb(colour.red(), colour.green(), colour.blue());
}

void ColourButton::SetColour(std::uint32_t colour) {
    // The mask drops the top byte, so 0xFF123456 is stored and shown as 0x123456.
    m_colour = colour & 0xFFFFFF;
    Paint();
}

void ColourButton::Paint() {
    QPixmap swatch(32, 12);
    swatch.fill(ToQColor(m_colour));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 31, 11);
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    setText(ToQColor(m_colour).name());
}

void ColourButton::Choose() {
    // Custom slot 0 is overwritten with the current default before every dialog run, so a changed
    // default shows up on the next click.
    QColorDialog::setCustomColor(0, ToQColor(m_default));
    const QColor chosen = QColorDialog::getColor(ToQColor(m_colour), this);
    if (!chosen.isValid()) return;
    SetColour(FromQColor(chosen));
    emit colourChosen(m_colour);
}

}  // namespace vantra

/*
 * Shows a font preview whose drawing lives wholly in SampleBoxPainter. The widget only forwards
 * the setters and hands the painter a Surface the size of itself.
 */
#include "controls/SampleBox.h"

#include <QPainter>

#include "controls/SurfacePicture.h"
#include "platform/Surface.h"

namespace vantra {

SampleBox::SampleBox(QWidget* parent) : QWidget(parent) {
    // Qt skips erasing the background before each paint, so anything the painter leaves uncovered
    // keeps earlier pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SampleBox::SetSampleText(const QString& text, bool repaint) {
    m_painter.SetSampleText(text.toStdString());
    if (repaint) update();
}

void SampleBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    SurfacePicture::Paint(painter, *this, [this](Surface& surface) { m_painter.Paint(surface, width(), height()); });
}

}  // namespace vantra

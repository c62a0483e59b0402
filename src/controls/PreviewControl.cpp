/*
 * Wraps a PreviewPainter in a widget. Most setters pass geometry, fonts, flags, text and objects
 * to the painter, while SetPreviewText and SetPreviewOption only store values for the owner. The
 * setters that take a repaint flag schedule an update only when asked, so a page can set several
 * values and repaint once. Painting hands the painter a surface of the widget's size and logical
 * DPI through SurfacePicture.
 */
#include "controls/PreviewControl.h"

#include <QPainter>

#include "controls/SurfacePicture.h"
#include "platform/Surface.h"

namespace vantra {

PreviewControl::PreviewControl(int controlId, QWidget* parent)
    : QWidget(parent), m_controlId(controlId), m_painter(PreviewKindForControl(controlId)) {
    // Qt then does not erase the background before paintEvent, so the painter's drawing must cover
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewControl::Repaint(bool repaint) {
    // update() only schedules a paint, and Qt merges several requests before the next paint into
    // one.
    if (repaint) update();
}

void PreviewControl::SetPreviewFonts(const FontSpec* first, const FontSpec* second, const FontSpec* third) {
    m_painter.SetFonts(first, second, third);
}

void PreviewControl::SetPreviewFlagsRef(uint32_t* flags, bool repaint) {
    m_painter.SetFlagsRef(flags);
    Repaint(repaint);
}

void PreviewControl::SetPreviewMargins(int left, int top, int right, int bottom) {
    m_painter.SetMargins(left, top, right, bottom);
}

void PreviewControl::SetPreviewExtent(int width, int height) {
    m_painter.SetExtent(width, height);
}

void PreviewControl::SetPreviewLineHeight(float height, bool repaint) {
    m_painter.SetLineHeight(height);
    Repaint(repaint);
}

void PreviewControl::SetPreviewMode(bool titleAtPageTop, bool repaint) {
    m_painter.SetTitleAtPageTop(titleAtPageTop);
    Repaint(repaint);
}

void PreviewControl::SetPreviewText(const QString& text, bool repaint) {
    m_text = text;
    Repaint(repaint);
}

void PreviewControl::SetPreviewOption(int option, bool repaint) {
    m_option = option;
    Repaint(repaint);
}

void PreviewControl::SetCaption(const QString& text, bool repaint) {
    // The painter keeps the text as a std::string, and Caption() converts it back.
    m_painter.SetText(text.toStdString());
    Repaint(repaint);
}

void PreviewControl::AttachPreviewObjects(CVantraDoc* doc, CStaff* staff, CBar* bar, int value) {
    m_painter.AttachObjects(doc, staff, bar, value);
}

void PreviewControl::SetTooltipText(const QString& text, bool activate) {
    // A null string changes nothing, while an empty but non-null string clears the stored tooltip.
    if (text.isNull()) return;
    m_tooltip = text;
    ActivateTooltip(activate);
}

void PreviewControl::ActivateTooltip(bool activate) {
    // Deactivating keeps m_tooltip, so a later ActivateTooltip(true) shows it again.
    setToolTip(activate ? m_tooltip : QString());
}

void PreviewControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    SurfacePicture::Paint(painter, *this, [this](Surface& surface) { PaintOn(surface); });
}

void PreviewControl::PaintOn(Surface& surface) {
    m_painter.Paint(surface, width(), height(), logicalDpiX(), logicalDpiY());
}

void PreviewControl::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    emit pressed();
}

void PreviewControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click goes through the press handler, so it emits pressed()
    // just as the first click did.
    mousePressEvent(event);
}

}  // namespace vantra

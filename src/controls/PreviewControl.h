#pragma once

#include <cstdint>

#include <QString>
#include <QWidget>

#include "controls/logic/PreviewPainter.h"

namespace vantra {

class Surface;

// The preview of the property pages: the page header or footer, the tune
// title block or one bar, reduced, on pale paper with the page edges and
// margins (PreviewPainter draws it). The page sets the geometry, fonts and
// objects once and repaints through the setters as the user edits. A double
// click arrives as a single press (pressed()).
class PreviewControl : public QWidget {
    Q_OBJECT
public:
    // controlId picks what is drawn: 1619 header, 1618 footer, 1663 title,
    // 1635 bar, any other the text sections only.
    explicit PreviewControl(int controlId, QWidget* parent = nullptr);

    int ControlId() const { return m_controlId; }
    PreviewPainter& Painter() { return m_painter; }

    void SetPreviewFonts(const FontSpec* first, const FontSpec* second, const FontSpec* third);
    void SetPreviewFlagsRef(uint32_t* flags, bool repaint);
    void SetPreviewMargins(int left, int top, int right, int bottom);
    void SetPreviewExtent(int width, int height);
    void SetPreviewLineHeight(float height, bool repaint);
    void SetPreviewMode(bool titleAtPageTop, bool repaint);
    // Kept for the owner; not drawn.
    void SetPreviewText(const QString& text, bool repaint);
    QString PreviewText() const { return m_text; }
    void SetPreviewOption(int option, bool repaint);
    int PreviewOption() const { return m_option; }
    // The header, footer or title text drawn (field codes expanded).
    void SetCaption(const QString& text, bool repaint);
    QString Caption() const { return QString::fromStdString(m_painter.Text()); }
    void AttachPreviewObjects(CVantraDoc* doc, CStaff* staff, CBar* bar, int value);
    // The note a note sheet edits (see PreviewPainter::SetEditedNote).
    void SetEditedNote(CNote* note) { m_painter.SetEditedNote(note); }
    // Draws the preview on a surface of the control's size, as it paints.
    void PaintOn(Surface& surface);
    void SetTooltipText(const QString& text, bool activate);
    void ActivateTooltip(bool activate);

    QSize sizeHint() const override { return QSize(240, 90); }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Repaint(bool repaint);

    int m_controlId;
    PreviewPainter m_painter;
    QString m_text;
    int m_option = 0;
    QString m_tooltip;
};

}  // namespace vantra

#pragma once

#include <QString>
#include <QWidget>

#include "controls/logic/SampleBoxPainter.h"

namespace vantra {

// The sample box of the font page: the sample text in the font, colour and
// alignment of the record being edited, optionally over the grid of thirds
// marking the nine alignment cells (SampleBoxPainter draws it).
class SampleBox : public QWidget {
    Q_OBJECT
public:
    explicit SampleBox(QWidget* parent = nullptr);

    // The record previewed; the page keeps it alive and repaints after a change.
    void SetFontSpec(const FontSpec* font) { m_painter.SetFontSpec(font); }
    void SetSampleText(const QString& text, bool repaint);
    QString SampleText() const { return QString::fromStdString(m_painter.SampleText()); }
    void SetGrid(bool grid) { m_painter.SetGrid(grid); }

    QSize sizeHint() const override { return QSize(180, 70); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SampleBoxPainter m_painter;
};

}  // namespace vantra

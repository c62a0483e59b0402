#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QSize>

class QPainter;
class QWidget;

namespace vantra {

// The skin of a captionless panel window (the sound panel, the instrument
// panel): the window is cut to its outline (a rectangle with its corners cut
// off, PanelOutline) and painted with the program's face: a navy rim, as
// the splash window's, around a cream plate that the controls stand on.
// The outline follows the window's size, so a panel laid out for a larger
// font keeps every control inside it. Having no caption, the panel is
// dragged by a left press anywhere on its face.
class PanelSkin : public QObject {
public:
    // The face's colours: the rim runs from top to bottom, so does the plate.
    static const QColor kRimTop;
    static const QColor kRimBottom;
    static const QColor kPlateTop;
    static const QColor kPlateBottom;
    static const QColor kPlateEdge;

    // Skins panel, a top-level window: its corners are cut by cut pixels
    // and its rim is rim pixels wide (the panel's layout keeps its controls
    // clear of both). The skin lives as long as the panel.
    static PanelSkin* Apply(QWidget* panel, int cut, int rim);
    static PanelSkin* Of(const QWidget* panel);

    // The shape of a window of that size.
    static QRegion Shape(QSize size, int cut);
    // Paints the face of a window of that size.
    static void PaintFace(QPainter& painter, QSize size, int cut, int rim);

    int Cut() const { return m_cut; }
    int Rim() const { return m_rim; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelSkin(QWidget* panel, int cut, int rim);

    QWidget* m_panel;
    int m_cut;
    int m_rim;
    bool m_dragging = false;
    QPoint m_grab;  // where the panel was taken, from its top left corner
};

}  // namespace vantra

#include "controls/PanelSkin.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>

#include "controls/logic/PanelOutline.h"

namespace vantra {

const QColor PanelSkin::kRimTop(0x1B, 0x3A, 0x6B);
const QColor PanelSkin::kRimBottom(0x0B, 0x1D, 0x3A);
const QColor PanelSkin::kPlateTop(0xF7, 0xF1, 0xE1);
const QColor PanelSkin::kPlateBottom(0xE8, 0xDC, 0xBE);
const QColor PanelSkin::kPlateEdge(0x9C, 0x86, 0x55);

namespace {

constexpr const char* kProperty = "vantraPanelSkin";

// An outline with its corners cut, inset by inset pixels, as a polygon
// through the pixel edges.
QPainterPath CutOutline(QSizeF size, qreal cut, qreal inset) {
    const qreal l = inset, t = inset, r = size.width() - inset, b = size.height() - inset;
    // A diagonal moved inwards by inset is shortened by inset times
    // (sqrt 2 - 1) at each end.
    const qreal c = std::max<qreal>(0, cut - inset * 0.4142);
    QPainterPath path;
    path.moveTo(l + c, t);
    path.lineTo(r - c, t);
    path.lineTo(r, t + c);
    path.lineTo(r, b - c);
    path.lineTo(r - c, b);
    path.lineTo(l + c, b);
    path.lineTo(l, b - c);
    path.lineTo(l, t + c);
    path.closeSubpath();
    return path;
}

}  // namespace

PanelSkin::PanelSkin(QWidget* panel, int cut, int rim)
    : QObject(panel), m_panel(panel), m_cut(cut), m_rim(rim) {}

PanelSkin* PanelSkin::Apply(QWidget* panel, int cut, int rim) {
    auto* skin = new PanelSkin(panel, cut, rim);
    panel->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(skin)));
    // The controls that fill their background take the plate's colour.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPlateTop);
    panel->setPalette(palette);
    panel->installEventFilter(skin);
    if (!panel->size().isEmpty()) panel->setMask(Shape(panel->size(), cut));
    return skin;
}

PanelSkin* PanelSkin::Of(const QWidget* panel) {
    return dynamic_cast<PanelSkin*>(panel->property(kProperty).value<QObject*>());
}

QRegion PanelSkin::Shape(QSize size, int cut) {
    QRegion shape;
    for (const Rect& row : PanelOutline::CutCorners(size.width(), size.height(), cut)) {
        shape += QRect(row.left, row.top, row.Width(), row.Height());
    }
    return shape;
}

void PanelSkin::PaintFace(QPainter& painter, QSize size, int cut, int rim) {
    cut = PanelOutline::FittingCut(size.width(), size.height(), cut);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient rimFill(0, 0, 0, size.height());
    rimFill.setColorAt(0.0, kRimTop);
    rimFill.setColorAt(1.0, kRimBottom);
    painter.fillRect(QRect(QPoint(0, 0), size), rimFill);
    // A light line along the rim's upper edges, a dark one along its lower:
    // the rim stands out from the desktop behind it.
    const QPainterPath outer = CutOutline(size, cut, 0.5);
    painter.setPen(QPen(kRimTop.lighter(170), 1));
    painter.drawPath(outer);
    // The plate, sunk into the rim.
    const QPainterPath plate = CutOutline(size, cut, rim);
    QLinearGradient plateFill(0, rim, 0, size.height() - rim);
    plateFill.setColorAt(0.0, kPlateTop);
    plateFill.setColorAt(1.0, kPlateBottom);
    painter.fillPath(plate, plateFill);
    painter.setPen(QPen(kPlateEdge, 1.5));
    painter.drawPath(plate);
    // Three grip lines at the middle of the top rim show where to take it.
    if (rim >= 5) {
        painter.setPen(QPen(kRimTop.lighter(190), 1));
        const qreal y = rim / 2.0;
        for (int i = -1; i <= 1; ++i) {
            const qreal x = size.width() / 2.0 + i * 6;
            painter.drawLine(QPointF(x - 2, y), QPointF(x + 2, y));
        }
    }
    painter.restore();
}

bool PanelSkin::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_panel) return false;
    switch (event->type()) {
        case QEvent::Resize:
            m_panel->setMask(Shape(m_panel->size(), m_cut));
            return false;
        case QEvent::Paint: {
            // Painted before the panel's own drawing, under its controls.
            QPainter painter(m_panel);
            PaintFace(painter, m_panel->size(), m_cut, m_rim);
            return false;
        }
        case QEvent::MouseButtonPress: {
            // A press the controls did not take, on the face or a label.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // The window manager moves the window where it can; otherwise
            // the panel follows the pointer itself.
            QWindow* window = m_panel->windowHandle();
            if (window != nullptr && window->startSystemMove()) return true;
            m_dragging = true;
            m_grab = mouse->globalPosition().toPoint() - m_panel->pos();
            return true;
        }
        case QEvent::MouseMove:
            if (!m_dragging) return false;
            m_panel->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_grab);
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_dragging) return false;
            m_dragging = false;
            return true;
        default:
            return false;
    }
}

}  // namespace vantra

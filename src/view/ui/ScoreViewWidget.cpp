#include "view/ui/ScoreViewWidget.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QGuiApplication>
#include <QStyleHints>
#include <QFocusEvent>
#include <QLineEdit>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <algorithm>
#include <utility>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolTip>
#include <limits>

#include "platform/qt/QtSurface.h"
#include "score/document/ScaleWord.h"
#include "view/ui/ToolCursors.h"
#include "view/ui/SelectionPicture.h"
#include "view/ui/TransferMime.h"

namespace vantra {
namespace {

// The caret's blink when the desktop names no rate: on and off each half
// of the cycle.
constexpr int kDefaultFlashMs = 1060;

int BlinkInterval() {
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    return flash > 0 ? flash / 2 : (flash == 0 ? 0 : kDefaultFlashMs / 2);
}

// How long the caret blinks after it last moved before it stands shown, as
// desktops stop a text cursor's blink when nothing happens, so that an idle
// window does no work at all.
constexpr int kBlinkTimeoutMs = 10000;

// Pixels drawn around the caret's own when the view under it is kept.
constexpr int kBackdropMargin = 4;

// The pace of the scrolling while a dragged edge or band is held near or
// past the window's edges.
constexpr int kAutoScrollMs = 50;
// Where the line-space tip stands from the mouse.
constexpr int kTipRight = 10;
constexpr int kTipUp = 7;

}  // namespace

ScoreViewWidget::ScoreViewWidget(CVantraDoc& doc, ViewAppState& app, QWidget* parent,
                                 std::shared_ptr<EditHistory> history)
    : QAbstractScrollArea(parent), m_view(doc, app, *this, std::move(history)), m_blinkTimeoutMs(kBlinkTimeoutMs) {
    // The vertical scroll bar stays: a score fitted to the window's width
    // would otherwise be laid out at one zoom, gain the scroll bar and be
    // laid out again at another, each time it is opened or grows past the
    // window's height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    TakeScreenResolution();
    connect(&m_blink, &QTimer::timeout, this, &ScoreViewWidget::Blink);
    connect(&m_autoScroll, &QTimer::timeout, this, &ScoreViewWidget::AutoScrollStep);
    // A new rate from the desktop takes effect at once.
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this, [this] { ResumeBlink(); });
}

ScoreViewWidget::~ScoreViewWidget() = default;

// ---------------------------------------------------------------- events

void ScoreViewWidget::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (m_initialised) return;
    // Widgets show what they hold before they take their own show, and some
    // (a tab widget) give their pages their places only then: the view would
    // lay the score out at a passing size and again at its own moments later.
    // The widgets around it place what they hold first, so the first layout
    // is made at the size the view is shown at.
    QEvent placeHeld(QEvent::LayoutRequest);
    for (QWidget* holder = parentWidget(); holder != nullptr && !holder->isWindow(); holder = holder->parentWidget()) {
        QCoreApplication::sendEvent(holder, &placeHeld);
    }
    m_initialised = true;
    TakeScreenResolution();
    m_view.Port().SetClientSize(Size(viewport()->width(), viewport()->height()));
    m_view.OnInitialUpdate();
}

// The drawing hides the caret and shows it again when done (as the view's
// core does around every drawing); only where the caret ended up differs
// from where it was is damaged anew, so an idle window paints nothing more.
void ScoreViewWidget::paintEvent(QPaintEvent* event) {
    const bool blink = std::exchange(m_blinkDue, false);
    if (blink && PaintBlink(event->region())) return;
    // What is painted over the caret's strip may change what lies under it.
    if (event->region().intersects(m_caretBackdropRect)) m_caretBackdrop = QImage();
    const QRect caretBefore = ShownCaret();
    QPainter painter(viewport());
    const QRect damaged = event->region().boundingRect();
    DrawView(painter, &damaged);
    CaretMoved(caretBefore, event->region());
    KeepCaretBackdrop(painter, event->region());
    PaintCaret(painter);
}

// The pixels a paint has just drawn under the caret are what its blinks put
// back: the first blink after a key then draws nothing of the score. Taken
// where the window's pixels can be read (a picture in memory) and the paint
// covered the caret with a margin (a paint of the caret's strip alone leaves
// out what lies beside it, whose soft edges reach into the strip).
void ScoreViewWidget::KeepCaretBackdrop(QPainter& painter, const QRegion& painted) {
    const QRect caret = ShownCaret();
    const QRect around = caret.adjusted(-kBackdropMargin, -kBackdropMargin, kBackdropMargin, kBackdropMargin);
    if (caret.isEmpty() || !(QRegion(around) - painted).isEmpty()) return;
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* target = engine != nullptr ? engine->paintDevice() : nullptr;
    if (target == nullptr || target->devType() != QInternal::Image) return;
    // Only at the window's own scale (a drawing of the window scaled into
    // a picture of another size is no backdrop for its blinks).
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = viewport()->devicePixelRatioF();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio) return;
    const QImage& window = *static_cast<const QImage*>(target);
    const QRect source = toDevice.mapRect(QRectF(caret)).toAlignedRect();
    if (!window.rect().contains(source)) return;
    m_caretBackdrop = window.copy(source);
    m_caretBackdrop.setDevicePixelRatio(ratio);
    m_caretBackdropRect = caret;
    m_caretBackdropInset = 0;
}

// Drawn with nothing of the window damaged: the staffs marked to be laid
// out are drawn wherever they stand (their layout is what settles), the
// others are passed by as off the window.
void ScoreViewWidget::DrawNow() {
    if (m_painting || viewport()->size().isEmpty()) return;
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRect nothing;
    DrawView(painter, &nothing);
}

void ScoreViewWidget::DrawWindowNow() {
    const QSize size = viewport()->size();
    if (m_painting || size.isEmpty()) return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    DrawView(painter, nullptr);
}

// The pages with the play highlight and the selection over them; the
// painter's transform and the damaged part of the window, when given, say
// which part: the staffs and bars wholly outside it are not drawn, so a key
// that damages its line draws that line, however many lines the window shows.
void ScoreViewWidget::DrawView(QPainter& painter, const QRect* damaged) {
    ++m_drawings;
    m_painting = true;
    {
        const SurfaceMapping mapping = m_view.Port().Mapping();
        QtSurface surface(painter, mapping, false);
        if (damaged != nullptr) {
            // The drawing takes the damaged area in the score's units, each
            // edge rounded to the nearest unit, so that it could stop up to
            // half a unit short of the damage: the background filled there
            // then covered the edge's pixels only in part, and a strip the
            // caret had inverted kept a grey line. Widened by a unit (the
            // paint's clip still keeps the pixels outside), it covers them.
            const Rect unit = mapping.LogicalToDevice(Rect(0, 0, 100, 100)).Normalized();
            const int margin = std::max(unit.Width(), unit.Height()) / 100 + 1;
            surface.LimitToDeviceArea(damaged->adjusted(-margin, -margin, margin, margin));
        }
        m_view.OnEraseBackground(surface, surface.GetClipBox());
        m_view.OnPaint(surface);
    }
    m_painting = false;
    PaintPlayHighlight(painter);
    PaintSelection(painter);
}

// A blink repaints only the caret's pixels: the view under the caret is
// drawn once into a picture, which the following blinks put back, with the
// caret over it or not. False when the damage is more than the caret.
bool ScoreViewWidget::PaintBlink(const QRegion& damaged) {
    const QRect caret = ShownCaret();
    if (caret.isEmpty() || !caret.contains(damaged.boundingRect())) return false;
    if (m_caretBackdrop.isNull() || m_caretBackdropRect != caret) {
        // Drawn with a margin, so that the caret's pixels are whole and not
        // the soft edge of a fill cut at the picture's border.
        const QRect area = caret.adjusted(-kBackdropMargin, -kBackdropMargin, kBackdropMargin, kBackdropMargin);
        const qreal ratio = viewport()->devicePixelRatioF();
        QImage backdrop(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        backdrop.setDevicePixelRatio(ratio);
        backdrop.fill(Qt::white);
        QPainter painter(&backdrop);
        painter.translate(-area.topLeft());
        DrawView(painter);
        painter.end();
        if (ShownCaret() != caret) {
            // Drawing moved the caret (a layout was due): paint as usual.
            CaretMoved(caret);
            return false;
        }
        m_caretBackdrop = std::move(backdrop);
        m_caretBackdropRect = caret;
        m_caretBackdropInset = kBackdropMargin;
    }
    QPainter painter(viewport());
    const QPoint inside(m_caretBackdropInset, m_caretBackdropInset);
    painter.drawImage(caret, m_caretBackdrop, QRect(inside * m_caretBackdrop.devicePixelRatio(),
                                                    caret.size() * m_caretBackdrop.devicePixelRatio()));
    PaintCaret(painter);
    return true;
}

void ScoreViewWidget::PaintCaret(QPainter& painter) const {
    if (!m_caretShown || !m_blinkOn || m_caret.isEmpty()) return;
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(m_caret, Qt::white);
}

// The selection is shaded light blue inside a blue line; a band being
// dragged is a dotted outline.
void ScoreViewWidget::PaintSelection(QPainter& painter) const {
    const Rect selection = m_view.SelectionDeviceRect();
    if (!selection.IsRectEmpty()) {
        const QRect r(selection.left, selection.top, selection.Width(), selection.Height());
        painter.fillRect(r, QColor(183, 211, 239, 80));
        painter.setPen(QPen(QColor(0, 88, 255), 1));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const Rect handle = m_view.LitHandleDeviceRect();
    if (!handle.IsRectEmpty()) {
        painter.fillRect(QRect(handle.left, handle.top, handle.Width(), handle.Height()), QColor(0, 88, 255, 90));
    }
    Point from;
    Point to;
    int width = 0;
    if (m_view.LitBeamLine(from, to, width)) {
        const uint32_t c = m_view.BouncingNoteColour();
        painter.setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(from.x, from.y, to.x, to.y);
    }
    if (!m_dropFeedback.isEmpty()) {
        painter.setPen(QPen(QColor(0, 88, 255), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_dropFeedback.adjusted(0, 0, -1, -1));
    }
    const Rect band = m_view.BandDeviceRect();
    if (!band.IsRectEmpty()) {
        painter.setPen(QPen(QColor(0, 88, 255), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(band.left, band.top, band.Width(), band.Height()));
    }
}

int ScoreViewWidget::MouseFlags(Qt::KeyboardModifiers modifiers) {
    int flags = 1;
    if (modifiers & Qt::ShiftModifier) flags |= CVantraView::kMouseShift;
    if (modifiers & Qt::ControlModifier) flags |= CVantraView::kMouseCtrl;
    if (modifiers & Qt::AltModifier) flags |= CVantraView::kMouseAlt;
    return flags;
}

ScoreViewWidget::UserAction::UserAction(ScoreViewWidget* widget) : m_widget(widget) {
    if (m_widget == nullptr) return;
    // A press whose release went elsewhere (a dialog it opened took it)
    // holds its action no longer once the button is up.
    if (m_widget->m_pressHeld && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) m_widget->EndPressAction();
    m_widget->m_view.BeginUserAction();
}

ScoreViewWidget::UserAction::~UserAction() {
    if (m_widget != nullptr) m_widget->m_view.EndUserAction();
}

void ScoreViewWidget::HoldPressAction() {
    EndPressAction();
    m_view.BeginUserAction();
    m_pressHeld = true;
}

void ScoreViewWidget::EndPressAction() {
    if (std::exchange(m_pressHeld, false)) m_view.EndUserAction();
}

// The focus a click gives does not scroll the caret into view first: the
// click is for the place under the pointer.
void ScoreViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) HoldPressAction();
    UserAction action(event->button() == Qt::LeftButton ? nullptr : this);
    m_view.m_bScrolled = true;
    setFocus(Qt::MouseFocusReason);
    const Point p(event->position().toPoint().x(), event->position().toPoint().y());
    if (event->button() == Qt::LeftButton) m_view.OnLButtonDown(MouseFlags(event->modifiers()), p);
    else if (event->button() == Qt::RightButton) m_view.OnRButtonDown((event->modifiers() & Qt::ShiftModifier) != 0, p);
    m_view.m_bScrolled = false;
    // A note picked up shows the dragging hand at once.
    if (!m_view.IsResizing()) ShowToolCursor(p);
    viewport()->update();
}

void ScoreViewWidget::mouseMoveEvent(QMouseEvent* event) {
    const Point p(event->position().toPoint().x(), event->position().toPoint().y());
    const bool left = (event->buttons() & Qt::LeftButton) != 0;
    if (!left) EndPressAction();
    m_view.OnMouseMove(left, p, MouseFlags(event->modifiers()));
    if (!left) m_view.OnHover(p);
    if (left) FollowDragEdge(p);
    // Over a selection's handle the sizing cursor shows.
    const int handle = m_view.SelectionHandleAt(p);
    if (handle >= 4 && handle <= 7) {
        m_toolCursorShown = false;
        viewport()->setCursor(handle == 5 || handle == 7 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        return;
    }
    if (m_view.IsResizing()) return;
    ShowToolCursor(p);
}

// A held edge or band near or past the window's edges starts the
// scrolling, which goes on while the mouse stays there; the line-space tip
// follows the mouse.
void ScoreViewWidget::FollowDragEdge(Point device) {
    m_autoScrollAt = device;
    const bool dragging = m_view.IsResizing() || m_view.IsBanding();
    if (dragging && m_view.AutoScrollTarget(device) != m_view.Port().ScrollPosition()) {
        if (!m_autoScroll.isActive()) m_autoScroll.start(kAutoScrollMs);
    } else {
        m_autoScroll.stop();
    }
    ShowLineSpaceTip(device);
}

void ScoreViewWidget::AutoScrollStep() {
    if (!(m_view.IsResizing() || m_view.IsBanding()) || !m_view.AutoScroll(m_autoScrollAt)) {
        m_autoScroll.stop();
        return;
    }
    ShowLineSpaceTip(m_autoScrollAt);
    viewport()->update();
}

void ScoreViewWidget::ShowLineSpaceTip(Point device) {
    const std::string tip = m_view.LineSpaceTip();
    if (tip.empty()) {
        if (std::exchange(m_lineSpaceTipShown, false)) QToolTip::hideText();
        return;
    }
    m_lineSpaceTipShown = true;
    const QPoint at = viewport()->mapToGlobal(QPoint(device.x + kTipRight, device.y - kTipUp));
    // Shown for as long as the edge is held.
    QToolTip::showText(at, QString::fromStdString(tip), viewport(), QRect(), std::numeric_limits<int>::max());
}

// The tool's cursor at a point, set again only when it changes (the note
// it shows follows the pitch, the staff's size and the zoom).
void ScoreViewWidget::ShowToolCursor(Point p) {
    const ToolCursorForm form = m_view.ToolCursorAt(p);
    const LogFont font = m_view.ToolCursorFont(p);
    const ColorRef colour = m_view.ToolCursorColour();
    const SurfaceMapping mapping = m_view.Port().Mapping();
    const ToolCursorKey key{form.Key(), font.height, colour, mapping.ScaleY()};
    if (m_toolCursorShown && key == m_toolCursorKey) return;
    m_toolCursorShown = true;
    m_toolCursorKey = key;
    viewport()->setCursor(ToolCursors::CursorFor(form, font, colour, mapping));
}

int ScoreViewWidget::TextHeight(const LogFont& font) {
    QImage image(1, 1, QImage::Format_ARGB32);
    QPainter painter(&image);
    QtSurface surface(painter, m_view.Port().Mapping(), false);
    surface.SelectFont(font);
    return surface.GetTextMetrics().height;
}

void ScoreViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // A second button ends a note drag as the mouse leaving would.
        if (m_view.IsDraggingNote()) m_view.OnCaptureLost();
        return;
    }
    const Point p(event->position().toPoint().x(), event->position().toPoint().y());
    {
        UserAction action(m_pressHeld ? nullptr : this);
        m_view.OnLButtonUp(p);
        EndPressAction();
    }
    m_autoScroll.stop();
    ShowLineSpaceTip(p);
    ShowToolCursor(p);
    viewport()->update();
}

void ScoreViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Point p(event->position().toPoint().x(), event->position().toPoint().y());
    UserAction action(this);
    m_view.OnLButtonDblClk(MouseFlags(event->modifiers()), p);
    viewport()->update();
}

// Ctrl+wheel zooms; the wheel alone scrolls.
void ScoreViewWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    const int percent = ScaleWord::ShownPercent(m_view.m_fZoomY);
    emit zoomRequested(CVantraView::NextZoomPercent(percent, delta > 0));
    event->accept();
}

// Notes about to go may still be named by the play highlight: it is let go
// without reading them.
void ScoreViewWidget::ScoreObjectsRemoved() {
    if (m_playHighlight.SlotCount() == 0 && m_highlightPainted.empty()) return;
    m_playHighlight.Clear();
    m_highlightPainted.clear();
    viewport()->update();
}

// Posted: the sheet opens after the click that asked for it has ended.
void ScoreViewWidget::RunCommand(int id) {
    QMetaObject::invokeMethod(
        this, [this, id] { if (m_commands.run) m_commands.run(id); }, Qt::QueuedConnection);
}

void ScoreViewWidget::RestoreToolCursor() {
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    ShowToolCursor(Point(at.x(), at.y()));
}

void ScoreViewWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    TakeScreenResolution();
    // Before the window is first shown its size is only taken: showing it
    // lays the score out for that size once.
    if (!m_initialised) {
        m_view.Port().SetClientSize(Size(viewport()->width(), viewport()->height()));
        return;
    }
    m_view.OnSize(Size(viewport()->width(), viewport()->height()));
}

// The score is drawn at its true size on the screen as it reports its
// resolution; a window moved to another screen takes that one's.
void ScoreViewWidget::TakeScreenResolution() {
    m_view.Port().SetResolution(viewport()->logicalDpiX(), viewport()->logicalDpiY());
}

void ScoreViewWidget::scrollContentsBy(int, int) {
    if (m_settingScroll) return;
    m_view.OnScrollBy(Point(horizontalScrollBar()->value(), verticalScrollBar()->value()), true);
    viewport()->update();
}

void ScoreViewWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_view.OnSetFocus();
}

// Buttons, edit controls and the like borrow the focus for a moment; the
// caret stays for them.
bool ScoreViewWidget::KeepsCaret(const QWidget* focusTaker) {
    return qobject_cast<const QAbstractButton*>(focusTaker) != nullptr ||
           qobject_cast<const QLineEdit*>(focusTaker) != nullptr ||
           qobject_cast<const QTextEdit*>(focusTaker) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(focusTaker) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(focusTaker) != nullptr;
}

// The caret blinks only while its window is the active one; in a window
// in the background it stands shown.
bool ScoreViewWidget::event(QEvent* event) {
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) ResumeBlink();
    return handled;
}

void ScoreViewWidget::focusOutEvent(QFocusEvent* event) {
    // Another window took the mouse: a note drag ends as if released.
    if (m_view.IsDraggingNote()) {
        m_view.OnCaptureLost();
        viewport()->update();
    }
    m_view.OnKillFocus(KeepsCaret(QApplication::focusWidget()));
    QAbstractScrollArea::focusOutEvent(event);
}

// ---------------------------------------------------------------- host

void ScoreViewWidget::Invalidate(const Rect* deviceRect) {
    if (deviceRect == nullptr) {
        viewport()->update();
        return;
    }
    const Rect r = deviceRect->Normalized();
    viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

// Inside a paint the window is being brought up to date already.
void ScoreViewWidget::UpdateWindow() {
    if (!m_painting) viewport()->repaint();
}

void ScoreViewWidget::ScrollWindow(int, int) { viewport()->update(); }

void ScoreViewWidget::SetScrollSizes(Size, Size, Size line) { UpdateScrollBars(line); }

void ScoreViewWidget::UpdateScrollBars(Size line) {
    const Point limit = m_view.Port().ScrollLimit();
    const SurfaceMapping& mapping = m_view.Port().Mapping();
    m_settingScroll = true;
    horizontalScrollBar()->setRange(0, limit.x);
    verticalScrollBar()->setRange(0, limit.y);
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(line.cx * mapping.ScaleX())));
    verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(line.cy * mapping.ScaleY())));
    m_settingScroll = false;
}

void ScoreViewWidget::SetScrollPosition(Point position) {
    m_settingScroll = true;
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setValue(position.y);
    m_settingScroll = false;
}

QRect ScoreViewWidget::ShownCaret() const { return m_caretShown && m_caretCreated ? m_caret : QRect(); }

// The caret changed place, size or visibility: it shows at once (the blink
// starts over) and the old and new places are repainted, less what a paint
// in progress covers already. While the view draws, changes wait for the
// paint's end, where the caret is compared with where it stood before.
void ScoreViewWidget::CaretMoved(const QRect& before, const QRegion& painted) {
    if (m_painting) return;
    const QRect now = ShownCaret();
    if (now == before) return;
    StartBlink();
    const QRegion damaged = (QRegion(before) + now) - painted;
    if (!damaged.isEmpty()) viewport()->update(damaged);
}

// The caret shows and blinks anew: while it is shown in the active window,
// at the desktop's rate (none when the desktop says so), for the blink
// timeout's whole cycles, so that it stops in its visible half.
void ScoreViewWidget::StartBlink() {
    m_blinkOn = true;
    const int interval = BlinkInterval();
    if (ShownCaret().isEmpty() || interval <= 0 || !isActiveWindow()) {
        m_blink.stop();
        return;
    }
    m_blinkCyclesLeft = std::max(1, m_blinkTimeoutMs / (2 * interval));
    m_blink.start(interval);
}

// The window's activation or the desktop's rate changed: a caret hidden by
// its blink is shown again at once, and blinks if it may.
void ScoreViewWidget::ResumeBlink() {
    const bool wasOff = !m_blinkOn;
    StartBlink();
    if (wasOff && !ShownCaret().isEmpty()) {
        m_blinkDue = true;
        viewport()->update(ShownCaret());
    }
}

// A blink repaints the caret's few pixels and nothing else.
void ScoreViewWidget::Blink() {
    m_blinkOn = !m_blinkOn;
    if (m_blinkOn && --m_blinkCyclesLeft <= 0) m_blink.stop();
    m_blinkDue = true;
    viewport()->update(ShownCaret());
}

void ScoreViewWidget::CreateCaret(int width, int height) {
    const QRect before = ShownCaret();
    m_caret.setSize(QSize(width, height));
    m_caretCreated = true;
    CaretMoved(before);
}

void ScoreViewWidget::SetCaretPos(Point p) {
    const QRect before = ShownCaret();
    // The value tag speaks of the place where the value key was pressed.
    if (m_valueTag != nullptr && m_caret.topLeft() != QPoint(p.x, p.y)) m_valueTag->hide();
    m_caret.moveTo(p.x, p.y);
    CaretMoved(before);
}

void ScoreViewWidget::ShowCaret() {
    if (!m_caretCreated) return;
    const QRect before = ShownCaret();
    m_caretShown = true;
    CaretMoved(before);
}

void ScoreViewWidget::HideCaret() {
    const QRect before = ShownCaret();
    m_caretShown = false;
    CaretMoved(before);
}

void ScoreViewWidget::DestroyCaret() {
    HideCaret();
    m_caretCreated = false;
}

void ScoreViewWidget::SetStatusPane(int pane, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (pane >= 0 && pane < static_cast<int>(m_statusPanes.size())) m_statusPanes[static_cast<size_t>(pane)] = shown;
    emit statusTextChanged(pane, shown);
}

void ScoreViewWidget::ShowEntryValue(const std::string& text) {
    if (text.empty()) {
        if (m_valueTag != nullptr) m_valueTag->hide();
        return;
    }
    if (m_valueTag == nullptr) {
        m_valueTag = new QLabel(viewport());
        m_valueTag->setObjectName("EntryValueTag");
        m_valueTag->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_valueTag->setStyleSheet("QLabel { background: #fff3b0; color: black; border: 1px solid #b08000; "
                                  "padding: 1px 4px; }");
    }
    m_valueTag->setText(QString::fromStdString(text));
    m_valueTag->adjustSize();
    const QRect area = viewport()->rect();
    const Rect place = m_view.EntryValueTagPlace(Size(m_valueTag->width(), m_valueTag->height()),
                                                 Rect(area.x(), area.y(), area.x() + area.width(), area.y() + area.height()));
    m_valueTag->move(place.left, place.top);
    m_valueTag->show();
    m_valueTag->raise();
}

void ScoreViewWidget::WithdrawStatusMessage(const std::string& text) {
    const QString withdrawn = QString::fromStdString(text);
    if (m_statusPanes[0] == withdrawn) m_statusPanes[0].clear();
    emit statusMessageWithdrawn(withdrawn);
}

QString ScoreViewWidget::StatusPaneText(int pane) const {
    return pane >= 0 && pane < static_cast<int>(m_statusPanes.size()) ? m_statusPanes[static_cast<size_t>(pane)] : QString();
}

void ScoreViewWidget::ZoomChanged(int percent) { emit zoomChanged(percent); }

void ScoreViewWidget::UpdateAllViews() { emit documentChanged(); }

void ScoreViewWidget::Beep() { QApplication::beep(); }

}  // namespace vantra

namespace vantra {

// ---------------------------------------------------------------- clipboard

TransferData ScoreViewWidget::ClipboardOffer() {
    return TransferMime::FromMime(QApplication::clipboard()->mimeData());
}

bool ScoreViewWidget::CanPaste() const {
    return m_view.CanPaste(TransferMime::ClipboardFormats());
}

// Other programs get the selection as a picture beside the program's own
// formats; a cut draws it before the selection goes.
void ScoreViewWidget::OnCopy() {
    const TransferData data = m_view.CopySelection();
    if (data.IsEmpty()) return;
    QMimeData* mime = TransferMime::ToMime(data);
    SelectionPicture::Of(m_view).AddTo(*mime);
    QApplication::clipboard()->setMimeData(mime);
}

void ScoreViewWidget::OnCut() {
    const SelectionPicture::Pictures pictures = SelectionPicture::Of(m_view);
    const TransferData data = m_view.CutSelection();
    if (!data.IsEmpty()) {
        QMimeData* mime = TransferMime::ToMime(data);
        pictures.AddTo(*mime);
        QApplication::clipboard()->setMimeData(mime);
    }
    viewport()->update();
}

void ScoreViewWidget::OnPaste() {
    TakeOutcome(m_view.OnPaste(ClipboardOffer()));
    viewport()->update();
}

void ScoreViewWidget::TakeOutcome(const PasteOutcome& outcome) {
    if (!outcome.error.empty()) emit pasteFailed(QString::fromStdString(outcome.error));
    if (outcome.filesToOpen.empty()) return;
    emit openFilesRequested(outcome.filesToOpen);
}

// ---------------------------------------------------------------- drag and drop

namespace {

ScoreViewWidget::DragRunner& DragRunnerSet() {
    static ScoreViewWidget::DragRunner runner;
    return runner;
}

}  // namespace

void ScoreViewWidget::SetDragRunner(DragRunner runner) { DragRunnerSet() = std::move(runner); }

int ScoreViewWidget::DoDragDrop(const TransferData& data) {
    auto* drag = new QDrag(viewport());
    drag->setMimeData(TransferMime::ToMime(data));
    Qt::DropAction action = Qt::IgnoreAction;
    if (DragRunnerSet()) {
        action = DragRunnerSet()(*drag);
        drag->deleteLater();
    } else {
        action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    viewport()->update();
    if (action == Qt::MoveAction) return CVantraView::kDropMove;
    return action == Qt::CopyAction ? CVantraView::kDropCopy : CVantraView::kDropNone;
}

int ScoreViewWidget::DropEffect(const QDropEvent* event) const {
    const QPoint p = event->position().toPoint();
    const Qt::KeyboardModifiers keys = event->modifiers();
    return m_view.DragOverEffect(TransferMime::FormatsOf(event->mimeData()), keys & Qt::ShiftModifier,
                                 keys & Qt::ControlModifier, Point(p.x(), p.y()));
}

namespace {

void Answer(QDropEvent* event, int effect) {
    if (effect == CVantraView::kDropNone) {
        event->ignore();
        return;
    }
    event->setDropAction(effect == CVantraView::kDropMove ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

}  // namespace

// A drag is taken in whenever its data is one of the program's, so that
// pressing Ctrl or Shift during the drag can still make it a drop.
void ScoreViewWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (TransferMime::FormatsOf(event->mimeData()).IsEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void ScoreViewWidget::dragMoveEvent(QDragMoveEvent* event) {
    const int effect = DropEffect(event);
    Answer(event, effect);
    const QPoint p = event->position().toPoint();
    const Rect r = effect != CVantraView::kDropNone ? m_view.DropFeedbackRect(Point(p.x(), p.y())) : Rect();
    const QRect feedback = r.IsRectEmpty() ? QRect() : QRect(r.left, r.top, r.Width(), r.Height());
    if (feedback == m_dropFeedback) return;
    viewport()->update(m_dropFeedback.adjusted(-2, -2, 2, 2));
    m_dropFeedback = feedback;
    viewport()->update(m_dropFeedback.adjusted(-2, -2, 2, 2));
}

void ScoreViewWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    viewport()->update(m_dropFeedback.adjusted(-2, -2, 2, 2));
    m_dropFeedback = QRect();
    event->accept();
}

void ScoreViewWidget::dropEvent(QDropEvent* event) {
    m_dropFeedback = QRect();
    const int effect = DropEffect(event);
    if (effect == CVantraView::kDropNone) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    UserAction action(this);
    const PasteOutcome outcome = m_view.OnDrop(TransferMime::FromMime(event->mimeData()), effect, Point(p.x(), p.y()));
    Answer(event, outcome.done ? effect : CVantraView::kDropNone);
    TakeOutcome(outcome);
    viewport()->update();
}

// ---------------------------------------------------------------- context menu

void ScoreViewWidget::AddKeymapMenus(QMenu& menu, const KeyBindingTable& keys) {
    const std::vector<KeymapMenu::Submenu> submenus = m_view.ContextKeymapMenus(keys);
    if (!submenus.empty()) menu.addSeparator();
    for (const KeymapMenu::Submenu& submenu : submenus) {
        QMenu* sub = menu.addMenu(QString::fromStdString(submenu.title));
        if (submenu.items.empty()) sub->addAction(tr("No commands"))->setEnabled(false);
        for (const KeymapMenu::Item& item : submenu.items) {
            // The keys stand in the menu's shortcut column, as in the menu bar.
            QString text = QString::fromStdString(item.label);
            if (!item.keys.empty()) text += '\t' + QString::fromStdString(item.keys);
            QAction* action = sub->addAction(text);
            action->setData(item.id);
            action->setEnabled(!m_commands.enabled || m_commands.enabled(item.id));
        }
    }
}

void ScoreViewWidget::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint p = viewport()->mapFromGlobal(event->globalPos());
    const std::vector<CVantraView::MenuItem> items =
        m_view.ContextMenuItems(Point(p.x(), p.y()), TransferMime::FormatsOf(QApplication::clipboard()->mimeData()));
    viewport()->update();
    if (items.empty()) return;
    QMenu menu(this);
    for (const CVantraView::MenuItem& item : items) {
        if (item.separatorBefore && !menu.isEmpty()) menu.addSeparator();
        const QString label = m_commands.label ? m_commands.label(item.id) : QString::number(item.id);
        QAction* action = menu.addAction(label);
        action->setData(item.id);
        action->setEnabled(item.enabled && (!m_commands.enabled || m_commands.enabled(item.id)));
    }
    if (const KeyBindingTable* keys = m_commands.keys ? m_commands.keys() : nullptr) AddKeymapMenus(menu, *keys);
    const bool hadFocus = hasFocus();
    QAction* chosen = menu.exec(event->globalPos());
    UserAction action(this);
    if (chosen != nullptr && m_commands.run) {
        m_view.SetInsertAtContextPoint(true);
        m_commands.run(chosen->data().toInt());
        m_view.SetInsertAtContextPoint(false);
        // A sheet the command opened (Insert Bar's, say) took the focus and
        // left it nowhere when it closed: it comes back here, so that the
        // caret shows where the command put it (in the new bar).
        if (hadFocus && QApplication::focusWidget() == nullptr) {
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        }
    }
    viewport()->update();
}

}  // namespace vantra

/*
 * Shows one shared splash window at a time and holds queued work back until it has been painted.
 * The static members hold the whole state: s_splash is the window on screen, s_waitingFor the
 * window whose first drawing will bring one up, and s_afterPaint the callbacks that WhenPainted
 * queued. ReleaseWaiting posts those callbacks once the splash paints, goes away, was never due,
 * or kPaintWait has passed. While shown, the splash filters the whole application's input so that
 * it can be dragged or dismissed.
 */
#include "app/ui/SplashWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "app/ui/FirstPaintWatch.h"
#include "controls/PanelSkin.h"

namespace vantra {

bool SplashWnd::s_enabled = false;
bool SplashWnd::s_autoClose = false;
int SplashWnd::s_closeDelay = 2500;
QPointer<SplashWnd> SplashWnd::s_splash;
QPointer<QWidget> SplashWnd::s_waitingFor;
std::vector<std::function<void()>> SplashWnd::s_afterPaint;

namespace {

constexpr int kLaterDelay = 10000;
// How long the work after the first drawing waits at most for a splash
// that the window system does not put on the screen.
constexpr int kPaintWait = 1000;
const QRect kShapeBounds(7, 3, 352, 258);       // the picture's outline
const QRect kBuildTextRect(218, 184, 134, 12);  // (218, 184) to (352, 196)

}  // namespace

void SplashWnd::EnableSplashScreen(bool enable) { s_enabled = enable; }
bool SplashWnd::IsEnabled() { return s_enabled; }
void SplashWnd::SetAutoClose(bool on) { s_autoClose = on; }
SplashWnd* SplashWnd::Current() { return s_splash.data(); }
int SplashWnd::CloseDelay() { return s_closeDelay; }

void SplashWnd::ResetState() {
    // The splash is hidden first, so a shown splash and any queued work are not left behind.
    HideSplashScreen();
    s_enabled = false;
    s_autoClose = false;
    s_closeDelay = 2500;
}

QRegion SplashWnd::MakeShape() {
    QPainterPath path;
    path.addRoundedRect(kShapeBounds, 28, 28);
    // This is the same rounded outline the picture fills, so the mask cuts the window to the drawn
    // shape.
    return QRegion(path.toFillPolygon().toPolygon());
}

QPixmap SplashWnd::MakePicture() {
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, kHeight);
    // The navy of the program's face, as the panels' rims have it.
    background.setColorAt(0.0, PanelSkin::kRimTop);
    background.setColorAt(1.0, PanelSkin::kRimBottom);
    QPainterPath outline;
    outline.addRoundedRect(kShapeBounds, 28, 28);
    painter.fillPath(outline, background);
    // A light band across the picture lies behind the build text, whose rectangle sits inside it.
    painter.fillRect(QRect(7, 170, 352, 36), QColor(0xF2, 0xE8, 0xD0));
    painter.setPen(Qt::white);
    QFont title("Liberation Serif", 34, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(7, 40, 352, 60), Qt::AlignCenter, "Vantra3");
    QFont subtitle("Liberation Sans", 11);
    painter.setFont(subtitle);
    painter.drawText(QRect(7, 100, 352, 30), Qt::AlignCenter, "Bagpipe Music and Drum Score Engraver");
    QFont build("Liberation Sans");
    build.setPixelSize(12);
    painter.setFont(build);
    painter.setPen(QColor(128, 0, 0));
    painter.drawText(kBuildTextRect, Qt::AlignCenter | Qt::TextSingleLine, kBuildText);
    return picture;
}

SplashWnd::SplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setMask(MakeShape());
    const QRect area = parent ? parent->frameGeometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                  : QRect(0, 0, kWidth, kHeight));
    // Example: on a 1920×1080 screen the centre (960, 540) less (189, 134) puts the corner at
    // (771, 406).
    move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    if (s_autoClose) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        // The timer is the window's child, so it goes with the window; hiding through
        // HideSplashScreen also clears s_splash.
        connect(m_timer, &QTimer::timeout, this, [] { HideSplashScreen(); });
        m_timer->start(s_closeDelay);
    }
    // This is set after the timer has started, so only the first splash of a run uses the 2.5 s
    // delay.
    s_closeDelay = kLaterDelay;
    // Installed on the application, the filter sees input meant for every object, not just the
    // splash.
    qApp->installEventFilter(this);
}

SplashWnd::~SplashWnd() {
    qApp->removeEventFilter(this);
}

void SplashWnd::ShowSplashScreen(QWidget* parent) {
    if (!s_enabled || s_splash) return;
    s_splash = new SplashWnd(parent);
    s_splash->show();
    s_splash->raise();
    // The timer is tied to the splash, so it does not fire once the splash is gone; queued work is
    // still released if the splash never paints.
    QTimer::singleShot(kPaintWait, s_splash.data(), [] { ReleaseWaiting(); });
}

void SplashWnd::ShowSplashScreenOnceDrawn(QWidget* window) {
    if (!s_enabled || s_splash || !window) return;
    s_waitingFor = window;
    FirstPaintWatch::Install([window](QWidget* painted) { return painted->window() == window; },
                             [] {
                                 QWidget* over = s_waitingFor.data();
                                 // The pointer is cleared before showing; a HideSplashScreen
                                 // before the window's first paint leaves it null, and then no
                                 // splash shows.
                                 s_waitingFor = nullptr;
                                 if (over) ShowSplashScreen(over);
                                 if (!PaintIsDue()) ReleaseWaiting();
                             });
}

// Work waits while a window is still to be drawn, or while a splash exists that has not painted
// yet.
bool SplashWnd::PaintIsDue() { return s_waitingFor || (s_splash && !s_splash->m_painted); }

void SplashWnd::WhenPainted(std::function<void()> then) {
    s_afterPaint.push_back(std::move(then));
    if (!PaintIsDue()) ReleaseWaiting();
}

// Posted, so that a splash just painted reaches the screen first.
void SplashWnd::ReleaseWaiting() {
    // The list is swapped out first, so callbacks queued while these run wait for the next
    // release.
    for (std::function<void()>& then : std::exchange(s_afterPaint, {})) {
        QTimer::singleShot(0, qApp, std::move(then));
    }
}

void SplashWnd::HideSplashScreen() {
    s_waitingFor = nullptr;
    ReleaseWaiting();
    if (!s_splash) return;
    SplashWnd* splash = s_splash.data();
    // The pointer is cleared before closing, so PaintIsDue no longer counts this splash.
    s_splash = nullptr;
    // The window is deleted later, which a dialog's own event loop (a
    // message at start-up) never reaches: its filter must end now, or it
    // keeps taking the dialog's clicks.
    qApp->removeEventFilter(splash);
    splash->close();
}

void SplashWnd::paintEvent(QPaintEvent*) {
    {
        // Drawn when the splash is first painted: its three fonts are
        // loaded for it alone, after the main window is on the screen.
        if (m_picture.isNull()) m_picture = MakePicture();
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }
    // Only the first paint releases the queued work; the painter is already gone by then.
    if (!std::exchange(m_painted, true)) ReleaseWaiting();
}

bool SplashWnd::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The left press is consumed and turned into a move of the window by the window
                // system.
                if (windowHandle()) windowHandle()->startSystemMove();
                return true;
            }
            // Any other button, a key or a press on a window frame closes the splash and is
            // consumed, so it does nothing else.
            HideSplashScreen();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::NonClientAreaMouseButtonPress:
            HideSplashScreen();
            return true;
        default:
            return false;
    }
}

}  // namespace vantra

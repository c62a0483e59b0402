#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QTimer;

namespace vantra {

// The splash window shown while the main window is made, and again as the
// About box: a frameless window the size of its picture, cut to the
// picture's shape, with the build text written into the picture. It closes
// after a delay (2.5 s the first time, 10 s later) or when a key or a mouse
// button other than the left is pressed anywhere in the program; the left
// button drags it.
class SplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 379;
    static constexpr int kHeight = 268;
    static constexpr const char* kBuildText = "Build 8.4";

    static void EnableSplashScreen(bool enable);
    static bool IsEnabled();
    static void SetAutoClose(bool on);
    // Shows the splash over parent; nothing when disabled or already shown.
    static void ShowSplashScreen(QWidget* parent);
    // Shows it over window once the window has been drawn, so that drawing
    // the splash never holds the first window back. Hiding the splash before
    // then means it does not show.
    static void ShowSplashScreenOnceDrawn(QWidget* window);
    static void HideSplashScreen();
    // Runs then once the splash that follows the first drawing has been
    // painted (or is gone, or was never due): the work that follows the
    // first drawing waits behind it, so that it never keeps a mapped splash
    // unpainted on the screen. It runs from the event loop, never at once.
    static void WhenPainted(std::function<void()> then);
    static SplashWnd* Current();
    // The delay the next splash closes after, in milliseconds.
    static int CloseDelay();
    // Starts a process over: enabled off, auto-close off, first delay (tests).
    static void ResetState();

    // The picture with the build text; its mask gives the window's shape.
    static QPixmap MakePicture();
    static QRegion MakeShape();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SplashWnd(QWidget* parent);
    ~SplashWnd() override;
    // The splash is painted, gone or not coming: what waits for it runs.
    static void ReleaseWaiting();
    static bool PaintIsDue();

    QPixmap m_picture;
    QTimer* m_timer = nullptr;
    bool m_painted = false;

    static bool s_enabled;
    static bool s_autoClose;
    static int s_closeDelay;
    static QPointer<SplashWnd> s_splash;
    static QPointer<QWidget> s_waitingFor;  // the window a splash shows over once drawn
    static std::vector<std::function<void()>> s_afterPaint;
};

}  // namespace vantra

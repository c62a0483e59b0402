// The skin of the captionless panels on a plain window: the window is cut
// to its outline, whatever its size; its face is painted under its
// controls; a press on the face drags the window while the controls keep
// their own clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/PanelSkin.h"

namespace vantra {
namespace {

// A frameless window with one button in its middle.
struct Panel {
    Panel() : window(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint)) {
        auto* layout = new QHBoxLayout(window.get());
        layout->setContentsMargins(40, 40, 40, 40);
        button = new QPushButton("Play", window.get());
        layout->addWidget(button);
        window->resize(220, 120);
        window->move(100, 100);
    }
    std::unique_ptr<QWidget> window;
    QPushButton* button = nullptr;
};

TEST(PanelSkinTest, TheWindowIsCutToItsOutlineAtEverySize) {
    Panel panel;
    PanelSkin::Apply(panel.window.get(), 6, 7);
    panel.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window.get()));
    for (const QSize wanted : {QSize(220, 120), QSize(400, 110), QSize(170, 300)}) {
        panel.window->resize(wanted);
        QApplication::processEvents();
        const QSize size = panel.window->size();
        ASSERT_EQ(size, wanted);
        const QRegion mask = panel.window->mask();
        ASSERT_FALSE(mask.isEmpty());
        EXPECT_NE(mask, QRegion(panel.window->rect())) << "not a rectangle";
        EXPECT_EQ(mask.boundingRect(), QRect(QPoint(0, 0), size));
        EXPECT_EQ(mask.rectCount(), 13);
        const int w = size.width(), h = size.height();
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));
        EXPECT_FALSE(mask.contains(QPoint(5, 0)));
        EXPECT_TRUE(mask.contains(QPoint(6, 0)));
        EXPECT_FALSE(mask.contains(QPoint(w - 1, h - 1)));
        EXPECT_FALSE(mask.contains(QPoint(w - 1, 5)));
        EXPECT_TRUE(mask.contains(QPoint(w - 1, 6)));
        EXPECT_TRUE(mask.contains(QPoint(w / 2, h / 2)));
    }
    EXPECT_EQ(PanelSkin::Of(panel.window.get())->Cut(), 6);
    EXPECT_EQ(PanelSkin::Of(panel.button), nullptr);
}

TEST(PanelSkinTest, TheFaceIsPaintedUnderTheControls) {
    Panel plain;
    Panel skinned;
    PanelSkin::Apply(skinned.window.get(), 6, 7);
    for (Panel* p : {&plain, &skinned}) {
        p->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p->window.get()));
    }
    const QImage bare = plain.window->grab().toImage();
    const QImage face = skinned.window->grab().toImage();
    // The rim: navy at the top and darker at the bottom, where the plain
    // window shows its background.
    const QRgb rimTop = face.pixel(30, 3), rimBottom = face.pixel(30, 116);
    EXPECT_LT(qRed(rimTop), 60) << std::hex << rimTop;
    EXPECT_GT(qBlue(rimTop), qRed(rimTop) + 40) << std::hex << rimTop;
    EXPECT_GT(qBlue(rimTop), qBlue(rimBottom)) << "the rim darkens downwards";
    EXPECT_NE(rimTop, bare.pixel(30, 3));
    // The plate: cream, lighter at its top than its bottom, also between
    // the button and the rim.
    const QRgb plateTop = face.pixel(20, 12), plateBottom = face.pixel(20, 107), beside = face.pixel(20, 60);
    for (const QRgb plate : {plateTop, plateBottom, beside}) {
        EXPECT_GT(qRed(plate), 215) << std::hex << plate;
        EXPECT_LT(qBlue(plate) + 12, qRed(plate)) << std::hex << plate;
    }
    EXPECT_GT(qGray(plateTop), qGray(plateBottom) + 8);
    EXPECT_NE(beside, bare.pixel(20, 60));
    // The button is drawn over the face as on the plain window.
    const QPoint inButton = skinned.button->geometry().center();
    EXPECT_EQ(face.pixel(inButton), bare.pixel(plain.button->geometry().center()));
}

TEST(PanelSkinTest, APressOnTheFaceDragsTheWindowAndTheControlsKeepTheirClicks) {
    Panel panel;
    PanelSkin::Apply(panel.window.get(), 6, 7);
    panel.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window.get()));
    QWidget* window = panel.window.get();
    const QPoint start = window->pos();
    auto dragBy = [window](QPoint from, QPoint by) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(window->mapToGlobal(from + by)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + by);
        QApplication::processEvents();
    };
    dragBy(QPoint(20, 60), QPoint(50, 30));
    EXPECT_EQ(window->pos(), start + QPoint(50, 30));
    // A move after the release no longer moves it.
    QMouseEvent loose(QEvent::MouseMove, QPointF(25, 65), QPointF(window->mapToGlobal(QPoint(25, 65))),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &loose);
    EXPECT_EQ(window->pos(), start + QPoint(50, 30));
    // The right button does not drag.
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(20, 60));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(20, 60));
    EXPECT_EQ(window->pos(), start + QPoint(50, 30));
    // The button takes its click and the window stays.
    QSignalSpy clicked(panel.button, &QPushButton::clicked);
    QTest::mouseClick(panel.button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(window->pos(), start + QPoint(50, 30));
    // And the keyboard: Space on the focused button.
    panel.button->setFocus();
    QTest::keyClick(panel.button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
}

}  // namespace
}  // namespace vantra

// The sound panel and the instrument panel as a piper meets them: small
// windows of their own without a caption, cut to their outline and painted
// with the program's face, moved by a press on that face; their buttons,
// sliders and keys answer the mouse and the keyboard as before, and every
// control stays inside the outline with a larger font too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/PanelSkin.h"
#include "controls/logic/PanelOutline.h"
#include "input/ui/InstrumentPanel.h"
#include "platform/qt/tests/EventWaits.h"
#include "playback/ui/SoundPanel.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// A colour of the navy rim: dark, and blue well above red.
bool IsRim(QRgb pixel) {
    return qRed(pixel) < 60 && qBlue(pixel) > qRed(pixel) + 30;
}
// A colour of the cream plate: light, warm (red above blue).
bool IsPlate(QRgb pixel) {
    return qRed(pixel) > 215 && qBlue(pixel) + 12 < qRed(pixel);
}

// The controls of a panel (buttons, sliders, labels) that are shown but not
// wholly on its plate, the outline inside the rim.
std::vector<std::string> ControlsOffThePlate(QWidget* panel) {
    const PanelSkin* skin = PanelSkin::Of(panel);
    const int rim = skin->Rim();
    const int width = panel->width() - 2 * rim;
    const int height = panel->height() - 2 * rim;
    std::vector<std::string> off;
    for (QWidget* control : panel->findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QSlider*>(control) &&
            !qobject_cast<QLabel*>(control)) {
            continue;
        }
        const QRect r(control->mapTo(panel, QPoint(0, 0)), control->size());
        for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            if (!PanelOutline::Contains(width, height, skin->Cut(), corner.x() - rim, corner.y() - rim)) {
                const QString name =
                    control->objectName().isEmpty() ? control->toolTip() : control->objectName();
                off.push_back(name.toStdString() + " " + std::to_string(corner.x()) + "," +
                              std::to_string(corner.y()));
                break;
            }
        }
    }
    return off;
}

// Presses the left button on the panel's face, moves the mouse by by and
// lets go.
void DragByFace(QWidget* panel, QPoint face, QPoint by) {
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, face);
    const QPoint to = face + by;
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(panel->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, face);
    Settle();
}

// The panel's window is cut to its outline (2 cut + 1 rows), painted with
// the rim and the plate, and follows a press and move on its face.
void ExpectSkinned(QWidget* panel, int rows, QPoint face) {
    ASSERT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint) << "the panel has no caption";
    const PanelSkin* skin = PanelSkin::Of(panel);
    ASSERT_NE(skin, nullptr);
    // The shape: the rows of the outline, its corners outside.
    const QRegion mask = panel->mask();
    EXPECT_EQ(mask.rectCount(), rows);
    EXPECT_EQ(mask.boundingRect(), panel->rect());
    const int w = panel->width(), h = panel->height(), cut = skin->Cut();
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                                QPoint(cut - 1, 0), QPoint(0, cut - 1)}) {
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    }
    for (const QPoint inside :
         {QPoint(cut, 0), QPoint(0, cut), QPoint(w / 2, h / 2), QPoint(w - 1 - cut, h - 1)}) {
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    }
    // The face: the rim at the top and the bottom, the plate beside the
    // controls, lighter at its top than at its bottom.
    const QImage image = panel->grab().toImage();
    const int rim = skin->Rim();
    EXPECT_TRUE(IsRim(image.pixel(w / 2 + 20, rim / 2))) << std::hex << image.pixel(w / 2 + 20, rim / 2);
    EXPECT_TRUE(IsRim(image.pixel(w / 3, h - 1 - rim / 2)))
        << std::hex << image.pixel(w / 3, h - 1 - rim / 2);
    EXPECT_TRUE(IsPlate(image.pixel(face))) << std::hex << image.pixel(face);
    const QRgb plateTop = image.pixel(rim + 3, rim + cut + 2);
    const QRgb plateBottom = image.pixel(rim + 3, h - rim - cut - 3);
    EXPECT_TRUE(IsPlate(plateTop) && IsPlate(plateBottom)) << std::hex << plateTop << " " << plateBottom;
    EXPECT_GT(qGray(plateTop), qGray(plateBottom) + 8) << "the plate is shaded from top to bottom";
    // Every control stands on the plate.
    EXPECT_EQ(ControlsOffThePlate(panel), std::vector<std::string>{});

    // A press on the face and a move drag the panel along.
    const QPoint before = panel->pos();
    DragByFace(panel, face, QPoint(37, -21));
    EXPECT_EQ(panel->pos(), before + QPoint(37, -21));
}

// A larger font makes the panel larger, its outline with it, and keeps every
// control on the plate.
void ExpectReadableWithALargerFont(QWidget* panel, int rows) {
    const QSize before = panel->size();
    QFont font = panel->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    panel->setFont(font);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->width() > before.width(); }, testing::kPatienceMs))
        << "the panel keeps its size";
    Settle();
    EXPECT_EQ(panel->mask().boundingRect(), panel->rect());
    EXPECT_EQ(panel->mask().rectCount(), rows);
    EXPECT_EQ(ControlsOffThePlate(panel), std::vector<std::string>{});
    panel->grab().save(QString::fromStdString(
        (testing::ArtefactFolder() / (panel->objectName().toStdString() + "-large-font.png")).string()));
    panel->setFont(QFont());
}

// The main window shown with the splash screen out of the way, or nullptr
// when it never comes on the screen.
MainFrame* ShowMainWindow(AppHarness& h) {
    SplashWnd::HideSplashScreen();
    MainFrame* window = h.App().Frame();
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

TEST(PanelSkinsTest, TheSoundPanelIsCutToItsOutlinePaintedAndMovedByItsFaceItsControlsStillWork) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* window = ShowMainWindow(h);
    ASSERT_NE(window, nullptr);
    h.App().Router().Action(appcmd::kSoundPanel)->trigger();  // View > Sound Panel
    Settle();
    SoundPanel* panel = h.App().SoundPanelWidget();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_EQ(panel->parentWidget(), window) << "the panel stays with the main window";
    EXPECT_TRUE(window->geometry().intersects(panel->geometry())) << "it opens over the main window";
    panel->grab().save(QString::fromStdString((testing::ArtefactFolder() / "sound-panel-skin.png").string()));
    // The face left of the volume sliders, between the rim and the controls.
    ExpectSkinned(panel, 11, QPoint(PanelSkin::Of(panel)->Rim() + 3, panel->height() / 2));

    // The controls answer the mouse and the keyboard: a beat toggle and
    // Reset by a click, the tempo by keypad + on the focused panel.
    auto* firstBeat = qobject_cast<QAbstractButton*>([&]() -> QWidget* {
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
            if (b->toolTip() == "First Beat") return b;
        }
        return nullptr;
    }());
    ASSERT_NE(firstBeat, nullptr);
    QTest::mouseClick(firstBeat, Qt::LeftButton);
    EXPECT_TRUE(panel->State().BeatOn(0));
    panel->activateWindow();
    panel->PlayButton()->setFocus();
    QTest::keyClick(panel->PlayButton(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(panel->PlayButton(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(panel->State().Value(SoundPanelState::kTempo), 102);
    // Other keys go through the keyboard map as in the main window: F11
    // shows the instrument panel.
    QTest::keyClick(panel->PlayButton(), Qt::Key_F11);
    Settle();
    EXPECT_TRUE(h.App().Instruments()->isVisible());
    h.App().Instruments()->hide();
    // A click on the drones slider's groove below its thumb turns them down.
    QSlider* drones = panel->Slider(SoundPanelState::kDrones);
    const int dronesBefore = panel->State().Value(SoundPanelState::kDrones);
    QTest::mouseClick(drones, Qt::LeftButton, Qt::NoModifier,
                      QPoint(drones->width() / 2, drones->height() - 3));
    EXPECT_LT(panel->State().Value(SoundPanelState::kDrones), dronesBefore);
    // Close (a click) hides the panel; the command shows it again where it was.
    const QPoint placed = panel->pos();
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
        if (b->text() == "Close") QTest::mouseClick(b, Qt::LeftButton);
    }
    Settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kSoundPanel).checked);
    h.App().Router().Action(appcmd::kSoundPanel)->trigger();
    Settle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), placed);

    ExpectReadableWithALargerFont(panel, 11);
}

TEST(PanelSkinsTest, TheInstrumentPanelIsCutToItsOutlinePaintedAndMovedByItsFaceItsKeysStillEnterNotes) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();  // View > Instrument Panel
    Settle();
    h.App().UpdateUi();
    Settle();
    InstrumentPanel* panel = h.App().Instruments();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(h.App().Frame()->geometry().contains(panel->geometry())) << "it opens over the main window";
    panel->grab().save(
        QString::fromStdString((testing::ArtefactFolder() / "instrument-panel-skin.png").string()));
    // The face left of the piano keys, half way down.
    const int rim = PanelSkin::Of(panel)->Rim();
    const QWidget* firstKey = panel->Key(24657);
    ASSERT_NE(firstKey, nullptr);
    const int keysLeft = firstKey->mapTo(panel, QPoint(0, 0)).x();
    ASSERT_GT(keysLeft, rim + 4);
    ExpectSkinned(panel, 59, QPoint((rim + keysLeft) / 2, firstKey->mapTo(panel, QPoint(0, 0)).y() + 50));

    // The keys still enter notes with a click: low G and A.
    for (int key : {24661, 24662}) QTest::mouseClick(panel->Key(key), Qt::LeftButton);
    Settle();
    const CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    EXPECT_EQ(testing::BarPitches(bar), (std::vector<int>{4, 5}));
    // A key pressed on the panel does what it does in the main window:
    // Ctrl+Z undoes the last note, F11 hides the panel.
    QTest::keyClick(panel->Key(24661), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(testing::BarPitches(bar), (std::vector<int>{4}));
    QTest::keyClick(panel->Key(24661), Qt::Key_F11);
    Settle();
    EXPECT_FALSE(panel->isVisible());
    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
    Settle();
    ASSERT_TRUE(panel->isVisible());
    // Exit (a click) hides the panel.
    QTest::mouseClick(panel->findChild<QPushButton*>("InstrumentExit"), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(panel->isVisible());
    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
    Settle();
    ASSERT_TRUE(panel->isVisible());

    ExpectReadableWithALargerFont(panel, 59);
}

// The panels are windows of their own: the main window's pane menu (a right
// click on a toolbar) offers them beside the panes.
TEST(PanelSkinsTest, ThePaneMenuShowsAndHidesThePanels) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* window = ShowMainWindow(h);
    ASSERT_NE(window, nullptr);
    h.App().UpdateUi();
    for (const int command : {appcmd::kSoundPanel, appcmd::kInstrumentPanel}) {
        std::unique_ptr<QMenu> menu(static_cast<QMainWindow*>(window)->createPopupMenu());
        QAction* toggle = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == command) toggle = action;
        }
        ASSERT_NE(toggle, nullptr) << command;
        ASSERT_TRUE(toggle->isEnabled()) << command;
        toggle->trigger();
        Settle();
        h.App().UpdateUi();
        EXPECT_TRUE(h.App().QueryCommand(command).checked) << command;
    }
    EXPECT_TRUE(h.App().SoundPanelWidget()->isVisible());
    EXPECT_TRUE(h.App().Instruments()->isVisible());
}

// Shows the main window and the two panels by their commands, as View >
// Sound Panel and View > Instrument Panel do.
std::vector<QWidget*> ShowPanels(AppHarness& h) {
    if (ShowMainWindow(h) == nullptr) return {};
    h.App().Router().Action(appcmd::kSoundPanel)->trigger();
    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
    Settle();
    std::vector<QWidget*> panels{h.App().SoundPanelWidget(), h.App().Instruments()};
    for (QWidget* panel : panels) {
        if (!QTest::qWaitForWindowExposed(panel)) return {};
    }
    return panels;
}

// A panel dragged away is where it was left when the program starts again;
// one hidden after the drag too.
TEST(PanelSkinsTest, ThePanelsOpenWhereTheyWereLeftInTheLastRun) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    std::vector<QWidget*> panels = ShowPanels(h);
    ASSERT_EQ(panels.size(), 2u);
    std::vector<QPoint> left;
    const std::vector<QPoint> drags{QPoint(-83, -47), QPoint(61, -29)};
    for (size_t i = 0; i < panels.size(); ++i) {
        QWidget* panel = panels[i];
        const QPoint before = panel->pos();
        DragByFace(panel, QPoint(panel->width() / 2 + 20, PanelSkin::Of(panel)->Rim() / 2), drags[i]);
        ASSERT_EQ(panel->pos(), before + drags[i]) << i;
        left.push_back(panel->pos());
    }
    // The instrument panel is hidden before the program closes.
    h.App().Router().Action(appcmd::kInstrumentPanel)->trigger();
    Settle();
    ASSERT_FALSE(panels[1]->isVisible());
    ASSERT_TRUE(h.App().Frame()->close());

    ASSERT_TRUE(h.Restart());
    panels = ShowPanels(h);
    ASSERT_EQ(panels.size(), 2u);
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->pos(), left[i]) << i;
}

// With no place kept, or one off every screen (a screen since taken away)
// or unreadable, the panels open over the main window as on a first run.
TEST(PanelSkinsTest, APanelWithoutAUsablePlaceOpensOverTheMainWindow) {
    std::vector<QPoint> firstRun;
    for (const char* kept : {"", "-5000 -4000", "0400", "9000 0300", "-3000 0100"}) {
        AppHarness h;
        h.settings = {{308, kept}, {311, kept}};
        ASSERT_TRUE(h.Start({}));
        const std::vector<QWidget*> panels = ShowPanels(h);
        ASSERT_EQ(panels.size(), 2u) << kept;
        std::vector<QPoint> places;
        for (QWidget* panel : panels) {
            EXPECT_TRUE(h.App().Frame()->geometry().intersects(panel->geometry())) << kept;
            places.push_back(panel->pos());
        }
        if (firstRun.empty()) firstRun = places;
        EXPECT_EQ(places, firstRun) << kept;
    }
}

}  // namespace
}  // namespace vantra

// Caps Lock, Num Lock and Scroll Lock as the main window shows them: the
// key's status in the message line, on its colour, and the CAP, NUM and
// SCRL panes of the status bar lit while their lock is on.
#include <gtest/gtest.h>

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QtTest/QTest>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "input/KeyStatusText.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

// The colour the message line is drawn on, where its text leaves it bare.
QColor MessageLineColour(MainFrame& frame) {
    QLabel* pane = frame.StatusPane(0);
    const QImage shown = pane->grab().toImage();
    return shown.pixelColor(shown.width() - 2, shown.height() / 2);
}

// A colour of the key status (red in the low byte) as the screen shows it.
QColor Shown(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::array<bool, 3> LitPanes(MainFrame& frame) {
    return {frame.StatusPane(6)->isEnabled(), frame.StatusPane(7)->isEnabled(), frame.StatusPane(8)->isEnabled()};
}

class LockKeysTest : public ::testing::Test {
protected:
    // Presses and lets go of a lock key in the score's window, the keyboard
    // having the locks given once it is pressed.
    void Press(Qt::Key key, LockKeys after) {
        keyboard = after;
        QTest::keyClick(view, key);
        testing::Settle();
    }

    AppHarness h;
    LockKeys keyboard;  // as the system has them
    ScoreViewWidget* view = nullptr;
};

TEST_F(LockKeysTest, TheMessageLineAndThePanesShowTheLocksTheKeyboardHas) {
    h.lockKeys = [this] { return std::optional<LockKeys>(keyboard); };
    ASSERT_TRUE(h.Start({}));
    view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    MainFrame& frame = *h.App().Frame();
    EXPECT_EQ(LitPanes(frame), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(frame.StatusPane(6)->text(), "CAP");

    struct Step {
        Qt::Key key;
        LockKeys after;
        const char* text;
        std::uint32_t colour;
        std::array<bool, 3> lit;
    };
    const Step steps[] = {
        {Qt::Key_CapsLock, {true, false, false}, "<Caps Lock> is on", 0xCCFFFF, {true, false, false}},
        {Qt::Key_NumLock, {true, true, false}, "<Num Lock> is on", 0xCCFFFF, {true, true, false}},
        {Qt::Key_CapsLock, {false, true, false}, "<Caps Lock> is off", 0xFFEAEA, {false, true, false}},
        {Qt::Key_ScrollLock, {false, true, true}, "<Scroll Lock> is on", 0xCCFFFF, {false, true, true}},
        {Qt::Key_NumLock, {false, false, true}, "<Num Lock> is off", 0xFFEAEA, {false, false, true}},
    };
    for (const Step& step : steps) {
        Press(step.key, step.after);
        EXPECT_EQ(frame.StatusPane(0)->text().toStdString(), step.text);
        EXPECT_EQ(MessageLineColour(frame), Shown(step.colour)) << step.text;
        EXPECT_EQ(LitPanes(frame), step.lit) << step.text;
    }

    // A key bound to nothing shows on its own colour; a message that is no
    // key's shows on the bar's.
    QTest::keyClick(view, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    testing::Settle();
    EXPECT_NE(frame.StatusPane(0)->text().indexOf("is not assigned to a command"), -1)
        << frame.StatusPane(0)->text().toStdString();
    EXPECT_EQ(MessageLineColour(frame), Shown(0xD6D6FF));
    frame.SetMessageText("Saved.");
    EXPECT_NE(MessageLineColour(frame), Shown(0xD6D6FF));
    EXPECT_EQ(frame.MessageBackground(), std::nullopt);

    // A lock turned while another program had the keys shows when the
    // window looks again.
    keyboard = {true, false, false};
    h.App().UpdateUi();
    EXPECT_EQ(LitPanes(frame), (std::array<bool, 3>{true, false, false}));
}

// Counts the events of some kinds one widget receives.
class EventCount : public QObject {
public:
    EventCount(QWidget* widget, std::vector<QEvent::Type> kinds) : m_widget(widget), m_kinds(std::move(kinds)) {
        m_widget->installEventFilter(this);
    }
    ~EventCount() override { m_widget->removeEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (std::find(m_kinds.begin(), m_kinds.end(), event->type()) != m_kinds.end()) ++count;
        return false;
    }

private:
    QWidget* m_widget;
    std::vector<QEvent::Type> m_kinds;
};

// A key whose status shows on the colour already shown leaves the message
// line's colour alone (no restyle of the pane) and repaints no other pane
// of the status bar; a key of another colour changes it at once.
TEST_F(LockKeysTest, AKeyOfTheColourShownRestylesNothingAndAnotherColourShows) {
    h.lockKeys = [this] { return std::optional<LockKeys>(keyboard); };
    ASSERT_TRUE(h.Start({}));
    view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    MainFrame& frame = *h.App().Frame();
    testing::ShowActiveMainWindow(h);
    Press(Qt::Key_CapsLock, {true, false, false});
    ASSERT_EQ(MessageLineColour(frame), Shown(0xCCFFFF));
    const std::vector<QEvent::Type> restyles{QEvent::StyleChange, QEvent::PaletteChange};
    {
        EventCount restyled(frame.StatusPane(0), restyles);
        EventCount otherPaints(frame.StatusPane(2), {QEvent::Paint});
        Press(Qt::Key_ScrollLock, {true, false, true});
        EXPECT_EQ(frame.StatusPane(0)->text().toStdString(), "<Scroll Lock> is on");
        EXPECT_EQ(MessageLineColour(frame), Shown(0xCCFFFF));
        EXPECT_EQ(restyled.count, 0) << "the message line was restyled for the colour it had";
        EXPECT_EQ(otherPaints.count, 0) << "a pane the key did not change was repainted";
    }
    {
        EventCount restyled(frame.StatusPane(0), restyles);
        Press(Qt::Key_CapsLock, {false, false, true});
        EXPECT_EQ(frame.StatusPane(0)->text().toStdString(), "<Caps Lock> is off");
        EXPECT_EQ(MessageLineColour(frame), Shown(0xFFEAEA)) << "the new colour does not show";
        EXPECT_GE(restyled.count, 1);
    }
    frame.SetMessageText("Saved.");
    EXPECT_NE(MessageLineColour(frame), Shown(0xFFEAEA)) << "a message that is no key's kept the key's colour";
}

// Where the system's state cannot be read (no X server), the window keeps
// the locks itself: each press in it turns its lock.
TEST_F(LockKeysTest, WithNothingToReadEachPressInTheWindowTurnsItsLock) {
    h.lockKeys = [] { return std::optional<LockKeys>(); };
    ASSERT_TRUE(h.Start({}));
    view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    MainFrame& frame = *h.App().Frame();
    const char* texts[] = {"<Caps Lock> is on", "<Caps Lock> is off", "<Caps Lock> is on"};
    for (const char* text : texts) {
        QTest::keyClick(view, Qt::Key_CapsLock);
        testing::Settle();
        EXPECT_EQ(frame.StatusPane(0)->text().toStdString(), text);
        EXPECT_EQ(frame.StatusPane(6)->isEnabled(), std::string(text).ends_with("on")) << text;
    }
    EXPECT_FALSE(frame.StatusPane(7)->isEnabled());
}

}  // namespace
}  // namespace vantra

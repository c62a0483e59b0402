/*
 * Drives the shortcut dispatcher with key presses built in the test and records each call it makes
 * on a fake delivery as a line of text. Each test then compares the exact order of macro notices,
 * status posts, timer requests and message deliveries. The fixture's table holds Ctrl+K both alone
 * and as the start of a pair, a pair Ctrl+Q, A whose first key has no binding of its own, menu and
 * window commands, and a command string. The table's two-key wait is set before the first press.
 * The timer and status callbacks are called directly, in place of the timers the dispatcher asks
 * for. The last two tests check the status text and colours built from the status words.
 */
#include "input/KeyStatusText.h"
#include "input/ShortcutDispatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vantra {
namespace {

// Every Post method returns true, so the dispatcher always sees a delivery as accepted. The public
// flags choose which route it takes.
class RecordingDelivery : public ShortcutDelivery {
public:
    bool activeView = true;
    bool activeFrame = true;
    bool mainFrameActive = false;
    int typedPosition = 0;
    std::vector<std::string> calls;

    bool HasActiveView() const override { return activeView; }
    bool HasActiveFrame() const override { return activeFrame; }
    bool ActiveFrameIsMainFrame() const override { return mainFrameActive; }
    int ActiveViewTypedNumberPosition() const override { return typedPosition; }
    bool PostToActiveView(const KeyMessage& m) override { return Log("view", m); }
    bool PostToFrame(const KeyMessage& m) override { return Log("frame", m); }
    bool PostToActiveFrame(const KeyMessage& m) override { return Log("child", m); }
    void PostToFrameWithActiveView(const KeyMessage& m) override { Log("frame+view", m); }
    bool BasePreTranslate(const KeyMessage& m) override { return Log("base", m); }
    void SendTypedNumberKey(uint32_t w) override { Log("typed", w); }
    void NotifyMacroRecorder(int binding) override { Log("macro", static_cast<uint32_t>(binding)); }
    void PostKeyStatus(uint32_t w, uint32_t key) override
    {
        char buf[48];
        std::snprintf(buf, sizeof buf, "status %X %X", w, key);
        calls.emplace_back(buf);
    }
    void NotifyModifiersChanged() override { calls.emplace_back("modifiers"); }
    void NotifyKeyEntryCancelled() override { calls.emplace_back("cancelled"); }
    void ShowIdlePrompt() override { calls.emplace_back("idle"); }
    void ResetViewKeyState() override { calls.emplace_back("reset view"); }
    void StartSecondKeyTimer(int ms) override { Log("second timer", static_cast<uint32_t>(ms)); }
    void KillSecondKeyTimer() override {}
    void StartStatusTimer(int ms) override { Log("status timer", static_cast<uint32_t>(ms)); }
    void KillStatusTimer() override {}

    // Returns the log and empties it, so each check sees only the calls made since the previous
    // Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

private:
    // Logs the message and wParam in hex. For example, the command 0x8001 posted to the frame
    // appears as "frame 111 8001".
    bool Log(const char* what, const KeyMessage& m)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %X %llX", what, m.message, static_cast<unsigned long long>(m.wParam));
        calls.emplace_back(buf);
        return true;
    }
    void Log(const char* what, uint32_t value)
    {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s %X", what, value);
        calls.emplace_back(buf);
    }
};

using Calls = std::vector<std::string>;

class Dispatcher : public ::testing::Test {
protected:
    KeyBindingTable m_table{{
        {"Edit.K", 0x84B, "0x8001"},
        {"Edit.K_X", 0x084B0058, "0x8002"},
        {"Edit.Z", 0x5A, "0x8003"},
        {"Edit.Q_A", 0x08510041, "0x8004"},
        {"Note.A", 0x41, "0x6056"},
        {"Menu.Exit", 0x273, "0x1073"},
        {"Menu.Close", 0x873, "0xF060"},
        {"UserDefined.Run", 0xC31, "A8"},
    }};
    RecordingDelivery m_delivery;
    ShortcutDispatcher m_dispatcher{m_table, m_delivery};

    // The stroke carries the modifiers, and the message's wParam carries only the virtual key. The
    // default target is an empty KeyTarget.
    bool Press(uint8_t vk, uint16_t modifiers = 0, KeyTarget target = {})
    {
        KeyPress press;
        press.msg.message = kMsgKeyDown;
        press.msg.wParam = vk;
        press.stroke = KeyStroke{vk, modifiers, false};
        press.target = target;
        return m_dispatcher.OnKeyDown(press);
    }
};

TEST_F(Dispatcher, FirstKeyWaitsAndRunsWhenTheTimerEnds)
{
    m_table.SetTwoKeyWait(400);
    EXPECT_TRUE(Press('K', kKeyCtrl));
    // 0x190 is the 400 ms wait. The status word has its high bit set above binding 0 while the
    // wait runs.
    EXPECT_EQ(m_delivery.Take(), (Calls{"status 80000000 84B", "second timer 190"}));
    EXPECT_TRUE(m_dispatcher.WaitingForSecondKey());
    m_dispatcher.OnSecondKeyTimer();
    // When the wait ends, the held key runs as binding 0: a macro notice, then a plain status
    // word, then the command to the frame.
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro 0", "status 0 84B", "frame 111 8001"}));
    EXPECT_EQ(m_dispatcher.PendingKey(), 0);
    m_dispatcher.OnSecondKeyTimer();  // a late tick carries out nothing more
    EXPECT_TRUE(m_delivery.Take().empty());
}

// With a wait, X arriving after Ctrl+K selects binding 1, the pair. The timer that fires
// afterwards finds nothing pending.
TEST_F(Dispatcher, FittingSecondKeyRunsThePair)
{
    m_table.SetTwoKeyWait(400);
    Press('K', kKeyCtrl);
    m_delivery.Take();
    Press('X');
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro 1", "status 1 84B0058", "frame 111 8002"}));
    m_dispatcher.OnSecondKeyTimer();
    EXPECT_TRUE(m_delivery.Take().empty());
}

TEST_F(Dispatcher, UnfittingSecondKeyRunsTheFirstKeyThenItsOwn)
{
    m_table.SetTwoKeyWait(400);
    Press('K', kKeyCtrl);
    m_delivery.Take();
    Press('Z');
    // Z does not follow Ctrl+K in any pair, so Ctrl+K's command runs first and then Z's own, each
    // with its own notice and status.
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro 0", "status 0 84B", "frame 111 8001", "macro 2", "status 2 5A",
                                       "frame 111 8003"}));
}

TEST_F(Dispatcher, WithoutWaitTheKeyRunsAtOnce)
{
    // No wait is set here, so Ctrl+K runs immediately, and the pair Ctrl+K, X could not be typed.
    Press('K', kKeyCtrl);
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro 0", "status 0 84B", "frame 111 8001"}));
    EXPECT_FALSE(m_dispatcher.WaitingForSecondKey());
}

TEST_F(Dispatcher, FirstKeyOnlyWaitsUntilTheStatusTimer)
{
    m_table.SetTwoKeyWait(250);
    Press('Q', kKeyCtrl);
    // Ctrl+Q has no binding alone, so it is held as binding -1 (logged as FFFFFFFF) and no
    // second-key timer is started.
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro FFFFFFFF", "status FFFFFFFF 851"}));
    EXPECT_EQ(m_dispatcher.PendingKey(), 0x851);
    m_dispatcher.OnKeyStatusShown();
    // The status timer is requested only after the status has been shown; 0x5DC is 1500 ms.
    EXPECT_EQ(m_delivery.Take(), (Calls{"status timer 5DC"}));
    m_dispatcher.OnStatusTimer();
    // When the status timer ends, the held Ctrl+Q is dropped without running, and the idle prompt
    // returns.
    EXPECT_EQ(m_delivery.Take(), (Calls{"idle", "reset view"}));
    EXPECT_EQ(m_dispatcher.PendingKey(), 0);
}

TEST_F(Dispatcher, DeliveryByKind)
{
    struct Case {
        const char* what;
        uint8_t vk;
        uint16_t modifiers;
        bool activeView;
        bool activeFrame;
        bool mainFrameActive;
        const char* delivered;
    } cases[] = {
        {"note key to the view", 'A', 0, true, true, false, "view 111 6056"},
        {"note key without a view goes to the frame", 'A', 0, false, true, false, "frame 111 6056"},
        {"note key while the main frame is the active frame", 'A', 0, true, true, true, ""},
        {"system key through the base handling", 0x73, kKeyAlt, true, true, false, "base 104 73"},
        {"window command to the child frame", 0x73, kKeyCtrl, true, true, false, "child 112 F060"},
        {"window command without a child frame", 0x73, kKeyCtrl, false, false, false, "frame+view 112 F060"},
        {"command string runs on the frame", '1', kKeyCtrl | kKeyShift, true, true, false, "frame+view 4C96 7"},
        {"unbound key", 'J', 0, true, true, false, ""},
    };
    // The same fixture serves every case, so the three flags are set again before each press.
    for (const Case& c : cases) {
        m_delivery.activeView = c.activeView;
        m_delivery.activeFrame = c.activeFrame;
        m_delivery.mainFrameActive = c.mainFrameActive;
        EXPECT_TRUE(Press(c.vk, c.modifiers)) << c.what;
        Calls calls = m_delivery.Take();
        // Every looked-up key first produces a macro notice and a status post, so at least two
        // calls are expected. A third call, if present, is the delivery.
        ASSERT_GE(calls.size(), 2u) << c.what;
        // An empty expected string means nothing was delivered, as happens for an unbound key and
        // for a note key while the main frame is active.
        EXPECT_EQ(calls.size() == 3 ? calls[2] : std::string(), c.delivered) << c.what;
    }
}

TEST_F(Dispatcher, KeysThatAreNotLookedUp)
{
    // A plain key meant for an edit field is not looked up, and OnKeyDown returns false.
    KeyPress edit;
    edit.stroke = KeyStroke{'A', 0, false};
    edit.plainKeyToEdit = true;
    EXPECT_FALSE(m_dispatcher.OnKeyDown(edit));
    EXPECT_FALSE(Press(0x11, kKeyCtrl));  // Ctrl alone: the instrument panel relabels
    EXPECT_EQ(m_delivery.Take(), (Calls{"modifiers"}));
    EXPECT_FALSE(m_dispatcher.OnKeyUp(27));
    EXPECT_EQ(m_delivery.Take(), (Calls{"modifiers"}));

    m_delivery.typedPosition = 2;  // the view takes a typed number
    EXPECT_TRUE(Press('5'));
    // With a typed-number position of 2, '5' goes straight to the view as a typed number. The
    // logged word shows the position 2 ahead of the key code 0x35.
    EXPECT_EQ(m_delivery.Take(), (Calls{"typed 235"}));
    // A target whose first field is true is still looked up, and 'A' goes to the view as Note.A.
    Press('A', 0, KeyTarget{true, std::nullopt});  // the collection's keys are looked up
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro 4", "status 4 41", "view 111 6056"}));
}

TEST_F(Dispatcher, CancelDropsThePendingKey)
{
    Press('Q', kKeyCtrl);
    m_delivery.Take();
    m_dispatcher.OnCancelKeyEntry();
    EXPECT_EQ(m_dispatcher.PendingKey(), 0);
    EXPECT_EQ(m_delivery.Take(), (Calls{"cancelled"}));
    // After the cancel, 'A' runs alone because Ctrl+Q is no longer pending.
    Press('A');  // 'A' alone, not the pair Ctrl+Q, A
    EXPECT_EQ(m_delivery.Take(), (Calls{"macro 4", "status 4 41", "view 111 6056"}));
}

TEST(KeyStatusText, Texts)
{
    // The names show that underscores appear as spaces in the status text: "Low_A" becomes "Low A"
    // and "Un__do" becomes "Un do".
    KeyBindingTable table({{"Note.Low_A\t(Pipes)", 0x4041, "0x6056"}, {"Edit.Un__do", 0x85A, "0x8000"}});
    struct Case {
        uint32_t wParam;
        uint32_t key;
        bool lockOn;
        const char* text;
        uint32_t background;
    } cases[] = {
        {kKeyStatusNotFound, 0x4A, false, "<J> is not assigned to a command.", 0xD6D6FF},
        {kKeyStatusNotFound, 0x14, true, "<Caps Lock> is on", 0xCCFFFF},
        {kKeyStatusNotFound, 0x90 | 0x1000, false, "<Num Lock> is off", 0xFFEAEA},
        {kKeyStatusPendingFirstKey, 0x851, false, "<Ctrl+Q> was pressed. Waiting for second key stroke.", 0xFFEAEA},
        {0, 0x4041, false, "<A> Note.Low A", 0xE3FFE3},
        {1 | kKeyStatusWaitBit, 0x85A, false, "<Ctrl+Z> Edit.Un do  Waiting for possible second key.", 0xCCFFFF},
    };
    for (const Case& c : cases) {
        // The wParam is either one of the status constants or a binding index, optionally with
        // kKeyStatusWaitBit. lockOn matters only for the lock keys.
        KeyStatus status = MakeKeyStatus(table, c.wParam, c.key, c.lockOn);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.background, c.background) << c.text;
    }
}

TEST(KeyStatusText, KeyStatePanes)
{
    // The arguments give Shift on, Ctrl off and Alt on. The panes for keys that are on share
    // colour 7, and the pane for Ctrl, which is off, gets 17.
    std::array<KeyStatePane, 3> panes = KeyStatePanes(true, false, true);
    EXPECT_EQ(panes[0].text, "SHIFT");
    EXPECT_EQ(panes[0].pane, 3);
    EXPECT_EQ(panes[0].systemColour, 7);
    EXPECT_EQ(panes[1].text, "CTRL");
    EXPECT_EQ(panes[1].systemColour, 17);
    EXPECT_EQ(panes[2].text, "ALT");
    EXPECT_EQ(panes[2].pane, 5);
    EXPECT_EQ(panes[2].systemColour, 7);
}

}  // namespace
}  // namespace vantra

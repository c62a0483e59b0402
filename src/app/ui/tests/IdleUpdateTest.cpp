// The idle update of menus and toolbars: it follows what the user does, and
// a program left alone rests, no timer of its own waking it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "app/ui/IdleUpdate.h"

namespace vantra {
namespace {

// The program's intervals shortened a hundredfold: an update 2.5 ms after
// something happened, a heartbeat every 20 ms for 100 ms after it.
constexpr int kIntervalMs = 3, kHeartbeatMs = 20, kRestAfterMs = 100;

class IdleUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    }

    // Waits at most five seconds for the heartbeat to rest.
    bool Rests() {
        return QTest::qWaitFor([this] { return m_idle.Resting(); }, 5000);
    }

    int m_updates = 0;
    std::vector<bool> m_happened;  // what each update was told
    QLineEdit m_window;
    IdleUpdate m_idle{[this](bool happened) {
                          ++m_updates;
                          m_happened.push_back(happened);
                      },
                      kIntervalMs, kHeartbeatMs, kRestAfterMs};
};

// A key typed updates at once and keeps the heartbeat a while; left alone,
// the heartbeat stops and nothing updates any more, however long the
// program waits, until the next key wakes it again.
TEST_F(IdleUpdateTest, AProgramLeftAloneRestsUntilTheNextKey) {
    QTest::keyClick(&m_window, Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_updates > 0; }, 5000)) << "the key updates the menus";
    EXPECT_FALSE(m_idle.Resting()) << "the heartbeat runs for a while after the key";
    ASSERT_TRUE(Rests()) << "left alone, the heartbeat stops";
    const int updates = m_updates;
    EXPECT_LE(updates, 2 + kRestAfterMs / kHeartbeatMs) << "a few beats, then rest";
    QTest::qWait(10 * kHeartbeatMs);
    EXPECT_EQ(m_updates, updates) << "nothing wakes a program left alone";
    EXPECT_TRUE(m_idle.Resting());

    QTest::keyClick(&m_window, Qt::Key_B);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_updates > updates; }, 5000)) << "the next key wakes it";
    EXPECT_FALSE(m_idle.Resting());
    EXPECT_TRUE(Rests());
}

// The update after a key is told that something happened; the heartbeats
// after it, with nothing happening, are told so, and need only look again
// at what changes without an event.
TEST_F(IdleUpdateTest, EachUpdateIsToldWhetherAnythingHappenedSinceTheLast) {
    ASSERT_TRUE(Rests());
    m_happened.clear();
    QTest::keyClick(&m_window, Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_happened.empty(); }, 5000)) << "the key updates nothing";
    ASSERT_TRUE(Rests());
    ASSERT_GE(m_happened.size(), 2u) << "no heartbeat after the key";
    EXPECT_TRUE(m_happened.front()) << "the key's update was told nothing happened";
    for (size_t i = 1; i < m_happened.size(); ++i) EXPECT_FALSE(m_happened[i]) << "heartbeat " << i;
}

}  // namespace
}  // namespace vantra

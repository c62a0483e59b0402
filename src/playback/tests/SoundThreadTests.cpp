/*
 * Runs CSoundThread on real threads against a fake environment: a manual clock that drives the
 * timer thread and null audio outputs, a small sample library in a temporary folder, a message bus
 * and a GUI message queue. The fixture subscribes to the done and progress messages and counts
 * them. Tests start a thread, move the clock through AdvanceUntil, and drain m_gui with
 * ProcessPending before reading the counts. They check the thread's state, the end notices, and
 * that destruction leaves no timer pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ManualClock.h"
#include "platform/MessageBus.h"
#include "platform/MessageQueue.h"
#include "platform/RegisteredMessages.h"
#include "playback/CSoundThread.h"
#include "playback/NullAudioOutput.h"
#include "playback/PlaybackProgress.h"
#include "playback/TimerThread.h"
#include "playback/tests/TestLibrary.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

// A playback on real threads (sound thread, timer thread, one thread per
// output) timed by a manual clock the test moves on.
class SoundThreadTest : public ::testing::Test {
protected:
    SoundThreadTest() {
        m_env.clock = &m_clock;
        m_env.timers = &m_timers;
        m_env.sampleLibrary = test::WriteSmallLibrary(m_folder);
        // Each call makes a fresh NullAudioOutput on the same manual clock, so audio time moves
        // only when the test advances it.
        m_env.makeOutput = [this] { return std::make_unique<NullAudioOutput>(m_clock); };
        m_env.bus = &m_bus;
        m_env.guiThread = &m_gui;
        m_done = m_bus.Subscribe(messages::UWM_SOUND_THREAD_DONE(), [this](const Message&) {
            ++m_doneCount;
            return 0;
        });
        m_progress = m_bus.Subscribe(messages::UWM_PLAY_PROGRESS(), [this](const Message& message) {
            // Payloads of another type give null and are ignored; a final notice is counted apart
            // from note notices, even if it carries a note.
            if (const auto* notice = message.PayloadAs<PlaybackProgress>()) {
                if (notice->isFinal) ++m_finalCount;
                if (notice->note && !notice->isFinal) ++m_noteCount;
            }
            return 0;
        });
    }

    // The score is built with the given number of bars and kept in m_score; the request gets a
    // copy of it.
    std::unique_ptr<CSoundThread> MakeThread(int bars = 2) {
        test::TestScore score;
        score.AddStaff();
        score.AddBars(bars);
        m_score = std::move(score);
        PlaybackRequest request;
        request.scores.push_back(m_score.Copy(reinterpret_cast<CVantraView*>(0x1000)));
        return std::make_unique<CSoundThread>(m_env, std::move(request), m_controls);
    }

    // Moves time on in small steps until pred holds (or a minute of
    // playback time has passed).
    template <class Pred>
    bool AdvanceUntil(Pred pred) {
        // 6000 steps of 10 ms give one minute of clock time; the short real sleep lets the sound
        // and timer threads run between steps.
        for (int i = 0; i < 6000; ++i) {
            if (pred()) return true;
            m_clock.Advance(10ms);
            std::this_thread::sleep_for(200us);
        }
        // The predicate is checked once more after the last step.
        return pred();
    }

    // Members are built in this order, so m_clock exists before m_timers takes it, and the
    // subscriptions are destroyed first, before the bus and the counters they update.
    test::TempFolder m_folder;
    ManualClock m_clock;
    TimerThread m_timers{m_clock};
    MessageBus m_bus;
    MessageQueue m_gui;
    PlaybackEnvironment m_env;
    FixedSoundControls m_controls;
    test::TestScore m_score;
    MessageBus::Subscription m_done;
    MessageBus::Subscription m_progress;
    int m_doneCount = 0;
    int m_finalCount = 0;
    int m_noteCount = 0;
};

TEST_F(SoundThreadTest, StopRightAfterStartEndsTheThreadWithOneEndNotice) {
    auto thread = MakeThread();
    thread->Start();
    // Stopping before any note has played must still end the thread in kPlayStop.
    thread->StopAndWait();
    EXPECT_TRUE(thread->HasEnded());
    EXPECT_EQ(thread->GetState(), kPlayStop);
    m_gui.ProcessPending();
    // Exactly one done notice, even for a playback stopped at once.
    EXPECT_EQ(m_doneCount, 1);
}

TEST_F(SoundThreadTest, AStoppedPlaybackIsNeverRevived) {
    auto thread = MakeThread();
    thread->Start();
    // After kPlayStop, no later state change or Restart may bring the thread back.
    thread->SetState(kPlayStop);
    thread->SetState(kPlayStart);
    thread->Restart();
    thread->SetState(kPlayContinue);
    EXPECT_EQ(thread->GetState(), kPlayStop);
    // Join returns because the thread has stopped on its own.
    thread->Join();
    EXPECT_TRUE(thread->HasEnded());
}

TEST_F(SoundThreadTest, PlaysToTheEndDrainsAndPostsItsNotices) {
    auto thread = MakeThread();
    thread->Start();
    ASSERT_TRUE(AdvanceUntil([&] { return thread->HasEnded(); }));
    thread->Join();
    m_gui.ProcessPending();
    EXPECT_EQ(m_doneCount, 1);
    // Two bars of two notes give four note notices, plus one final notice.
    EXPECT_EQ(m_noteCount, 4) << "one notice per note played";
    EXPECT_EQ(m_finalCount, 1);
    // Two bars of two beats at 80: three seconds, then the drain.
    EXPECT_GE(m_clock.NowMs().count(), 3000);
}

TEST_F(SoundThreadTest, RestartWhilePlayingStartsTheStreamsAgainAndPlaysOn) {
    auto thread = MakeThread(8);
    thread->Start();
    // Restart is tried only once the thread is feeding its outputs.
    ASSERT_TRUE(AdvanceUntil([&] { return thread->GetState() == kPlayFeed; }));
    m_clock.Advance(1s);
    thread->Restart();
    ASSERT_TRUE(AdvanceUntil([&] { return thread->GetState() == kPlayFeed; }));
    // After Restart the thread plays on instead of ending.
    EXPECT_FALSE(thread->HasEnded());
    thread->StopAndWait();
    m_gui.ProcessPending();
    EXPECT_EQ(m_doneCount, 1);
}

TEST_F(SoundThreadTest, DestroyingAPlayingThreadWaitsForItAndItsTimers) {
    auto thread = MakeThread(8);
    thread->Start();
    ASSERT_TRUE(AdvanceUntil([&] { return thread->GetState() == kPlayFeed; }));
    m_clock.Advance(500ms);
    thread.reset();  // must not leave a timer or an output running on freed streams
    m_clock.Advance(1s);
    // A second of clock time after destruction, no timer of the thread is left in the timer
    // thread.
    EXPECT_EQ(m_timers.PendingCount(), 0u);
}

}  // namespace
}  // namespace vantra

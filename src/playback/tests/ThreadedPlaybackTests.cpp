/*
 * Runs `ThreadedPlayback` in real time against `NullAudioOutput` and `SystemClock`, with the test
 * thread acting as the GUI thread by draining `m_gui`. `SetUp` writes a small sample library into
 * a temp folder, builds the engine and subscribes to its done notice, which calls `Finish` and
 * counts ends. `PumpUntil` then stands in for the event loop, so display callbacks and notices run
 * on the test thread. The tests cover playing at the music's pace, refusing a second playback,
 * stopping without waiting for the music, a late done notice and a missing library.
 */
#include "playback/ThreadedPlayback.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/MessageQueue.h"
#include "platform/RegisteredMessages.h"
#include "platform/ScriptedUiServices.h"
#include "platform/SystemClock.h"
#include "playback/NullAudioOutput.h"
#include "playback/tests/TestLibrary.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

// The program's engine on the silent output in real time: the GUI thread is
// the test's thread, draining a queue as the event loop would.
class ThreadedPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ThreadedPlayback::Setup setup;
        setup.clock = &m_clock;
        setup.gui = &m_gui;
        setup.ui = &m_ui;
        // Each playback gets a fresh silent output on the same clock, so it still advances at
        // real-time pace.
        setup.makeOutput = [this] { return std::make_unique<NullAudioOutput>(m_clock); };
        setup.sampleLibrary = test::WriteSmallLibrary(m_folder);
        m_engine = std::make_unique<ThreadedPlayback>(setup);
        // The handler runs only while `PumpUntil` or `ProcessPending` drains the queue; `m_ends`
        // lets a test wait for the end. `m_done` keeps the subscription alive.
        m_done = m_engine->Notices()->Subscribe(messages::UWM_SOUND_THREAD_DONE(), [this](const Message&) {
            m_engine->Finish();
            ++m_ends;
            return 0;
        });
    }

    // Two bars of two quarter notes at 120 beats per minute: two seconds.
    PlaybackRequest Request() {
        // Each call adds another staff to `m_score`, so a later request also copies the staffs
        // added by earlier calls.
        m_score.AddStaff(CStaff::kKindPipe, 120);
        // Two bars of two quarters give 4 beats; at 120 per minute that is 4 × 0.5 s = 2 s.
        m_score.AddBars(2);
        PlaybackRequest request;
        request.scores.push_back(m_score.Copy());
        return request;
    }

    // Drains the GUI queue until pred holds or the limit passes.
    template <class Pred>
    bool PumpUntil(Pred pred, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // Waits at most 5 ms for a message, so `pred` and the deadline are checked again about
            // every 5 ms even when nothing arrives.
            m_gui.WaitForPending(m_clock, m_clock.Now() + 5ms);
            m_gui.ProcessPending();
            if (pred()) return true;
        }
        return false;
    }

    test::TempFolder m_folder;
    SystemClock m_clock;
    MessageQueue m_gui;
    ScriptedUiServices m_ui;
    test::TestScore m_score;
    std::unique_ptr<ThreadedPlayback> m_engine;
    MessageBus::Subscription m_done;
    int m_ends = 0;
};

TEST_F(ThreadedPlaybackTest, TheSilentOutputPlaysAtThePaceOfTheMusicAndReportsOnTheGuiThread) {
    std::vector<std::string> clocks;
    std::thread::id clockThread;
    m_engine->SetDisplayHandlers(
        [&](const std::string& text) {
            clocks.push_back(text);
            clockThread = std::this_thread::get_id();
        },
        nullptr);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_engine->Play(Request(), nullptr));
    EXPECT_TRUE(m_engine->IsPlaying());
    std::string error;
    // A second `Play` while the first is running must fail and fill in `error`.
    EXPECT_FALSE(m_engine->Play(Request(), &error)) << "one playback at a time";
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(PumpUntil([this] { return m_ends > 0; }, 10s));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bound leaves 0.2 s of slack under the 2 s of music.
    EXPECT_GE(seconds, 1.8) << "two seconds of music are not played faster";
    EXPECT_LE(seconds, 20.0) << "and it ends (the bound is loose for loaded machines)";
    EXPECT_FALSE(m_engine->IsPlaying());
    ASSERT_FALSE(clocks.empty());
    EXPECT_EQ(clocks.front(), FormatPlayClock(0));
    EXPECT_EQ(clockThread, std::this_thread::get_id()) << "the clock reaches the GUI thread, not a widget call";
}

TEST_F(ThreadedPlaybackTest, StopReturnsAtOnceWithTheThreadEndedAndALateNoticeChangesNothing) {
    ASSERT_TRUE(m_engine->Play(Request(), nullptr));
    // The predicate is never true, so this only lets about 200 ms of music play while notices are
    // delivered.
    PumpUntil([] { return false; }, 200ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_engine->StopAndWait());
    // Far less than the 1.8 s of music left, with room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(m_engine->IsPlaying());
    // The stopped thread's end notice is still queued; a new playback must
    // survive it.
    ASSERT_TRUE(m_engine->Play(Request(), nullptr));
    // Delivers the stopped thread's done notice, whose handler calls `Finish` and counts an end
    // while the new playback is running.
    m_gui.ProcessPending();
    EXPECT_TRUE(m_engine->IsPlaying()) << "a late end notice leaves the new playback alone";
    m_engine->StopAndWait();
}

TEST_F(ThreadedPlaybackTest, WithoutSamplesNothingStartsAndTheReasonIsGiven) {
    // Pointing at a file that does not exist makes the engine unavailable, and `Play` must report
    // this exact message.
    m_engine->SetSampleLibrary(m_folder.File("missing.mpl"), "The sample library cannot be found.");
    EXPECT_FALSE(m_engine->IsAvailable());
    std::string error;
    EXPECT_FALSE(m_engine->Play(Request(), &error));
    EXPECT_EQ(error, "The sample library cannot be found.");
    EXPECT_FALSE(m_engine->IsPlaying());
}

}  // namespace
}  // namespace vantra

#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "playback/CAudioStreamServices.h"
#include "playback/NoteScheduler.h"
#include "playback/PlaybackEnvironment.h"
#include "playback/PlaybackRequest.h"
#include "playback/SoundControls.h"

namespace vantra {

// The state word of a playback.
enum PlayState : int {
    kPlayStop = 0,
    kPlayDrain = 1,
    kPlaySchedule = 6,
    kPlayStart = 7,
    kPlayContinue = 8,
    kPlayFeed = 9,
    kPlayRestart = 10,
};

// One playback: a thread that schedules the whole play list into beat
// blocks, starts the streams and feeds them every 100 ms until the music has
// drained or it is told to stop. It plays its own copies of the scores (the
// request), so it never reads what the score views edit.
//
// The state word is written only through SetState, and a stopped playback
// stays stopped: a Stop that arrives while the thread schedules (or at any
// other moment) is never overwritten. Stop, Restart and destruction wait for
// the thread, the timers and the output devices to finish before anything
// they use is freed.
class CSoundThread {
public:
    static constexpr int kTickMs = 100;
    static constexpr int kDrainTicks = 5;

    CSoundThread(const PlaybackEnvironment& environment, PlaybackRequest request, SoundControls& controls);
    ~CSoundThread();
    CSoundThread(const CSoundThread&) = delete;
    CSoundThread& operator=(const CSoundThread&) = delete;

    // Starts the thread: it prepares the playback, then ticks on the clock.
    void Start();
    // While the state is not Stop, sets it and lets the thread act at once.
    void SetState(int state);
    int GetState() const { return m_state.load(); }
    // Play while playing: the clock pauses for a tick, the streams start
    // again on the blocks already built.
    void Restart() { SetState(kPlayRestart); }
    // Stops and waits for the thread to end.
    void StopAndWait();
    // Waits for the thread to end by itself.
    void Join();
    bool HasEnded() const { return m_ended.load(); }

    // The steps the thread runs, for a driver that runs them itself
    // (rendering faster than real time, tests): InitInstance once, then
    // OnTick at the delays it returns until it returns nullopt.
    bool InitInstance();
    std::optional<int> OnTick();

    CAudioStreamServices& Services() { return *m_services; }
    const NoteScheduler* Scheduler() const { return m_scheduler.get(); }
    long long GetElapsedSeconds() const { return m_elapsed; }

private:
    void Run();
    void RefreshSettings(bool withTimingMode);
    void UpdateClock();
    std::optional<int> StopStep();
    int DrainStep();
    int ScheduleStep();
    int StartStep();
    int FeedStep();
    void PostEndNotice();
    void Fail();

    PlaybackEnvironment m_env;
    PlaybackRequest m_request;
    SoundControls& m_controls;
    std::unique_ptr<NoteScheduler> m_scheduler;      // owns the notes it made: freed after the services
    std::unique_ptr<CAudioStreamServices> m_services;

    std::atomic<int> m_state{kPlayStart};
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_woken = false;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};

    int m_drainCount = 0;
    bool m_loopEnd = false;
    bool m_clockRunning = false;
    long long m_elapsed = 0;
    Clock::Duration m_clockStart{0};
};

}  // namespace vantra

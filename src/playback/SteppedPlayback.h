#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ManualClock.h"
#include "playback/CSoundThread.h"
#include "playback/SteppedAudioOutput.h"
#include "playback/SteppedTimers.h"

namespace vantra {

// Runs a playback on a manual clock, in one thread, as fast as the machine
// allows: every step moves the clock to the next thing due (a sound-thread
// tick, a stream timer, the end of a buffer on an output) and runs it. Save
// play without a sound card, the renderer and the tests use it; the order of
// events is the one the threaded playback follows in real time.
class SteppedPlayback {
public:
    // Sees each buffer that an output has played: the output's number (in
    // the order the outputs were made), its format and the bytes.
    using PlayedSink =
        std::function<void(int output, const WaveFormat& format, const std::vector<unsigned char>& data)>;

    // environment: the sample library, message boxes and notices; its clock,
    // timers and outputs are replaced by stepped ones.
    SteppedPlayback(const PlaybackEnvironment& environment, PlaybackRequest request, SoundControls& controls,
                    PlayedSink played = {});
    ~SteppedPlayback();

    bool Start();
    // One event; false once the playback has ended.
    bool Step();
    // Steps while the next event is due by t.
    void RunUntil(Clock::Duration t);
    // Steps to the end; false when the limit of played time is reached first.
    bool RunToEnd(Clock::Duration limit);

    ManualClock& GetClock() { return m_clock; }
    CSoundThread& Thread() { return *m_thread; }
    bool HasEnded() const { return m_ended; }

private:
    std::optional<Clock::Duration> NextEvent() const;

    ManualClock m_clock;
    SteppedTimers m_timers{m_clock};
    PlaybackEnvironment m_env;
    std::vector<SteppedAudioOutput*> m_outputs;  // owned by the devices; valid until the thread stops
    PlayedSink m_played;
    int m_outputsMade = 0;
    std::unique_ptr<CSoundThread> m_thread;
    Clock::Duration m_nextTick{0};
    bool m_ended = false;
};

}  // namespace vantra

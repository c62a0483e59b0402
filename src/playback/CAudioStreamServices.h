#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "playback/CAudioStream.h"
#include "playback/TimerService.h"

namespace vantra {

struct PlaybackEnvironment;

// All streams of one playback (index 0 the metronome when it is on, then the
// voices), the playback parameters the sound panel sets, and two one-shot
// timers: the fill timer posts progress and notices when the music has
// drained, the queue timer lets every device hand its next buffer to the
// output.
class CAudioStreamServices {
public:
    static constexpr int kFillPeriodMs = 25;
    static constexpr int kQueuePeriodMs = 30;

    explicit CAudioStreamServices(const PlaybackEnvironment& environment);
    ~CAudioStreamServices();
    CAudioStreamServices(const CAudioStreamServices&) = delete;
    CAudioStreamServices& operator=(const CAudioStreamServices&) = delete;

    bool AddBeatBlock(int sample, int voice, int blockIndex, std::unique_ptr<CBeatBlock> block, std::string& error);
    bool StartStreams(std::string* error = nullptr);
    bool FeedStreams(bool final);
    // Stops the timers (waiting for a running one) and every stream.
    void StopStreams();

    // Timer steps; public so that a stepped driver and tests can see them run.
    void OnFillTimer();
    void OnQueueTimer();

    int GetStreamCount() const { return static_cast<int>(m_streams.size()); }
    CAudioStream* GetStream(int index) const;
    // The stream of the lead part (voice 0), whose beats the others follow.
    CAudioStream* GetLeadStream() const { return GetStream(VoiceStreamIndex(0)); }
    CBeatBlock* GetBeatBlock(int voice, int blockIndex) const;
    int GetActiveCount() const { return m_activeCount.load(); }

    // --- parameters
    void SetTempoFactor(float factor);
    float GetTempoFactor() const { return m_tempoFactor.load(); }
    float GetGraceNoteDivisor() const { return m_graceDivisor.load(); }
    void SetGraceFollowsTempo(bool on) { m_graceFollowsTempo = on; }
    int GetTempo() const { return m_tempo.load(); }
    void SetTempo(int tempo) { m_tempo = tempo; }
    int GetGracingPercent() const { return m_gracing.load(); }
    int GetPointingPercent() const { return m_pointing.load(); }
    int GetBeatingPercent() const { return m_beating.load(); }
    int GetBeatMask() const { return m_beatMask.load(); }
    void SetExpression(int gracing, int pointing, int beating, int beatMask);
    int GetBlockDuration(int n) const;
    void SetBlockDuration(int n, int ms);
    int GetLoopStartBlock() const { return m_loopStart; }
    void SetLoopStartBlock(int n) { m_loopStart = n; }
    bool GetTimingMode() const { return m_timingMode.load(); }
    void SetTimingMode(bool on) { m_timingMode = on; }
    int GetBlockCount() const { return m_blockCount; }
    void SetBlockCount(int n) { m_blockCount = n; }
    bool GetSpreadFlag() const { return m_spread; }
    void SetSpreadFlag(bool on) { m_spread = on; }
    bool HasMetronomeStream() const { return m_metronome; }
    void SetMetronome(bool on) { m_metronome = on; }
    bool GetFixedRingLength() const { return m_fixedRing; }
    void SetFixedRingLength(bool on) { m_fixedRing = on; }
    void SetCapture(bool flag, const WaveCapturePath& path);
    int GetCurrentBlock() const { return m_blockCounter; }

    void SetMelodyVolume(int value);
    void SetDronesVolume(int value);
    void SetSecondsVolume(int value);
    void SetMasterVolume(int value);

private:
    void ArmFillTimer(int ms);
    // Stops both timers, waiting for one that is running.
    void CancelTimers();
    void ArmQueueTimer(int ms);
    int VoiceStreamIndex(int voice) const { return m_metronome ? voice + 1 : voice; }

    const PlaybackEnvironment& m_env;
    std::vector<std::unique_ptr<CAudioStream>> m_streams;
    bool m_capture = false;
    WaveCapturePath m_capturePath;

    std::mutex m_mutex;  // held while the streams take a block
    int m_loopStart = 0;
    int m_blockCounter = 0;
    std::atomic<int> m_activeCount{0};
    int m_blockCount = 0;
    mutable std::mutex m_durationMutex;
    std::vector<int> m_blockDurations;

    std::atomic<int> m_tempo{80};
    std::atomic<float> m_tempoFactor{1.0f};
    std::atomic<float> m_graceDivisor{1.0f};
    bool m_graceFollowsTempo = false;
    int m_melodyVolume = -10000;
    int m_dronesVolume = -10000;
    int m_secondsVolume = -10000;
    int m_masterVolume = -10000;
    std::atomic<int> m_gracing{100};
    std::atomic<int> m_pointing{100};
    std::atomic<int> m_beating{100};
    std::atomic<int> m_beatMask{0};

    std::atomic<bool> m_timingMode{false};
    bool m_spread = false;
    bool m_metronome = false;
    bool m_fixedRing = false;

    std::mutex m_timerMutex;
    TimerService::TimerId m_fillTimer = 0;
    TimerService::TimerId m_queueTimer = 0;
    std::mutex m_fillStepMutex;   // one fill step at a time
    std::mutex m_queueStepMutex;  // one queue step at a time
    bool m_fillPending = false;   // under m_fillStepMutex
    std::atomic<bool> m_stop{false};
};

}  // namespace vantra

#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "playback/CBeatBlock.h"
#include "playback/CSampleArray.h"
#include "playback/CWaveOutDevice.h"
#include "playback/WaveCapturePath.h"
#include "playback/WaveStreamDesc.h"

namespace vantra {

class CAudioStreamServices;
class CVantraView;
struct PlaybackEnvironment;

// One voice of a playback: turns its beat blocks into PCM in its device's
// ring (and, for pipes, the drones device's ring), note by note, copying the
// sample block each note's staff position selects for exactly the note's
// byte length. Remembers the notes written but not yet heard, to post
// progress notices as the device plays them.
class CAudioStream {
public:
    static constexpr int kFixedRingMs = 5000;
    static constexpr std::uint32_t kDescFlags = 0x1C080;

    CAudioStream(CAudioStreamServices& service, const PlaybackEnvironment& environment);
    ~CAudioStream();

    bool Open(int sample, int streamIndex, std::string& error);
    bool Start(std::string* error = nullptr);
    void Stop();
    void QueueBuffers();

    // 1: block n is taken (now or before); 0: the stream has finished;
    // -1: no room in the ring yet.
    int FillBlock(int n, bool final);
    // A progress notice not yet posted: the note (or the end of the
    // stream's music, when final) and the second of the playback at which
    // it starts to sound.
    struct ProgressNotice {
        double seconds = 0.0;
        CVantraView* view = nullptr;
        CVantraView* previous = nullptr;
        const CNote* note = nullptr;
        bool final = false;
    };
    // Adds to notices the progress of notes the device has started to play;
    // returns the pending count, one more while blocks remain to be written
    // (0 once final). lastDuration gets the duration of the note retired now.
    int ServiceProgress(int& lastDuration, std::vector<ProgressNotice>& notices);
    // Posts a notice to the program's thread.
    void PostProgress(const ProgressNotice& notice) const;

    void AddBlock(int index, std::unique_ptr<CBeatBlock> block);
    CBeatBlock* GetBlock(int index) const;
    CBeatBlock* GetNewestBlock() const { return m_newestBlock; }
    int GetBlockSlots() const { return static_cast<int>(m_blocks.size()); }
    // One past the last block the stream holds (0 when it holds none).
    int GetBlockEnd() const;
    int GetLastBlockTaken() const { return m_lastBlock; }

    int ComputeBlockLength(int n);
    int MsToBytes(int ms) const;
    CSample* GetSample(int n, std::string* error = nullptr);

    void SetVolume(int percent);
    void SetDronesVolume(int percent);
    void SetMasterVolume(std::uint32_t volume);
    void SetCapture(bool flag, const WaveCapturePath& path);
    // Messages of failed recordings, once.
    std::string TakeCaptureErrors();
    // The files the voice and its drones record to.
    std::vector<std::filesystem::path> CaptureFiles() const;

    CWaveOutDevice* GetDevice() const { return m_device.get(); }
    CWaveOutDevice* GetDronesDevice() const { return m_drones.get(); }
    int GetStreamIndex() const { return m_streamIndex; }
    int GetCurrentTempo() const { return m_tempo; }
    std::int64_t GetBytesWritten() const { return m_bytesWritten; }
    int GetPendingCount() const;

private:
    struct Progress;  // how far the block being written has got

    int GetFreeSpace(int wanted) const;
    int RingCapacity() const;
    int TakeBlock(int n, int need);
    bool ContinueBlock(int budget);
    bool WriteEntry(CNoteBeat& entry, int& budget);
    bool WritePipes(CNoteBeat& entry, CSample& sample, CSampleBlock* block, int bytes);
    bool WriteDrums(CNoteBeat& entry, CSample& sample, int bytes);
    bool WriteOther(CNoteBeat& entry, CSampleBlock* block, int bytes);
    bool FinishEntry(CNoteBeat& entry, CSample& sample);
    void SilenceDrones(int bytes);
    bool WriteToRing(CWaveOutDevice& device, CSampleBlock* block, int bytes, bool mix);
    bool WriteSilence(int bytes);
    void Advance(int bytes);
    void StartEntry(const CNoteBeat& entry);
    void MergeLoopPickup(int n);
    int NoteDuration(const CNoteBeat& entry, const CBeatBlock& block);
    int ApplyExpression(const CNoteBeat& entry, const CBeatBlock& block, int d) const;
    int TempoOf(const CNoteBeat& entry, const CBeatBlock& block) const;
    int Spread(CBeatBlock& block, int n, int graceMs, int otherMs, int beat);
    int LeadBlockLength(int n);
    int FollowLead(CBeatBlock& block, int n, int total);
    bool IsMetronomeStream() const;

    CAudioStreamServices& m_service;
    const PlaybackEnvironment& m_env;
    std::unique_ptr<CWaveOutDevice> m_device;
    std::unique_ptr<CWaveOutDevice> m_drones;
    WaveFormat m_format;
    WaveStreamDesc m_desc;
    bool m_playing = false;
    std::atomic<bool> m_busy{false};
    bool m_final = false;
    int m_streamIndex = 0;
    int m_cursor = 0;
    std::int64_t m_bytesWritten = 0;
    int m_ringLength = 0;
    int m_tempo = 80;
    int m_currentSample = -1;
    CSampleArray m_samples;
    std::vector<std::unique_ptr<CBeatBlock>> m_blocks;
    CBeatBlock* m_newestBlock = nullptr;
    int m_lastBlock = -1;
    CSampleBlock* m_lastSampleBlock = nullptr;
    int m_firstBlockMs = 0;
    std::unique_ptr<Progress> m_progress;

    // Shared with the timer thread that posts progress.
    mutable std::mutex m_pendingMutex;
    std::deque<std::unique_ptr<CNoteBeat>> m_pending;
    CVantraView* m_lastView = nullptr;
    const CNote* m_lastNote = nullptr;
    bool m_notified = false;
    std::atomic<bool> m_finalSeen{false};
    std::atomic<bool> m_finished{false};  // FillBlock answered 0: nothing more to write
    std::atomic<std::int64_t> m_musicEnd{0};  // bytes written when the stream finished
};

}  // namespace vantra

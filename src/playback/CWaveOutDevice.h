#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "playback/AudioOutput.h"
#include "playback/WaveStreamDesc.h"
#include "playback/WavWriter.h"

namespace vantra {

// One output device with the ring buffer that feeds it. A producer writes
// PCM into the ring through Lock/Unlock; QueueNextBuffer (run by a timer)
// takes what was written, in pieces of at most 1024 frames, applies the
// volume factor and queues it on the AudioOutput, at most six buffers at a
// time; buffers come back on the output's thread, which counts the bytes
// played and, while capturing, records them to a WAV file.
//
// Ring invariant: play and write positions lie in [0, ring length); the bytes
// from play to write (cyclically) are written but not yet queued; the rest is
// free, less one byte, so a full ring is never mistaken for an empty one.
class CWaveOutDevice {
public:
    static constexpr int kMaxQueued = 6;
    static constexpr int kStreamingFrames = 1024;
    enum Mode : unsigned char { kStreaming = 0, kWhole = 1 };

    CWaveOutDevice(const WaveStreamDesc* desc, Mode mode, std::unique_ptr<AudioOutput> output);
    ~CWaveOutDevice();
    CWaveOutDevice(const CWaveOutDevice&) = delete;
    CWaveOutDevice& operator=(const CWaveOutDevice&) = delete;

    // Allocates the ring (ring length + 2 bytes, zeroed; the two spare bytes
    // let drum mixing read one sample past a region). False on failure.
    bool Create();
    // Creates when needed, then opens the output; when already open only
    // asks whether the format is accepted. error gets the output's reason.
    bool Open(std::string* error = nullptr);

    std::int32_t Lock(int offset, int bytes, unsigned char** region1, int* length1, unsigned char** region2,
                      int* length2);
    std::int32_t Unlock(unsigned char* region1, int length1, unsigned char* region2, int length2);
    bool QueueNextBuffer();
    // Stops playing and closes the output (waiting for its thread), finishes
    // the capture file. Always true.
    bool Stop();
    void Reset();

    int GetPositions(int* play, int* write) const;
    void SetPlayPosition(int bytes);
    std::int64_t GetPlayedBytes() const;
    bool IsOpen() const;
    int GetRingLength() const { return static_cast<int>(m_desc.ringLength); }
    const WaveFormat& GetFormat() const { return m_format; }

    void SetVolumeFactor(int percent);
    float GetVolumeFactor() const;
    bool GetVolume(std::uint32_t* volume) const;
    bool SetVolume(std::uint32_t volume);

    // Records everything played to path from now on. 0 on success (or when
    // flag is 0 or path empty), 1 when the file cannot be created; the
    // message is then in TakeCaptureError.
    int StartCapture(bool flag, const std::filesystem::path& path);
    std::string TakeCaptureError();
    bool IsCapturing() const;
    // The file this device records to (empty when it records nothing).
    std::filesystem::path CaptureFile() const;

    // Counters for diagnosis and tests.
    int GetQueuedCount() const;
    int GetReturnedCount() const;

    // Probes device number `device` of output for the format: the device
    // number with its name, or -1 and an empty name.
    static int ProbeDevice(const AudioOutput& output, int device, const WaveFormat& format, std::string* name);

private:
    void OnBufferDone(AudioOutput::Done done);
    std::vector<unsigned char> TakePieces(int play, int write, int limit);
    bool ApplyVolume(std::vector<unsigned char>& data) const;
    void FinishCapture();

    mutable std::mutex m_mutex;
    std::unique_ptr<AudioOutput> m_output;
    WaveStreamDesc m_desc;
    WaveFormat m_format;
    Mode m_mode;
    std::vector<unsigned char> m_ring;
    int m_playPos = 0;
    int m_writePos = 0;
    std::int64_t m_playedBytes = 0;
    int m_queued = 0;
    int m_queuedTotal = 0;
    int m_returned = 0;
    std::uint64_t m_nextTag = 1;
    bool m_stopping = false;
    bool m_locked = false;
    unsigned char* m_lockRegion1 = nullptr;
    unsigned char* m_lockRegion2 = nullptr;
    float m_volumeFactor = 1.0f;
    bool m_capturing = false;
    std::filesystem::path m_capturePath;
    std::unique_ptr<WavWriter> m_capture;
    std::filesystem::path m_captureFile;  // opened for this recording
    std::string m_captureError;
};

}  // namespace vantra

#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "playback/AudioOutput.h"

namespace vantra {

// The part every backend shares: a queue of buffers that one output thread
// plays in order, handing each back through the done handler; Reset and
// Close interrupt the buffer being played and wait for the thread to hand
// every buffer back. The device volume is applied in software to a copy of
// each buffer. Backends say how a buffer is played.
class ThreadedAudioOutput : public AudioOutput {
public:
    ~ThreadedAudioOutput() override;

    bool Open(int device, const WaveFormat& format, DoneHandler onDone, std::string* error = nullptr) override;
    bool IsOpen() const override;
    bool Queue(std::uint64_t tag, std::vector<unsigned char> data) override;
    void Reset() override;
    void Close() override;
    bool SetVolume(std::uint32_t volume) override;
    std::optional<std::uint32_t> GetVolume() const override;

protected:
    // Opens the device on the caller's thread; false with a reason refuses.
    virtual bool OpenDevice(int device, const WaveFormat& format, std::string* error) = 0;
    // Plays a buffer on the output thread; returns when it has been played or
    // as soon as Abandoning() is true.
    virtual void PlayBuffer(const unsigned char* data, std::size_t n) = 0;
    // On the output thread after a Reset dropped buffers (discard what the
    // device still holds).
    virtual void DropPending() {}
    // On the output thread as it ends: close the device.
    virtual void CloseDevice() {}

    // A Reset or Close is waiting for the thread.
    bool Abandoning() const { return m_abandon.load(); }
    // Waits on clock until deadline or until Abandoning(); true when the
    // deadline was reached.
    bool WaitUntilOrAbandoned(Clock& clock, Clock::Duration deadline);
    const WaveFormat& Format() const { return m_format; }

private:
    struct Pending {
        std::uint64_t tag;
        std::vector<unsigned char> data;
    };

    void Run();
    bool NextBuffer(Pending& next);
    void PlayWithVolume(const Pending& buffer);
    void HandBackAll();
    void Hand(Pending buffer, bool played);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<Pending> m_queue;
    DoneHandler m_onDone;
    WaveFormat m_format;
    std::thread m_thread;
    std::atomic<bool> m_abandon{false};
    std::atomic<std::uint32_t> m_volume{kFullVolume};
    bool m_open = false;
    bool m_closing = false;
    bool m_resetRequested = false;
    bool m_busy = false;  // the thread holds a buffer taken from the queue
};

}  // namespace vantra

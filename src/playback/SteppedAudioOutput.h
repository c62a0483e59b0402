#pragma once

#include <deque>
#include <functional>
#include <vector>
#include <mutex>
#include <optional>

#include "platform/ManualClock.h"
#include "playback/AudioOutput.h"

namespace vantra {

// An output without a thread: buffers play one after another on a manual
// clock's timeline, and Pump, called by the driver outside any lock of the
// device, hands back those whose time has come. Used to render a playback
// faster than real time and by tests.
class SteppedAudioOutput : public AudioOutput {
public:
    // Sees every buffer as it finishes playing, before it is handed back, with
    // the format it was played in: a renderer mixes the playback from it.
    using PlayedSink = std::function<void(const WaveFormat& format, const std::vector<unsigned char>& data)>;

    explicit SteppedAudioOutput(ManualClock& clock, PlayedSink played = {})
        : m_clock(clock), m_played(std::move(played)) {}

    bool Open(int device, const WaveFormat& format, DoneHandler onDone, std::string* error = nullptr) override;
    bool IsOpen() const override;
    bool Queue(std::uint64_t tag, std::vector<unsigned char> data) override;
    void Reset() override;
    void Close() override;
    bool SetVolume(std::uint32_t volume) override;
    std::optional<std::uint32_t> GetVolume() const override;
    std::vector<AudioDeviceInfo> ListDevices() const override;
    bool QueryFormat(int device, const WaveFormat& format) const override;

    // Hands back every buffer that has finished playing by now; returns how many.
    int Pump();
    // When the buffer now playing ends, if any.
    std::optional<Clock::Duration> NextEnd() const;

private:
    struct Pending {
        std::uint64_t tag;
        std::vector<unsigned char> data;
        Clock::Duration end;
    };
    void HandBackAll(bool played);

    ManualClock& m_clock;
    PlayedSink m_played;
    mutable std::mutex m_mutex;
    std::deque<Pending> m_queue;
    DoneHandler m_onDone;
    WaveFormat m_format;
    Clock::Duration m_playedUntil{0};
    std::uint32_t m_volume = kFullVolume;
    bool m_open = false;
};

}  // namespace vantra

#pragma once

#include "playback/ThreadedAudioOutput.h"

namespace vantra {

// An output that plays nothing but takes each buffer for as long as it
// would sound, timed by a clock: the engine runs as it would on a sound
// card, and tests drive it with a manual clock.
class NullAudioOutput : public ThreadedAudioOutput {
public:
    explicit NullAudioOutput(Clock& clock);
    ~NullAudioOutput() override;

    std::vector<AudioDeviceInfo> ListDevices() const override;
    bool QueryFormat(int device, const WaveFormat& format) const override;

protected:
    bool OpenDevice(int device, const WaveFormat& format, std::string* error) override;
    void PlayBuffer(const unsigned char* data, std::size_t n) override;
    void DropPending() override;

    // Waits until the buffer of n bytes would have finished sounding.
    void Pace(std::size_t n);

private:
    Clock& m_clock;
    Clock::Duration m_playedUntil{0};
};

}  // namespace vantra

/*
 * Stands in for a sound device by holding each buffer for as long as it would sound: m_playedUntil
 * marks when the queued sound ends, opening and dropping reset it to the clock's now, and Pace
 * pushes it forward and waits.
 */
#include "playback/NullAudioOutput.h"

#include <algorithm>

namespace vantra {

NullAudioOutput::NullAudioOutput(Clock& clock) : m_clock(clock) {}

NullAudioOutput::~NullAudioOutput() { Close(); }

std::vector<AudioDeviceInfo> NullAudioOutput::ListDevices() const { return {{"null", "No sound (silent output)"}}; }

bool NullAudioOutput::QueryFormat(int device, const WaveFormat& format) const {
    return (device == kDefaultDevice || device == 0) && format.Problem().empty();
}

bool NullAudioOutput::OpenDevice(int device, const WaveFormat& format, std::string* error) {
    if (QueryFormat(device, format)) {
        m_playedUntil = m_clock.Now();
        return true;
    }
    if (error) *error = "The silent output does not accept this device or format.";
    return false;
}

void NullAudioOutput::PlayBuffer(const unsigned char*, std::size_t n) { Pace(n); }

void NullAudioOutput::Pace(std::size_t n) {
    // A zero byte rate is taken as 1 so the division below cannot be by zero.
    const auto rate = std::max<std::uint32_t>(1, Format().avgBytesPerSec);
    // Example: 17640 bytes at 176400 bytes per second gives a length of 100000.
    const auto length = Clock::Duration(static_cast<std::int64_t>(n) * 1000000 / rate);
    // After an idle gap the sound starts now, so time spent idle does not count as played.
    const auto start = std::max(m_playedUntil, m_clock.Now());
    m_playedUntil = start + length;
    WaitUntilOrAbandoned(m_clock, m_playedUntil);
}

void NullAudioOutput::DropPending() { m_playedUntil = m_clock.Now(); }

}  // namespace vantra

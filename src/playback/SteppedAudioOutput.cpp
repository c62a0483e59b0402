/*
 * Simulates a sound device on a manual clock. Queue stamps each buffer with the time it would
 * finish if buffers played back to back. Pump, called as the driver moves the clock, hands back in
 * order each buffer whose end has passed, first to the played sink and then to the done handler.
 * Reset and Close hand back everything still queued as not played.
 */
#include "playback/SteppedAudioOutput.h"

#include <algorithm>

namespace vantra {

bool SteppedAudioOutput::Open(int device, const WaveFormat& format, DoneHandler onDone, std::string* error) {
    if (!QueryFormat(device, format)) {
        if (error) *error = "The rendering output does not accept this format.";
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_format = format;
    m_onDone = std::move(onDone);
    m_open = true;
    m_playedUntil = m_clock.Now();
    return true;
}

bool SteppedAudioOutput::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool SteppedAudioOutput::Queue(std::uint64_t tag, std::vector<unsigned char> data) {
    std::lock_guard lock(m_mutex);
    if (!m_open) return false;
    // Guards against a format with zero bytes per second, which would divide by zero.
    const auto rate = std::max<std::uint32_t>(1, m_format.avgBytesPerSec);
    // The length is bytes times a million over the byte rate: 44100 bytes at 88200 bytes per
    // second gives 500000.
    const auto length = Clock::Duration(static_cast<std::int64_t>(data.size()) * 1000000 / rate);
    // A buffer starts when the previous one ends, or now if the output has run dry, so idle time
    // never counts as playing.
    m_playedUntil = std::max(m_playedUntil, m_clock.Now()) + length;
    m_queue.push_back({tag, std::move(data), m_playedUntil});
    return true;
}

int SteppedAudioOutput::Pump() {
    int handed = 0;
    for (;;) {
        Pending buffer;
        DoneHandler handler;
        WaveFormat format;
        {
            std::lock_guard lock(m_mutex);
            // Ends only grow along the queue, so stopping at the first unfinished buffer leaves no
            // finished one behind it.
            if (m_queue.empty() || m_queue.front().end > m_clock.Now()) return handed;
            buffer = std::move(m_queue.front());
            m_queue.pop_front();
            handler = m_onDone;
            format = m_format;
        }
        // The sink and handler run outside the lock, so a done handler can queue the next buffer
        // without deadlocking.
        if (m_played) m_played(format, buffer.data);
        if (handler) handler(Done{buffer.tag, std::move(buffer.data), true});
        ++handed;
    }
}

std::optional<Clock::Duration> SteppedAudioOutput::NextEnd() const {
    std::lock_guard lock(m_mutex);
    if (m_queue.empty()) return std::nullopt;
    return m_queue.front().end;
}

void SteppedAudioOutput::HandBackAll(bool played) {
    std::deque<Pending> queue;
    DoneHandler handler;
    {
        std::lock_guard lock(m_mutex);
        queue.swap(m_queue);
        handler = m_onDone;
        // The next buffer queued starts from now rather than after the dropped ones.
        m_playedUntil = m_clock.Now();
    }
    for (auto& buffer : queue) {
        if (handler) handler(Done{buffer.tag, std::move(buffer.data), played});
    }
}

void SteppedAudioOutput::Reset() { HandBackAll(false); }

void SteppedAudioOutput::Close() {
    HandBackAll(false);
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_onDone = nullptr;
}

bool SteppedAudioOutput::SetVolume(std::uint32_t volume) {
    std::lock_guard lock(m_mutex);
    m_volume = volume;
    return true;
}

std::optional<std::uint32_t> SteppedAudioOutput::GetVolume() const {
    std::lock_guard lock(m_mutex);
    return m_volume;
}

std::vector<AudioDeviceInfo> SteppedAudioOutput::ListDevices() const { return {{"render", "Rendering"}}; }

bool SteppedAudioOutput::QueryFormat(int device, const WaveFormat& format) const {
    return (device == kDefaultDevice || device == 0) && format.Problem().empty();
}

}  // namespace vantra

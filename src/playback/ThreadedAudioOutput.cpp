/*
 * Runs one output thread per open device. Queue appends buffers, NextBuffer takes them in order,
 * and the thread plays each through PlayBuffer after volume scaling and hands it back. Reset and
 * Close set m_abandon to cut the current buffer short. They also set a flag that makes the thread
 * hand back every queued buffer as not played. Reset then waits for the thread to clear its flag,
 * while Close joins the thread.
 */
#include "playback/ThreadedAudioOutput.h"

#include <algorithm>

namespace vantra {
namespace {

// Scales a copy of the data by the device volume, per channel.
std::vector<unsigned char> Scaled(const std::vector<unsigned char>& data, const WaveFormat& format,
                                  std::uint32_t volume) {
    std::vector<unsigned char> out(data);
    // The low 16 bits scale the left channel and the high 16 bits the right: 0x8000FFFF keeps the
    // left at full and about halves the right.
    const double left = (volume & 0xFFFF) / 65535.0;
    const double right = (volume >> 16) / 65535.0;
    const int channels = std::max<int>(1, format.channels);
    if (format.bitsPerSample == 16) {
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            // 16-bit samples are signed little-endian, and sample k belongs to channel k modulo
            // channels, so in stereo the odd samples are right.
            const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(out[i] | out[i + 1] << 8));
            const double factor = (i / 2) % static_cast<std::size_t>(channels) == 1 ? right : left;
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(s * factor));
            out[i] = static_cast<unsigned char>(v);
            out[i + 1] = static_cast<unsigned char>(v >> 8);
        }
    } else {
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double factor = i % static_cast<std::size_t>(channels) == 1 ? right : left;
            // 8-bit samples are unsigned around 128, so the offset from 128 is scaled, not the
            // byte.
            out[i] = static_cast<unsigned char>(128 + static_cast<int>((out[i] - 128) * factor));
        }
    }
    return out;
}

}  // namespace

ThreadedAudioOutput::~ThreadedAudioOutput() {
    // Backends close in their own destructors, while their device still
    // exists; this only catches a base used alone.
    if (m_thread.joinable()) Close();
}

bool ThreadedAudioOutput::Open(int device, const WaveFormat& format, DoneHandler onDone, std::string* error) {
    // An open output is not reopened: the call only reports whether the format is accepted, and
    // the done handler is kept.
    if (IsOpen()) return QueryFormat(device, format);
    if (!OpenDevice(device, format, error)) return false;
    std::lock_guard lock(m_mutex);
    m_format = format;
    m_onDone = std::move(onDone);
    m_open = true;
    m_closing = false;
    m_resetRequested = false;
    m_abandon = false;
    // The flags are cleared before the thread starts, so it never sees a previous Reset or Close.
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool ThreadedAudioOutput::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool ThreadedAudioOutput::Queue(std::uint64_t tag, std::vector<unsigned char> data) {
    std::lock_guard lock(m_mutex);
    if (!m_open || m_closing) return false;
    m_queue.push_back({tag, std::move(data)});
    m_changed.notify_all();
    return true;
}

void ThreadedAudioOutput::Reset() {
    std::unique_lock lock(m_mutex);
    if (!m_open || m_closing) return;
    m_resetRequested = true;
    m_abandon = true;
    m_changed.notify_all();
    // Returns once the output thread has handed back every queued buffer and cleared
    // m_resetRequested.
    m_changed.wait(lock, [this] { return !m_resetRequested; });
}

void ThreadedAudioOutput::Close() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_open) return;
        m_closing = true;
        m_abandon = true;
        m_changed.notify_all();
    }
    // The join happens without the lock, which the thread needs to finish handing buffers back.
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_closing = false;
    m_abandon = false;
    m_onDone = nullptr;
}

bool ThreadedAudioOutput::SetVolume(std::uint32_t volume) {
    m_volume = volume;
    return true;
}

std::optional<std::uint32_t> ThreadedAudioOutput::GetVolume() const { return m_volume.load(); }

bool ThreadedAudioOutput::WaitUntilOrAbandoned(Clock& clock, Clock::Duration deadline) {
    std::unique_lock lock(m_mutex);
    // The wait's predicate is m_abandon, which Reset and Close set before they notify.
    return !clock.WaitUntil(lock, m_changed, deadline, [this] { return m_abandon.load(); });
}

void ThreadedAudioOutput::Run() {
    for (;;) {
        Pending next;
        if (!NextBuffer(next)) break;
        PlayWithVolume(next);
        // A buffer cut short by Reset or Close is reported as not played.
        const bool played = !Abandoning();
        Hand(std::move(next), played);
        std::lock_guard lock(m_mutex);
        m_busy = false;
        m_changed.notify_all();
    }
    CloseDevice();
}

// Waits for a buffer to play; a Reset or Close first hands back every
// queued buffer. False when the output is closing and nothing is left.
bool ThreadedAudioOutput::NextBuffer(Pending& next) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || m_resetRequested || !m_queue.empty(); });
        if (m_closing || m_resetRequested) {
            lock.unlock();
            // The lock is released so that the done handlers run without holding the mutex.
            HandBackAll();
            lock.lock();
            if (m_closing) return false;
            m_resetRequested = false;
            m_abandon = false;
            // Wakes the Reset that is waiting for m_resetRequested to clear.
            m_changed.notify_all();
            continue;
        }
        next = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        return true;
    }
}

void ThreadedAudioOutput::PlayWithVolume(const Pending& buffer) {
    const std::uint32_t volume = m_volume.load();
    if (volume == kFullVolume) {
        // At full volume the buffer plays without a copy.
        PlayBuffer(buffer.data.data(), buffer.data.size());
    } else {
        const auto scaled = Scaled(buffer.data, m_format, volume);
        PlayBuffer(scaled.data(), scaled.size());
    }
}

void ThreadedAudioOutput::HandBackAll() {
    DropPending();
    for (;;) {
        Pending buffer;
        {
            std::lock_guard lock(m_mutex);
            // Taking one buffer at a time also hands back buffers queued during a Reset, since
            // Queue only refuses them while closing.
            if (m_queue.empty()) return;
            buffer = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Hand(std::move(buffer), false);
    }
}

void ThreadedAudioOutput::Hand(Pending buffer, bool played) {
    DoneHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_onDone;
    }
    if (handler) handler(Done{buffer.tag, std::move(buffer.data), played});
}

}  // namespace vantra

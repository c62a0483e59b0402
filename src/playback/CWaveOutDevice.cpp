/*
 * Drives one output device from a byte ring. A producer reserves space with Lock, writes PCM and
 * commits with Unlock, which moves the write position. QueueNextBuffer copies the committed bytes
 * from the play position, resets them to silence, scales them by the volume factor and queues them
 * on the AudioOutput with a rising tag. OnBufferDone runs on the output's thread for each returned
 * buffer, counting played bytes and appending them to the capture file. One mutex guards the ring,
 * positions, counters and capture state; Close is called outside it because done notices take the
 * same lock.
 */
#include "playback/CWaveOutDevice.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <new>

#include "platform/FileError.h"

namespace vantra {

CWaveOutDevice::CWaveOutDevice(const WaveStreamDesc* desc, Mode mode, std::unique_ptr<AudioOutput> output)
    : m_output(std::move(output)), m_mode(mode) {
    // A missing desc leaves the ring length at 0, so Create and Open fail.
    if (desc) {
        m_desc = *desc;
        if (desc->format) m_format = *desc->format;
    } else {
        m_desc.ringLength = 0;
    }
    // The desc points at this device's own copy of the format rather than the caller's.
    m_desc.format = &m_format;
}

CWaveOutDevice::~CWaveOutDevice() {
    if (m_output) m_output->Close();
    std::lock_guard lock(m_mutex);
    if (m_capture) m_capture->Abort();
}

bool CWaveOutDevice::Create() {
    std::lock_guard lock(m_mutex);
    // Calling it again after success does nothing and returns true.
    if (!m_ring.empty()) return true;
    // At least 2 bytes are needed, because one byte always stays free.
    if (m_desc.ringLength < 2 || !m_output) return false;
    try {
        // The ring starts as silence, plus the two spare bytes past its length.
        m_ring.assign(m_desc.ringLength + 2, m_format.SilenceByte());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CWaveOutDevice::Open(std::string* error) {
    if (!Create()) {
        if (error) *error = "Can't allocate memory for sound buffer";
        return false;
    }
    // An open output is not reopened; only the format is checked.
    if (m_output->IsOpen()) return m_output->QueryFormat(m_desc.deviceNumber, m_format);
    const bool opened = m_output->Open(m_desc.deviceNumber, m_format,
                                       [this](AudioOutput::Done done) { OnBufferDone(std::move(done)); }, error);
    if (opened) {
        std::lock_guard lock(m_mutex);
        // This clears a stop from earlier, so a reopened device queues again.
        m_stopping = false;
    }
    return opened;
}

std::int32_t CWaveOutDevice::Lock(int /*offset*/, int bytes, unsigned char** region1, int* length1,
                                  unsigned char** region2, int* length2) {
    std::lock_guard lock(m_mutex);
    // Only one lock may be outstanding, and offset is ignored: writes always begin at the write
    // position.
    if (m_locked) return kRingInvalidCall;
    *region1 = *region2 = nullptr;
    *length1 = *length2 = 0;
    const int ring = GetRingLength();
    if (m_ring.empty() || bytes <= 0) return kRingInvalidArg;
    // One byte always stays free, so write never catches up with play.
    const int free = m_writePos < m_playPos ? m_playPos - m_writePos - 1 : ring - m_writePos + m_playPos - 1;
    if (bytes > free) return kRingInvalidArg;
    // A request that runs past the ring's end is split. With ring 8, write 6 and 4 bytes, region1
    // is 2 bytes at 6 and region2 is 2 bytes at 0.
    const int toEnd = ring - m_writePos;
    *region1 = m_ring.data() + m_writePos;
    *length1 = std::min(bytes, toEnd);
    if (bytes > toEnd) {
        *region2 = m_ring.data();
        *length2 = bytes - toEnd;
    }
    m_lockRegion1 = *region1;
    m_lockRegion2 = *region2;
    m_locked = true;
    return kRingOk;
}

std::int32_t CWaveOutDevice::Unlock(unsigned char* region1, int length1, unsigned char* region2, int length2) {
    std::lock_guard lock(m_mutex);
    // m_locked is cleared even when the arguments do not match the lock.
    if (!m_locked) return kRingInvalidCall;
    m_locked = false;
    if (region1 != m_lockRegion1 || region2 != m_lockRegion2 || length1 < 0 || length2 < 0) {
        return kRingInvalidArg;
    }
    const int ring = GetRingLength();
    // A wrapped write ends at length2; otherwise the position moves by length1, so write 6 plus 2
    // in ring 8 becomes 0.
    m_writePos = length2 != 0 ? length2 % ring : (m_writePos + length1) % ring;
    m_lockRegion1 = m_lockRegion2 = nullptr;
    return kRingOk;
}

// Copies the written bytes from play on (at most limit) out of the ring and
// clears them there to silence.
std::vector<unsigned char> CWaveOutDevice::TakePieces(int play, int write, int limit) {
    // Example with ring 8, play 6, write 3, limit 4: the first piece is 2 bytes at 6, the second
    // is 2 bytes at 0, and 1 written byte stays.
    const int ring = GetRingLength();
    int first = 0;
    int second = 0;
    if (write < play) {
        first = std::min(limit, ring - play);
        second = std::min(limit - first, write);
    } else {
        first = std::min(limit, write - play);
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(first + second));
    std::memcpy(data.data(), m_ring.data() + play, static_cast<std::size_t>(first));
    std::memcpy(data.data() + first, m_ring.data(), static_cast<std::size_t>(second));
    // The bytes taken become silence again in the ring.
    std::memset(m_ring.data() + play, m_format.SilenceByte(), static_cast<std::size_t>(first));
    std::memset(m_ring.data(), m_format.SilenceByte(), static_cast<std::size_t>(second));
    return data;
}

bool CWaveOutDevice::ApplyVolume(std::vector<unsigned char>& data) const {
    // A factor of exactly 1 leaves the data untouched.
    if (m_volumeFactor == 1.0f) return true;
    if (m_format.bitsPerSample == 16) {
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            // 16-bit samples are read as signed little-endian pairs; an odd trailing byte is left
            // as is.
            const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[i] | data[i + 1] << 8));
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<int>(s * m_volumeFactor)));
            data[i] = static_cast<unsigned char>(v);
            data[i + 1] = static_cast<unsigned char>(v >> 8);
        }
        return true;
    }
    if (m_format.bitsPerSample == 8) {
        // 8-bit samples are unsigned around 128, so they are scaled about that centre.
        for (auto& b : data) b = static_cast<unsigned char>(128 + static_cast<int>((b - 128) * m_volumeFactor));
        return true;
    }
    // Other sample sizes give false, which QueueNextBuffer reports as failure.
    return false;
}

bool CWaveOutDevice::QueueNextBuffer() {
    std::lock_guard lock(m_mutex);
    // A full queue or a stop in progress is not a failure: true, with nothing queued.
    if (m_queued >= kMaxQueued || m_stopping) return true;
    if (m_ring.empty() || !m_output || !m_output->IsOpen()) return false;
    const int align = std::max<int>(1, m_format.blockAlign);
    // Streaming takes 1024 frames at a time, while whole mode may take the entire ring; with
    // blockAlign 4 that is 4096 bytes per streaming buffer.
    const int frames = m_mode == kStreaming ? kStreamingFrames : GetRingLength() / align;
    // Equal positions mean nothing is written, so there is nothing to queue.
    if (m_writePos == m_playPos) return false;
    const int play = m_playPos;
    auto data = TakePieces(play, m_writePos, frames * align);
    const int bytes = static_cast<int>(data.size());
    if (!ApplyVolume(data)) return false;
    if (!m_output->Queue(m_nextTag++, std::move(data))) return false;
    ++m_queued;
    ++m_queuedTotal;
    // Play moves by the bytes actually taken, wrapping at the ring length.
    m_playPos = (play + bytes) % GetRingLength();
    return true;
}

void CWaveOutDevice::OnBufferDone(AudioOutput::Done done) {
    std::lock_guard lock(m_mutex);
    // Every returned buffer is counted, whether it was played or not.
    --m_queued;
    ++m_returned;
    if (!done.played) return;  // dropped by a reset: neither heard nor recorded
    // A write failure keeps its message, drops the writer and ends capturing, while playback goes
    // on.
    if (m_capturing && !m_stopping && m_capture) {
        try {
            m_capture->Write(done.data.data(), done.data.size());
        } catch (const FileError& e) {
            m_captureError = std::string("Failed to write file\n ") + e.what();
            m_capture.reset();
            m_capturing = false;
        }
    }
    m_playedBytes += static_cast<std::int64_t>(done.data.size());
}

bool CWaveOutDevice::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set first so that done notices arriving during Close neither record nor let new buffers
        // be queued.
        m_stopping = true;
    }
    // Outside the lock: closing waits for the output's thread, whose done
    // notices take the lock.
    if (m_output) m_output->Close();
    std::lock_guard lock(m_mutex);
    // After Close no done notice can arrive, so the capture file is finished under the lock.
    FinishCapture();
    m_queued = 0;
    // This releases any Lock left outstanding, so the next producer call is accepted.
    m_locked = false;
    return true;
}

void CWaveOutDevice::FinishCapture() {
    if (m_capture) {
        try {
            m_capture->Close();
        } catch (const FileError& e) {
            // A failed save keeps its message; the writer is dropped either way.
            m_captureError = std::string("Failed to save file\n ") + e.what();
        }
        m_capture.reset();
    }
    m_capturing = false;
}

void CWaveOutDevice::Reset() {
    if (!m_output || !m_output->IsOpen()) return;
    // The reset runs outside the lock like Close; zeroing both positions discards whatever was
    // written but not queued.
    m_output->Reset();
    std::lock_guard lock(m_mutex);
    m_playPos = m_writePos = 0;
    m_queued = 0;
}

int CWaveOutDevice::GetPositions(int* play, int* write) const {
    std::lock_guard lock(m_mutex);
    if (play) *play = m_playPos;
    if (write) *write = m_writePos;
    return 0;
}

void CWaveOutDevice::SetPlayPosition(int bytes) {
    std::lock_guard lock(m_mutex);
    const int ring = GetRingLength();
    // Negative offsets wrap forward: ring 8 and bytes -3 give (-3 + 8) % 8 = 5.
    if (ring > 0) m_playPos = ((bytes % ring) + ring) % ring;
}

std::int64_t CWaveOutDevice::GetPlayedBytes() const {
    std::lock_guard lock(m_mutex);
    return m_playedBytes;
}

bool CWaveOutDevice::IsOpen() const { return m_output && m_output->IsOpen(); }

void CWaveOutDevice::SetVolumeFactor(int percent) {
    std::lock_guard lock(m_mutex);
    // 50 percent gives a factor of 0.5 for later buffers.
    m_volumeFactor = static_cast<float>(percent) / 100.0f;
}

float CWaveOutDevice::GetVolumeFactor() const {
    std::lock_guard lock(m_mutex);
    return m_volumeFactor;
}

bool CWaveOutDevice::GetVolume(std::uint32_t* volume) const {
    if (!m_output || !volume) return false;
    const auto value = m_output->GetVolume();
    if (!value) return false;
    *volume = *value;
    return true;
}

bool CWaveOutDevice::SetVolume(std::uint32_t volume) { return m_output && m_output->SetVolume(volume); }

int CWaveOutDevice::StartCapture(bool flag, const std::filesystem::path& path) {
    std::lock_guard lock(m_mutex);
    m_capturing = flag;
    m_capturePath = path;
    m_captureFile.clear();
    // With no flag or no path no writer is made, and OnBufferDone records only when a writer
    // exists.
    if (!flag || path.empty()) return 0;
    try {
        m_capture = std::make_unique<WavWriter>(path, m_format);
        m_captureFile = path;
    } catch (const FileError& e) {
        m_captureError = std::string("Failed to open file\n ") + e.what();
        m_capturing = false;
        return 1;
    }
    return 0;
}

std::filesystem::path CWaveOutDevice::CaptureFile() const {
    std::lock_guard lock(m_mutex);
    return m_captureFile;
}

std::string CWaveOutDevice::TakeCaptureError() {
    std::lock_guard lock(m_mutex);
    // The message is handed out once and then emptied.
    return std::exchange(m_captureError, {});
}

bool CWaveOutDevice::IsCapturing() const {
    std::lock_guard lock(m_mutex);
    return m_capturing;
}

int CWaveOutDevice::GetQueuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_queued;
}

int CWaveOutDevice::GetReturnedCount() const {
    std::lock_guard lock(m_mutex);
    return m_returned;
}

int CWaveOutDevice::ProbeDevice(const AudioOutput& output, int device, const WaveFormat& format, std::string* name) {
    if (name) name->clear();
    const auto devices = output.ListDevices();
    // A device number outside the listed devices gives -1 with the name left empty.
    if (device < 0 || device >= static_cast<int>(devices.size())) return -1;
    if (!output.QueryFormat(device, format)) return -1;
    if (name) *name = devices[static_cast<std::size_t>(device)].name;
    return device;
}

}  // namespace vantra

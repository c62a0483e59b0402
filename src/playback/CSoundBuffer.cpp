/*
 * A byte ring with read and write indices under one mutex: Write fills from the write index, and
 * MixInto consumes from the read index by blending the ring's samples into caller buffers. The
 * ring keeps one byte free, so equal indices mean empty. Buffered and MixPiece take no lock and
 * are called with the mutex held.
 */
#include "playback/CSoundBuffer.h"

#include <algorithm>
#include <new>

namespace vantra {

int CSoundBuffer::Create(int size) {
    std::lock_guard lock(m_mutex);
    try {
        // Sizes below 2 are raised to 2, so the modulo arithmetic always has a non-zero size; on
        // allocation failure the positions are not reset.
        m_data.assign(static_cast<std::size_t>(std::max(size, 2)), 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    m_read = m_write = 0;
    return 0;
}

void CSoundBuffer::GetPositions(int* read, int* write) const {
    std::lock_guard lock(m_mutex);
    if (read) *read = m_read;
    if (write) *write = m_write;
}

void CSoundBuffer::SetReadPosition(int offset) {
    std::lock_guard lock(m_mutex);
    const int size = static_cast<int>(m_data.size());
    // The double modulo maps negatives into range: offset -3 with size 10 gives 7. With no data
    // the position is left alone.
    if (size > 0) m_read = ((offset % size) + size) % size;
}

int CSoundBuffer::Buffered() const {
    const int size = static_cast<int>(m_data.size());
    // Example: size 10, read 8 and write 3 give 10 - 8 + 3 = 5 bytes.
    return m_write >= m_read ? m_write - m_read : size - m_read + m_write;
}

int CSoundBuffer::Write(const unsigned char* data, int n) {
    std::lock_guard lock(m_mutex);
    const int size = static_cast<int>(m_data.size());
    // At most size - 1 - buffered bytes are taken: with size 10 and 4 bytes buffered, a write of 8
    // stores 5.
    const int taken = std::clamp(n, 0, std::max(0, size - 1 - Buffered()));
    for (int i = 0; i < taken; ++i) {
        m_data[static_cast<std::size_t>(m_write)] = data[i];
        m_write = (m_write + 1) % size;
    }
    return taken;
}

std::int16_t CSoundBuffer::MixSample(std::int16_t a, std::int16_t b, float volume) {
    const float half = 32768.0f / 65535.0f;
    // Each sample is mapped into 0 through 1 and blended: two values of about 0.25 give 2 x 0.25 x
    // 0.25 = 0.125, about -24576; silence mixed with silence gives 0.
    const float x = (static_cast<float>(a) + 32768.0f) / 65535.0f;
    const float y = (static_cast<float>(b) + 32768.0f) / 65535.0f * volume;
    const float r = (x > half || y > half) ? 2.0f * (x + y) - 2.0f * x * y - 1.0f : 2.0f * x * y;
    const float value = r * 65535.0f - 32768.0f;
    return static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

int CSoundBuffer::MixPiece(unsigned char* destination, int bytes) {
    const int size = static_cast<int>(m_data.size());
    // An odd last byte stays in the ring, and the read index never passes the write index.
    const int samples = std::min(bytes, Buffered()) / 2;
    for (int i = 0; i < samples; ++i) {
        // A sample may straddle the ring end, so its high byte is taken modulo the size.
        const auto b = static_cast<std::int16_t>(m_data[static_cast<std::size_t>(m_read)] |
                                                 m_data[static_cast<std::size_t>((m_read + 1) % size)] << 8);
        unsigned char* d = destination + 2 * i;
        const auto a = static_cast<std::int16_t>(d[0] | d[1] << 8);
        const auto mixed = static_cast<std::uint16_t>(MixSample(a, b, m_volume));
        d[0] = static_cast<unsigned char>(mixed);
        d[1] = static_cast<unsigned char>(mixed >> 8);
        m_read = (m_read + 2) % size;
    }
    return samples * 2;
}

void CSoundBuffer::MixInto(unsigned char* first, int firstBytes, unsigned char* second, int secondBytes) {
    std::lock_guard lock(m_mutex);
    if (m_data.empty()) return;
    // The second piece goes on from the read index that the first piece left.
    if (first) MixPiece(first, firstBytes);
    if (second) MixPiece(second, secondBytes);
}

}  // namespace vantra

#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "playback/WaveFormat.h"

namespace vantra {

// A standalone 16-bit PCM ring that mixes what it holds into destination
// buffers with a soft rule that cannot clip (MixSample).
class CSoundBuffer {
public:
    // Allocates size zeroed bytes; 0 on success, 1 when the memory cannot be had.
    int Create(int size);
    void GetPositions(int* read, int* write) const;
    // Read position = offset modulo the size.
    void SetReadPosition(int offset);
    // Appends bytes at the write position (wrapping); returns the count taken,
    // which leaves one byte free so a full ring never looks empty.
    int Write(const unsigned char* data, int n);
    void SetPlaying() { m_playing = true; }
    void ClearPlaying() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    int GetVolume() const { return static_cast<int>(m_volume * 100.0f); }
    void SetVolume(int percent) { m_volume = static_cast<float>(percent) / 100.0f; }
    void SetFormat(const WaveFormat& format) { m_format = format; }

    // Mixes the buffered samples, from the read position towards the write
    // position, into one or two destination pieces of 16-bit samples, and
    // moves the read position on by what was used.
    void MixInto(unsigned char* first, int firstBytes, unsigned char* second, int secondBytes);

    // a' = (a + 32768) / 65535, b' = (b + 32768) / 65535 x volume; when
    // either is above 32768 / 65535, r = 2 (a' + b') - 2 a' b' - 1, else
    // r = 2 a' b'; the result is r x 65535 - 32768, truncated.
    static std::int16_t MixSample(std::int16_t a, std::int16_t b, float volume);

private:
    int Buffered() const;
    int MixPiece(unsigned char* destination, int bytes);

    mutable std::mutex m_mutex;
    std::vector<unsigned char> m_data;
    int m_read = 0;
    int m_write = 0;
    WaveFormat m_format;
    bool m_playing = false;
    float m_volume = 1.0f;
};

}  // namespace vantra

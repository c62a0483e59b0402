/*
 * Plays one PCM block through a read position that wraps at the block's end. Read copies and moves
 * the position on, while Mix lays the block over a destination without moving it, so a caller can
 * mix a stretch and then move the position with Read or SetReadOffset. 8-bit data is mixed byte by
 * byte, 16-bit data as little-endian signed samples.
 */
#include "playback/CSampleBlock.h"

#include <algorithm>
#include <cstring>

namespace vantra {
namespace {

std::int16_t LoadSample(const unsigned char* p) {
    // Builds a little-endian 16-bit value and reads it as signed: bytes 0x00 0x80 give -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

void StoreSample(unsigned char* p, int value) {
    // Clamping comes first, so an out-of-range sum does not wrap: 40000 is stored as 32767.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

CSampleBlock::CSampleBlock(std::vector<unsigned char> data, const WaveFormat* format)
    : m_data(std::move(data)), m_format(format) {}

int CSampleBlock::Read(unsigned char* destination, int count) {
    // A count of zero or below, or an empty block, returns count with the destination untouched.
    if (count <= 0 || m_data.empty()) return count;
    std::size_t remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        // Copies up to the block end, wraps to 0 and goes on: a 100-byte block read at 90 for 25
        // bytes copies 10 bytes, then 15 from the start, leaving the position at 15.
        const std::size_t piece = std::min(remaining, m_data.size() - m_readPos);
        std::memcpy(destination, m_data.data() + m_readPos, piece);
        destination += piece;
        remaining -= piece;
        m_readPos += piece;
        if (m_readPos == m_data.size()) m_readPos = 0;
    }
    return count;
}

int CSampleBlock::Mix(unsigned char* destination, int count) const {
    if (count <= 0 || m_data.empty()) return count;
    // A null format is mixed as 8-bit.
    if (m_format && m_format->bitsPerSample == 16) {
        Mix16(destination, count);
    } else {
        Mix8(destination, count);
    }
    return count;
}

void CSampleBlock::Mix8(unsigned char* destination, int count) const {
    std::size_t pos = m_readPos;
    for (int i = 0; i < count; ++i) {
        // 8-bit samples are unsigned, so the byte average is the midpoint of the two waves.
        destination[i] = static_cast<unsigned char>((destination[i] + m_data[pos]) / 2);
        if (++pos == m_data.size()) pos = 0;
    }
}

// Silence followed by silence in the destination takes the stroke at full
// level; anything else is averaged with it, so strokes never clip.
void CSampleBlock::Mix16(unsigned char* destination, int count) const {
    const std::size_t blockSamples = m_data.size() / 2;
    if (blockSamples == 0) return;
    // The byte position is halved to a sample index, so an odd position rounds down.
    std::size_t pos = m_readPos / 2;
    if (pos >= blockSamples) pos = 0;
    const int samples = count / 2;
    for (int i = 0; i < samples; ++i) {
        unsigned char* d = destination + 2 * i;
        const int s = LoadSample(m_data.data() + 2 * pos);
        const int current = LoadSample(d);
        if (current == 0 && LoadSample(d + 2) == 0) {
            StoreSample(d, s);
        } else {
            StoreSample(d, (current + s) / 2);
        }
        if (++pos == blockSamples) pos = 0;
    }
}

void CSampleBlock::SetReadOffset(int offset) {
    // Clamped to 0 through the length; a position at the end wraps to 0, as Read does.
    m_readPos = static_cast<std::size_t>(std::clamp(offset, 0, GetLength()));
    if (m_readPos == m_data.size()) m_readPos = 0;
}

}  // namespace vantra

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "playback/WaveFormat.h"

namespace vantra {

// One PCM block of a sample, with a read position that loops over it: a note
// longer than its block repeats the block seamlessly, and each read goes on
// where the previous one stopped.
class CSampleBlock {
public:
    // data must hold at least one byte; format is the owning sample's (not owned).
    CSampleBlock(std::vector<unsigned char> data, const WaveFormat* format);

    int GetLength() const { return static_cast<int>(m_data.size()); }
    const unsigned char* GetData() const { return m_data.data(); }
    const WaveFormat* GetFormat() const { return m_format; }
    // Bytes from the data start to the read position.
    int GetReadOffset() const { return static_cast<int>(m_readPos); }

    // Copies count bytes from the read position, looping over the block, and
    // moves the read position on. Returns count.
    int Read(unsigned char* destination, int count);

    // Lays count bytes of the block, from the read position and looping,
    // over the destination (averaging, see MixSamples16); the read position
    // stays. For 16-bit data the destination must allow reading one sample
    // past the range (never written). Returns count.
    int Mix(unsigned char* destination, int count) const;

    // Read position = data start + offset (clamped to the block).
    void SetReadOffset(int offset);

private:
    void Mix8(unsigned char* destination, int count) const;
    void Mix16(unsigned char* destination, int count) const;

    std::vector<unsigned char> m_data;
    const WaveFormat* m_format;
    std::size_t m_readPos = 0;
};

}  // namespace vantra

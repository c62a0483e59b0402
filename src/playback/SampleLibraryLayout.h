#pragma once

#include <cstdint>

namespace vantra {

// Fixed numbers of the sample library file (.mpl): a format mark, the
// library's wave format, the sample count and an offset table, then per
// sample a description and 41 length-prefixed PCM blocks.
namespace mpl {

// A format mark of this value or more says the wave format and count follow.
inline constexpr std::uint32_t kHeaderMark = 65536;
inline constexpr std::uint64_t kWaveFormatOffset = 4;
inline constexpr std::uint64_t kCountOffset = 22;
inline constexpr std::uint64_t kOffsetTable = 26;  // entry of sample n at 22 + 4 n
inline constexpr int kBlocksPerSample = 41;
// Entry 41 of a loaded sample: one second of silence made by the loader.
inline constexpr int kSilenceBlock = 41;
inline constexpr int kBlockEntries = 42;
// Block 2 of a pipes sample is its drone; drum tremolos play block 9.
inline constexpr int kDroneBlock = 2;
inline constexpr int kTremoloBlock = 9;

}  // namespace mpl
}  // namespace vantra

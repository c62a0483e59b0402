#pragma once

#include <cstdint>

namespace vantra {

// What a compressed input may inflate to, checked as it inflates, the same
// for every one the program reads (gzip-compressed MusicXML, compressed
// MusicXML containers, its own score and collection files): never more
// than a cap, and, once past a few megabytes, never more than so many times
// the compressed bytes read so far. Real scores compress by about 50 to 1
// at most (a book of 216 tunes as MusicXML); a "bomb" of repeated bytes
// compresses by 1000 to 1 and is refused after a few megabytes, before it
// costs more memory or time than a real score would.
struct InflationGuard {
    // The cap on a score's inflated bytes.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{64} << 20;
    // The ratio is checked from this many inflated bytes on.
    static constexpr std::uint64_t kRatioFrom = std::uint64_t{4} << 20;
    static constexpr std::uint64_t kMaxRatio = 250;

    // Whether inflating may go on with inflated bytes out of consumed
    // compressed bytes, under cap.
    static constexpr bool Allows(std::uint64_t inflated, std::uint64_t consumed, std::uint64_t cap = kMaxBytes) {
        if (inflated > cap) return false;
        return inflated <= kRatioFrom || inflated / kMaxRatio <= consumed;
    }
};

}  // namespace vantra

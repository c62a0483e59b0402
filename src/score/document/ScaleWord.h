#pragma once

#include <cstdint>

namespace vantra {

// The zoom word of a score: the percent in bits 0-11 and four view bits.
struct ScaleWord {
    static constexpr uint16_t kPercentMask = 0x0FFF;
    static constexpr uint16_t kContainerZoom = 0x1000;  // zoom set by an embedding container
    static constexpr uint16_t kFitHeight = 0x2000;
    static constexpr uint16_t kFitWidth = 0x4000;
    static constexpr uint16_t kPageView = 0x8000;
    // Fit width at 100 %: what a missing or unusable zoom word becomes.
    static constexpr uint16_t kDefault = 16484;
    // Below this the word holds no usable zoom.
    static constexpr uint16_t kMinimumUsable = 10;

    static constexpr int Percent(uint16_t word) { return word & kPercentMask; }
    // The zoom factor of a word: its percent divided by 100.
    static constexpr float Factor(uint16_t word) { return static_cast<float>(Percent(word)) / 100.0f; }
    static constexpr bool IsPageView(uint16_t word) { return (word & kPageView) != 0; }
};

}  // namespace vantra

#pragma once

#include <algorithm>
#include <cmath>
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

    // The zoom word counts its percent in the units the score is laid out
    // in on screen, 1.34 of them to a percent of the zoom box: a zoom factor
    // of 1.34 is the score at its true size, the zoom box's "100%".
    static constexpr float kTrueSize = 1.34f;
    // The percent of its true size a zoom factor shows the score at.
    static int ShownPercent(float zoom) { return static_cast<int>(std::lround(zoom * 100.0f / kTrueSize)); }
    // The zoom word's percent for a percent of the true size (truncated, in
    // single precision, held below the view bits). Where the truncated word
    // shows a percent less (120 % is 160.8 units, and 160 of them show as
    // 119 %) the next word up is taken, which shows the percent asked for.
    static uint16_t WordOfShownPercent(int percent) {
        const float units = static_cast<float>(percent) * kTrueSize;
        int word = std::clamp(static_cast<int>(units), 0, static_cast<int>(kPercentMask));
        if (word < kPercentMask && ShownPercent(Factor(static_cast<uint16_t>(word))) < percent) ++word;
        return static_cast<uint16_t>(word);
    }
};

}  // namespace vantra

#pragma once

#include <array>
#include <cstdint>

namespace vantra {

// The Sound page's options a playback reads when it starts.
struct PlaybackOptions {
    bool continuePlaying = false;   // go on with the next score when one ends
    bool tabGroupsAsParts = false;  // the scores of other tab groups sound together with the first
    bool graceFollowsTempo = false;
    bool strictTempo = false;       // every beat block lasts exactly one beat
    bool metronome = false;
    int metronomeSample = 0;        // 1-based sample number; 0: none
    int leadInBeats = 0;
    int voiceCount = 20;            // voices beyond this many are not played
    // Gracenote values by shape, in milliseconds: the default (shape 0),
    // shapes 1 to 9, then the instrument's own set (shapes 10 to 14).
    std::array<std::uint16_t, 15> gracenoteLengths{40, 30, 35, 40, 45, 50, 55, 60, 80, 100,
                                                   40, 40, 40, 40, 40};
};

}  // namespace vantra

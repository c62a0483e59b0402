#pragma once

#include <array>
#include <string>
#include <vector>

namespace vantra {

class ConfigSettingsTable;

// The Sound page of Preferences: default sample, gracenote openness,
// pointing and beat emphasis, tempos, metronome, lead-in, output device and
// playback options.
struct SoundPageValues {
    int defaultSample = 0;        // 111
    int openness = 0;             // 108
    int savedOpenness = 0;        // the openness to restore after a drum sample
    int pointing = 0;             // 109
    int beatPercent = 0;          // 110, low byte - 50
    std::array<bool, 4> beats{};  // 110, bits 0x100 .. 0x800
    int tempo = 0;                // 112
    int doublingTempo = 0;        // 113
    int leadInBeats = 0;          // 115
    bool playWhileComposing = false;  // 1
    bool graceByTempo = false;        // 116
    bool groupsAsParts = true;        // 106
    bool strictTempo = true;          // 117
    int outputDevice = 0;             // 107
    bool metronome = false;           // 296
    int metronomeSample = -1;         // 297 - 1

    static SoundPageValues Load(const ConfigSettingsTable& table);
    void Apply(ConfigSettingsTable& table) const;

    static int EmphasisWord(int percent, const std::array<bool, 4>& beats);
    static void SplitEmphasisWord(int word, int& percent, std::array<bool, 4>& beats);

    // The rules a change on the page follows: strict tempo off turns the
    // metronome off; the metronome on needs a sample and a lead-in of at
    // least one beat; off, it has no sample and no lead-in.
    void FollowMetronomeRules();
    // A drum sample plays no open gracenotes: the openness shows 0 and the
    // previous value comes back with a pipe sample.
    void FollowSampleKind(bool drums);
};

// The score kind of a sample description: 0 pipes ("P"), 1 drums ("D"), 2 other.
int ScoreKindOfSample(const std::vector<std::string>& descriptions, int index);

}  // namespace vantra

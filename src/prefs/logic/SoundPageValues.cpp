/*
 * Moves the Sound page's values between the numbered settings table and a SoundPageValues, and
 * holds the rules the page applies while the user edits it. Load reads each field from its setting
 * and Apply writes them back, packing the beat percent and beats into one emphasis word and
 * storing the metronome sample one higher. FollowMetronomeRules and FollowSampleKind adjust fields
 * in place between those two calls, and ScoreKindOfSample tells the page which kind a chosen
 * sample is.
 */
#include "prefs/logic/SoundPageValues.h"

#include <algorithm>

#include "settings/ConfigSettingsTable.h"
#include "settings/SampleKind.h"

namespace vantra {

// The low byte holds the percent plus 50 after clamping to -50..205, and bit 0x100 << i marks beat
// i: 20 percent with beats 0 and 2 gives 70 + 0x100 + 0x400 = 0x546. A zero percent gives plain
// 50, with no beat bits.
int SoundPageValues::EmphasisWord(int percent, const std::array<bool, 4>& beats) {
    if (percent == 0) return 50;
    int word = std::clamp(percent, -50, 205) + 50;
    for (int i = 0; i < 4; ++i) {
        if (beats[static_cast<size_t>(i)]) word += 0x100 << i;
    }
    return word;
}

void SoundPageValues::SplitEmphasisWord(int word, int& percent, std::array<bool, 4>& beats) {
    // Reverses EmphasisWord: 0x546 gives 70 - 50 = 20 percent and beats 0 and 2.
    percent = (word & 0xFF) - 50;
    for (int i = 0; i < 4; ++i) beats[static_cast<size_t>(i)] = (word & (0x100 << i)) != 0;
}

SoundPageValues SoundPageValues::Load(const ConfigSettingsTable& t) {
    SoundPageValues v;
    v.playWhileComposing = t.GetSettingInt(1) != 0;
    v.groupsAsParts = t.GetSettingInt(106) != 0;
    v.outputDevice = t.GetSettingInt(107);
    v.openness = t.GetSettingInt(108);
    v.savedOpenness = v.openness;
    v.pointing = t.GetSettingInt(109);
    SplitEmphasisWord(t.GetSettingInt(110), v.beatPercent, v.beats);
    v.defaultSample = t.GetSettingInt(111);
    v.tempo = t.GetSettingInt(112);
    v.doublingTempo = t.GetSettingInt(113);
    v.leadInBeats = t.GetSettingInt(115);
    v.graceByTempo = t.GetSettingInt(116) != 0;
    v.strictTempo = t.GetSettingInt(117) != 0;
    v.metronome = t.GetSettingInt(296) != 0;
    // Setting 297 holds the sample plus one, so a stored 0 reads as -1, no sample.
    v.metronomeSample = t.GetSettingInt(297) - 1;
    return v;
}

void SoundPageValues::Apply(ConfigSettingsTable& t) const {
    t.SetSettingInt(115, leadInBeats, 0);
    t.SetSettingInt(106, groupsAsParts, 0);
    t.SetSettingInt(107, outputDevice, 0);
    t.SetSettingInt(108, openness, 0);
    t.SetSettingInt(109, pointing, 0);
    t.SetSettingInt(110, EmphasisWord(beatPercent, beats), 0);
    t.SetSettingInt(111, defaultSample, 0);
    t.SetSettingInt(112, tempo, 0);
    t.SetSettingInt(113, doublingTempo, 0);
    t.SetSettingInt(116, graceByTempo, 0);
    t.SetSettingInt(117, strictTempo, 0);
    t.SetSettingInt(296, metronome, 0);
    t.SetSettingInt(297, metronomeSample + 1, 0);
    t.SetSettingInt(1, playWhileComposing, 0);
}

void SoundPageValues::FollowMetronomeRules() {
    if (!strictTempo) metronome = false;
    if (metronome) {
        metronomeSample = std::max(metronomeSample, 0);
        leadInBeats = std::max(leadInBeats, 1);
    } else {
        metronomeSample = -1;
        leadInBeats = 0;
    }
}

void SoundPageValues::FollowSampleKind(bool drums) {
    if (drums) {
        // Only a nonzero openness is saved, so two drum samples in a row still keep the pipe value
        // to restore.
        if (openness != 0) savedOpenness = openness;
        openness = 0;
    } else {
        openness = savedOpenness;
    }
}

int ScoreKindOfSample(const std::vector<std::string>& descriptions, int index) {
    if (index < 0 || static_cast<size_t>(index) >= descriptions.size()) return 0;
    return static_cast<int>(SampleKindOf(descriptions[static_cast<size_t>(index)]));
}

}  // namespace vantra

#pragma once

#include <array>
#include <string>

#include "playback/SoundControls.h"

namespace vantra {

class ConfigSettingsTable;

// What the sound panel decides, without its widgets: the eight sliders
// (four volumes 0 to 100, tempo, gracing, pointing and beating 50 to 150
// percent), the beat-emphasis toggles, the value display that follows the
// slider touched last, the play clock and which play buttons are on.
class SoundPanelState {
public:
    enum Slider { kSeconds, kMelody, kDrones, kMaster, kTempo, kGracing, kPointing, kBeating, kSliderCount };
    struct Range {
        int minimum;
        int maximum;
    };

    // Numbered settings of the volumes the panel keeps.
    static constexpr int kSettingDronesVolume = 309;
    static constexpr int kSettingSecondsVolume = 310;
    static constexpr int kSettingMelodyVolume = 317;
    static constexpr int kPercentNormal = 100;

    SoundPanelState();

    static Range RangeOf(Slider slider);
    int Value(Slider slider) const { return m_values[slider]; }
    // Clamped to the slider's range.
    void SetValue(Slider slider, int value);
    // Keypad + and -: one percent on the tempo slider, within 50 to 150.
    void StepTempo(int delta);
    // Tempo, gracing, pointing and beating back to 100 %, the beat toggles
    // off, the clock at 00:00. The display keeps following its slider, but
    // shows its new value only when the slider is touched again.
    void Reset();

    // Beat toggles 0 (first) to 3 (fourth): bits 0x100 to 0x800 of the mask.
    void ToggleBeat(int beat);
    bool BeatOn(int beat) const;
    int BeatMask() const { return m_beatMask; }

    // The volumes from the settings (a missing or odd value gives 100) and
    // back, as the panel's Close stores them.
    void LoadVolumes(const ConfigSettingsTable& settings);
    void StoreVolumes(ConfigSettingsTable& settings) const;

    // What the sound thread reads.
    SoundControlValues Snapshot() const;

    // The value display: the slider touched last (none: it shows 100).
    void Touch(Slider slider);
    int Followed() const { return m_followed; }
    int DisplayedValue() const { return m_displayed; }
    std::string DisplayText() const;
    // The effective tempo (the score's tempo times the tempo slider) in beats
    // per minute while a playback runs, 0 when none: the value display shows
    // it for the tempo slider meanwhile.
    void SetPlayingTempo(int beatsPerMinute);
    int SliderDisplayValue(Slider slider) const;

    // The clock as "MM:SS", from the sound thread's clock-font text.
    void SetClockGlyphs(const std::string& glyphs);
    const std::string& ClockText() const { return m_clock; }

    // Play needs neither a loop possible nor a playback running, Play loop a
    // loop possible, Stop a playback running.
    static bool PlayEnabled(bool loopPossible, bool playing) { return !loopPossible && !playing; }
    static bool LoopEnabled(bool loopPossible, bool /*playing*/) { return loopPossible; }
    static bool StopEnabled(bool /*loopPossible*/, bool playing) { return playing; }

private:
    std::array<int, kSliderCount> m_values{};
    int m_beatMask = 0;
    int m_followed = -1;
    int m_displayed = kPercentNormal;
    int m_playingTempo = 0;
    std::string m_clock = "00:00";
};

}  // namespace vantra

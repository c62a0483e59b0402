/*
 * Keeps the sound panel's slider values, beat toggles, value display and clock text as plain
 * state. Every slider write goes through SetValue, which clamps the value to RangeOf and refreshes
 * the display when that slider is the followed one. LoadVolumes and StoreVolumes move the three
 * stored volumes to and from the numbered settings, and Snapshot copies everything into the values
 * the sound thread reads.
 */
#include "playback/SoundPanelState.h"

#include <algorithm>
#include <cstdio>

#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

constexpr int kBeatBits[] = {0x100, 0x200, 0x400, 0x800};

// Relies on the enum order: the four volumes come first, so any slider up to kMaster is a volume.
bool IsVolume(SoundPanelState::Slider slider) { return slider <= SoundPanelState::kMaster; }

int VolumeSetting(SoundPanelState::Slider slider) {
    switch (slider) {
    case SoundPanelState::kSeconds: return SoundPanelState::kSettingSecondsVolume;
    case SoundPanelState::kMelody: return SoundPanelState::kSettingMelodyVolume;
    case SoundPanelState::kDrones: return SoundPanelState::kSettingDronesVolume;
    // kMaster and the percent sliders have no stored setting; only the three stored volumes reach
    // this function.
    default: return 0;
    }
}

}  // namespace

SoundPanelState::SoundPanelState() { m_values.fill(kPercentNormal); }

SoundPanelState::Range SoundPanelState::RangeOf(Slider slider) {
    return IsVolume(slider) ? Range{0, 100} : Range{50, 150};
}

void SoundPanelState::SetValue(Slider slider, int value) {
    const Range range = RangeOf(slider);
    // For example, a tempo of 170 becomes 150 and a volume of -5 becomes 0.
    m_values[slider] = std::clamp(value, range.minimum, range.maximum);
    if (m_followed == slider) m_displayed = SliderDisplayValue(slider);
}

void SoundPanelState::StepTempo(int delta) {
    m_followed = kTempo;
    SetValue(kTempo, m_values[kTempo] + delta);
}

void SoundPanelState::Reset() {
    for (Slider slider : {kTempo, kGracing, kPointing, kBeating}) m_values[slider] = kPercentNormal;
    m_beatMask = 0;
    m_clock = "00:00";
    // With no slider followed the display shows 100; otherwise it keeps its old value until the
    // next Touch.
    if (m_followed < 0) m_displayed = kPercentNormal;
}

void SoundPanelState::ToggleBeat(int beat) {
    // Beats outside 0 to 3 are ignored, so the mask only ever holds bits from kBeatBits.
    if (beat < 0 || beat > 3) return;
    m_beatMask ^= kBeatBits[beat];
}

bool SoundPanelState::BeatOn(int beat) const { return beat >= 0 && beat <= 3 && (m_beatMask & kBeatBits[beat]); }

void SoundPanelState::LoadVolumes(const ConfigSettingsTable& settings) {
    for (Slider slider : {kSeconds, kMelody, kDrones}) {
        const std::string& text = settings.GetSettingString(VolumeSetting(slider));
        // An empty setting loads as 100; any other value is read as an integer and clamped by
        // SetValue to 0 to 100.
        SetValue(slider, text.empty() ? kPercentNormal : settings.GetSettingInt(VolumeSetting(slider)));
    }
}

void SoundPanelState::StoreVolumes(ConfigSettingsTable& settings) const {
    for (Slider slider : {kSeconds, kMelody, kDrones}) settings.SetSettingInt(VolumeSetting(slider), m_values[slider], 0);
}

SoundControlValues SoundPanelState::Snapshot() const {
    SoundControlValues values;
    // The tempo percent becomes a factor: 85 gives 0.85 and 150 gives 1.5.
    values.tempoFactor = static_cast<float>(m_values[kTempo]) / 100.0f;
    values.melodyVolume = m_values[kMelody];
    values.dronesVolume = m_values[kDrones];
    values.secondsVolume = m_values[kSeconds];
    values.masterVolume = m_values[kMaster];
    values.gracing = m_values[kGracing];
    values.pointing = m_values[kPointing];
    values.beating = m_values[kBeating];
    values.beatMask = m_beatMask;
    return values;
}

void SoundPanelState::Touch(Slider slider) {
    m_followed = slider;
    m_displayed = SliderDisplayValue(slider);
}

int SoundPanelState::SliderDisplayValue(Slider slider) const {
    // While a playback runs, the tempo slider shows beats per minute instead of its percent.
    if (slider == kTempo && m_playingTempo > 0) return m_playingTempo;
    return m_values[slider];
}

std::string SoundPanelState::DisplayText() const {
    char text[16];
    // Zero-padded to three digits: 85 gives "085" and 150 gives "150".
    std::snprintf(text, sizeof text, "%03d", m_displayed);
    return text;
}

void SoundPanelState::SetPlayingTempo(int beatsPerMinute) {
    m_playingTempo = std::max(0, beatsPerMinute);
    if (m_followed == kTempo) m_displayed = SliderDisplayValue(kTempo);
}

void SoundPanelState::SetClockGlyphs(const std::string& glyphs) {
    // 'Q' to 'Z' are the digits 0 to 9, '[' the colon.
    std::string text;
    // For example, "QR[TZ" becomes "01:39"; any other character becomes a space.
    for (char c : glyphs) text += (c >= 'Q' && c <= 'Z') ? static_cast<char>('0' + (c - 'Q')) : (c == '[' ? ':' : ' ');
    m_clock = text;
}

}  // namespace vantra

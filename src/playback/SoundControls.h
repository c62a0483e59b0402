#pragma once

#include <string>

namespace vantra {

// What the sound panel sets while a playback runs; the sound thread reads it
// every tick. Volumes and expression in percent.
struct SoundControlValues {
    float tempoFactor = 1.0f;
    int melodyVolume = 100;
    int dronesVolume = 100;
    int secondsVolume = 100;
    int masterVolume = 100;
    int gracing = 100;
    int pointing = 100;
    int beating = 100;
    int beatMask = 0;
};

// The sound panel as the sound thread sees it. Called on the sound thread:
// implementations hand values across threads safely.
class SoundControls {
public:
    virtual ~SoundControls() = default;
    virtual SoundControlValues Values() const = 0;
    // The play clock, five characters of the clock font ("%c%c%c%c%c").
    virtual void ShowClock(const std::string& /*text*/) {}
    // The effective tempo in beats per minute.
    virtual void ShowTempo(int /*tempo*/) {}
};

// Fixed values: rendering and tests.
class FixedSoundControls : public SoundControls {
public:
    explicit FixedSoundControls(SoundControlValues values = {}) : m_values(values) {}
    SoundControlValues Values() const override { return m_values; }

private:
    SoundControlValues m_values;
};

// The clock text for a time: minutes and seconds as digits of the clock font
// ('Q' to 'Z' stand for 0 to 9, '[' for the colon).
std::string FormatPlayClock(long long elapsedSeconds);

}  // namespace vantra

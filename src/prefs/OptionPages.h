#pragma once

#include <functional>
#include <string>
#include <vector>

#include "prefs/PropertyPage.h"
#include "prefs/logic/FormatOptionsValues.h"
#include "prefs/logic/GracenotePageValues.h"
#include "prefs/logic/SoundPageValues.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace vantra {

class EditSpin;

// Preferences: engraving options (the format-flags word) and the
// application-wide options beside them.
class FormatOptionsPage : public PropertyPage {
    Q_OBJECT
public:
    explicit FormatOptionsPage(FormatOptionsValues& values, QWidget* parent = nullptr);
    QCheckBox* FlagBox(std::uint32_t bit) const;

private:
    FormatOptionsValues& m_values;
    std::vector<QCheckBox*> m_flagBoxes;
};

// Preferences: playback defaults. The default sample decides the sheet's
// score kind, which the Format page follows. In a staff sheet the page
// shows the staff's own sound (sample, openness, pointing, beat emphasis and
// tempos) without the application's playback options, and choosing a sample
// of another kind makes the staff a staff of that kind.
class SoundPage : public PropertyPage {
    Q_OBJECT
public:
    enum class Context { Preferences, Staff };

    // samples: the sample descriptions ("P", "D" or other first letter, the
    // name after the first tab); devices: the output devices after the default.
    SoundPage(SoundPageValues& values, std::vector<std::string> samples, std::vector<std::string> devices,
              int* scoreKind, Context context = Context::Preferences, QWidget* parent = nullptr);
    void OnSetActive() override;

    QComboBox* SampleBox() const { return m_sample; }
    QCheckBox* MetronomeBox() const { return m_metronome; }
    QCheckBox* StrictTempoBox() const { return m_strict; }
    EditSpin* OpennessEdit() const { return m_openness; }
    EditSpin* LeadInEdit() const { return m_leadIn; }

private:
    void Refresh();
    void SampleChosen(int index);

    SoundPageValues& m_values;
    std::vector<std::string> m_samples;
    int* m_scoreKind;
    Context m_context;
    bool m_refreshing = false;
    QComboBox* m_sample;
    EditSpin* m_openness;
    EditSpin* m_leadIn;
    QCheckBox* m_strict;
    QCheckBox* m_metronome;
    QComboBox* m_metronomeSample;
    std::vector<std::function<void()>> m_showers;
};

// Preferences: how long gracenotes play, by note-shape modifier.
class GracenotesPage : public PropertyPage {
    Q_OBJECT
public:
    explicit GracenotesPage(GracenotePageValues& values, QWidget* parent = nullptr);
    EditSpin* DurationEdit(int k) const { return m_edits[static_cast<size_t>(k)]; }

private:
    GracenotePageValues& m_values;
    std::vector<EditSpin*> m_edits;
};

}  // namespace vantra

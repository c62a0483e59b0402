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
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vantra {

class EditSpin;

// The engraving options: the format-flags word as check boxes and the
// options kept beside it. In Preferences the page also carries the
// application-wide options; in a staff sheet it edits one staff's options
// and its notations text instead, and follows the sheet's score type: the
// options a pipe, drum or other staff has no use for are off and cleared.
class FormatOptionsPage : public PropertyPage {
    Q_OBJECT
public:
    // Preferences.
    explicit FormatOptionsPage(FormatOptionsValues& values, QWidget* parent = nullptr);
    // A staff sheet; scoreType is the sheet's live score type.
    FormatOptionsPage(FormatOptionsValues& values, const int* scoreType, QWidget* parent = nullptr);

    void OnSetActive() override;

    QCheckBox* FlagBox(std::uint32_t bit) const;
    QCheckBox* ShowKeyBox() const { return m_showKey; }
    QCheckBox* SharpsBox() const { return m_sharps; }
    QPlainTextEdit* NotationsEdit() const { return m_notations; }
    QToolButton* TempoButton() const { return m_tempo; }
    QToolButton* BarNumberButton() const { return m_barNumber; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void AddNotations(QVBoxLayout* layout);
    void ShowValues();
    void UpdateControlStates();
    void InsertCode(const std::string& code);

    FormatOptionsValues& m_values;
    const int* m_scoreType = nullptr;
    std::vector<QCheckBox*> m_flagBoxes;
    QCheckBox* m_showKey = nullptr;
    QCheckBox* m_sharps = nullptr;
    QPlainTextEdit* m_notations = nullptr;
    QToolButton* m_tempo = nullptr;
    QToolButton* m_barNumber = nullptr;
    bool m_altClick = false;
};

// Preferences: playback defaults. The default sample decides the sheet's
// score kind, which the Format page follows. In a staff sheet the page
// shows the staff's own sound (sample, openness, pointing, beat emphasis and
// tempos) without the application's playback options, and choosing a sample
// of another kind makes the staff a staff of that kind. In a bar sheet it
// shows the bar's own sound, with a button that takes the staff's back.
class SoundPage : public PropertyPage {
    Q_OBJECT
public:
    enum class Context { Preferences, Staff, Bar };

    // samples: the sample descriptions ("P", "D" or other first letter, the
    // name after the first tab); devices: the output devices after the default.
    SoundPage(SoundPageValues& values, std::vector<std::string> samples, std::vector<std::string> devices,
              int* scoreKind, Context context = Context::Preferences, QWidget* parent = nullptr);
    void OnSetActive() override;
    // In a bar sheet: the staff's sound, which "Set to Staff Sound Settings"
    // puts back; the button is on while the bar's sound differs from it
    // (and at first when the bar has sound settings of its own).
    void SetStaffSound(const SoundPageValues& staff, bool ownSettings);
    // Where the page takes the sample descriptions each time it is shown
    // (the Samples page of the same sheet may have changed them); without
    // one the list given at construction stays.
    void SetSampleSource(std::function<std::vector<std::string>()> source) { m_sampleSource = std::move(source); }

    QComboBox* MetronomeSampleBox() const { return m_metronomeSample; }
    QComboBox* DeviceBox() const { return m_device; }

    QComboBox* SampleBox() const { return m_sample; }
    QPushButton* StaffSettingsButton() const { return m_staffButton; }
    EditSpin* TempoEdit() const { return m_tempo; }
    QCheckBox* MetronomeBox() const { return m_metronome; }
    QCheckBox* StrictTempoBox() const { return m_strict; }
    EditSpin* OpennessEdit() const { return m_openness; }
    EditSpin* LeadInEdit() const { return m_leadIn; }

private:
    void Refresh();
    void FillSampleLists();
    void SampleChosen(int index);
    void SoundChanged();
    void OnSetToStaffSettings();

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
    QComboBox* m_device = nullptr;
    std::function<std::vector<std::string>()> m_sampleSource;
    EditSpin* m_tempo = nullptr;
    QPushButton* m_staffButton = nullptr;
    std::vector<QCheckBox*> m_beatBoxes;
    SoundPageValues m_staffSound;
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

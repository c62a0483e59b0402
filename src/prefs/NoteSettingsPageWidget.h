#pragma once

#include <array>
#include <cstdint>

#include "prefs/NotePageWidget.h"
#include "prefs/logic/NoteSettingsPage.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantra {

struct NoteSheetData;

// The "Settings" page: accidental or drum tap, dots, beat and slur
// options, the note's colour with its print flag, and the chord text.
class NoteSettingsPageWidget : public NotePageWidget {
    Q_OBJECT
public:
    explicit NoteSettingsPageWidget(NoteSheetData& data, QWidget* parent = nullptr);

    void OnSetActive() override;
    void OnApply() override;
    NoteSettingsPage& Rules() { return m_rules; }
    QRadioButton* AccidentalRadio(int i) const { return m_accidentals[static_cast<size_t>(i)]; }
    QRadioButton* DotsRadio(int i) const { return m_dots[static_cast<size_t>(i)]; }
    QLineEdit* ChordEdit() const { return m_chord; }
    QCheckBox* PrintBox() const { return m_print; }
    // The colour the picker chose (the picker's dialog calls it too).
    void ChooseColour(uint32_t rgb);

private:
    void Refresh() override;
    QButtonGroup* Radios(QWidget* parent, const char* const* captions, const int* ids, int count,
                         QRadioButton** into, const char* const* tips);

    NoteSettingsPage m_rules;
    bool m_drum;
    std::array<QRadioButton*, 4> m_accidentals{};
    std::array<QRadioButton*, 3> m_dots{};
    std::array<QRadioButton*, 3> m_beats{};
    std::array<QRadioButton*, 3> m_slurs{};
    QPushButton* m_colour = nullptr;
    QCheckBox* m_print = nullptr;
    QLineEdit* m_chord = nullptr;
};

}  // namespace vantra

#pragma once

#include <cstdint>
#include <string>

#include "prefs/logic/NotePageState.h"

namespace vantra {

struct NoteSheetData;

// The "Settings" page of the Note Properties sheet: the accidental (on a
// drum staff the strength of the tap), dots, beat and slur options, the
// note's own colour with its print flag, and the chord text.
class NoteSettingsPage : public NotePageState {
public:
    // The four accidental radios (none, sharp, natural, flat; on a drum
    // staff normal, medium and strong).
    static constexpr int kAccidentalRadios[4] = {1517, 1483, 1485, 1486};
    static constexpr int kDotRadios[3] = {1487, 1488, 1489};
    static constexpr int kSlurRadios[3] = {1607, 1608, 1609};
    static constexpr int kPrintBox = 1724;
    static constexpr int kChordEdit = 1310;

    explicit NoteSettingsPage(NoteSheetData& data);

    // The accidental radios' captions for the staff.
    static const char* AccidentalCaption(int index, bool drum);
    int AccidentalOrTap() const { return m_accidental; }
    int Dots() const { return m_dots; }
    int Beat() const { return m_beat; }
    int Slur() const { return m_slur; }
    uint32_t Colour() const { return m_colour; }
    // The staff's music font colour: choosing it removes the note's own.
    uint32_t DefaultColour() const { return m_defaultColour; }
    bool Print() const { return m_print; }
    const std::string& ChordText() const { return m_chord; }

    void OnSetActive();
    void SetAccidentalOrTap(int value);
    void SetDots(int value);
    void SetBeat(int index);
    void SetSlur(int index);
    void OnColourChanged(uint32_t colour, bool print);
    void SetChordText(const std::string& text);
    void OnOK();

private:
    NoteSheetData& m_d;
    int m_accidental = 0;
    int m_dots = 0;
    int m_beat = 0;
    int m_slur = 0;
    uint32_t m_colour = 0;
    uint32_t m_defaultColour = 0;
    bool m_print = false;
    std::string m_chord;
};

}  // namespace vantra

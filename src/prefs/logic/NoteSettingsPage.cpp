/*
 * Loads the Settings page from the working note in the shared sheet data, then writes each radio,
 * colour or text choice straight back to that note while keeping a copy in the page's own fields
 * for the getters. The constructor and OnSetActive decide which controls are enabled or hidden on
 * drum and pipe staffs. OnSetActive reads the note again because other pages of the sheet edit the
 * same note. OnOK rewrites the chord text, beat and slur once more and puts the dots choice into
 * the sheet data.
 */
#include "prefs/logic/NoteSettingsPage.h"

#include "score/edit/NoteSheetData.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

// Beat is 1 when the beam is forced on, 2 when forced off, else 0; slur is 1 for a slur start, 2
// for a slur end, else 0. The default colour keeps only the low 24 bits, so it compares with the
// 24-bit colours OnColourChanged stores.
NoteSettingsPage::NoteSettingsPage(NoteSheetData& data) : m_d(data) {
    const CNote& note = *m_d.note;
    m_accidental = m_d.accidentalOrTap;
    m_dots = m_d.dots;
    m_chord = note.m_userText;
    m_beat = note.IsBeamForcedOn() ? 1 : note.IsBeamForcedOff() ? 2 : 0;
    m_defaultColour = m_d.staffCopy->m_fonts[CStaff::kFontStaff].colour & 0xFFFFFF;
    m_print = note.HasNoteColour() && note.IsNoteColourPrinted();
    m_colour = note.HasNoteColour() ? note.GetNoteColour() : m_defaultColour;
    m_slur = note.IsSlurStart() ? 1 : note.IsSlurEnd() ? 2 : 0;
    // A note without a colour of its own has nothing to print, so the print box starts disabled.
    if (!note.HasNoteColour()) Enable(kPrintBox, false);
    // On a drum staff the fourth radio is hidden because there are only three tap strengths, the
    // slur radios are disabled, and the chord edit is hidden while the note has a chip.
    if (m_d.IsDrum()) {
        Hide(kAccidentalRadios[3], true);
        for (int id : kSlurRadios) Enable(id, false);
        Hide(kChordEdit, note.HasChip() != 0);
    }
    if (m_d.IsPipe()) {
        Enable(kAccidentalRadios[3], false);
        for (int id : kSlurRadios) Enable(id, false);
    }
    if (m_d.severalNotes) Enable(kChordEdit, false);
}

// The index & 3 mask keeps any index in 0..3, so index 5 reads caption 1.
const char* NoteSettingsPage::AccidentalCaption(int index, bool drum) {
    static const char* const kNotes[4] = {" None", " Sharp", " Natural", " Flat"};
    static const char* const kTaps[4] = {"Normal", "Medium", "Strong", ""};
    return (drum ? kTaps : kNotes)[index & 3];
}

// Runs each time the page is shown, and reads the chord text and the accidental or accent again
// from the note.
void NoteSettingsPage::OnSetActive() {
    const CNote& note = *m_d.note;
    const bool grace = note.IsGraceNote() != 0;
    m_chord = note.m_userText;
    if (m_d.IsPipe()) {
        Enable(kAccidentalRadios[0], false);
        Enable(kAccidentalRadios[3], false);
        // On a pipe staff only the sharp and natural radios can be chosen, and only when the note
        // is a C or F.
        Enable(kAccidentalRadios[1], note.IsCOrF() != 0);
        Enable(kAccidentalRadios[2], note.IsCOrF() != 0);
        // Setting -1 first stops SetAccidentalOrTap from returning early as unchanged, so the
        // note's own value is always written back and copied into the field.
        m_accidental = -1;
        SetAccidentalOrTap(note.GetAccidental());
    } else if (m_d.IsDrum()) {
        // A drum gracenote takes no tap strength: its three radios are disabled and the tap is
        // reset to 0.
        for (int i = 0; i < 3; ++i) Enable(kAccidentalRadios[i], !grace);
        m_accidental = -1;
        SetAccidentalOrTap(grace ? 0 : note.GetAccent());
        Hide(kChordEdit, note.m_chipWord != 0);
    } else {
        for (int id : kAccidentalRadios) Enable(id, true);
        m_accidental = -1;
        SetAccidentalOrTap(note.GetAccidental());
    }
    // Gracenotes take no dots.
    for (int id : kDotRadios) Enable(id, !grace);
}

// Drum staffs store the value as the note's accent bits and other staffs store it as the
// accidental bits. Both keep only the low two bits.
void NoteSettingsPage::SetAccidentalOrTap(int value) {
    if (value == m_accidental) return;
    m_accidental = value;
    CNote& note = *m_d.note;
    if (m_d.IsDrum()) {
        note.SetAccentBits(value & 3);
    } else {
        // The radios name the accidental itself: the bits are set as chosen.
        note.m_flags = (note.m_flags & ~CNote::kMaskAccidental) |
                       ((static_cast<uint32_t>(value) & 3u) << CNote::kShiftAccidental);
    }
}

void NoteSettingsPage::SetDots(int value) {
    m_dots = value;
    m_d.note->SetDots(value);
}

void NoteSettingsPage::SetBeat(int index) {
    m_beat = index;
    CNote& note = *m_d.note;
    if (index == 1) note.SetBeatForcedOn(true);
    else if (index == 2) note.SetBeatForcedOff(true);
    else note.SetBeatForcedOn(false);
}

void NoteSettingsPage::SetSlur(int index) {
    m_slur = index;
    CNote& note = *m_d.note;
    // Both slur bits are cleared first, so index 0 leaves neither bit set and index 1 or 2 leaves
    // exactly one.
    note.m_flags &= ~(CNote::kFlagSlurStart | CNote::kFlagSlurEnd);
    if (index == 1) note.m_flags |= CNote::kFlagSlurStart;
    if (index == 2) note.m_flags |= CNote::kFlagSlurEnd;
}

void NoteSettingsPage::OnColourChanged(uint32_t colour, bool print) {
    CNote& note = *m_d.note;
    m_colour = colour & 0xFFFFFF;
    m_print = print;
    // Choosing the staff's own font colour removes the note's colour and its print flag and
    // disables the print box.
    if (m_colour == m_defaultColour) {
        note.ClearNoteColour();
        m_print = false;
        Enable(kPrintBox, false);
        return;
    }
    note.SetNoteColour(m_colour);
    note.SetNoteColourPrinted(m_print ? 1 : 0);
    Enable(kPrintBox, true);
}

void NoteSettingsPage::SetChordText(const std::string& text) {
    m_chord = text;
    m_d.note->m_userText = text;
}

// The chord text is read back from the note, not from the page's copy, passed through
// StoredLineBreaks and stored in both. The beat and slur are written again, and the dots index
// goes to the sheet data's dotsIndex.
void NoteSettingsPage::OnOK() {
    // The Symbols page edits the same text as a chip's text: the note holds
    // the latest of the two.
    m_d.note->m_userText = m_chord = StoredLineBreaks(m_d.note->m_userText);
    SetBeat(m_beat);
    SetSlur(m_slur);
    m_d.dotsIndex = m_dots;
}

}  // namespace vantra

/*
 * Keeps the Symbols page in step with the working note in the shared sheet data. The constructor
 * copies the chip, abbreviation and flourish settings into fields, and each setter writes one
 * setting to both the note and its field at once. Each time the page is shown, OnSetActive strips
 * chips and flourishing from non-drum notes and abbreviations from gracenotes. Turning the
 * flourish box off only resets fields and controls; the note's flourish is cleared in OnOK, which
 * also writes the abbreviation again.
 */
#include "prefs/logic/NoteSymbolsPage.h"

#include "score/edit/NoteSheetData.h"
#include "score/model/CNote.h"

namespace vantra {

NoteSymbolsPage::NoteSymbolsPage(NoteSheetData& data) : m_d(data) {
    const CNote& note = *m_d.note;
    m_abbreviation = note.GetAbbreviation();
    m_chip = note.HasChip() != 0;
    m_openStart = note.IsChipOpenStart() != 0;
    m_openEnd = note.IsChipOpenEnd() != 0;
    m_span = note.GetChipSpan();
    m_midline = note.GetMidlineSymbol();
    m_userText = note.m_userText;
    m_flourish = note.GetFlourish() != 0;
    m_double = note.IsFlourishDouble() != 0;
    m_flicks = note.HasFlourishFlicks() != 0;
    m_top = note.GetFlourishTopMark();
    m_symbol = note.GetFlourishSymbol();
    m_bottom = note.GetFlourishBottomMark();
}

// Fifteen names, from None at index 0 to No Symbol at index 14.
std::vector<std::string> NoteSymbolsPage::AbbreviationNames() {
    return {"None", "Upper Dot", "Upper Mordent", "Trill", "Turn", "Cee", "Fallen Cee", "Inverted Cee",
            "El", "Tee", "Half Tee", "Fallen Tee", "Inverted Tee", "Tripling", "No Symbol"};
}

void NoteSymbolsPage::EnableChipControls(bool on) {
    for (int id : {kSpanEdit, kOpenStartBox, kOpenEndBox, kMidlineCombo, kUserTextEdit}) Enable(id, on);
}

void NoteSymbolsPage::EnableFlourishControls(bool on) {
    for (int id : {kFlourishCombo, kTopCombo, kBottomCombo, kDoubleBox, kFlicksBox}) Enable(id, on);
}

// The text is read again because the Settings page edits the same user text.
void NoteSymbolsPage::OnSetActive() {
    CNote& note = *m_d.note;
    m_userText = note.m_userText;
    if (!m_d.IsDrum()) {
        // Chips and flourishing belong to drum notes only.
        note.m_chipWord = 0;
        m_chip = false;
        m_span = 0;
        m_flourish = false;
        Enable(kChipBox, false);
        Enable(kFlourishBox, false);
    }
    // The chip controls follow the note's chip rather than m_chip, so on a non-drum staff they end
    // up disabled.
    EnableChipControls(note.HasChip() != 0);
    EnableFlourishControls(m_flourish);
    // Gracenotes carry no abbreviation: it is reset to 0 on the note and the combo is disabled.
    if (note.IsGraceNote()) {
        m_abbreviation = 0;
        note.SetAbbreviation(0);
        Enable(kAbbreviationCombo, false);
    } else {
        Enable(kAbbreviationCombo, true);
    }
}

// Turning a chip on gives it a span of at least 1 and takes the sheet's user chip text. Turning it
// off resets the span, the open ends, the mid-line field and the text. In both cases the note gets
// the text, the open ends and the span.
void NoteSymbolsPage::OnChipChanged(bool chip, bool openStart, bool openEnd) {
    CNote& note = *m_d.note;
    m_chip = chip;
    if (chip) {
        if (m_span == 0) m_span = 1;
        m_openStart = openStart;
        m_openEnd = openEnd;
        m_userText = m_d.userChipText;
    } else {
        m_span = 0;
        m_openStart = m_openEnd = false;
        m_midline = 0;
        m_userText.clear();
    }
    EnableChipControls(chip);
    note.m_userText = m_userText;
    note.SetChipOpenStart(m_openStart);
    note.SetChipOpenEnd(m_openEnd);
    note.SetChipSpan(m_span);
}

void NoteSymbolsPage::SetSpan(int span) {
    m_span = span;
    m_d.note->SetChipSpan(span);
}

// The mid-line symbol occupies bits 18..21 of the chip word. The old four bits are cleared and the
// low four bits of index put in, so index 3 sets bits 18 and 19 and index 17 stores 1.
void NoteSymbolsPage::SetMidline(int index) {
    m_midline = index;
    uint32_t& word = m_d.note->m_chipWord;
    word = (word & ~(0xFu << 18)) | ((static_cast<uint32_t>(index) & 0xFu) << 18);
}

void NoteSymbolsPage::SetUserText(const std::string& text) {
    m_userText = text;
    m_d.note->m_userText = text;
}

void NoteSymbolsPage::SetAbbreviation(int index) {
    m_abbreviation = index;
    m_d.note->SetAbbreviation(index);
}

// Checking the box picks symbol 1 when none was chosen, then goes through OnFlourishSymbol, which
// writes the symbol to the note and enables the controls.
void NoteSymbolsPage::OnFlourishBox(bool on) {
    m_flourish = on;
    if (on) {
        if (m_symbol == 0) m_symbol = 1;
        OnFlourishSymbol(m_symbol);
        return;
    }
    // The word itself is cleared on OK, so the marks come back if the box
    // is checked again before then.
    EnableFlourishControls(false);
    m_double = m_flicks = false;
}

// Symbol 0 means no flourish: the note's flourish and every mark field are cleared and the
// flourish turns off.
void NoteSymbolsPage::OnFlourishSymbol(int index) {
    CNote& note = *m_d.note;
    if (index == 0) {
        note.SetFlourish(0);
        m_flourish = false;
        m_symbol = m_top = m_bottom = 0;
        m_double = m_flicks = false;
        EnableFlourishControls(false);
        return;
    }
    m_symbol = index;
    m_flourish = true;
    note.SetFlourishSymbol(index);
    EnableFlourishControls(true);
}

void NoteSymbolsPage::SetTopMark(int index) {
    m_top = index;
    m_d.note->SetFlourishTopMark(index);
}

void NoteSymbolsPage::SetBottomMark(int index) {
    m_bottom = index;
    m_d.note->SetFlourishBottomMark(index);
}

void NoteSymbolsPage::SetDouble(bool on) {
    m_double = on;
    m_d.note->SetFlourishDouble(on);
}

void NoteSymbolsPage::SetFlicks(bool on) {
    m_flicks = on;
    m_d.note->SetFlourishFlicks(on);
}

// A flourish left unchecked is cleared on the note only here. The abbreviation is written once
// more from the page's copy.
void NoteSymbolsPage::OnOK() {
    if (!m_flourish) m_d.note->SetFlourish(0);
    m_d.note->SetAbbreviation(m_abbreviation);
}

}  // namespace vantra

/*
 * Edits two things: the tuplet, written to the note that TupletNote picks, and the hairpin
 * dynamics of the working note. The constructor fills P, Q and R as text only when that note has a
 * tuplet with a nonzero P, and it copies the dynamics fields. OnTupletP derives Q and a default R
 * from P and writes all three through ApplyTuplet. The dynamics setters write each value to the
 * working note. OnOK writes the dynamics again and leaves the tuplet numbers in the sheet data.
 */
#include "prefs/logic/NoteTupletPage.h"

#include <cstdlib>

#include "score/edit/NoteSheetData.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// Empty text and "None" count as 0. Other text goes through atoi, which also gives 0 for text that
// is not a number.
int Number(const std::string& text) { return text.empty() || text == "None" ? 0 : std::atoi(text.c_str()); }

// The note the tuplet is of: the working note, or the note its gracenotes lead.
CNote& TupletNote(const NoteSheetData& data) { return data.tupletNote != nullptr ? *data.tupletNote : *data.note; }

}  // namespace

NoteTupletPage::NoteTupletPage(NoteSheetData& data) : m_d(data) {
    const CNote& note = *m_d.note;
    const CNote& tupletNote = TupletNote(m_d);
    int p = 0, q = 0, r = 0;
    tupletNote.GetTuplet(p, q, r);
    if (tupletNote.IsTuplet() && p != 0) {
        m_p = std::to_string(p);
        m_q = std::to_string(q);
        m_r = std::to_string(r);
    }
    m_kind = note.GetDynamicsKind();
    m_span = note.GetDynamicsSpan();
    m_begin = note.GetDynamicsBeginSymbol();
    m_end = note.GetDynamicsEndSymbol();
    m_reflected = note.IsDynamicsReflected() != 0;
    m_side = note.IsDynamicsAbove();
}

std::vector<std::string> NoteTupletPage::SymbolNames() {
    return {"None", "Crescendo", "Fortissimo", "Forte", "Mezzo-forte", "Mezzo-piano", "Piano", "Pianissimo",
            "Diminuendo"};
}

void NoteTupletPage::OnSetActive() {
    const bool grace = m_d.note->IsGraceNote() != 0;
    // Gracenotes that lead a note give the tuplet page to that note.
    const bool tupletGrace = TupletNote(m_d).IsGraceNote() != 0;
    // A gracenote takes no dynamics symbols, so they are cleared on the note and the kind radios
    // and both combos are disabled.
    if (grace) {
        m_begin = m_end = 0;
        m_d.note->SetDynamicsBeginSymbol(0);
        m_d.note->SetDynamicsEndSymbol(0);
        for (int id : kKindRadios) Enable(id, false);
        Enable(kBeginCombo, false);
        Enable(kEndCombo, false);
    } else {
        // With no kind chosen, OnDynamicsNone resets the note's dynamics and disables the span,
        // end, reflected and side controls. Only the kind radios and the begin combo are enabled
        // here.
        if (m_kind == 0) OnDynamicsNone();
        for (int id : kKindRadios) Enable(id, true);
        Enable(kBeginCombo, true);
    }
    // The P, Q and R combos are disabled when the tuplet note is itself a gracenote. Otherwise
    // OnTupletP runs again with the current P, so Q and R are derived and written once more.
    for (int id : kCombos) Enable(id, !tupletGrace);
    if (!tupletGrace) OnTupletP(m_p);
}

void NoteTupletPage::OnTupletP(const std::string& text) {
    m_p = text.empty() ? "None" : text;
    const int p = Number(m_p);
    int qIndex = 0;
    // Q is chosen as a combo index and shown as index + 1. P 2, 4 or 8 gives index 2, which is Q
    // "3". P 3 or 6 gives Q "2". P 5, 7 or 9 gives Q "3" in compound time and "2" otherwise. None
    // gives "0".
    if (p == 2 || p == 4 || p == 8) qIndex = 2;
    else if (p == 3 || p == 6) qIndex = 1;
    else if (p == 5 || p == 7 || p == 9) qIndex = m_d.compoundTime ? 2 : 1;
    m_q = qIndex != 0 ? std::to_string(qIndex + 1) : "0";
    // R defaults to P only when it is empty or 0, so an R already chosen survives a change of P.
    // For example, P "5" with an empty R sets R to "5". With P None an empty R stays empty.
    if (m_r.empty() || Number(m_r) == 0) m_r = p != 0 ? m_p : "";
    Enable(kCombos[1], p != 0);
    Enable(kCombos[2], p != 0);
    ApplyTuplet();
}

void NoteTupletPage::OnTupletR(const std::string& text) {
    m_r = text;
    ApplyTuplet();
}

void NoteTupletPage::ApplyTuplet() {
    const int p = Number(m_p);
    // With P 0 the tuplet is written as 0, 0, 0. The last argument is 0 in every call.
    TupletNote(m_d).SetTuplet(p, p != 0 ? Number(m_q) : 0, p != 0 ? Number(m_r) : 0, 0);
}

void NoteTupletPage::OnDynamicsNone() {
    CNote& note = *m_d.note;
    m_kind = 0;
    m_reflected = false;
    m_side = 0;
    m_span = 0;
    m_begin = 0;
    m_end = 0;
    note.SetDynamicsKind(0);
    note.SetDynamicsReflected(false);
    note.SetDynamicSpan(0);
    note.SetDynamicsBeginSymbol(0);
    note.SetDynamicsEndSymbol(0);
    note.SetDynamicsAbove(false);
    Enable(kSpanEdit, false);
    Enable(kEndCombo, false);
    Enable(kReflectedBox, false);
    for (int id : kSideRadios) Enable(id, false);
}

void NoteTupletPage::OnDynamics(int kind) {
    CNote& note = *m_d.note;
    m_kind = kind;
    note.SetDynamicsKind(kind);
    // A new hairpin goes on the side the staff's last one was put on.
    if (m_d.staffCopy) m_side = m_d.staffCopy->m_dynamicsSide != 0 ? 1 : 0;
    note.SetDynamicsAbove(m_side == 1);
    SetSpan(1);
    Enable(kSpanEdit, true);
    Enable(kEndCombo, true);
    Enable(kReflectedBox, true);
    for (int id : kSideRadios) Enable(id, true);
}

void NoteTupletPage::SetSide(int side) {
    m_side = side;
    m_d.note->SetDynamicsAbove(side == 1);
    // The chosen side is also stored on the staff copy, where OnDynamics reads it for the next
    // hairpin.
    if (m_d.staffCopy) m_d.staffCopy->m_dynamicsSide = side;
}

void NoteTupletPage::SetSpan(int span) {
    m_span = span;
    m_d.note->SetDynamicSpan(span);
}

void NoteTupletPage::SetReflected(bool on) {
    m_reflected = on;
    m_d.note->SetDynamicsReflected(on);
}

void NoteTupletPage::SetBeginSymbol(int index) {
    m_begin = index;
    m_d.note->SetDynamicsBeginSymbol(index);
}

void NoteTupletPage::SetEndSymbol(int index) {
    m_end = index;
    m_d.note->SetDynamicsEndSymbol(index);
}

// The dynamics fields are written to the note once more. The tuplet goes to the sheet data as
// numbers, with Q and R set to 0 when P is None.
void NoteTupletPage::OnOK() {
    CNote& note = *m_d.note;
    note.SetDynamicsKind(m_kind);
    note.SetDynamicSpan(m_span);
    note.SetDynamicsReflected(m_reflected);
    note.SetDynamicsBeginSymbol(m_begin);
    note.SetDynamicsEndSymbol(m_end);
    note.SetDynamicsAbove(m_side == 1);
    const int p = Number(m_p);
    m_d.tupletP = p;
    m_d.tupletQ = p != 0 ? Number(m_q) : 0;
    m_d.tupletR = p != 0 ? Number(m_r) : 0;
}

}  // namespace vantra

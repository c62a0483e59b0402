/*
 * Drives the Properties page of a note sheet: the constructor reads the note in NoteSheetData into
 * a value index, a shape index, checkbox states and the units and milliseconds texts, and it sets
 * which controls start enabled. The On handlers then edit that note in place as the user changes
 * controls, and OnShapeChanged recomputes the automatic play length whenever the duration is not
 * manual. OnOK writes the final state to the note and hands the indexes and head/tail states back
 * through NoteSheetData. The note pointer in the data must be valid for the whole life of the
 * page.
 */
#include "prefs/logic/NotePropertiesPage.h"

#include <cstdlib>

#include "score/draw/DrawSettings.h"
#include "score/edit/NoteSheetData.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"

namespace vantra {
namespace {

// Shape indexes from this value upward stand for gracenote kinds; lower ones stand for note
// durations.
constexpr int kFirstGraceIndex = 6;
// Drum embellishment shapes are stored offset by this value, so shape index 6 is stored as 10 on
// drum staves.
constexpr int kDrumEmbellishmentBase = 10;

int GraceLength(int kind) {
    const auto& table = DrawSettings::Current().graceTable;
    // A kind outside the table falls back to entry 0.
    return kind >= 0 && kind < static_cast<int>(table.size()) ? table[static_cast<size_t>(kind)] : table[0];
}

// Empty text counts as 0, and atoi also yields 0 for text with no leading number.
int Number(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }

}  // namespace

NotePropertiesPage::NotePropertiesPage(NoteSheetData& data) : m_d(data) {
    CNote& note = *m_d.note;
    m_rest = note.IsRest() != 0;
    m_grace = note.IsGraceNote() != 0;
    // Rests use index 0. Pipe index is 12 - pitch, so pitch 12 is "Hi A" and 4 is "Lo G". Drum
    // pitch 7 is Right, 6 is Both and any other pitch is Left. Other staves use 20 - pitch, so
    // pitch 20 is index 0.
    if (m_rest) m_valueIndex = 0;
    else if (m_d.IsPipe()) m_valueIndex = 12 - note.m_pitch;
    else if (m_d.IsDrum()) m_valueIndex = note.m_pitch == 7 ? 0 : note.m_pitch == 6 ? 2 : 1;
    else m_valueIndex = 20 - note.m_pitch;
    m_shapeIndex = ShapeIndexOf(note, m_d.IsDrum());
    m_boxes[kManualDuration] = (note.m_flags & CNote::kFlagManualPlayLength) != 0;
    // The load state is kept so that OnOK clears a manual beam only when the note had one.
    m_boxes[kManualBeam] = m_beamAtLoad = note.HasManualBeam() != 0;
    m_boxes[kManualHead] = m_d.manualHead;
    m_boxes[kManualTail] = m_d.manualTail;
    m_boxes[kTie] = note.IsTied() != 0;
    m_boxes[kFermata] = note.HasFermata() != 0;
    m_boxes[kInvisible] = note.IsInvisible() != 0;
    m_boxes[kDrumRoll] = note.HasDrumRoll() != 0;
    m_unitsText = std::to_string(note.m_playLength);
    m_msecsText = MsecsFor(note.m_playLength);
    // With a manual length, the automatic value is computed for comparison; otherwise the stored
    // length already is the automatic one.
    m_autoLengthText = m_boxes[kManualDuration] ? std::to_string(AutomaticLength()) : m_unitsText;
    m_shownAutoLength = AutomaticLength();
    if (m_rest) {
        Enable(kValueCombo, false);
        Enable(kFirstBox + kManualBeam, false);
    }
    if (m_grace) Enable(kUnitsEdit, false);
    Enable(kFirstBox + kManualHead, m_d.manualHead);
    Enable(kFirstBox + kManualTail, m_d.manualTail);
    if (!m_d.IsDrum()) Enable(kFirstBox + kDrumRoll, false);
    // A staff without a tempo gives no milliseconds to convert.
    if (m_d.tempo <= 0) Enable(kMsecsEdit, false);
}

std::vector<std::string> NotePropertiesPage::ValueNames() const {
    if (m_rest) return {"Rest"};
    if (m_d.IsPipe()) return {"Hi A", "Hi G", "F", "E", "D", "C", "B", "Lo A", "Lo G"};
    if (m_d.IsDrum()) return {"Right", "Left", "Both"};
    std::vector<std::string> names;
    // Three octave marks times seven letters give 21 names, from B" at index 0 down to C at index
    // 20.
    for (const char* mark : {"\"", "'", ""}) {
        for (const char* letter : {"B", "A", "G", "F", "E", "D", "C"}) names.push_back(std::string(letter) + mark);
    }
    return names;
}

int NotePropertiesPage::ShapeIndexOf(const CNote& note, bool drum) {
    // Drum shapes are stored as index + 10 - 6, so subtracting 4 reverses that; other grace shapes
    // are simply offset by 6.
    if (note.IsGraceNote()) return drum ? note.m_shape - 4 : note.m_shape + kFirstGraceIndex;
    int index = 0;
    // Counts how often 64 halves while it still exceeds the duration: 64 gives 0, 32 gives 1, 16
    // gives 2 and 2 gives 5.
    for (int limit = 64; limit > 0 && note.m_duration < limit; limit /= 2) ++index;
    return index;
}

int NotePropertiesPage::AutomaticLength() const {
    const CNote& note = *m_d.note;
    // Drum gracenotes always use entry 0 of the grace table.
    if (m_shapeIndex >= kFirstGraceIndex) return GraceLength(m_d.IsDrum() ? 0 : m_shapeIndex - kFirstGraceIndex);
    // A missing or non-positive ticks-per-beat is treated as 16.
    const int tpb = m_d.ticksPerBeat > 0 ? m_d.ticksPerBeat : 16;
    // The inverse of ShapeIndexOf: index 0 gives 64, 2 gives 16 and 5 gives 2.
    const int duration = 2 << (5 - m_shapeIndex);
    // Index 2 with 16 ticks per beat gives 16 * 1000 / 16 = 1000, dotted 1500, double-dotted 1750,
    // and a fermata multiplies the result by 7/4.
    int length = duration * 1000 / tpb;
    if (note.IsDotted()) length = length * 3 / 2;
    else if (note.IsDoubleDotted()) length = duration == 2 ? 3500 / tpb : length * 7 / 4;
    if (note.HasFermata()) length = length * 7 / 4;
    return length;
}

void NotePropertiesPage::EnableOptions(unsigned mask) {
    // Each condition clears bits of mask, and bit i then decides whether box i is enabled; the
    // grace mask 0x65 keeps only bits 0, 2, 5 and 6.
    if (m_rest) mask &= 0x7D;
    if (m_grace || !m_d.IsDrum()) mask &= 0x7F;
    if (!m_d.manualHead) mask &= 0xFB;
    if (!m_d.manualTail) mask &= 0xF7;
    for (int i = 0; i < kBoxCount; ++i) Enable(kFirstBox + i, (mask >> i) & 1);
}

// A note's length is not set anew from its value just because the page
// shows again: a note the bar's timing passes over (written as an
// abbreviation) keeps the length it has, 0, through an OK on an untouched
// sheet.
void NotePropertiesPage::OnSetActive() {
    if (AutomaticLength() != m_shownAutoLength) {
        OnShapeChanged(m_shapeIndex);
        return;
    }
    // With no change, only the enables are refreshed, so the note's play length is left as it is.
    EnableOptions(m_grace ? 0x65 : 0xFF);
}

void NotePropertiesPage::OnShapeChanged(int index) {
    CNote& note = *m_d.note;
    m_shapeIndex = index;
    // Leaving the grace range resets the stored shape and enables the full box set.
    if (m_grace && index < kFirstGraceIndex) {
        m_grace = false;
        note.m_shape = 0;
        EnableOptions(0xFF);
    } else if (!m_grace && index >= kFirstGraceIndex) {
        m_grace = true;
        EnableOptions(0x65);
    } else {
        EnableOptions(m_grace ? 0x65 : 0xFF);
    }
    if (m_grace) {
        // A gracenote carries no abbreviation or tuplet, and its duration is the fixed grace
        // value.
        note.SetAbbreviation(0);
        note.m_tupletWord = 0;
        note.m_flags &= ~CNote::kFlagTuplet;
        note.m_duration = CNote::kGraceDuration;
        // Index 6 gives shape 0 on other staves and 10 on drum staves, the inverse of
        // ShapeIndexOf.
        note.m_shape = static_cast<uint8_t>((m_d.IsDrum() ? index + kDrumEmbellishmentBase : index) - kFirstGraceIndex);
    } else {
        // Same mapping as in AutomaticLength: index 2 gives duration 16.
        note.m_duration = static_cast<uint16_t>(2 << (5 - index));
    }
    // A manual length survives a shape change. Otherwise both texts get the new length, so
    // OnUnitsChanged later counts that text as automatic.
    if (!m_boxes[kManualDuration]) {
        const int length = AutomaticLength();
        m_unitsText = m_autoLengthText = std::to_string(length);
        SetUnits(length, true);
    }
    // Remembered so that OnSetActive can tell when another page changed what the length should be.
    m_shownAutoLength = AutomaticLength();
}

void NotePropertiesPage::OnValueChanged(int index) {
    if (m_rest) return;
    m_valueIndex = index;
    CNote& note = *m_d.note;
    if (m_d.IsDrum()) {
        static constexpr int kHands[3] = {7, 5, 6};
        // An index outside 0 to 2 is treated as Right, pitch 7.
        const int pitch = kHands[index >= 0 && index < 3 ? index : 0];
        // The group pitch is changed only when the note is actually in the bar's note list.
        if (m_d.bar->m_notes.Find(&note)) m_d.bar->SetGroupPitch(&note, pitch);
        note.m_pitch = static_cast<uint8_t>(pitch);
    } else if (m_d.IsPipe()) {
        note.m_pitch = static_cast<uint8_t>(12 - index);
        // Only C and F keep an accidental on pipe staves, and one with none is given a sharp.
        if (!note.IsCOrF()) note.m_flags &= ~CNote::kMaskAccidental;
        else if (note.GetAccidental() == 0) note.m_flags |= static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental;
    } else {
        note.m_pitch = static_cast<uint8_t>(20 - index);
    }
}

std::string NotePropertiesPage::MsecsFor(int units) const {
    // Gracenote units are already milliseconds.
    if (m_grace) return std::to_string(units);
    if (m_d.tempo <= 0) return "";
    // Integer arithmetic truncates: 1000 units at tempo 120 gives 500.
    return std::to_string(units * 60 / m_d.tempo);
}

void NotePropertiesPage::SetUnits(int units, bool updateMsecs) {
    // Clamped into the range of the 16-bit field, from 0 to 65535.
    m_d.note->m_playLength = static_cast<uint16_t>(units < 0 ? 0 : units > 0xFFFF ? 0xFFFF : units);
    if (updateMsecs) m_msecsText = MsecsFor(units);
}

void NotePropertiesPage::OnUnitsChanged(const std::string& text) {
    m_unitsText = text;
    // Empty text, or text equal to the automatic length, clears the manual flag on both the page
    // and the note.
    m_boxes[kManualDuration] = !(text.empty() || text == m_autoLengthText);
    if (m_boxes[kManualDuration]) m_d.note->m_flags |= CNote::kFlagManualPlayLength;
    else m_d.note->m_flags &= ~CNote::kFlagManualPlayLength;
    SetUnits(Number(text), true);
}

void NotePropertiesPage::OnMsecsChanged(const std::string& text) {
    // Without a tempo, non-grace milliseconds cannot be converted, so the input is ignored.
    if (!m_grace && m_d.tempo <= 0) return;
    m_msecsText = text;
    const int ms = Number(text);
    const int units = m_grace ? ms : ms * m_d.tempo / 60;
    // The typed text is restored because the round trip can differ: 100 ms at tempo 7 gives 11
    // units, and 11 units give back 94 ms.
    const std::string kept = m_msecsText;
    OnUnitsChanged(std::to_string(units));
    m_msecsText = kept;
}

void NotePropertiesPage::OnBox(int box, bool checked) {
    CNote& note = *m_d.note;
    m_boxes[box] = checked;
    switch (box) {
    case kManualDuration:
        if (checked) {
            note.m_flags |= CNote::kFlagManualPlayLength;
        } else {
            note.m_flags &= ~CNote::kFlagManualPlayLength;
            // Clearing the manual flag recomputes the automatic length at once.
            OnShapeChanged(m_shapeIndex);
        }
        break;
    case kManualBeam: note.SetManualBeam(checked); break;
    case kManualHead:
    case kManualTail:
        // Once cleared the offset is automatic again; only a drag sets it.
        if (!checked) {
            Enable(kFirstBox + box, false);
            if (box == kManualHead) note.SetHeadOffset(0.0f);
            else note.SetTailOffset(0.0f);
        }
        break;
    case kTie: note.SetTied(checked); break;
    case kFermata:
        note.m_flags = checked ? (note.m_flags | CNote::kFlagFermata) : (note.m_flags & ~CNote::kFlagFermata);
        // A fermata changes the automatic length, so that length is recomputed.
        OnShapeChanged(m_shapeIndex);
        break;
    case kInvisible: note.SetInvisible(checked); break;
    case kDrumRoll: note.SetDrumRoll(checked); break;
    default: break;
    }
}

void NotePropertiesPage::OnOK() {
    CNote& note = *m_d.note;
    if (m_grace) {
        // The grace shape is stored again from the final index, with the same drum offset as
        // OnShapeChanged.
        note.m_shape = static_cast<uint8_t>(m_d.IsDrum() ? m_shapeIndex + kDrumEmbellishmentBase - kFirstGraceIndex
                                                          : m_shapeIndex - kFirstGraceIndex);
        note.m_duration = CNote::kGraceDuration;
    }
    note.m_playLength = static_cast<uint16_t>(Number(m_unitsText));
    // Without the box, the beam flag is cleared only if the note had it at load; otherwise the
    // flags are left as they are.
    if (m_boxes[kManualBeam]) note.m_flags |= CNote::kMaskManualBeam;
    else if (m_beamAtLoad) note.m_flags &= ~CNote::kMaskManualBeam;
    note.SetTied(m_boxes[kTie]);
    note.m_flags = m_boxes[kFermata] ? (note.m_flags | CNote::kFlagFermata) : (note.m_flags & ~CNote::kFlagFermata);
    note.SetInvisible(m_boxes[kInvisible]);
    note.SetDrumRoll(m_boxes[kDrumRoll]);
    // The sheet's other pages read these values back from the shared data.
    m_d.valueIndex = m_valueIndex;
    m_d.shapeIndex = m_shapeIndex;
    m_d.headKept = m_boxes[kManualHead];
    m_d.tailKept = m_boxes[kManualTail];
}

}  // namespace vantra

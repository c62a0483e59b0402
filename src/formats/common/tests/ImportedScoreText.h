#pragma once

#include "formats/common/ImportedScore.h"

#include <string>

// Compact text of imported notes for the readers' tests.
namespace vantra::scoretext {

// A note as text: pitch name and length, then marks: "." dot, ":" double dot,
// "~" tie, "i" invisible, "^" fermata, "t" triplet word, "sN" shape, "aN"
// abbreviation, "b" flat, "n" natural; a C or F without its sharp shows "!".
inline std::string NoteText(const ImportedNote& note) {
    static const char* kNames[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    std::string text = note.IsRest() ? "R"
                       : (note.pitch >= kPitchLowG && note.pitch <= kPitchHighA)
                           ? kNames[note.pitch - kPitchLowG]
                           : "?";
    text += std::to_string(note.length);
    const uint32_t accidental = note.flags & kNoteAccidentalMask;
    const bool sharpExpected = note.pitch == 7 || note.pitch == 10;
    if (note.flags & kNoteDot) text += ".";
    if (note.flags & kNoteDoubleDot) text += ":";
    if (note.flags & kNoteTie) text += "~";
    if (note.IsInvisible()) text += "i";
    if (note.flags & kNoteFermata) text += "^";
    if (note.tupletWord == 0x323 && (note.flags & kNoteTuplet)) text += "t";
    if (note.shape != 0) text += "s" + std::to_string(note.shape);
    if (note.Abbreviation() != 0) text += "a" + std::to_string(note.Abbreviation());
    if (accidental == kNoteFlat) text += "b";
    if (accidental == kNoteNatural) text += "n";
    if (sharpExpected && accidental != kNoteSharp && accidental != kNoteFlat && accidental != kNoteNatural) {
        text += "!";
    }
    return text;
}

inline std::string BarText(const ImportedBar& bar) {
    std::string text;
    for (const ImportedNote& note : bar.notes) {
        text += (text.empty() ? "" : " ") + NoteText(note);
    }
    return text;
}

// The music staffs' notes: bars separated by " | ", staffs by " || ".
inline std::string MusicText(const ImportedScore& score) {
    std::string text;
    for (const auto& staff : score.staffs) {
        if (staff->kind != ImportedStaffKind::Music) {
            continue;
        }
        if (!text.empty()) {
            text += " || ";
        }
        for (size_t i = 0; i < staff->bars.size(); ++i) {
            text += (i ? " | " : "") + BarText(staff->bars[i]);
        }
    }
    return text;
}

inline const ImportedStaff* MusicStaff(const ImportedScore& score, int index) {
    for (const auto& staff : score.staffs) {
        if (staff->kind == ImportedStaffKind::Music && index-- == 0) {
            return staff.get();
        }
    }
    return nullptr;
}

}  // namespace vantra::scoretext

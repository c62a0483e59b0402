#pragma once

#include <set>
#include <string>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra::modeltest {

// Sets every field of the object, the layout results included, to values
// derived from seed, all different from the default. Back pointers (m_bar,
// m_staff, m_groupHead, m_firstBar, m_latestBar) are left alone; pointer
// fields that are never followed get recognisable fake addresses.
void FillNote(CNote& note, int seed);
// Fills the bar's own fields and gives it noteCount filled notes (every
// other one a marked note); m_markedNotes agrees with the notes.
void FillBar(CBar& bar, int seed, int noteCount);
// Fills the staff's own fields and gives it barCount filled bars of
// notesPerBar notes each; m_markedNotes agrees with the bars.
void FillStaff(CStaff& staff, int seed, int barCount, int notesPerBar);

// Names of the fields (back pointers excepted) in which a and b differ.
// Nested objects are named with their index: "notes[2].m_pitch",
// "bars[1].notes[0].m_text".
std::set<std::string> NoteDifferences(const CNote& a, const CNote& b);
std::set<std::string> BarDifferences(const CBar& a, const CBar& b);
std::set<std::string> StaffDifferences(const CStaff& a, const CStaff& b);

// Prefixes every name of a set ("bars[0]." + name).
std::set<std::string> Prefixed(const std::string& prefix, const std::set<std::string>& names);

}  // namespace vantra::modeltest

namespace vantra::modeltest {

// A staff of the given kind with one bar in the given key and time, for
// tests of notes that ask their bar and staff.
struct NoteHome {
    NoteHome(int kind, int key, int beats = 2, int unit = 4);
    // Appends a note of pitch and duration to the bar.
    CNote& Add(int pitch, int duration);

    CStaff staff;
    CBar* bar = nullptr;
};

}  // namespace vantra::modeltest

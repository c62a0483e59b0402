#pragma once

#include <pugixml.hpp>

namespace vantra {

class CNote;
class CStaff;

// The tuplets of a part as they are written: a note with the tuplet flag
// opens one when none is open, and it holds its group's count of notes
// (its actual notes when the group gives none). A tuplet that opens inside
// an open one is not written: a score holds no nested tuplets.
class MusicXmlTupletRun {
public:
    struct Step {
        bool start = false;   // the note opens a tuplet
        bool inside = false;  // the note lies in a tuplet
        bool stop = false;    // the note closes the tuplet it lies in
    };
    // Steps over a written note other than a gracenote.
    Step Next(const CNote& note);
    int Actual() const { return m_actual; }
    int Normal() const { return m_normal; }

private:
    bool m_open = false;
    int m_counter = 0;
    int m_groupSize = 0;
    int m_actual = 0;
    int m_normal = 0;
};

// Writes the "note" elements of one part. Durations are counted on an exact
// grid: a 64th note lasts `grid` divisions, and a note inside a tuplet of p
// notes in the time of q lasts q/p of its written length, which the grid
// holds exactly because it is a multiple of every p of the part.
class MusicXmlNoteWriter {
public:
    // Forgets everything about the notes written before (a new part).
    void Reset(int grid);
    int Grid() const { return m_grid; }

    // Whether the notes a beam joins the note to, before and after it, are
    // written: a beam goes on to a note left out of the file no further.
    struct BeamPartners {
        bool before = true;
        bool after = true;
    };

    // Appends the note element for note, which lies in staff, with the
    // beams of beamsOf (the note itself, or the note printed in its place).
    void Write(pugi::xml_node measure, const CNote& note, const CStaff& staff, const CNote* next,
               BeamPartners partners, const CNote& beamsOf);

    // The shape the reader gives a gracenote of a pipe staff written with
    // the shape's type (32nd, 16th or eighth): 0, 4 or 8.
    static int GraceShapeRead(int shape);

    // The type index (into the note type words) for a length in 64ths.
    static int TypeIndex(int length);
    static int DotsOf(int length);

private:
    void WritePitch(pugi::xml_node element, const CNote& note);
    void WriteTies(pugi::xml_node element, const CNote& note);
    void WriteTypeAndDots(pugi::xml_node element, const CNote& note);
    void WriteAccidental(pugi::xml_node element, const CNote& note, const CStaff& staff);
    static bool PlainLetterReadAsSharp(const CNote& note, const CStaff& staff);
    void WriteStemAndBeams(pugi::xml_node element, const CNote& note, const CStaff& staff,
                           BeamPartners partners, const CNote& beamsOf);
    static int BeamKindWritten(int kind, BeamPartners partners);
    static std::string_view StemOf(const CNote& note, const CStaff& staff);
    void WriteNotations(pugi::xml_node element, const CNote& note, const CNote* next, bool tupletStart, int accent);

    int m_grid = 1;
    const CNote* m_previous = nullptr;
    bool m_previousTied = false;
    MusicXmlTupletRun m_tuplets;
    bool m_stopPending = false;
};

}  // namespace vantra

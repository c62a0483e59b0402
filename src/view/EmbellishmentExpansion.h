#pragma once

#include <vector>

namespace vantra {

// The gracenotes a pending embellishment puts before a melody note: pipe
// embellishments chosen by the melody note and the melody note before it,
// drum rudiments by the hand of the tap. Pitches are the score's pitch
// indexes (pipe low G 4 .. high A 12; drum left hand 5, right hand 7).
class EmbellishmentExpansion {
public:
    static constexpr int kPipeCount = 28;   // indexes 0..27
    static constexpr int kDrumFirst = 28;   // Flam
    static constexpr int kDrumLast = 32;    // Swiss ruff
    static constexpr int kOwnMelodyFirst = 22;  // Bubbly .. Heavy D throw carry their melody note
    static constexpr int kLowG = 4;
    static constexpr int kHighA = 12;

    enum class Outcome {
        Expand,   // the gracenotes, then the melody note
        Plain,    // the combination does not exist: the note goes in plainly (with a beep)
        Refused,  // nothing goes in (a beep)
    };

    struct Sequence {
        Outcome outcome = Outcome::Plain;
        std::vector<int> gracenotes;
        int melody = -1;           // the melody note's pitch
        int invisibleIndex = -1;   // a gracenote that plays but does not print
        int shape = 0;             // shape byte of drum gracenotes
    };

    // A pipe embellishment (index 0..27) before melody (4..12); previous is
    // the melody note before it (-1 none); altD: D whose strikes go to C.
    static Sequence Pipe(int index, int melody, int previous, bool altD);
    // A drum rudiment (index 28..32) before a tap of the right or left hand.
    static Sequence Drum(int index, bool rightHand);

    // The pipe embellishment written before a melody note (index 0..21, the
    // ones that bring no melody note of their own) whose gracenotes before
    // melody, after previous, are these; -1 when none is. altD tells that
    // they are its form with the strikes of D going to C.
    static int PipeIndexOf(const std::vector<int>& gracenotes, int melody, int previous, bool& altD);
};

}  // namespace vantra

#pragma once

#include <vector>

namespace vantra {

// The timing of one beat of the lead part of a group, which the further
// parts of the group follow: where each of its notes begins, as thousandths
// of a beat of its melody notes against bytes into the beat. A note with
// gracenotes begins where its gracenotes begin, so a further part's note
// that sounds with it starts with its gracenotes.
class LeadTiming {
public:
    // The lead's notes in order: a gracenote or not, the play length
    // (thousandths of a beat) and the bytes it takes.
    void Add(bool grace, int playLength, int bytes);
    int Beats() const { return m_beats; }
    int Bytes() const { return m_bytes; }
    // Bytes into the beat at which the given thousandths of it begin.
    double BytesAt(double beats) const;

    // One note of a further part's beat: `bytes` is its natural length on
    // the way in and its length in the lead's time on the way out.
    struct Piece {
        bool grace = false;
        int playLength = 0;
        int bytes = 0;
    };
    // Lays the further part's notes of the beat out in the lead's time,
    // `total` bytes in all (the lead's beat in the further part's format),
    // each a whole number of `align` bytes: a melody note begins where the
    // lead is at the same point of the beat, its gracenotes before it take
    // their own length (at most half the note's share) from it.
    void Fit(std::vector<Piece>& pieces, int total, int align) const;

private:
    struct Point {
        int beats;
        int bytes;
    };
    std::vector<Point> m_points;  // where each melody note's group begins
    int m_beats = 0;
    int m_bytes = 0;
    int m_groupStart = -1;  // bytes where the running gracenotes began, -1 none
};

}  // namespace vantra

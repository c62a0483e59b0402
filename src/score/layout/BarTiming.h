#pragma once

#include <span>

namespace vantra {

class CBar;
class CNote;
class CStaff;

// The timing of one bar, which playback reads and which no drawing changes:
// the bar's filled ticks and variation flags, and for each note its tick
// place, play length, beat mark, beat start and pairing. The bar layout sets
// it on the way; a score that is played is timed in full first, whether its
// bars were ever laid out or drawn, so that it sounds the same either way.
class BarTiming {
public:
    // graceLengths: the play length of each gracenote shape. notes, when
    // given, holds the bar's notes in order (a layout's array of them),
    // which the timing then walks instead of the bar's list.
    BarTiming(CBar& bar, std::span<const int> graceLengths, std::span<CNote* const> notes = {});

    void Run();

    // Whether the timing times the note (its tick place, beat mark and play
    // length, unless that was typed by hand): every note but a space and a
    // note written as an abbreviation, whose length stays as it was read or
    // set.
    static bool TimesNote(const CNote& note);

    // Times every bar of the staff in order, its last bar ending its line
    // as the staff's drawing marks it.
    static void TimeStaff(CStaff& staff, std::span<const int> graceLengths);

    // A tuplet being counted: started on its first note, which carries its
    // numbers, each of its notes taking ratio of its written length.
    struct Tuplet {
        float ratio = 1.0f;
        int toGo = 0;
        float partial = 0.0f;
        bool alternate = false;
        void Start(const CNote& note);
        // Adds the note; returns the whole ticks when the tuplet ends here.
        int Add(const CNote& note, bool& ended);
    };

private:
    template <class Notes>
    void Walk(const Notes& notes, const CNote* tail);
    void MarkVariationsRunningOn();
    void MarkBeat(CNote& note, bool lastNote);
    void MarkGracenote(CNote& note);
    void MarkMainNote(CNote& note, bool lastNote);
    void MoveBeatMark(CNote* to);
    void ApplyEmbellishmentBeatRules(CNote& note);
    int PlayLength(const CNote& note) const;
    void MarkCutAndDotted(CNote& note);
    void MarkVariation(const CNote& note);

    CBar& m_bar;
    std::span<const int> m_graceLengths;
    std::span<CNote* const> m_notes;
    CBar* m_lastDrawn = nullptr;
    Tuplet m_tuplet;
    int m_position = 0;
    CNote* m_holder = nullptr;
    bool m_beatMarked = false;
    int m_graceCount = 0;
    int m_runningTicks = 0;
    CNote* m_previousMain = nullptr;
    CNote* m_prev = nullptr;   // the note just before
    CNote* m_prev2 = nullptr;  // the note before that
};

}  // namespace vantra

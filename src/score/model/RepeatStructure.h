#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "score/model/ObjectList.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;

// The repeats and endings of a score, read once: the bars of the tune's
// leading lines in order (the drums under the pipes follow their bars),
// where each repeat goes back to, each first or second ending with the
// notes it spans, and each part's pickup. Playback order, the exports and
// the ending brackets all take the endings from here, so that an
// arrangement is read one way everywhere.
//
// Consecutive bars that each carry the same ending over the whole bar
// (as the ending keys and the Note panel's marks leave them: the bar's
// first note opens it, and its last note closes it, or it takes the rest
// of the bar, or it is drawn open at its end) are one ending. MarkOf gives every note's marks as that one
// ending reads, in the form a bagpipe file writes an ending over several
// bars: its first note opens it running on, the first note of each later
// line carries it on (0xC00), its last note closes it (0x400); the marks
// between are gone.
class RepeatStructure {
public:
    struct Note {
        const CNote* note = nullptr;
        std::size_t bar = 0;        // index into Bars()
        std::size_t index = 0;      // in its bar
        std::uint32_t mark = 0;     // the note's marks as the structure reads them (MarkOf)
        std::uint32_t passes = 0;   // the endings it belongs to (1 first, 2 second time); 0 for every pass
    };
    struct Bar {
        const CBar* bar = nullptr;
        std::size_t firstNote = 0;  // index into Notes()
        bool startsTune = false;    // the first bar after a title
        bool pickup = false;        // a part's first bar with notes, shorter than its time
        int part = 0;               // its part number, as the bar numbering gives it (0 before numbering)
    };
    struct Ending {
        std::uint16_t mark = 0;     // the opening half: numbers, parts and the other repeat marks
        bool inBar = false;         // an ending of the high half, inside its bar
        std::size_t opening = 0;    // the note whose marks open it (index into Notes())
        std::size_t first = 0;      // its first note (the gracenotes that lead to the opening note included)
        std::size_t last = 0;       // its last note
        // The parts its numbers name (bit 0 part 1; "2 of 2" names part 2),
        // 0 when it names none and so is its own part's. An ending whose
        // numbers leave out the part it stands in is lent: there its notes
        // play every time, and a second ending lent so is played by the
        // parts it names in place of their first ending, the second time.
        std::uint32_t parts = 0;
        bool lent = false;
    };
    // An end repeat and the bar it goes back to (the start repeat, or the
    // bar after the last section line, end repeat or title).
    struct Repeat {
        std::size_t from = 0;       // index into Bars()
        std::size_t to = 0;         // the bar whose bar line is the end repeat
    };

    static RepeatStructure Of(const ObjectList<CStaff>& staffs);

    // Whether a bar line ends a repeat: an end repeat, or an end and start
    // repeat.
    static bool IsEndRepeat(int line);
    // The bar line other programs read for an end repeat that the program
    // passes the second time through (the one closing a second ending that
    // follows the first's repeat, or moved to the first ending's end): a
    // plain one, or the start repeat of an end and start repeat.
    static int PassedEndRepeat(int line);

    const std::vector<Bar>& Bars() const { return m_bars; }
    const std::vector<Note>& Notes() const { return m_notes; }
    const std::vector<Ending>& Endings() const { return m_endings; }
    const std::vector<Repeat>& Repeats() const { return m_repeats; }
    // The bar the end repeat of bar goes back to (bar itself when it is none).
    std::size_t RepeatFrom(std::size_t bar) const;
    bool HasEndings() const { return m_hasEndings; }
    // D.S., D.C., fine, coda, "bis", or part numbers on marks other than
    // endings over whole bars (those are followed: Ending::parts).
    bool HasJumps() const { return m_hasJumps; }

    // The note's marks as the structure reads them; a note of no leading
    // line (or none of the score) keeps its own.
    std::uint32_t MarkOf(const CNote& note) const;
    // The same, worked out from the note's neighbouring bars alone (for the
    // drawing of one line); staffs may be null, and the ending then stays
    // within the line.
    static std::uint32_t MarkOf(const ObjectList<CStaff>* staffs, const CNote& note);
    // The numbered ending (its numbers and parts, the low half's bits 0-9)
    // that the bar carries over all its notes, as the ending keys and the
    // Note panel leave it; 0 when it carries none, or another mark too.
    static std::uint32_t WholeBarEnding(const CBar& bar);
    // The bar with notes next to bar in the tune, before or after it, over
    // bars without notes and the ends of lines, when only plain bar lines
    // stand between; null otherwise.
    static const CBar* NeighbourBar(const ObjectList<CStaff>* staffs, const CBar& bar, bool after);
    // The ending opened (first or only) by the note, or null.
    const Ending* EndingOpenedBy(const CNote& note) const;
    // The second ending that another part lends to the part of bar, for its
    // second time through in place of its first ending ("2 of 2" over the
    // end of part 1, taken by part 2): the first one written before bar in
    // its tune, as the playback keeps the first it meets; null when there
    // is none.
    const Ending* LentSecondEnding(std::size_t bar) const;
    // The lent second ending played in place of a first ending the second
    // time: when no second ending of its own part follows it; else null.
    const Ending* LentInPlaceOf(const Ending& first) const;
    // The same for the first ending of the repeat that ends at bar (its
    // end repeat).
    const Ending* LentEndingFor(std::size_t endRepeat) const;
    // The last bar of the stretch bar is in: the first bar from it on whose
    // bar line is an end repeat or ends a part, or the tune's last bar. A
    // lent second ending is played to there.
    std::size_t StretchEnd(std::size_t bar) const;
    // The bar of an ending's first and last note.
    const CBar* FirstBar(const Ending& ending) const { return m_bars[m_notes[ending.first].bar].bar; }
    const CBar* LastBar(const Ending& ending) const { return m_bars[m_notes[ending.last].bar].bar; }

private:
    void ReadStaffs(const ObjectList<CStaff>& staffs);
    void MarkEndings(int shift);
    void FindRepeats();
    void FindPickups();

    std::vector<Bar> m_bars;
    std::vector<Note> m_notes;
    std::vector<Ending> m_endings;
    std::vector<Repeat> m_repeats;
    std::unordered_map<const CNote*, std::size_t> m_noteIndex;
    bool m_hasEndings = false;
    bool m_hasJumps = false;
};

}  // namespace vantra

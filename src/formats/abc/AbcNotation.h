#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantra {

// The small vocabulary both ABC directions share: note letters, length
// fractions, ending marks and the names of the abbreviation symbols.
class AbcNotation {
public:
    // The pitch letters without blanks: the index of a letter is its pitch
    // (0-6 C to B, 7-13 c to b, 14-20 c' to b').
    static constexpr std::string_view kPitchLetters = "CDEFGABcdefgabc'd'e'f'g'a'b'";
    static constexpr uint8_t kPitchRest = 21;
    static constexpr uint8_t kPitchSymbol = 0xFF;
    // Names of the abbreviation symbols 1 to 13, each ended by "!".
    static constexpr std::string_view kAbbreviationNames =
        "upperdot!uppermordent!trill!turn!cee!fallencee!invertedcee!el!tee!halftee!fallentee!invertedtee!tripling!";

    // "C" to "b'" for pitches 0 to 20, "z" for a rest, empty otherwise.
    static std::string NoteLetter(int pitch);
    // The pitch of a letter at the start of text ("c'" counts its
    // apostrophe), with the number of characters it took; -1 when none.
    static int PitchOfLetter(std::string_view text, size_t& used);

    // Halves n and d together until n is 1, 3 or 7 or d is 1.
    static void ReduceFraction(int& n, int& d);
    // The ABC length suffix of n 64ths against a unit of d 64ths: "" for
    // the unit, "2", "/", "/4", "3/2", ...
    static std::string FormatLength(int n, int d);
    // The note that a tempo counts, as a fraction of the whole note: a beat
    // of ticksPerBeat 64ths ("1/4", "3/8", "1/2").
    static std::string BeatNote(int ticksPerBeat);
    // A page header or footer as abcm2ps prints it ("%%header" text): one
    // line of the page a line of text, its left, centre and right parts
    // split by "\t", lines split by "\n", the page number as "$P"; the
    // other field codes and tags are left out. PageHeading turns it back.
    static std::string AbcmHeading(std::string_view heading);
    static std::string PageHeading(std::string_view abcm);
    // The ending label of one half of a note's mark word: "[1", "[2A",
    // "[1x2", "[1;\"S\"", ... or empty.
    static std::string FormatEndingMark(uint32_t half);

    // Remarks ("[r:...]", which other programs pass over) carry what ABC
    // has no form for: a gracenote's tie, a note's mark word, a group of
    // invisible notes, a gracenote shape, a play length, a bar without a
    // bar line.
    static constexpr std::string_view kRemarkTie = "tie";
    static constexpr std::string_view kRemarkMark = "mark";
    static constexpr std::string_view kRemarkHidden = "hide";
    static constexpr std::string_view kRemarkShape = "shape";
    static constexpr std::string_view kRemarkPlay = "play";
    // A tuplet of 10 to 15 notes, which other programs refuse: its word
    // (p, q and r in the low three nibbles) before its first note.
    static constexpr std::string_view kRemarkTuplet = "tuplet";
    static constexpr std::string_view kRemarkNoBarLine = "nobar";
    // Before a bar line written otherwise for other programs (a repeat
    // sign moved to where they read it): the program's own bar line.
    static constexpr std::string_view kRemarkBarLine = "bar";
    // Before a bar line written for other programs inside one of the
    // program's bars (an ending opening or closing there): the bar goes on.
    static constexpr std::string_view kRemarkInsideBar = "inbar";
    // Before bars written a second time for other programs only, up to and
    // including the next end repeat: bars that both passes play after
    // endings of their own, which other programs need in each ending.
    static constexpr std::string_view kRemarkCopy = "copy";
    // Before a note text without a position, written with "^" in front for
    // other programs (which take a text without one for a chord name): the
    // text as the program has it, without the "^".
    static constexpr std::string_view kRemarkPlainText = "text";
    // Before a quoted text whose straight double quotes are written as
    // typographic ones for other programs: its typographic quotes are
    // straight ones.
    static constexpr std::string_view kRemarkQuotes = "quotes";
    static std::string Remark(std::string_view name);
    static std::string Remark(std::string_view name, long long value);
    // The opening of a remark holding music, up to the music.
    static std::string RemarkOpen(std::string_view name);
    // A gracenote shape whose digit other programs take as a note length.
    static bool IsPlainGraceShape(int shape) { return shape != 5 && shape != 9; }
    // The abcm2ps "%%deco" line that defines a decoration of this program,
    // or empty for one abcm2ps knows.
    static std::string DecorationDefinition(std::string_view name);

    // The most bars a numbered ending of the ABC text spans as abcm2ps
    // reads it: from the "[1" or "|2" that opens it to the bar line that
    // ends it (a repeat sign, "||", "|]" or "[|"), the next ending or the
    // tune's end. abcm2ps draws the bracket of an ending longer than four
    // bars over its first two only, unless "%%rbmax" allows more.
    static int LongestEndingBars(std::string_view abc);
    static constexpr int kAbcm2psBracketBars = 4;

    // The name of abbreviation n (1-based), or empty beyond the last.
    static std::string AbbreviationName(int n);
    // The abbreviation (1-13) whose name starts the decoration text, or 0.
    static int AbbreviationOfDecoration(std::string_view decoration);
};

}  // namespace vantra

#pragma once

#include <map>
#include <set>
#include <string>

#include "formats/abc/AbcWriterState.h"
#include "score/model/CNote.h"
#include "score/model/RepeatStructure.h"

namespace vantra {

// The text being written and the state of one ABC export, shared by the
// tune-level writer and the bar writer.
struct AbcExportState {
    std::string out;
    AbcWriterState settings;
    // The score's repeats and endings, read once: the endings are written
    // as it reads them (bars that each carry the same ending are one).
    const RepeatStructure* structure = nullptr;
    std::uint32_t MarkOf(const CNote& note) const {
        return structure != nullptr ? structure->MarkOf(note) : note.m_markWord;
    }
    float zoom = 1.0f;

    int tuneNumber = 1;
    bool firstTune = true;
    bool xWritten = false;
    bool tWritten = false;
    bool headerPending = true;  // the "L:" and "K:" lines of a tune are still due
    bool tuneWithoutMusic = false;
    bool headerFooterWritten = false;
    int lastPart = 0;
    int voice = 0;
    bool voicePending = false;
    int lastBeats = 0;
    int lastBeatUnit = 0;
    bool lastShownNone = false;  // the last metre written was "M:none"
    int unit = 8;  // 64ths of the "L:" unit
    size_t lineStart = 0;
    bool lineBreakPending = false;

    // Standard endings: the last bar line written (-1 at the start of a
    // tune), a first ending written and not yet closed, and whether the bar
    // line just written closed one with a repeat sign.
    int lastBarCode = -1;
    bool firstEndingOpen = false;
    bool firstEndingClosed = false;
    // A first ending closed by the repeat after the second ending (as
    // bagpipe files write it): the bar before the second ending is written
    // with the repeat sign, the bar that has it with a plain bar line.
    const void* repeatMovedTo = nullptr;
    const void* repeatMovedFrom = nullptr;
    // A second ending that opens inside a bar: the note before which the
    // first ending's repeat sign is written, as a bar line of other
    // programs only.
    const void* repeatBeforeNote = nullptr;
    // A first ending of one bar that bars both passes play follow before
    // the end repeat: the bar whose plain bar line goes out as "||" (where
    // other programs end the first ending), or the bar after whose bar
    // line those bars are written once more, for other programs only,
    // when a second ending of one bar comes between (the bars first and
    // last of the copy).
    const void* firstEndingClosesEarly = nullptr;
    // The last bar of a second ending, whose plain bar line goes out as
    // "||": abcm2ps draws the ending's bracket on to a later bar line
    // otherwise, and other programs take a pickup after it for a short bar.
    const void* secondEndingClosesAt = nullptr;
    const void* copyAfter = nullptr;
    const void* copyFirst = nullptr;
    const void* copyLast = nullptr;
    // Where the last end repeat (":|") stands in the text while no start
    // repeat has followed it, and whether a remark before it already gives
    // the program's own bar line.
    size_t endRepeatAt = std::string::npos;
    bool endRepeatRemarked = false;
    bool endRepeatBeforeSecondEnding = false;  // a second ending ("[2") follows it
    // Likewise the last closing or double bar line with no repeat sign
    // since, and its code.
    size_t sectionEndAt = std::string::npos;
    int sectionEndCode = 0;
    bool sectionEndRemarked = false;
    // The first bar of the next line of a tune after each line's last bar
    // (the leading staff of a part group), which an ending runs on into.
    std::map<const void*, const void*> nextLineBar;
    // Start repeats that no end repeat answers, written as plain bar lines.
    std::set<const void*> unpairedStartRepeats;
    std::string lastBarLine;
    // Decorations written that other programs may not know.
    std::set<std::string> decorations;

    // Note groups.
    bool invisibleGroup = false;
    bool graceGroup = false;
    bool skipNextLength = false;
    bool spaceJustWritten = false;

    bool AtLineStart() const { return out.empty() || out.back() == '\n'; }
    void Line(std::string_view text) {
        out += text;
        out += "\r\n";
    }
    // Ends the music line with a continuation when music stands on it, so
    // that a field or comment line can follow.
    void BreakMusicLine() {
        if (!AtLineStart()) out += "\\\r\n";
    }
    // A field or comment line, never glued to the music before it.
    void FieldLine(std::string_view text) {
        BreakMusicLine();
        Line(text);
    }
};

}  // namespace vantra

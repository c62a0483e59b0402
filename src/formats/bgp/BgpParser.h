#pragma once

#include "formats/common/ImportResult.h"
#include "formats/common/ScoreAssembler.h"

#include <string>
#include <vector>

namespace vantra {

// Reads the lines of a BGP file into an ImportedScore: a title line, then
// music lines from the first line beginning with "{", in which each character
// is a note, a length, a bar line, an ending mark, a time signature, a tempo
// or a shorthand for a gracenote group. Shorthands are replaced in the line
// by their expanded text "%(letters)%", whose letters are gracenotes.
class BgpParser {
public:
    BgpParser(const ImportDefaults& defaults, ImportedScore& score, ImportResult& result);

    void Parse(const std::vector<std::string>& lines);

private:
    size_t ReadTitle(const std::vector<std::string>& lines);
    void ReadMusicLine(std::string line, int lineNumber);
    void BeginStaffIfNeeded();
    void HandleCharacter();
    void AutomaticBreak();

    void MelodyNote(char letter);
    void StartPendingBar();
    void SetLength(int length);
    void Dot();
    void Triplet(char digit);
    void TimeSignature();
    void SetTimeSignature(const ImportedTimeSignature& time);
    void Tempo();
    void BarLine();
    void StartRepeat();
    void EndRepeat();
    void EndingMark(char c);
    void StaffBreak(bool forced);
    void Shorthand(char c);

    std::string ReadDigits();
    void ClearOpenEnd();
    int UnitLength() const;
    // A bad spot at the character read now, or at the character at.
    void Report(std::string what, std::string action);
    void Report(size_t at, std::string what, std::string action);

    ImportedScore& m_score;
    ImportResult& m_result;
    ScoreAssembler m_assembler;
    ImportedTimeSignature m_startTime;
    int m_defaultTempoWord;

    std::string m_line;
    // The column of the file (from 1) each character of m_line came from:
    // an expanded shorthand's characters all stand at the shorthand's.
    std::vector<int> m_columns;
    size_t m_pos = 0;
    int m_lineNumber = 0;

    uint16_t m_defaultStaffFlags = kStaffFirstOfTune;
    uint32_t m_newBarFlags = 0;
    uint32_t m_pendingNoteFlags = 0;
    uint32_t m_pendingMarkWord = 0;
    int m_nextLength = 0;
    bool m_inGroup = false;
    char m_previousLetter = '\0';
    int m_previousPitch = -1;
    bool m_barPending = false;
    int m_fullBars = 1;
    bool m_longBars = false;
    int m_partCount = 0;
    bool m_endingOpen = false;
    NoteRef m_firstEndingNote;
    NoteRef m_lastNote;
};

}  // namespace vantra

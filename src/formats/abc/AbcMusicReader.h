#pragma once

#include <vector>

#include "formats/abc/AbcReaderState.h"
#include "formats/abc/AbcToken.h"

namespace vantra {

// Reads the tokens of ABC music lines into staffs, bars and notes: one music
// staff per line (a continued line goes on in the same staff), bars at bar
// lines, notes with their lengths, dots, tuplets, gracenotes, decorations,
// texts, ending marks and hand-set beam groups.
class AbcMusicReader {
public:
    explicit AbcMusicReader(AbcReaderState& state) : m_state(state) {}

    // The tokens of one line. lineHasText: the line is not empty, so a staff
    // is started for it when none is being filled.
    void ReadLine(const std::vector<AbcToken>& tokens, bool lineHasText);
    // At the end of the file: a staff still being filled (its last line was
    // continued) is kept.
    void Finish();

private:
    void Read(const AbcToken& token);
    void StartStaff(bool atLineStart);
    void LinkPartGroup();
    void EndStaff();
    void Blank();
    void NewBar(bool atNote);
    void BarLine(const AbcToken& token);
    void PopEnding();
    void Close(const AbcToken& token);
    void Decoration(const AbcToken& token);
    void SetBarFlags(uint32_t bits, bool ownBar);
    void Text(const AbcToken& token);
    void Tuplet(const AbcToken& token);
    void Tie();
    void PlayLength(const AbcToken& token);
    void EndingOpen(const AbcToken& token);

    // Notes.
    void MakeNote(const AbcToken& token);
    int StartLength(const AbcToken& token);
    bool ApplySuffixes(const AbcToken& token, long long& length, int& playLength);
    void FinishNote(ImportedNote& note, int playLength, bool playLengthGiven);
    uint32_t TakeMarkWord(bool& push);
    void AppendNote(ImportedNote note, bool push);

    // Beam groups.
    void CountForBeams(const ImportedNote& note);
    void MarkRememberedGroup(const ImportedNote& note);
    void EndBeamGroup();
    void MarkGroupIfNeeded(bool insideTuplet = false, bool atBarEnd = true);
    void MarkBeamGroup(const NoteRef& first, int count, uint32_t headFlag = 0x1000);
    int TicksPerBeat();

    // Endings.
    void CloseEnding(const AbcToken& token);
    void CloseFirstGroup(const AbcToken& token, const NoteRef& opening, const NoteRef& companion);
    void CloseSecondGroup(const AbcToken& token, const NoteRef& opening, const NoteRef& companion);
    void MarkEndingEnd(int group);
    bool InCurrentBar(const NoteRef& ref, int barsBack);

    AbcReaderState& m_state;
};

}  // namespace vantra

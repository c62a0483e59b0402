#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playback/CPart.h"
#include "score/model/RepeatStructure.h"

namespace vantra {

// Walks a score in playing order, one step per call: through the notes of a
// bar, the bars of a staff and the staffs of the score, following repeat bar
// lines, D.S. and D.C. jumps with their fine and coda marks, the "bis" and
// variation marks of notes, part changes, and the loop mark of a Play loop.
// A bar entered a 22nd time stops the scan with a report (a runaway jump).
class ScoreScanner {
public:
    using Report = std::function<void(const std::string&)>;

    ScoreScanner(CStaffList& staffs, int maxPartIndex, Report report);

    // Starts from the score's first staff.
    void Rewind();
    // Continues from a saved position.
    void SetPosition(const PlayPosition& position) { m_pos = position; }
    const PlayPosition& Position() const { return m_pos; }

    // One step; the note to play, or null when the step only moved on (or
    // dropped a note). Ended() tells when the scan of the score is over.
    CNote* ScanNext(bool ignoreRepeats);
    bool Ended() const { return m_ended; }
    bool LoopEnded() const { return m_loopEnd; }
    bool JumpPass() const { return m_jumpPass; }
    void SetMainPass(bool on) { m_mainPass = on; }
    bool InSecondPass() const { return m_secondPass; }

    // The part table's entries from 3 on are cleared (a loop that ignores
    // repeats, or a start at a selection).
    void ClearRepeatStarts();
    CPart& PartEntry(int n) { return m_parts[static_cast<std::size_t>(n)]; }
    CPart& PartNumberEntry(int n) { return m_partNumbers[static_cast<std::size_t>(n)]; }

    static constexpr int kPartNumberEntries = 50;
    static constexpr int kStartEntry = 49;
    static constexpr int kMaxVisits = 21;

private:
    enum class Step { Return, Advance };

    void TrackPart();
    void NoteStep(CNote* note, bool ignoreRepeats);
    bool SkipStep(CNote* note);
    bool SkipInBar(CNote* note);
    bool LeadsToEndingNotPlayed(const CNote& note) const;
    bool CodaAndFine(CNote* note);
    bool CodaOrFine();
    const CBar* MarksBar() const;
    bool LoopMark(CNote* note, bool ignoreRepeats);
    bool Marks(CNote* note);
    bool MarkHalf(CNote* note, unsigned half, bool high);
    bool VariationMark(CNote* note, unsigned half, bool high);
    bool InUseVariation(CNote* note, unsigned half);
    bool SecondEndingFollows(const CNote& note, bool orElse);
    void DropNote();
    void SwallowDrumNotes(const CNote* note);

    Step BarStep(int kind);
    Step PlainBar();
    Step BeginRepeat(int kind);
    Step EndRepeat(int kind);
    Step EndPart();
    bool DsDc(bool dsEndsStep);
    void AdvanceStep();
    void AdvanceStaff();
    void AdvanceBar();
    void StartTune(CStaffList::Position staffPos);
    void JumpTo(const PlayPosition& position);

    bool NoPositionsLeft() const { return !m_pos.staffPos && !m_pos.barPos; }
    bool LastNoteOfBar() const { return !m_pos.notePos; }
    int PartIndex() const;
    char& Skip();
    void ClearSkips();
    PlayPosition PositionOf(CNote* note) const;
    void ClearPartNumbers();

    CStaffList& m_staffs;
    Report m_report;
    PlayPosition m_pos;
    std::vector<CPart> m_parts;
    std::vector<CPart> m_partNumbers;
    std::vector<char> m_skip;  // per part index: skipping notes until a mark

    int m_pendingKind = -1;
    bool m_secondPass = false;
    bool m_jumpPass = false;
    bool m_alCoda = false;
    bool m_alFine = false;
    bool m_bisActive = false;
    int m_bisCount = 0;
    bool m_bisEnd = false;
    bool m_repeatAtEnd = false;
    int m_partNumber = 0;
    int m_secondPassPart = -1;
    int m_partIndexInUse = 0;
    bool m_skipUntilMark = false;
    bool m_skipInBar = false;             // passing over an ending inside a bar
    bool m_skipInBarHigh = false;         // an ending of the marks' high half
    const CBar* m_skipInBarOf = nullptr;  // the bar it is in
    bool m_restoreKind = false;
    bool m_endingReturn = false;
    bool m_staffEnd = false;
    bool m_mainPass = true;
    bool m_loopEnd = false;
    bool m_ended = false;
    bool m_rescan = false;  // a variation jump continues the scan at once
    std::optional<RepeatStructure> m_structure;  // read when an ending first asks
    mutable const CBar* m_marksFor = nullptr;  // the bar MarksBar last answered for
    mutable const CBar* m_marks = nullptr;
};

}  // namespace vantra

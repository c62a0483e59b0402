#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/abc/AbcExportState.h"
#include "formats/abc/AbcWriterOptions.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;

// Writes the bars of one pipe staff: the fields a bar needs before it
// (time signature, unit length, tempo, key, settings line, part, voice),
// its notes with their ending and part brackets, and its bar line.
class AbcBarWriter {
public:
    AbcBarWriter(AbcExportState& state, const AbcWriterOptions& options, const CStaff& staff);

    void WriteBar(const CBar& bar);

private:
    // Bar heading.
    void WriteHeading(const CBar& bar);
    void WriteTimeFields(const CBar& bar);
    void WritePartAndVoice(const CBar& bar);
    void WriteAnnotation(const std::string& text);
    void WriteString(const std::string& text);
    static bool IsGracenoteOfAGroup(const CNote& note);
    bool PartHasMusicFrom(const CBar& bar) const;
    // Bar body and end.
    void WriteBody(const CBar& bar);
    void WriteEnd(const CBar& bar);
    void WriteBarLine(const CBar& bar);
    void WriteJumpMarks(uint32_t flags);
    // Notes.
    void WriteNote(size_t index);
    void WriteTie(size_t index);
    bool TiesToSamePitch(size_t index) const;
    void WriteMarksBeforeGraceGroup(size_t index);
    void WriteMarks(size_t index, const CNote& carrier);
    // A note's marks as the score's repeat structure reads them.
    uint32_t Mark(const CNote& note) const { return m_state.MarkOf(note); }
    struct StandardForm {
        int number = 0;                    // 1 or 2, or 0 when other programs cannot follow the ending
        const CBar* repeatTo = nullptr;    // the bar that takes the repeat sign, if moved
        const CBar* repeatFrom = nullptr;  // the bar it moves from
        const CNote* repeatBefore = nullptr;  // or the note it moves before, opening the second ending in its bar
        const CBar* closesEarly = nullptr;    // the first ending's bar, its plain bar line written "||"
        const CBar* closesAt = nullptr;       // a second ending's last bar, its plain bar line written "||"
        const CBar* copyAfter = nullptr;      // or the first ending's bar, after which the bars both passes
        const CBar* copyFirst = nullptr;      // play (first to last) are written again
        const CBar* copyLast = nullptr;
    };
    StandardForm StandardEnding(size_t index, uint32_t mark) const;
    const CBar* EndingEnd(const CBar* bar, size_t index, uint32_t low) const;
    StandardForm SecondEndingAfter(const CBar* end) const;
    StandardForm SecondEndingInBar(size_t index, uint32_t opening) const;
    StandardForm SharedBarsAfter(const CBar* end) const;
    const CBar* SharedBarsTo(const CBar* from) const;
    void WriteCopy();
    void WriteLentEndingCopy(const CBar& bar);
    const CBar* NextBar(const CBar* bar) const;
    void WriteRepeatInsideBar();
    bool RepeatOpenForOthers() const;
    bool StartRepeatSinceEndRepeat() const;
    bool StartRepeatOpen() const;
    long LastInTune(const char* sign) const;
    void StartRepeatAtLastEnd();
    void StartRepeatAfterSectionLine();
    void CloseInvisibleGroup();
    void CloseGraceGroup();
    void WriteGroupChanges(const CNote& note, bool textsFollow);
    void WriteRemark(const std::string& remark);
    void WriteDecorations(const CNote& note);
    void WriteGracenote(const CNote& note);
    void WriteMainNote(size_t index);
    std::string LengthText(size_t index);
    void AdvanceBeat(size_t index);
    int TupletNotes(size_t index) const;
    void EndGroupIfDue(size_t index);

    AbcExportState& m_state;
    const AbcWriterOptions& m_options;
    const CStaff& m_staff;
    std::vector<const CNote*> m_notes;  // of the bar being written
    int m_ticksPerBeat = 16;
    int m_beat = 0;  // position within the beat, in 64ths
    int m_barTicks = 0;  // position within the bar, whatever the hand-set beams
    // The note whose marks were written before its gracenotes.
    size_t m_marksWrittenAhead = SIZE_MAX;
    bool m_copying = false;  // writing bars again for other programs: no endings of their own
    // Tuplet being counted: remaining notes, ratio and sum of scaled lengths.
    int m_tupletLeft = 0;
    double m_tupletRatio = 1.0;
    double m_tupletSum = 0.0;
};

}  // namespace vantra

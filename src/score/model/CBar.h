#pragma once

#include <cstdint>
#include <span>

#include "platform/ArchiveObject.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/layout/BarSpacing.h"
#include "score/model/CNoteList.h"
#include "score/model/TextHelpers.h"

namespace vantra {

class CEditBlock;
class CStaff;
class ScoreEditView;
class Surface;
class CVantraItem;
class CVantraDoc;
class DeviceMapper;

// One bar of a music staff: its notes, time signature and the tick
// arithmetic derived from it, key, bar line, display options, symbols, its
// own sound settings, number and part, and the results of the bar layout.
class CBar : public ArchiveObject {
public:
    // BarFlagWord (m_flags).
    static constexpr uint32_t kMaskBarLine = 0x2F;
    static constexpr uint32_t kFlagVariationThrough = 0x40;
    static constexpr uint32_t kFlagVariationEnds = 0x80;
    static constexpr uint32_t kFlagLineEnd = 0x100;
    static constexpr uint32_t kFlagLineStart = 0x200;
    static constexpr uint32_t kFlagAutoSpacing = 0x800;
    static constexpr uint32_t kFlagAutoSize = 0x1000;
    static constexpr uint32_t kFlagKeepTogether = 0x2000;
    static constexpr uint32_t kFlagShowClef = 0x4000;
    static constexpr uint32_t kFlagShowTimeSignature = 0x8000;
    static constexpr uint32_t kFlagSegno = 0x10000;
    static constexpr uint32_t kFlagCoda = 0x20000;
    static constexpr uint32_t kFlagFine = 0x40000;
    static constexpr uint32_t kFlagCodaSection = 0x80000;
    static constexpr uint32_t kFlagDalSegno = 0x100000;
    static constexpr uint32_t kFlagDaCapo = 0x200000;
    static constexpr uint32_t kFlagAlFine = 0x400000;
    static constexpr uint32_t kFlagAlCoda = 0x800000;
    static constexpr uint32_t kFlagOwnSettings = 0x10000000;

    // Bar-line types (the value under kMaskBarLine).
    static constexpr int kBarLineNone = 0;
    static constexpr int kBarLineDotted = 1;
    static constexpr int kBarLineSingle = 2;
    static constexpr int kBarLineThinThick = 3;
    static constexpr int kBarLineDouble = 4;
    static constexpr int kBarLineThickThin = 5;
    static constexpr int kBarLineRightRepeat = 6;
    static constexpr int kBarLineLeftRepeat = 7;
    static constexpr int kBarLineRightLeftRepeat = 8;

    // KeySignatureByte bits.
    static constexpr uint8_t kMaskKey = 0x0F;
    static constexpr uint8_t kKeyShown = 0x10;
    static constexpr uint8_t kKeyShowsSharpsCF = 0x20;

    // The fixed width a copied bar starts with, until it is laid out again.
    static constexpr int32_t kCopiedFixedWidth = 40;

    // Everything zero, no staff, no notes.
    CBar() = default;
    // A copy of source (its notes included) that belongs to staff.
    CBar(const CBar& source, CStaff* staff);
    // A new bar for staff with the given rectangle and flags, taking the
    // staff's time signature, key and sound settings. It records itself as
    // the staff's latest bar (and first bar when there is none) but does not
    // add itself to the staff's bar list: the caller places it.
    CBar(CStaff* staff, int left, int top, int right, int bottom, uint32_t flags, int32_t autoAdvance);
    ~CBar() override = default;

    CBar(const CBar&) = delete;
    CBar& operator=(const CBar&) = delete;

    // Makes this bar equal to source, notes included (surplus notes of this
    // bar are deleted), with the copy rules of the bar's own fields: layout
    // results of one pass and the numbering are cleared, m_fixedWidth is 40.
    // The marked-note count is recounted; when this bar is in its staff's
    // bar list, the staff and its part group follow the change.
    void AssignFrom(const CBar* source);

    const char* GetArchiveClassName() const override { return "CBar"; }
    void Serialize(Archive& ar) override;

    // --- time signature
    void SetTimeSignature(int beats, int unit);
    // The 64ths a beat of the time signature lasts: the unit's own length
    // (a half in x/2, a semiquaver in 5/16, a whole note in x/1), or three
    // units where eighths or shorter units go in threes (a dotted quarter
    // in 6/8, a dotted eighth in 6/16). An unknown unit counts quarters.
    static int TicksPerBeat(int beats, int unit);
    // The beats of a bar of the time signature: the beats written, or a
    // third of them where the units go in threes.
    static int BeatCount(int beats, int unit);

    // --- flag word
    int GetBarLineType() const { return static_cast<int>(m_flags & kMaskBarLine); }
    void SetBarLineType(int type);
    int GetRepeatFlags() const { return GetBarLineType(); }
    void SetBarType(int type) { SetBarLineType(type); }
    int ShowsClef() const { return (m_flags & kFlagShowClef) != 0; }
    void SetShowClef(bool on) { SetFlag(kFlagShowClef, on); }
    int ShowsTimeSignature() const { return (m_flags & kFlagShowTimeSignature) != 0; }
    // Whether a time signature is drawn: the show flag set and the kind not
    // "none" (the flag is kept, so choosing a signature later shows it).
    bool DrawsTimeSignature() const { return ShowsTimeSignature() && !HasNoTimeSignature(); }
    bool HasNoTimeSignature() const { return m_timeSigKind == kTimeSigNone; }
    void SetShowTimeSignature(bool on) { SetFlag(kFlagShowTimeSignature, on); }
    int IsAutoSize() const { return (m_flags & kFlagAutoSize) != 0; }
    void SetAutoSize(bool on) { SetFlag(kFlagAutoSize, on); }
    int IsAutoBarSize() const { return IsAutoSize(); }
    void SetAutoBarSize(bool on) { SetAutoSize(on); }
    int IsKeptTogether() const { return (m_flags & kFlagKeepTogether) != 0; }
    void SetAutoSpacing(bool on) { SetFlag(kFlagAutoSpacing, on); }
    int EnsureAutoSpacing();
    int HasOwnSettings() const { return (m_flags & kFlagOwnSettings) != 0; }
    void SetOwnSettings(bool on) { SetFlag(kFlagOwnSettings, on); }
    int IsLineEnd() const { return (m_flags & kFlagLineEnd) != 0; }
    int IsLineStart() const { return (m_flags & kFlagLineStart) != 0; }
    void SetLineStart(bool on) { SetFlag(kFlagLineStart, on); }
    void SetLineEnd(bool on) { SetFlag(kFlagLineEnd, on); }

    // --- key
    int GetKeySignature() const { return m_key & kMaskKey; }
    void SetKeySignature(int key) { m_key = static_cast<uint8_t>((m_key & ~kMaskKey) | (key & kMaskKey)); }
    int ShowsKeySignature() const { return (m_key & kKeyShown) != 0; }
    void SetShowKeySignature(bool on);

    // --- numbering
    int GetPartNumber() const { return m_partNumber; }
    void SetPartNumber(int part, bool partStart);
    int GetPartStart() const { return m_partStart; }
    int GetBarNumber() const { return m_barNumber; }
    void SetBarNumber(int number) { m_barNumber = number; }
    void ResetPlayCount() { m_playCount = 0; }
    // Counts one more playback visit; true when the bar had already been
    // visited more than 20 times (playback's guard against endless jumps).
    bool CountVisit() { return m_playCount++ > 20; }

    // --- auto-advance
    int GetAutoAdvance() const { return m_autoAdvance; }
    void ClearAutoAdvance() { m_autoAdvance = 0; }
    void ArmAutoAdvance();
    void SetEntryDefaultIfNotFull() { ArmAutoAdvance(); }

    // --- sound settings
    int GetDurationTenths() const { return m_gracing; }
    int GetSwingPercent() const { return m_pointing; }
    int GetEmphasis() const { return m_beating; }
    int DiffersFromStaff() const;
    void CopyStaffSoundSettings();

    // --- owner, notes, layout
    CStaff* GetStaff() const { return m_staff; }
    void SetStaff(CStaff* staff) { m_staff = staff; }
    int HasNoNotes() const { return m_notes.IsEmpty(); }
    int GetNaturalWidth() const { return m_fixedWidth + m_firstNoteX + m_endMargin; }
    // Recounts m_markedNotes from the notes' mark words.
    int CountMarkedNotes() const;

    // --- note groups
    // The first note of the group that note belongs to, with the group's
    // length in count and its last note in last (see CNoteList::
    // FindGroupBounds); the note itself and count 1 when grouping does not
    // apply (a symbol, a pipe gracenote unless embellishments are grouped,
    // a plain note asked for with count 0, or the Alt key held).
    CNote* FindNoteGroup(CNote* note, int& count, CNote*& last) const;
    CNote* GetGroupStart(CNote* note, int& count) const;

    // --- editing operations on the bar's notes that need no view
    // The note whose rectangle, in device units, holds the device point: the
    // hint first, then the notes in order until one lies right of x. Each
    // note that is not a gracenote is written to lastMain (when given) on
    // the way. With nearest, a miss gives the last note passed unless it is
    // invisible.
    CNote* NoteFromPoint(const DeviceMapper& mapper, CNote* hint, int x, int y, bool nearest,
                         CNote** lastMain = nullptr) const;
    // Adds to - from to the head x of count notes from first; returns 1.
    int MoveNotesBy(CNote* first, int from, int to, int count);
    // Switches the hand of the drum group that note belongs to (pitch 5
    // left, 7 right, 6 both); returns the last note switched.
    CNote* SetGroupPitch(CNote* note, int pitch);
    // Gives up to three notes the duration of note: with triplet, walking
    // back from it, and the earliest of them opens a triplet (returns 0);
    // without, walking forward, recording the further notes in block
    // (returns 1 when note was the only one).
    int PropagateNoteLength(CNote* note, CEditBlock* block, bool triplet);
    // Spreads the flags of model (the first note of a run of count notes)
    // over the run; previous is the model as it was before the edit, or
    // null. With applyWhole only the first note takes the model's flags.
    void ApplyNoteFlags(CNote* model, int count, const CNote* previous, bool applyWhole);
    // The run of count notes from first widened to the whole groups beamed
    // by hand that it reaches into, so that beaming by hand or taking it off
    // never leaves part of a group; count comes back widened too.
    CNote* ManualBeamRun(CNote* first, int& count) const;

    // Takes ownership of note, links it to this bar and appends it (or
    // inserts it after pos). Counts are the caller's business.
    CNoteList::Position AddNote(std::unique_ptr<CNote> note);
    CNoteList::Position InsertNoteAfter(CNoteList::Position pos, std::unique_ptr<CNote> note);

    // --- layout of the notes (defined in score/layout)
    // Measures, spaces and beams the notes in the symbol font selected into
    // surface. baseY is the bottom staff line's offset from the bar's top,
    // signedHeight the font height (positive when y grows upward),
    // graceLengths the play length of each gracenote shape; durationSpacing
    // spaces notes by their duration alone.
    void LayoutNotes(Surface& surface, int baseY, int signedHeight, std::span<const int> graceLengths,
                     bool durationSpacing = false);
    void LayoutBeams(Surface& surface, int baseY, int signedHeight);
    // Beams the notes again where they stand now, with the measures of the
    // last note layout (after notes were moved without a new layout).
    void LayoutBeamsAgain();
    void SetStemEnd(CNote* note, int stemLength, int fixedY, float g, int kind, bool force) const;

    // --- drawing (defined in score/draw)
    // Measures the header and trailer, lays the notes out when the staff
    // must be measured again, and with texts draws the staff lines, bar
    // line, clef, key, time, group joins, symbols and notes with the marks
    // that span them. point: an end x and the preceding bar-line type, used
    // only in the device mode with keep-bars-together.
    void Draw(CVantraDoc* doc, Surface& surface, int x, int y, bool texts, Point point);

    // --- note edits for the score view (defined in score/edit)
    bool InsertNoteAtPoint(ScoreEditView& view, int x, int y, int command, int duration, int modifier, int pitch,
                           CEditBlock* block);
    bool ApplyNoteCommand(ScoreEditView& view, int command, int duration, uint32_t flags, int pitch,
                          std::unique_ptr<CNote> note = nullptr);
    void ShiftEmbellishment(ScoreEditView& view, CNote* note, int& pitch);

    // ---------------- fields: the record's first, then the results of the
    // bar layout. Members of a size stand together, so that the many bars
    // of a long score spend no room on padding.
    Rect m_rect;
    uint32_t m_flags = 0;
    uint16_t m_beats = 0;
    uint16_t m_beatCount = 0;
    uint16_t m_beatUnit = 0;
    uint16_t m_ticksPerBeat = 0;
    uint16_t m_totalTicks = 0;
    uint16_t m_capacity = 0;
    uint16_t m_tempo = 0;
    uint8_t m_timeSigKind = 0;
    uint8_t m_key = 0;
    uint8_t m_instrument = 0;
    uint8_t m_partStart = 0;
    // An empty bar an edit put into a line (Insert Bar, the drums' bar
    // under it): it keeps the room of a bar for the notes to be typed in.
    // Copied, and stored in a bit of the flag word no other setting uses
    // (the bar's record): a file's empty bar without it stands as narrow
    // as it is.
    bool m_waitsForNotes = false;
    uint8_t m_endsWithTie = 0;  // a layout result; cleared on copy
    // Not stored (counted from the notes): wider than the stored counts, so
    // that a bar of tens of thousands of notes counts every tick of them.
    int32_t m_filledTicks = 0;
    int32_t m_fixedWidth = 0;
    float m_noteSpacing = 0.0f;
    int32_t m_gracing = 0;
    int32_t m_pointing = 0;
    int32_t m_beating = 0;
    int32_t m_playCount = 0;
    int32_t m_noteCount = 0;  // a layout result; copied by AssignFrom
    CStaff* m_staff = nullptr;      // owning staff; not owned

    // Layout results (bar layout and drawing).
    float m_tickSpacing = 0.0f;
    Rect m_layoutRect;  // cleared on copy
    int32_t m_notesStart = 0;
    int32_t m_markedNotes = 0;
    int32_t m_autoAdvance = 0;
    Point m_layoutPoint;        // extent of the bar-line glyph
    int32_t m_firstNoteX = 0;
    // The width of the bar's clef, key and time (the room before its first
    // note) on paper (0.1 mm) whatever the zoom, as the bar drawing last
    // measured it; neither stored nor copied.
    int32_t m_headerOnPaper = 0;
    int32_t m_endMargin = 0;
    // How much of the header and of the end margin may give way when the
    // bar is set tighter than its natural width (set by the bar drawing).
    int32_t m_leadSlack = 0;
    int32_t m_endSlack = 0;
    float m_beamThickness = 0.0f;
    // How wide the bar can be set, as its last layout on paper measured it,
    // in paper units (0.1 mm) whatever the zoom: the bar distribution
    // scales it to the staff's units.
    PackedBarSpacing m_spacing;
    // What the last note layout measured with, kept so that the spacing
    // across aligned staffs can move the notes and beam them again; neither
    // stored nor copied.
    float m_noteSqueeze = 1.0f;
    // How much of the margins that give way the last note layout kept: 1 at
    // the bar's natural width, 0 at its tightest. The header's glyphs close
    // up by it as its notes do; neither stored nor copied.
    float m_leadKeep = 1.0f;
    // In a band's column of aligned bars: the share of the bar's width the
    // column's notes need to keep the room of their accents and rolls' ties
    // (1 where they keep it at the width the bar has, more where the
    // spacing gave it up), so that a line counts as too full when it cannot
    // keep that room; neither stored nor copied.
    float m_alignedNeed = 1.0f;
    int32_t m_layoutBaseY = 0;
    int32_t m_layoutHeight = 0;
    int32_t m_partNumber = 0;
    int32_t m_barNumber = 0;
    int32_t m_slurReference = 0;  // cleared on copy
    CNoteList m_notes;

private:
    void SetFlag(uint32_t mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
    void CopyOwnFields(const CBar& source);
    void CopyNotes(const CBar& source);
    bool IsInStaffList() const;
    bool GroupsNote(const CNote* note, int count) const;
    void MarkStaffForMeasuring();
    void SpreadFlagsToNote(CNote& note, const CNote& model, const CNote* previous, uint32_t changed,
                           uint32_t newlySet, bool first);
};

}  // namespace vantra

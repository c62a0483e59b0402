#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ArchiveObject.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/RareArray.h"
#include "score/model/RareText.h"

namespace vantra {

class CBar;
class CStaff;
class CVantraItem;
class CVantraDoc;
class Surface;

// One entry of a bar: a sounding note, a gracenote, a rest or a symbol.
// Stored fields first, then the results of the bar layout and note drawing
// (the layout cache), which are never stored and start at zero.
class CNote : public ArchiveObject {
public:
    // Pitch values with a meaning of their own (0..20 are scale steps).
    static constexpr uint8_t kPitchRest = 21;
    static constexpr uint8_t kPitchNonNote = 255;
    static constexpr uint16_t kGraceDuration = 1;

    // NoteFlagWord (m_flags).
    static constexpr uint32_t kFlagDotted = 0x1;
    static constexpr uint32_t kFlagTuplet = 0x2;
    static constexpr uint32_t kFlagTied = 0x4;
    static constexpr uint32_t kFlagManualPlayLength = 0x10;
    static constexpr uint32_t kFlagBeamJoined = 0x200;
    static constexpr uint32_t kFlagFermata = 0x400;
    static constexpr uint32_t kFlagDoubleDotted = 0x800;
    static constexpr uint32_t kFlagManualBeamFirst = 0x1000;
    static constexpr uint32_t kFlagManualBeamInner = 0x2000;
    static constexpr uint32_t kMaskManualBeam = 0x3000;
    static constexpr uint32_t kMaskAccidental = 0xC000;
    static constexpr int kShiftAccidental = 14;
    static constexpr uint32_t kMaskAccent = 0x30000;
    static constexpr int kShiftAccent = 16;
    static constexpr uint32_t kFlagDrumRoll = 0x40000;
    static constexpr uint32_t kFlagSlurStart = 0x80000;
    static constexpr uint32_t kFlagSlurEnd = 0x100000;
    static constexpr uint32_t kFlagHighlighted = 0x800000;
    static constexpr uint32_t kMaskAbbreviation = 0x7F000000;
    static constexpr int kShiftAbbreviation = 24;
    static constexpr uint32_t kFlagInvisible = 0x80000000;

    // Accidental values (bits 14-15).
    static constexpr int kAccidentalNone = 0;
    static constexpr int kAccidentalSharp = 1;
    static constexpr int kAccidentalNatural = 2;
    static constexpr int kAccidentalFlat = 3;

    // NoteBeatWord (m_beatWord).
    static constexpr uint16_t kMaskTickPosition = 0x0FFF;
    static constexpr uint16_t kBeatForcedOn = 0x1000;
    static constexpr uint16_t kBeatForcedOff = 0x2000;
    static constexpr uint16_t kBeatMark = 0x8000;
    static constexpr uint16_t kMaskBeatBits = 0xF000;

    // Drum embellishments and the metronome click (m_shape).
    static constexpr uint8_t kShapeFlam = 10;
    static constexpr uint8_t kShapeDrag = 11;
    static constexpr uint8_t kShapeOpenDrag = 12;
    static constexpr uint8_t kShapeFourStrokeRuff = 13;
    static constexpr uint8_t kShapeSwissRuff = 14;
    static constexpr uint8_t kShapeMetronome = 15;

    // NoteMarkWord: the low half is a major variation, the high half a minor
    // one; these bits are the same in both halves.
    static constexpr uint32_t kMarkOpenStart = 0x400;
    static constexpr uint32_t kMarkOpenEnd = 0x800;

    // NoteColourWord.
    static constexpr int32_t kDefaultColour = -1;
    static constexpr uint32_t kColourPrinted = 0x1000000;

    // The layout cache holds this many hot-spot rectangles and words; the
    // first kClearedHotSpotWords words are cleared when a note is copied.
    static constexpr int kHotSpotRects = 7;
    static constexpr int kHotSpotWords = 8;
    static constexpr int kClearedHotSpotWords = 4;

    // Everything zero, texts empty, no colour of its own, no bar.
    CNote() = default;
    // A full copy that keeps the source's bar (see operator= for the fields
    // that a copy does not take).
    CNote(const CNote& source);
    // A copy of source that belongs to bar.
    CNote(const CNote& source, CBar* bar);
    // A new note of the given pitch and duration in bar, accent field 2, its
    // play length taken from the bar's time. Throws ScoreModelError when the
    // bar is null or holds no ticks.
    CNote(uint8_t pitch, uint16_t duration, CBar* bar);

    // Copies every field but the OLE/clipboard item, the highlight colour and
    // the layout-cache words that belong to one drawing pass, which become 0.
    // The highlight bit of m_flags is copied.
    CNote& operator=(const CNote& source);

    const char* GetArchiveClassName() const override { return "CNote"; }
    void Serialize(Archive& ar) override;

    // --- dots, tie, accidental, accent, roll, slurs, fermata, invisible
    int IsDotted() const { return (m_flags & kFlagDotted) != 0; }
    int IsDoubleDotted() const { return (m_flags & kFlagDoubleDotted) != 0; }
    int GetDots() const;
    void SetDots(int type);
    int IsTied() const { return (m_flags & kFlagTied) != 0; }
    void SetTied(bool tied) { SetFlag(kFlagTied, tied); }
    int GetAccidental() const { return static_cast<int>((m_flags & kMaskAccidental) >> kShiftAccidental); }
    std::string GetAccidentalText() const;
    int SetAccidental(int type);
    void NormaliseAccidental();
    int GetAccent() const { return static_cast<int>((m_flags & kMaskAccent) >> kShiftAccent); }
    void SetAccentChecked(int accent);
    void SetAccentBits(int accent);
    int HasDrumRoll() const { return (m_flags & kFlagDrumRoll) != 0; }
    void SetDrumRoll(bool roll) { SetFlag(kFlagDrumRoll, roll); }
    int IsSlurStart() const { return (m_flags & kFlagSlurStart) != 0; }
    int IsSlurEnd() const { return (m_flags & kFlagSlurEnd) != 0; }
    int IsInvisible() const { return (m_flags & kFlagInvisible) != 0; }
    void SetInvisible(bool invisible) { SetFlag(kFlagInvisible, invisible); }
    int HasFermata() const { return (m_flags & kFlagFermata) != 0; }

    // --- abbreviation symbol, manual beaming, beam joint, highlight
    int GetAbbreviation() const { return static_cast<int>((m_flags & kMaskAbbreviation) >> kShiftAbbreviation); }
    int HasAbbreviation() const { return (m_flags & kMaskAbbreviation) != 0; }
    void SetAbbreviation(int n);
    int HasManualBeam() const { return (m_flags & kMaskManualBeam) != 0; }
    void SetManualBeam(bool on) { SetFlag(kMaskManualBeam, on); }
    int IsJoinedByBeam() const { return (m_flags & kFlagBeamJoined) != 0; }
    int IsHighlighted() const { return (m_flags & kFlagHighlighted) != 0; }
    uint32_t GetHighlightColor() const { return m_highlightColour; }
    void SetHighlight(bool on, uint32_t colour);

    // --- tuplet
    int IsTuplet() const { return (m_flags & kFlagTuplet) != 0; }
    int GetTuplet(int& p, int& q, int& r) const;
    void SetTuplet(int p, int q, int r, int form);
    std::string FormatTupletText() const;
    // The same for a tuplet of the first `notes` of its notes.
    std::string FormatTupletText(int notes) const;
    // The Q that a tuplet of p notes takes when none is given: depends on
    // the beat unit of the note's bar.
    int DefaultTupletQ(int p) const;

    // --- beat word
    int IsBeatForcedOn() const { return (m_beatWord & kBeatForcedOn) != 0; }
    int IsBeatForcedOff() const { return (m_beatWord & kBeatForcedOff) != 0; }
    int IsBeatMarked() const { return (m_beatWord & kBeatMark) != 0; }
    void SetBeatForcedOn(bool on);
    void SetBeatForcedOff(bool on);
    void SetBeatMark() { m_beatWord |= kBeatMark; }
    void ClearBeatMark() { m_beatWord &= static_cast<uint16_t>(~kBeatMark); }
    int GetTickPosition() const { return m_beatWord & kMaskTickPosition; }
    void SetTickPosition(int ticks);

    // --- dynamics word
    uint32_t GetDynamics() const { return m_dynamicsWord; }
    void SetDynamics(uint32_t word) { m_dynamicsWord = word; }
    int GetDynamicsKind() const { return GetField(m_dynamicsWord, 0, 0x3); }
    int GetDynamicsBeginSymbol() const { return GetField(m_dynamicsWord, 2, 0xF); }
    int GetDynamicsEndSymbol() const { return GetField(m_dynamicsWord, 6, 0xF); }
    int GetDynamicsSpan() const { return GetField(m_dynamicsWord, 10, 0x3FF); }
    int IsDynamicsAbove() const { return GetField(m_dynamicsWord, 20, 1); }
    int IsDynamicsReflected() const { return GetField(m_dynamicsWord, 21, 1); }
    void SetDynamicsKind(int kind) { SetField(m_dynamicsWord, 0, 0x3, kind); }
    void SetDynamicsBeginSymbol(int symbol) { SetField(m_dynamicsWord, 2, 0xF, symbol); }
    void SetDynamicsEndSymbol(int symbol) { SetField(m_dynamicsWord, 6, 0xF, symbol); }
    void SetDynamicSpan(int span) { SetField(m_dynamicsWord, 10, 0x3FF, span); }
    void SetDynamicsAbove(bool above) { SetField(m_dynamicsWord, 20, 1, above ? 1 : 0); }
    void SetDynamicsReflected(bool reflected) { SetField(m_dynamicsWord, 21, 1, reflected ? 1 : 0); }

    // --- chip line
    uint32_t GetChipWord() const { return m_chipWord; }
    int GetChipSpan() const { return GetField(m_chipWord, 0, 0xFFF); }
    int HasChip() const { return GetChipSpan() != 0; }
    int GetMidlineSymbol() const { return GetField(m_chipWord, 18, 0xF); }
    int IsChipOpenStart() const { return GetField(m_chipWord, 17, 1); }
    int IsChipOpenEnd() const { return GetField(m_chipWord, 16, 1); }
    void SetChipSpan(int span);
    void SetChipOpenStart(bool open) { SetField(m_chipWord, 17, 1, open ? 1 : 0); }
    void SetChipOpenEnd(bool open) { SetField(m_chipWord, 16, 1, open ? 1 : 0); }

    // --- flourishing
    uint16_t GetFlourish() const { return m_flourishWord; }
    void SetFlourish(uint16_t word) { m_flourishWord = word; }
    int GetFlourishSymbol() const { return (m_flourishWord >> 2) & 0xF; }
    int HasFlourishSymbol() const { return GetFlourishSymbol() != 0; }
    int GetFlourishTopMark() const { return (m_flourishWord >> 6) & 0x3; }
    int GetFlourishBottomMark() const { return m_flourishWord & 0x3; }
    int HasFlourishFlicks() const { return (m_flourishWord >> 8) & 1; }
    int IsFlourishDouble() const { return (m_flourishWord >> 9) & 1; }
    void SetFlourishSymbol(int symbol);
    void SetFlourishTopMark(int mark);
    void SetFlourishBottomMark(int mark);
    void SetFlourishFlicks(bool on);
    void SetFlourishDouble(bool on);

    // --- colour
    uint32_t GetNoteColour() const { return static_cast<uint32_t>(m_colourWord) & 0xFFFFFF; }
    int IsNoteColourPrinted() const { return (static_cast<uint32_t>(m_colourWord) & kColourPrinted) != 0; }
    int HasNoteColour() const { return m_colourWord != kDefaultColour; }
    void SetNoteColour(uint32_t rgb);
    void SetNoteColourPrinted(int printed);
    void ClearNoteColour() { m_colourWord = kDefaultColour; }

    // --- drum embellishments
    void SetFlam() { m_shape = kShapeFlam; }
    void SetDrag() { m_shape = kShapeDrag; }
    void SetOpenDrag() { m_shape = kShapeOpenDrag; }
    void SetFourStrokeRuff() { m_shape = kShapeFourStrokeRuff; }
    void SetSwissRuff() { m_shape = kShapeSwissRuff; }
    std::string GetDrumStrokeText() const;

    // --- texts and manual offsets
    std::string GetUserText() const { return m_userText; }
    void SetUserText(const std::string& text) { m_userText = text; }
    int HasManualHeadOffset() const { return m_headOffset != 0.0f; }
    int HasManualTailOffset() const { return m_tailOffset != 0.0f; }
    void SetHeadOffset(float x) { m_headOffset = x; }
    void SetTailOffset(float x) { m_tailOffset = x; }

    // --- kind tests
    int IsRest() const { return m_pitch == kPitchRest; }
    int IsGraceNote() const { return m_duration == kGraceDuration; }
    int IsNonNote() const { return m_pitch == kPitchNonNote; }
    int IsCOrF() const { return m_pitch == 7 || m_pitch == 10; }

    // --- beam states (level 0..2; a negative level means the whole word)
    int GetBeamState(int level) const;
    int IsBeamStateManual(int level) const;
    void SetBeamState(int level, int value);
    int SetBeamStateIfAuto(int level, int value);
    void EditBeamStates(int startLevel);

    // --- variation marks
    int GetVariationGroup() const;
    void SetVariationOpenStart(int group);
    void ClearVariationOpenEnd();
    // Keeps the marked-note counts of the bar, staff and part group in step
    // when m_markWord is replaced (call it with the old and new words).
    void AdjustMarkedNoteCounts(uint32_t oldMarks, uint32_t newMarks);

    // --- durations, samples, key signature
    int GetBaseDuration() const;
    int GetSampleIndex(int kind) const;
    int GetDrumSampleIndex() const;
    int IsNotInKeySignature() const;
    // Whether the page prints the stored accidental: a sharp only where the
    // key signature does not give it (or, on a pipe staff that shows no key,
    // on C and F when the staff shows their sharps); a natural or flat always.
    // staff: the staff the note is drawn on.
    bool ShowsAccidental(const CStaff& staff) const;

    // --- owner
    CBar* GetBar() const { return m_bar; }
    void SetBar(CBar* bar) { m_bar = bar; }
    // The staff of the owning bar, or null.
    CStaff* GetStaff() const;

    // --- the names under which the view, playback and the importers call
    // some of the operations above
    int GetVerticalPosition(int kind) const { return GetSampleIndex(kind); }
    int GetPackedField(int level) const { return GetBeamState(level); }
    uint32_t GetSecondFlags() const { return m_dynamicsWord; }
    void SetSecondFlags(uint32_t word) { m_dynamicsWord = word; }
    uint32_t GetThirdFlags() const { return m_chipWord; }
    void SetThirdFlags(uint32_t word) { m_chipWord = word; }
    int HasTremolo() const { return HasDrumRoll(); }
    int IsTriplet() const { return IsTuplet(); }
    int HasTopFlag() const { return IsInvisible(); }
    int HasUpperFlags() const { return HasAbbreviation(); }
    int IsMarked() const { return IsBeatMarked(); }
    void SetMarked() { SetBeatMark(); }
    int IsBeamForcedOn() const { return IsBeatForcedOn(); }
    int IsBeamForcedOff() const { return IsBeatForcedOff(); }
    int HasManualOffsetX() const { return HasManualHeadOffset(); }
    int HasManualOffsetY() const { return HasManualTailOffset(); }
    int GetRepeatMarkGroup() const { return GetVariationGroup(); }
    void AddRepeatMark(int group) { SetVariationOpenStart(group); }
    // Clears the open-end bit of the given half (1 low, 2 high).
    void ClearRepeatMarkFlag(int group);

    // --- drawing (defined in score/draw)
    // Draws the note's symbols in the staff's symbol font, selected into
    // surface. barRect bounds the stems; g is the line gap (negative in the
    // device mode); scale multiplies the layout points; glyphBase selects the
    // plain-tail glyphs; overflow 1 draws a note past the bar's length red.
    void Draw(const CVantraDoc* doc, Surface& surface, Rect barRect, float g, int bottomY, int scale,
              bool manualColour, bool highlight, int glyphBase, bool preview, int overflow);
    void DrawFlourish(Surface& surface, float g, int headX, int bottomY) const;

    // ---------------- fields: the stored ones, then the layout cache (not
    // stored), with the cache's few bytes among the stored words. Members of
    // a size stand together, so that the many notes of a long score spend
    // no room on padding; Serialize writes them in the record's order.
    Rect m_rect;
    std::array<Point, 5> m_layoutPoints{};  // head, stem end, far ends of beam levels 1-3
    float m_headOffset = 0.0f;
    float m_tailOffset = 0.0f;
    uint32_t m_flags = 0;
    uint32_t m_markWord = 0;
    uint32_t m_dynamicsWord = 0;
    uint32_t m_chipWord = 0;
    int32_t m_colourWord = kDefaultColour;
    uint8_t m_pitch = 0;
    uint8_t m_shape = 0;
    uint16_t m_duration = 0;
    uint16_t m_playLength = 0;
    uint16_t m_beatWord = 0;
    uint16_t m_tupletWord = 0;
    uint16_t m_flourishWord = 0;
    uint16_t m_beamStates = 0;
    RareText m_text;      // usually empty
    RareText m_userText;  // usually empty
    CBar* m_bar = nullptr;          // owning bar; not owned

    // ---------------- layout cache (not stored)
    int32_t m_advance = 0;       // the note's own horizontal space
    int32_t m_leadGap = 0;       // space owed to the gracenotes before it
    int32_t m_tightAdvance = 0;  // the least its advance may shrink to
    int32_t m_levelSpacing = 0;
    int32_t m_headShift = 0;
    uint32_t m_highlightColour = 0;  // cleared on copy
    // The window's hit-testing places and selection words, and the beam
    // ends, held apart from the note and only once set: a score printed
    // without a window sets none, and most notes end no beam.
    RareArray<Rect, kHotSpotRects> m_hotSpots;
    RareArray<int32_t, kHotSpotWords> m_hotSpotWords;  // the first four cleared on copy
    RareArray<Point, 3> m_beamEnds;

private:
    void SetFlag(uint32_t mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
    static int GetField(uint32_t word, int shift, uint32_t mask) { return static_cast<int>((word >> shift) & mask); }
    static void SetField(uint32_t& word, int shift, uint32_t mask, int value) {
        word = (word & ~(mask << shift)) | ((static_cast<uint32_t>(value) & mask) << shift);
    }
    void SetAccidentalBits(int value);
    int KeySharpensPitch() const { return !IsNotInKeySignature(); }
    int StaffKind() const;
    int ToggledSharp() const;
    int ToggledFlat() const;
    int EditedBeamValue(int level, int startLevel, int keepBit) const;
    int BeamStateBelow(int level) const;
};

}  // namespace vantra

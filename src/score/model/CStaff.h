#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ArchiveObject.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/FontRecord.h"
#include "score/model/ObjectList.h"

namespace vantra {

class CVarStack;
class CVantraDoc;
class Surface;
class CVantraItem;
class PropertySheets;
class ScoreEditView;
struct StaffLayoutContext;
class DeviceMapper;
struct StaffBuildContext;

using CBarList = ObjectList<CBar>;

// One line of the score: a music staff (pipe, drum or other) owning its
// bars, or a title or text staff with three texts and no bars.
class CStaff : public ArchiveObject {
public:
    // StaffFlagWord (m_flags).
    static constexpr uint16_t kFlagTitle = 0x1;
    static constexpr uint16_t kFlagManualFormat = 0x2;
    static constexpr uint16_t kFlagPageBreak = 0x4;
    static constexpr uint16_t kFlagFirstTimeSignature = 0x8;
    static constexpr uint16_t kFlagContinuesGroup = 0x10;
    static constexpr uint16_t kFlagContinuedByNext = 0x20;
    static constexpr uint16_t kMaskPartGroup = 0x30;
    static constexpr uint16_t kFlagEqualWidthBars = 0x40;
    static constexpr uint16_t kFlagOldFileOption = 0x80;
    static constexpr uint16_t kFlagAlignBars = 0x100;
    static constexpr uint16_t kFlagShowInvisible = 0x200;
    static constexpr uint16_t kFlagNoMusicDrawing = 0x400;
    static constexpr uint16_t kFlagLegendOnly = 0x800;
    static constexpr uint16_t kFlagPage = 0x1000;

    // FormatFlags bits of m_options.
    static constexpr uint32_t kOptionAlternateBeams = 0x1;
    static constexpr uint32_t kOptionAlternateDrumAccents = 0x2;
    static constexpr uint32_t kOptionFiveLineDrumStaff = 0x4;
    static constexpr uint32_t kOptionBeamRests = 0x8;
    static constexpr uint32_t kOptionPrintBarNumbers = 0x10;
    static constexpr uint32_t kOptionProportionalSpacing = 0x20;
    static constexpr uint32_t kOptionExpressionDisplay = 0x40;
    static constexpr uint32_t kOptionPercussionClef = 0x80;
    static constexpr uint32_t kOptionDrawSlurs = 0x100;
    static constexpr uint32_t kOptionNoOverflowReports = 0x200;
    static constexpr uint32_t kOptionFlatBeams = 0x400;
    static constexpr uint32_t kOptionXmlImportDefaults = 0x800;
    static constexpr uint32_t kOptionPageViewForNew = 0x1000;
    static constexpr uint32_t kOptionAllowOle = 0x2000;
    // The line opens a part or tune with its time signature written again
    // in the same metre (a source's later part headed only by a remark):
    // it shows the time signature as a first line does.
    static constexpr uint32_t kOptionRestatesTime = 0x4000;

    // StaffType (m_kind).
    static constexpr uint8_t kKindPipe = 0;
    static constexpr uint8_t kKindDrum = 1;
    static constexpr uint8_t kKindOther = 2;
    static constexpr uint8_t kKindTitle = 0xFF;

    // Font records in m_fonts.
    static constexpr int kFontAnnotation = 0;
    static constexpr int kFontChord = 1;
    static constexpr int kFontStaff = 2;
    static constexpr int kFontTitle = 3;
    static constexpr int kFontCategory = 4;
    static constexpr int kFontComposer = 5;

    // Bar flags of the bars of a new staff.
    static constexpr uint32_t kNewDrumBarFlags = 0x3002;
    static constexpr uint32_t kNewBarFlags = 0x7002;

    // The empty staff: no flags, kind pipe, key D, instrument 1, no bars.
    CStaff();
    // A full copy, bars and notes included (undo snapshots, working copies).
    CStaff(const CStaff& source);
    // A music staff from the document's default format at the given top,
    // divided into the format's number of bars.
    CStaff(StaffBuildContext& context, int top, int32_t autoAdvance);
    // A title or text staff with the given flags at the given top.
    CStaff(uint16_t flags, const StaffBuildContext& context, int top);
    ~CStaff() override;

    CStaff& operator=(const CStaff&) = delete;

    // Makes this staff equal to source under the copy rules: its bars are
    // assigned from the source's bars (surplus bars deleted), drawing state
    // cleared, and the staff is marked for measuring again.
    void CopyFrom(const CStaff* source);

    const char* GetArchiveClassName() const override { return "CStaff"; }
    void Serialize(Archive& ar) override;

    // --- flags
    int IsTitleStaff() const { return (m_flags & kFlagTitle) != 0; }
    int IsAutoFormat() const { return (m_flags & kFlagManualFormat) == 0; }
    void SetAutoFormat(bool on) { SetFlag(kFlagManualFormat, !on); }
    void SetPageBreak(bool on) { SetFlag(kFlagPageBreak, on); }
    int HasPageBreak() const { return (m_flags & kFlagPageBreak) != 0; }
    int ShowsFirstTimeSignature() const { return (m_flags & kFlagFirstTimeSignature) != 0; }
    int HasEqualWidthBars() const { return (m_flags & kFlagEqualWidthBars) != 0; }
    int IsAlignBars() const { return (m_flags & kFlagAlignBars) != 0; }
    void SetAlignBars(bool on) { SetFlag(kFlagAlignBars, on); }
    int HasFlag100() const { return IsAlignBars(); }
    int ShowsInvisibleNotes() const { return (m_flags & kFlagShowInvisible) != 0 && !m_printing; }
    int HasFlag200() const { return ShowsInvisibleNotes(); }
    int IsLegendOnly() const { return (m_flags & kFlagLegendOnly) != 0; }
    // Flag 0x1000 takes bit 1 (the value 2) of value.
    void SetPageFlag(int value) { SetFlag(kFlagPage, (value & 2) != 0); }

    // --- part group bits
    int IsInPartGroup() const { return (m_flags & kMaskPartGroup) != 0; }
    int IsPartGroupFirst() const { return (m_flags & kMaskPartGroup) == kFlagContinuedByNext; }
    int IsPartGroupLast() const { return (m_flags & kMaskPartGroup) == kFlagContinuesGroup; }
    int IsGroupFirstOrSingle() const { return (m_flags & kFlagContinuesGroup) == 0; }
    int EndsPartGroup() const { return (m_flags & kFlagContinuedByNext) == 0; }
    int ContinuesPartGroup() const { return (m_flags & kFlagContinuesGroup) != 0; }
    int IsContinuedByNext() const { return (m_flags & kFlagContinuedByNext) != 0; }

    // --- kind
    uint8_t GetKind() const { return m_kind; }
    int IsPipeStaff() const { return m_kind == kKindPipe && !IsTitleStaff(); }
    int IsDrumStaff() const { return m_kind == kKindDrum && !IsTitleStaff(); }
    int IsOtherStaff() const { return m_kind == kKindOther && !IsTitleStaff(); }
    void SetStaffType(int kind);

    // --- key
    int GetKeySignature() const { return m_key & CBar::kMaskKey; }
    void SetKeySignature(int key) { m_key = static_cast<uint8_t>((m_key & ~CBar::kMaskKey) | (key & CBar::kMaskKey)); }
    int ShowsKeySignature() const { return (m_key & CBar::kKeyShown) != 0; }
    int ShowsSharpAccidentals() const { return (m_key & CBar::kKeyShowsSharpsCF) != 0; }
    int ShowsSharpsWithoutKey() const { return (m_key & 0x30) == CBar::kKeyShowsSharpsCF; }
    void SetShowKeySignature(bool on) { SetKeyBit(CBar::kKeyShown, on); }
    void SetShowSharpsCF(bool on) { SetKeyBit(CBar::kKeyShowsSharpsCF, on); }

    // --- format options
    int HasAlternateBeams() const { return HasOption(kOptionAlternateBeams); }
    int HasAlternateDrumAccents() const { return HasOption(kOptionAlternateDrumAccents); }
    int HasFiveLineDrumStaff() const { return HasOption(kOptionFiveLineDrumStaff); }
    int BeamsRests() const { return HasOption(kOptionBeamRests); }
    int PrintsBarNumbers() const { return HasOption(kOptionPrintBarNumbers); }
    int HasProportionalSpacing() const { return HasOption(kOptionProportionalSpacing); }
    int HasExpressionDisplay() const { return HasOption(kOptionExpressionDisplay); }
    int ShowsPercussionClef() const { return HasOption(kOptionPercussionClef); }
    int DrawsSlurs() const { return HasOption(kOptionDrawSlurs); }
    int NoOverflowReports() const { return HasOption(kOptionNoOverflowReports); }
    int HasFlatBeams() const { return HasOption(kOptionFlatBeams); }
    int DrawsClef() const { return !IsDrumStaff() || ShowsPercussionClef(); }
    void SetOptionWord(uint32_t options) { m_options = options; }
    void SetProportionalSpacing(bool on);

    // --- plain values
    uint8_t GetInstrument() const { return m_instrument; }
    int GetPageNumber() const { return m_pageNumber; }
    int GetStaffNumber() const { return m_staffNumber; }
    // Running number since the last title staff: a title staff resets count
    // to 0, a music staff adds one; the staff takes the result.
    void NumberStaff(int& count);
    int GetPartIndex() const { return m_partIndex; }
    void SetPartIndex(int index) { m_partIndex = index; }
    // Takes the staff's index within its group of parts played together from
    // the staff before it: 0 for a group's first staff or a staff alone, one
    // more than the staff before for a further staff.
    void CountPartAfter(const CStaff* previous) {
        if (IsGroupFirstOrSingle()) {
            m_partIndex = 0;
        } else if (ContinuesPartGroup()) {
            m_partIndex = previous != nullptr ? previous->GetPartIndex() + 1 : 0;
        }
    }
    int GetFirstBarNumber() const { return m_firstBarNumber; }
    void SetFirstBarNumber(int number) { m_firstBarNumber = number; }
    int GetJoinedBarLines() const { return m_joinedBarLines; }
    void SetJoinedBarLines(int joined) { m_joinedBarLines = joined; }
    void GetSavedExtent(int& left, int& right) const;
    void SetSavedExtent(int left, int right);
    void InvalidateLayout() { m_remeasure = 1; }

    // --- part groups and their marked-note totals
    CStaff* GetPartGroupHead() const { return m_groupHead; }
    void SetPartGroupHead(CStaff* head);
    void AddToPartGroupMarks(int delta);
    // The marked-note total of the group, read at the group's first staff.
    int GetPartGroupMarks() const;

    // --- bars
    CBar* GetPrevBar(const CBar* bar) const;
    CBar* GetNextBar(const CBar* bar) const;
    CBar* GetFirstBar() const { return m_bars.GetHead(); }
    CBar* GetLastBar() const { return m_bars.GetTail(); }
    // The bar at a place among the staff's bars (0 the first), or null when
    // the staff has no bar there: the bar of a further part of a group that
    // stands under a bar of the lead, which sits at the same place.
    CBar* GetBarAt(int index) const;
    // The place of a bar among the staff's bars (0 the first), or -1 when it
    // is not one of them.
    int GetBarIndex(const CBar* bar) const;
    // Replaces the bars by one bar for each bar of source, with its edges,
    // time signature and bar line, so that the two staffs are written bar
    // for bar (a drum part under the pipes). The first bar shows the clef,
    // and the time signature when source's first bar shows one.
    void MatchBarsOf(const CStaff& source, int32_t autoAdvance);
    // A bar just put into the staff: at its head it takes over the opening
    // clef, key and time from the bar that opened the staff; the bar after
    // it shows no signature it already shows, nor it one the bar before it
    // shows.
    void SettleSignatures(CBar& bar);
    // Takes ownership of bar, links it to this staff and appends it (or
    // inserts it after pos).
    CBarList::Position AddBar(std::unique_ptr<CBar> bar);
    CBarList::Position InsertBarAfter(CBarList::Position pos, std::unique_ptr<CBar> bar);
    // The bar whose rectangle, in device units, holds the device point; the
    // hint bar is tried first. count grows by one for each bar passed.
    CBar* HitTestBar(const DeviceMapper& mapper, CBar* hint, int x, int y, int& count) const;
    int GetClampedCentreY(const Rect& rect, int offset, bool twice) const;

    // --- layout across the staff (defined in score/layout)
    // The indent the bar drawing measured (five spaces of the staff font).
    static constexpr int kIndentWord = 0;
    int GetIndent() const { return m_layoutCounters[kIndentWord]; }
    void SetIndent(int indent) { m_layoutCounters[kIndentWord] = indent; }
    // Maps the bars from the saved extent onto the staff's rectangle.
    void RefitBars(bool applyFormat, bool timeSignatureApplied);
    // Distributes a run of count bars from first (null: the first bar) from
    // oldExtent over newExtent (null rectangle: the run is about to go).
    bool LayoutBars(const StaffLayoutContext& context, CBar* first, const Rect& oldExtent, const Rect& newExtent,
                    int count);
    bool AlignBarsWithPrevious(const StaffLayoutContext& context);
    void ScaleByZoom(const StaffLayoutContext& context);
    void UnscaleByZoom(const StaffLayoutContext& context);

    // --- drawing (defined in score/draw)
    // A title or text staff draws its texts, a music staff its bars, staff
    // texts and variation lines; x and y are added to every position.
    void Draw(CVantraDoc* doc, Surface& surface, int x, int y, bool texts);
    void DrawMusicStaff(CVantraDoc* doc, Surface& surface, int x, int y, bool texts);
    void DrawTitleStaff(CVantraDoc* doc, Surface& surface, int x, int y, bool texts);
    void DrawVariationLines(CVantraDoc* doc, Surface& surface, int x, int y);

    // --- bar edits for the score view (defined in score/edit)
    // Inserts a new or given bar at a device point, or opens the Bar
    // Properties of the bar there; see BarInsertion.cpp.
    int InsertBars(ScoreEditView& view, PropertySheets& sheets, const StaffLayoutContext& context, int command,
                   Point& point, std::unique_ptr<CBar> bar = nullptr);
    bool CopyBarSettingsForward(const StaffLayoutContext& context, PropertySheets& sheets, CBar* first, int count);

    // ---------------- fields, in the order of the class's record
    uint16_t m_flags = 0;
    uint32_t m_options = 0;
    Rect m_rect;
    uint16_t m_timeSigKind = 0;
    uint16_t m_tempo = 0;
    uint8_t m_beats = 0;
    uint8_t m_beatUnit = 0;
    int32_t m_defaultWord = 0;
    uint16_t m_formatWord = 0;
    float m_lineSpace = 0.0f;
    uint16_t m_symbolScale = 20;  // music-font scale x 20 recorded by the drawing; not stored
    uint8_t m_instrument = 1;
    int32_t m_gracing = 0;
    int32_t m_pointing = 0;
    int32_t m_beating = 0;
    uint8_t m_kind = kKindPipe;
    uint8_t m_key = 2;
    float m_minSpaceAbove = 0.0f;
    std::array<FontSpec, 6> m_fonts{};
    std::array<uint8_t, 4> m_drawBytes{};  // cleared by construction and copy
    std::string m_categoryText;
    std::string m_composerText;
    std::string m_titleText;
    CVantraItem* m_item = nullptr;  // not owned; cleared on copy
    // The side the last crescendo or diminuendo was put on in the Note
    // Properties sheet (0 below the staff, 1 above), offered for the next
    // one. Kept while the score is open; not stored in files.
    int32_t m_dynamicsSide = 0;

    // Drawing words (cleared on copy).
    int32_t m_textHeight = 0;
    Rect m_hotRect;
    CVarStack* m_varStack = nullptr;  // lent by the preview control; not owned

    int32_t m_savedLeft = 0;
    int32_t m_savedRight = 0;
    float m_drawScale = 0.0f;
    int32_t m_markedNotes = 0;
    int32_t m_printing = 0;
    int32_t m_noteHitWidth = 0;
    int32_t m_remeasure = 0;
    Point m_origin;

    // Open tie and slur of the bar drawing: copies of the notes where they
    // start and of the note that sets the slur's height, each open while its
    // rectangle is not null. Held apart and made only when a tie or slur
    // opens, so that the many lines of a long score without any spend a
    // word on them rather than three notes; every drawing pass of the staff
    // starts with none. Never copied.
    struct OpenNotes {
        CNote tie;
        CNote slurStart;
        CNote slurPeak;
    };
    // The open notes, blank ones (none open) when none were made.
    const OpenNotes& Open() const;
    // The open notes, made blank when there are none.
    OpenNotes& OpenMade();
    // The open notes, or null when none were made.
    OpenNotes* OpenHeld() { return m_openNotes.get(); }
    void LetOpenNotesGo() { m_openNotes.reset(); }

    // Transient drawing state carried from bar to bar; never copied.
    struct OpenSpan {
        CNote* start = nullptr;
        int32_t span = 0;
        int32_t count = 0;
        int32_t level = 0;
    };
    uint8_t m_slurDirection = 0;
    OpenSpan m_openHairpin;
    OpenSpan m_openChip;
    uint8_t m_tieOut = 0;
    uint8_t m_tieIn = 0;
    // Whether the line before of the same part ends with a drum roll or tie
    // that goes on into this line, whose first stroke releases it: set
    // before the staff is laid out (BarNoteLayout::MarkRollTiedIn).
    uint8_t m_rollTiedIn = 0;
    uint8_t m_slurOut = 0;
    uint8_t m_slurIn = 0;

    // State of one drawing pass, valid while the staff draws and until the
    // next pass; never copied or stored.
    struct DrawState {
        uint32_t staffColour = 0;     // the symbol font's colour (pale: invisible notes shown)
        uint32_t beatColour = 0;      // highlighted-beat colour of the notes
        uint32_t modifiedColour = 0;  // modified-position colour of the notes
        CVarStack* stack = nullptr;   // notes with variation marks, while drawing
        CBar* firstDrawnBar = nullptr;
        CBar* lastDrawnBar = nullptr;
        int32_t barNumberX = 0;
        int32_t tempoX = 0;
        int32_t drawnBars = 0;
        int32_t hairpinAbove = 0;
        CNote* lastDrawnNote = nullptr;
        // The ending brackets drawn, each with its number, in the surface's
        // units: what the staff carries above it that the layout keeps clear
        // of the staff above.
        std::vector<Rect> endings;
        // The user texts of the notes drawn over the staff (chord names, a
        // key chart's labels), which the ending brackets stand above.
        std::vector<Rect> textsAbove;
    };
    DrawState m_draw;

    // A title staff's texts as last measured (not stored, not copied): each
    // text's offset right and down from the staff's inner top left corner
    // and its size, in the logical units of the surface measured on, and
    // the height they take; key names what was measured, so that drawing
    // measures again only when the texts, fonts, width or zoom changed.
    // Held apart, made when a title staff is first measured: a music staff
    // spends a word on it.
    struct HeadingPlan {
        std::string key;
        std::array<Rect, 3> boxes{};
        int height = 0;
    };
    std::unique_ptr<HeadingPlan> m_headingPlan;
    // Room a title or text staff keeps free at its foot for the gracenotes
    // of the staff below that reach above that staff (layout units; set by
    // the layout of imported scores, not stored).
    int32_t m_textClearance = 0;
    // Room the layout leaves between this music staff and the music staff
    // above it for the ending brackets this one carries, where they would
    // otherwise come near that staff's notes (0.1 mm on paper; measured as
    // printed, not stored).
    int32_t m_roomAbove = 0;
    // The widths the file read gives the bars, one for each as a part of the
    // staff's line (0: the file gives the bar none), which the first layout
    // of the imported score sets (set by a reader, not stored).
    std::vector<double> m_barWidthsFromFile;
    // The staff's height as the file read gives it (0.1 mm on paper; 0:
    // none), which the first layout of the imported score sets (not stored).
    int32_t m_heightFromFile = 0;

    CBar* m_firstBar = nullptr;   // first bar made for this staff; not owned
    CBar* m_latestBar = nullptr;  // bar made last; not owned
    int32_t m_pageNumber = 0;
    std::array<int32_t, 4> m_layoutCounters{};  // page layout words; copied
    int32_t m_groupMarks = 0;
    CStaff* m_groupHead = nullptr;  // first staff of the part group; not owned
    int32_t m_partIndex = 0;
    int32_t m_staffNumber = 0;
    int32_t m_firstBarNumber = 0;
    int32_t m_joinedBarLines = 0;
    CBarList m_bars;

private:
    std::unique_ptr<OpenNotes> m_openNotes;

    void SetFlag(uint16_t mask, bool on) { m_flags = static_cast<uint16_t>(on ? (m_flags | mask) : (m_flags & ~mask)); }
    void SetKeyBit(uint8_t mask, bool on) { m_key = static_cast<uint8_t>(on ? (m_key | mask) : (m_key & ~mask)); }
    int HasOption(uint32_t mask) const { return (m_options & mask) != 0; }
    void CopyStaff(const CStaff& source, bool followGroup);
    void CopyOwnFields(const CStaff& source);
    void CopyBars(const CStaff& source);
    void TakeDefaultFormat(const StaffBuildContext& context);
    void MakeNewBars(const StaffBuildContext& context, int top, int32_t autoAdvance);
    bool BarHit(const DeviceMapper& mapper, const CBar& bar, int x, int y, bool& stop) const;
};

// Follows a walk down the staff list and tells whether the music staff
// reached opens a tune or a part, so that its first line shows the time
// signature: the score's start, or a title or text staff with a text (a
// tune's title, a heading such as "Seconds" or the next tune's name), lies
// above it, with at most empty title staffs between them. A line whose time
// is not the one the music before it went by shows it too.
class TuneOpening {
public:
    bool OpensTune() const { return m_open; }
    bool operator==(const TuneOpening&) const = default;
    void Passed(const CStaff& staff) {
        if (!staff.IsTitleStaff()) {
            m_open = false;
        } else if (!staff.m_titleText.empty() || !staff.m_categoryText.empty() || !staff.m_composerText.empty()) {
            m_open = true;
        }
    }
    // The one rule that marks the first lines of tunes (staff flag 0x8),
    // for the screen and the printed page alike; staffs are given in score
    // order with the staff before each. A music staff in auto format is a
    // first line when it opens a tune or continues a part group whose
    // staff before it is one; it also loses the no-music-drawing flag. A
    // staff formatted by hand never keeps the mark.
    void MarkFirstLine(CStaff& staff, const CStaff* previous) {
        const bool opens = OpensTune();
        Passed(staff);
        if (staff.IsTitleStaff()) return;
        const bool timeChanges = m_timeSeen && !SameTime(staff);
        m_time = {staff.m_timeSigKind, staff.m_beats, staff.m_beatUnit};
        m_timeSeen = true;
        staff.m_flags &= static_cast<uint16_t>(~CStaff::kFlagFirstTimeSignature);
        if (!staff.IsAutoFormat()) return;
        staff.m_flags &= static_cast<uint16_t>(~CStaff::kFlagNoMusicDrawing);
        const bool groupFollows =
            staff.ContinuesPartGroup() && previous != nullptr && previous->ShowsFirstTimeSignature();
        const bool restates = (staff.m_options & CStaff::kOptionRestatesTime) != 0;
        if (opens || groupFollows || timeChanges || restates) staff.m_flags |= CStaff::kFlagFirstTimeSignature;
    }

private:
    // Whether the staff goes by the time of the music staff before it; a
    // line that changes the time shows its time signature, as a tune of a
    // set headed only by a text line does when its metre is not the last
    // tune's.
    bool SameTime(const CStaff& staff) const {
        return m_time.kind == staff.m_timeSigKind && m_time.beats == staff.m_beats && m_time.unit == staff.m_beatUnit;
    }

    struct Time {
        uint16_t kind = 0;
        uint8_t beats = 0;
        uint8_t unit = 0;
        bool operator==(const Time&) const = default;
    };
    bool m_open = true;
    bool m_timeSeen = false;
    Time m_time;
};

}  // namespace vantra

#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "score/layout/BarSpacing.h"
#include "score/layout/BarTiming.h"
#include "score/model/ObjectList.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;
class Surface;

// The glyph measures of one bar layout, taken in the symbol font selected
// into the surface.
struct NoteGlyphs {
    float g = 0.0f;  // line gap: one pitch step
    int space = 0;   // s, the width of a blank
    int single = 0;  // w("J"): a single gracenote
    int joined = 0;  // g1: a gracenote inside a joined group
    // A joined gracenote set tight: its head and a hair of white before
    // the next head, which stands just clear of its stem.
    int tightJoined = 0;
    int drumJoined = 0;  // g0: a joined gracenote on a drum staff
    int sharp = 0;
    int natural = 0;
    int flat = 0;
    int dot = 0;
    int ledgerOverhang = 0;  // how far a ledger line reaches left of its head

    static NoteGlyphs Measure(Surface& surface, int signedHeight);
};

// Lays out the notes of one bar: vertical head offsets from the pitches,
// advances from the glyphs, gracenotes, accidentals and dots, the spare
// room spread over the durations, head positions and hit rectangles, and
// on the way the bar's timing (BarTiming).
class BarNoteLayout {
public:
    BarNoteLayout(CBar& bar, Surface& surface, int baseY, int signedHeight, std::span<const int> graceLengths,
                  bool durationSpacing);

    // Returns false when the bar has no notes (nothing after the widths).
    bool Run();

    // Whether the note takes part in the layout on this staff.
    static bool IsLaidOut(const CNote& note, const CStaff* staff);
    // The bar's filled ticks as a layout counts them: the main notes laid
    // out on its staff, a tuplet group at its played length once it ends.
    // Edits that change a note's length use it between layouts.
    static int FilledTicks(const CBar& bar);
    // The same over the bar's notes as an array, in order.
    static int FilledTicks(std::span<CNote* const> notes, const CStaff* staff);
    // The bar's main notes (no gracenotes, spaces or symbols) as laid out on
    // its staff, each with the time it sounds at in ticks from the bar's
    // start, tuplets at their played lengths.
    struct Onset {
        CNote* note = nullptr;
        float time = 0.0f;
    };
    static std::vector<Onset> MainNoteOnsets(CBar& bar);
    // Whether a drum's note or rest keeps its tight advance, with a gap that
    // keeps the ink after it clear, however full its bar or column: before
    // a flam or drag (their gracenotes clear of its head and dot), a dotted
    // note before the next stroke (its dot clear of that stroke's stem,
    // which stands at the head's left), and the last gracenote before an
    // accented stroke a roll is tied into (the room for the tie to come
    // down beside the accent).
    static bool KeepsDrumClearance(bool drum, const CNote& before, const CNote& next);
    // Whether the note is the last gracenote before the head it leads into:
    // a bar (or a column of bars) a little too full keeps its tight advance,
    // the hair of white before that head, and closes its other notes up.
    static bool KeepsHairBefore(const CNote& before, const CNote& next);
    // Whether the note is an accented drum stroke.
    static bool LeadsIntoAccent(const CNote& note);
    // Whether the note is the last gracenote of a flam or drag before an
    // accented stroke: the accent stands at the height of the flam's flag
    // or the drag's stems and reaches a little left of the head, so the
    // gracenote closes up no further than its own advance, its flag's tip
    // and stems clear of the accent (AccentClearAdvance). A bar or column
    // too full for that keeps the hair before the head (its tight
    // advance) first.
    static bool KeepsClearOfAccent(bool drum, const CNote& before, const CNote& next);
    static int AccentClearAdvance(const CNote& grace);
    // Whether a roll's tie ends on the accented drum stroke note.
    static bool ReleasesRollTie(const CNote& note);
    // Marks a drum staff whose line before of the same part (the nearest
    // drum staff before it with its part index) ends with a stroke rolled
    // or tied on: its tie goes on into this line's first stroke.
    static void MarkRollTiedIn(const ObjectList<CStaff>& staffs, CStaff& staff);
    // Whether the bar's key sharpens the pitch's note name.
    static bool KeySharpens(int key, int pitch);

private:
    using Tuplet = BarTiming::Tuplet;

    void Prepare();
    void MeasureWidths();
    void NormaliseAccidental(CNote& note) const;
    int HeadOffsetY(const CNote& note) const;
    int GraceAdvance(CNote& note);
    void JoinGracenote(CNote& note);
    int AccidentalWidth(const CNote& note, bool grace) const;
    bool ShowsSharpCF(const CNote& note) const;
    void CloseGraceGroup(const CNote& next);
    int MainAdvance(CNote& note);
    std::string HeadText(const CNote& note) const;
    int DurationSpacingSteps(int duration) const;
    void AddToGap(int amount, bool toLastMain);
    void Space();
    void SetSpacing();
    void MeasureSpacing();
    bool IsSpaced(const CNote& note) const;
    bool HasLedger(const CNote& note) const;
    bool StandsHigher(const CNote& a, const CNote& b) const;
    // These name a note by its place in m_notes.
    void KeepClear(size_t beforeAt, const CNote& next);
    int GapAfter(size_t at) const;
    int SpacedGap(size_t at) const { return m_durationSpacing ? 0 : GapAfter(at); }
    int PlacedAdvance(size_t at) const;
    void Position();

    CBar& m_bar;
    CStaff* m_staff;
    Surface& m_surface;
    int m_baseY;
    int m_signedHeight;
    std::span<const int> m_graceLengths;
    bool m_durationSpacing;
    NoteGlyphs m_glyphs;
    bool m_proportional = false;
    // Below 1 when the notes' own widths do not fit the bar: they are
    // narrowed by this factor rather than run past the bar line, but never
    // below half, where heads and gracenotes would run into each other.
    static constexpr float kMinSqueeze = 0.5f;
    float m_squeeze = 1.0f;
    // The least room between the ink of a note and what follows it, in
    // blanks: one blank over this.
    static constexpr int kGapShare = 2;
    int Gap() const { return m_glyphs.space / kGapShare; }
    // Set tight, a gracenote group ends closer to its melody note, which
    // it leads into: a quarter of a blank. A screen measures its glyphs in
    // the coarser units of its zoom, whose rounding could take the gap's
    // hair of white away: there the quarter is rounded up.
    int GraceGap() const;
    // A gracenote this many pitch steps over a dotted note may stand over
    // the dot's right half: the dot lies at most a step above the head.
    static constexpr int kOverDotSteps = 4;
    // Heads this many pitch steps apart stand clear of each other above
    // and below: no gap is needed between them.
    static constexpr int kClearSteps = 3;
    // The room, in pitch steps, a flam or drag keeps before an accented
    // stroke a roll is tied into, for the tie to come down between them,
    // and after an accented roll, for its tie to rise between them.
    static constexpr float kRollTieRoomSteps = 5.0f;
    static constexpr float kRollTieRiseSteps = 3.5f;
    int RollTieRoom(float steps) const { return static_cast<int>(steps * std::fabs(m_glyphs.g)); }
    // The bar's notes in order, gathered once a layout: every pass walks
    // this array, not the bar's list, and keeps what it learns of a note in
    // m_marks at the same place. A bar of many thousands of notes is then
    // walked as a few compact arrays rather than a chain of list nodes and
    // tables keyed by note.
    std::vector<CNote*> m_notes;
    enum : uint8_t {
        kNoGapAfter = 0x1,    // the note needs no gap after it (KeepClear)
        kUnsqueezed = 0x2,    // a bar too full never closes it up past its tight advance
        kClearOfAccent = 0x4  // in m_clearOfAccent
    };
    std::vector<uint8_t> m_marks;
    // The gracenotes that lead into a note (the last of each group): a bar
    // a little too full keeps their tight advances whole (SetSpacing).
    std::vector<size_t> m_graceEnds;
    // The gracenotes that keep clear of the accent over the stroke after
    // them (KeepsClearOfAccent): the bar closes them up no further.
    std::vector<size_t> m_clearOfAccent;
    // The least advance the note at closes up to: its tight advance, or
    // before an accent, the advance that keeps it clear of the accent.
    int LeastAdvance(size_t at) const;
    // The bar's spacing (see BarSpacing) and the share of the advances
    // and margins that give way that it keeps.
    double m_spacing = 0.0;
    // The bar as measured on this surface, in its units.
    BarSpacing m_measured;
    float m_keep = 1.0f;
    int m_leadSlack = 0;
    int m_endSlack = 0;
    int m_laidOut = 0;
    int m_kind = 0;
    int m_key = 0;

    // Pass 1.
    CNote* m_previous = nullptr;
    size_t m_previousAt = 0;  // m_previous's place in m_notes
    CNote* m_lastMain = nullptr;
    CNote* m_lastLaidOut = nullptr;
    int m_gap = 0;
    bool m_beatReached = false;
    int m_totalDuration = 0;
    Tuplet m_tuplet;
};

}  // namespace vantra

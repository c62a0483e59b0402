/*
 * Implements a score entry's packed-word edits: accidentals toggled against the bar's key
 * signature, tuplet packing and its label, per-level beam states, the chip, flourish and colour
 * words, and the marked-note counts kept on bar and staff. Most setters mask one field into
 * m_flags or another word and leave the other bits alone. The owning bar, through m_bar, supplies
 * beat count, capacity, key signature and beat unit, and its staff supplies the kind that steers
 * accidentals and sample indices.
 */
#include "score/model/CNote.h"

#include <algorithm>

#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "score/model/ScoreModelError.h"

namespace vantra {

namespace {

// Values of CStaff::m_kind as StaffKind reports them; kNoStaff stands for a note with no bar or no
// staff.
constexpr int kStaffPipe = 0;
constexpr int kStaffDrum = 1;
constexpr int kNoStaff = -1;

// Pitch classes that a key with n sharps sharpens, in the order the sharps
// are added: F, C, G, D, A, E, B (C = 0).
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};

// Each beam level takes four bits of m_beamStates: three for the state and bit 3 (kBeamHand) for a
// state set by hand, so three levels fill twelve bits.
constexpr uint16_t kBeamField = 0xF;
constexpr int kBeamHand = 8;
constexpr int kBeamLevels = 3;

}  // namespace

// The base is default-built and operator= copies, so the fields it leaves out are left out here
// too.
CNote::CNote(const CNote& source) : ArchiveObject() { *this = source; }

// Delegating first gives every member its initialiser before the copy; the bar pointer is then
// replaced.
CNote::CNote(const CNote& source, CBar* bar) : CNote() {
    *this = source;
    m_bar = bar;
}

CNote::CNote(uint8_t pitch, uint16_t duration, CBar* bar) : m_pitch(pitch), m_duration(duration), m_bar(bar) {
    // The capacity is the divisor of the play length below, hence the refusal of zero.
    if (bar == nullptr || bar->m_capacity == 0) {
        throw ScoreModelError("A note cannot be made in a bar that holds no time.");
    }
    // 0x20000 is accent field 2 (bits 16-17).
    m_flags = 0x20000;
    // Duration's share of the bar scaled to beat count × 1000, e.g. duration 96 in a bar of
    // capacity 384 and 4 beats gives 96*4*1000/384 = 1000; computed in 32 bits, then cut to 16.
    m_playLength = static_cast<uint16_t>(static_cast<uint32_t>(duration) * bar->m_beatCount * 1000u / bar->m_capacity);
}

CNote& CNote::operator=(const CNote& source) {
    if (&source == this) return *this;
    m_rect = source.m_rect;
    m_layoutPoints = source.m_layoutPoints;
    m_headOffset = source.m_headOffset;
    m_tailOffset = source.m_tailOffset;
    m_pitch = source.m_pitch;
    m_duration = source.m_duration;
    m_shape = source.m_shape;
    m_playLength = source.m_playLength;
    m_beatWord = source.m_beatWord;
    m_tupletWord = source.m_tupletWord;
    m_flags = source.m_flags;
    m_markWord = source.m_markWord;
    m_text = source.m_text;
    m_userText = source.m_userText;
    m_dynamicsWord = source.m_dynamicsWord;
    m_chipWord = source.m_chipWord;
    m_flourishWord = source.m_flourishWord;
    m_colourWord = source.m_colourWord;
    m_beamStates = source.m_beamStates;
    m_bar = source.m_bar;

    m_advance = source.m_advance;
    m_leadGap = source.m_leadGap;
    m_tightAdvance = source.m_tightAdvance;
    m_hotSpots = source.m_hotSpots;
    m_hotSpotWords = source.m_hotSpotWords;
    // The first kClearedHotSpotWords words belong to one drawing pass, so the copy zeroes them
    // when it holds values.
    if (m_hotSpotWords.HasValues()) {
        for (int i = 0; i < kClearedHotSpotWords; ++i) m_hotSpotWords[i] = 0;
    }
    m_beamEnds = source.m_beamEnds;
    m_levelSpacing = source.m_levelSpacing;
    m_headShift = source.m_headShift;
    // The highlight bit came over with m_flags, but its colour is not copied.
    m_highlightColour = 0;
    return *this;
}

CStaff* CNote::GetStaff() const { return m_bar ? m_bar->m_staff : nullptr; }

int CNote::StaffKind() const {
    const CStaff* staff = GetStaff();
    return staff ? staff->m_kind : kNoStaff;
}

// ---------------------------------------------------------------- dots, accents

int CNote::GetDots() const {
    // The single-dot bit is tested first, so a note with both bits reports 1.
    if (IsDotted()) return 1;
    if (IsDoubleDotted()) return 2;
    return 0;
}

void CNote::SetDots(int type) {
    // Both bits are cleared first, so they never stand together from here; any type but 1 or 2
    // leaves the note undotted.
    m_flags &= ~(kFlagDotted | kFlagDoubleDotted);
    if (type == 1) m_flags |= kFlagDotted;
    if (type == 2) m_flags |= kFlagDoubleDotted;
}

void CNote::SetAccentChecked(int accent) {
    // Out-of-range accents are ignored here, while SetAccentBits masks to two bits.
    if (accent < 0 || accent > 2) return;
    SetAccentBits(accent);
}

void CNote::SetAccentBits(int accent) {
    m_flags = (m_flags & ~kMaskAccent) | ((static_cast<uint32_t>(accent) & 3u) << kShiftAccent);
}

void CNote::SetAbbreviation(int n) {
    // Seven bits: n is masked, so 128 wraps to 0.
    m_flags = (m_flags & ~kMaskAbbreviation) | ((static_cast<uint32_t>(n) & 0x7Fu) << kShiftAbbreviation);
}

void CNote::SetHighlight(bool on, uint32_t colour) {
    SetFlag(kFlagHighlighted, on);
    // The colour is kept only while highlighted.
    m_highlightColour = on ? colour : 0;
}

// ---------------------------------------------------------------- accidentals

std::string CNote::GetAccidentalText() const {
    switch (GetAccidental()) {
        case kAccidentalSharp: return " Sharp";
        case kAccidentalNatural: return " Natural";
        case kAccidentalFlat: return " Flat";
        default: return "";
    }
}

void CNote::SetAccidentalBits(int value) {
    m_flags = (m_flags & ~kMaskAccidental) | ((static_cast<uint32_t>(value) & 3u) << kShiftAccidental);
}

// The accidental that a sharp request leaves.
int CNote::ToggledSharp() const {
    int current = GetAccidental();
    // A second sharp undoes the first: to a natural when the key already sharpens the pitch, else
    // to none.
    if (current == kAccidentalSharp) return KeySharpensPitch() ? kAccidentalNatural : kAccidentalNone;
    if (current == kAccidentalFlat) return kAccidentalSharp;
    // C and F take the sharp on any staff.
    if (IsCOrF()) return kAccidentalSharp;
    // Pitch 20 takes no new sharp.
    if (m_pitch == 20) return kAccidentalNone;
    // Only C and F are sharpened on the chanter; a note without a staff is
    // treated like one of a general staff.
    return StaffKind() == kStaffPipe ? kAccidentalNone : kAccidentalSharp;
}

// The accidental that a flat request leaves.
int CNote::ToggledFlat() const {
    int current = GetAccidental();
    // A second flat undoes the first, as with sharps; a sharp becomes a flat, and pitch 20 takes
    // no flat.
    if (current == kAccidentalFlat) return KeySharpensPitch() ? kAccidentalNatural : kAccidentalNone;
    if (current == kAccidentalSharp) return kAccidentalFlat;
    return m_pitch == 20 ? kAccidentalNone : kAccidentalFlat;
}

// Returns the accidental now stored; a natural request is set as asked and an unknown type clears.
int CNote::SetAccidental(int type) {
    int result;
    switch (type) {
        case kAccidentalSharp: result = ToggledSharp(); break;
        case kAccidentalFlat: result = ToggledFlat(); break;
        case kAccidentalNatural: result = kAccidentalNatural; break;
        default: result = kAccidentalNone; break;
    }
    SetAccidentalBits(result);
    return result;
}

void CNote::NormaliseAccidental() {
    // Drum staffs, rests and non-notes carry no accidental.
    if (StaffKind() == kStaffDrum || IsRest() || IsNonNote()) {
        SetAccidentalBits(kAccidentalNone);
        return;
    }
    int current = GetAccidental();
    // Off the key's sharps a natural is dropped; on a pitch the key sharpens, anything but a sharp
    // or flat becomes a natural.
    if (!KeySharpensPitch()) {
        if (current == kAccidentalNatural) SetAccidentalBits(kAccidentalNone);
    } else if (current != kAccidentalSharp && current != kAccidentalFlat) {
        SetAccidentalBits(kAccidentalNatural);
    }
}

int CNote::IsNotInKeySignature() const {
    // Without a bar no key is known, so every pitch counts as outside it.
    if (m_bar == nullptr) return 1;
    // Scale steps are matched modulo 7, e.g. with 2 sharps pitch 10 (10-3) and pitch 7 (7-0) are
    // in the key; a zero or negative count runs no loop.
    int sharps = std::min(m_bar->GetKeySignature(), 7);
    for (int i = 0; i < sharps; ++i) {
        if ((m_pitch - kSharpOrder[i]) % 7 == 0) return 0;
    }
    return 1;
}

bool CNote::ShowsAccidental(const CStaff& staff) const {
    const int accidental = GetAccidental();
    if (accidental == kAccidentalNone) return false;
    // Naturals and flats always print; a sharp prints where the key does not give it.
    if (accidental != kAccidentalSharp || IsNotInKeySignature()) return true;
    // A sharp the key gives prints only in the pipe-staff C/F case.
    return staff.IsPipeStaff() && IsCOrF() && staff.ShowsSharpsWithoutKey();
}

// ---------------------------------------------------------------- tuplets

int CNote::GetTuplet(int& p, int& q, int& r) const {
    // Four nibbles: form in bits 12-15, then p, q, r; e.g. 0x1323 is form 1, p 3, q 2, r 3.
    p = (m_tupletWord >> 8) & 0xF;
    q = (m_tupletWord >> 4) & 0xF;
    r = m_tupletWord & 0xF;
    return (m_tupletWord >> 12) & 0xF;
}

int CNote::DefaultTupletQ(int p) const {
    switch (p) {
        case 3:
        case 6: return 2;
        case 5:
        case 7:
        // 3 in a bar whose beat unit is 8, else 2, also with no bar.
        case 9: return (m_bar && m_bar->m_beatUnit == 8) ? 3 : 2;
        default: return 3;
    }
}

void CNote::SetTuplet(int p, int q, int r, int form) {
    // Grace notes take no tuplet.
    if (IsGraceNote()) return;
    // p 0 clears both the word and the flag.
    if (p == 0) {
        m_tupletWord = 0;
        m_flags &= ~kFlagTuplet;
        return;
    }
    // Zeros pick defaults, q from DefaultTupletQ and r = p, so SetTuplet(3,0,0,0) stores 0x0323;
    // fields are not range-checked, so a value above 15 carries into the next field.
    if (q == 0) q = DefaultTupletQ(p);
    if (r == 0) r = p;
    m_tupletWord = static_cast<uint16_t>(form * 4096 + p * 256 + q * 16 + r);
    m_flags |= kFlagTuplet;
}

std::string CNote::FormatTupletText() const {
    int p, q, r;
    GetTuplet(p, q, r);
    // Uses the stored r as the note count.
    return FormatTupletText(r);
}

std::string CNote::FormatTupletText(int notes) const {
    if (m_tupletWord == 0) return "";
    int p, q, r;
    GetTuplet(p, q, r);
    r = notes;
    // r prints only when it differs from p, and q when r does or q is not the default: p 3, q 2, r
    // 3 gives "(3"; r 2 gives "(3:2:2".
    bool showR = r != p;
    bool showQ = showR || q != DefaultTupletQ(p);
    std::string label = "(" + std::to_string(p);
    if (showQ) label += ":" + std::to_string(q);
    if (showR) label += ":" + std::to_string(r);
    return label;
}

// ---------------------------------------------------------------- beat word

void CNote::SetBeatForcedOn(bool on) {
    if (on) {
        // Forcing on clears forced-off and also sets the beat mark; turning it off clears all four
        // top bits, mark included.
        m_beatWord = static_cast<uint16_t>((m_beatWord & ~kBeatForcedOff) | kBeatForcedOn | kBeatMark);
    } else {
        m_beatWord &= static_cast<uint16_t>(~kMaskBeatBits);
    }
}

void CNote::SetBeatForcedOff(bool on) {
    // Clears forced-on and the mark as well before setting forced-off.
    m_beatWord &= static_cast<uint16_t>(~kMaskBeatBits);
    if (on) m_beatWord |= kBeatForcedOff;
}

void CNote::SetTickPosition(int ticks) {
    // Keeps the four top bits; ticks are masked to 12 bits (0..4095).
    m_beatWord = static_cast<uint16_t>((m_beatWord & kMaskBeatBits) | (static_cast<unsigned>(ticks) & kMaskTickPosition));
}

// ---------------------------------------------------------------- chip, flourish, colour

void CNote::SetChipSpan(int span) {
    // 0 clears the whole word; 1..4094 replace the span, keep bits 16-21 (open ends and mid-line
    // symbol) and clear the rest; other values are ignored.
    if (span == 0) {
        m_chipWord = 0;
    } else if (span >= 1 && span <= 4094) {
        m_chipWord = (m_chipWord & 0x3F0000u) | static_cast<uint32_t>(span);
    }
}

void CNote::SetFlourishSymbol(int symbol) {
    // The symbol takes bits 2-5.
    m_flourishWord = static_cast<uint16_t>((m_flourishWord & ~0x3Cu) | ((static_cast<unsigned>(symbol) & 0xFu) << 2));
}

void CNote::SetFlourishTopMark(int mark) {
    // Marks go only on a word that already holds some bit; an empty word stays empty.
    if (m_flourishWord == 0) return;
    m_flourishWord = static_cast<uint16_t>((m_flourishWord & ~0xC0u) | ((static_cast<unsigned>(mark) & 3u) << 6));
}

void CNote::SetFlourishBottomMark(int mark) {
    if (m_flourishWord == 0) return;
    m_flourishWord = static_cast<uint16_t>((m_flourishWord & ~0x3u) | (static_cast<unsigned>(mark) & 3u));
}

void CNote::SetFlourishFlicks(bool on) {
    // On with an empty word clears the bit instead of setting it.
    if (on && m_flourishWord != 0) {
        m_flourishWord |= 0x100;
    } else {
        m_flourishWord &= static_cast<uint16_t>(~0x100u);
    }
}

void CNote::SetFlourishDouble(bool on) {
    if (on && m_flourishWord != 0) {
        m_flourishWord |= 0x200;
    } else {
        m_flourishWord &= static_cast<uint16_t>(~0x200u);
    }
}

void CNote::SetNoteColour(uint32_t rgb) {
    // A note without a colour of its own holds -1; its top byte is not a
    // print flag, so it starts from "not printed".
    uint32_t word = m_colourWord == kDefaultColour ? 0u : static_cast<uint32_t>(m_colourWord);
    // Keeps the top byte and replaces the low 24 bits, e.g. the default -1 with 0x00FF00 becomes
    // 0x0000FF00, not printed.
    m_colourWord = static_cast<int32_t>((word & 0xFF000000u) | (rgb & 0xFFFFFFu));
}

void CNote::SetNoteColourPrinted(int printed) {
    uint32_t word = static_cast<uint32_t>(m_colourWord);
    // printed is shifted whole into the top byte, so 1 gives kColourPrinted; a word still at
    // kDefaultColour keeps 0xFFFFFF as colour and stops counting as default.
    m_colourWord = static_cast<int32_t>((word & 0xFFFFFFu) | (static_cast<uint32_t>(printed) << 24));
}

// ---------------------------------------------------------------- texts

std::string CNote::GetDrumStrokeText() const {
    static const char* const kEmbellishments[] = {" Flam", " Drag", " Open Drag", " 4St Ruff", " Swiss Ruff"};
    // Pitch 5 marks the left hand: plain strokes give "L" or "R", and an embellishment takes the
    // other hand's letter, e.g. a right-hand flam gives "L Flam".
    bool leftHandNote = m_pitch == 5;
    if (m_shape >= kShapeFlam && m_shape <= kShapeSwissRuff) {
        return std::string(leftHandNote ? "R" : "L") + kEmbellishments[m_shape - kShapeFlam];
    }
    return leftHandNote ? "L" : "R";
}

// ---------------------------------------------------------------- beam states

int CNote::GetBeamState(int level) const {
    // A negative level returns the whole word.
    if (level < 0) return m_beamStates;
    if (level >= kBeamLevels) return 0;
    // Three state bits, without the hand bit.
    return (m_beamStates >> (4 * level)) & 0x7;
}

int CNote::IsBeamStateManual(int level) const {
    // 0x888 holds the hand bits of all three levels.
    if (level < 0) return (m_beamStates & 0x888) != 0;
    if (level >= kBeamLevels) return 0;
    return (m_beamStates >> (4 * level + 3)) & 1;
}

void CNote::SetBeamState(int level, int value) {
    if (level < 0) {
        // A negative level replaces the whole word.
        m_beamStates = static_cast<uint16_t>(value);
        return;
    }
    if (level >= kBeamLevels) return;
    int shift = 4 * level;
    // value is masked to four bits, so it may carry the hand bit: SetBeamState(1, 0xB) stores
    // state 3, set by hand, in bits 4-7.
    m_beamStates = static_cast<uint16_t>((m_beamStates & ~(kBeamField << shift)) |
                                         ((static_cast<unsigned>(value) & kBeamField) << shift));
}

int CNote::SetBeamStateIfAuto(int level, int value) {
    // A hand-set level is left alone and 0 returned.
    if (IsBeamStateManual(level)) return 0;
    SetBeamState(level, value);
    return 1;
}

// The state of the level below; level 0 compares the whole word.
int CNote::BeamStateBelow(int level) const { return level == 0 ? m_beamStates : GetBeamState(level - 1); }

// New 4-bit value of one level when the user drags a beam from this note;
// -1 leaves the level as it is.
int CNote::EditedBeamValue(int level, int startLevel, int keepBit) const {
    int s = GetBeamState(level);
    bool byHand = IsBeamStateManual(level);
    // An automatic state becomes hand-set (kBeamHand added), e.g. state 1 dragged from level 0
    // gives 8 + 6 = 14; states 0, 6 and 7 are left as they are.
    if (!byHand) {
        switch (s) {
            case 1: return kBeamHand + (startLevel == 0 ? 6 : (level == startLevel ? 4 : 1));
            case 2: return kBeamHand + (startLevel == 0 ? 6 : (BeamStateBelow(level) == 4 ? 5 : 1));
            case 3: return kBeamHand + 4;
            case 4: return kBeamHand + (level == startLevel ? 3 : 4);
            case 5: return kBeamHand + (startLevel == 0 ? 1 : 2);
            default: return -1;
        }
    }
    // A hand-set state is remapped with keepBit: 0 when the start level was set by hand, so the
    // levels go back to automatic, else 8, so they stay hand-set.
    switch (s) {
        case 0: return 0;
        case 1: return keepBit + (BeamStateBelow(level) == 4 ? 5 : 1);
        case 2:
        case 6: return keepBit + 2;
        case 3:
        case 4: return keepBit + 4;
        case 5: return keepBit + 3;
        default: return -1;
    }
}

void CNote::EditBeamStates(int startLevel) {
    // A negative start counts as 0; a start past level 2 does nothing.
    startLevel = std::max(startLevel, 0);
    if (startLevel >= kBeamLevels) return;
    // Read once before any level changes, so every level follows the start level's state as it
    // was.
    int keepBit = IsBeamStateManual(startLevel) ? 0 : kBeamHand;
    for (int level = startLevel; level < kBeamLevels; ++level) {
        int value = EditedBeamValue(level, startLevel, keepBit);
        if (value >= 0) SetBeamState(level, value);
    }
}

// ---------------------------------------------------------------- variation marks

int CNote::GetVariationGroup() const {
    // 1 when the low half holds any bit, 2 when only the high half does, 0 unmarked.
    if (m_markWord == 0) return 0;
    return (m_markWord & 0xFFFF) != 0 ? 1 : 2;
}

// Group 2 sets the bit in the high half; any other value sets it in the low half.
void CNote::SetVariationOpenStart(int group) { m_markWord |= group == 2 ? (kMarkOpenStart << 16) : kMarkOpenStart; }

void CNote::ClearVariationOpenEnd() {
    // The half follows the current group, so with both halves marked the low half's bit is
    // cleared.
    m_markWord &= ~(GetVariationGroup() == 2 ? (kMarkOpenEnd << 16) : kMarkOpenEnd);
}

void CNote::ClearRepeatMarkFlag(int group) { m_markWord &= ~(group == 2 ? (kMarkOpenEnd << 16) : kMarkOpenEnd); }

void CNote::AdjustMarkedNoteCounts(uint32_t oldMarks, uint32_t newMarks) {
    // Counts change only when the low half goes from empty to set or back, and never drop below 0;
    // with no bar nothing changes.
    bool wasMarked = (oldMarks & 0xFFFF) != 0;
    bool isMarked = (newMarks & 0xFFFF) != 0;
    if (wasMarked == isMarked || m_bar == nullptr) return;
    int delta = isMarked ? 1 : -1;
    m_bar->m_markedNotes = std::max(m_bar->m_markedNotes + delta, 0);
    if (CStaff* staff = m_bar->m_staff) {
        staff->m_markedNotes = std::max(staff->m_markedNotes + delta, 0);
        staff->AddToPartGroupMarks(delta);
    }
}

// ---------------------------------------------------------------- durations and samples

int CNote::GetBaseDuration() const {
    // Removes the dot: a dotted length is 3/2 of the base, so 144 gives 96; double-dotted is 7/4,
    // so 168 gives 96.
    if (IsDotted()) return m_duration * 2 / 3;
    // Duration 3 gives 2 directly, where 3*4/7 would cut to 1.
    if (IsDoubleDotted()) return m_duration == 3 ? 2 : m_duration * 4 / 7;
    return m_duration;
}

int CNote::GetSampleIndex(int kind) const {
    // Rests give 41 on any staff kind.
    if (IsRest()) return 41;
    if (kind == kStaffDrum) return GetDrumSampleIndex();
    // Kinds other than pipe, drum and 2 give 0.
    if (kind != kStaffPipe && kind != 2) return 0;
    if (m_shape == kShapeMetronome) return 5;
    // Two indices per scale step, sharp one above and flat one below, e.g. pitch 7 sharp gives 15;
    // steps 0..20 stay within 0..40 as 20 takes no sharp step and 0 no flat one.
    int index = m_pitch * 2;
    int accidental = GetAccidental();
    if (accidental == kAccidentalSharp && m_pitch != 20) ++index;
    if (accidental == kAccidentalFlat && m_pitch != 0) --index;
    return index;
}

int CNote::GetDrumSampleIndex() const {
    // Grace drum notes index by embellishment: shape 10 gives 0, 14 gives 4, shapes up to 9 give
    // 0.
    if (IsGraceNote()) return m_shape > 9 ? m_shape - 10 : 0;
    if (m_shape == kShapeMetronome) return 5;
    // Accent 0..3, plus 3 for a roll, plus 6: accent 2 with a roll gives 11.
    return GetAccent() + 3 * HasDrumRoll() + 6;
}

}  // namespace vantra

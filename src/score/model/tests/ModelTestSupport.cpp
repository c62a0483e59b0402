/*
 * Gives the copy-rule and staff tests seeded model objects and a way to list, by field name, where
 * two notes, bars or staffs differ. FillNote, FillBar and FillStaff give almost every field a
 * value drawn from the seed, so two objects filled with different seeds differ nearly everywhere.
 * A field a copy drops then shows up as a name in the differences. NoteDifferences, BarDifferences
 * and StaffDifferences compare each field through a Differ. They recurse into bars and notes,
 * adding prefixes such as "bars[0].notes[1].", so a test can state expected differences as a set
 * of strings. NoteHome builds a one-bar staff for tests that only need notes to live somewhere.
 */
#include "score/model/tests/ModelTestSupport.h"

#include <cstdint>
#include <cstring>

namespace vantra::modeltest {

namespace {

template <class T>
T* FakePointer(int seed) {
    // Makes a distinct address per seed (0x10000 plus 16 per seed) for pointer fields. It points
    // at no object, so it is only compared, never used.
    return reinterpret_cast<T*>(static_cast<uintptr_t>(0x10000 + seed * 16));
}

// The four sides differ from each other and from any other seed's, so a swapped or dropped side
// shows as a difference.
Rect SeedRect(int seed) { return Rect(seed, seed + 1, seed + 2, seed + 3); }
Point SeedPoint(int seed) { return Point(seed, -seed); }

// Sets every font field from the seed, so a font whose copy loses any single field compares
// unequal.
FontSpec SeedFont(int seed) {
    FontSpec font;
    font.logFont.height = -seed;
    font.logFont.width = seed + 1;
    font.logFont.escapement = seed + 2;
    font.logFont.orientation = seed + 3;
    font.logFont.weight = 400 + seed;
    font.logFont.italic = 1;
    font.logFont.underline = 1;
    font.logFont.strikeOut = 1;
    font.logFont.charSet = static_cast<uint8_t>(seed);
    font.logFont.outPrecision = 2;
    font.logFont.clipPrecision = 3;
    font.logFont.quality = 4;
    font.logFont.pitchAndFamily = 5;
    font.logFont.faceName = "Face" + std::to_string(seed);
    font.colour = 0x123456u + static_cast<uint32_t>(seed);
    font.alignment = seed % 9 + 1;
    return font;
}

class Differ {
public:
    // Holds a reference to the caller's set, so all comparisons made through one Differ add to
    // that set; the prefix is put before every name.
    explicit Differ(std::set<std::string>& out, std::string prefix = "") : m_out(out), m_prefix(std::move(prefix)) {}
    template <class T>
    void operator()(const char* name, const T& a, const T& b) {
        // Uses only ==, so any field type needs an equality operator; a differing field adds its
        // prefixed name once, since the set ignores repeats.
        if (!(a == b)) m_out.insert(m_prefix + name);
    }
    void Floats(const char* name, float a, float b) {
        // Compares floats by their bytes: 0.0 and -0.0 count as different, and a NaN equals itself
        // when its bits match.
        if (std::memcmp(&a, &b, sizeof a) != 0) m_out.insert(m_prefix + name);
    }

private:
    std::set<std::string>& m_out;
    std::string m_prefix;
};

// Any array of values (std::array, RareArray) element by element.
template <class Array>
void CompareArray(Differ& d, const std::string& name, const Array& a, const Array& b) {
    // Walks a's size and reads b at the same places, naming each element like "m_fonts[2]".
    for (std::size_t i = 0; i < a.size(); ++i) d((name + "[" + std::to_string(i) + "]").c_str(), a[i], b[i]);
}

}  // namespace

// Puts a prefix on each name, as the nested comparisons do with "notes[i]." and "bars[i].".
std::set<std::string> Prefixed(const std::string& prefix, const std::set<std::string>& names) {
    std::set<std::string> out;
    for (const auto& name : names) out.insert(prefix + name);
    return out;
}

void FillNote(CNote& n, int seed) {
    n.m_rect = SeedRect(seed);
    // Spreads the five layout points 10 seeds apart, so each point differs from the others and
    // from other notes.
    for (int i = 0; i < 5; ++i) n.m_layoutPoints[i] = SeedPoint(seed + 10 * i + 1);
    n.m_headOffset = 1.5f + static_cast<float>(seed);
    n.m_tailOffset = -2.25f - static_cast<float>(seed);
    n.m_pitch = static_cast<uint8_t>(1 + seed % 20);
    n.m_duration = static_cast<uint16_t>(16 + seed);
    n.m_shape = static_cast<uint8_t>(1 + seed % 9);
    n.m_playLength = static_cast<uint16_t>(900 + seed);
    // Keeps the seed's low 12 bits and sets the top and lowest bits.
    n.m_beatWord = static_cast<uint16_t>(0x8000 | (seed & 0xFFF) | 1);
    n.m_tupletWord = 0x0323;
    n.m_flags = 0x80B00001u | static_cast<uint32_t>(seed << 16 & 0x30000);  // highlighted, slurs, dotted
    // An even seed gives a mark word with a nonzero low half and an odd seed one with only the
    // high half set, so alternating notes are marked differently.
    n.m_markWord = seed % 2 == 0 ? 0x00010004u : 0x00040000u;
    n.m_text = "chord" + std::to_string(seed);
    n.m_userText = "user" + std::to_string(seed);
    n.m_dynamicsWord = 0x100401u + static_cast<uint32_t>(seed);
    n.m_chipWord = 0x30005u + static_cast<uint32_t>(seed);
    n.m_flourishWord = static_cast<uint16_t>(0x30C + seed);
    n.m_colourWord = 0x01ABCDEF;
    n.m_beamStates = static_cast<uint16_t>(0x0A42 + seed);
    n.m_advance = 50 + seed;
    n.m_leadGap = 30 + seed;
    // Hot-spot rectangles are spaced 100 seeds apart and beam ends 1000 apart, keeping them clear
    // of the layout points' spacing.
    for (int i = 0; i < CNote::kHotSpotRects; ++i) n.m_hotSpots[i] = SeedRect(seed + 100 * i + 5);
    for (int i = 0; i < CNote::kHotSpotWords; ++i) n.m_hotSpotWords[i] = seed + i + 1;
    for (int i = 0; i < 3; ++i) n.m_beamEnds[i] = SeedPoint(seed + 1000 * i + 3);
    n.m_levelSpacing = -12 - seed;
    n.m_headShift = 4 + seed;
    n.m_highlightColour = 0x00FF00u + static_cast<uint32_t>(seed);
}

// Gives bar notes the seeds seed × 100 + i: seed 3 with four notes gives 300 to 303. These stay
// well away from the bar's own seed, so bar and note values don't collide.
void FillBar(CBar& b, int seed, int noteCount) {
    b.m_rect = SeedRect(seed);
    // Puts the seed's low three bits into the flags beside fixed bits, so bars of neighbouring
    // seeds get different flags.
    b.m_flags = 0x0010F002u | static_cast<uint32_t>(seed & 0x7);
    b.m_timeSigKind = 4;
    b.m_beats = 6;
    b.m_beatCount = 2;
    b.m_beatUnit = 8;
    b.m_ticksPerBeat = 24;
    b.m_totalTicks = static_cast<uint16_t>(3 + seed);
    b.m_capacity = 48;
    b.m_filledTicks = static_cast<uint16_t>(20 + seed);
    b.m_fixedWidth = 300 + seed;
    b.m_key = 0x12;
    b.m_noteSpacing = 3.5f;
    b.m_instrument = 3;
    b.m_gracing = 11 + seed;
    b.m_pointing = 12 + seed;
    b.m_beating = 0x165 + seed;
    b.m_tempo = static_cast<uint16_t>(0x5A50 + seed);
    b.m_playCount = 2 + seed;
    b.m_noteCount = 5 + seed;
    b.m_tickSpacing = 1.25f;
    b.m_layoutRect = SeedRect(seed + 50);
    b.m_notesStart = 88 + seed;
    b.m_autoAdvance = 1;
    b.m_endsWithTie = 1;
    b.m_layoutPoint = SeedPoint(seed + 60);
    b.m_firstNoteX = 120 + seed;
    b.m_endMargin = 15 + seed;
    b.m_beamThickness = 4.0f;
    b.m_partNumber = 2 + seed;
    b.m_barNumber = 7 + seed;
    b.m_slurReference = 600 + seed;
    b.m_partStart = 1;
    // Empties the note list first, so refilling an existing bar leaves exactly noteCount notes.
    b.m_notes.RemoveAll();
    for (int i = 0; i < noteCount; ++i) {
        auto note = std::make_unique<CNote>();
        FillNote(*note, seed * 100 + i);
        b.AddNote(std::move(note));
    }
    // Counted from the notes just added, so m_markedNotes matches the notes, as the
    // count-restoring tests need.
    b.m_markedNotes = b.CountMarkedNotes();
}

void FillStaff(CStaff& s, int seed, int barCount, int notesPerBar) {
    s.m_flags = 0x0A42;
    s.m_options = 0x1F5u + static_cast<uint32_t>(seed);
    s.m_rect = SeedRect(seed);
    s.m_timeSigKind = 4;
    s.m_tempo = static_cast<uint16_t>(0x5A50 + seed);
    s.m_beats = 6;
    s.m_beatUnit = 8;
    s.m_defaultWord = 0xC0C0C0 + seed;
    s.m_formatWord = static_cast<uint16_t>(0x99 + seed);
    s.m_lineSpace = 70.5f;
    s.m_symbolScale = static_cast<uint16_t>(21 + seed);
    s.m_instrument = 4;
    s.m_gracing = 13 + seed;
    s.m_pointing = 14 + seed;
    s.m_beating = 0x266 + seed;
    s.m_kind = CStaff::kKindOther;
    s.m_key = 0x23;
    s.m_minSpaceAbove = 33.25f;
    for (int i = 0; i < 6; ++i) s.m_fonts[i] = SeedFont(seed * 10 + i + 1);
    s.m_drawBytes = {1, 2, 3, 4};
    s.m_categoryText = "Reel";
    s.m_composerText = "Composer " + std::to_string(seed);
    s.m_titleText = "Notations &[Tempo]";
    // Pointer fields get fake addresses, so a copy that keeps or clears them can be told apart by
    // value.
    s.m_item = FakePointer<CVantraItem>(seed + 3);
    s.m_textHeight = 44 + seed;
    s.m_hotRect = SeedRect(seed + 70);
    s.m_varStack = FakePointer<CVarStack>(seed + 4);
    s.m_savedLeft = 100 + seed;
    s.m_savedRight = 1900 + seed;
    s.m_drawScale = 1.34f;
    s.m_printing = 1;
    s.m_noteHitWidth = 35 + seed;
    s.m_remeasure = 0;
    s.m_origin = SeedPoint(seed + 80);
    // Fills the open tie and slur notes through OpenMade, so those notes exist and carry seeded
    // values that StaffNotCopied can find by diffing.
    FillNote(s.OpenMade().tie, seed + 500);
    FillNote(s.OpenMade().slurStart, seed + 600);
    FillNote(s.OpenMade().slurPeak, seed + 700);
    s.m_slurDirection = 1;
    s.m_openHairpin = {FakePointer<CNote>(seed + 5), 3, 2, 1};
    s.m_openChip = {FakePointer<CNote>(seed + 6), 4, 3, 2};
    s.m_tieOut = 1;
    s.m_tieIn = 2;
    s.m_slurOut = 3;
    s.m_slurIn = 4;
    s.m_pageNumber = 3 + seed;
    s.m_layoutCounters = {5, 6, 7, 8};
    // Left at 0 so the group-mark tests start from a known total.
    s.m_groupMarks = 0;
    s.m_partIndex = 2;
    s.m_staffNumber = 4 + seed;
    s.m_firstBarNumber = 9 + seed;
    s.m_joinedBarLines = 1;
    s.m_bars.RemoveAll();
    // Cleared with the bar list so the loop below can tell the first bar added by the null
    // first-bar pointer.
    s.m_firstBar = s.m_latestBar = nullptr;
    int marked = 0;
    for (int i = 0; i < barCount; ++i) {
        auto bar = std::make_unique<CBar>();
        // Bar seeds are seed × 10 + i: seed 2 with three bars gives 20, 21, 22.
        FillBar(*bar, seed * 10 + i, notesPerBar);
        marked += bar->m_markedNotes;
        CBar* raw = bar.get();
        s.AddBar(std::move(bar));
        if (s.m_firstBar == nullptr) s.m_firstBar = raw;
        s.m_latestBar = raw;
    }
    // The staff's marked count is the sum over its bars, keeping it consistent with what FillBar
    // counted.
    s.m_markedNotes = marked;
}

// Lists the name of every note field whose values differ; an empty set means the notes match on
// every listed field.
std::set<std::string> NoteDifferences(const CNote& a, const CNote& b) {
    std::set<std::string> out;
    Differ d(out);
    d("m_rect", a.m_rect, b.m_rect);
    CompareArray(d, "m_layoutPoints", a.m_layoutPoints, b.m_layoutPoints);
    d.Floats("m_headOffset", a.m_headOffset, b.m_headOffset);
    d.Floats("m_tailOffset", a.m_tailOffset, b.m_tailOffset);
    d("m_pitch", a.m_pitch, b.m_pitch);
    d("m_duration", a.m_duration, b.m_duration);
    d("m_shape", a.m_shape, b.m_shape);
    d("m_playLength", a.m_playLength, b.m_playLength);
    d("m_beatWord", a.m_beatWord, b.m_beatWord);
    d("m_tupletWord", a.m_tupletWord, b.m_tupletWord);
    d("m_flags", a.m_flags, b.m_flags);
    d("m_markWord", a.m_markWord, b.m_markWord);
    d("m_text", a.m_text, b.m_text);
    d("m_userText", a.m_userText, b.m_userText);
    d("m_dynamicsWord", a.m_dynamicsWord, b.m_dynamicsWord);
    d("m_chipWord", a.m_chipWord, b.m_chipWord);
    d("m_flourishWord", a.m_flourishWord, b.m_flourishWord);
    d("m_colourWord", a.m_colourWord, b.m_colourWord);
    d("m_beamStates", a.m_beamStates, b.m_beamStates);
    d("m_advance", a.m_advance, b.m_advance);
    d("m_leadGap", a.m_leadGap, b.m_leadGap);
    CompareArray(d, "m_hotSpots", a.m_hotSpots, b.m_hotSpots);
    CompareArray(d, "m_hotSpotWords", a.m_hotSpotWords, b.m_hotSpotWords);
    CompareArray(d, "m_beamEnds", a.m_beamEnds, b.m_beamEnds);
    d("m_levelSpacing", a.m_levelSpacing, b.m_levelSpacing);
    d("m_headShift", a.m_headShift, b.m_headShift);
    d("m_highlightColour", a.m_highlightColour, b.m_highlightColour);
    return out;
}

// Compares each bar field, then the note counts under "notes.count", then notes pairwise up to the
// shorter list.
std::set<std::string> BarDifferences(const CBar& a, const CBar& b) {
    std::set<std::string> out;
    Differ d(out);
    d("m_rect", a.m_rect, b.m_rect);
    d("m_flags", a.m_flags, b.m_flags);
    d("m_timeSigKind", a.m_timeSigKind, b.m_timeSigKind);
    d("m_beats", a.m_beats, b.m_beats);
    d("m_beatCount", a.m_beatCount, b.m_beatCount);
    d("m_beatUnit", a.m_beatUnit, b.m_beatUnit);
    d("m_ticksPerBeat", a.m_ticksPerBeat, b.m_ticksPerBeat);
    d("m_totalTicks", a.m_totalTicks, b.m_totalTicks);
    d("m_capacity", a.m_capacity, b.m_capacity);
    d("m_filledTicks", a.m_filledTicks, b.m_filledTicks);
    d("m_fixedWidth", a.m_fixedWidth, b.m_fixedWidth);
    d("m_key", a.m_key, b.m_key);
    d.Floats("m_noteSpacing", a.m_noteSpacing, b.m_noteSpacing);
    d("m_instrument", a.m_instrument, b.m_instrument);
    d("m_gracing", a.m_gracing, b.m_gracing);
    d("m_pointing", a.m_pointing, b.m_pointing);
    d("m_beating", a.m_beating, b.m_beating);
    d("m_tempo", a.m_tempo, b.m_tempo);
    d("m_playCount", a.m_playCount, b.m_playCount);
    d("m_noteCount", a.m_noteCount, b.m_noteCount);
    d.Floats("m_tickSpacing", a.m_tickSpacing, b.m_tickSpacing);
    d("m_layoutRect", a.m_layoutRect, b.m_layoutRect);
    d("m_notesStart", a.m_notesStart, b.m_notesStart);
    d("m_markedNotes", a.m_markedNotes, b.m_markedNotes);
    d("m_autoAdvance", a.m_autoAdvance, b.m_autoAdvance);
    d("m_endsWithTie", a.m_endsWithTie, b.m_endsWithTie);
    d("m_layoutPoint", a.m_layoutPoint, b.m_layoutPoint);
    d("m_firstNoteX", a.m_firstNoteX, b.m_firstNoteX);
    d("m_endMargin", a.m_endMargin, b.m_endMargin);
    d.Floats("m_beamThickness", a.m_beamThickness, b.m_beamThickness);
    d("m_partNumber", a.m_partNumber, b.m_partNumber);
    d("m_barNumber", a.m_barNumber, b.m_barNumber);
    d("m_slurReference", a.m_slurReference, b.m_slurReference);
    d("m_partStart", a.m_partStart, b.m_partStart);
    // Extra notes in one bar show only as a count difference; their fields are not listed.
    d("notes.count", a.m_notes.GetCount(), b.m_notes.GetCount());
    auto na = a.m_notes.begin();
    auto nb = b.m_notes.begin();
    for (int i = 0; na != a.m_notes.end() && nb != b.m_notes.end(); ++na, ++nb, ++i) {
        out.merge(Prefixed("notes[" + std::to_string(i) + "].", NoteDifferences(**na, **nb)));
    }
    return out;
}

// Compares every staff field named in the copy rules. The three open notes are compared in full
// through NoteDifferences, and the bars pairwise as in BarDifferences, with "bars.count" for a
// length mismatch.
std::set<std::string> StaffDifferences(const CStaff& a, const CStaff& b) {
    std::set<std::string> out;
    Differ d(out);
    d("m_flags", a.m_flags, b.m_flags);
    d("m_options", a.m_options, b.m_options);
    d("m_rect", a.m_rect, b.m_rect);
    d("m_timeSigKind", a.m_timeSigKind, b.m_timeSigKind);
    d("m_tempo", a.m_tempo, b.m_tempo);
    d("m_beats", a.m_beats, b.m_beats);
    d("m_beatUnit", a.m_beatUnit, b.m_beatUnit);
    d("m_defaultWord", a.m_defaultWord, b.m_defaultWord);
    d("m_formatWord", a.m_formatWord, b.m_formatWord);
    d.Floats("m_lineSpace", a.m_lineSpace, b.m_lineSpace);
    d("m_symbolScale", a.m_symbolScale, b.m_symbolScale);
    d("m_instrument", a.m_instrument, b.m_instrument);
    d("m_gracing", a.m_gracing, b.m_gracing);
    d("m_pointing", a.m_pointing, b.m_pointing);
    d("m_beating", a.m_beating, b.m_beating);
    d("m_kind", a.m_kind, b.m_kind);
    d("m_key", a.m_key, b.m_key);
    d.Floats("m_minSpaceAbove", a.m_minSpaceAbove, b.m_minSpaceAbove);
    CompareArray(d, "m_fonts", a.m_fonts, b.m_fonts);
    CompareArray(d, "m_drawBytes", a.m_drawBytes, b.m_drawBytes);
    d("m_categoryText", a.m_categoryText, b.m_categoryText);
    d("m_composerText", a.m_composerText, b.m_composerText);
    d("m_titleText", a.m_titleText, b.m_titleText);
    d("m_item", a.m_item, b.m_item);
    d("m_textHeight", a.m_textHeight, b.m_textHeight);
    d("m_hotRect", a.m_hotRect, b.m_hotRect);
    d("m_varStack", a.m_varStack, b.m_varStack);
    d("m_savedLeft", a.m_savedLeft, b.m_savedLeft);
    d("m_savedRight", a.m_savedRight, b.m_savedRight);
    d.Floats("m_drawScale", a.m_drawScale, b.m_drawScale);
    d("m_markedNotes", a.m_markedNotes, b.m_markedNotes);
    d("m_printing", a.m_printing, b.m_printing);
    d("m_noteHitWidth", a.m_noteHitWidth, b.m_noteHitWidth);
    d("m_remeasure", a.m_remeasure, b.m_remeasure);
    d("m_origin", a.m_origin, b.m_origin);
    out.merge(Prefixed("open.tie.", NoteDifferences(a.Open().tie, b.Open().tie)));
    out.merge(Prefixed("open.slurStart.", NoteDifferences(a.Open().slurStart, b.Open().slurStart)));
    out.merge(Prefixed("open.slurPeak.", NoteDifferences(a.Open().slurPeak, b.Open().slurPeak)));
    d("m_slurDirection", a.m_slurDirection, b.m_slurDirection);
    d("m_openHairpin.start", a.m_openHairpin.start, b.m_openHairpin.start);
    d("m_openHairpin.span", a.m_openHairpin.span, b.m_openHairpin.span);
    d("m_openHairpin.count", a.m_openHairpin.count, b.m_openHairpin.count);
    d("m_openHairpin.level", a.m_openHairpin.level, b.m_openHairpin.level);
    d("m_openChip.start", a.m_openChip.start, b.m_openChip.start);
    d("m_openChip.span", a.m_openChip.span, b.m_openChip.span);
    d("m_openChip.count", a.m_openChip.count, b.m_openChip.count);
    d("m_openChip.level", a.m_openChip.level, b.m_openChip.level);
    d("m_tieOut", a.m_tieOut, b.m_tieOut);
    d("m_tieIn", a.m_tieIn, b.m_tieIn);
    d("m_slurOut", a.m_slurOut, b.m_slurOut);
    d("m_slurIn", a.m_slurIn, b.m_slurIn);
    d("m_pageNumber", a.m_pageNumber, b.m_pageNumber);
    CompareArray(d, "m_layoutCounters", a.m_layoutCounters, b.m_layoutCounters);
    d("m_groupMarks", a.m_groupMarks, b.m_groupMarks);
    d("m_partIndex", a.m_partIndex, b.m_partIndex);
    d("m_staffNumber", a.m_staffNumber, b.m_staffNumber);
    d("m_firstBarNumber", a.m_firstBarNumber, b.m_firstBarNumber);
    d("m_joinedBarLines", a.m_joinedBarLines, b.m_joinedBarLines);
    d("bars.count", a.m_bars.GetCount(), b.m_bars.GetCount());
    auto ba = a.m_bars.begin();
    auto bb = b.m_bars.begin();
    for (int i = 0; ba != a.m_bars.end() && bb != b.m_bars.end(); ++ba, ++bb, ++i) {
        out.merge(Prefixed("bars[" + std::to_string(i) + "].", BarDifferences(**ba, **bb)));
    }
    return out;
}

}  // namespace vantra::modeltest

namespace vantra::modeltest {

// Builds a staff of the given kind holding one bar with the key and time set; bar stays valid
// while staff owns it.
NoteHome::NoteHome(int kind, int key, int beats, int unit) {
    staff.m_kind = static_cast<uint8_t>(kind);
    auto newBar = std::make_unique<CBar>();
    newBar->SetKeySignature(key);
    newBar->SetTimeSignature(beats, unit);
    bar = newBar.get();
    staff.AddBar(std::move(newBar));
}

CNote& NoteHome::Add(int pitch, int duration) {
    auto note = std::make_unique<CNote>();
    note->m_pitch = static_cast<uint8_t>(pitch);
    note->m_duration = static_cast<uint16_t>(duration);
    // The reference is taken before the move, since note is empty afterwards; it stays valid while
    // the bar holds the note.
    CNote& added = *note;
    bar->AddNote(std::move(note));
    return added;
}

}  // namespace vantra::modeltest

/*
 * Tests CNote's packed words (flags, tuplet, beat, dynamics, chip, flourish, colour, beam states
 * and marks), reading and writing them bit by bit. It also tests the rules that depend on the
 * note's bar and staff: play length, accidentals against the key and default tuplet ratios.
 * NoteHome from the test support gives a staff and bar of a chosen kind, key and time and adds
 * notes to them. Tests that need no bar use a loose CNote. Marked-note counts are checked on the
 * bar, the staff and the staff's group head together.
 */
#include <gtest/gtest.h>

#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/ScoreModelError.h"
#include "score/model/tests/ModelTestSupport.h"

namespace vantra {
namespace {

using modeltest::NoteHome;

// Staff kinds for NoteHome's first argument and for GetSampleIndex. The key numbers count sharps,
// as the key-signature test shows: 2 alters two pitch classes and 7 alters every pitch.
constexpr int kPipe = 0;
constexpr int kDrum = 1;
constexpr int kOther = 2;
constexpr int kKeyC = 0;
constexpr int kKeyD = 2;

// ---------------------------------------------------------------- construction

TEST(NoteConstruction, DefaultNoteHasNoColourAndNoBar) {
    // A colour word of -1 means the note has no colour of its own.
    CNote note;
    EXPECT_EQ(note.m_colourWord, -1);
    EXPECT_FALSE(note.HasNoteColour());
    EXPECT_EQ(note.m_bar, nullptr);
    EXPECT_EQ(note.m_flags, 0u);
    EXPECT_STREQ(note.GetArchiveClassName(), "CNote");
}

// beats and unit set the bar's time signature, and playLength is the expected result for a note of
// the given duration.
struct PlayLengthCase {
    int beats, unit, duration, playLength;
};

class NotePlayLength : public ::testing::TestWithParam<PlayLengthCase> {};

// A note's hit-testing places and selection words are held apart, and only
// once set: a note never drawn on the screen holds none, reads zeros, and
// a copy takes them as the note's copy rules say.
TEST(NoteDrawingCache, HeldOnlyOnceSetAndCopiedByTheCopyRules) {
    // Filling with default values does not count as setting them, and reading a slot through a
    // const note returns zero without creating it.
    CNote blank;
    blank.m_hotSpots.fill(Rect());
    blank.m_hotSpotWords.fill(0);
    EXPECT_FALSE(blank.m_hotSpots.HasValues());
    EXPECT_FALSE(blank.m_hotSpotWords.HasValues());
    EXPECT_FALSE(blank.m_beamEnds.HasValues());
    const CNote& constBlank = blank;
    EXPECT_TRUE(constBlank.m_hotSpots[CNote::kHotSpotRects - 1].IsRectNull());
    EXPECT_EQ(constBlank.m_hotSpotWords[CNote::kHotSpotWords - 1], 0);
    EXPECT_FALSE(constBlank.m_hotSpots.HasValues());  // reading sets nothing
    EXPECT_FALSE(CNote(blank).m_hotSpotWords.HasValues());

    CNote drawn;
    drawn.m_hotSpots[1] = Rect(1, 2, 3, 4);
    for (int i = 0; i < CNote::kHotSpotWords; ++i) drawn.m_hotSpotWords[i] = 10 + i;
    drawn.m_beamEnds[2] = Point(5, 6);
    const CNote copy(drawn);
    EXPECT_EQ(copy.m_hotSpots[1], Rect(1, 2, 3, 4));
    EXPECT_EQ(copy.m_beamEnds[2], Point(5, 6));
    for (int i = 0; i < CNote::kHotSpotWords; ++i) {
        // A copy keeps rectangles and beam ends but zeroes the first kClearedHotSpotWords
        // selection words.
        EXPECT_EQ(copy.m_hotSpotWords[i], i < CNote::kClearedHotSpotWords ? 0 : 10 + i) << i;
    }
    // Taking a blank note's values gives the set ones up.
    CNote again(drawn);
    again = blank;
    EXPECT_FALSE(again.m_hotSpots.HasValues());
    EXPECT_TRUE(again.m_hotSpots == blank.m_hotSpots);
    EXPECT_FALSE(again.m_hotSpots == drawn.m_hotSpots);
    drawn.m_hotSpots.fill(Rect());
    EXPECT_TRUE(drawn.m_hotSpots == blank.m_hotSpots);  // zeros set read as zeros unset
}

// A beat plays as 1000: 16 is a beat in 3/4, so 8 in 2/4 gives 500. In 6/8 the beat is 24, three
// 8s, so 8 gives 333. 7/8, 5/8 and 1/8 count each 8 as a beat, so 16 in 5/8 gives 2000.
TEST_P(NotePlayLength, ComesFromTheBarsTime) {
    const auto& c = GetParam();
    CBar bar;
    bar.SetTimeSignature(c.beats, c.unit);
    CNote note(9, static_cast<uint16_t>(c.duration), &bar);
    EXPECT_EQ(note.m_playLength, c.playLength);
    EXPECT_EQ(note.m_flags, 0x20000u) << "accent field 2";
    EXPECT_EQ(note.m_bar, &bar);
}

INSTANTIATE_TEST_SUITE_P(Times, NotePlayLength,
                         ::testing::Values(PlayLengthCase{3, 4, 16, 1000}, PlayLengthCase{2, 4, 8, 500},
                                           PlayLengthCase{6, 8, 24, 1000}, PlayLengthCase{6, 8, 8, 333},
                                           PlayLengthCase{2, 2, 32, 1000}, PlayLengthCase{7, 8, 8, 1000},
                                           PlayLengthCase{1, 8, 8, 1000}, PlayLengthCase{5, 8, 16, 2000}));

TEST(NoteConstruction, BarWithoutTicksOrNoBarThrows) {
    CBar empty;  // no time signature: 0 ticks
    EXPECT_THROW(CNote(9, 16, &empty), ScoreModelError);
    EXPECT_THROW(CNote(9, 16, nullptr), ScoreModelError);
}

// ---------------------------------------------------------------- tuplets

TEST(NoteTuplet, TripletOfAQuarterInSixEight) {
    // The word keeps p, q and r in nibbles from bit 8 down, so 0x0323 is p 3, q 2, r 3. With q and
    // r passed as 0, q comes from the default table and r copies p.
    NoteHome home(kOther, kKeyC, 6, 8);
    CNote& note = home.Add(9, 16);
    note.SetTuplet(3, 0, 0, 0);
    EXPECT_EQ(note.m_tupletWord, 0x0323);
    EXPECT_TRUE(note.IsTuplet());
    int p, q, r;
    EXPECT_EQ(note.GetTuplet(p, q, r), 0);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(q, 2);
    EXPECT_EQ(r, 3);
}

TEST(NoteTuplet, GracenoteIsLeftAlone) {
    NoteHome home(kPipe, kKeyD, 6, 8);
    CNote& grace = home.Add(12, 1);
    // Duration 1 makes this a gracenote, and SetTuplet leaves its word at 0.
    grace.SetTuplet(3, 0, 0, 0);
    EXPECT_EQ(grace.m_tupletWord, 0);
    EXPECT_FALSE(grace.IsTuplet());
}

TEST(NoteTuplet, ZeroPClearsWordAndFlag) {
    NoteHome home(kPipe, kKeyD);
    CNote& note = home.Add(9, 8);
    // The fourth argument lands in the top nibble, giving 0x1323. A p of 0 then clears the whole
    // word whatever q and r are.
    note.SetTuplet(3, 2, 3, 1);
    EXPECT_EQ(note.m_tupletWord, 0x1323);
    note.SetTuplet(0, 5, 5, 0);
    EXPECT_EQ(note.m_tupletWord, 0);
    EXPECT_FALSE(note.IsTuplet());
}

struct DefaultQCase {
    int p, unit, q;
};

class NoteTupletDefaultQ : public ::testing::TestWithParam<DefaultQCase> {};

TEST_P(NoteTupletDefaultQ, DependsOnPAndTheBeatUnit) {
    const auto& c = GetParam();
    // NoteHome uses 6/8 for unit 8 and 2/4 or 2/2 otherwise. The table gives q 3 for p of 2, 4 and
    // 8, and q 2 for 3 and 6. For 5, 7 and 9, q is 3 in 6/8 but 2 in 2/4 or 2/2.
    NoteHome home(kOther, kKeyC, c.unit == 8 ? 6 : 2, c.unit);
    CNote& note = home.Add(9, 8);
    note.SetTuplet(c.p, 0, 0, 0);
    int p, q, r;
    note.GetTuplet(p, q, r);
    EXPECT_EQ(q, c.q);
    EXPECT_EQ(r, c.p);
}

INSTANTIATE_TEST_SUITE_P(Table, NoteTupletDefaultQ,
                         ::testing::Values(DefaultQCase{3, 4, 2}, DefaultQCase{6, 8, 2}, DefaultQCase{5, 8, 3},
                                           DefaultQCase{5, 4, 2}, DefaultQCase{7, 8, 3}, DefaultQCase{9, 2, 2},
                                           DefaultQCase{2, 8, 3}, DefaultQCase{4, 4, 3}, DefaultQCase{8, 4, 3}));

struct LabelCase {
    int unit;
    uint16_t word;
    const char* label;
};

class NoteTupletLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(NoteTupletLabel, LeavesOutWhatAbcAssumes) {
    const auto& c = GetParam();
    NoteHome home(kOther, kKeyC, c.unit == 8 ? 6 : 2, c.unit);
    CNote& note = home.Add(9, 8);
    // The label leaves out q when it is the default for this time and r when it equals p, but once
    // r is written q is written too: 0x0324 gives (3:2:4. 0x0535 shows as (5 in 6/8 but (5:3 in
    // 2/4, and the top nibble of 0x1323 does not show.
    note.m_tupletWord = c.word;
    EXPECT_EQ(note.FormatTupletText(), c.label);
}

INSTANTIATE_TEST_SUITE_P(Table, NoteTupletLabel,
                         ::testing::Values(LabelCase{4, 0x0323, "(3"}, LabelCase{4, 0x0324, "(3:2:4"},
                                           LabelCase{4, 0x0232, "(2"}, LabelCase{4, 0x0234, "(2:3:4"},
                                           LabelCase{8, 0x0535, "(5"}, LabelCase{4, 0x0535, "(5:3"},
                                           LabelCase{4, 0x0333, "(3:3"}, LabelCase{4, 0, ""},
                                           LabelCase{4, 0x1323, "(3"}));

// ---------------------------------------------------------------- accidentals

struct AccidentalCase {
    const char* name;
    int kind, key, pitch, before, request, after;
};

class NoteSetAccidental : public ::testing::TestWithParam<AccidentalCase> {};

TEST_P(NoteSetAccidental, FollowsTheKeyAndStaffRules) {
    const auto& c = GetParam();
    NoteHome home(c.kind, c.key);
    CNote& note = home.Add(c.pitch, 16);
    // The accidental sits in bits 14-15 as 0 none, 1 sharp, 2 natural, 3 flat, matching
    // GetAccidentalText's order. 0x20000 is set alongside so that the last check can see other
    // bits survive.
    note.m_flags = 0x20000u | static_cast<uint32_t>(c.before) << 14;
    EXPECT_EQ(note.SetAccidental(c.request), c.after);
    EXPECT_EQ(note.GetAccidental(), c.after);
    EXPECT_EQ(note.m_flags & ~CNote::kMaskAccidental, 0x20000u) << "other bits untouched";
}

// Asking for the accidental the note already has toggles it: to natural if the key alters that
// pitch, otherwise to plain. Sharp C gives natural in key D but plain in key C. A sharp or flat
// request replaces the other, and pitch 20 takes neither. On a pipe staff pitch 7 takes a sharp
// but pitch 9 does not. Natural and none are stored as given, and an unknown request stores none.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteSetAccidental,
    ::testing::Values(AccidentalCase{"PipeEStaysPlain", kPipe, kKeyD, 9, 0, 1, 0},
                      AccidentalCase{"PipeCGetsSharp", kPipe, kKeyD, 7, 0, 1, 1},
                      AccidentalCase{"SharpCInKeyDBecomesNatural", kPipe, kKeyD, 7, 1, 1, 2},
                      AccidentalCase{"SharpCInKeyCBecomesPlain", kOther, kKeyC, 7, 1, 1, 0},
                      AccidentalCase{"OtherStaffESharp", kOther, kKeyC, 2, 0, 1, 1},
                      AccidentalCase{"DrumStaffSharp", kDrum, kKeyC, 6, 0, 1, 1},
                      AccidentalCase{"TopBNeverSharp", kOther, kKeyC, 20, 0, 1, 0},
                      AccidentalCase{"FlatBecomesSharp", kOther, kKeyC, 4, 3, 1, 1},
                      AccidentalCase{"FlatRequest", kOther, kKeyC, 4, 0, 3, 3},
                      AccidentalCase{"TopBNeverFlat", kOther, kKeyC, 20, 0, 3, 0},
                      AccidentalCase{"SharpBecomesFlat", kOther, kKeyC, 4, 1, 3, 3},
                      AccidentalCase{"FlatFInKeyDBecomesNatural", kOther, kKeyD, 10, 3, 3, 2},
                      AccidentalCase{"FlatGInKeyDBecomesPlain", kOther, kKeyD, 11, 3, 3, 0},
                      AccidentalCase{"NaturalStoredAsIs", kPipe, kKeyC, 9, 1, 2, 2},
                      AccidentalCase{"NoneStoredAsIs", kPipe, kKeyC, 9, 1, 0, 0},
                      AccidentalCase{"UnknownRequestIsNone", kOther, kKeyC, 9, 3, 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct NormaliseCase {
    const char* name;
    int kind, key, pitch, before, after;
};

class NoteNormaliseAccidental : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NoteNormaliseAccidental, HoldsWhatSounds) {
    const auto& c = GetParam();
    NoteHome home(c.kind, c.key);
    CNote& note = home.Add(c.pitch, 16);
    note.m_flags = static_cast<uint32_t>(c.before) << 14;
    note.NormaliseAccidental();
    EXPECT_EQ(note.GetAccidental(), c.after);
}

// Normalising drops any accidental on drum staves, rests and symbols, and drops a natural on a
// pitch the key leaves alone. It keeps sharps and flats, and writes a natural on a plain note
// whose pitch the key alters.
INSTANTIATE_TEST_SUITE_P(Table, NoteNormaliseAccidental,
                         ::testing::Values(NormaliseCase{"DrumLosesAccidental", kDrum, kKeyC, 6, 1, 0},
                                           NormaliseCase{"RestLosesAccidental", kOther, kKeyC, 21, 3, 0},
                                           NormaliseCase{"SymbolLosesAccidental", kOther, kKeyC, 255, 1, 0},
                                           NormaliseCase{"NaturalOutsideKeyDropped", kOther, kKeyD, 9, 2, 0},
                                           NormaliseCase{"SharpOutsideKeyKept", kOther, kKeyD, 9, 1, 1},
                                           NormaliseCase{"PlainInKeyBecomesNatural", kOther, kKeyD, 7, 0, 2},
                                           NormaliseCase{"SharpInKeyKept", kOther, kKeyD, 7, 1, 1},
                                           NormaliseCase{"FlatInKeyKept", kOther, kKeyD, 3, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoteKeySignature, SharpsFollowTheOrderOfTheKey) {
    NoteHome home(kOther, kKeyD);  // F sharp and C sharp
    for (int pitch = 0; pitch <= 20; ++pitch) {
        CNote& note = home.Add(pitch, 16);
        // In key 2 the altered pitches are those with pitch mod 7 of 0 or 3, across every pitch
        // from 0 to 20. IsNotInKeySignature returns 0 for them and 1 for the rest.
        const bool sharpened = pitch % 7 == 3 || pitch % 7 == 0;
        EXPECT_EQ(note.IsNotInKeySignature(), sharpened ? 0 : 1) << "pitch " << pitch;
    }
    home.bar->SetKeySignature(7);
    for (const auto& note : home.bar->m_notes) EXPECT_EQ(note->IsNotInKeySignature(), 0);
    CNote loose;
    EXPECT_EQ(loose.IsNotInKeySignature(), 1) << "a note without a bar";
}

// ---------------------------------------------------------------- samples and durations

struct SampleCase {
    const char* name;
    int kind, pitch, duration, shape;
    uint32_t flags;
    int index;
};

class NoteSampleIndex : public ::testing::TestWithParam<SampleCase> {};

// For melodic notes the index is two per pitch step, one up for a sharp and one down for a flat:
// sharp pitch 10 gives 21 and flat pitch 9 gives 17. A sharp on pitch 20 stays 40 and a flat on
// pitch 0 stays 0. The rest, shape and drum rows are fixed values, and the vertical position
// equals the sample index in every row.
TEST_P(NoteSampleIndex, ChoosesTheSampleBlock) {
    const auto& c = GetParam();
    CNote note;
    note.m_pitch = static_cast<uint8_t>(c.pitch);
    note.m_duration = static_cast<uint16_t>(c.duration);
    note.m_shape = static_cast<uint8_t>(c.shape);
    note.m_flags = c.flags;
    EXPECT_EQ(note.GetSampleIndex(c.kind), c.index);
    EXPECT_EQ(note.GetVerticalPosition(c.kind), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteSampleIndex,
    ::testing::Values(SampleCase{"SharpTopB", 0, 20, 16, 0, 0x4000, 40}, SampleCase{"FlatLowC", 2, 0, 16, 0, 0xC000, 0},
                      SampleCase{"Rest", 1, 21, 16, 0, 0, 41}, SampleCase{"SharpF", 2, 10, 16, 0, 0x4000, 21},
                      SampleCase{"FlatE", 2, 9, 16, 0, 0xC000, 17}, SampleCase{"Metronome", 0, 9, 16, 15, 0, 5},
                      SampleCase{"DrumPlain", 1, 7, 16, 0, 0, 6}, SampleCase{"DrumStrongRoll", 1, 7, 16, 0, 0x60000, 11},
                      SampleCase{"DrumMedium", 1, 5, 8, 0, 0x10000, 7}, SampleCase{"DrumGraceDrag", 1, 7, 1, 11, 0, 1},
                      SampleCase{"DrumGracePlain", 1, 7, 1, 3, 0, 0}, SampleCase{"DrumClick", 1, 7, 16, 15, 0, 5},
                      SampleCase{"UnknownKind", 5, 9, 16, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteDuration, BaseDurationRemovesDots) {
    CNote note;
    const struct {
        int duration, dots, base;
    } cases[] = {{24, 1, 16}, {12, 1, 8}, {28, 2, 16}, {14, 2, 8}, {3, 2, 2}, {16, 0, 16}, {1, 0, 1}};
    // Each dot adds half the previous value, so 24 with one dot has base 16, and 28 with two dots
    // is 16 + 8 + 4. With 3 and two dots the base comes out as 2.
    for (const auto& c : cases) {
        note.m_duration = static_cast<uint16_t>(c.duration);
        note.SetDots(c.dots);
        EXPECT_EQ(note.GetDots(), c.dots);
        EXPECT_EQ(note.GetBaseDuration(), c.base) << c.duration;
    }
}

// ---------------------------------------------------------------- flag words

TEST(NoteFlags, SettersChangeOnlyTheirBits) {
    CNote note;
    note.m_flags = 0x00800000;  // highlighted
    // SetAccentChecked ignores 3, while SetAccentBits keeps only the low bits of its value, so 5
    // reads back as 1.
    note.SetAccentChecked(3);
    EXPECT_EQ(note.GetAccent(), 0) << "out of range: ignored";
    note.SetAccentChecked(2);
    EXPECT_EQ(note.GetAccent(), 2);
    note.SetAccentBits(5);
    EXPECT_EQ(note.GetAccent(), 1);
    note.SetAbbreviation(0xFF);
    EXPECT_EQ(note.GetAbbreviation(), 0x7F);
    EXPECT_FALSE(note.IsInvisible()) << "abbreviation does not reach bit 31";
    note.SetDrumRoll(true);
    note.SetTied(true);
    note.SetManualBeam(true);
    EXPECT_EQ(note.m_flags & 0x3000, 0x3000u);
    note.SetInvisible(true);
    // The expected word is every field set so far: bit 31 for invisible, the 0x800000 highlight,
    // the abbreviation clipped to 0x7F in bits 24-30, accent 1 at 0x10000, and the bits the roll,
    // tie and beam setters added.
    EXPECT_EQ(note.m_flags, 0x80800000u | 0x7F000000u | 0x10000u | 0x40000u | 0x4u | 0x3000u);
    note.SetManualBeam(false);
    note.SetDrumRoll(false);
    EXPECT_FALSE(note.HasManualBeam());
    EXPECT_FALSE(note.HasDrumRoll());
    EXPECT_TRUE(note.IsTied());
    EXPECT_TRUE(note.IsHighlighted());
}

TEST(NoteFlags, HighlightStoresAndClearsTheColour) {
    CNote note;
    // Turning the highlight off zeroes the stored colour, whatever colour is passed.
    note.SetHighlight(true, 0x0000FF);
    EXPECT_TRUE(note.IsHighlighted());
    EXPECT_EQ(note.GetHighlightColor(), 0x0000FFu);
    note.SetHighlight(false, 0x123456);
    EXPECT_FALSE(note.IsHighlighted());
    EXPECT_EQ(note.GetHighlightColor(), 0u);
}

TEST(NoteBeatWord, ForcedOnOffMarkAndTickPosition) {
    CNote note;
    // Bits 0-11 hold the tick position. Forcing on sets bits 12 and 15 and clears the forced-off
    // bit 13. Forcing off turns 0xDFFF into 0x2FFF, clearing bits 12, 14 and 15. Turning forced-on
    // off from 0x2FFF also clears bit 13, leaving 0x0FFF.
    note.m_beatWord = 0x6000 | 0x123;  // forced off and bit 14
    note.SetBeatForcedOn(true);
    EXPECT_EQ(note.m_beatWord, 0xD123) << "bit 13 cleared, bits 12 and 15 set, bit 14 kept";
    note.SetTickPosition(0x1FFF);
    EXPECT_EQ(note.m_beatWord, 0xDFFF) << "only bits 0-11 change";
    note.SetBeatForcedOff(true);
    EXPECT_EQ(note.m_beatWord, 0x2FFF);
    EXPECT_TRUE(note.IsBeatForcedOff());
    note.SetBeatForcedOn(false);
    EXPECT_EQ(note.m_beatWord, 0x0FFF);
    note.SetBeatMark();
    EXPECT_TRUE(note.IsMarked());
    note.ClearBeatMark();
    note.SetBeatForcedOff(false);
    EXPECT_EQ(note.m_beatWord, 0x0FFF);
    EXPECT_EQ(note.GetTickPosition(), 0xFFF);
}

TEST(NoteDynamics, EachSetterReplacesItsOwnBits) {
    CNote note;
    // Starting from all ones shows which bits each setter owns: kind from bit 0, begin symbol from
    // bit 2 and span from bit 10. Bit 21 stays as the reflected flag, and none of the setters
    // touch bits 22 upward.
    note.SetDynamics(0xFFFFFFFF);
    note.SetDynamicsKind(2);
    note.SetDynamicsBeginSymbol(5);
    note.SetDynamicsEndSymbol(0);
    note.SetDynamicSpan(17);
    note.SetDynamicsAbove(false);
    EXPECT_EQ(note.GetDynamicsKind(), 2);
    EXPECT_EQ(note.GetDynamicsBeginSymbol(), 5);
    EXPECT_EQ(note.GetDynamicsEndSymbol(), 0);
    EXPECT_EQ(note.GetDynamicsSpan(), 17);
    EXPECT_FALSE(note.IsDynamicsAbove());
    EXPECT_TRUE(note.IsDynamicsReflected());
    EXPECT_EQ(note.GetDynamics(), 0xFFC00000u | 17u << 10 | 5u << 2 | 2u | 1u << 21);
}

TEST(NoteChip, SpanRulesKeepOnlyTheLineBits) {
    CNote note;
    note.m_chipWord = 0xFFFFF00Au;  // stray high bits, open ends, mid-line symbol, span 10
    note.SetChipSpan(4095);
    EXPECT_EQ(note.m_chipWord, 0xFFFFF00Au) << "4095 is out of range";
    note.SetChipSpan(-1);
    EXPECT_EQ(note.m_chipWord, 0xFFFFF00Au);
    // Spans run from 0 to 4094. A valid span also clears bits 12-15 and 22-31, so 0xFFFFF00A
    // becomes 0x003F0FFE, with 4094 (0xFFE) in the low twelve bits.
    note.SetChipSpan(4094);
    EXPECT_EQ(note.m_chipWord, 0x003F0FFEu) << "span replaced, only bits 16-21 kept";
    EXPECT_TRUE(note.IsChipOpenStart());
    EXPECT_TRUE(note.IsChipOpenEnd());
    EXPECT_EQ(note.GetMidlineSymbol(), 15);
    note.SetChipOpenStart(false);
    EXPECT_FALSE(note.IsChipOpenStart());
    note.SetChipSpan(0);
    EXPECT_EQ(note.m_chipWord, 0u) << "0 clears open ends and the mid-line symbol too";
    EXPECT_FALSE(note.HasChip());
}

TEST(NoteFlourish, MarksAndExtrasNeedAFlourish) {
    CNote note;
    // The mark and extra setters do nothing until a flourish symbol is set. The symbol keeps only
    // its low two bits, so 0x13 reads back as 3.
    note.SetFlourishTopMark(2);
    note.SetFlourishBottomMark(1);
    note.SetFlourishFlicks(true);
    note.SetFlourishDouble(true);
    EXPECT_EQ(note.GetFlourish(), 0) << "nothing to mark on an empty word";
    note.SetFlourishSymbol(0x13);
    EXPECT_EQ(note.GetFlourishSymbol(), 3);
    note.SetFlourishTopMark(2);
    note.SetFlourishBottomMark(1);
    note.SetFlourishFlicks(true);
    note.SetFlourishDouble(true);
    EXPECT_EQ(note.GetFlourish(), 0x200 | 0x100 | 2 << 6 | 3 << 2 | 1);
    note.SetFlourishFlicks(false);
    EXPECT_FALSE(note.HasFlourishFlicks());
    EXPECT_TRUE(note.IsFlourishDouble());
}

TEST(NoteColour, OwnColourAndPrintFlag) {
    CNote note;
    // Only the low 24 bits are kept as the colour. The print flag is held apart from them and
    // survives a colour change.
    note.SetNoteColour(0x12345678);
    EXPECT_TRUE(note.HasNoteColour());
    EXPECT_EQ(note.GetNoteColour(), 0x345678u);
    EXPECT_FALSE(note.IsNoteColourPrinted()) << "a new colour is not printed until asked";
    note.SetNoteColourPrinted(1);
    EXPECT_TRUE(note.IsNoteColourPrinted());
    note.SetNoteColour(0xABCDEF);
    EXPECT_TRUE(note.IsNoteColourPrinted()) << "changing the colour keeps the print flag";
    EXPECT_EQ(note.GetNoteColour(), 0xABCDEFu);
    note.ClearNoteColour();
    EXPECT_FALSE(note.HasNoteColour());
    EXPECT_EQ(note.m_colourWord, -1);
}

TEST(NoteTexts, DrumSticking) {
    const struct {
        int pitch, shape;
        const char* text;
    } cases[] = {{5, 0, "L"},          {7, 0, "R"},          {6, 3, "R"},           {5, 10, "R Flam"},
                 {7, 11, "L Drag"},    {7, 12, "L Open Drag"}, {5, 13, "R 4St Ruff"}, {7, 14, "L Swiss Ruff"}};
    // The hand letter comes from the pitch. Shapes 10 to 14 add the embellishment's name with the
    // other letter, so pitch 5 is L plain but R Flam.
    for (const auto& c : cases) {
        CNote note;
        note.m_pitch = static_cast<uint8_t>(c.pitch);
        note.m_shape = static_cast<uint8_t>(c.shape);
        EXPECT_EQ(note.GetDrumStrokeText(), c.text);
    }
}

TEST(NoteTexts, AccidentalText) {
    CNote note;
    const char* texts[] = {"", " Sharp", " Natural", " Flat"};
    for (int a = 0; a < 4; ++a) {
        note.m_flags = static_cast<uint32_t>(a) << 14;
        EXPECT_EQ(note.GetAccidentalText(), texts[a]);
    }
}

// ---------------------------------------------------------------- beam states

TEST(NoteBeamStates, LevelsAndManualBits) {
    CNote note;
    // Each level is a nibble with level 0 lowest, and the 0x8 bit marks it as set by hand, so 0xB
    // is state 3 set by hand. Level -1 reads or writes the whole word, and SetBeamStateIfAuto
    // returns 0 and changes nothing on a hand-set level.
    note.SetBeamState(1, 0xB);  // hand + 3
    EXPECT_EQ(note.GetBeamState(1), 3);
    EXPECT_TRUE(note.IsBeamStateManual(1));
    EXPECT_FALSE(note.IsBeamStateManual(0));
    EXPECT_TRUE(note.IsBeamStateManual(-1));
    EXPECT_EQ(note.SetBeamStateIfAuto(1, 2), 0);
    EXPECT_EQ(note.GetBeamState(1), 3);
    EXPECT_EQ(note.SetBeamStateIfAuto(2, 4), 1);
    EXPECT_EQ(note.GetBeamState(-1), 0x4B0);
    note.SetBeamState(-1, 0x123);
    EXPECT_EQ(note.m_beamStates, 0x123);
    EXPECT_EQ(note.GetPackedField(2), 1);
}

struct BeamEditCase {
    const char* name;
    uint16_t before;
    int startLevel;
    uint16_t after;
};

class NoteEditBeamStates : public ::testing::TestWithParam<BeamEditCase> {};

TEST_P(NoteEditBeamStates, FollowsTheDragTable) {
    const auto& c = GetParam();
    CNote note;
    note.m_beamStates = c.before;
    note.EditBeamStates(c.startLevel);
    EXPECT_EQ(note.m_beamStates, c.after);
}

// Edited levels gain the 0x8 hand bit, so a continue (3) that becomes an end at level 0 turns into
// 0xC, and 0x033 gives 0x0CC. A hand-set none becomes a plain 0, and a start level above 2 leaves
// the word as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteEditBeamStates,
    ::testing::Values(BeamEditCase{"ForwardHookAtStartEnds", 0x010, 1, 0x0C0},
                      BeamEditCase{"FromLevelZeroAllBecomeGroupEnds", 0x222, 0, 0xEEE},
                      BeamEditCase{"HandSetEndAboveHook", 0x9C0, 1, 0x540},
                      BeamEditCase{"BackwardHookBecomesBegin", 0x500, 2, 0xA00},
                      BeamEditCase{"BackwardHookFromLevelZero", 0x005, 0, 0x009},
                      BeamEditCase{"HandSetNoneCleared", 0x008, 0, 0x000},
                      BeamEditCase{"ContinueBecomesEnd", 0x033, 0, 0x0CC},
                      BeamEditCase{"EndAtStartContinues", 0x040, 1, 0x0B0},
                      BeamEditCase{"BeginAboveChangedLevel", 0x240, 1, 0x9B0},
                      BeamEditCase{"BeginAboveEndGivesBackwardHook", 0x240, 2, 0xD40},
                      BeamEditCase{"HandSetHookAtLevelZero", 0x009, 0, 0x001},
                      BeamEditCase{"StartLevelAboveTwoDoesNothing", 0x123, 3, 0x123}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// ---------------------------------------------------------------- variation marks

TEST(NoteVariationMarks, GroupsAndOpenBits) {
    CNote note;
    EXPECT_EQ(note.GetVariationGroup(), 0);
    note.m_markWord = 0x00040000;  // part 1 of a minor variation only
    EXPECT_EQ(note.GetVariationGroup(), 2);
    // The high half holds group 2, with 0x04000000 and 0x08000000 as its open start and end bits;
    // 0x400 and 0x800 are the low half's. ClearVariationOpenEnd clears the end bit of the group
    // that GetVariationGroup picks. For 0x08000801 that is group 1, so the high end bit stays.
    note.SetVariationOpenStart(2);
    EXPECT_EQ(note.m_markWord, 0x04040000u);
    note.m_markWord |= 0x08000000;
    note.ClearVariationOpenEnd();
    EXPECT_EQ(note.m_markWord, 0x04040000u) << "only the high half is used: its end bit goes";
    note.m_markWord = 0x08000801;
    EXPECT_EQ(note.GetVariationGroup(), 1);
    note.ClearVariationOpenEnd();
    EXPECT_EQ(note.m_markWord, 0x08000001u);
    note.SetVariationOpenStart(1);
    EXPECT_EQ(note.m_markWord, 0x08000401u);
    // ClearRepeatMarkFlag(2) takes the high half's end bit off.
    note.ClearRepeatMarkFlag(2);
    EXPECT_EQ(note.m_markWord, 0x00000401u);
}

class MarkedNoteCounts : public ::testing::Test {
protected:
    // home(0, 2) is a pipe staff in key D. head is made its own group head and the staff's, so
    // group counts land on head.
    MarkedNoteCounts() : home(0, 2) {
        head.m_groupHead = &head;
        home.staff.m_groupHead = &head;
    }
    // Stores the new word first, then passes the old and new words so the counts move by the
    // difference.
    void Replace(CNote& note, uint32_t marks) {
        const uint32_t old = note.m_markWord;
        note.m_markWord = marks;
        note.AdjustMarkedNoteCounts(old, marks);
    }
    void ExpectCounts(int bar, int staff, int group) {
        EXPECT_EQ(home.bar->m_markedNotes, bar);
        EXPECT_EQ(home.staff.m_markedNotes, staff);
        EXPECT_EQ(head.m_groupMarks, group);
        EXPECT_EQ(home.staff.m_groupMarks, group) << "written through the chain";
    }
    CStaff head;
    modeltest::NoteHome home;
};

TEST_F(MarkedNoteCounts, LowHalfTurningOnAndOffCounts) {
    CNote& a = home.Add(9, 16);
    CNote& b = home.Add(8, 16);
    // A count moves only when the low half goes between unmarked and marked: 0 to 4 and 0 to 1 add
    // one each, 1 to 2 adds nothing, and 4 to 0 takes one off.
    Replace(a, 0x4);
    Replace(b, 0x1);
    ExpectCounts(2, 2, 2);
    Replace(b, 0x2);
    ExpectCounts(2, 2, 2);  // still marked: no change
    Replace(a, 0);
    ExpectCounts(1, 1, 1);
}

TEST_F(MarkedNoteCounts, MinorVariationOnlyChangesNothing) {
    CNote& note = home.Add(9, 16);
    // 0x00080000 sits in the high half only, so it does not count.
    Replace(note, 0x00080000);
    ExpectCounts(0, 0, 0);
    Replace(note, 0);
    ExpectCounts(0, 0, 0);
}

TEST_F(MarkedNoteCounts, CountsNeverGoBelowZero) {
    CNote& note = home.Add(9, 16);
    note.m_markWord = 0x4;  // marked without being counted
    // Taking one off would reach -1, so the counts stay at 0.
    Replace(note, 0);
    ExpectCounts(0, 0, 0);
}

TEST(NoteMarkedCounts, NoteWithoutBarOrStaffIsTolerated) {
    CNote loose;
    // With no bar or staff the call has only to return. A copy placed in a bar is counted there
    // even without a staff.
    loose.AdjustMarkedNoteCounts(0, 4);
    CBar bar;
    CNote inBar(loose, &bar);
    inBar.AdjustMarkedNoteCounts(0, 4);
    EXPECT_EQ(bar.m_markedNotes, 1);
}

}  // namespace
}  // namespace vantra

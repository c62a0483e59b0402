/*
 * Checks the five note property pages: Properties, Settings, Tuplet/Dynamics, Symbols and
 * Variation. Each page is built on the sheet data of a NoteSheetFixture made from a staff kind, a
 * pitch and, in the gracenote tests, a third argument of 1. Most handlers write straight into the
 * fixture's note, so tests read f.Note() right after a call. Other handlers reach the note or the
 * sheet data only on OnOK. OnSetActive is called where a test needs the enabled or hidden state of
 * controls, or a reset made when the page opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prefs/logic/NotePropertiesPage.h"
#include "prefs/logic/NoteSettingsPage.h"
#include "prefs/logic/NoteSymbolsPage.h"
#include "prefs/logic/NoteTupletPage.h"
#include "prefs/logic/NoteVariationPage.h"
#include "prefs/logic/tests/NoteSheetFixture.h"

namespace vantra {
namespace {

using testing::NoteSheetFixture;
using Page = NotePropertiesPage;
// Staff kinds as the fixture takes them.
constexpr int kPipe = 0, kDrum = 1, kOther = 2;

// Properties boxes are numbered from 0 and become control ids by adding kFirstBox.
bool BoxEnabled(const Page& page, int box) { return page.IsEnabled(Page::kFirstBox + box); }

// ---------------------------------------------------------------- Properties

TEST(NotePropertiesPageTest, ValueListsAndIndexesFollowTheStaffKind) {
    // Pipe notes list 9 names with index 12 − pitch, so 12 is Hi A and 4 is Lo G. Other staffs
    // list 21 names with index 20 − pitch. Drum pitches 7, 5 and 6 give Right, Left and Both.
    struct Case {
        int kind, pitch, index;
        size_t names;
        const char* name;
    } const cases[] = {
        {kPipe, 12, 0, 9, "Hi A"}, {kPipe, 4, 8, 9, "Lo G"}, {kDrum, 7, 0, 3, "Right"}, {kDrum, 6, 2, 3, "Both"},
        {kDrum, 5, 1, 3, "Left"},  {kOther, 20, 0, 21, "B\""}, {kOther, 0, 20, 21, "C"},
    };
    for (const Case& k : cases) {
        NoteSheetFixture f(k.kind, static_cast<uint8_t>(k.pitch));
        Page page(f.data);
        ASSERT_EQ(page.ValueNames().size(), k.names);
        EXPECT_EQ(page.ValueNames()[static_cast<size_t>(page.ValueIndex())], k.name) << k.kind << "/" << k.pitch;
        EXPECT_EQ(page.ValueIndex(), k.index);
    }
    // A rest gets a one-entry list and a disabled value combo.
    NoteSheetFixture rest(kPipe, CNote::kPitchRest);
    Page page(rest.data);
    EXPECT_EQ(page.ValueNames(), std::vector<std::string>{"Rest"});
    page.OnSetActive();
    EXPECT_FALSE(page.IsEnabled(Page::kValueCombo));
    EXPECT_FALSE(BoxEnabled(page, Page::kManualBeam));
    page.OnShapeChanged(4);
    EXPECT_FALSE(BoxEnabled(page, Page::kManualBeam)) << "a rest never takes a manual beam";
}

// Durations count halvings from 64: 32 gives 1 and 2 gives 5, while 24 falls in with 16 at index
// 2. Duration 1 takes its index from shape and staff kind instead: shape 3 off drums gives 9, and
// shape 11 on drums gives 7.
TEST(NotePropertiesPageTest, ShapeIndexCountsHalvingsAndGracenoteKinds) {
    struct Case {
        uint16_t duration;
        uint8_t shape;
        bool drum;
        int index;
    } const cases[] = {{64, 0, false, 0}, {32, 0, false, 1}, {24, 0, false, 2}, {16, 0, false, 2},
                       {2, 0, false, 5},  {1, 3, false, 9},  {1, 11, true, 7}};
    for (const Case& k : cases) {
        CNote note;
        note.m_duration = k.duration;
        note.m_shape = k.shape;
        EXPECT_EQ(Page::ShapeIndexOf(note, k.drum), k.index) << k.duration;
    }
}

// A quarter is 1000 units and each shape step halves it. A dot multiplies by 1.5, and a fermata or
// a double dot by 1.75. A double-dotted thirty-second is therefore 125 × 1.75, which integer
// division makes 218.
TEST(NotePropertiesPageTest, AutomaticLengthsFromShapeDotsAndFermata) {
    struct Case {
        const char* what;
        int shape;
        uint32_t flags;
        int units;
    } const cases[] = {
        {"quarter", 2, 0, 1000},
        {"eighth", 3, 0, 500},
        {"dotted quarter", 2, CNote::kFlagDotted, 1500},
        {"quarter with fermata", 2, CNote::kFlagFermata, 1750},
        {"double-dotted thirty-second", 5, CNote::kFlagDoubleDotted, 3500 / 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NoteSheetFixture f(kPipe);
        f.Note().m_flags = k.flags;
        Page page(f.data);
        page.OnShapeChanged(k.shape);
        EXPECT_EQ(page.UnitsText(), std::to_string(k.units));
        EXPECT_EQ(f.Note().m_playLength, k.units);
        // The expected milliseconds follow units × 60 / tempo, with a tempo of 60.
        EXPECT_EQ(page.MsecsText(), std::to_string(k.units * 60 / 60));
    }
}

// At tempo 120, 1200 units show 600 ms. Typing 1000, the automatic quarter length, clears the
// manual box again, and 250 ms converts back to 500 units.
TEST(NotePropertiesPageTest, TypedLengthsSetTheManualFlagUnlessTheyAreTheAutomaticOne) {
    NoteSheetFixture f(kPipe);
    f.data.tempo = 120;
    Page page(f.data);
    page.OnSetActive();
    page.OnUnitsChanged("1200");
    EXPECT_TRUE(page.Box(Page::kManualDuration));
    EXPECT_TRUE(f.Note().m_flags & CNote::kFlagManualPlayLength);
    EXPECT_EQ(page.MsecsText(), "600");
    page.OnUnitsChanged("1000");
    EXPECT_FALSE(page.Box(Page::kManualDuration));
    page.OnMsecsChanged("250");
    EXPECT_EQ(page.UnitsText(), "500");
    EXPECT_EQ(page.MsecsText(), "250") << "the typed milliseconds stay as typed";
    EXPECT_TRUE(page.Box(Page::kManualDuration));
    page.OnBox(Page::kManualDuration, false);
    EXPECT_EQ(page.UnitsText(), "1000") << "clearing the box gives the automatic length back";
}

// With tempo 0 the milliseconds edit is disabled and blank, and milliseconds typed into it leave
// the units alone.
TEST(NotePropertiesPageTest, AStaffWithoutTempoShowsNoMilliseconds) {
    NoteSheetFixture f(kPipe);
    f.data.tempo = 0;
    Page page(f.data);
    EXPECT_FALSE(page.IsEnabled(Page::kMsecsEdit));
    EXPECT_EQ(page.MsecsText(), "");
    page.OnUnitsChanged("700");
    EXPECT_EQ(page.MsecsText(), "");
    page.OnMsecsChanged("100");
    EXPECT_EQ(page.UnitsText(), "700");
}

// Shape 8 makes the note a gracenote: duration 1, shape 2, and no tuplet or abbreviation. The tie
// box becomes disabled while the fermata box stays enabled.
TEST(NotePropertiesPageTest, AGracenoteShapeClearsTupletAndAbbreviation) {
    NoteSheetFixture f(kPipe);
    f.Note().SetTuplet(3, 2, 3, 0);
    f.Note().SetAbbreviation(4);
    Page page(f.data);
    page.OnShapeChanged(8);  // gracenote kind 2
    EXPECT_EQ(f.Note().m_duration, 1);
    EXPECT_EQ(f.Note().m_shape, 2);
    EXPECT_EQ(f.Note().m_tupletWord, 0);
    EXPECT_EQ(f.Note().GetAbbreviation(), 0);
    EXPECT_EQ(f.Note().m_playLength, 35) << "the gracenote table's length of kind 2";
    EXPECT_TRUE(page.IsEnabled(Page::kUnitsEdit)) << "the units edit stays as it was set up";
    EXPECT_FALSE(BoxEnabled(page, Page::kTie));
    EXPECT_TRUE(BoxEnabled(page, Page::kFermata));
}

// Value index 5 maps to pitch 7 (12 − 5), which this pipe note takes with a sharp. Moving to E
// drops the accidental.
TEST(NotePropertiesPageTest, PipeValuesCAndFTakeASharp) {
    NoteSheetFixture f(kPipe, 8);
    Page page(f.data);
    page.OnValueChanged(5);  // C
    EXPECT_EQ(f.Note().m_pitch, 7);
    EXPECT_EQ(f.Note().GetAccidental(), CNote::kAccidentalSharp);
    page.OnValueChanged(3);  // E
    EXPECT_EQ(f.Note().GetAccidental(), CNote::kAccidentalNone);
}

// A manual head offset can be cleared on this page but not ticked again. OK then leaves headKept
// false, while the other ticked boxes still reach the note.
TEST(NotePropertiesPageTest, AClearedManualHeadCannotBeCheckedAgain) {
    NoteSheetFixture f(kDrum, 7);
    f.data.manualHead = true;
    f.Note().SetHeadOffset(12.0f);
    Page page(f.data);
    EXPECT_TRUE(BoxEnabled(page, Page::kManualHead));
    EXPECT_FALSE(BoxEnabled(page, Page::kManualTail));
    page.OnBox(Page::kManualHead, false);
    EXPECT_FALSE(BoxEnabled(page, Page::kManualHead));
    EXPECT_FALSE(f.Note().HasManualHeadOffset());
    page.OnBox(Page::kTie, true);
    page.OnBox(Page::kDrumRoll, true);
    page.OnOK();
    EXPECT_FALSE(f.data.headKept);
    EXPECT_TRUE(f.Note().IsTied());
    EXPECT_TRUE(f.Note().HasDrumRoll());
}

// ---------------------------------------------------------------- Settings

TEST(NoteSettingsPageTest, AccidentalRadiosByStaffKindAndPitch) {
    // Pipe D enables no accidental radio, and pipe C enables only sharp and natural. Other and
    // drum staffs enable all four.
    struct Case {
        const char* what;
        int kind, pitch;
        bool none, sharp, natural, flat;
    } const cases[] = {
        {"pipe D", kPipe, 8, false, false, false, false},
        {"pipe C", kPipe, 7, false, true, true, false},
        {"other", kOther, 3, true, true, true, true},
        {"drum", kDrum, 7, true, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NoteSheetFixture f(k.kind, static_cast<uint8_t>(k.pitch));
        NoteSettingsPage page(f.data);
        page.OnSetActive();
        const bool expected[4] = {k.none, k.sharp, k.natural, k.flat};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(page.IsEnabled(NoteSettingsPage::kAccidentalRadios[i]), expected[i]) << i;
    }
}

// On drums the accidental radios become taps: caption 2 reads Strong and the fourth radio is
// hidden. The choice lands in the accent bits while the accidental stays 0.
TEST(NoteSettingsPageTest, DrumTapsUseTheAccentBitsOnly) {
    NoteSheetFixture f(kDrum, 7);
    NoteSettingsPage page(f.data);
    page.OnSetActive();
    EXPECT_STREQ(NoteSettingsPage::AccidentalCaption(2, true), "Strong");
    EXPECT_TRUE(page.IsHidden(NoteSettingsPage::kAccidentalRadios[3]));
    page.SetAccidentalOrTap(2);
    EXPECT_EQ(f.Note().GetAccent(), 2);
    EXPECT_EQ(f.Note().GetAccidental(), 0);
}

// Opening the page on a drum gracenote resets its accent from 2 to a normal tap and disables every
// dot radio.
TEST(NoteSettingsPageTest, AGracenoteTakesNoDotsAndOnDrumsANormalTap) {
    NoteSheetFixture f(kDrum, 7, 1);
    f.Note().SetAccentBits(2);
    NoteSettingsPage page(f.data);
    page.OnSetActive();
    EXPECT_EQ(page.AccidentalOrTap(), 0);
    EXPECT_EQ(f.Note().GetAccent(), 0);
    for (int id : NoteSettingsPage::kDotRadios) EXPECT_FALSE(page.IsEnabled(id));
}

// Choosing the staff's own colour, 0x112233, removes the note colour and unticks and disables
// Print.
TEST(NoteSettingsPageTest, TheStaffColourRemovesTheNoteColour) {
    NoteSheetFixture f(kPipe);
    f.data.staffCopy->m_fonts[CStaff::kFontStaff].colour = 0x112233;
    NoteSettingsPage page(f.data);
    EXPECT_FALSE(page.IsEnabled(NoteSettingsPage::kPrintBox));
    page.OnColourChanged(0x0000FF, true);
    EXPECT_TRUE(f.Note().HasNoteColour());
    EXPECT_TRUE(f.Note().IsNoteColourPrinted());
    EXPECT_TRUE(page.IsEnabled(NoteSettingsPage::kPrintBox));
    page.OnColourChanged(0x112233, true);
    EXPECT_FALSE(f.Note().HasNoteColour());
    EXPECT_FALSE(page.Print());
    EXPECT_FALSE(page.IsEnabled(NoteSettingsPage::kPrintBox));
}

// A typed backslash-n and a real line feed both become <br>. Beat 1 forces the beam on, slur 2
// marks only a slur end, and dots index 2 goes to the sheet data.
TEST(NoteSettingsPageTest, ChordTextLineBreaksBeatAndSlurAreStoredOnOK) {
    NoteSheetFixture f(kOther, 3);
    NoteSettingsPage page(f.data);
    page.SetChordText("Am\\nG7\nC");
    page.SetBeat(1);
    page.SetSlur(2);
    page.SetDots(2);
    page.OnOK();
    EXPECT_EQ(f.Note().m_userText, "Am<br>G7<br>C");
    EXPECT_TRUE(f.Note().IsBeamForcedOn());
    EXPECT_TRUE(f.Note().IsSlurEnd());
    EXPECT_FALSE(f.Note().IsSlurStart());
    EXPECT_EQ(f.data.dotsIndex, 2);
}

// A drum note with a chip hides the chord edit; several selected notes disable it.
TEST(NoteSettingsPageTest, ChordTextHiddenOnAChippedDrumNoteAndDisabledForSeveralNotes) {
    NoteSheetFixture drum(kDrum, 7);
    drum.Note().SetChipSpan(2);
    NoteSettingsPage chipped(drum.data);
    EXPECT_TRUE(chipped.IsHidden(NoteSettingsPage::kChordEdit));
    NoteSheetFixture pipe(kPipe);
    pipe.data.severalNotes = true;
    NoteSettingsPage several(pipe.data);
    EXPECT_FALSE(several.IsEnabled(NoteSettingsPage::kChordEdit));
}

// ---------------------------------------------------------------- Tuplet/Dynamics

TEST(NoteTupletPageTest, PProposesQAndR) {
    // Choosing p proposes q and stores p × 256 + q × 16 + r, with r equal to p. 3 gives q 2 and 2
    // gives q 3. 5 gives q 2 in simple time but 3 in compound time. None stores 0 and disables the
    // q combo.
    struct Case {
        const char* p;
        bool compound;
        const char* q;
        int word;
    } const cases[] = {
        {"3", false, "2", 3 * 256 + 2 * 16 + 3},
        {"2", false, "3", 2 * 256 + 3 * 16 + 2},
        {"5", false, "2", 5 * 256 + 2 * 16 + 5},
        {"5", true, "3", 5 * 256 + 3 * 16 + 5},
        {"None", false, "0", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.p);
        NoteSheetFixture f(kPipe);
        f.data.compoundTime = k.compound;
        NoteTupletPage page(f.data);
        page.OnTupletP(k.p);
        EXPECT_EQ(page.QText(), k.q);
        EXPECT_EQ(f.Note().m_tupletWord, k.word);
        EXPECT_EQ(page.IsEnabled(NoteTupletPage::kCombos[1]), std::string(k.p) != "None");
    }
}

// A q picked by hand on a 3:2 tuplet reaches the sheet's tupletP, tupletQ and tupletR on OK.
TEST(NoteTupletPageTest, AHandChosenQReachesTheSheetOnOK) {
    NoteSheetFixture f(kPipe);
    f.Note().SetTuplet(3, 2, 3, 0);
    NoteTupletPage page(f.data);
    EXPECT_EQ(page.PText(), "3");
    page.SetQ("3");
    page.OnOK();
    EXPECT_EQ(f.data.tupletP, 3);
    EXPECT_EQ(f.data.tupletQ, 3);
    EXPECT_EQ(f.data.tupletR, 3);
}

// The span edit opens disabled. Dynamics kind 1 starts with span 1; side 1 sets above and side 0
// clears it. None clears the whole dynamics word and disables the side radios.
TEST(NoteTupletPageTest, CrescendoSideAndNone) {
    NoteSheetFixture f(kPipe);
    NoteTupletPage page(f.data);
    page.OnSetActive();
    EXPECT_FALSE(page.IsEnabled(NoteTupletPage::kSpanEdit));
    EXPECT_TRUE(page.IsEnabled(NoteTupletPage::kBeginCombo)) << "a lone begin symbol needs no hairpin";
    page.OnDynamics(1);
    page.SetSide(1);
    EXPECT_EQ(f.Note().GetDynamicsKind(), 1);
    EXPECT_EQ(f.Note().GetDynamicsSpan(), 1);
    EXPECT_EQ(f.Note().IsDynamicsAbove(), 1);
    page.SetSide(0);
    EXPECT_EQ(f.Note().IsDynamicsAbove(), 0);
    page.OnDynamicsNone();
    EXPECT_EQ(f.Note().GetDynamics(), 0u);
    EXPECT_FALSE(page.IsEnabled(NoteTupletPage::kSideRadios[1]));
}

// On a gracenote every tuplet combo and dynamics kind radio opens disabled.
TEST(NoteTupletPageTest, AGracenoteTakesNoTupletOrDynamics) {
    NoteSheetFixture f(kPipe, 8, 1);
    NoteTupletPage page(f.data);
    page.OnSetActive();
    for (int id : NoteTupletPage::kCombos) EXPECT_FALSE(page.IsEnabled(id));
    for (int id : NoteTupletPage::kKindRadios) EXPECT_FALSE(page.IsEnabled(id));
}

// ---------------------------------------------------------------- Symbols

TEST(NoteSymbolsPageTest, ChipsAndFlourishingBelongToDrumNotes) {
    NoteSheetFixture f(kPipe);
    f.Note().SetChipSpan(3);
    NoteSymbolsPage page(f.data);
    page.OnSetActive();
    EXPECT_EQ(f.Note().m_chipWord, 0u);
    EXPECT_FALSE(page.IsEnabled(NoteSymbolsPage::kChipBox));
    EXPECT_FALSE(page.IsEnabled(NoteSymbolsPage::kFlourishBox));
    page.SetAbbreviation(3);
    page.OnOK();
    EXPECT_EQ(f.Note().GetAbbreviation(), 3);
}

// Ticking the chip sets span 1, an open end and the user text "chip". Clearing it empties the chip
// word, midline and text, and restores kMaxSpan as the span limit.
TEST(NoteSymbolsPageTest, CheckingAndClearingTheChip) {
    NoteSheetFixture f(kDrum, 7);
    NoteSymbolsPage page(f.data);
    page.OnSetActive();
    EXPECT_FALSE(page.IsEnabled(NoteSymbolsPage::kSpanEdit));
    page.OnChipChanged(true, false, true);
    EXPECT_EQ(f.Note().GetChipSpan(), 1);
    EXPECT_EQ(f.Note().IsChipOpenEnd(), 1);
    EXPECT_EQ(f.Note().m_userText, "chip");
    EXPECT_EQ(page.SpanLimit(), 1) << "an open-ended chip keeps its span";
    page.SetMidline(3);
    page.OnChipChanged(false, true, true);
    EXPECT_EQ(f.Note().m_chipWord, 0u);
    EXPECT_EQ(page.Midline(), 0);
    EXPECT_EQ(f.Note().m_userText, "");
    EXPECT_EQ(page.SpanLimit(), NoteSymbolsPage::kMaxSpan);
}

// Ticking the flourish box starts with symbol 1. Picking symbol 0 clears the flourish at once,
// while an unticked box clears it only on OK.
TEST(NoteSymbolsPageTest, FlourishingNoneClearsAtOnceAndAnUncheckedBoxAtOK) {
    NoteSheetFixture f(kDrum, 7);
    NoteSymbolsPage page(f.data);
    page.OnFlourishBox(true);
    page.SetTopMark(2);
    page.SetDouble(true);
    EXPECT_EQ(f.Note().GetFlourishSymbol(), 1);
    EXPECT_EQ(f.Note().GetFlourishTopMark(), 2);
    page.OnFlourishSymbol(0);
    EXPECT_EQ(f.Note().GetFlourish(), 0);
    page.OnFlourishBox(true);
    page.OnFlourishBox(false);
    EXPECT_NE(f.Note().GetFlourish(), 0) << "kept until OK";
    page.OnOK();
    EXPECT_EQ(f.Note().GetFlourish(), 0);
}

// Opening the page strips a gracenote's abbreviation and disables the abbreviation combo.
TEST(NoteSymbolsPageTest, AGracenoteLosesItsAbbreviation) {
    NoteSheetFixture f(kPipe, 8, 1);
    f.Note().SetAbbreviation(5);
    NoteSymbolsPage page(f.data);
    page.OnSetActive();
    EXPECT_EQ(f.Note().GetAbbreviation(), 0);
    EXPECT_FALSE(page.IsEnabled(NoteSymbolsPage::kAbbreviationCombo));
}

// ---------------------------------------------------------------- Variation

using V = NoteVariationPage;

// The first box ticked picks the half. Repeat 1, open start and bis write the low 16 bits
// (variation 0), and S writes the high bits (variation 1). Every case except the open beginning
// alone also carries 0x0800 in its half.
TEST(NoteVariationPageTest, TheFirstBoxChoosesTheVariationAndOpensItsEnd) {
    struct Case {
        const char* what;
        int box;
        int variation;
        uint32_t marks;
    } const cases[] = {
        {"first repeat", V::kRepeat1, 0, 0x0801},
        {"open beginning only", V::kOpenStart, 0, 0x0400},
        {"S", V::kS, 1, 0x2800u << 16},
        {"bis", V::kBis, 0, 0x1800},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NoteSheetFixture f(kPipe);
        V page(f.data);
        page.OnBox(k.box, true);
        EXPECT_EQ(page.Variation(), k.variation);
        EXPECT_EQ(f.Note().m_markWord, k.marks);
    }
}

// Each variation keeps its own half of the mark word. Boxes ticked in variation 0 show unticked in
// variation 1 and are back on return, while D writes only the high half.
TEST(NoteVariationPageTest, SwitchingHalvesKeepsWhatWasChecked) {
    NoteSheetFixture f(kPipe);
    V page(f.data);
    page.OnVariation(0);
    page.OnBox(V::kRepeat2, true);
    EXPECT_TRUE(page.IsEnabled(V::kBoxIds[V::kPart1]));
    page.OnBox(V::kPart1 + 2, true);  // part 3
    page.OnVariation(1);
    EXPECT_FALSE(page.Box(V::kRepeat2));
    EXPECT_FALSE(page.IsEnabled(V::kBoxIds[V::kBis]));
    page.OnBox(V::kD, true);
    EXPECT_EQ(f.Note().m_markWord & 0xFFFF, 0x0812u) << "the major half as it was left";
    EXPECT_EQ(f.Note().m_markWord >> 16, 0x4800u);
    page.OnVariation(0);
    EXPECT_TRUE(page.Box(V::kRepeat2));
    EXPECT_TRUE(page.Box(V::kPart1 + 2));
}

// Bis unticks repeat 1 and part 1 and disables the parts. Any click on a repeat box, even an
// untick, clears bis.
TEST(NoteVariationPageTest, RepeatsAndBisSDExcludeEachOther) {
    NoteSheetFixture f(kPipe);
    V page(f.data);
    page.OnBox(V::kRepeat1, true);
    page.OnBox(V::kPart1, true);
    page.OnBox(V::kBis, true);
    EXPECT_FALSE(page.Box(V::kRepeat1));
    EXPECT_FALSE(page.Box(V::kPart1));
    EXPECT_FALSE(page.IsEnabled(V::kBoxIds[V::kPart1]));
    page.OnBox(V::kRepeat1, false);
    EXPECT_FALSE(page.Box(V::kBis)) << "a repeat box clears bis";
}

// A leading underscore marks the annotation as below (side 1) and is hidden from the edit. Side −1
// is stored as ^ and shows as side 0. Clear All empties marks and text and leaves variation −1.
TEST(NoteVariationPageTest, AnnotationSidesAndClearAll) {
    NoteSheetFixture f(kPipe);
    f.Note().m_text = "_low";
    V page(f.data);
    EXPECT_EQ(page.Side(), 1);
    EXPECT_EQ(page.Annotation(), "low");
    page.SetAnnotation("Fine\\nD.C.");
    EXPECT_EQ(f.Note().m_text, "_Fine<br>D.C.");
    page.SetSide(-1);
    EXPECT_EQ(f.Note().m_text, "^Fine<br>D.C.") << "no side chosen is above";
    EXPECT_EQ(page.Side(), 0);
    page.OnBox(V::kRepeat1, true);
    page.OnClearAll();
    EXPECT_EQ(f.Note().m_markWord, 0u);
    EXPECT_EQ(f.Note().m_text, "");
    EXPECT_EQ(page.Variation(), -1);
}

}  // namespace
}  // namespace vantra

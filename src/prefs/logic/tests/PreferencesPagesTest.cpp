/*
 * Unit tests for the plain value types behind the preferences pages. Each page's values are loaded
 * from a ConfigSettingsTable, edited as ordinary fields and written back with Apply, and the tests
 * check the unit conversions, the packing of flag and emphasis words, and the page rules that run
 * between those steps. Static helpers are tested on their own without a table: text conversions,
 * the alignment grid, time signature parsing and the sheet memory. Tests that touch settings build
 * their own table, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prefs/logic/PreferencesValues.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

// Separator written between entries of the time signature list; the add test uses its byte length
// to check how much the list grows.
const std::string kSep = "\xC2\xB8";

// Setting 129 holds the tooltip delay in milliseconds. Settings 8 and 9 hold a colour in the low
// 24 bits and a print flag in bit 0x1000000, so 0x1FF0000 loads as colour 0xFF0000 with printing
// on and 0x000080 as 0x80 with printing off.
TEST(GeneralPageValuesTest, DelaysAndColoursConvertBetweenPageAndSettings) {
    ConfigSettingsTable table;
    table.SetSettingInt(129, 1500, 0);
    table.SetSettingInt(8, 0x1FF0000, 0);
    table.SetSettingInt(9, 0x000080, 0);
    table.SetSettingInt(105, 7, 0);
    GeneralPageValues v = GeneralPageValues::Load(table);
    EXPECT_FLOAT_EQ(v.tooltipDelaySeconds, 1.5f);
    EXPECT_EQ(v.highlightBeat, 0xFF0000u);
    EXPECT_TRUE(v.printHighlightBeat);
    EXPECT_EQ(v.modifiedPosition, 0x80u);
    EXPECT_FALSE(v.printModifiedPosition);

    // Apply reverses the conversion: 2.25 s is written as 2250 ms, and 0.3 s goes into setting 299
    // as 300. Clearing or setting a print box removes or adds 0x1000000 on its colour.
    v.tooltipDelaySeconds = 2.25f;
    v.secondKeyDelaySeconds = 0.3f;
    v.printHighlightBeat = false;
    v.printModifiedPosition = true;
    v.Apply(table);
    EXPECT_EQ(table.GetSettingInt(129), 2250);
    EXPECT_EQ(table.GetSettingInt(299), 300);
    EXPECT_EQ(table.GetSettingInt(8), 0xFF0000);
    EXPECT_EQ(table.GetSettingInt(9), 0x1000080);
    EXPECT_EQ(table.GetSettingInt(105), 7) << "a value the page does not show goes back unchanged";
}

// Negative seconds clamp to 0 and huge ones to INT_MAX. 0.0019 s is 1.9 ms and gives 1, so the
// fraction of a millisecond is dropped rather than rounded.
TEST(GeneralPageValuesTest, TypedDelaysOutsideAnIntStayWithinOne) {
    EXPECT_EQ(GeneralPageValues::SecondsToMilliseconds(-3.0f), 0);
    EXPECT_EQ(GeneralPageValues::SecondsToMilliseconds(1e30f), 2147483647);
    EXPECT_EQ(GeneralPageValues::SecondsToMilliseconds(0.0019f), 1);
}

// Builds a font record with a fixed colour, so the tests can check that colour and alignment pass
// through the page unchanged.
FontSpec Record(std::string face, int height, int weight, bool italic, int alignment) {
    FontSpec r;
    r.logFont.faceName = std::move(face);
    r.logFont.height = height;
    r.logFont.weight = weight;
    r.logFont.italic = italic;
    r.colour = 0x123456;
    r.alignment = alignment;
    return r;
}

// Bold is shown only from weight 700 up, so 600 with italic shows as plain Italic. Saving writes
// 800 for bold and 500 otherwise, so 400 comes back as 500. A height of -12 shows as size "12" and
// is saved as -12 again.
TEST(FontPageValuesTest, StyleTextAndTheWeightSaved) {
    struct Case {
        int weight;
        bool italic;
        const char* shown;
        int savedWeight;
    };
    const Case cases[] = {{600, true, "Italic", 500},  {700, false, "Bold", 800}, {400, false, "Regular", 500},
                          {900, true, "Bold Italic", 800}, {500, false, "Regular", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        const FontSpec in = Record("Arial", -12, c.weight, c.italic, 2);
        const FontPageValues v = FontPageValues::FromRecord(in, FontPageValues::Kind::Aligned);
        EXPECT_EQ(v.style, c.shown);
        EXPECT_EQ(v.size, "12");
        FontSpec out;
        v.ToRecord(out);
        EXPECT_EQ(out.logFont.weight, c.savedWeight);
        EXPECT_EQ(out.logFont.italic, c.italic ? 1 : 0);
        EXPECT_EQ(out.logFont.height, -12);
        EXPECT_EQ(out.alignment, 2);
        EXPECT_EQ(out.colour, 0x123456u);
    }
}

// KindForCategory picks the page kind from the category name. The case columns are the stored
// alignment, what the page shows, what the sample box draws and what is saved.
TEST(FontPageValuesTest, TheAlignmentWordDependsOnThePage) {
    struct Case {
        const char* category;
        int stored;
        int shown;
        int sample;
        int saved;
    };
    // Title keeps its alignment; header shows and draws centred but saves 0;
    // staff carries plain tails in the word and draws its sample top-centre.
    const Case cases[] = {{"Title", 7, 7, 7, 7}, {"Header", 7, 4, 4, 0}, {"Chord", 3, 4, 4, 0},
                          {"Staff", 1, 0, 1, 1}, {"Staff", 0, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.stored));
        const auto kind = FontPageValues::KindForCategory(c.category);
        const FontPageValues v = FontPageValues::FromRecord(Record("Arial", -10, 500, false, c.stored), kind);
        EXPECT_EQ(v.alignment, c.shown);
        EXPECT_EQ(v.SampleAlignment(), c.sample);
        FontSpec out;
        v.ToRecord(out);
        EXPECT_EQ(out.alignment, c.saved);
    }
}

// On the staff page an empty face opens as the music face, and bold or italic read from the record
// are shown as Regular.
TEST(FontPageValuesTest, StaffPageKeepsTheMusicFaceAndTypedSizesAreKept) {
    EXPECT_EQ(FontPageValues::FromRecord(Record("", -20, 500, false, 0), FontPageValues::Kind::Staff).face,
              "VantraSymbols");
    FontPageValues v =
        FontPageValues::FromRecord(Record("VantraSymbols", -20, 800, true, 0), FontPageValues::Kind::Staff);
    EXPECT_EQ(v.face, "VantraSymbols");
    EXPECT_EQ(v.style, "Regular");
    // The typed size 11 is saved as height -11, and the plain tails box is saved as alignment 1.
    v.size = "11";
    v.plainTails = true;
    FontSpec out;
    v.ToRecord(out);
    EXPECT_EQ(out.logFont.faceName, "VantraSymbols");
    EXPECT_EQ(out.logFont.weight, 500) << "the music face has no bold or italic";
    EXPECT_EQ(out.logFont.italic, 0);
    EXPECT_EQ(out.logFont.height, -11);
    EXPECT_EQ(out.alignment, 1);
}

// The sample box is a 3 by 3 grid numbered row by row, index row * 3 + column. In a 180 by 70 box,
// (90, 35) falls in the middle cell 4 and (170, 65) in the bottom-right cell 8; points outside the
// box are clamped to the edge cells.
TEST(FontPageValuesTest, ClicksInTheSampleBoxPickTheCellUnderThem) {
    EXPECT_EQ(FontPageValues::AlignmentAt(170, 65, 180, 70), 8);
    EXPECT_EQ(FontPageValues::AlignmentAt(0, 0, 180, 70), 0);
    EXPECT_EQ(FontPageValues::AlignmentAt(90, 35, 180, 70), 4);
    EXPECT_EQ(FontPageValues::AlignmentAt(500, 500, 180, 70), 8) << "a point past the edge stays in the grid";
}

// Font records go through the settings and back field for field, underline included. The main
// font's face, height and weight land in settings 16, 17 and 18, with height -18 stored as 18.
TEST(PreferencesValuesTest, FontRecordsRoundTripThroughTheSettings) {
    ConfigSettingsTable table;
    PreferencesValues v = PreferencesValues::Load(table);
    v.fonts[0] = Record("Liberation Serif", -18, 800, true, 1);
    v.fonts[0].logFont.underline = 1;
    v.fonts[PreferencesValues::kHeaderFont] = Record("Liberation Sans", -9, 500, false, 0);
    v.Apply(table);
    const PreferencesValues back = PreferencesValues::Load(table);
    EXPECT_EQ(back.fonts[0], v.fonts[0]);
    EXPECT_EQ(back.fonts[PreferencesValues::kHeaderFont], v.fonts[PreferencesValues::kHeaderFont]);
    EXPECT_EQ(table.GetSettingString(16), "Liberation Serif");
    EXPECT_EQ(table.GetSettingInt(17), 18);
    EXPECT_EQ(table.GetSettingInt(18), 800);
}

// The two numeric scale settings stand for the named page-fit choices and are written back as the
// same numbers, while a percent text is stored as typed.
TEST(FormatPageValuesTest, ScaleSettingAndTheTextShown) {
    struct Case {
        const char* stored;
        const char* shown;
        const char* written;
    };
    const Case cases[] = {{"16484", "Page Width", "16484"}, {"8292", "Whole Page", "8292"}, {"75%", "75%", "75%"}};
    for (const Case& c : cases) {
        ConfigSettingsTable table;
        table.SetSettingString(88, c.stored, 0);
        EXPECT_EQ(FormatPageValues::ScaleTextFromSetting(table), c.shown);
        EXPECT_EQ(FormatPageValues::ScaleSettingFromText(c.shown), c.written);
    }
    // LeadingDigits stops at the first non-digit. FinishScaleText adds a percent sign only to bare
    // digits and leaves names alone.
    EXPECT_EQ(FormatPageValues::LeadingDigits("12a0%"), "12");
    EXPECT_EQ(FormatPageValues::FinishScaleText("120"), "120%");
    EXPECT_EQ(FormatPageValues::FinishScaleText("Page Width"), "Page Width");
    // A typed 120% ends up as the last entry of the scale list, and the list offered with 75%
    // current has ten entries.
    const auto entries = FormatPageValues::ScaleEntries("120%");
    EXPECT_EQ(entries.back(), "120%");
    EXPECT_EQ(FormatPageValues::ScaleEntries("75%").size(), 10u);
}

// Setting 93 holds the line space in tenths of a millimetre, so "120.000000" opens as 12.0 mm,
// while the bare integers "12" and "100" open as 12 and 100.
TEST(FormatPageValuesTest, LineSpaceIsShownInMillimetresAndStoredInTenths) {
    struct Case {
        const char* stored;
        float shown;
    };
    const Case cases[] = {{"120.000000", 12.0f}, {"12", 12.0f}, {"100", 100.0f}};
    for (const Case& c : cases) {
        ConfigSettingsTable table;
        table.SetSettingString(93, c.stored, 0);
        EXPECT_FLOAT_EQ(FormatPageValues::Load(table).lineSpace, c.shown) << c.stored;
    }
    ConfigSettingsTable table;
    // Setting 265 opens truncated to a tenth of a millimetre: 35.7 gives 3.5 mm and is written
    // back as 35.000000. A line space of 12.5 mm is written as 125.000000.
    table.SetSettingString(265, "35.7", 0);
    FormatPageValues v = FormatPageValues::Load(table);
    EXPECT_FLOAT_EQ(v.minSpaceAbove, 3.5f);
    v.lineSpace = 12.5f;
    v.Apply(table);
    EXPECT_EQ(table.GetSettingString(93), "125.000000");
    EXPECT_EQ(table.GetSettingString(265), "35.000000");
}

// Accepted signatures have 1 to 99 beats and a unit that is a power of two up to 64. Zero, empty,
// negative, non-digit, 100 beats and units of 3, 128 or 0 are all refused, and each refusal fills
// the problem text.
TEST(FormatPageValuesTest, NewTimeSignatureRefusesWhatIsNoSignature) {
    struct Case {
        const char* beats;
        const char* unit;
        const char* made;  // null: refused
    };
    const Case cases[] = {{"5", "8", "5/8"},  {"99", "64", "99/64"}, {"1", "1", "1/1"}, {"0", "4", nullptr},
                          {"", "4", nullptr}, {"100", "4", nullptr}, {"3", "3", nullptr}, {"3", "128", nullptr},
                          {"3", "0", nullptr}, {"-2", "4", nullptr}, {"2x", "4", nullptr}, {"3", "", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.beats) + "/" + c.unit);
        std::string problem;
        const auto made = MakeNewTimeSignature(c.beats, c.unit, &problem);
        if (c.made) {
            ASSERT_TRUE(made.has_value());
            EXPECT_EQ(*made, c.made);
        } else {
            EXPECT_FALSE(made.has_value());
            EXPECT_FALSE(problem.empty());
        }
    }
}

// Adding a signature already in the list only selects it. A new one is added once, with a
// separator after it, so the list grows by its three characters plus the separator. Apply writes
// the chosen signature to setting 103 and the whole list to 104.
TEST(FormatPageValuesTest, AddedSignaturesJoinTheListOnce) {
    ConfigSettingsTable table;
    FormatPageValues v = FormatPageValues::Load(table);
    const std::string before = v.timeSignatureList;
    ASSERT_TRUE(v.AddTimeSignature("6/8"));
    EXPECT_EQ(v.timeSignatureList, before) << "6/8 is offered already";
    EXPECT_EQ(v.timeSignature, "6/8");
    ASSERT_TRUE(v.AddTimeSignature("5/8"));
    EXPECT_NE(v.timeSignatureList.find("5/8" + kSep), std::string::npos);
    EXPECT_EQ(v.timeSignatureList.size(), before.size() + 3 + kSep.size());
    v.Apply(table);
    EXPECT_EQ(table.GetSettingString(103), "5/8");
    EXPECT_EQ(table.GetSettingString(104), v.timeSignatureList);
}

// Unpacking into one bool per box and packing again gives back every bit except 0x1, which comes
// out cleared.
TEST(FormatOptionsValuesTest, FlagsWordUnpacksAndPacksEveryBitButTheRetiredOne) {
    const std::uint32_t cases[] = {0u, 0x3FFEu, 0x3FFFu, 0x1u, 0x0402u, 0x2000u | 0x10u};
    for (std::uint32_t word : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(FormatOptionsValues::Pack(FormatOptionsValues::Unpack(word)), word & ~0x1u);
    }
    // Unpack sets only the box whose kFlagBoxes entry has the given bit.
    const auto flags = FormatOptionsValues::Unpack(0x10);
    for (size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(flags[i], FormatOptionsValues::kFlagBoxes[i].bit == 0x10) << i;
    }
    // Loading 0x1 | 0x100 | 0x40000 and applying it unchanged writes 0x100, since 0x1 is retired
    // and 0x40000 has no box.
    ConfigSettingsTable table;
    table.SetSettingInt(99, 0x1 | 0x100 | 0x40000, 0);
    FormatOptionsValues v = FormatOptionsValues::Load(table);
    v.Apply(table);
    EXPECT_EQ(table.GetSettingInt(99), 0x100) << "bits the page has no box for are not kept";
}

// The staff sheet's layout: which boxes a pipe, drum or other staff may
// change, and what a change of score type clears when the page shows.
TEST(FormatOptionsValuesTest, StaffRulesFollowTheScoreType) {
    struct Case {
        uint32_t bit;
        bool pipe, drum, other;
    };
    // Of the listed bits, only 0x10 and 0x200 are enabled on every type, and 0x1 is enabled on
    // none.
    const Case enabled[] = {{0x1, false, false, false},  {0x2, false, true, false},  {0x4, false, true, false},
                            {0x80, false, true, false},  {0x100, false, false, true}, {0x400, true, false, false},
                            {0x10, true, true, true},    {0x200, true, true, true}};
    for (const Case& c : enabled) {
        EXPECT_EQ(FormatOptionsValues::FlagEnabledFor(c.bit, 0), c.pipe) << c.bit;
        EXPECT_EQ(FormatOptionsValues::FlagEnabledFor(c.bit, 1), c.drum) << c.bit;
        EXPECT_EQ(FormatOptionsValues::FlagEnabledFor(c.bit, 2), c.other) << c.bit;
    }
    // The sharps box is enabled only while no key signature is shown, and the show-key box is
    // disabled for type 1.
    EXPECT_TRUE(FormatOptionsValues::SharpsEnabledFor(0, false));
    EXPECT_FALSE(FormatOptionsValues::SharpsEnabledFor(0, true)) << "the key signature shows the sharps";
    EXPECT_FALSE(FormatOptionsValues::ShowKeyEnabledFor(1));

    // lastScoreType already equals the new type here. The first FollowScoreType(1) therefore only
    // clears 0x100, which is not enabled for type 1, and leaves the key boxes alone.
    FormatOptionsValues v;
    v.flags = FormatOptionsValues::Unpack(0x2 | 0x4 | 0x80 | 0x100 | 0x10);
    v.showKeySignature = true;
    v.showCAndFSharp = true;
    v.lastScoreType = 1;
    v.FollowScoreType(1);
    EXPECT_EQ(FormatOptionsValues::Pack(v.flags), 0x2u | 0x4 | 0x80 | 0x10) << "slurs are never a drum option";
    EXPECT_TRUE(v.showKeySignature) << "no change of type: the key boxes stay";
    // Going to type 0 clears 0x2 and 0x4 but keeps 0x80 and 0x10. Going back to type 1 is then a
    // real change of type and clears both key boxes.
    v.FollowScoreType(0);
    EXPECT_EQ(FormatOptionsValues::Pack(v.flags), 0x80u | 0x10);
    v.FollowScoreType(1);
    EXPECT_FALSE(v.showKeySignature);
    EXPECT_FALSE(v.showCAndFSharp);
    // Going to type 2 turns showKeySignature back on, clears 0x4 and keeps 0x100.
    v.flags = FormatOptionsValues::Unpack(0x4 | 0x100);
    v.FollowScoreType(2);
    EXPECT_TRUE(v.showKeySignature);
    EXPECT_EQ(FormatOptionsValues::Pack(v.flags), 0x100u) << "slurs stay on other staffs";
}

// A real newline and a typed backslash-n both become <br> on the way in, and <br> becomes a
// newline on the way out. BarNumberCode(true) wraps the bar number in a pink font tag.
TEST(FormatOptionsValuesTest, NotationsKeepLineBreaksAsBreaks) {
    EXPECT_EQ(FormatOptionsValues::NotationsFromEdit("Slow\nMarch"), "Slow<br>March");
    EXPECT_EQ(FormatOptionsValues::NotationsFromEdit("Slow\\nMarch"), "Slow<br>March");
    EXPECT_EQ(FormatOptionsValues::NotationsToEdit("&[Tempo]<br>&[Barno]"), "&[Tempo]\n&[Barno]");
    EXPECT_EQ(FormatOptionsValues::TempoCode(false), "&[Tempo]");
    EXPECT_EQ(FormatOptionsValues::BarNumberCode(true), "&[Barno+<font color=pink>%d</font>]");
}

// The emphasis word stores percent + 50 in its low bits and beats 1 to 4 in bits 0x100 to 0x800.
// For 0x35A, the low bits 0x5A = 90 give 40 %, and 0x100 and 0x200 set beats 1 and 2.
TEST(SoundPageValuesTest, EmphasisWordHoldsPercentAndBeats) {
    int percent = 0;
    std::array<bool, 4> beats{};
    SoundPageValues::SplitEmphasisWord(0x35A, percent, beats);
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(beats, (std::array<bool, 4>{true, true, false, false}));
    struct Case {
        int percent;
        std::array<bool, 4> beats;
        int word;
    };
    // When the percent is 0 the beat boxes are not stored, so the first case gives plain 50. A
    // percent of -50 gives 0 in the low bits, so 0x800 holds only beat 4.
    const Case cases[] = {{0, {true, false, true, false}, 50},
                          {40, {true, true, false, false}, 0x35A},
                          {-50, {false, false, false, true}, 0x800},
                          {10, {}, 60}};
    for (const Case& c : cases) EXPECT_EQ(SoundPageValues::EmphasisWord(c.percent, c.beats), c.word) << c.percent;
}

// With strict tempo and the metronome on, a lead-in of 0 is raised to 1 and sample -1 to 0. Once
// strict tempo is off, the metronome is turned off and those two end as -1 and 0.
TEST(SoundPageValuesTest, MetronomeAndSampleKindRules) {
    SoundPageValues v;
    v.strictTempo = true;
    v.metronome = true;
    v.leadInBeats = 0;
    v.metronomeSample = -1;
    v.FollowMetronomeRules();
    EXPECT_EQ(v.leadInBeats, 1);
    EXPECT_EQ(v.metronomeSample, 0);
    v.strictTempo = false;
    v.FollowMetronomeRules();
    EXPECT_FALSE(v.metronome);
    EXPECT_EQ(v.metronomeSample, -1);
    EXPECT_EQ(v.leadInBeats, 0);
    // Apply then writes 0 to both setting 297 and setting 115.
    ConfigSettingsTable table;
    v.Apply(table);
    EXPECT_EQ(table.GetSettingInt(297), 0);
    EXPECT_EQ(table.GetSettingInt(115), 0);

    // A sample kind of true sets openness to 0 but keeps the 25, even across a second call with
    // true. Calling with false puts 25 back.
    v.openness = 25;
    v.FollowSampleKind(true);
    EXPECT_EQ(v.openness, 0);
    v.FollowSampleKind(true);
    v.FollowSampleKind(false);
    EXPECT_EQ(v.openness, 25);
    // A sample beginning "P\t" maps to kind 0, "D\t" to kind 1 and any other to kind 2. An index
    // past the end of the list gives 0.
    const std::vector<std::string> samples = {"P\tPipes", "D\tSnare", "Metronome"};
    EXPECT_EQ(ScoreKindOfSample(samples, 0), 0);
    EXPECT_EQ(ScoreKindOfSample(samples, 1), 1);
    EXPECT_EQ(ScoreKindOfSample(samples, 2), 2);
    EXPECT_EQ(ScoreKindOfSample(samples, 7), 0);
}

// The ten grace note durations are stored in settings 118 to 127 without clamping, so 5000 and 1
// are written as typed and load back equal.
TEST(GracenotePageValuesTest, TypedValuesAreStoredAsTyped) {
    ConfigSettingsTable table;
    GracenotePageValues v = GracenotePageValues::Load(table);
    v.durations[0] = 5000;
    v.durations[9] = 1;
    v.Apply(table);
    EXPECT_EQ(table.GetSettingInt(118), 5000);
    EXPECT_EQ(table.GetSettingInt(127), 1);
    EXPECT_EQ(GracenotePageValues::Load(table).durations, v.durations);
}

// A stored page index that is negative, or not below the page count, opens page 0. An index inside
// the range opens as stored, up to the last page, 16 of 17.
TEST(SheetMemoryTest, AStoredPageTheSheetLacksOpensTheFirst) {
    ConfigSettingsTable table;
    struct Case {
        int stored;
        int pages;
        int start;
    };
    const Case cases[] = {{4, 3, 0}, {2, 17, 2}, {-1, 17, 0}, {16, 17, 16}};
    for (const Case& c : cases) {
        table.SetSettingInt(SheetMemory::kPreferencesPage, c.stored, 0);
        EXPECT_EQ(SheetMemory::StartPage(table, SheetMemory::kPreferencesPage, c.pages), c.start) << c.stored;
    }
    // A stored tree width of 5 is replaced by the default width. Store writes the header and
    // footer page index to setting 167 and stores the tree width alongside it.
    table.SetSettingInt(SheetMemory::kTreeWidth, 5, 0);
    EXPECT_EQ(SheetMemory::TreeWidth(table), SheetMemory::kDefaultTreeWidth);
    SheetMemory::Store(table, SheetMemory::kHeaderFooterPage, 2, 180);
    EXPECT_EQ(table.GetSettingInt(167), 2);
    EXPECT_EQ(SheetMemory::TreeWidth(table), 180);
}

}  // namespace
}  // namespace vantra

// Band scores (the pipes with the drums under them, played together) go out
// to MusicXML and come back as they were: the same staffs in the same
// groups of parts, the same bars in each, every drum note in the bar and at
// the time of the bar it was, under the pipe note it sounds with. A roll-in
// goes out in a measure every part has.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlFormat.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "formats/musicxml/MusicXmlText.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/DocumentDefaults.h"
#include "platform/RecordingSurface.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"

namespace vantra::musicxmltest {
namespace {

constexpr int kRight = 7, kLeft = 5;

NoteSpec Tap(int hand, int length, uint32_t flags = 0) { return NoteSpec{hand, length, flags}; }

NoteSpec Embellishing(int hand, uint8_t shape) {
    NoteSpec n = Tap(hand, 1);
    n.shape = shape;
    return n;
}

NoteSpec Pipe(int pitch, int length, uint32_t flags = 0) {
    return Tap(pitch, length, flags);
}

BarSpec Bar(std::vector<NoteSpec> notes, int line = CBar::kBarLineSingle) {
    BarSpec bar;
    bar.notes = std::move(notes);
    bar.barType = line;
    return bar;
}

// A drum staff under the last staff of the doc as Insert > Drum Staffs
// under the Pipes puts it there (its bars one for one with the pipes'
// line, the first showing the clef, played with the pipes as the given
// part),
// the taps typed into its bars.
CStaff* AddDrumStaff(CVantraDoc& doc, const CStaff& pipes, int part, const std::vector<std::vector<NoteSpec>>& taps) {
    CStaff* above = doc.m_staffs.GetTail();
    above->m_flags |= CStaff::kFlagContinuedByNext;
    doc.m_defaultFormat.kind = CStaff::kKindDrum;
    doc.m_defaultFormat.key = 0;
    StaffBuildContext context = doc.MakeStaffBuildContext();
    auto drums = std::make_unique<CStaff>(context, above->m_rect.bottom, 0);
    drums->m_flags |= CStaff::kFlagContinuesGroup | CStaff::kFlagAlignBars | CStaff::kFlagManualFormat;
    drums->SetPartIndex(part);
    drums->MatchBarsOf(pipes, 0);
    size_t index = 0;
    for (const auto& bar : drums->m_bars) {
        if (index >= taps.size()) break;
        for (const NoteSpec& t : taps[index]) {
            auto note = std::make_unique<CNote>(static_cast<uint8_t>(t.pitch),
                                                static_cast<uint16_t>(t.length), bar.get());
            note->m_flags = t.flags;
            note->m_shape = t.shape;
            note->m_tupletWord = t.tupletWord;
            bar->m_totalTicks = static_cast<uint16_t>(bar->m_totalTicks + t.length);
            bar->AddNote(std::move(note));
        }
        ++index;
    }
    return doc.AddStaff(std::move(drums));
}

// A line of pipes and the drum staff under it.
void AddBandLine(CVantraDoc& doc, const std::vector<BarSpec>& pipeBars,
                 const std::vector<std::vector<NoteSpec>>& taps, int beats = 2, int unit = 4) {
    StaffSpec spec;
    spec.bars = pipeBars;
    spec.beats = beats;
    spec.unit = unit;
    CStaff* pipes = AddMusicStaff(doc, spec);
    AddDrumStaff(doc, *pipes, 1, taps);
}

// A strathspey's bar of pipes: dotted quavers and semiquavers with
// gracenotes, a cut and dot.
BarSpec StrathspeyBar(int a, int b, int line = CBar::kBarLineSingle) {
    return Bar({Tap(12, 1), Pipe(a, 12, CNote::kFlagDotted), Pipe(b, 4), Tap(10, 1), Tap(9, 1), Pipe(a, 4),
                Pipe(b, 12, CNote::kFlagDotted), Pipe(a, 16), Tap(4, 1), Pipe(b, 16)},
               line);
}

// A dense drum bar of a strathspey: semiquavers, flams and drags, a roll
// tied into an accented tap, a triplet.
std::vector<NoteSpec> DenseDrumBar(bool second) {
    NoteSpec triplet = Tap(kRight, 4, CNote::kFlagTuplet);
    triplet.tupletWord = static_cast<uint16_t>(3 * 256 + 2 * 16 + 3);
    std::vector<NoteSpec> bar = {Embellishing(kLeft, CNote::kShapeFlam),
                                 Tap(kRight, 12, CNote::kFlagDotted),
                                 Tap(kLeft, 4),
                                 Embellishing(kRight, CNote::kShapeDrag),
                                 Embellishing(kRight, CNote::kShapeDrag),
                                 Tap(kLeft, 4),
                                 Tap(kRight, 4),
                                 Tap(kLeft, 8),
                                 Tap(kRight, 16, CNote::kFlagDrumRoll | CNote::kFlagTied),
                                 Tap(kLeft, 8, 1u << CNote::kShiftAccent)};
    if (second) bar.insert(bar.end(), {triplet, Tap(kLeft, 4), Tap(kRight, 4)});
    if (!second) bar.push_back(Tap(kRight, 8, 2u << CNote::kShiftAccent));
    return bar;
}

// Eight bars of a strathspey over eight dense drum bars, four a line, as
// the band typed them.
std::unique_ptr<CVantraDoc> Strathspey() {
    auto doc = NewDocument();
    AddTitleStaff(*doc, "The Band's Strathspey", "STRATHSPEY", "Trad.");
    for (int line = 0; line < 2; ++line) {
        std::vector<BarSpec> pipes;
        std::vector<std::vector<NoteSpec>> drums;
        for (int bar = 0; bar < 4; ++bar) {
            const bool last = line == 1 && bar == 3;
            pipes.push_back(StrathspeyBar(4 + bar + line, 8 + bar,
                                          last ? CBar::kBarLineThinThick : CBar::kBarLineSingle));
            drums.push_back(DenseDrumBar(bar % 2 == 1));
        }
        AddBandLine(*doc, pipes, drums, 4, 4);
    }
    return doc;
}

std::vector<BarSpec> HornpipeLine(bool ends) {
    std::vector<BarSpec> bars;
    for (int bar = 0; bar < 4; ++bar) {
        bars.push_back(Bar({Pipe(8, 8), Pipe(7, 4), Pipe(6, 4), Tap(11, 1), Pipe(5 + bar, 16)},
                           ends && bar == 3 ? CBar::kBarLineThinThick : CBar::kBarLineSingle));
    }
    return bars;
}

std::vector<std::vector<NoteSpec>> HornpipeDrums() {
    return {{Tap(kRight, 8), Tap(kLeft, 8), Tap(kRight, 16, CNote::kFlagDrumRoll)},
            {Tap(kLeft, 4), Tap(kRight, 4), Tap(kLeft, 8), Tap(kRight, 8), Tap(kLeft, 8)},
            {Tap(kRight, 8), Tap(kLeft, 8), Tap(kRight, 16, CNote::kFlagDrumRoll)},
            {Tap(kLeft, 16), Tap(kRight, 16)}};
}

// A roll-in of two semiquavers, in a bar put at the drums' head (Home and
// Insert > Bar on the drum staff), over which the pipes have an empty bar
// that holds their clef, key and time; with midTune, the second line opens
// with another (a drum bar with no pipe notes over it in mid-tune).
std::unique_ptr<CVantraDoc> HornpipeWithRollIn(bool midTune) {
    auto doc = NewDocument();
    AddTitleStaff(*doc, "The Band's Hornpipe", "HORNPIPE", "Trad.");
    const std::vector<NoteSpec> rollIn = {Tap(kRight, 4), Tap(kLeft, 4)};
    std::vector<BarSpec> first = HornpipeLine(false);
    first.insert(first.begin(), Bar({}));
    std::vector<std::vector<NoteSpec>> drums = HornpipeDrums();
    drums.insert(drums.begin(), rollIn);
    AddBandLine(*doc, first, drums);
    std::vector<BarSpec> second = HornpipeLine(true);
    drums = HornpipeDrums();
    if (midTune) {
        second.insert(second.begin(), Bar({}));
        drums.insert(drums.begin(), rollIn);
    }
    AddBandLine(*doc, second, drums);
    return doc;
}

// A march whose pipes open with a quaver before the first bar, the drums
// under them with one.
std::unique_ptr<CVantraDoc> MarchWithPickup() {
    auto doc = NewDocument();
    std::vector<BarSpec> pipes = {Bar({Pipe(8, 8)})};
    std::vector<std::vector<NoteSpec>> drums = {{Tap(kRight, 8)}};
    for (const BarSpec& bar : HornpipeLine(true)) pipes.push_back(bar);
    for (const auto& bar : HornpipeDrums()) drums.push_back(bar);
    AddBandLine(*doc, pipes, drums);
    return doc;
}

// The same march with the drums coming in after the pickup: their first
// bar empty under it.
std::unique_ptr<CVantraDoc> MarchWithDrumsAfterThePickup() {
    auto doc = NewDocument();
    std::vector<BarSpec> pipes = {Bar({Pipe(8, 8)})};
    std::vector<std::vector<NoteSpec>> drums = {{}};
    for (const BarSpec& bar : HornpipeLine(true)) pipes.push_back(bar);
    for (const auto& bar : HornpipeDrums()) drums.push_back(bar);
    AddBandLine(*doc, pipes, drums);
    return doc;
}

// Drum staffs just put under the pipes, no tap typed yet, under a tune
// whose lines open with a start repeat after the clef, key and time (an
// empty bar that holds them alone).
std::unique_ptr<CVantraDoc> EmptyDrumsUnderRepeatedParts() {
    auto doc = NewDocument();
    for (int line = 0; line < 2; ++line) {
        std::vector<BarSpec> pipes = HornpipeLine(false);
        pipes.insert(pipes.begin(), Bar({}, CBar::kBarLineLeftRepeat));
        pipes.back().barType = CBar::kBarLineRightRepeat;
        AddBandLine(*doc, pipes, {});
    }
    return doc;
}

// The fixture band score of the drawing's tests: a 2/4 march on two lines,
// its drums opening with a roll-in under the pipes' opening bar (their
// clef, key, time and start repeat alone).
// A new score of the program's own defaults, as a configured program
// makes it.
std::unique_ptr<CVantraDoc> ProgramDocument() {
    static ConfigSettingsTable settings;
    static TableSettingsReader reader{settings};
    static const DocumentDefaults defaults = DocumentDefaults::FromSettings(reader);
    RegisterScoreClasses();
    DocumentServices services;
    services.defaults = &defaults;
    return std::make_unique<CVantraDoc>(services);
}

std::unique_ptr<CVantraDoc> FixtureMarch() {
    auto doc = ProgramDocument();
    EXPECT_TRUE(doc->OnOpenDocument(std::filesystem::path(VANTRA_SOURCE_DIR) /
                                    "tools/render/tests/data/band-march-2-4.vt3"))
        << doc->LastError();
    return doc;
}

struct BandScore {
    const char* name;
    std::unique_ptr<CVantraDoc> (*make)();
};

std::unique_ptr<CVantraDoc> ReadBack(const std::string& xml) {
    auto copy = NewDocument();
    const ImportResult result = MusicXmlImporter::Read(*copy, xml, MusicXmlImportOptions{});
    EXPECT_TRUE(result.Ok()) << result.UserText();
    EXPECT_EQ(result.UserText(), "");
    return copy;
}

std::vector<std::string> MeasureNumbers(const pugi::xml_document& tree, const char* part) {
    std::vector<std::string> numbers;
    for (const pugi::xpath_node& m :
         tree.select_nodes((std::string("//part[@id='") + part + "']/measure").c_str())) {
        const pugi::xml_node measure = m.node();
        numbers.push_back(std::string(measure.attribute("number").value()) +
                          (measure.attribute("implicit") ? "i" : ""));
    }
    return numbers;
}

class BandRoundTrip : public ::testing::TestWithParam<BandScore> {};

// Written out and read back, the band is the band it was, and written
// again it is the same file; every part has the same measures, numbered
// alike, and the file is valid MusicXML 2.0. Before, the drums came back
// as lines of their own after the pipes' (a strathspey), their taps one
// bar late under the pipes (a drum staff's first bar was kept empty), or
// a measure late with a measure more than the pipes (a roll-in).
TEST_P(BandRoundTrip, KeepsItsPartsBarsAndEveryDrumNoteUnderItsPipeNote) {
    auto original = GetParam().make();
    const std::string xml = MusicXmlExporter::Write(*original, MusicXmlExportOptions{});
    auto copy = ReadBack(xml);
    EXPECT_EQ(DescribeBand(*copy), DescribeBand(*original));
    pugi::xml_document tree, again;
    ASSERT_TRUE(tree.load_string(xml.c_str()));
    ASSERT_TRUE(again.load_string(MusicXmlExporter::Write(*copy, MusicXmlExportOptions{}).c_str()));
    EXPECT_FALSE(MeasureNumbers(tree, "P1").empty());
    EXPECT_EQ(MeasureNumbers(tree, "P2"), MeasureNumbers(tree, "P1"));
    for (const char* part : {"P1", "P2"})
        EXPECT_EQ(MeasureNumbers(again, part), MeasureNumbers(tree, part)) << "again";
    EXPECT_EQ(
        std::string(again.select_node("//score-part[@id='P2']/score-instrument/@id").attribute().value()),
        tree.select_node("//score-part[@id='P2']/score-instrument/@id").attribute().value())
        << "the drums' instrument";
    if (DtdFolder() && HaveXmllint()) {
        EXPECT_EQ(ValidateAgainstDtd(xml), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, BandRoundTrip,
    ::testing::Values(BandScore{"FixtureMarchWithRollIn", FixtureMarch}, BandScore{"Strathspey", Strathspey},
                      BandScore{"HornpipeWithRollIn", [] { return HornpipeWithRollIn(false); }},
                      BandScore{"HornpipeWithRollInMidTune", [] { return HornpipeWithRollIn(true); }},
                      BandScore{"MarchWithPickup", MarchWithPickup},
                      BandScore{"MarchWithDrumsAfterThePickup", MarchWithDrumsAfterThePickup},
                      BandScore{"EmptyDrumsUnderRepeatedParts", EmptyDrumsUnderRepeatedParts}),
    [](const auto& info) { return std::string(info.param.name); });

// The roll-in goes out in a measure the pipes share, silent for them: the
// first measure of every part, left out of the bar count (implicit), the
// pipes' holding nothing but the roll-in's time; a roll-in opening the
// second line likewise, so that neither shifts the measures after it.
// Before, the drums had 9 measures to the pipes' 8 (11 with the second
// roll-in), every drum bar written a measure late.
TEST(BandRollIn, GoesOutInAMeasureEveryPartHasSilentForThePipes) {
    for (const bool midTune : {false, true}) {
        SCOPED_TRACE(midTune ? "a second roll-in opening the second line" : "a roll-in");
        const std::string xml =
            MusicXmlExporter::Write(*HornpipeWithRollIn(midTune), MusicXmlExportOptions{});
        pugi::xml_document tree;
        ASSERT_TRUE(tree.load_string(xml.c_str()));
        const std::vector<std::string> pipes = MeasureNumbers(tree, "P1");
        const std::vector<std::string> expected =
            midTune ? std::vector<std::string>{"0i", "1", "2", "3", "4", "5i", "6", "7", "8", "9"}
                    : std::vector<std::string>{"0i", "1", "2", "3", "4", "5", "6", "7", "8"};
        EXPECT_EQ(pipes, expected);
        EXPECT_EQ(MeasureNumbers(tree, "P2"), expected);
        for (const char* number :
             midTune ? std::vector<const char*>{"0", "5"} : std::vector<const char*>{"0"}) {
            const std::string at = std::string("//part[@id='P1']/measure[@number='") + number + "']";
            EXPECT_EQ(tree.select_nodes((at + "/note").c_str()).size(), 0u) << number;
            const pugi::xml_node divisions =
                tree.select_node("//part[@id='P1']/measure/attributes/divisions").node();
            const int perQuarter = divisions.text().as_int();
            // Two semiquavers: half a quarter.
            EXPECT_EQ(tree.select_node((at + "/forward/duration").c_str()).node().text().as_int(),
                      perQuarter / 2)
                << number;
            const std::string drums = std::string("//part[@id='P2']/measure[@number='") + number + "']/note";
            EXPECT_EQ(tree.select_nodes(drums.c_str()).size(), 2u) << number;
        }
        if (DtdFolder() && HaveXmllint()) {
            EXPECT_EQ(ValidateAgainstDtd(xml), "");
        }
    }
}

// The parts are named as a band names them, each staff's instrument beside
// its name, and the tempo goes out once: in the first part's opening
// measure, as a direction whose metronome mark shows it and whose sound
// plays it, which other programs take for one tempo (MuseScore printed the
// band's tempo twice, once for each part's sound, and named no part). Read
// back, every staff of the band has the tempo again.
TEST(BandNamesAndTempo, ThePartsAreNamedAndTheTempoIsWrittenOnce) {
    auto band = FixtureMarch();
    MusicXmlExportOptions options;
    options.instrumentName = [](int instrument) { return "Instrument " + std::to_string(instrument); };
    const std::string xml = MusicXmlExporter::Write(*band, options);
    pugi::xml_document tree;
    ASSERT_TRUE(tree.load_string(xml.c_str()));
    std::vector<std::string> names;
    for (const pugi::xpath_node& part : tree.select_nodes("//score-part")) {
        names.push_back(std::string(part.node().child_value("part-name")) + "/" +
                        part.node().child("score-instrument").child_value("instrument-name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Pipes/Instrument 1", "Snare Drum/Instrument 2"}));
    const pugi::xpath_node_set sounds = tree.select_nodes("//sound[@tempo]");
    ASSERT_EQ(sounds.size(), 1u) << "one tempo for the score";
    const pugi::xml_node direction = sounds.first().node().parent();
    EXPECT_STREQ(direction.name(), "direction");
    EXPECT_STREQ(direction.parent().parent().attribute("id").value(), "P1");
    const pugi::xml_node metronome = direction.child("direction-type").child("metronome");
    EXPECT_STREQ(metronome.child_value("beat-unit"), "quarter");
    EXPECT_STREQ(metronome.child_value("per-minute"), sounds.first().node().attribute("tempo").value());
    auto copy = ReadBack(xml);
    std::vector<int> tempos;
    for (const auto& staff : band->m_staffs) {
        if (!staff->IsTitleStaff()) tempos.push_back(staff->m_tempo & 0xFF);
    }
    std::vector<int> read;
    for (const auto& staff : copy->m_staffs) {
        if (!staff->IsTitleStaff()) read.push_back(staff->m_tempo & 0xFF);
    }
    EXPECT_EQ(read, tempos);
    if (DtdFolder() && HaveXmllint()) {
        EXPECT_EQ(ValidateAgainstDtd(xml), "");
    }
}

// A staff of another instrument is named by its instrument.
TEST(BandNamesAndTempo, AStaffOfAnotherInstrumentIsNamedByIt) {
    auto doc = NewDocument();
    StaffSpec spec;
    spec.kind = CStaff::kKindOther;
    spec.bars = {BarSpec{{NoteSpec{}, NoteSpec{}}}};
    AddMusicStaff(*doc, spec);
    MusicXmlExportOptions options;
    options.instrumentName = [](int) { return std::string("Whistle"); };
    pugi::xml_document tree;
    ASSERT_TRUE(tree.load_string(MusicXmlExporter::Write(*doc, options).c_str()));
    EXPECT_STREQ(tree.select_node("//score-part/part-name").node().child_value(), "Whistle");
}

// The distances of a band's staffs as a file gives them: the staff distance
// (the drums under the pipes), then each later system's.
std::vector<std::string> Distances(const std::string& xml) {
    pugi::xml_document tree;
    EXPECT_TRUE(tree.load_string(xml.c_str()));
    std::vector<std::string> distances{tree.select_node("//defaults/staff-layout/staff-distance").node().child_value()};
    for (const pugi::xpath_node& d : tree.select_nodes(
             "//part[@id='P1']//system-layout/system-distance")) {
        distances.push_back(d.node().child_value());
    }
    return distances;
}

// The height of each music staff over the height of the first.
std::vector<long> StaffHeights(const CVantraDoc& doc) {
    std::vector<long> heights;
    double first = 0.0;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        const double height = staff->m_rect.top - staff->m_rect.bottom;
        if (first == 0.0) first = height;
        heights.push_back(std::lround(100.0 * height / first));
    }
    return heights;
}

// A band score written out, read back and written again keeps the room
// between its staffs: the drums as far under the pipes, each system as far
// under the one before, the drum staffs as high beside the pipes' as they
// were. Before, the file's distances were not read: the drums came back at
// the pipes' height, 24 tenths closer under them (126.857 to 102.857).
TEST(BandDistances, WrittenOutAndReadBackTheStaffsStandAsFarApart) {
    auto band = FixtureMarch();
    const std::string xml = MusicXmlExporter::Write(*band, MusicXmlExportOptions{});
    // Read by a program whose staffs are as high as the band's pipes.
    auto copy = NewDocument();
    for (const auto& staff : band->m_staffs) {
        if (staff->IsTitleStaff()) continue;
        copy->m_defaultFormat.lineSpace = staff->m_lineSpace / band->m_scaleY;
        break;
    }
    ASSERT_TRUE(MusicXmlImporter::Read(*copy, xml, MusicXmlImportOptions{}).Ok());
    const std::vector<std::string> written = Distances(xml);
    ASSERT_GE(written.size(), 2u);
    ASSERT_NE(written.front(), Distances(MusicXmlExporter::Write(*NewDocument(), MusicXmlExportOptions{})).front())
        << "the band's drums stand further under the pipes than staffs of the default height";
    // Within a unit (0.1 mm) of the paper, which the file's tenths round.
    const std::vector<std::string> again = Distances(MusicXmlExporter::Write(*copy, MusicXmlExportOptions{}));
    ASSERT_EQ(again.size(), written.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_NEAR(std::stod(again[i]), std::stod(written[i]), 0.6) << i;
    const std::vector<long> heights = StaffHeights(*band);
    const std::vector<long> read = StaffHeights(*copy);
    ASSERT_EQ(read.size(), heights.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_NEAR(read[i], heights[i], 1) << "staff " << i;
}

// Sets a staff's line space (millimetres on paper) as the Staff Properties
// sheet does: the staff takes it from the format applied to it, and the
// staffs under it move with it.
void SetLineSpace(CVantraDoc& doc, CStaff& staff, float millimetres) {
    doc.m_defaultFormat.lineSpace = millimetres * doc.m_scaleY * 10.0f;
    doc.m_defaultFormat.minSpaceAbove = staff.m_minSpaceAbove;
    doc.m_defaultFormat.formatWord = staff.m_formatWord;
    doc.m_formatApplyMask = PageLayout::kApplyLineSpace;
    PageLayout(PageLayoutFields::Of(doc)).LayoutStaffs(&staff, staff.m_rect, staff.m_rect, 1, false, true, false);
    doc.m_formatApplyMask = 0;
}

// Drags a staff's bottom edge as the mouse does: its height grows by ratio
// and the staffs under it move.
void DragHeight(CVantraDoc& doc, CStaff& staff, double ratio) {
    const Rect old = staff.m_rect;
    Rect now = old;
    now.bottom = old.top - static_cast<int>(std::lround((old.top - old.bottom) * ratio));
    PageLayout(PageLayoutFields::Of(doc)).LayoutStaffs(&staff, old, now, 1, true, false, false);
}

std::vector<CStaff*> MusicStaffs(CVantraDoc& doc) {
    std::vector<CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
    }
    return staffs;
}

// Two lines of a hornpipe's pipes with drums under them.
std::unique_ptr<CVantraDoc> TwoBandLines() {
    auto doc = NewDocument();
    AddBandLine(*doc, HornpipeLine(false), HornpipeDrums());
    AddBandLine(*doc, HornpipeLine(true), HornpipeDrums());
    return doc;
}

// The pipes 22 mm high, the drums 34 mm, on every line.
std::unique_ptr<CVantraDoc> PipesLowDrumsHigh() {
    auto doc = TwoBandLines();
    for (CStaff* staff : MusicStaffs(*doc)) SetLineSpace(*doc, *staff, staff->IsDrumStaff() ? 34.0f : 22.0f);
    return doc;
}

// The second line's drums dragged half as high again, the first line's
// pipes dragged to 0.85 of their height: the lines differ.
std::unique_ptr<CVantraDoc> OneLineDraggedTaller() {
    auto doc = TwoBandLines();
    std::vector<CStaff*> staffs = MusicStaffs(*doc);
    DragHeight(*doc, *staffs[3], 1.5);
    DragHeight(*doc, *staffs[0], 0.85);
    return doc;
}

// A drum band: the pipes with a snare, a tenor and a bass drum staff under
// them (three drum parts), on two lines, each part its own height.
std::unique_ptr<CVantraDoc> DrumBand() {
    auto doc = NewDocument();
    for (bool ends : {false, true}) {
        StaffSpec spec;
        spec.bars = HornpipeLine(ends);
        CStaff* pipes = AddMusicStaff(*doc, spec);
        for (int part = 1; part <= 3; ++part) AddDrumStaff(*doc, *pipes, part, HornpipeDrums());
    }
    const float heights[] = {26.0f, 31.5f, 19.0f, 23.0f};
    size_t i = 0;
    for (CStaff* staff : MusicStaffs(*doc)) SetLineSpace(*doc, *staff, heights[i++ % 4]);
    return doc;
}

// A title staff over the band, another between its lines, the drums
// higher than the pipes.
std::unique_ptr<CVantraDoc> BandWithTitles() {
    auto doc = NewDocument();
    AddTitleStaff(*doc, "The Band's Hornpipe", "HORNPIPE", "Trad.");
    AddBandLine(*doc, HornpipeLine(false), HornpipeDrums());
    AddTitleStaff(*doc, "Second Part", "", "");
    AddBandLine(*doc, HornpipeLine(true), HornpipeDrums());
    for (CStaff* staff : MusicStaffs(*doc)) {
        if (staff->IsDrumStaff()) SetLineSpace(*doc, *staff, 38.5f);
    }
    return doc;
}

// A tune of pipes alone on three lines, the middle one dragged taller: the
// distances between its systems differ, and say no one height.
std::unique_ptr<CVantraDoc> PipesWithOneLineTaller() {
    auto doc = NewDocument();
    for (bool ends : {false, false, true}) {
        StaffSpec spec;
        spec.bars = HornpipeLine(ends);
        AddMusicStaff(*doc, spec);
    }
    DragHeight(*doc, *MusicStaffs(*doc)[1], 1.35);
    return doc;
}

// Every distance a file gives between staffs, in the order written: the
// defaults' staff distance, then each part's top-system and system
// distances (the defaults' system distance is the reader's own spacing for
// new staffs).
std::vector<double> AllDistances(const std::string& xml) {
    pugi::xml_document tree;
    EXPECT_TRUE(tree.load_string(xml.c_str()));
    std::vector<double> distances;
    for (const pugi::xpath_node& d : tree.select_nodes(
             "//staff-distance | //part//system-distance | //part//top-system-distance")) {
        distances.push_back(d.node().text().as_double());
    }
    return distances;
}

struct BandPlaces {
    std::vector<double> heights;  // each music staff's, on paper
    std::vector<double> gaps;     // from each music staff's top up to the bottom of the one above, on paper
};

BandPlaces PlacesOf(CVantraDoc& doc) {
    BandPlaces places;
    const double zoom = doc.m_scaleY > 0.0f ? doc.m_scaleY : 1.0;
    const CStaff* above = nullptr;
    for (const CStaff* staff : MusicStaffs(doc)) {
        places.heights.push_back((staff->m_rect.top - staff->m_rect.bottom) / zoom);
        places.gaps.push_back(above != nullptr ? (above->m_rect.bottom - staff->m_rect.top) / zoom : 0.0);
        above = staff;
    }
    return places;
}

// The score laid out for print, as the renderer lays out what it exports,
// and written measured on a surface of fixed metrics.
RecordingSurface measuring{SurfaceMapping::Metric(96.0, 96.0), true};
std::string LaidOutAndWritten(CVantraDoc& doc) {
    PrintPreparation(doc).Prepare(measuring);
    MusicXmlExportOptions options = MusicXmlExportOptions::ForDocument(doc);
    options.encodingDate = "2026-01-02";
    options.measuring = &measuring;
    return MusicXmlExporter::Write(doc, options);
}

struct BandLayoutCase {
    const char* name;
    std::unique_ptr<CVantraDoc> (*make)();
};

class BandLayoutRoundTrip : public ::testing::TestWithParam<BandLayoutCase> {};

// A band score written out and read back has the staffs it had, each as
// high and as far under the one above (within a unit, 0.1 mm, that the
// zoom rounds),
// whatever height the reader gives new staffs; written again, it gives the
// same distances. Before, only the drums' height under the first line's
// pipes was read back (the staff distance, taken as the pipes' height
// given): pipes made lower or higher, a line whose staffs differ from the
// others' and the drum parts after the first came back at the reader's
// height.
TEST_P(BandLayoutRoundTrip, StaffsComeBackAsHighAndWhereTheyWere) {
    auto band = GetParam().make();
    const std::string xml = LaidOutAndWritten(*band);
    const BandPlaces original = PlacesOf(*band);
    const std::vector<double> written = AllDistances(xml);
    ASSERT_FALSE(written.empty());
    for (const float reader : {1.0f, 0.7f, 1.4f}) {
        SCOPED_TRACE("the reader's new staffs " + std::to_string(reader) + " times as high as the test default");
        auto copy = NewDocument();
        copy->m_defaultFormat.lineSpace *= reader;
        ASSERT_TRUE(MusicXmlFormat::Import(*copy, xml, MusicXmlImportOptions{}).Ok());
        PrintPreparation(*copy).Prepare(measuring);
        const BandPlaces read = PlacesOf(*copy);
        ASSERT_EQ(read.heights.size(), original.heights.size()) << DescribeBand(*copy);
        for (size_t i = 0; i < read.heights.size(); ++i) {
            EXPECT_NEAR(read.heights[i], original.heights[i], 1.0) << "staff " << i << "'s height";
            EXPECT_NEAR(read.gaps[i], original.gaps[i], 1.0) << "staff " << i << " under the one above";
        }
        const std::vector<double> again = AllDistances(LaidOutAndWritten(*copy));
        ASSERT_EQ(again.size(), written.size());
        for (size_t i = 0; i < again.size(); ++i) EXPECT_NEAR(again[i], written[i], 0.6) << "distance " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, BandLayoutRoundTrip,
    ::testing::Values(BandLayoutCase{"FixtureMarch", FixtureMarch}, BandLayoutCase{"TwoBandLines", TwoBandLines},
                      BandLayoutCase{"PipesLowDrumsHigh", PipesLowDrumsHigh},
                      BandLayoutCase{"OneLineDraggedTaller", OneLineDraggedTaller},
                      BandLayoutCase{"DrumBand", DrumBand}, BandLayoutCase{"BandWithTitles", BandWithTitles},
                      BandLayoutCase{"PipesWithOneLineTaller", PipesWithOneLineTaller}),
    [](const auto& info) { return std::string(info.param.name); });

// Replaces the text of every staff-height remark of a file the program
// wrote (the text after the mark) by text; "" takes the remarks out.
std::string WithStaffHeightRemarks(std::string xml, const std::string& text) {
    const std::string open = std::string("<!--") + MusicXmlText::kStaffHeightMark;
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        const size_t end = xml.find("-->", at) + 3;
        const std::string remark = text.empty() ? "" : open + " " + text + "-->";
        xml.replace(at, end - at, remark);
        at += remark.empty() ? 0 : remark.size();
    }
    return xml;
}

// A staff-height remark that gives no height a staff can have (not a
// number, negative, past what a page holds, room above the lines higher
// than the staff) reads as no remark: the score comes back as a file
// without the remarks does, every staff where that puts it.
TEST(BandDistances, AStaffHeightRemarkNoStaffCanHaveIsPassedOver) {
    auto band = PipesLowDrumsHigh();
    const std::string xml = LaidOutAndWritten(*band);
    ASSERT_NE(xml.find(MusicXmlText::kStaffHeightMark), std::string::npos);
    const auto placesReading = [](const std::string& text) {
        auto copy = NewDocument();
        EXPECT_TRUE(MusicXmlFormat::Import(*copy, text, MusicXmlImportOptions{}).Ok());
        PrintPreparation(*copy).Prepare(measuring);
        return PlacesOf(*copy);
    };
    const BandPlaces without = placesReading(WithStaffHeightRemarks(xml, ""));
    const BandPlaces with = placesReading(xml);
    ASSERT_NE(with.heights, without.heights) << "the remarks give the staffs their heights";
    for (const char* remark : {"high", "-200 0", "1e9 0", "nan 0", "200 250", "200", " "}) {
        SCOPED_TRACE(std::string("remark \"") + remark + "\"");
        const BandPlaces read = placesReading(WithStaffHeightRemarks(xml, remark));
        EXPECT_EQ(read.heights, without.heights);
        EXPECT_EQ(read.gaps, without.gaps);
    }
}

// The MusicXML suite's percussion file: a timpani part and two percussion
// parts of two measures. The percussion parts come back as drum staffs
// showing their clef under the timpani, bar for bar, their first measure
// under its first. Before, both stood empty under measure 1, their music a
// bar late.
TEST(BandPercussion, TheSuitesPercussionPartsStandUnderTheFirstPartsMeasures) {
    const std::filesystem::path file =
        std::filesystem::path(VANTRA_CORPORA_DIR) / "musicxml" / "lilypond-regression" / "73a-Percussion.xml";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "the MusicXML regression corpus is not there";
    auto doc = NewDocument();
    const ImportResult result = MusicXmlImporter::Read(*doc, ReadFile(file), MusicXmlImportOptions{});
    ASSERT_TRUE(result.Ok()) << result.UserText();
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc->m_staffs) staffs.push_back(staff.get());
    ASSERT_EQ(staffs.size(), 3u) << DescribeBand(*doc);
    EXPECT_FALSE(staffs[0]->IsDrumStaff());
    EXPECT_TRUE(staffs[0]->IsPartGroupFirst());
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE("percussion part " + std::to_string(i));
        const CStaff& drums = *staffs[i];
        EXPECT_TRUE(drums.IsDrumStaff());
        EXPECT_TRUE(drums.ContinuesPartGroup());
        EXPECT_TRUE(drums.IsAlignBars());
        EXPECT_TRUE(drums.GetFirstBar()->ShowsClef());
        ASSERT_EQ(drums.m_bars.GetCount(), staffs[0]->m_bars.GetCount());
        // Measure 1: a dotted minim and a crotchet; measure 2: a semibreve.
        EXPECT_EQ(drums.GetFirstBar()->m_notes.GetCount(), 2u) << DescribeBand(*doc);
        EXPECT_EQ(drums.GetFirstBar()->m_notes.GetHead()->m_duration, 48);
        EXPECT_EQ(drums.GetLastBar()->m_notes.GetHead()->m_duration, 64);
    }
    EXPECT_TRUE(staffs[1]->IsContinuedByNext()) << "the three parts are one group";
}

}  // namespace
}  // namespace vantra::musicxmltest

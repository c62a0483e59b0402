/*
 * Unit tests for the shared import pieces: line splitting and decoding, time signature sizes and
 * tick lengths, title casing, result messages, the order in which ReplayImport calls a sink, and
 * the format registry's lookup and file import. Each table-driven test streams its input with the
 * failing expectation, so a failure names its case. The file tests run in a temporary folder made
 * per process and removed afterwards.
 */
#include "formats/common/FormatRegistry.h"
#include "formats/common/ImportSink.h"
#include "formats/common/ImportText.h"
#include "formats/common/TextLines.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vantra {
namespace {

namespace fs = std::filesystem;

TEST(TextLines, SplitsAtEveryKindOfLineEnding) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        Lines lines;
    };
    // Covers the empty text, a final line with and without an ending, every ending kind, and empty
    // lines between and after endings. A lone "\n" gives one empty line, not two.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb\r\n\n", {"a", "", "b", ""}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLines::Split(c.text), c.lines) << c.text;
    }
}

TEST(TextLines, DecodesWindows1252UnlessMarkedUtf8) {
    // Without a mark, a byte above ASCII is re-encoded as UTF-8. With the mark, the already-UTF-8
    // rest is kept byte for byte.
    EXPECT_EQ(TextLines::Decode("Caf\xE9"), "Caf\xC3\xA9");
    EXPECT_EQ(TextLines::Decode("\xEF\xBB\xBF"
                                "Caf\xC3\xA9"),
              "Caf\xC3\xA9");
    EXPECT_TRUE(TextLines::LooksBinary(std::string("a\0b", 3)));
    EXPECT_FALSE(TextLines::LooksBinary("a\tb\r\n"));
}

TEST(ImportedTimeSignature, BarLengthsInTicks) {
    struct Case {
        int beats;
        int unit;
        int beatCount;
        int barTicks;
    };
    // Bars run at 64 ticks to a whole note: 6/8 is 6 × 64 / 8 = 48. With eighth or sixteenth
    // units, a beat count that is a multiple of 3 counts in threes (9/8 gives 3, 3/8 gives 1).
    // Otherwise each beat counts, as in 7/8 giving 7 and 3/1 giving 3.
    const Case cases[] = {{2, 4, 2, 32},  {4, 4, 4, 64}, {2, 2, 2, 64}, {6, 8, 2, 48}, {9, 8, 3, 72},
                          {12, 8, 4, 96}, {7, 8, 7, 56}, {2, 8, 2, 16}, {3, 8, 1, 24},
                          {6, 16, 2, 24}, {5, 16, 5, 20}, {3, 1, 3, 192}};
    for (const Case& c : cases) {
        const ImportedTimeSignature time{6, c.beats, c.unit};
        EXPECT_EQ(time.BeatCount(), c.beatCount) << c.beats << "/" << c.unit;
        EXPECT_EQ(time.BarTicks(), c.barTicks) << c.beats << "/" << c.unit;
    }
}

TEST(ImportedTimeSignature, AllowsOneTo255BeatsOfPowerOfTwoUnitsUpTo16) {
    struct Case {
        int beats;
        int unit;
        bool allowed;
    };
    // Beats must lie from 1 to 255, and the unit must be a power of two from 1 to 16. So 3/3, 4/32
    // and a unit of 0 are refused, as are 0, 256 and negative beat counts.
    const Case cases[] = {{1, 1, true},   {255, 16, true}, {0, 4, false}, {256, 4, false}, {-3, 4, false},
                          {3, 2, true},   {5, 8, true},    {3, 3, false}, {4, 32, false},  {4, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ImportedTimeSignature::IsAllowedSize(c.beats, c.unit), c.allowed) << c.beats << "/" << c.unit;
}

TEST(ImportedScore, OnlyTheFirstTimeSignatureFixesTheUnitLength) {
    struct Case {
        ImportedTimeSignature first;
        int unitLength;
    };
    const Case cases[] = {{{0, 2, 4}, 4}, {{1, 3, 4}, 8}, {{6, 5, 8}, 4}, {{6, 6, 8}, 8}};
    for (const Case& c : cases) {
        ImportedScore score;
        // The second call replaces the default time signature but leaves the unit length the first
        // call fixed.
        score.SetDefaultTimeSignature(c.first);
        EXPECT_EQ(score.importUnitLength, c.unitLength) << c.first.beats << "/" << c.first.unit;
        const ImportedTimeSignature later{6, 7, 4};
        score.SetDefaultTimeSignature(later);
        EXPECT_EQ(score.defaultTimeSignature, later);
        EXPECT_EQ(score.importUnitLength, c.unitLength) << c.first.beats << "/" << c.first.unit;
    }
}

TEST(ImportText, TitlesAreCasedAsTitlesRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"the brown-haired\tmaid  o'", "The Brown-haired\tMaid  o'"},
        {"THE 10TH BAT.", "The 10th Bat."},
        // Small words stay small except where they open the title.
        {"THE COCK O' THE NORTH", "The Cock o' the North"},
        {"WAR OR PEACE", "War or Peace"},
        {"A MAN'S A MAN FOR A' THAT", "A Man's a Man for A' That"},
        {"OF ARGYLL AND IN BUTE TO SKYE", "Of Argyll and in Bute to Skye"},
        {"RETREAT - THE GREEN HILLS", "Retreat - The Green Hills"},
        // Abbreviations keep their capitals, titles written Mr or St do not.
        {"PM JOHN MACLEOD MBE", "PM John Macleod MBE"},
        {"THE 2ND BATTALION HLI (DCM)", "The 2nd Battalion HLI (DCM)"},
        {"MRS JOHN MCLEOD OF ST KILDA", "Mrs John McLeod of St Kilda"},
        {"JIG NO. II", "Jig No. II"},
        {"MY BONNIE O'NEILL", "My Bonnie O'Neill"},
        // Names of mixed case and initials are the user's text, kept as written.
        {"Duncan McGillivray", "Duncan McGillivray"},
        {"alexander MacKenzie", "Alexander MacKenzie"},
        {"the H.L.I. at the BROWN-haired", "The H.L.I. at the BROWN-haired"},
        {"J. Smith", "J. Smith"},
        {"pm", "Pm"},
        // A word that opens with a mark has no first letter to capitalise:
        // "(vervolg)" (Dutch: continued) stays as written.
        {"The Banjo breakdown (vervolg)", "The Banjo Breakdown (vervolg)"},
        {"THE WALRUS (VERVOLG) 'TWAS", "The Walrus (vervolg) 'twas"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ImportText::TitleCase(in), out) << in;
    // The match ignores case and is false when the text is shorter than the prefix.
    EXPECT_TRUE(ImportText::StartsWithNoCase("TUNETEMPO,90", "TuneTempo,"));
    EXPECT_FALSE(ImportText::StartsWithNoCase("Tune", "TuneTempo,"));
}

TEST(ImportResult, UserTextListsTheProblemsUpToALimit) {
    ImportResult result = ImportResult::Success();
    EXPECT_EQ(result.UserText(), "");
    result.SetMessage("Skipped:");
    result.AddProblem(3, 7, "Unknown token \"x\"", "ignored");
    result.AddProblem(0, 0, "No end", "");
    result.AddProblem(9, 0, "Third", "skipped");
    EXPECT_EQ(result.UserText(),
              "Skipped:\nLine 3, column 7: Unknown token \"x\" (ignored)\nNo end\nLine 9: Third (skipped)");
    // With a limit of 1, only the first problem is written, and the rest are counted in a closing
    // "... and N more" line.
    EXPECT_EQ(result.UserText(1),
              "Skipped:\nLine 3, column 7: Unknown token \"x\" (ignored)\n... and 2 more");
    const ImportResult failure = ImportResult::Failure("Cannot open");
    EXPECT_FALSE(failure.Ok());
    EXPECT_EQ(failure.UserText(), "Cannot open");
}

// Records what a sink is told, one line per call.
class RecordingSink : public ImportSink {
public:
    std::string log;
    void TitleStaff(const ImportedStaff& staff) override { log += "title " + staff.titleText + "\n"; }
    void TextStaff(const ImportedStaff& staff) override { log += "text " + staff.composerText + "\n"; }
    void BeginMusicStaff(const ImportedStaff& staff) override {
        log += "staff " + std::to_string(staff.flagsWord) + "\n";
    }
    void BeginBar(const ImportedBar& bar) override { log += "bar " + std::to_string(bar.BarType()) + "\n"; }
    void Note(const ImportedNote& note) override {
        log += "note " + std::to_string(note.pitch) + "/" + std::to_string(note.length) + "\n";
    }
    void EndBar() override { log += "end bar\n"; }
    void EndMusicStaff() override { log += "end staff\n"; }
    void Defaults(const ImportedScore& score) override {
        // A score without a default tempo is logged as -1, so a missing tempo and a set one can be
        // told apart.
        log += "defaults " + std::to_string(score.defaultTempoWord.value_or(-1)) + "\n";
    }
};

TEST(ImportSink, ReplayTellsTheStaffsInDocumentOrder) {
    ImportedScore score;
    // The bar line "!" splits the music line into two bars, the first with one note and the second
    // with two.
    FormatRegistry::FindByExtension("bww")->read(
        "\"Tune\",(T)\nTuneTempo,90\n& 2_4 LA_4 ! gg B_8 !t\n\"after\",(I,R)\n", ImportDefaults{}, score);
    RecordingSink sink;
    ReplayImport(score, sink);
    // Defaults is told last, after the text staff that follows the music. Its tempo of 90 comes
    // from the TuneTempo line.
    EXPECT_EQ(
        sink.log,
        "title Tune\nstaff 8\nbar 2\nnote 5/16\nend bar\nbar 2\nnote 11/1\nnote 6/8\nend bar\nend staff\n"
        "text after\ndefaults 90\n");
}

TEST(FormatRegistry, FindsEachFormatByExtensionWithoutCase) {
    // Exactly three formats are registered, each found by its own extension and none of them
    // writable.
    ASSERT_EQ(FormatRegistry::Entries().size(), 3u);
    for (const FormatEntry& entry : FormatRegistry::Entries()) {
        EXPECT_EQ(FormatRegistry::FindByExtension(entry.extension), &entry);
        EXPECT_NE(entry.read, nullptr);
        EXPECT_FALSE(entry.canWrite);
    }
    // Lookup ignores case and a leading dot. FindForPath goes by the extension alone, so a bare
    // name "bww" without a dot matches nothing, and an unregistered extension gives nullptr.
    EXPECT_EQ(FormatRegistry::FindByExtension(".BWW")->format, FileFormat::Bww);
    EXPECT_EQ(FormatRegistry::FindForPath("a/b/Tune.Bmw")->format, FileFormat::Bmw);
    EXPECT_EQ(FormatRegistry::FindForPath("tune.bgp")->format, FileFormat::Bgp);
    EXPECT_EQ(FormatRegistry::FindForPath("tune.vt3"), nullptr);
    EXPECT_EQ(FormatRegistry::FindForPath("bww"), nullptr);
}

class FormatRegistryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time apart.
        m_folder = fs::temp_directory_path() / ("vantra_formats_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_folder / name;
        // Binary mode writes the bytes unchanged, with no newline translation.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path m_folder;
};

TEST_F(FormatRegistryFiles, ImportsByTheFilesExtension) {
    ImportedScore score;
    // The title staff and the music staff count as two staffs.
    EXPECT_TRUE(FormatRegistry::ImportFile(Write("a.BWW", "\"A\",(T)\n& LA_4 !t\n"), {}, score).Ok());
    EXPECT_EQ(score.staffs.size(), 2u);
    // The same score is imported into again, and its first staff is then the second file's title,
    // cased from "b" to "B".
    EXPECT_TRUE(FormatRegistry::ImportFile(Write("b.bgp", "b\n{$24 A4}\n"), {}, score).Ok());
    EXPECT_EQ(score.staffs[0]->titleText, "B");
}

TEST_F(FormatRegistryFiles, FilesThatCannotBeReadFailWithTheirName) {
    struct Case {
        fs::path path;
        const char* part;
    };
    // These cover one of each kind of failure: an unregistered extension, a missing file, an empty
    // file and bytes holding NUL. Each message must name the file, and the score must stay empty.
    const Case cases[] = {
        {Write("c.txt", "text"), "c.txt"},
        {m_folder / "missing.bww", "missing.bww"},
        {Write("empty.bgp", ""), "empty.bgp"},
        {Write("binary.bww", std::string("\0\1\2", 3)), "binary.bww"},
    };
    for (const Case& c : cases) {
        ImportedScore score;
        const ImportResult result = FormatRegistry::ImportFile(c.path, {}, score);
        EXPECT_FALSE(result.Ok()) << c.path;
        EXPECT_NE(result.Message().find(c.part), std::string::npos) << result.Message();
        EXPECT_TRUE(score.staffs.empty());
    }
}

}  // namespace
}  // namespace vantra

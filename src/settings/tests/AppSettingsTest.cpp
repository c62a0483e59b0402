/*
 * Tests AppSettings against a temporary folder, a scripted UI that records messages and an
 * in-memory settings store. The fixture writes a small sample library built by MakeLibrary, and
 * ApplyWith writes a configuration file and applies it, after which the tests check the fields
 * derived from it: scales, margins, tempo and key words, grace tables, sample kinds and copied
 * whole-number settings. Further tests cover when SaveConfiguration writes or skips the per-user
 * file, how damaged, missing or blocked files are reported, which copy of the shipped library and
 * defaults InitPaths picks, and that the locale switch touches only LC_TIME.
 */
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/DefaultSettings.h"
#include "settings/tests/TempFolder.h"
#include "platform/ScriptedUiServices.h"
#include "platform/SettingsStore.h"

namespace vantra {
namespace {

// The shipped resources under the source tree act as the program folder passed to InitPaths.
const std::filesystem::path kResources = std::filesystem::path(VANTRA_SOURCE_DIR) / "resources";

// Appends v least significant byte first, the order HeaderReader::Word reads: 0x10000 becomes 00
// 00 01 00.
void PutWord(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
}

// A sample library header with the given descriptions (no sound blocks).
std::string MakeLibrary(const std::vector<std::string>& descriptions) {
    std::string out;
    // 0x10000 is exactly the lowest mark that LoadSampleDesc treats as a library with samples.
    PutWord(out, 0x10000);
    // Eighteen zero bytes bring the count word to offset 22 (4 + 18), where the reader looks for
    // it.
    out.append(18, '\0');
    PutWord(out, static_cast<std::uint32_t>(descriptions.size()));
    // The first record starts after the 26-byte head and one 4-byte offset per sample; with four
    // descriptions that is 26 + 16 = 42.
    std::uint32_t offset = 26 + 4 * static_cast<std::uint32_t>(descriptions.size());
    for (const auto& d : descriptions) {
        PutWord(out, offset);
        // Each record is a 4-byte length followed by the text, so the next offset moves by 4 plus
        // its size: "Drums\tSnare", 11 bytes, moves it by 15.
        offset += 4 + static_cast<std::uint32_t>(d.size());
    }
    for (const auto& d : descriptions) {
        PutWord(out, static_cast<std::uint32_t>(d.size()));
        out += d;
    }
    return out;
}

class AppSettingsTest : public ::testing::Test {
protected:
    // Every test starts from a library of four samples whose grace sets are 31 to 35, the default
    // twice (no colon in "Drums" or "Other"), then 41 to 45.
    AppSettingsTest() {
        m_app.SetUiServices(&m_ui);
        m_app.SetSettingsStore(&m_store);
        m_app.InitPaths(kResources, m_folder / "user");
        // Replaced after InitPaths has set it, so the tests read this library and not a shipped
        // one.
        m_app.m_strSampleFile = m_folder / "Vantra3.mpl";
        testing::WriteBytes(m_app.m_strSampleFile,
                            MakeLibrary({"Pipes:31,32,33,34,35\tChanter", "Drums\tSnare", "Other\tClick",
                                         "Xylophone:41,42,43,44,45\tBars"}));
    }

    // Writes a configuration file holding these settings (the others keep
    // their defaults) and applies it.
    void ApplyWith(const std::vector<std::pair<int, std::string>>& settings) {
        std::string text;
        for (const auto& [n, value] : settings) {
            // Each line is tab-separated: number, an empty name, 0 and the value, the same column
            // order as the default-settings files written below.
            text += std::to_string(n) + "\t\t0\t" + value + "\n";
        }
        std::filesystem::create_directories(m_folder / "user");
        testing::WriteBytes(m_app.m_strConfigFile, text);
        m_app.ApplyConfiguration();
    }

    // Counts only messages that mention the configuration file, so a library error or other
    // message does not change the result.
    int ConfigMessages() const {
        int count = 0;
        for (const auto& m : m_ui.Messages()) {
            count += m.text.find("configuration file") != std::string::npos;
        }
        return count;
    }

    testing::TempFolder m_folder;
    ScriptedUiServices m_ui;
    MemorySettingsStore m_store;
    AppSettings m_app;
};

// A first start takes the defaults without a word and writes no file until
// a setting is changed; closing the program (which saves the configuration)
// writes nothing while every setting stands as the file holds it.
TEST_F(AppSettingsTest, AFirstStartTakesTheDefaultsWithoutAWordAndWritesNothing) {
    const std::filesystem::path file = m_folder / "user" / "Vantra3.cfg";
    ASSERT_FALSE(std::filesystem::exists(m_app.m_strConfigFile));
    m_app.ApplyConfiguration();
    EXPECT_EQ(ConfigMessages(), 0);
    // With nothing changed, saving still reports success but must leave no file behind.
    EXPECT_TRUE(m_app.SaveConfiguration(false));
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was changed";
    m_app.ApplyConfiguration();
    EXPECT_EQ(ConfigMessages(), 0);
    EXPECT_EQ(m_app.Settings(), BuiltInDefaultSettings());
    const AppFields& f = m_app.Fields();
    EXPECT_EQ(f.m_strTimeSignature, "2/4");
    EXPECT_EQ(f.m_timeSigBeats, 2);
    EXPECT_EQ(f.m_timeSigUnit, 4);
    EXPECT_EQ(f.m_keySignature, 2 | 1 << 4) << "D with the key signature shown";
    EXPECT_EQ(f.m_wTempo & 0xFF, 80);
    EXPECT_EQ(f.m_fontStaff.logFont.faceName, "VantraSymbols");
    EXPECT_EQ(f.m_fontTitle.logFont.height, -18);
    EXPECT_EQ(f.m_rcMargins, Rect(150, 150, 150, 150));
    EXPECT_EQ(f.m_nDefaultScale, 0x4000 | 134) << "page width at the screen factor";

    // Changing a setting through the table is what makes the next save write the file.
    m_app.Settings().SetSettingInt(88, 150, 0);
    EXPECT_TRUE(m_app.SaveConfiguration(false));
    ASSERT_TRUE(std::filesystem::exists(file)) << "a setting was changed";
    m_app.ApplyConfiguration();
    EXPECT_EQ(ConfigMessages(), 0);
    EXPECT_EQ(m_app.Settings().GetSettingInt(88), 150);

    // Unchanged since it was read: the file is left as it is.
    const auto before = std::filesystem::last_write_time(file) - std::chrono::hours(1);
    std::filesystem::last_write_time(file, before);
    m_app.ApplyConfiguration();
    EXPECT_TRUE(m_app.SaveConfiguration(false));
    // Equal times show the second save skipped writing, since the file had just been read back
    // unchanged.
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

TEST_F(AppSettingsTest, ADamagedOrVanishedConfigurationFileIsStillReported) {
    // A file that is there but cannot be read as text.
    std::filesystem::create_directories(m_app.m_strConfigFile);
    // A directory at the configuration path stands in for the unreadable file; the load reports it
    // exactly once and keeps the built-in defaults.
    m_app.ApplyConfiguration();
    EXPECT_EQ(ConfigMessages(), 1);
    EXPECT_EQ(m_app.Settings(), BuiltInDefaultSettings());
    std::filesystem::remove(m_app.m_strConfigFile);

    // A file the store names that no longer exists is not quietly recreated.
    AppSettings other;
    ScriptedUiServices ui;
    MemorySettingsStore store;
    store.SetString(AppSettings::kRegistrySection, "ConfigFile", (m_folder / "gone.cfg").string());
    other.SetUiServices(&ui);
    other.SetSettingsStore(&store);
    // user2 is a fresh folder, so a per-user file appearing there would show the load fell back to
    // creating one.
    other.InitPaths(kResources, m_folder / "user2");
    other.ApplyConfiguration();
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "gone.cfg"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "user2" / "Vantra3.cfg"));
}

// The program's library and default settings stay as shipped; the user's
// copies in the user's folder, where they exist, are the ones read: with no
// library named in the store, and with the program's own named there.
TEST(AppSettingsPaths, TheUsersCopyOfTheProgramsLibraryAndDefaultsIsRead) {
    testing::TempFolder folder;
    const std::filesystem::path program = folder / "program";
    const std::filesystem::path user = folder / "user";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);
    testing::WriteBytes(program / "Vantra3.mpl", MakeLibrary({"Pipes\tShipped"}));
    testing::WriteBytes(program / "default-settings.cfg", "88\tDisplayScale\t0\t100%\n");
    // Each pass removes the user's copies first, so the shipped-only start is checked both with
    // and without a stored library path.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "the program's library named in the store" : "no library named");
        std::filesystem::remove(user / "Vantra3.mpl");
        std::filesystem::remove(user / "default-settings.cfg");
        MemorySettingsStore store;
        // The stored path runs through ".", so it differs in text from the program's own path yet
        // names the same file; the expectation shows it is kept as stored while no user copy
        // exists.
        if (named) store.SetString(AppSettings::kRegistrySection, "SampleFile", (program / "." / "Vantra3.mpl").string());
        // Each call builds a new AppSettings on the same store, so the second start sees the user
        // copies written in between.
        const auto start = [&] {
            AppSettings app;
            ScriptedUiServices ui;
            app.SetUiServices(&ui);
            app.SetSettingsStore(&store);
            app.InitPaths(program, user);
            return std::make_pair(app.m_strSampleFile, app.Defaults().GetSettingString(88));
        };
        const auto [shipped, shippedScale] = start();
        EXPECT_EQ(shipped, named ? program / "." / "Vantra3.mpl" : program / "Vantra3.mpl");
        EXPECT_EQ(shippedScale, "100%");
        testing::WriteBytes(user / "Vantra3.mpl", MakeLibrary({"Pipes\tMine"}));
        testing::WriteBytes(user / "default-settings.cfg", "88\tDisplayScale\t0\t75%\n");
        // Once user copies exist, both the library and the defaults come from the user folder,
        // even when the store names the program's library.
        const auto [mine, myScale] = start();
        EXPECT_EQ(mine, user / "Vantra3.mpl");
        EXPECT_EQ(myScale, "75%");
    }
}

// One field check: the settings to write, a reader for the field under test widened to long long,
// and the value it must give.
struct FieldCase {
    const char* name;
    std::vector<std::pair<int, std::string>> settings;
    std::function<long long(const AppFields&)> field;
    long long expected;
};

TEST_F(AppSettingsTest, FillsTheFieldsFromTheirSettings) {
    // Worked values these cases pin down: scale percentages work from 134, so 75% gives 100 (134 ×
    // 0.75 = 100.5) and 4000% would give 5360 but is held at 4095; line space below 200 is
    // multiplied by ten (55 gives 550, 199.9 gives 1999) while 550 stays; margins are in tenths,
    // 10.09 giving 100; tempo 300 keeps its low byte 44, with 2 in the next byte; 260 bars keeps
    // 4; settings 118 to 127 fill grace entries 0 to 9.
    const FieldCase cases[] = {
        {"scale page width", {{88, "16484"}}, [](const AppFields& f) { return f.m_nDefaultScale; }, 0x4000 | 134},
        {"scale whole page", {{88, "8292"}}, [](const AppFields& f) { return f.m_nDefaultScale; }, 0x2000 | 134},
        {"scale 100%", {{88, "100%"}}, [](const AppFields& f) { return f.m_nDefaultScale; }, 134},
        {"scale 75%", {{88, "75%"}}, [](const AppFields& f) { return f.m_nDefaultScale; }, 100},
        {"scale limited to 12 bits", {{88, "4000%"}}, [](const AppFields& f) { return f.m_nDefaultScale; }, 4095},
        {"negative scale", {{88, "-5"}}, [](const AppFields& f) { return f.m_nDefaultScale; }, 0},
        {"line space in mm", {{93, "55"}}, [](const AppFields& f) { return (long long)f.m_fLineSpace; }, 550},
        {"line space in tenths", {{93, "550"}}, [](const AppFields& f) { return (long long)f.m_fLineSpace; }, 550},
        {"line space below 200", {{93, "199.9"}}, [](const AppFields& f) { return (long long)f.m_fLineSpace; },
         1999},
        {"min space above as is", {{265, "55"}}, [](const AppFields& f) { return (long long)f.m_fMinSpaceAbove; },
         55},
        {"left margin is 90", {{90, "12.5"}}, [](const AppFields& f) { return f.m_rcMargins.left; }, 125},
        {"top margin is 89", {{89, "20"}}, [](const AppFields& f) { return f.m_rcMargins.top; }, 200},
        {"right margin is 92", {{92, "7"}}, [](const AppFields& f) { return f.m_rcMargins.right; }, 70},
        {"bottom margin truncates", {{91, "10.09"}}, [](const AppFields& f) { return f.m_rcMargins.bottom; }, 100},
        {"integrity none", {{189, "0"}}, [](const AppFields& f) { return f.m_nIntegrityCommand; }, 33692},
        {"integrity form", {{189, "1"}}, [](const AppFields& f) { return f.m_nIntegrityCommand; }, 33692},
        {"integrity parts", {{189, "2"}}, [](const AppFields& f) { return f.m_nIntegrityCommand; }, 33693},
        {"tempo word", {{112, "300"}, {113, "2"}}, [](const AppFields& f) { return f.m_wTempo; }, 44 | 2 << 8},
        {"key signature bits", {{96, "5"}, {97, "0"}, {98, "1"}},
         [](const AppFields& f) { return f.m_keySignature; }, 5 | 1 << 5},
        {"bars per line low byte", {{94, "260"}}, [](const AppFields& f) { return f.m_nBarsPerNewLine; }, 4},
        {"colour keeps print bit", {{8, "33488896"}}, [](const AppFields& f) { return f.m_crHighlightBeat; },
         0x1FF0000},
        {"format flags", {{99, "272"}}, [](const AppFields& f) { return f.m_formatFlags; }, 0x110},
        {"update word", {{318, "-2147483647"}}, [](const AppFields& f) { return f.m_dwUpdateCheck; }, 0x80000001},
        {"menu style", {{131, "4"}}, [](const AppFields& f) { return f.m_nMenuStyle; }, 4},
        {"second key delay", {{299, "750"}}, [](const AppFields& f) { return f.m_nSecondKeyDelay; }, 750},
        {"metronome sample", {{297, "3"}}, [](const AppFields& f) { return f.m_nMetronomeSample; }, 3},
        {"grace entry 0", {{118, "45"}}, [](const AppFields& f) { return f.m_graceTable[0]; }, 45},
        {"grace entry 9", {{127, "99"}}, [](const AppFields& f) { return f.m_graceTable[9]; }, 99},
        {"grace entries 10-14 follow 0", {{118, "45"}},
         [](const AppFields& f) { return f.m_graceTable[10] + f.m_graceTable[14]; }, 90},
        {"annotation font", {{43, "Liberation Sans"}, {44, "9"}, {45, "800"}},
         [](const AppFields& f) { return f.m_fontAnnotation.logFont.height * 1000 + f.m_fontAnnotation.logFont.weight; },
         -9 * 1000 + 800},
        {"staff plain tails", {{86, "1"}}, [](const AppFields& f) { return f.m_fontStaff.alignment; }, 1},
    };
    // Cases run in turn on one fixture; ApplyWith writes only the case's own settings, so values
    // from earlier cases fall back to their defaults.
    for (const auto& c : cases) {
        ApplyWith(c.settings);
        EXPECT_EQ(c.field(m_app.Fields()), c.expected) << c.name;
    }
    // The list value holds the two bytes C2 B8 between its entries; the field must keep them byte
    // for byte while beats and unit come from splitting "6/8".
    ApplyWith({{103, "6/8"}, {104, "6/8\xC2\xB8" "Add new"}, {183, "head"}, {184, "foot"}});
    EXPECT_EQ(m_app.Fields().m_strTimeSignature, "6/8");
    EXPECT_EQ(m_app.Fields().m_timeSigBeats, 6);
    EXPECT_EQ(m_app.Fields().m_timeSigUnit, 8);
    EXPECT_EQ(m_app.Fields().m_strTimeSignatureList, "6/8\xC2\xB8" "Add new");
    EXPECT_EQ(m_app.Fields().m_strHeaderText, "head");
    EXPECT_EQ(m_app.Fields().m_strFooterText, "foot");
}

TEST_F(AppSettingsTest, CopiesEachWholeNumberSettingIntoItsOwnField) {
    // Each pair ties a setting number to the int member it must land in, through a pointer to
    // member.
    const std::pair<int, int AppFields::*> copies[] = {
        {1, &AppFields::m_bPlayWhileComposing}, {2, &AppFields::m_bContinuePlaying},
        {3, &AppFields::m_nRecentTunesAtStart}, {266, &AppFields::m_bLoadLastProject},
        {186, &AppFields::m_bNoBeamHandles},    {187, &AppFields::m_bNoStaffBarHandles},
        {4, &AppFields::m_bScrollWhilePlaying}, {5, &AppFields::m_nOption5},
        {6, &AppFields::m_bAmericanNames},      {10, &AppFields::m_bAbcWarning},
        {11, &AppFields::m_bAutoAdvance},       {12, &AppFields::m_bEmbellishmentGroup},
        {14, &AppFields::m_bMirrorMargins},     {100, &AppFields::m_bRememberShapeModifier},
        {105, &AppFields::m_bOption105},        {129, &AppFields::m_nTooltipDelay},
        {299, &AppFields::m_nSecondKeyDelay},   {130, &AppFields::m_bClassicTooltips},
        {101, &AppFields::m_bAltSelection},     {298, &AppFields::m_bShadeSelection},
        {131, &AppFields::m_nMenuStyle},        {106, &AppFields::m_bPlayGroupsAsParts},
        {107, &AppFields::m_nOutputDevice},     {108, &AppFields::m_nGraceOpenness},
        {109, &AppFields::m_nPointingEmphasis}, {110, &AppFields::m_nBeatEmphasis},
        {115, &AppFields::m_nLeadInBeats},      {116, &AppFields::m_bGraceByTempo},
        {117, &AppFields::m_bStrictTempo},      {189, &AppFields::m_nIntegrityMode},
        {296, &AppFields::m_bMetronome},        {297, &AppFields::m_nMetronomeSample},
    };
    // Every setting gets a value of its own, so a field read from the wrong
    // number shows.
    std::vector<std::pair<int, std::string>> settings;
    for (const auto& [n, field] : copies) {
        settings.emplace_back(n, std::to_string(1000 + n));
    }
    // Set before loading so the check below shows that the load resets it.
    m_app.Fields().m_nPlaybackMode = 3;
    ApplyWith(settings);
    for (const auto& [n, field] : copies) {
        // Setting 299, for example, must give 1299 in m_nSecondKeyDelay, so two fields read from
        // each other's numbers would fail.
        EXPECT_EQ(m_app.Fields().*field, 1000 + n) << "setting " << n;
    }
    EXPECT_EQ(m_app.Fields().m_nPlaybackMode, 0) << "cleared by every load";
    // No setting for it is written, yet it comes out as 1 after the load.
    EXPECT_EQ(m_app.Fields().m_nStaffsPerInsert, 1);
}

TEST_F(AppSettingsTest, TheDefaultSampleDecidesTheSampleKind) {
    // Pairs of default sample and expected kind as an int (0 pipes, 1 drums, 2 other): 0 to 3
    // index the four samples from 0, giving pipes, drums, other and other by first letter; 4, past
    // the last sample, gives 0 as with no library, and 257 gives the same kind as 1.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 2}, {"4", 0}, {"257", 1}};
    for (const auto& [sample, kind] : cases) {
        ApplyWith({{111, sample}});
        EXPECT_EQ(m_app.Fields().m_nSampleKind, kind) << "default sample " << sample;
    }
    EXPECT_EQ(m_app.Fields().m_nSampleCount, 4);
    ASSERT_EQ(m_app.Fields().m_instrumentGraceSets.size(), 20u) << "five values a set, not doubled by reloading";
    // Index 15 is the first value of the fourth set (3 × 5), the Xylophone's 41.
    EXPECT_EQ(m_app.Fields().m_instrumentGraceSets[15], 41u);

    // With the library gone the load still completes: the kind falls back, and the library's open
    // error reaches the UI as the last message.
    std::filesystem::remove(m_app.m_strSampleFile);
    ApplyWith({{111, "1"}});
    EXPECT_EQ(m_app.Fields().m_nSampleKind, 0) << "no library: pipes";
    EXPECT_NE(m_ui.LastText().find("could not be opened"), std::string::npos) << m_ui.LastText();
}

TEST_F(AppSettingsTest, SelectStyleSetCopiesTheInstrumentsFiveValuesOnce) {
    ApplyWith({{118, "50"}});
    AppFields& f = m_app.Fields();
    // Copies the fourth instrument's set, 41 to 45, into grace entries 10 to 14 over the 50 that
    // setting 118 put there.
    m_app.SelectStyleSet(4);
    EXPECT_EQ(f.m_nCurrentStyleSet, 4);
    EXPECT_EQ(f.m_graceTable[10], 41);
    EXPECT_EQ(f.m_graceTable[14], 45);

    // Marks the stored set so a second copy would show in entry 10.
    f.m_instrumentGraceSets[15] = 99;
    m_app.SelectStyleSet(4);
    EXPECT_EQ(f.m_graceTable[10], 41) << "the same instrument copies nothing";

    m_app.SelectStyleSet(1);
    EXPECT_EQ(f.m_graceTable[10], 31);
    // Instrument numbers start at 1, so 0 and -3 are out of range just like 5, past the four
    // samples.
    for (int beyond : {5, 0, -3}) {
        m_app.SelectStyleSet(beyond);
        EXPECT_EQ(f.m_nCurrentStyleSet, beyond);
        EXPECT_EQ(f.m_graceTable[10], 31) << "instrument " << beyond << " has no set: the table keeps its values";
    }
}

TEST_F(AppSettingsTest, TheLocaleSwitchChangesOnlyDatesAndTimes) {
    // Captured first so any change to these categories by the load shows; the line space 12.5 must
    // still give 125 either way, which a changed decimal separator would break.
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    // Setting 6 on and off each switch LC_TIME, whose resulting name must be recorded in
    // m_strLocaleName.
    for (const char* american : {"1", "0"}) {
        ApplyWith({{6, american}, {93, "12.5"}});
        EXPECT_EQ(m_app.Fields().m_strLocaleName, std::setlocale(LC_TIME, nullptr));
        EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), ctype);
        EXPECT_FLOAT_EQ(m_app.Fields().m_fLineSpace, 125.0f);
    }
}

TEST_F(AppSettingsTest, TheFirstLoadSettlesTheServerStateLaterOnesKeepIt) {
    // -1 before any load; the first load sets 0, and a value set in between survives later loads.
    EXPECT_EQ(m_app.Fields().m_nOleServerState, -1);
    ApplyWith({});
    EXPECT_EQ(m_app.Fields().m_nOleServerState, 0);
    m_app.Fields().m_nOleServerState = 1;
    ApplyWith({});
    EXPECT_EQ(m_app.Fields().m_nOleServerState, 1);
}

TEST_F(AppSettingsTest, SaveWritesThePerUserFileReappliesAndRefreshes) {
    // The configuration is read from a project file outside the user folder; saving must write the
    // per-user file instead, repoint m_strConfigFile and the store to it, and leave the project
    // file as it was.
    const auto elsewhere = m_folder / "project.cfg";
    testing::WriteBytes(elsewhere, "112\tTempo\t0\t90\n");
    m_app.m_strConfigFile = elsewhere;
    m_app.ApplyConfiguration();
    EXPECT_EQ(m_app.Fields().m_wTempo & 0xFF, 90);

    std::vector<bool> refreshes;
    // Records each flag the refresh hook receives; one call with true is expected after
    // SaveConfiguration(true).
    m_app.SetRefreshHook([&](bool pageFlag) { refreshes.push_back(pageFlag); });
    m_app.Settings().SetSettingInt(112, 120, 0);
    EXPECT_TRUE(m_app.SaveConfiguration(true));
    const auto userFile = m_folder / "user" / "Vantra3.cfg";
    EXPECT_EQ(m_app.m_strConfigFile, userFile);
    EXPECT_EQ(m_app.Fields().m_wTempo & 0xFF, 120) << "re-applied from the saved file";
    EXPECT_EQ(refreshes, std::vector<bool>{true});
    EXPECT_EQ(m_store.GetString("Settings", "ConfigFile"), userFile.string());
    EXPECT_EQ(testing::ReadBytes(elsewhere), "112\tTempo\t0\t90\n") << "the project's file is not touched";
}

TEST_F(AppSettingsTest, AFailedSaveTellsTheUserAndStillRecordsThePath) {
    // A plain file where the user folder belongs makes the save fail: one message is added and the
    // refresh hook never runs.
    testing::WriteBytes(m_folder / "user", "a file where the folder should be");
    m_app.ApplyConfiguration();
    const auto before = m_ui.Messages().size();
    bool refreshed = false;
    m_app.SetRefreshHook([&](bool) { refreshed = true; });
    EXPECT_FALSE(m_app.SaveConfiguration(true));
    EXPECT_EQ(m_ui.Messages().size(), before + 1);
    EXPECT_NE(m_ui.LastText().find("could not be saved"), std::string::npos) << m_ui.LastText();
    EXPECT_FALSE(refreshed);

    std::filesystem::remove(m_folder / "user");
    // With the folder back but a directory holding the file's name the save fails again, yet the
    // store already names the per-user path.
    std::filesystem::create_directories(m_folder / "user" / "Vantra3.cfg");  // the file's place is taken
    EXPECT_FALSE(m_app.SaveConfiguration(true));
    EXPECT_EQ(m_store.GetString("Settings", "ConfigFile"), (m_folder / "user" / "Vantra3.cfg").string());
}

}  // namespace
}  // namespace vantra

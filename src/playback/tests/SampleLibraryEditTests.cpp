/*
 * Tests the editable list of a sample library: loading a library file, reordering, removing,
 * renaming, adding samples from wave files, and saving. It also checks the bookkeeping that
 * follows edits: the default sample, the old-to-new numbers a save reports, and where the rows of
 * an earlier list state stand now. The fixture installs a small three-sample library as the
 * program's copy, so saving it writes to the user folder instead.
 */
#include "playback/SampleLibraryEdit.h"

#include <gtest/gtest.h>

#include <functional>

#include "playback/WavWriter.h"
#include "playback/tests/TestLibrary.h"

namespace vantra {
namespace {

using test::ReadBytes;
using test::TempFolder;

class SampleLibraryEditTest : public ::testing::Test {
protected:
    // The written library is moved into the program folder under the program library's name, which
    // is what makes Save later divert to the user folder.
    void SetUp() override {
        std::filesystem::create_directories(program);
        std::filesystem::rename(test::WriteSmallLibrary(folder), program / "Vantra3.mpl");
        ASSERT_TRUE(edit.Load(program / "Vantra3.mpl", &error)) << error;
    }
    std::vector<std::string> Types(const SampleLibraryEdit& e) const {
        std::vector<std::string> types;
        for (const auto& item : e.Items()) types.push_back(item.type);
        return types;
    }
    // Fills the wave with bytes of 7 and closes the writer before any test reads the file back.
    void WriteWave(const std::filesystem::path& path, const WaveFormat& format, std::size_t bytes) {
        WavWriter writer(path, format);
        std::vector<unsigned char> data(bytes, 7);
        writer.Write(data.data(), data.size());
        writer.Close();
    }

    TempFolder folder;
    std::filesystem::path program = folder.File("program");
    std::filesystem::path user = folder.File("user");
    // Declared after program and user, because members are built in declaration order and the
    // constructor needs both paths.
    SampleLibraryEdit edit{program, user};
    std::string error;
};

TEST_F(SampleLibraryEditTest, ListsTheSamplesWithTypeDescriptionAndFormat) {
    ASSERT_EQ(edit.Count(), 3);
    EXPECT_EQ(Types(edit), (std::vector<std::string>{"Pipes", "Drums", "Metronome"}));
    EXPECT_EQ(edit.Items()[0].description, "Test chanter");
    EXPECT_EQ(edit.FormatLine(), "11025Hz \xC2\xB7 16-Bit \xC2\xB7 Mono");
    EXPECT_FALSE(edit.Unsaved());
}

TEST_F(SampleLibraryEditTest, EditsThatCannotApplyChangeNothing) {
    // Moving the first row up, moving the last row down, index 3 of 3, a negative index and a tab
    // in the type are each refused, and none of them marks the list unsaved.
    EXPECT_FALSE(edit.MoveUp(0));
    EXPECT_FALSE(edit.MoveDown(2));
    EXPECT_FALSE(edit.Remove(3));
    EXPECT_FALSE(edit.SetText(-1, "Pipes", "x"));
    EXPECT_FALSE(edit.SetText(0, "Pi\tpes", "x")) << "a tab would split the type";
    EXPECT_FALSE(edit.Unsaved());
    EXPECT_TRUE(edit.MoveDown(0));
    EXPECT_EQ(Types(edit), (std::vector<std::string>{"Drums", "Pipes", "Metronome"}));
    EXPECT_TRUE(edit.Unsaved());
}

TEST_F(SampleLibraryEditTest, TheDefaultSampleFollowsMovesAndDeletions) {
    // The default starts on Metronome at row 2 and moves with it: up to row 1, then to row 0 once
    // Pipes is removed; an emptied list reports 0.
    ASSERT_TRUE(edit.SetDefault(2));
    edit.MoveUp(2);
    EXPECT_EQ(edit.DefaultSample(), 1);
    edit.Remove(0);
    EXPECT_EQ(edit.DefaultSample(), 0) << "the default stays on the same sample";
    edit.Remove(0);
    edit.Remove(0);
    EXPECT_EQ(edit.Count(), 0);
    EXPECT_EQ(edit.DefaultSample(), 0);
    EXPECT_EQ(edit.FormatLine(), "") << "an empty list has no format line";
}

// A save tells where each sample of the file the list came from went, so
// that the scores playing samples by number keep their sounds: moved,
// deleted (0), or left alone; a second save counts from the file the
// first one wrote.
TEST_F(SampleLibraryEditTest, ASaveTellsTheNewNumberOfEverySampleOfTheFileBefore) {
    struct Case {
        const char* what;
        std::function<void(SampleLibraryEdit&)> edit;
        // Entry 0 is 0 in every case, so entry n can be read directly as the new number of old
        // sample n.
        std::vector<int> numbers;  // index: the number before (1-based)
        bool renumbers;
    };
    const std::vector<Case> cases = {
        {"nothing moved", [](SampleLibraryEdit& e) { e.SetText(0, "Pipes", "Renamed"); }, {0, 1, 2, 3}, false},
        {"the first moved last", [](SampleLibraryEdit& e) { e.MoveDown(0), e.MoveDown(1); }, {0, 3, 1, 2}, true},
        {"the middle deleted", [](SampleLibraryEdit& e) { e.Remove(1); }, {0, 1, 0, 2}, true},
        {"the last moved first, the then second deleted",
         [](SampleLibraryEdit& e) { e.MoveUp(2), e.MoveUp(1), e.Remove(1); }, {0, 0, 2, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleLibraryEdit library(program, user);
        ASSERT_TRUE(library.Load(program / "Vantra3.mpl", &error)) << error;
        EXPECT_TRUE(library.Renumbered().empty()) << "nothing saved yet";
        c.edit(library);
        ASSERT_TRUE(library.SaveAs(folder.File("saved.mpl"), &error)) << error;
        EXPECT_EQ(library.Renumbered(), c.numbers);
        EXPECT_EQ(library.Renumbers(), c.renumbers);
    }
    // Counted from the file saved last: the library moved first, then saved
    // again with its (new) first sample moved down.
    edit.MoveUp(2);
    ASSERT_TRUE(edit.SaveAs(folder.File("first.mpl"), &error)) << error;
    EXPECT_EQ(edit.Renumbered(), (std::vector<int>{0, 1, 3, 2}));
    edit.MoveDown(0);
    ASSERT_TRUE(edit.SaveAs(folder.File("second.mpl"), &error)) << error;
    EXPECT_EQ(edit.Renumbered(), (std::vector<int>{0, 2, 1, 3}));
}

// Before any save, the list tells where each row of an earlier state of it
// stands now, counting samples added since and forgetting deleted ones, so
// that a choice of sample by its row can follow; after a save, from the
// list as saved.
TEST_F(SampleLibraryEditTest, TheListTellsWhereTheRowsOfAnEarlierStateStandNow) {
    WriteWave(folder.File("bell.wav"), WaveFormat::Pcm(11025, 1, 16), 400);
    const std::vector<SampleLibraryEdit::Item> loaded = edit.Items();
    ASSERT_TRUE(edit.AddFromWave("Other", "Bell", folder.File("bell.wav"), &error)) << error;
    EXPECT_EQ(edit.NumbersSince(loaded), (std::vector<int>{0, 1, 2, 3})) << "a sample added at the end";
    const std::vector<SampleLibraryEdit::Item> added = edit.Items();
    // Pipes, Drums, Metronome, Bell becomes Pipes, Bell, Drums, Metronome and then loses Pipes, so
    // the added state's rows 2, 3 and 4 map to 2, 3 and 1.
    edit.MoveUp(3);
    edit.MoveUp(2);
    edit.Remove(0);
    // Now: Bell, Drums, Metronome.
    EXPECT_EQ(edit.NumbersSince(added), (std::vector<int>{0, 0, 2, 3, 1}));
    EXPECT_EQ(edit.NumbersSince(loaded), (std::vector<int>{0, 0, 2, 3}));
    ASSERT_TRUE(edit.SaveAs(folder.File("mine.mpl"), &error)) << error;
    const std::vector<SampleLibraryEdit::Item> saved = edit.Items();
    edit.MoveDown(0);
    // Counted from the saved order Bell, Drums, Metronome, so swapping the first two rows swaps
    // numbers 1 and 2.
    EXPECT_EQ(edit.NumbersSince(saved), (std::vector<int>{0, 2, 1, 3}));
}

TEST_F(SampleLibraryEditTest, SavingTheProgramsLibraryWritesACopyForTheUserAndKeepsTheOriginal) {
    const std::string original = ReadBytes(program / "Vantra3.mpl");
    edit.MoveDown(0);
    edit.SetText(2, "Other", "Click track");
    ASSERT_TRUE(edit.Save(&error)) << error;
    EXPECT_EQ(ReadBytes(program / "Vantra3.mpl"), original);
    // The path now points at the user folder's copy, which keeps the program library's file name,
    // so later saves go there too.
    EXPECT_EQ(edit.Path(), user / "Vantra3.mpl");
    EXPECT_FALSE(edit.Unsaved());
    SampleLibraryEdit reread(program, user);
    ASSERT_TRUE(reread.Load(user / "Vantra3.mpl", &error)) << error;
    EXPECT_EQ(Types(reread), (std::vector<std::string>{"Drums", "Pipes", "Other"}));
    EXPECT_EQ(reread.Items()[2].description, "Click track");
    // The same blocks; "Other\tClick track" is two letters longer than
    // "Metronome\tClick".
    EXPECT_EQ(ReadBytes(user / "Vantra3.mpl").size(), original.size() + 2);
    EXPECT_FALSE(edit.SaveAs(program / "VANTRA3.MPL", &error)) << "the program's library is never replaced";
}

TEST_F(SampleLibraryEditTest, AWaveInTheLibrarysFormatBecomesANewSample) {
    WriteWave(folder.File("stereo.wav"), WaveFormat::Pcm(44100, 2, 16), 400);
    // A 44100 Hz stereo wave does not match the library's 11025 Hz mono format and is refused, as
    // is a file that does not exist; neither refusal adds a row.
    EXPECT_FALSE(edit.AddFromWave("Other", "Bell", folder.File("stereo.wav"), &error));
    EXPECT_NE(error.find("format"), std::string::npos) << error;
    EXPECT_FALSE(edit.AddFromWave("Other", "Bell", folder.File("missing.wav"), &error));
    EXPECT_EQ(edit.Count(), 3);
    WriteWave(folder.File("bell.wav"), WaveFormat::Pcm(11025, 1, 16), 400);
    ASSERT_TRUE(edit.AddFromWave("Other", "Bell", folder.File("bell.wav"), &error)) << error;
    ASSERT_TRUE(edit.SaveAs(folder.File("mine.mpl"), &error)) << error;
    SampleLibraryEdit reread(program, user);
    ASSERT_TRUE(reread.Load(folder.File("mine.mpl"), &error)) << error;
    ASSERT_EQ(reread.Count(), 4);
    EXPECT_EQ(reread.Items()[3].description, "Bell");
}

TEST_F(SampleLibraryEditTest, AFileThatIsNoLibraryIsRefusedAndAFailedSaveHarmsNothing) {
    test::WriteBytes(folder.File("notes.txt"), "just some text, long enough to hold a header");
    // A file that is not a library is refused, and the list and path loaded before it stay as they
    // were.
    EXPECT_FALSE(edit.Load(folder.File("notes.txt"), &error));
    EXPECT_EQ(edit.Count(), 3) << "the list stays";
    EXPECT_EQ(edit.Path(), program / "Vantra3.mpl");
    edit.MoveDown(0);
    // A plain file standing where the save needs a folder makes SaveAs fail with a message, and
    // the edit stays pending.
    test::WriteBytes(folder.File("blocker"), "a file where a folder should be");
    EXPECT_FALSE(edit.SaveAs(folder.File("blocker") / "lib.mpl", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(edit.Unsaved()) << "the changes wait for a save that works";
}

}  // namespace
}  // namespace vantra

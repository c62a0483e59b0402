/*
 * Tests NoteAudition, which sounds a single note on its own. SoundMilliseconds derives a note's
 * length from the tempo, or from the grace table for a gracenote. Play loads the library named in
 * the setup and queues the note's sound on an output made by the setup's factory. KeepingOutput
 * records only the size of each queued buffer, so the tests see what was played without a device.
 */
#include "playback/NoteAudition.h"

#include <gtest/gtest.h>

#include "playback/tests/TestLibrary.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

// An output that keeps what it was given.
class KeepingOutput : public AudioOutput {
public:
    // The output holds a reference to the fixture's vector, which must outlive it.
    explicit KeepingOutput(std::vector<std::size_t>& queued) : m_queued(queued) {}
    // The assignment yields true, so Open always succeeds and marks the output open.
    bool Open(int, const WaveFormat&, DoneHandler, std::string*) override { return m_open = true; }
    bool IsOpen() const override { return m_open; }
    bool Queue(std::uint64_t, std::vector<unsigned char> data) override {
        m_queued.push_back(data.size());
        return true;
    }
    void Reset() override {}
    void Close() override { m_open = false; }
    bool SetVolume(std::uint32_t) override { return true; }
    std::optional<std::uint32_t> GetVolume() const override { return std::nullopt; }
    std::vector<AudioDeviceInfo> ListDevices() const override { return {}; }
    bool QueryFormat(int, const WaveFormat&) const override { return true; }

private:
    std::vector<std::size_t>& m_queued;
    bool m_open = false;
};

class NoteAuditionTest : public ::testing::Test {
protected:
    NoteAudition::Setup Setup(const std::filesystem::path& library) {
        NoteAudition::Setup setup;
        // Every output this factory makes appends to the same fixture vector, so all queued sizes
        // land in one list.
        setup.makeOutput = [this] { return std::make_unique<KeepingOutput>(queued); };
        setup.sampleLibrary = library;
        return setup;
    }
    test::TempFolder folder;
    test::TestScore score;
    std::vector<std::size_t> queued;
    // The table is indexed by gracenote shape: shape 3 reads the fourth entry, 41 ms; the table
    // has 15 entries.
    NoteAudition::GraceTable table{40, 30, 35, 41, 45, 50, 55, 60, 80, 100, 40, 40, 40, 40, 40};
};

TEST_F(NoteAuditionTest, HowLongANoteSounds) {
    score.AddStaff(CStaff::kKindPipe, 120);
    score.AddBar();
    CNote& quarter = score.AddNote(5, 16);
    CNote& grace = score.AddNote(8, 1);
    grace.m_shape = 3;
    // A 16-tick quarter note at 120 beats a minute lasts 60000 / 120 = 500 ms.
    EXPECT_EQ(NoteAudition::SoundMilliseconds(quarter, 120, table), 500);
    EXPECT_EQ(NoteAudition::SoundMilliseconds(quarter, 60, table), 1000);
    // A tempo of 0 yields 0 ms.
    EXPECT_EQ(NoteAudition::SoundMilliseconds(quarter, 0, table), 0) << "a tempo of 0 sounds nothing";
    EXPECT_EQ(NoteAudition::SoundMilliseconds(grace, 120, table), 41) << "a gracenote ignores the tempo";
    EXPECT_EQ(NoteAudition::SoundMilliseconds(grace, 60, table), 41);
    grace.m_shape = 15;
    EXPECT_EQ(NoteAudition::SoundMilliseconds(grace, 120, table), 40) << "shapes beyond the table play the default";
    grace.m_shape = 255;
    EXPECT_EQ(NoteAudition::SoundMilliseconds(grace, 120, table), 40);
    grace.m_pitch = 255;
    // Pitch 255 marks a symbol, which has no sound.
    EXPECT_EQ(NoteAudition::SoundMilliseconds(grace, 120, table), 0) << "a symbol sounds nothing";
}

TEST_F(NoteAuditionTest, APipeNoteLoopsItsBlockADrumStrokePlaysOnce) {
    NoteAudition audition(Setup(test::WriteSmallLibrary(folder)));
    score.AddStaff(CStaff::kKindPipe, 60, 1);
    score.AddBar();
    // At 60 beats a minute a beat lasts 1000 ms, so this note lasts 2000 ms.
    CNote& pipe = score.AddNote(5, 32);  // two beats: two seconds
    score.AddStaff(CStaff::kKindDrum, 60, 2);
    score.AddBar();
    CNote& drum = score.AddNote(5, 32);
    std::string error;
    ASSERT_TRUE(audition.Play(pipe, table, &error)) << error;
    ASSERT_TRUE(audition.Play(drum, table, &error)) << error;
    ASSERT_EQ(queued.size(), 2u) << "the second note follows the first on the same output";
    // Two seconds at 11025 samples a second, 2 bytes each, is 44100 bytes.
    EXPECT_EQ(queued[0], 2u * 11025 * 2) << "two seconds of 11025 Hz 16-bit mono";
    EXPECT_EQ(queued[1], 1000u) << "the stroke's block, not two seconds";
}

TEST_F(NoteAuditionTest, AMissingLibraryIsReportedAndTriedAgainNextTime) {
    // missing.mpl is never written, so loading the library fails.
    NoteAudition audition(Setup(folder.File("missing.mpl")));
    score.AddStaff();
    score.AddBar();
    CNote& note = score.AddNote(5);
    std::string error;
    EXPECT_FALSE(audition.Play(note, table, &error));
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the message.
    EXPECT_EQ(error.rfind("Error opening sound sample file.", 0), 0u) << error;
    EXPECT_TRUE(queued.empty());
    // A failed load is not kept: after the library is set again, the next Play loads it and queues
    // the note.
    audition.SetSampleLibrary(test::WriteSmallLibrary(folder));
    EXPECT_TRUE(audition.Play(note, table, &error)) << error;
    EXPECT_EQ(queued.size(), 1u);
}

}  // namespace
}  // namespace vantra

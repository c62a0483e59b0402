/*
 * Tests three audio outputs: the null output paced by a manual clock, the file output that writes
 * a wave file, and ALSA's software null device. It also checks that an out-of-range device number
 * is refused and when the ALSA library gets loaded. DoneLog gathers the done notices each output
 * hands to its handler.
 */
#include <dlfcn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/ManualClock.h"
#include "playback/AlsaAudioOutput.h"
#include "playback/FileAudioOutput.h"
#include "playback/NullAudioOutput.h"
#include "playback/WavReader.h"
#include "playback/tests/TestLibrary.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

// At 11025 frames of 2 bytes, one second is 22050 bytes, so 2205 bytes last 100 ms.
const WaveFormat kMono16 = WaveFormat::Pcm(11025, 1, 16);

// Collects done notices from the output's thread.
class DoneLog {
public:
    AudioOutput::DoneHandler Handler() {
        return [this](AudioOutput::Done done) {
            // The handler runs on the output's thread while the test thread waits or takes, which
            // is why the lock is needed.
            std::lock_guard lock(m_mutex);
            m_done.push_back(std::move(done));
            m_changed.notify_all();
        };
    }
    void WaitFor(std::size_t n) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done.size() >= n; });
    }
    std::vector<AudioOutput::Done> Take() {
        std::lock_guard lock(m_mutex);
        return std::move(m_done);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<AudioOutput::Done> m_done;
};

TEST(NullAudioOutputTest, BuffersPlayInOrderAtTheClocksPaceAndResetHandsTheRestBack) {
    ManualClock clock;
    NullAudioOutput output(clock);
    DoneLog log;
    ASSERT_TRUE(output.Open(AudioOutput::kDefaultDevice, kMono16, log.Handler()));
    for (std::uint64_t tag = 1; tag <= 3; ++tag) output.Queue(tag, std::vector<unsigned char>(2205, 0));  // 100 ms each
    clock.AwaitWaiters(1);
    // After 100 ms only the first buffer is due, so one played notice arrives; Reset then returns
    // the other two as not played.
    clock.Advance(100ms);
    log.WaitFor(1);
    output.Reset();  // returns once every buffer is back
    const auto done = log.Take();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].tag, 1u);
    EXPECT_TRUE(done[0].played);
    EXPECT_FALSE(done[1].played);
    EXPECT_FALSE(done[2].played);
    EXPECT_TRUE(output.IsOpen());
    output.Close();
    // A closed output refuses new buffers.
    EXPECT_FALSE(output.Queue(9, {1, 2}));
}

TEST(FileAudioOutputTest, WritesWhatItPlaysToACompleteWaveFile) {
    test::TempFolder folder;
    ManualClock clock;
    DoneLog log;
    {
        FileAudioOutput output(clock, folder.File("out.wav"));
        ASSERT_TRUE(output.Open(0, kMono16, log.Handler()));
        // Four bytes are two frames, well under the 10 ms by which the clock is advanced.
        output.Queue(1, {1, 0, 2, 0});
        clock.AwaitWaiters(1);
        clock.Advance(10ms);
        log.WaitFor(1);
        output.Close();
        EXPECT_EQ(output.TakeError(), "");
    }
    // The output's scope has ended, so the file is read back after the output is destroyed.
    const auto wav = ReadWavFile(folder.File("out.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->data, (std::vector<unsigned char>{1, 0, 2, 0}));
}

// ALSA's "null" device is software: it needs no sound card.
TEST(AlsaAudioOutputTest, TheNullDevicePlaysAndHandsBuffersBack) {
    AlsaAudioOutput output("null");
    DoneLog log;
    std::string error;
    if (!output.Open(AudioOutput::kDefaultDevice, kMono16, log.Handler(), &error)) {
        GTEST_SKIP() << "ALSA's null device is not available here: " << error;
    }
    // At this format, 4410 bytes last 200 ms each.
    output.Queue(1, std::vector<unsigned char>(4410, 0));
    output.Queue(2, std::vector<unsigned char>(4410, 0));
    log.WaitFor(2);
    output.Close();
    const auto done = log.Take();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].tag, 1u);
    EXPECT_EQ(done[1].tag, 2u);
    output.ListDevices();  // must not fail without a sound card
}

TEST(AlsaAudioOutputTest, ADeviceNumberBeyondTheListIsRefusedWithAReason) {
    AlsaAudioOutput output;
    DoneLog log;
    std::string error;
    // Devices are numbered from 0, so the list's size is the first number past its end.
    const int beyond = static_cast<int>(output.ListDevices().size());
    EXPECT_FALSE(output.Open(beyond, kMono16, log.Handler(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(output.QueryFormat(beyond, kMono16));
}

// ALSA's library is loaded when sound is first asked for: a process that
// has neither listed sound devices nor played has not loaded it (the test
// runs in a process of its own, started afresh). Where the library is not
// installed at all there is nothing to load.
TEST(AlsaAudioOutputTest, TheSoundLibraryIsLoadedWhenSoundIsFirstAskedFor) {
    // The threadsafe style starts the child by running the test binary afresh, so no earlier test
    // can have loaded the library in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kLoadedOnFirstUse = 0, kLoadedWithTheProgram = 2, kNeverLoaded = 3, kNotInstalled = 4;
    const auto loadedOnFirstUseOrAbsent = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == kLoadedOnFirstUse || WEXITSTATUS(status) == kNotInstalled);
    };
    // RTLD_NOLOAD reports only a library that is already loaded. If the final plain dlopen
    // succeeds, the library was installed but ListDevices did not load it. _Exit skips static
    // destructors in the child.
    EXPECT_EXIT(
        {
            const auto loaded = [] { return ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
            if (loaded()) std::_Exit(kLoadedWithTheProgram);
            AlsaAudioOutput output("null");
            output.ListDevices();
            if (loaded()) std::_Exit(kLoadedOnFirstUse);
            std::_Exit(::dlopen("libasound.so.2", RTLD_LAZY) != nullptr ? kNeverLoaded : kNotInstalled);
        },
        loadedOnFirstUseOrAbsent, "");
}

}  // namespace
}  // namespace vantra

/*
 * Drives CWaveOutDevice over a NullAudioOutput whose thread sleeps on a ManualClock, so each test
 * decides when queued buffers finish playing. The tests cover the ring's Lock and Unlock rules,
 * the cap on outstanding buffers, and volume scaling. They also cover capture to a WAV file read
 * back with ReadWavFile, Stop with buffers still queued, device probing, and a capture that cannot
 * open its file.
 */
#include <gtest/gtest.h>

#include "platform/ManualClock.h"
#include "playback/CWaveOutDevice.h"
#include "playback/NullAudioOutput.h"
#include "playback/WavReader.h"
#include "playback/tests/TestLibrary.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

const WaveFormat kMono16 = WaveFormat::Pcm(11025, 1, 16);

class WaveOutDeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<CWaveOutDevice> MakeDevice(int ringLength, CWaveOutDevice::Mode mode = CWaveOutDevice::kStreaming) {
        WaveStreamDesc desc;
        desc.ringLength = static_cast<std::uint32_t>(ringLength);
        desc.format = &kMono16;
        // desc.format points at the file-level kMono16, which outlives every device. Each test
        // starts from a device whose Create succeeded.
        auto device = std::make_unique<CWaveOutDevice>(&desc, mode, std::make_unique<NullAudioOutput>(m_clock));
        EXPECT_TRUE(device->Create());
        return device;
    }

    // Writes n bytes of value v through Lock/Unlock.
    static std::int32_t Write(CWaveOutDevice& device, int n, unsigned char v = 7) {
        unsigned char *r1, *r2;
        int l1, l2;
        // Lock may split the request at the ring's end into two regions; when it does not, the
        // second region is null.
        const auto rc = device.Lock(0, n, &r1, &l1, &r2, &l2);
        if (rc != kRingOk) return rc;
        std::fill_n(r1, l1, v);
        if (r2) std::fill_n(r2, l2, v);
        return device.Unlock(r1, l1, r2, l2);
    }

    // Lets the output's thread take everything queued, buffer by buffer.
    void PlayOut(CWaveOutDevice& device) {
        while (device.GetQueuedCount() > 0) {
            // Time moves only while the output's thread waits on the clock; otherwise that thread
            // is given the chance to reach its wait.
            if (m_clock.WaiterCount() > 0) {
                m_clock.Advance(10ms);
            } else {
                std::this_thread::yield();
            }
        }
    }

    ManualClock m_clock;
};

TEST_F(WaveOutDeviceTest, AFullRingIsNeverTakenForAnEmptyOne) {
    auto device = MakeDevice(100);
    // write >= play: the whole free space minus one byte can be locked.
    EXPECT_EQ(Write(*device, 100), kRingInvalidArg);
    EXPECT_EQ(Write(*device, 99), kRingOk);
    int play = -1, write = -1;
    device->GetPositions(&play, &write);
    EXPECT_EQ(play, 0);
    EXPECT_EQ(write, 99);
    EXPECT_EQ(Write(*device, 1), kRingInvalidArg);
    // write < play: likewise one byte stays between them.
    device->SetPlayPosition(50);
    EXPECT_EQ(Write(*device, 51), kRingInvalidArg);
    // With write at 99 and play at 50, the free space is 50 - 99 + 100 - 1 = 50.
    EXPECT_EQ(Write(*device, 50), kRingOk);  // wraps: 1 byte to the end, 49 from the start
    device->GetPositions(&play, &write);
    EXPECT_EQ(write, 49);
    EXPECT_EQ(Write(*device, 1), kRingInvalidArg);
}

TEST_F(WaveOutDeviceTest, LockAcrossTheEndGivesTwoRegionsAndUnlockSetsWriteToTheSecondLength) {
    auto device = MakeDevice(100);
    device->SetPlayPosition(60);
    ASSERT_EQ(Write(*device, 50), kRingOk);
    // The first write, made with play at 60, moved write from 0 to 50.
    device->SetPlayPosition(40);  // write 50, play 40: 89 bytes free
    unsigned char *r1, *r2;
    int l1, l2;
    ASSERT_EQ(device->Lock(0, 70, &r1, &l1, &r2, &l2), kRingOk);
    EXPECT_EQ(l1, 50);
    // 50 bytes run from write to the ring's end, then 20 from its start.
    EXPECT_EQ(l2, 20);
    EXPECT_EQ(device->Lock(0, 1, &r1, &l1, &r2, &l2), kRingInvalidCall) << "locked twice";
    EXPECT_EQ(device->Unlock(r1, 50, r2, 20), kRingOk);
    int write = -1;
    device->GetPositions(nullptr, &write);
    EXPECT_EQ(write, 20);
    EXPECT_EQ(device->Unlock(r1, 1, nullptr, 0), kRingInvalidCall) << "unlock without a lock";
}

TEST_F(WaveOutDeviceTest, VolumeFactorScalesSixteenBitSamplesWhenQueued) {
    test::TempFolder folder;
    auto device = MakeDevice(1000);
    ASSERT_TRUE(device->Open());
    ASSERT_EQ(device->StartCapture(true, folder.File("half.wav")), 0);
    device->SetVolumeFactor(50);
    unsigned char *r1, *r2;
    int l1, l2;
    ASSERT_EQ(device->Lock(0, 4, &r1, &l1, &r2, &l2), kRingOk);
    const unsigned char samples[4] = {0x10, 0x27, 0xF1, 0xD8};  // 10000, -9999
    std::copy_n(samples, 4, r1);
    device->Unlock(r1, l1, r2, l2);
    // Scaling is applied when the buffer is queued, so the capture file receives the scaled bytes.
    ASSERT_TRUE(device->QueueNextBuffer());
    PlayOut(*device);
    device->Stop();
    const auto wav = ReadWavFile(folder.File("half.wav"));
    ASSERT_TRUE(wav);
    // Halving truncates toward zero: -9999 gives -4999, not -5000.
    EXPECT_EQ(wav->data, (std::vector<unsigned char>{0x88, 0x13, 0x79, 0xEC}));  // 5000, -4999
}

TEST_F(WaveOutDeviceTest, AtMostSixBuffersAreOutstanding) {
    auto device = MakeDevice(40000);
    ASSERT_TRUE(device->Open());
    // 16384 bytes, which make eight buffers of 2048.
    ASSERT_EQ(Write(*device, 2048 * 8), kRingOk);
    for (int i = 0; i < 8; ++i) device->QueueNextBuffer();
    // Calls beyond the sixth add nothing while six buffers are out.
    EXPECT_EQ(device->GetQueuedCount(), 6);
    int play = 0;
    device->GetPositions(&play, nullptr);
    EXPECT_EQ(play, 6 * 2048) << "1024 frames of 2 bytes per buffer";
    // One buffer lasts 1024 / 11025 s: after it has played one more goes.
    m_clock.AwaitWaiters(1);
    m_clock.Advance(100ms);
    while (device->GetReturnedCount() == 0) std::this_thread::yield();
    EXPECT_TRUE(device->QueueNextBuffer());
    // The six outstanding from before plus the one just queued, counted whether still queued or
    // already returned.
    EXPECT_EQ(device->GetQueuedCount() + device->GetReturnedCount(), 7);
    device->Stop();
}

TEST_F(WaveOutDeviceTest, CaptureRecordsEveryPlayedByteInOrder) {
    test::TempFolder folder;
    auto device = MakeDevice(10000);
    ASSERT_TRUE(device->Open());
    ASSERT_EQ(device->StartCapture(true, folder.File("take.wav")), 0);
    std::vector<unsigned char> expected;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Write(*device, 3000, static_cast<unsigned char>(round + 1)), kRingOk);
        expected.insert(expected.end(), 3000, static_cast<unsigned char>(round + 1));
        // Queues until nothing is left to queue or six buffers are out; 3000 bytes take more than
        // one 2048-byte buffer.
        while (device->QueueNextBuffer() && device->GetQueuedCount() < 6) {
        }
        PlayOut(*device);
    }
    // Three rounds of 3000 bytes each.
    EXPECT_EQ(device->GetPlayedBytes(), 9000);
    device->Stop();
    const auto wav = ReadWavFile(folder.File("take.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format, kMono16);
    EXPECT_EQ(wav->data, expected);
}

TEST_F(WaveOutDeviceTest, StopWhilePlayingHandsEveryBufferBackAndClosesTheCapture) {
    test::TempFolder folder;
    auto device = MakeDevice(40000);
    ASSERT_TRUE(device->Open());
    ASSERT_EQ(device->StartCapture(true, folder.File("stopped.wav")), 0);
    ASSERT_EQ(Write(*device, 20000), kRingOk);
    for (int i = 0; i < 6; ++i) device->QueueNextBuffer();
    device->Stop();  // never advances the clock: the output must not wait for it
    EXPECT_FALSE(device->IsOpen());
    // Every buffer came back, although none finished playing.
    EXPECT_EQ(device->GetQueuedCount(), 0);
    EXPECT_TRUE(ReadWavFile(folder.File("stopped.wav")));
}

TEST_F(WaveOutDeviceTest, ProbeOfANumberBeyondTheListFails) {
    NullAudioOutput output(m_clock);
    std::string name = "x";
    // Index 1 fails with -1 and clears the name; index 0 succeeds and fills in a non-empty name.
    EXPECT_EQ(CWaveOutDevice::ProbeDevice(output, 1, kMono16, &name), -1);
    EXPECT_EQ(name, "");
    EXPECT_EQ(CWaveOutDevice::ProbeDevice(output, 0, kMono16, &name), 0);
    EXPECT_FALSE(name.empty());
}

TEST_F(WaveOutDeviceTest, CaptureIntoAMissingFolderReportsAndPlaysOn) {
    test::TempFolder folder;
    auto device = MakeDevice(1000);
    ASSERT_TRUE(device->Open());
    EXPECT_EQ(device->StartCapture(true, folder.File("none/x.wav")), 1);
    // rfind at position 0 tests for a prefix: the message begins with these words.
    EXPECT_EQ(device->TakeCaptureError().rfind("Failed to open file\n ", 0), 0u);
    EXPECT_FALSE(device->IsCapturing());
    // Playback still works without a capture.
    EXPECT_EQ(Write(*device, 10), kRingOk);
    EXPECT_TRUE(device->QueueNextBuffer());
    device->Stop();
}

}  // namespace
}  // namespace vantra

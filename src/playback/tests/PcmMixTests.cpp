#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "playback/PcmMix.h"
#include "playback/WavReader.h"
#include "playback/tests/TestLibrary.h"

namespace vantra {
namespace {

std::vector<unsigned char> Pcm16(const std::vector<int>& samples) {
    std::vector<unsigned char> bytes;
    for (int v : samples) {
        bytes.push_back(static_cast<unsigned char>(v & 0xFF));
        bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
    return bytes;
}

std::vector<int> Samples(const std::vector<unsigned char>& bytes) {
    std::vector<int> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(
            static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8)));
    return samples;
}

WaveFormat Format(std::uint32_t samplesPerSec) {
    return WaveFormat::Pcm(samplesPerSec, 1, 16);
}

// Keeps what a mix hands on, as a file would: the samples in order, and
// late sums added to those already there.
class KeptMix : public PcmMix::Output {
public:
    void Append(const unsigned char* pcm, std::size_t n) override { bytes.insert(bytes.end(), pcm, pcm + 2 * n); }
    void AddAt(std::size_t at, const unsigned char* pcm, std::size_t n) override {
        for (std::size_t k = 0; k < n; ++k) {
            const int sum = std::clamp(SampleOf(2 * (at + k)) + SampleOf(pcm, k), -PcmMix::kCeiling, PcmMix::kCeiling);
            bytes[2 * (at + k)] = static_cast<unsigned char>(sum & 0xFF);
            bytes[2 * (at + k) + 1] = static_cast<unsigned char>((sum >> 8) & 0xFF);
        }
    }
    std::vector<unsigned char> bytes;

private:
    int SampleOf(std::size_t at) const { return SampleOf(bytes.data() + at, 0); }
    static int SampleOf(const unsigned char* pcm, std::size_t k) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[2 * k] | pcm[2 * k + 1] << 8));
    }
};

// The tracks fed to a mix in pieces of piece samples, taking turns as a
// playback's outputs do, every track known from the start; and what the
// mix handed on.
std::vector<int> MixInTurns(const std::vector<std::vector<int>>& tracks, std::uint32_t rate, std::size_t piece) {
    KeptMix kept;
    PcmMix mix(kept);
    for (std::size_t t = 0; t < tracks.size(); ++t) mix.AddTrack(static_cast<int>(t));
    std::size_t longest = 0;
    for (const auto& track : tracks) longest = std::max(longest, track.size());
    for (std::size_t at = 0; at < longest; at += piece) {
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            if (at >= tracks[t].size()) continue;
            const auto bytes = Pcm16({tracks[t].begin() + static_cast<std::ptrdiff_t>(at),
                                      tracks[t].begin() + static_cast<std::ptrdiff_t>(std::min(at + piece, tracks[t].size()))});
            mix.Add(static_cast<int>(t), Format(rate), bytes.data(), bytes.size());
        }
    }
    mix.Finish();
    return Samples(kept.bytes);
}

TEST(PcmMixTest, SumsTracksPieceByPieceLimitsPeaksAndEndsHalfASecondAfterTheSound) {
    const WaveFormat format = Format(4);  // half a second: two samples
    struct Piece {
        int track;
        std::vector<int> samples;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<int> expected;
    };
    const std::vector<Case> cases{
        {"pieces of a track follow each other",
         {{0, {1, 2}}, {1, {10, 20, 30}}, {0, {3}}},
         {11, 22, 33, 0, 0}},
        {"a shorter track leaves the rest alone", {{0, {1}}, {1, {5, 6, 7, 8}}}, {6, 6, 7, 8, 0, 0}},
        {"sums past the ceiling are lowered to it",
         {{0, {30000, -30000}}, {1, {10000, -10000}}},
         {32000, -32000, 0, 0}},
        {"a sum past 16 bits on the way is clipped only at the end",
         {{0, {30000, -30000, 5}}, {1, {10000, -10000, 6}}, {2, {-20000, 20000, 7}}},
         {20000, -20000, 18, 0, 0}},
        {"the first track reaches further after a sum went past 16 bits",
         {{0, {30000}}, {1, {10000, 3}}, {0, {4, 5}}, {2, {-20000, 1, 1}}},
         {20000, 8, 6, 0, 0}},
        {"silence past half a second is dropped", {{0, {4, 0, 0, 0, 0, 0}}, {1, {0, 0, 0}}}, {4, 0, 0}},
        {"all silence keeps half a second", {{0, {0, 0, 0, 0}}}, {0, 0}},
        {"a recording stopped before half a second of silence gets it", {{0, {4, 0}}, {1, {3}}}, {7, 0, 0}},
    };
    for (const auto& c : cases) {
        KeptMix kept;
        PcmMix mix(kept);
        for (const auto& piece : c.pieces) mix.AddTrack(piece.track);
        for (const auto& piece : c.pieces) {
            const auto bytes = Pcm16(piece.samples);
            mix.Add(piece.track, format, bytes.data(), bytes.size());
        }
        EXPECT_FALSE(mix.FormatsDiffer()) << c.what;
        mix.Finish();
        EXPECT_EQ(Samples(kept.bytes), c.expected) << c.what;
    }

    KeptMix kept;
    PcmMix mixed(kept);
    const auto bytes = Pcm16({1, 2});
    mixed.Add(0, format, bytes.data(), bytes.size());
    mixed.Add(1, Format(8), bytes.data(), bytes.size());
    EXPECT_TRUE(mixed.FormatsDiffer());
    mixed.Finish();
    EXPECT_EQ(Samples(kept.bytes), (std::vector<int>{1, 2, 0, 0}));
}

// Where two voices add up past full scale the mix is lowered around the
// peak, the wave's shape kept (never a run of samples cut flat at full
// scale); before the limiter's attack and after its release it is the sum,
// sample for sample.
TEST(PcmMixTest, VoicesAddingUpPastFullScaleAreLoweredAroundThePeakNotCut) {
    constexpr std::uint32_t kRate = 8000;
    constexpr int kSamples = 2 * kRate;
    std::vector<int> tone(kSamples), burst(kSamples, 0);
    for (int i = 0; i < kSamples; ++i) tone[i] = static_cast<int>(24000 * std::sin(i * 0.3));
    constexpr int kBurstFrom = kRate / 2, kBurstTo = kBurstFrom + kRate / 100;  // 10 ms
    for (int i = kBurstFrom; i < kBurstTo; ++i) burst[i] = tone[i];  // the same voice again: twice as loud
    const std::vector<int> out = MixInTurns({tone, burst}, kRate, 1000);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kSamples + kRate / 2));
    const int attack = kRate / 200, release = kRate / 2;  // 5 ms; half a second for the whole way
    int loudest = 0, atLoudest = 0;
    for (int i = 0; i < kSamples; ++i) {
        const int sum = tone[i] + burst[i];
        if (i < kBurstFrom - attack || i >= kBurstTo + release) {
            ASSERT_EQ(out[i], sum) << "sample " << i << " is not the sum, away from the peak";
            continue;
        }
        ASSERT_LE(std::abs(out[i]), std::abs(sum)) << "sample " << i;
        if (sum != 0) {
            ASSERT_EQ(out[i] > 0, sum > 0) << "sample " << i;
        }
        loudest = std::max(loudest, std::abs(out[i]));
    }
    EXPECT_LE(loudest, PcmMix::kCeiling);
    EXPECT_GT(loudest, PcmMix::kCeiling - 100) << "the peak is lowered to the ceiling, not below";
    // Cut peaks stand flat at the loudest level for several samples in a
    // row (these would for five); a lowered one touches it once or twice.
    for (int i = kBurstFrom; i < kBurstTo; ++i) {
        const auto flat = [&](int k) { return std::abs(out[k]) >= loudest - 1; };
        atLoudest += flat(i) && flat(i + 1) && flat(i + 2) ? 1 : 0;
    }
    EXPECT_EQ(atLoudest, 0) << "the peaks are lowered, not cut flat";
}

// The limiter as defined over the whole mix, one gain a sample: each sum
// past the ceiling asks for the gain that brings it there, going forward a
// gain is at most the one before plus the release step, going back at most
// the one after plus the attack step.
std::vector<int> LimitedOverTheWholeMix(const std::vector<int>& sum, double rate) {
    std::vector<float> gains(sum.size(), 1.0f);
    for (std::size_t i = 0; i < sum.size(); ++i) {
        if (std::abs(sum[i]) > PcmMix::kCeiling)
            gains[i] = static_cast<float>(PcmMix::kCeiling) / static_cast<float>(std::abs(sum[i]));
    }
    const auto attack = static_cast<float>(1.0 / (0.005 * rate)),
               release = static_cast<float>(1.0 / (0.5 * rate));
    for (std::size_t i = 1; i < gains.size(); ++i) gains[i] = std::min(gains[i], gains[i - 1] + release);
    for (std::size_t i = gains.size() - 1; i-- > 0;) gains[i] = std::min(gains[i], gains[i + 1] + attack);
    std::vector<int> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        out[i] = gains[i] < 1.0f ? static_cast<int>(std::lround(static_cast<float>(sum[i]) * gains[i]))
                                 : std::clamp(sum[i], -32768, 32767);
    }
    return out;
}

// The limiter works only around the peaks and on the stretch of the mix
// held at a time, yet gives every sample the gain it has over the whole
// mix: peaks alone and in clusters whose falls and rises meet, at the very
// start and end, either side of where the mix handed its samples on, past
// 16 bits, and none at all (then every sample is the sum).
TEST(PcmMixTest, TheLimiterGivesEverySampleItsGainOverTheWholeMix) {
    constexpr std::uint32_t kRate = 8000;  // attack 40 samples, release 4,000
    constexpr int kSamples = 1'200'000;    // past the first block of the mix
    struct Case {
        const char* what;
        std::vector<int> peaks;  // where the sum reaches 36,000 for 3 samples
    };
    const std::vector<Case> cases{
        {"no peak", {}},
        {"one peak", {100'000}},
        {"peaks at the start and the end", {0, kSamples - 3}},
        {"a peak within the release of another", {200'000, 202'000, 205'990}},
        {"falls meeting between two peaks", {300'000, 300'060, 300'100}},
        // The gain of 8/9 rises back to 1 over 445 samples after a peak and
        // falls to it over 5 before one.
        {"falls reaching back into the rise before them", {500'000, 500'448, 500'897, 501'347, 501'798}},
        {"a peak just past the other's release", {400'000, 404'100, 408'200}},
        {"peaks either side of a block border", {(1 << 20) - 20, (1 << 20) + 30, (1 << 20) + 3000}},
    };
    for (const auto& c : cases) {
        // The voice, and two more voices that take it to the peaks.
        std::vector<int> voice(kSamples), push(kSamples, 0), sum(kSamples);
        for (int i = 0; i < kSamples; ++i) voice[i] = static_cast<int>(20000 * std::sin(i * 0.05 + 0.3));
        for (int at : c.peaks) {
            for (int i = at; i < at + 3; ++i) push[i] = ((voice[i] > 0 ? 36000 : -36000) - voice[i]) / 2;
        }
        for (int i = 0; i < kSamples; ++i) sum[i] = voice[i] + 2 * push[i];
        sum.resize(kSamples + kRate / 2, 0);  // and half a second of silence after the sound
        // Pieces of 4,099 samples: the peaks fall on and around their borders too.
        std::vector<int> out = MixInTurns({voice, push, push}, kRate, 4099);
        ASSERT_EQ(out.size(), sum.size());
        const std::vector<int> expected = LimitedOverTheWholeMix(sum, kRate);
        std::size_t lowered = 0;
        for (std::size_t i = 0; i < sum.size(); ++i) {
            ASSERT_EQ(out[i], expected[i]) << c.what << ", sample " << i;
            lowered += out[i] != sum[i] ? 1 : 0;
        }
        EXPECT_EQ(lowered == 0, c.peaks.empty()) << c.what;
    }
}

// Saving writes the mix once; a recording that cannot be saved says why and
// leaves a file already at the target as it was.
TEST(MixedRecordingTest, SavesTheMixOrSaysWhyAndKeepsTheOldFile) {
    test::TempFolder folder;
    const auto bytes = Pcm16({100, -200, 300});
    struct Case {
        const char* what;
        std::vector<WaveFormat> tracks;  // one piece per track
        std::filesystem::path target;
        bool saved;
    };
    const std::filesystem::path blocked = folder.File("not-a-folder");
    test::WriteBytes(blocked, "x");
    const std::vector<Case> cases{
        {"two tracks", {Format(8000), Format(8000)}, folder.File("mix.wav"), true},
        {"nothing recorded", {}, folder.File("empty.wav"), false},
        {"formats differ", {Format(8000), Format(11025)}, folder.File("odd.wav"), false},
        {"a folder that cannot exist", {Format(8000)}, blocked / "mix.wav", false},
    };
    for (const auto& c : cases) {
        if (!c.saved && c.target.parent_path() == folder.Path()) test::WriteBytes(c.target, "old");
        MixedRecording recording(c.target);
        for (std::size_t t = 0; t < c.tracks.size(); ++t)
            recording.Add(static_cast<int>(t), c.tracks[t], bytes.data(), bytes.size());
        std::string error;
        double seconds = -1;
        EXPECT_EQ(recording.Save(&error, &seconds), c.saved) << c.what;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << c.what << ": a temporary file left";
        }
        if (c.saved) {
            const auto wav = ReadWavFile(c.target);
            ASSERT_TRUE(wav) << c.what;
            std::vector<int> expected(3 + 4000, 0);  // and half a second of silence
            expected[0] = 200, expected[1] = -400, expected[2] = 600;
            EXPECT_EQ(Samples(wav->data), expected) << c.what;
            EXPECT_DOUBLE_EQ(seconds, 4003.0 / 8000) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
            if (c.target.parent_path() == folder.Path()) {
                EXPECT_EQ(test::ReadBytes(c.target), "old") << c.what;
            }
        }
    }
}

// A recording longer than the blocks it is written in comes back sample
// for sample: the sums, and the silence at its end trimmed.
TEST(MixedRecordingTest, LongRecordingIsWrittenWholeAcrossBlocks) {
    test::TempFolder folder;
    const WaveFormat format = Format(8000);
    constexpr int kSamples = 1'300'000;  // past two blocks, and a minute of sound
    std::vector<int> first(kSamples), second(kSamples / 3);
    for (int i = 0; i < kSamples; ++i) first[i] = (i * 37) % 40000 - 20000;
    for (int i = 0; i < kSamples / 3; ++i) second[i] = (i % 2 == 0) ? 9000 : -9000;
    MixedRecording recording(folder.File("long.wav"));
    const auto a = Pcm16(first), b = Pcm16(second), silence = Pcm16(std::vector<int>(12000, 0));
    // Pieces of uneven sizes, the tracks taking turns.
    for (std::size_t at = 0; at < a.size(); at += 70002) {
        recording.Add(0, format, a.data() + at, std::min<std::size_t>(70002, a.size() - at));
        if (at < b.size())
            recording.Add(1, format, b.data() + at, std::min<std::size_t>(70002, b.size() - at));
    }
    recording.Add(0, format, silence.data(), silence.size());
    ASSERT_TRUE(recording.Save(nullptr));
    const auto wav = ReadWavFile(folder.File("long.wav"));
    ASSERT_TRUE(wav);
    const std::vector<int> read = Samples(wav->data);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(kSamples + 4000));  // half a second of the silence
    for (int i = 0; i < kSamples; ++i) {
        ASSERT_EQ(read[i], first[i] + (i < kSamples / 3 ? second[i] : 0)) << "sample " << i;
    }
    EXPECT_EQ(read.back(), 0);
}

// The mix goes to a temporary file beside the target as it is made, and
// memory holds only the stretch the tracks have not all passed: about a
// piece while they keep in step, at most the longest lag (20 s) while one
// falls silent. What that track brings late is added to what was written.
// The target keeps its old content until Save; Discard removes the
// temporary file, as does a recording dropped unsaved.
TEST(MixedRecordingTest, TheMixIsWrittenAsItIsMadeAndMemoryStaysFlat) {
    test::TempFolder folder;
    constexpr std::uint32_t kRate = 8000;
    constexpr std::size_t kSamples = 10 * 60 * kRate;  // ten minutes
    constexpr std::size_t kPiece = 1103;
    constexpr std::size_t kGapFrom = 4 * 60 * kRate, kGapTo = kGapFrom + 30 * kRate;  // track 1 silent for 30 s
    std::vector<int> first(kSamples), second(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) {
        first[i] = static_cast<int>(12000 * std::sin(static_cast<double>(i) * 0.01));
        second[i] = static_cast<int>(9000 * std::sin(static_cast<double>(i) * 0.037));
    }
    const auto a = Pcm16(first), b = Pcm16(second);
    const std::filesystem::path target = folder.File("mix.wav");
    test::WriteBytes(target, "the old recording");
    auto temporaries = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().rfind(".mix.wav.", 0) == 0) found.push_back(entry.path());
        }
        return found;
    };
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "discarded");
        auto recording = std::make_unique<MixedRecording>(target);
        std::uint64_t mostHeld = 0, mostHeldInStep = 0;
        std::size_t behind = 0;  // where track 1 has come to
        for (std::size_t at = 0; at < kSamples; at += kPiece) {
            const std::size_t n = std::min(kPiece, kSamples - at);
            recording->Add(0, Format(kRate), a.data() + 2 * at, 2 * n);
            mostHeld = std::max(mostHeld, recording->HeldBytes());
            if (at + n > kGapFrom && at < kGapTo) continue;  // track 1 is silent
            recording->Add(1, Format(kRate), b.data() + 2 * behind, 2 * (at + n - behind));
            behind = at + n;
            mostHeld = std::max(mostHeld, recording->HeldBytes());
            if (at < kGapFrom) mostHeldInStep = std::max(mostHeldInStep, recording->HeldBytes());
        }
        EXPECT_LE(mostHeldInStep, 2u * 2 * kPiece) << "in step, about a piece is held";
        EXPECT_LE(mostHeld, 2u * 21 * kRate) << "at most the longest lag is held";
        ASSERT_EQ(temporaries().size(), 1u);
        EXPECT_GT(std::filesystem::file_size(temporaries().front()), 2u * (kSamples - 21 * kRate))
            << "the mix is on disk as it is made";
        EXPECT_EQ(test::ReadBytes(target), "the old recording");
        if (!save) {
            recording->Discard();
            EXPECT_TRUE(temporaries().empty());
            recording.reset();
            EXPECT_EQ(test::ReadBytes(target), "the old recording");
            continue;
        }
        ASSERT_TRUE(recording->Save(nullptr));
        const auto wav = ReadWavFile(target);
        ASSERT_TRUE(wav);
        const std::vector<int> read = Samples(wav->data);
        ASSERT_EQ(read.size(), kSamples + kRate / 2);
        for (std::size_t i = 0; i < kSamples; ++i) ASSERT_EQ(read[i], first[i] + second[i]) << "sample " << i;
        EXPECT_TRUE(temporaries().empty());
        test::WriteBytes(target, "the old recording");
    }
    {
        MixedRecording dropped(target);
        dropped.Add(0, Format(kRate), a.data(), 2 * kPiece);
        EXPECT_EQ(temporaries().size(), 1u);
    }
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(test::ReadBytes(target), "the old recording");
}

}  // namespace
}  // namespace vantra

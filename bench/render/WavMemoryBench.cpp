// The peak memory of vantra3-render playing a score to WAV, as the kernel
// counts it, at two lengths of the same music: the drawing's 2/4 march
// fixture with its music lines repeated, and eight times as many repeats.
// Reading a longer score takes more memory for its notes, whatever is done
// with it; each score is also converted to .vt3 (read and written, no
// sound) to measure that. The mix goes to the file as it is made, so the
// sound must add nothing that grows with the length: the benchmark fails
// (exit 1) when the WAV's peak grows by more than 8 MiB beyond what the
// conversion's peak grows (keeping the recording in memory grew it by
// 79 MiB an hour of sound). With the corpora present it also plays the
// tune book (every pipe-band tune converted to ABC, some four and a half
// hours) and reports its peak beside its length.
//
//   vantra_bench_wav_memory [REPEATS]     (the shorter score's repeats; 20)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LongScore.h"
#include "ProcessTiming.h"

namespace {

namespace fs = std::filesystem;

// Seconds of sound a WAV file of ours holds, from its 44-byte header.
double WavSeconds(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    unsigned char h[44] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
    const auto word = [&](int at) {
        return static_cast<double>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | std::uint32_t{h[at + 3]} << 24);
    };
    return word(28) > 0 ? word(40) / word(28) : 0;
}

struct Played {
    bench::Timing timing;
    double seconds = 0;
};

// Renders score to out; with a .wav, the seconds of sound it holds.
Played Render(const fs::path& score, const fs::path& out) {
    std::fflush(stdout);  // the child would print what is buffered again
    Played played{bench::Run({VANTRA_RENDER_BIN, score.string(), out.string()}), 0};
    if (out.extension() == ".wav") played.seconds = WavSeconds(out);
    fs::remove(out);
    return played;
}

void Report(const std::string& what, const Played& wav, const Played& converted) {
    std::printf("%s: %.0f s of sound (%.2f h), %.1f MiB peak, %.1f s wall, %.0fx real time; "
                "to .vt3: %.1f MiB peak\n",
                what.c_str(), wav.seconds, wav.seconds / 3600, wav.timing.peakMb, wav.timing.wallMs / 1000,
                wav.timing.wallMs > 0 ? wav.seconds * 1000 / wav.timing.wallMs : 0.0, converted.timing.peakMb);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path dir = fs::temp_directory_path() / ("vantra-bench-wav-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fixture = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" / "pipe-march-2-4.bww";
    std::ofstream(dir / "short.bww") << bench::RepeatMusic(fixture, repeats);
    std::ofstream(dir / "long.bww") << bench::RepeatMusic(fixture, 8 * repeats);
    std::printf("load %.1f\n", bench::Load());
    const Played shorter = Render(dir / "short.bww", dir / "short.wav");
    const Played longer = Render(dir / "long.bww", dir / "long.wav");
    const Played shorterRead = Render(dir / "short.bww", dir / "short.vt3");
    const Played longerRead = Render(dir / "long.bww", dir / "long.vt3");
    int result = 0;
    if (shorter.timing.status != 0 || longer.timing.status != 0 || shorter.seconds <= 0 || longer.seconds <= 0 ||
        shorterRead.timing.status != 0 || longerRead.timing.status != 0) {
        std::printf("a score was not rendered (exit %d, %d, %d and %d)\n", shorter.timing.status,
                    longer.timing.status, shorterRead.timing.status, longerRead.timing.status);
        result = 1;
    } else {
        Report("the march repeated " + std::to_string(repeats) + " times", shorter, shorterRead);
        Report("the march repeated " + std::to_string(8 * repeats) + " times", longer, longerRead);
        const double growth = longer.timing.peakMb - shorter.timing.peakMb;
        const double scoreGrowth = longerRead.timing.peakMb - shorterRead.timing.peakMb;
        const double hours = (longer.seconds - shorter.seconds) / 3600;
        const double bySound = growth - scoreGrowth;
        constexpr double kAllowedMb = 8.0;
        std::printf("peak growth to WAV: %.1f MiB for %.2f h more sound, of which the longer score's notes %.1f MiB "
                    "(its growth to .vt3): the sound adds %.1f MiB (%.1f MiB an hour); target: at most %.1f MiB: %s\n",
                    growth, hours, scoreGrowth, bySound, hours > 0 ? bySound / hours : 0.0, kAllowedMb,
                    bySound <= kAllowedMb ? "met" : "MISSED");
        if (bySound > kAllowedMb) result = 1;
    }
    const fs::path book = fs::path(VANTRA_CORPORA_DIR) / "abc" / "pipeband-music.bww2abc.abc";
    if (fs::exists(book)) {
        Report("the corpus tune book " + book.filename().string(), Render(book, dir / "book.wav"),
               Render(book, dir / "book.vt3"));
    } else {
        std::printf("no corpus tune book at %s: skipped\n", book.c_str());
    }
    fs::remove_all(dir);
    return result;
}

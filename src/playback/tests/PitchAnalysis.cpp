/*
 * Converts 16-bit PCM to doubles and measures it for the playback tests: the pitch of a steady
 * tone, the level at one frequency, the cents between two pitches, the lag between two signals,
 * and how far a mix strays from its limited sum. Every spectral measure uses Fft, an in-place
 * radix-2 transform. Magnitudes windows and zero-pads the samples to kFftSize. EstimatePitch then
 * scores candidate fundamentals on that spectrum, and PeakBin refines the winning peak to a
 * fraction of a bin. No state is kept between calls.
 */
#include "playback/tests/PitchAnalysis.h"

#include "playback/PcmMix.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace vantra::test {
namespace {

// 131072 points: at 11025 Hz a bin is 11025 / 131072, about 0.084 Hz. Samples past this length are
// dropped and shorter input is zero-padded.
constexpr std::size_t kFftSize = 1 << 17;

// Unscaled forward transform. The size must be a power of two, which both kFftSize and the n of
// LagSeconds are.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal permutation: j counts upward from the top bit, so it holds i with its bits
    // reversed. Swapping only when i < j exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Butterflies of doubling length; w steps through the powers of exp(-2πi/len).
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Magnitudes of the Hann-windowed, zero-padded spectrum.
std::vector<double> Magnitudes(const std::vector<double>& samples) {
    const std::size_t n = std::min(samples.size(), kFftSize);
    std::vector<std::complex<double>> a(kFftSize);
    for (std::size_t i = 0; i < n; ++i) {
        // The Hann window spans only the real samples, not the zero padding after them.
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        a[i] = samples[i] * w;
    }
    Fft(a);
    // For real input the upper half of the spectrum mirrors the lower, so only the lower half is
    // kept.
    std::vector<double> mags(kFftSize / 2);
    for (std::size_t i = 0; i < mags.size(); ++i) mags[i] = std::abs(a[i]);
    return mags;
}

// The peak near bin, located between bins by a parabola through the
// logarithms of the three highest bins.
double PeakBin(const std::vector<double>& mags, std::size_t bin, std::size_t reach) {
    std::size_t best = bin;
    // The search never starts below bin 1 and stops before the last bin, so the best-1 and best+1
    // neighbours read below always exist.
    for (std::size_t k = bin > reach ? bin - reach : 1; k <= bin + reach && k + 1 < mags.size(); ++k) {
        if (mags[k] > mags[best]) best = k;
    }
    const double a = std::log(mags[best - 1] + 1e-12);
    const double b = std::log(mags[best] + 1e-12);
    const double c = std::log(mags[best + 1] + 1e-12);
    const double denominator = a - 2 * b + c;
    // Example: logs a=0, b=1, c=0.5 give a denominator of -1.5 and an offset of 0.5 * -0.5 / -1.5
    // = +0.167 bin, leaning toward the louder neighbour c.
    return static_cast<double>(best) + (denominator == 0 ? 0 : 0.5 * (a - c) / denominator);
}

}  // namespace

std::vector<double> Pcm16ToDoubles(const unsigned char* data, std::size_t bytes) {
    std::vector<double> out(bytes / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Low byte first, read as signed and divided by 32768: bytes 0x00 0x80 give -32768, which
        // becomes -1.0. An odd trailing byte is ignored.
        out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8)) / 32768.0;
    }
    return out;
}

double EstimatePitch(const std::vector<double>& samples, double rate, double minHz, double maxHz) {
    const auto mags = Magnitudes(samples);
    const double binHz = rate / static_cast<double>(kFftSize);
    constexpr int kHarmonics = 4;
    std::size_t best = 0;
    double bestScore = -1;
    const auto first = static_cast<std::size_t>(minHz / binHz);
    // The cap keeps the fourth harmonic, k*4, below the last bin, so PeakBin still has a right
    // neighbour.
    const auto last = std::min(static_cast<std::size_t>(maxHz / binHz), (mags.size() - 2) / kHarmonics);
    for (std::size_t k = std::max<std::size_t>(first, 2); k <= last; ++k) {
        double score = 0;
        // A sum of logs is the log of the product of the four harmonic magnitudes. The 1e-9 keeps
        // the log finite on empty bins.
        for (int h = 1; h <= kHarmonics; ++h) score += std::log(mags[k * static_cast<std::size_t>(h)] + 1e-9);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    // Refine on the strongest of the first harmonics: its position divided by
    // its number is the most precise measure of the fundamental.
    const std::size_t reach = std::max<std::size_t>(2, best / 50);
    double bestLevel = -1;
    double pitch = static_cast<double>(best) * binHz;
    for (int h = 1; h <= kHarmonics; ++h) {
        const double peak = PeakBin(mags, best * static_cast<std::size_t>(h), reach * static_cast<std::size_t>(h));
        const double level = mags[static_cast<std::size_t>(std::lround(peak))];
        if (level > bestLevel) {
            bestLevel = level;
            // The harmonic's peak divided by its number: a second harmonic at 4401.2 bins gives a
            // fundamental of 2200.6 bins.
            pitch = peak * binHz / h;
        }
    }
    return pitch;
}

double RelativeLevel(const std::vector<double>& samples, double rate, double hz) {
    const auto mags = Magnitudes(samples);
    const double binHz = rate / static_cast<double>(kFftSize);
    const auto bin = static_cast<std::size_t>(std::lround(hz / binHz));
    double around = 0;
    // Takes the loudest bin within ±3 of the target, so a slightly detuned partial still counts.
    // The 1e-12 floor guards against division by zero on silence.
    for (std::size_t k = bin - 3; k <= bin + 3; ++k) around = std::max(around, mags[k]);
    return around / std::max(1e-12, *std::max_element(mags.begin(), mags.end()));
}

// 1200 cents per octave: 880 Hz against 440 Hz gives +1200, and 440 Hz against 880 Hz gives -1200.
double CentsBetween(double hz, double referenceHz) { return 1200.0 * std::log2(hz / referenceHz); }

double LagSeconds(const std::vector<double>& earlier, const std::vector<double>& later, double rate, double reach) {
    std::size_t n = 1;
    while (n < earlier.size() + later.size()) n <<= 1;
    std::vector<std::complex<double>> a(n), b(n);
    std::copy(earlier.begin(), earlier.end(), a.begin());
    std::copy(later.begin(), later.end(), b.begin());
    Fft(a);
    Fft(b);
    // The inverse transform of conj(A) B, through the forward one: entry k
    // is the sum of earlier[i] * later[i + k], negative k wrapped to the end.
    for (std::size_t i = 0; i < n; ++i) a[i] = std::conj(std::conj(a[i]) * b[i]);
    // Conjugating before and after a forward transform inverts it up to a factor of n. Taking
    // .real() below removes the outer conjugate, and the scale does not move the maximum.
    Fft(a);
    const auto most = static_cast<std::ptrdiff_t>(reach * rate);
    std::ptrdiff_t best = 0;
    double bestValue = -1e300;
    for (std::ptrdiff_t k = -most; k <= most; ++k) {
        // Negative lags sit at the end of the array, at index n + k.
        const double value = a[static_cast<std::size_t>(k < 0 ? static_cast<std::ptrdiff_t>(n) + k : k)].real();
        if (value > bestValue) {
            bestValue = value;
            best = k;
        }
    }
    return static_cast<double>(best) / rate;
}

std::size_t SamplesOffTheLimitedSum(const std::vector<double>& mix, const std::vector<double>& a,
                                    const std::vector<double>& b, double rate) {
    const double ceiling = PcmMix::kCeiling / 32768.0;
    // At 11025 Hz the attack is 56 samples and the release is 5513.
    const auto attack = static_cast<std::ptrdiff_t>(0.005 * rate) + 1;
    const auto release = static_cast<std::ptrdiff_t>(0.5 * rate) + 1;
    const auto n = static_cast<std::ptrdiff_t>(mix.size());
    std::vector<double> sum(mix.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // A track shorter than the mix counts as silence past its end.
        sum[u] = (u < a.size() ? a[u] : 0) + (u < b.size() ? b[u] : 0);
    }
    // Whether a sum past the ceiling lies within reach of each sample.
    std::vector<bool> nearPeak(mix.size(), false);
    // Starting beyond the release means no sample counts as near a peak before the first real one.
    std::ptrdiff_t lastPeak = -release - 1;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (std::abs(sum[static_cast<std::size_t>(i)]) > ceiling) lastPeak = i;
        nearPeak[static_cast<std::size_t>(i)] = i - lastPeak <= release;
    }
    std::ptrdiff_t nextPeak = n + attack + 1;
    // A backward pass marks the samples within the attack before each later peak.
    for (std::ptrdiff_t i = n - 1; i >= 0; --i) {
        if (std::abs(sum[static_cast<std::size_t>(i)]) > ceiling) nextPeak = i;
        if (nextPeak - i <= attack) nearPeak[static_cast<std::size_t>(i)] = true;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (std::abs(mix[i] - sum[i]) <= 1e-9) continue;
        // Lowered means: no louder than the sum plus one LSB, the same sign (or zero), and no
        // higher than the ceiling plus one LSB.
        const bool lowered = std::abs(mix[i]) <= std::abs(sum[i]) + 1.0 / 32768 && mix[i] * sum[i] >= 0 &&
                             std::abs(mix[i]) <= ceiling + 1.0 / 32768;
        // A differing sample is excused only if it lies near a peak and was lowered.
        if (!(nearPeak[i] && lowered)) ++differing;
    }
    return differing;
}

}  // namespace vantra::test

#pragma once

#include <vector>

namespace vantra::test {

// Samples of 16-bit little-endian mono PCM as doubles.
std::vector<double> Pcm16ToDoubles(const unsigned char* data, std::size_t bytes);

// How many samples of mix differ from the sum of a and b (a track shorter
// than the mix counts as silence past its end) by more than the mix's
// limiter may: near a sum past the ceiling (within the limiter's attack
// before and release after) a sample may be lowered toward silence, never
// raised, turned over or left past the ceiling.
std::size_t SamplesOffTheLimitedSum(const std::vector<double>& mix, const std::vector<double>& a,
                                    const std::vector<double>& b, double rate);

// The fundamental frequency of a steady tone, by FFT: a harmonic product
// spectrum over minHz..maxHz picks the fundamental (the loudest partial of a
// chanter is often a harmonic), then the strongest of its first harmonics,
// located to a fraction of a bin, gives the precise value.
double EstimatePitch(const std::vector<double>& samples, double rate, double minHz, double maxHz);

// The magnitude of the spectrum at hz relative to the loudest partial.
double RelativeLevel(const std::vector<double>& samples, double rate, double hz);

double CentsBetween(double hz, double referenceHz);

// How many seconds `later` sounds after `earlier` (negative: before), where
// their cross-correlation peaks within reach seconds either way.
double LagSeconds(const std::vector<double>& earlier, const std::vector<double>& later, double rate, double reach);

}  // namespace vantra::test

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// Number of gracenote values the sample library gives each sample set.
inline constexpr int kGraceValuesPerSet = 5;
// The set a sample gets when its description names none.
inline constexpr unsigned kDefaultGraceValue = 40;

// Reads the sample descriptions from the header of the sample library at
// library (the .mpl file: format mark, wave format, sample count, offset
// table, and per sample a description before its blocks). On success:
// sampleCount is the number of samples, descriptions holds one UTF-8 text per
// sample (type word, tab, display text; stored as Windows-1252) and graceSets
// gains five gracenote values per sample, sample after sample. A format mark
// below 65536 makes a library of no samples.
//
// The five values come from the type word, which may carry them after a
// colon ("Pipes:30,35,40,45,50"); a type word without a valid set (five whole
// numbers from 1 to 2000) gives five times kDefaultGraceValue.
//
// A file that cannot be opened or that ends early (a truncated header, an
// offset or description beyond the end) gives false with a readable reason in
// error; sampleCount, descriptions and graceSets are then left as they were.
// localeName and reserved are accepted for the callers' sake and not used:
// the descriptions are converted to UTF-8 whatever the locale.
bool LoadSampleDesc(const std::filesystem::path& library, std::string_view localeName, int& sampleCount,
                    std::vector<std::string>& descriptions, int reserved, std::vector<unsigned>& graceSets,
                    std::string* error = nullptr);

// The five gracenote values a description's type word gives (see above).
std::vector<unsigned> GraceSetOf(std::string_view description);

// The name of instrument number instrument (1 the library's first sample)
// as its description gives it, without the type word before the tab; empty
// for a number the descriptions do not hold.
std::string InstrumentNameOf(const std::vector<std::string>& descriptions, int instrument);

}  // namespace vantra

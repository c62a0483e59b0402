#pragma once

#include "formats/bww/BwwParser.h"
#include "formats/common/ImportResult.h"
#include "formats/common/ImportedScore.h"

#include <cstddef>
#include <string_view>

namespace vantra {

// Reads a whole BWW or BMW file. On success `score` holds every staff read
// (bad spots skipped and listed in the result); on failure it is left as it was.
class BwwReader {
public:
    // A note takes a hundred times more memory in the score than in the
    // file; the longest real tunes are a few KiB, so larger files are refused.
    static constexpr std::size_t kMaxBytes = std::size_t{512} << 10;
    static ImportResult Read(std::string_view bytes, BwwParser::Rules rules, const ImportDefaults& defaults,
                             ImportedScore& score);
    // The rules an extension takes: "bww" (without case) the .bww rules, any other the .bmw ones.
    static BwwParser::Rules RulesForExtension(std::string_view extension);
};

}  // namespace vantra

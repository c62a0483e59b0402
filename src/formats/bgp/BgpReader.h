#pragma once

#include "formats/common/ImportResult.h"
#include "formats/common/ImportedScore.h"

#include <cstddef>
#include <string_view>

namespace vantra {

// Reads a whole BGP file. On success `score` holds the title staff and the
// music staffs (bad spots skipped and listed in the result); on failure it is
// left as it was.
class BgpReader {
public:
    // Larger files are refused, as for BWW (see BwwReader::kMaxBytes).
    static constexpr std::size_t kMaxBytes = std::size_t{512} << 10;
    static ImportResult Read(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score);
};

}  // namespace vantra

#pragma once

#include "formats/common/ImportResult.h"
#include "formats/common/ImportedScore.h"

#include <string_view>

namespace vantra {

// Reads a whole BGP file. On success `score` holds the title staff and the
// music staffs (bad spots skipped and listed in the result); on failure it is
// left as it was.
class BgpReader {
public:
    static ImportResult Read(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score);
};

}  // namespace vantra

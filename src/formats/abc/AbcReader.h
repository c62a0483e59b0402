#pragma once

#include <cstddef>
#include <string_view>

#include "formats/abc/AbcImport.h"
#include "formats/common/ImportResult.h"

namespace vantra {

// Reads the bytes of a whole ABC file. The text is taken as UTF-8 when it is
// valid UTF-8 (as files of other programs usually are) and as Windows-1252
// otherwise.
class AbcReader {
public:
    // Fills result; a failure (a binary file, no memory) leaves it empty.
    // A tune book is read whole into one score; larger files are refused
    // (see BwwReader::kMaxBytes for why).
    static constexpr std::size_t kMaxBytes = std::size_t{2} << 20;
    static ImportResult Read(std::string_view bytes, const AbcReadOptions& options, AbcImport& result);

    // The shared records only, for the format table.
    static ImportResult ReadScore(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score);
};

}  // namespace vantra

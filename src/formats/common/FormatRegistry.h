#pragma once

#include "formats/common/ImportResult.h"
#include "formats/common/ImportedScore.h"

#include <filesystem>
#include <span>
#include <string_view>

namespace vantra {

enum class FileFormat { Bww, Bmw, Bgp };

// Reads the bytes of a whole file into `score`; on failure `score` is left as it was.
using TextScoreReader = ImportResult (*)(std::string_view bytes, const ImportDefaults& defaults,
                                         ImportedScore& score);

struct FormatEntry {
    std::string_view extension;  // lower case, without the dot
    FileFormat format;
    std::string_view description;
    TextScoreReader read;  // nullptr when the program cannot read the format
    bool canWrite;
    std::uintmax_t maxBytes;  // the largest file the reader takes
};

// The one table of the foreign formats: which extension opens with which
// reader and which can be written. Extensions compare without case.
class FormatRegistry {
public:
    static std::span<const FormatEntry> Entries();

    // The entry of an extension given with or without its dot ("bww", ".BMW").
    static const FormatEntry* FindByExtension(std::string_view extension);
    static const FormatEntry* FindForPath(const std::filesystem::path& path);

    // Reads a file of a registered format. A file that cannot be read at all
    // (unknown type, missing, unreadable, not the format) gives a failure whose
    // message names the file and says why.
    static ImportResult ImportFile(const std::filesystem::path& path, const ImportDefaults& defaults,
                                   ImportedScore& score);
};

}  // namespace vantra

#include "formats/common/FormatRegistry.h"

#include "formats/bgp/BgpReader.h"
#include "formats/bww/BwwReader.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"
#include "platform/Text.h"

#include <array>

namespace vantra {
namespace {

ImportResult ReadBww(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score) {
    return BwwReader::Read(bytes, BwwParser::Rules::Bww, defaults, score);
}

ImportResult ReadBmw(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score) {
    return BwwReader::Read(bytes, BwwParser::Rules::Bmw, defaults, score);
}

constexpr std::array<FormatEntry, 3> kFormats{{
    {"bww", FileFormat::Bww, "Bagpipe music text (*.bww)", &ReadBww, false, BwwReader::kMaxBytes},
    {"bmw", FileFormat::Bmw, "Bagpipe music text, older form (*.bmw)", &ReadBmw, false, BwwReader::kMaxBytes},
    {"bgp", FileFormat::Bgp, "BGP bagpipe tune (*.bgp)", &BgpReader::Read, false, BgpReader::kMaxBytes},
}};

}  // namespace

std::span<const FormatEntry> FormatRegistry::Entries() {
    return kFormats;
}

const FormatEntry* FormatRegistry::FindByExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
    }
    for (const FormatEntry& entry : kFormats) {
        if (text::EqualsNoCase(entry.extension, extension)) {
            return &entry;
        }
    }
    return nullptr;
}

const FormatEntry* FormatRegistry::FindForPath(const std::filesystem::path& path) {
    return FindByExtension(path.extension().string());
}

ImportResult FormatRegistry::ImportFile(const std::filesystem::path& path, const ImportDefaults& defaults,
                                        ImportedScore& score) {
    const FormatEntry* entry = FindForPath(path);
    if (!entry || !entry->read) {
        return ImportResult::Failure("Cannot open \"" + path.filename().string() +
                                     "\": files of this type cannot be read.");
    }
    std::string bytes;
    try {
        bytes = ReadWholeFile(path, entry->maxBytes);
    } catch (const FileError& error) {
        return ImportResult::Failure("Cannot open \"" + path.filename().string() + "\": " + error.Reason());
    }
    ImportResult result = entry->read(bytes, defaults, score);
    if (!result.Ok()) {
        result.SetMessage("Cannot open \"" + path.filename().string() + "\": " + result.Message());
    }
    return result;
}

}  // namespace vantra

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ReadFile.h"
#include "score/document/SaveType.h"

namespace vantra {

class CVantraDoc;

// The readers and writers of the foreign formats (ABC, MusicXML, BWW/BMW,
// BGP). The score library cannot reach them; the application hands the
// document an implementation that dispatches to the registry of formats.
class ForeignFormats {
public:
    virtual ~ForeignFormats() = default;

    // Reads the file (its whole content is given) into doc, an empty
    // document. extension is the lower-case extension without its dot. The
    // reader may take the content over (a MusicXML file is parsed where it
    // lies and freed once its score is built): it is left unspecified. On
    // failure returns false and says why in error.
    virtual bool Import(CVantraDoc& doc, const std::filesystem::path& path, std::string_view extension,
                        std::string& content, std::string& error) = 0;

    // Reads the file at path into doc as Import does with its content,
    // opened as every file a user names is (FileError when it cannot be):
    // here read whole; a reader may read it in fragments instead, so that a
    // long score is not held whole as text beside the score built from it.
    virtual bool ImportFile(CVantraDoc& doc, const std::filesystem::path& path, std::string_view extension,
                            std::string& error) {
        std::string content = ReadWholeFile(path, MaxInputBytes(extension));
        return Import(doc, path, extension, content, error);
    }

    // The most that is read of a file with this extension (lower case,
    // without its dot): a larger file is refused before it is read.
    virtual std::uintmax_t MaxInputBytes(std::string_view) const { return kDefaultReadLimit; }

    // The content of doc written as type (Abc or MusicXml), or nullopt with
    // the reason in error. The document writes the bytes safely itself.
    virtual std::optional<std::string> Export(const CVantraDoc& doc, SaveType type, std::string& error) = 0;

    // What the last successful import skipped over, one line per bad spot
    // (where it is and what was wrong), for the user; empty when the file
    // was read whole.
    virtual const std::string& Warnings() const {
        static const std::string none;
        return none;
    }
};

}  // namespace vantra

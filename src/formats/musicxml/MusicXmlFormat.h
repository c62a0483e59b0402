#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/common/ImportResult.h"
#include "formats/musicxml/MusicXmlExportOptions.h"
#include "formats/musicxml/MusicXmlImportState.h"

namespace vantra {

class CVantraDoc;
class MusicXmlSource;

// The MusicXML entry points for the document's foreign-format hook.
class MusicXmlFormat {
public:
    // Reads a whole file (plain or gzip-compressed) into doc, a fresh
    // document. A failure leaves doc as it was and names the reason.
    static ImportResult Import(CVantraDoc& doc, std::string_view bytes, const MusicXmlImportOptions& options);
    // The same with the file's bytes handed over: they are parsed where
    // they lie and freed with the tree once the score is built.
    static ImportResult ImportText(CVantraDoc& doc, std::string&& bytes,
                                   const MusicXmlImportOptions& options);
    // The same with the file's text read from source, a measure at a time
    // where it can be: neither its whole text nor its whole tree is held.
    static ImportResult ImportSource(CVantraDoc& doc, MusicXmlSource& source, const MusicXmlImportOptions& options);
    // The score as a MusicXML 2.0 file, or nullopt with the reason.
    static std::optional<std::string> Export(const CVantraDoc& doc, const MusicXmlExportOptions& options,
                                             std::string& error);
};

}  // namespace vantra

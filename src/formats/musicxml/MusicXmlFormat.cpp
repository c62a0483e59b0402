#include "formats/musicxml/MusicXmlFormat.h"

#include <new>

#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"

namespace vantra {

ImportResult MusicXmlFormat::Import(CVantraDoc& doc, std::string_view bytes, const MusicXmlImportOptions& options) {
    try {
        return MusicXmlImporter::Read(doc, bytes, options);
    } catch (const std::bad_alloc&) {
        return ImportResult::Failure("Error processing xml file\n" + options.path + "\nnot enough memory");
    }
}

std::optional<std::string> MusicXmlFormat::Export(const CVantraDoc& doc, const MusicXmlExportOptions& options,
                                                  std::string& error) {
    try {
        return MusicXmlExporter::Write(doc, options);
    } catch (const std::bad_alloc&) {
        error = "not enough memory to build the MusicXML file";
    } catch (const std::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

}  // namespace vantra

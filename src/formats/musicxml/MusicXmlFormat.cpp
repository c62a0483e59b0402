/*
 * Wraps the MusicXML importer and exporter for the document's format hook. Running out of memory
 * becomes a failure result or error text instead of an exception. Successful imports also mark the
 * document as imported.
 */
#include "formats/musicxml/MusicXmlFormat.h"

#include <new>

#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "score/document/CVantraDoc.h"

namespace vantra {

ImportResult MusicXmlFormat::Import(CVantraDoc& doc, std::string_view bytes, const MusicXmlImportOptions& options) {
    try {
        // The bytes are copied into a string the reader can own and parse in place. A copy too
        // large for memory fails just like the read.
        return ImportText(doc, std::string(bytes), options);
    } catch (const std::bad_alloc&) {
        return ImportResult::Failure("There is not enough memory to read the file.");
    }
}

namespace {

template <class Read>
ImportResult Imported(CVantraDoc& doc, Read read) {
    try {
        ImportResult result = read();
        // The reader's bar widths are first guesses: the bars are measured
        // and shared over their lines once, as for every foreign format.
        if (result.Ok()) doc.m_imported = 1;
        return result;
    } catch (const std::bad_alloc&) {
        return ImportResult::Failure("There is not enough memory to read the file.");
    }
}

}  // namespace

ImportResult MusicXmlFormat::ImportText(CVantraDoc& doc, std::string&& bytes,
                                        const MusicXmlImportOptions& options) {
    return Imported(doc, [&] { return MusicXmlImporter::ReadText(doc, std::move(bytes), options); });
}

ImportResult MusicXmlFormat::ImportSource(CVantraDoc& doc, MusicXmlSource& source,
                                          const MusicXmlImportOptions& options) {
    return Imported(doc, [&] { return MusicXmlImporter::ReadSource(doc, source, options); });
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

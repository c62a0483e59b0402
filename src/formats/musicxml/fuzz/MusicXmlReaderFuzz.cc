// libFuzzer target for the MusicXML reader: any bytes, plain or gzip, are
// parsed and imported into a fresh document, then written out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/musicxml/MusicXmlExporter.h"
#include "formats/musicxml/MusicXmlImporter.h"
#include "score/document/CVantraDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantra::CVantraDoc doc;
    doc.OnNewDocument();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vantra::ImportResult result = vantra::MusicXmlImporter::Read(doc, bytes, vantra::MusicXmlImportOptions{});
    if (result.Ok()) {
        vantra::MusicXmlExportOptions options;
        options.encodingDate = "2026-01-01";
        (void)vantra::MusicXmlExporter::Write(doc, options);
    }
    return 0;
}

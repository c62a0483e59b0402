// libFuzzer entry for the ABC reader: every input is read as an ABC file,
// built into a score, written back as ABC and read once more. Built with
// -DVANTRA_FUZZ=ON and clang (the source ends in .cc so that the library's
// source glob leaves it out).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcWriter.h"
#include "score/document/CVantraDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vantra::AbcReadOptions options;
    vantra::CVantraDoc doc;
    if (!vantra::AbcDocumentBuilder::ReadInto(doc, bytes, options, vantra::ImportBuildSettings()).Ok()) return 0;
    const std::string written = vantra::AbcWriter::WriteDocument(doc, vantra::AbcWriterOptions());
    vantra::CVantraDoc again;
    vantra::AbcDocumentBuilder::ReadInto(again, written, options, vantra::ImportBuildSettings());
    return 0;
}

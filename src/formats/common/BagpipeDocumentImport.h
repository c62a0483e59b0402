#pragma once

#include "formats/common/ImportResult.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vantra {

class CVantraDoc;

// Reads a bagpipe text file (.bww, .bmw, .bgp) into a document: the reader of
// the format registry makes the imported score, the builder its staffs, and
// the document takes them with the defaults, footer and unit length the file
// set. A file that cannot be read adds no staff.
class BagpipeDocumentImport {
public:
    // extension: with or without its dot, any case. gracenoteLengths: the
    // application's gracenote values (index 0 the default, 1-9 the shapes).
    static ImportResult Import(CVantraDoc& doc, std::string_view extension, std::string_view bytes,
                               const std::array<uint16_t, 10>& gracenoteLengths);
};

}  // namespace vantra

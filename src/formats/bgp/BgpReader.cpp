/*
 * Parses BGP text into a local score, with the parser recording skipped spots in the shared
 * result. That score is moved into the caller's only after a parse that produced staffs, so every
 * failure, including a too-large, binary or out-of-memory read, leaves the caller's score as it
 * was.
 */
#include "formats/bgp/BgpReader.h"

#include "formats/bgp/BgpParser.h"
#include "formats/common/TextLines.h"

#include <new>

namespace vantra {

ImportResult BgpReader::Read(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score) {
    if (bytes.size() > kMaxBytes) return ImportResult::TooLarge(kMaxBytes);
    if (TextLines::LooksBinary(bytes)) {
        return ImportResult::Failure("The file is not a BGP bagpipe tune.");
    }
    ImportedScore read;
    ImportResult result = ImportResult::Success();
    BgpParser parser(defaults, read, result);
    try {
        parser.Parse(TextLines::FromBytes(bytes));
    } catch (const std::bad_alloc&) {
        return ImportResult::Failure("The file is too large to be read: out of memory.");
    }
    if (read.staffs.empty()) {
        return ImportResult::Failure("The file holds no tune: it has no title line.");
    }
    // Skipped spots do not make the read fail; they only add this message above the listed
    // problems.
    if (!result.Problems().empty()) {
        result.SetMessage("Some parts of the file could not be read and were skipped:");
    }
    score = std::move(read);
    return result;
}

}  // namespace vantra

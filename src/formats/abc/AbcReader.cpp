/*
 * Turns the raw bytes of an ABC file into an AbcImport and an ImportResult: Read checks size and
 * binary content, decodes the text, feeds each line to an AbcParser, then moves the parser's
 * notices into the returned status. ReadScore wraps Read with default options and keeps only the
 * score.
 */
#include "formats/abc/AbcReader.h"

#include <new>

#include "formats/abc/AbcParser.h"
#include "formats/common/TextEncoding.h"
#include "formats/common/TextLines.h"

namespace vantra {

ImportResult AbcReader::Read(std::string_view bytes, const AbcReadOptions& options, AbcImport& result) {
    // The size limit is tested before the binary check, so an oversized file is refused without
    // scanning its bytes.
    if (bytes.size() > kMaxBytes) return ImportResult::TooLarge(kMaxBytes);
    if (TextLines::LooksBinary(bytes)) return ImportResult::Failure("This is not an ABC text file.");
    AbcParser parser(options);
    try {
        for (const std::string& line : TextLines::Split(TextEncoding::DecodeUtf8OrWindows1252(bytes))) {
            parser.ReadLine(line);
        }
        result = parser.Finish();
    } catch (const std::bad_alloc&) {
        result = AbcImport();
        return ImportResult::Failure("Not enough memory to read the file (line " +
                                     std::to_string(parser.LineNumber()) + ").");
    }
    ImportResult status = ImportResult::Success();
    // Clamps and skips the parser recorded become problems of a successful status; result is left
    // without notices.
    for (ImportProblem& notice : result.notices) status.AddProblem(std::move(notice));
    result.notices.clear();
    return status;
}

ImportResult AbcReader::ReadScore(std::string_view bytes, const ImportDefaults& defaults, ImportedScore& score) {
    AbcReadOptions options;
    options.defaults = defaults;
    AbcImport result;
    ImportResult status = Read(bytes, options, result);
    // score is only overwritten on success, so a failed read leaves the caller's score as it was.
    if (status.Ok()) score = std::move(result.score);
    return status;
}

}  // namespace vantra

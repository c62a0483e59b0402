/*
 * Checks the input's size and whether it looks binary, then runs BwwParser over the file's lines
 * into a local score. The result is handed to the caller only if at least one staff was read.
 * Problems the parser recorded are returned either under a partial-success message or attached to
 * the failure.
 */
#include "formats/bww/BwwReader.h"

#include "formats/common/TextLines.h"

#include <new>
#include "platform/Text.h"

namespace vantra {

ImportResult BwwReader::Read(std::string_view bytes, BwwParser::Rules rules, const ImportDefaults& defaults,
                             ImportedScore& score) {
    // Refused before splitting into lines, so oversized input is never parsed.
    if (bytes.size() > kMaxBytes) return ImportResult::TooLarge(kMaxBytes);
    if (TextLines::LooksBinary(bytes)) {
        return ImportResult::Failure("The file is not a bagpipe music text file.");
    }
    // Parsed apart from `score` so that any failure leaves the caller's score unchanged.
    ImportedScore read;
    ImportResult result = ImportResult::Success();
    BwwParser parser(rules, defaults, read, result);
    try {
        parser.Parse(TextLines::FromBytes(bytes));
    } catch (const std::bad_alloc&) {
        return ImportResult::Failure("The file is too large to be read: out of memory.");
    }
    if (read.staffs.empty()) {
        ImportResult failure =
            ImportResult::Failure("The file holds no tune: no title and no music staff were found.");
        for (const ImportProblem& problem : result.Problems()) {
            failure.AddProblem(problem);
        }
        return failure;
    }
    if (!result.Problems().empty()) {
        result.SetMessage("Some parts of the file could not be read and were skipped:");
    }
    score = std::move(read);
    return result;
}

BwwParser::Rules BwwReader::RulesForExtension(std::string_view extension) {
    if (!extension.empty() && extension[0] == '.') {
        extension.remove_prefix(1);
    }
    // For example ".BWW" and "bww" pick the .bww rules, while "" or ".txt" pick .bmw.
    return text::EqualsNoCase(extension, "bww") ? BwwParser::Rules::Bww : BwwParser::Rules::Bmw;
}

}  // namespace vantra

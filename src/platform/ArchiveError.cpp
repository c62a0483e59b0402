/*
 * Builds ArchiveError messages from a fixed text for each cause plus an optional detail, and keeps
 * the cause for callers to test.
 */
#include "platform/ArchiveError.h"

namespace vantra {
namespace {

std::string BuildMessage(ArchiveError::Cause cause, const std::string& detail) {
    std::string text = ArchiveError::CauseText(cause);
    // For example, EndOfFile with detail "4 bytes needed" gives "Unexpected end of file while
    // reading the archive: 4 bytes needed".
    if (!detail.empty()) text += ": " + detail;
    return text;
}

}  // namespace

ArchiveError::ArchiveError(Cause cause, const std::string& detail)
    : std::runtime_error(BuildMessage(cause, detail)), m_cause(cause) {}

std::string ArchiveError::CauseText(Cause cause) {
    switch (cause) {
        case Cause::None:
            return "No error in the archive";
        case Cause::Generic:
            return "The archive could not be read or written";
        case Cause::ReadOnly:
            return "An attempt was made to write to an archive opened for reading";
        case Cause::EndOfFile:
            return "Unexpected end of file while reading the archive";
        case Cause::WriteOnly:
            return "An attempt was made to read from an archive opened for writing";
        case Cause::BadIndex:
            return "The archive has an invalid format (bad index)";
        case Cause::BadClass:
            return "The archive holds an object of an unexpected or unknown class";
        case Cause::BadSchema:
            return "The archive holds an object of an unsupported version (bad schema)";
    }
    // Reached only for a Cause value outside the listed enumerators.
    return "Unknown archive error";
}

}  // namespace vantra

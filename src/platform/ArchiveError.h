#pragma once

#include <stdexcept>
#include <string>

namespace vantra {

// Thrown when an archive cannot be read or written: the stored bytes end
// early, name a class the program does not know, or refer to something that
// was never stored. The cause numbers are those of the classic archive
// exception, so messages and callers can keep testing for them.
class ArchiveError : public std::runtime_error {
public:
    enum class Cause {
        None = 0,
        Generic = 1,
        ReadOnly = 2,
        EndOfFile = 3,
        WriteOnly = 4,
        BadIndex = 5,
        BadClass = 6,
        BadSchema = 7,
    };

    // The message names the cause; detail, when given, is appended.
    explicit ArchiveError(Cause cause, const std::string& detail = {});

    Cause GetCause() const { return m_cause; }

    // The user-readable text of a cause ("unexpected end of file", ...).
    static std::string CauseText(Cause cause);

private:
    Cause m_cause;
};

}  // namespace vantra

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vantra {

// One bad spot found while importing: where it is, what was wrong and what
// the reader did about it.
struct ImportProblem {
    int line = 0;    // 1-based line of the file, 0 when not tied to a line
    int column = 0;  // 1-based column, 0 when unknown
    std::string what;
    std::string action;

    bool operator==(const ImportProblem&) const = default;
};

// The outcome of reading a foreign file. A failed import built nothing; a
// successful one may still carry the problems it skipped over.
class ImportResult {
public:
    static ImportResult Success() { return ImportResult(true, {}); }
    static ImportResult Failure(std::string message) { return ImportResult(false, std::move(message)); }
    // The failure of a reader handed more bytes than it takes (cap, in bytes,
    // a whole number of KiB).
    static ImportResult TooLarge(std::size_t cap);

    bool Ok() const { return m_ok; }
    // The main message for the user: empty on a clean success.
    const std::string& Message() const { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }

    const std::vector<ImportProblem>& Problems() const { return m_problems; }
    void AddProblem(int line, int column, std::string what, std::string action);
    void AddProblem(ImportProblem problem) { m_problems.push_back(std::move(problem)); }

    // The message followed by one line per problem, at most maxProblems of
    // them and a count of the rest: the text a message box shows.
    std::string UserText(size_t maxProblems = 20) const;

private:
    ImportResult(bool ok, std::string message) : m_ok(ok), m_message(std::move(message)) {}

    bool m_ok;
    std::string m_message;
    std::vector<ImportProblem> m_problems;
};

}  // namespace vantra

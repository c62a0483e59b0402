#include "formats/common/ImportResult.h"

#include "platform/Text.h"

namespace vantra {

ImportResult ImportResult::TooLarge(std::size_t cap) {
    return Failure("The file is larger than " + std::to_string(cap >> 10) +
                   " KiB, the most this program reads of this type of file.");
}

namespace {

std::string ProblemLine(const ImportProblem& problem) {
    std::string text;
    if (problem.line > 0) {
        text = "Line " + text::FormatInt(problem.line);
        if (problem.column > 0) {
            text += ", column " + text::FormatInt(problem.column);
        }
        text += ": ";
    }
    text += problem.what;
    if (!problem.action.empty()) {
        text += " (" + problem.action + ")";
    }
    return text;
}

}  // namespace

void ImportResult::AddProblem(int line, int column, std::string what, std::string action) {
    m_problems.push_back(ImportProblem{line, column, std::move(what), std::move(action)});
}

std::string ImportResult::UserText(size_t maxProblems) const {
    std::string text = m_message;
    size_t shown = 0;
    for (const ImportProblem& problem : m_problems) {
        if (shown == maxProblems) {
            break;
        }
        if (!text.empty()) {
            text += '\n';
        }
        text += ProblemLine(problem);
        ++shown;
    }
    if (m_problems.size() > shown) {
        text += "\n... and " + text::FormatInt(static_cast<long long>(m_problems.size() - shown)) + " more";
    }
    return text;
}

}  // namespace vantra

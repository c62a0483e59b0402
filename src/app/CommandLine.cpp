/*
 * Turns the arguments after the program name into a CommandLine. The whole line is checked first
 * for the two forms that stand alone, and only then is each remaining argument read as a possible
 * file.
 */
#include "app/CommandLine.h"

#include "platform/Text.h"

namespace vantra {
namespace {

// "-x..." is a flag. "/x..." is a flag only when letters alone follow the
// slash: an absolute path such as "/home/tune.vt3" names a file.
bool IsFlag(const std::string& arg) {
    // A lone "-" or "/" is too short to be a flag, so it is kept as a file name.
    if (arg.size() < 2) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    for (size_t i = 1; i < arg.size(); ++i) {
        const char c = arg[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

bool IsRegisterFlag(const std::string& arg) {
    return IsFlag(arg) && text::EqualsNoCase(std::string_view(arg).substr(1), "Regserver");
}

}  // namespace

std::string CommandLine::Join(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        line += arg;
    }
    return line;
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine result;
    const std::string whole = Join(args);
    // Comparing the joined line rather than each argument means "/f" counts only when nothing else
    // is given; "/f tune.vt3" falls through and opens tune.vt3.
    if (text::EqualsNoCase(whole, "/f") || text::EqualsNoCase(whole, "-f")) {
        result.action = Action::OpenNothing;
        return result;
    }
    if (args.size() == 1 && IsRegisterFlag(args[0])) {
        result.action = Action::Register;
        result.showSplash = false;
        return result;
    }
    for (const std::string& arg : args) {
        if (IsFlag(arg) || arg.empty()) continue;
        result.action = Action::OpenFile;
        result.files.push_back(arg);
    }
    return result;
}

}  // namespace vantra

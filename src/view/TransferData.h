#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// What a copy puts on the clipboard or a drag carries, and what a paste or
// a drop offers: the bytes of each of the program's formats present, by
// format name, and the score files a file manager drops.
struct TransferData {
    static constexpr std::string_view kStaff = "Vantra Staff";
    static constexpr std::string_view kBar = "Vantra Bar";
    static constexpr std::string_view kNote = "Vantra Note";
    static constexpr std::string_view kCollection = "Vantra Collection";
    // Beside bars and notes: the kind of staff they were copied from
    // ("pipe", "drum" or "other"), so that drum music is not pasted into
    // the pipes' staff, nor pipe music into a drum staff.
    static constexpr std::string_view kStaffKind = "Vantra Staff Kind";

    std::map<std::string, std::string, std::less<>> formats;
    std::vector<std::string> files;

    bool Has(std::string_view format) const { return formats.find(format) != formats.end(); }
    const std::string* Get(std::string_view format) const {
        auto it = formats.find(format);
        return it != formats.end() ? &it->second : nullptr;
    }
    bool IsEmpty() const { return formats.empty() && files.empty(); }
    // The score-file paths of collection rows: one row a line (CR LF or
    // LF), TAB-separated values of which the sixth is the path; the rows
    // end at an empty line, a NUL byte or the end.
    static std::vector<std::string> CollectionRowFiles(std::string_view rows);
};

// The result of a paste or a drop: whether anything went in, the message
// for a payload that could not be read, and the score files to open.
struct PasteOutcome {
    bool done = false;
    std::string error;
    std::vector<std::string> filesToOpen;
};

}  // namespace vantra

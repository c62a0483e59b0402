#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantra {

// The file choosers the application's commands use. The program shows Qt
// dialogs; tests answer from a script.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Several existing files; empty when cancelled. filters are dialog name
    // filters ("Vantra3 Files (*.vt3)"); filterIndex is the filter shown
    // first on entry and the one last shown on return.
    virtual std::vector<std::string> OpenFiles(const std::string& title, const std::vector<std::string>& filters,
                                               const std::string& folder, int& filterIndex) = 0;
    // One path to save to; nullopt when cancelled. filterIndex as above.
    virtual std::optional<std::string> SaveFile(const std::string& title, const std::vector<std::string>& filters,
                                                const std::string& proposed, int& filterIndex) = 0;
};

}  // namespace vantra

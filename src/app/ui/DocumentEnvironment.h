#pragma once

#include <functional>
#include <string>

#include "score/document/DocumentDefaults.h"
#include "score/document/SaveType.h"

namespace vantra {

class UiServices;
class SettingsStore;
class FileDialogs;
class ForeignFormats;

// What the application hands every document it makes (not owned).
struct DocumentEnvironment {
    UiServices* ui = nullptr;
    SettingsStore* store = nullptr;
    FileDialogs* dialogs = nullptr;
    ForeignFormats* foreignFormats = nullptr;  // null until the foreign formats are linked
    const DocumentDefaults* defaults = nullptr;
    std::function<bool()> isCtrlDown;
    // Told when a save changed a score's type, with the path saved to.
    std::function<void(class AppDocument&, SaveType, const std::string&)> saveTypeChanged;
    // Told before a score is saved as .vtm or .abc (shows the file-type
    // notice when it is due).
    std::function<void(SaveType)> fileTypeNotice;
};

}  // namespace vantra

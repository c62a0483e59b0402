#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Size.h"
#include "score/document/SaveType.h"

namespace vantra {

class UiServices;
class SettingsStore;
class ForeignFormats;
struct DocumentDefaults;

// The paper of the default printer, as the print system reports it.
struct PrinterPaper {
    uint16_t paperCode = 9;     // the printer's paper-size code
    uint16_t orientation = 1;   // 1 portrait, 2 landscape
    Size paperSize = {2100, 2970};  // 0.1 mm
};

// What a score document uses from outside the score library. Every member
// may stay unset: the document then works headless with built-in defaults,
// no printer, no foreign formats and no prompts (message boxes answer their
// default button).
struct DocumentServices {
    UiServices* ui = nullptr;                     // not owned
    const DocumentDefaults* defaults = nullptr;   // not owned; null: built-in defaults
    ForeignFormats* foreignFormats = nullptr;     // not owned
    SettingsStore* store = nullptr;               // remembers "Settings"/"SaveDir"

    // The default printer's paper; nullopt (or unset) when there is no printer.
    std::function<std::optional<PrinterPaper>()> defaultPrinter;

    // The save dialog: may change path; returns the chosen type (None when
    // cancelled). nonPipe is 1 when the score holds a staff that is not a
    // pipe staff, -1 for Export; noPath is 1 when no path was given.
    std::function<SaveType(std::string& path, int nonPipe, int noPath)> promptSave;

    // The file-type notice shown before saving as .vtm or .abc.
    std::function<void(SaveType)> fileTypeNotice;

    // Told when a save changes the document's type, so that the frame can
    // move it to the template of the new extension and change its icon.
    std::function<void(SaveType type, const std::string& path)> saveTypeChanged;

    // Whether Ctrl is held (skips the title-based name in Save As).
    std::function<bool()> isCtrlDown;
};

}  // namespace vantra

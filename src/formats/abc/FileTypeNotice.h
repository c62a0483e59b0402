#pragma once

#include <functional>
#include <string_view>

#include "score/document/SaveType.h"

namespace vantra {

class ConfigSettingsTable;

// How the file-type notice ended: OK or not, and its check box.
struct FileTypeNoticeAnswer {
    bool ok = false;
    bool doNotTellAgain = false;
};

// The notice shown before a score is saved as ABC or .vtm: these formats
// lose complex formatting and will be dropped later. The user can turn it
// off with its check box; the choice is kept in setting 10. The notice
// never stops the save. The dialog itself belongs to the application;
// this class decides when it shows and what its answer changes.
class FileTypeNotice {
public:
    static constexpr int kSetting = 10;
    static constexpr std::string_view kCaption = "File Type Deprecation";
    static constexpr std::string_view kMessage =
        "Saving in ABC or VTM format will NOT be supported in the next version of Vantra3 because of limitations "
        "saving complex formatting schemes. Some of the complex formatting may be lost if you continue to save in "
        "ABC or VTM format.";
    static constexpr std::string_view kRecommendation = "We recommend that you switch to using the default VT3 format.";
    static constexpr std::string_view kReadingNote = "Reading ABC & VTM format will continue to be supported however.";
    static constexpr std::string_view kCheckBox = "Do not tell me this again.";

    // Reads the notice flag from setting 10 (not 0: the notice is on).
    explicit FileTypeNotice(ConfigSettingsTable& settings);

    bool IsOn() const { return m_on; }

    // Whether the notice shows before a save of this type.
    static bool IsDue(bool on, SaveType type) { return on && (type == SaveType::Legacy || type == SaveType::Abc); }
    // Whether an answer turns the notice off: OK with the box checked.
    static bool TurnsOff(const FileTypeNoticeAnswer& answer) { return answer.ok && answer.doNotTellAgain; }

    // Before a save: shows the notice through show when it is due and, when
    // the answer turns it off, writes "0" into setting 10.
    void BeforeSave(SaveType type, const std::function<FileTypeNoticeAnswer()>& show);

private:
    ConfigSettingsTable& m_settings;
    bool m_on;
};

}  // namespace vantra

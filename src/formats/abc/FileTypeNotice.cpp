#include "formats/abc/FileTypeNotice.h"

#include "settings/ConfigSettingsTable.h"

namespace vantra {

FileTypeNotice::FileTypeNotice(ConfigSettingsTable& settings)
    : m_settings(settings), m_on(settings.GetSettingInt(kSetting) != 0) {}

void FileTypeNotice::BeforeSave(SaveType type, const std::function<FileTypeNoticeAnswer()>& show) {
    if (!IsDue(m_on, type) || !show) return;
    if (!TurnsOff(show())) return;
    m_settings.SetSettingString(kSetting, "0", 0);
    m_on = false;
}

}  // namespace vantra

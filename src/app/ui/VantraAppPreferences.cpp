// Edit > Preferences and a score's Header & Footer sheet.
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "formats/common/ForeignFormatDispatcher.h"
#include "playback/AudioOutput.h"
#include "playback/PlaybackEngine.h"
#include "prefs/HeaderFooterSheet.h"
#include "prefs/PreferencesSheet.h"
#include "score/document/CVantraDoc.h"
#include "settings/TableSettingsReader.h"

namespace vantra {

std::array<uint16_t, 10> VantraApp::GracenoteLengths() const {
    std::array<uint16_t, 10> lengths{};
    for (size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = static_cast<uint16_t>(m_settings.Fields().m_graceTable[i]);
    }
    return lengths;
}

void VantraApp::OnSettingsApplied() {
    m_documentDefaults = DocumentDefaults::FromSettings(TableSettingsReader(m_settings.Settings()));
    if (m_formats) m_formats->SetGracenoteLengths(GracenoteLengths());
    RefreshViewState();
}

void VantraApp::OnPreferences() {
    PreferencesSheet::Options options;
    if (std::unique_ptr<AudioOutput> output = m_playback ? m_playback->MakeOutput() : nullptr) {
        for (const AudioDeviceInfo& device : output->ListDevices()) options.devices.push_back(device.name);
    }
    options.applied = [this] { OnSettingsApplied(); };
    PreferencesSheet sheet(m_settings, std::move(options), m_frame.get());
    sheet.Run();
    if (ChildFrame* frame = m_frame->Documents()->ActiveFrame()) frame->setFocus();
}

void VantraApp::OnHeaderFooter(AppDocument* doc) {
    CVantraDoc* score = doc->Score();
    if (!score) return;
    HeaderFooterSheet sheet(*score, m_settings.Settings(), m_store, m_frame.get());
    if (sheet.Run()) {
        if (ChildFrame* frame = FrameOf(doc)) frame->RefreshView();
    }
}

}  // namespace vantra

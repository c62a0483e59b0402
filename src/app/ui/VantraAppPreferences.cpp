// Edit > Preferences and a score's Header & Footer sheet.
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "view/ui/ShortcutPanelsWidget.h"
#include "app/ui/VantraApp.h"
#include "formats/common/ForeignFormatDispatcher.h"
#include "input/KeyBindingTable.h"
#include "input/ui/KeyboardPage.h"
#include "playback/AudioOutput.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/SamplesPage.h"
#include "prefs/HeaderFooterSheet.h"
#include "prefs/HostedPage.h"
#include "prefs/PreferencesSheet.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"

namespace vantra {

std::array<uint16_t, 10> VantraApp::GracenoteLengths() const {
    std::array<uint16_t, 10> lengths{};
    for (size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = static_cast<uint16_t>(m_settings.Fields().m_graceTable[i]);
    }
    return lengths;
}

void VantraApp::OnSettingsApplied() {
    m_documentDefaults = MakeDocumentDefaults();
    if (m_formats) m_formats->SetGracenoteLengths(GracenoteLengths());
    // The open scores take the defaults for what is inserted into them and
    // their header and footer fonts; their page stays (File > Page Setup).
    for (AppDocument* doc : Documents()) {
        if (CVantraDoc* score = doc->Score()) score->TakeConfiguredDefaults();
    }
    RefreshViewState();
    m_frame->ApplyMenuTheme(m_settings.Fields().m_nMenuStyle);
    // The panels' time-signature lists offer what the Format page added,
    // and their tips take the General page's delay.
    m_frame->ShortcutPanels()->Refresh();
    m_frame->ShortcutPanels()->SetupTooltips(Settings().GetSettingInt(129), Settings().GetSettingInt(130));
    // The sample library and output device of the settings, for the next playback.
    if (!IsPlaying()) ConfigurePlayback();
}

void VantraApp::OnPreferences() {
    PreferencesSheet::Options options;
    if (std::unique_ptr<AudioOutput> output = m_playback ? m_playback->MakeOutput() : nullptr) {
        for (const AudioDeviceInfo& device : output->ListDevices()) options.devices.push_back(device.name);
    }
    options.applied = [this] { OnSettingsApplied(); };
    // A menu format chosen on the General page shows at once; the one
    // kept in the settings comes back when the sheet closes.
    options.menuStyleChosen = [this](int style) { m_frame->ApplyMenuTheme(style); };
    // The Samples page saves a changed library on Apply and OK.
    SamplesPage* samples = MakeSamplesPage(nullptr);
    auto* samplesPage = new HostedPage(0, QStringLiteral("Samples"), samples, [samples] {
        if (samples->Library().Unsaved()) samples->Save();
    });
    connect(samples, &SamplesPage::edited, samplesPage, [samplesPage] { samplesPage->SetModified(); });
    // The Sound page offers the samples as the Samples page lists them now.
    options.sampleNames = [samples] { return samples->Library().Descriptions(); };
    options.extraPages.push_back(samplesPage);
    // The Keyboard page saves a changed map on Apply and OK, and the
    // program takes its keys at once.
    KeyboardPage* keys = MakeKeyboardPage(nullptr);
    auto* keysPage = new HostedPage(0, QStringLiteral("Keyboard"), keys, [this, keys] {
        if (keys->CommitPendingEdit() && keys->Model().IsModified() && keys->SaveMap()) {
            UseSavedKeyboardMap(keys->Model().MapFile());
        }
    });
    // A recorded macro is put in before the page is hosted.
    if (keys->Model().IsModified()) keysPage->SetModified();
    connect(keys, &KeyboardPage::edited, keysPage, [keysPage] { keysPage->SetModified(); });
    options.extraPages.push_back(keysPage);
    PreferencesSheet sheet(m_settings, std::move(options), m_frame.get());
    // Record Keyboard applies the sheet and starts recording; Report shows
    // the page's map and applies nothing.
    bool record = false;
    std::unique_ptr<KeyBindingTable> report;
    connect(keys, &KeyboardPage::recordRequested, &sheet.Sheet(), [&sheet, &record] {
        record = true;
        sheet.Sheet().accept();
    });
    connect(keys, &KeyboardPage::reportRequested, &sheet.Sheet(), [&sheet, &report, keys] {
        report = std::make_unique<KeyBindingTable>(keys->Model().Bindings());
        sheet.Sheet().reject();
    });
    // A default sample chosen on the Samples page is the Sound page's too.
    connect(samples, &SamplesPage::defaultChanged, &sheet.Sheet(), [&sheet](int index) { sheet.SetDefaultSample(index); });
    // The Sound page's samples are chosen by their places in the Samples
    // page's list: they follow its rows as they move.
    connect(samples, &SamplesPage::rowsRenumbered, &sheet.Sheet(),
            [&sheet](const std::vector<int>& numbers, int fallback) { sheet.RenumberSamples(numbers, fallback); });
    sheet.Run();
    m_frame->ApplyMenuTheme(m_settings.Fields().m_nMenuStyle);
    if (ChildFrame* frame = m_frame->Documents()->ActiveFrame()) frame->setFocus();
    if (record && m_macroWindow == nullptr) ToggleMacroRecording();
    if (report) OnShowKeyboardMap(report.get());
}

void VantraApp::OnHeaderFooter(AppDocument* doc) {
    CVantraDoc* score = doc->Score();
    if (!score) return;
    HeaderFooterSheet sheet(*score, m_settings.Settings(), m_store, m_frame.get());
    if (sheet.Run()) {
        for (ChildFrame* frame : FramesOf(doc)) frame->RefreshView();
        score->WarnAboutHeadingPictures();
    }
}

}  // namespace vantra

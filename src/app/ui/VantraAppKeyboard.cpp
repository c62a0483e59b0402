// The keyboard tools in the program: the Keyboard page (View > Keyboard...)
// and the macro recorder (Play > Record Keyboard), whose recording becomes a
// user command of the keyboard map.
#include <QMessageBox>
#include <algorithm>

#include "app/WindowPlacement.h"
#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/FrameKeyDispatch.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "input/CommandText.h"
#include "input/ShortcutLookup.h"
#include "input/ui/KeyboardDialog.h"
#include "input/ui/KeyboardPage.h"
#include "input/ui/InstrumentPanel.h"
#include "input/ui/MacroRecorderWindow.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/SettingsStore.h"

namespace vantra {
namespace {

constexpr const char* kSettingsSection = "Settings";

}  // namespace

void VantraApp::AddKeyboardCommands() {
    m_commands.On(appcmd::kKeyboardPage, [this] { OpenKeyboardPage(); }, [this] { return Enabled(!IsPlaying()); });
    m_commands.On(
        appcmd::kRecordKeyboard, [this] { ToggleMacroRecording(); },
        [this] { return Enabled(true, m_macroWindow != nullptr); });
    m_commands.On(
        appcmd::kInstrumentPanel,
        [this] {
            if (Instruments()->isVisible()) {
                HideInstrumentPanel();
            } else {
                Instruments()->show();
            }
        },
        [this] { return Enabled(true, m_instruments != nullptr && m_instruments->isVisible()); });
    // The user's command strings by number (the score's context menu offers
    // them): each runs as a key bound to it does.
    m_commands.OnRange(
        static_cast<int>(KeyBindingTable::kFirstUserCommandId), static_cast<int>(KeyBindingTable::kLastUserCommandId),
        [this](int id) { RunUserCommand(id); },
        [this](int id) { return Enabled(m_keyTable.UserCommandBinding(static_cast<uint32_t>(id)).has_value()); });
    // A view that reset its entry state: a pending first key goes, and the
    // instrument panel lets go of a latched button.
    m_commands.On(appcmd::kCancelKeyEntry, [this] {
        if (m_keys) m_keys->Dispatcher().OnCancelKeyEntry();
    });
    m_commands.On(
        appcmd::kKeyboardMapScore,
        [this] {
            if (ScoreViewWidget* view = ActiveScoreView()) view->View().OnKeymapScore(m_keyTable);
        },
        [this] { return Enabled(ActiveScoreView() != nullptr && !IsPlaying()); });
}

// A binding that names one command runs that command; any other text is a
// command string, run on the active score. A macro being recorded takes the
// binding down as it takes a key.
void VantraApp::RunUserCommand(int id) {
    const std::optional<int> binding = m_keyTable.UserCommandBinding(static_cast<uint32_t>(id));
    if (!binding || !m_keys) return;
    if (m_macroWindow != nullptr) m_macroWindow->Recorder().OnKey(*binding);
    if (const std::optional<uint32_t> command = ParseCommandId(m_keyTable.Binding(*binding).command)) {
        m_router->Execute(static_cast<int>(DeliveredCommandId(*command)));
        return;
    }
    m_keys->RunCommandString(*binding);
}

InstrumentPanel* VantraApp::Instruments() {
    if (m_instruments == nullptr) {
        m_instruments = new InstrumentPanel([this](int id) { m_router->Execute(id); }, m_frame.get());
        connect(m_instruments, &InstrumentPanel::exitRequested, this, [this] {
            HideInstrumentPanel();
            m_frame->activateWindow();
            UpdateUi();
        });
        // Over the middle of the main window's lower half, inside it.
        m_instruments->adjustSize();
        const QRect frame = m_frame->geometry();
        PlacePanel(m_instruments, WindowPlacement::kSettingInstrumentPanel,
                   QPoint(frame.center().x() - m_instruments->width() / 2,
                          std::max(frame.top(), std::min(frame.center().y() + 120,
                                                         frame.bottom() - m_instruments->height() - 30))));
        InstrumentPanel::FunctionButtonHost host;
        host.table = [this] { return &m_keyTable; };
        host.readWord = [this](int setting) { return Settings().Flags(setting); };
        host.writeWord = [this](int setting, uint32_t word) { Settings().SetFlags(setting, word); };
        host.runString = [this](int binding) {
            if (m_keys) m_keys->RunCommandString(binding);
        };
        m_instruments->SetFunctionButtonHost(std::move(host));
        connect(m_router.get(), &CommandRouter::CommandExecuted, m_instruments, &InstrumentPanel::OnCommandRun);
        if (m_keys) m_keys->AcceptKeysFrom(m_instruments);
        UpdateInstrumentPanel();
    }
    return m_instruments;
}

// The keys given to the panel's function buttons are settings: they are
// saved before the panel goes out of sight.
void VantraApp::HideInstrumentPanel() {
    m_settings.SaveConfiguration(false);
    m_instruments->hide();
}

void VantraApp::UpdateInstrumentPanel() {
    if (m_instruments == nullptr) return;
    ScoreViewWidget* view = ActiveScoreView();
    const CStaff* staff = view != nullptr ? view->View().CurrentStaff() : nullptr;
    const CNote* note = view != nullptr ? view->View().CurrentNote() : nullptr;
    const int kind = staff != nullptr && !staff->IsTitleStaff() ? static_cast<int>(staff->GetKind()) : 0;
    m_instruments->SetMode(static_cast<InstrumentKeys::Mode>(std::clamp(kind, 0, 2)));
    m_instruments->SetDuration(note != nullptr ? note->m_duration : 0, m_settings.Fields().m_bAmericanNames != 0);
}

// The map the program ships with is not written over: changes to it are
// saved in the user's own map file.
std::filesystem::path VantraApp::KeyMapTarget() const {
    if (!m_keyMapPath.empty() && m_keyMapPath.parent_path() != m_options.installFolder) return m_keyMapPath;
    // The user's data folder is made when it is first needed.
    std::error_code ec;
    std::filesystem::create_directories(m_options.userDataFolder, ec);
    return m_options.userDataFolder / "Keyboard.map";
}

// A recorded macro waiting to go in becomes a user command of the page.
KeyboardPage* VantraApp::MakeKeyboardPage(QWidget* parent) {
    auto* page = new KeyboardPage(m_keyTable.Bindings(), KeyMapTarget(), parent);
    page->Model().SetSecondKeyWait(m_keyTable.TwoKeyWait());
    if (!m_pendingMacro.empty()) {
        page->InsertMacro(m_pendingMacro);
        m_pendingMacro.clear();
    }
    return page;
}

// The keys of a saved map are the program's at once.
void VantraApp::UseSavedKeyboardMap(const std::filesystem::path& path) {
    m_store->SetString(kSettingsSection, "MapFile", path.string());
    LoadKeyboardMapFile();
    ApplyKeyBindings();
}

void VantraApp::OpenKeyboardPage() {
    KeyboardDialog dialog(m_keyTable.Bindings(), KeyMapTarget(), m_frame.get());
    dialog.Page()->Model().SetSecondKeyWait(m_keyTable.TwoKeyWait());
    if (!m_pendingMacro.empty()) {
        dialog.Page()->InsertMacro(m_pendingMacro);
        m_pendingMacro.clear();
    }
    dialog.exec();
    if (dialog.Saved()) UseSavedKeyboardMap(dialog.Page()->Model().MapFile());
    switch (dialog.Result()) {
    case KeyboardDialog::Outcome::Record:
        if (m_macroWindow == nullptr) ToggleMacroRecording();
        break;
    case KeyboardDialog::Outcome::Report: {
        const KeyBindingTable copy(dialog.Page()->Model().Bindings());
        OnShowKeyboardMap(&copy);
        break;
    }
    default:
        break;
    }
    UpdateUi();
}

void VantraApp::ToggleMacroRecording() {
    if (m_macroWindow != nullptr) {
        m_macroWindow->Stop();
        return;
    }
    m_macroWindow = new MacroRecorderWindow(m_keyTable, m_frame.get());
    MacroRecorder& recorder = m_macroWindow->Recorder();
    m_keys->SetMacroRecorder([&recorder](int binding) { recorder.OnKey(binding); });
    connect(m_macroWindow, &MacroRecorderWindow::finished, this,
            [this](bool keep, const std::string& text) { OnMacroFinished(keep, text); }, Qt::QueuedConnection);
    m_macroWindow->move(m_frame->geometry().topRight() - QPoint(260, -80));
    m_macroWindow->show();
    m_router->SetBaseText(appcmd::kRecordKeyboard, "Stop R&ecording");
    UpdateUi();
}

// A kept recording opens the Keyboard page, which puts it in as a new user
// command; the recorder window goes away either way.
void VantraApp::OnMacroFinished(bool keep, const std::string& text) {
    m_keys->SetMacroRecorder(nullptr);
    if (m_macroWindow != nullptr) {
        m_macroWindow->hide();
        m_macroWindow->deleteLater();
        m_macroWindow = nullptr;
    }
    m_router->SetBaseText(appcmd::kRecordKeyboard, "R&ecord Keyboard");
    UpdateUi();
    if (!keep) return;
    m_pendingMacro = text;
    OpenKeyboardPage();
}

}  // namespace vantra

#include "controls/ContextHelp.h"
#include "app/ui/VantraApp.h"
#include "app/ui/ProgramLauncher.h"
#include "prefs/NoteSheetRunner.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <random>
#include <utility>

#include "app/DesktopRegistration.h"
#include "platform/AtomicFile.h"
#include "platform/ChildProcess.h"
#include "app/DocumentTypes.h"
#include "playback/NoteAudition.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/QtPostTarget.h"
#include "playback/ui/SamplesPage.h"
#include "playback/ui/SoundPanel.h"
#include "app/ReadSize.h"
#include "app/StartupPlan.h"
#include "settings/SampleDesc.h"
#include "settings/TableSettingsReader.h"
#include "app/UpdateCheckWord.h"
#include "app/WindowPlacement.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CollectionDocument.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/DocumentEnvironment.h"
#include "app/ui/FileTypeNoticeDialog.h"
#include "app/ui/FirstPaintWatch.h"
#include "app/ui/FrameKeyDispatch.h"
#include "app/ui/IdleUpdate.h"
#include "formats/common/ForeignFormatDispatcher.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuLayout.h"
#include "app/ui/PageSetupDialog.h"
#include "app/ui/QtFileDialogs.h"
#include "app/ui/QtUiServices.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/SplashWnd.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"
#include "view/ui/TransferMime.h"
#include "input/KeyboardMapFile.h"
#include "input/ShortcutText.h"
#include "input/ui/InstrumentPanel.h"
#include "platform/FileError.h"
#include "score/archive/ScoreClasses.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/SymbolFont.h"
#include "platform/UiServices.h"

namespace vantra {

namespace {

constexpr const char* kSettingsSection = "Settings";


std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool SamePath(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return AbsolutePath(a) == AbsolutePath(b);
}

}  // namespace

VantraApp::VantraApp(Options options) : m_options(std::move(options)), m_router(std::make_unique<CommandRouter>()) {
    if (!m_options.now) {
        m_options.now = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
        };
    }
    if (!m_options.rand) {
        auto engine = std::make_shared<std::mt19937>(static_cast<unsigned>(m_options.now()));
        m_options.rand = [engine] { return std::uniform_int_distribution<int>(0, 32767)(*engine); };
    }
    if (!m_options.findProgram) {
        m_options.findProgram = [](const std::string& program) {
            return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
        };
    }
    if (!m_options.startProgram) m_options.startProgram = &ProgramLauncher::Start;
    if (!m_options.isCtrlDown) {
        m_options.isCtrlDown = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };
    }
    if (m_options.installFolder.empty()) m_options.installFolder = Paths::InstallFolder();
    if (m_options.userDataFolder.empty()) m_options.userDataFolder = Paths::UserDataFolder();
    if (m_options.dataHome.empty()) m_options.dataHome = m_options.userDataFolder.parent_path();
    m_ui = m_options.ui;
    if (!m_ui) {
        m_ownedUi = std::make_unique<QtUiServices>();
        m_ui = m_ownedUi.get();
    }
    CreatePlayback();
    m_router->SetChain([this] {
        std::vector<const CommandMap*> chain;
        if (m_frame) {
            if (ChildFrame* active = m_frame->ActiveDocumentFrame()) chain.push_back(&active->Commands());
            chain.push_back(&m_frame->Commands());
        }
        chain.push_back(&m_commands);
        return chain;
    });
    // A command, with the sheet it shows and the OK that closes it, is one
    // action on the score in front.
    // The titles show at once what the action left: its "* " goes again
    // when it changed nothing, whether it ran from a key, a menu or a
    // toolbar, without waiting for the next idle refresh.
    m_router->SetAround([this](const std::function<void()>& run) {
        {
            ScoreViewWidget::UserAction action(ActiveScoreView());
            run();
        }
        UpdateTitles();
    });
}

VantraApp::~VantraApp() {
    TransferMime::HoldClipboard(false);
    if (&DrawSettings::Current() == &m_drawSettings) DrawSettings::SetCurrent(nullptr);
    ContextHelp::SetHandler({});
    if (m_playback) m_playback->StopAndWait();
    // Each window deleted changes the current tab; the windows still listed
    // may already be gone, so the program stops following the tabs first.
    if (m_frame) {
        m_frame->Documents()->disconnect(this);
        m_frame->disconnect(this);
    }
    for (OpenDocument& open : m_documents) {
        for (ChildFrame* frame : open.frames) delete frame;
    }
    m_documents.clear();
    m_keys.reset();
    // The sound panel belongs to the main window once it was shown.
    if (m_soundPanel != nullptr && m_soundPanel->parent() == nullptr) delete m_soundPanel;
    m_frame.reset();
}

// ---------------------------------------------------------------- start-up

bool VantraApp::InitInstance(const std::vector<std::string>& args, bool shiftHeld) {
    m_shiftAtStart = shiftHeld;
    // A save past the file-size limit says so and keeps the old file, as on
    // a full disk (main does this too, before anything else can write).
    LetWritesFailPastTheSizeLimit();
    // The clipboard is asked for once the first window is drawn: until then
    // Paste is off.
    TransferMime::HoldClipboard(m_options.showWindow && m_options.clipboardAfterFirstDrawing);
    RegisterScoreClasses();
    const CommandLine line = CommandLine::Parse(args);
    if (!OpenSettingsStore()) return false;
    if (line.action == CommandLine::Action::Register) return RunRegistration(line);
    if (!LoadConfiguration()) return false;
    ConfigurePlayback();
    RegisterFonts();
    SplashWnd::EnableSplashScreen(line.showSplash && m_options.showWindow);
    SplashWnd::SetAutoClose(true);
    LoadKeyboardMapFile();
    CreateMainFrame(shiftHeld);
    CreateSoundPanel();
    ApplyKeyBindings();
    ReadRecentLists();
    m_startingUp = true;
    OpenStartupFiles(line, shiftHeld);
    m_startingUp = false;
    PlaceAndShowMainWindow();
    ScheduleUpdateCheck();
    m_initialised = true;
    return true;
}

bool VantraApp::OpenSettingsStore() {
    m_store = m_options.store;
    if (m_store) return true;
    try {
        m_ownedStore = std::make_unique<IniSettingsStore>(IniSettingsStore::DefaultPath());
        m_store = m_ownedStore.get();
        return true;
    } catch (const FileError& e) {
        Tell(std::string("The settings cannot be read: ") + e.what(), MB_OK | MB_ICONERROR);
        m_exitCode = 1;
        return false;
    }
}

// "/Regserver": registers the file types with the desktop and ends.
bool VantraApp::RunRegistration(const CommandLine&) {
    try {
        std::filesystem::path exe = m_options.executable;
        if (exe.empty()) exe = QCoreApplication::applicationFilePath().toStdString();
        DesktopRegistration::Register(m_options.dataHome, exe);
        const QString mimeTool = QStandardPaths::findExecutable("update-mime-database");
        if (!mimeTool.isEmpty()) {
            // Not QProcess: it starts its child as a clone sharing this
            // process's memory, and the child runs code before it execs. In
            // the ThreadSanitizer build that code marks the whole process as
            // forked while other threads run: the calling thread goes
            // unchecked and the next thread started ends the program.
            std::string ignored;
            RunProgram(QFile::encodeName(mimeTool).toStdString(), {(m_options.dataHome / "mime").string()}, ignored);
        }
        m_exitCode = 0;
    } catch (const FileError& e) {
        Tell(std::string("The file types could not be registered: ") + e.what(), MB_OK | MB_ICONERROR);
        m_exitCode = 1;
    }
    return false;
}

// What a new or opened score takes from the settings, with the grey
// border the page view leaves around its pages ("BorderSize" beside the
// settings file's path, in tenths of a millimetre).
DocumentDefaults VantraApp::MakeDocumentDefaults() const {
    DocumentDefaults defaults = DocumentDefaults::FromSettings(TableSettingsReader(m_settings.Settings()));
    defaults.pageBorder = std::max(0, m_store->GetInt(kSettingsSection, "BorderSize", defaults.pageBorder));
    return defaults;
}

// How many voices a playback sounds at most ("MaxVoices" beside the
// settings file's path); the voices beyond it are not played.
int VantraApp::MaxVoices() const { return std::max(1, m_store->GetInt(kSettingsSection, "MaxVoices", 20)); }

bool VantraApp::LoadConfiguration() {
    m_settings.SetUiServices(m_ui);
    m_settings.SetSettingsStore(m_store);
    m_settings.SetRefreshHook([this](bool) {
        for (OpenDocument& open : m_documents) {
            for (ChildFrame* frame : open.frames) frame->RefreshView();
        }
    });
    m_settings.InitPaths(m_options.installFolder, m_options.userDataFolder);
    m_settings.ApplyConfiguration();
    if (m_settings.Settings().IsEmpty()) {
        m_exitCode = 1;
        return false;
    }
    m_documentDefaults = MakeDocumentDefaults();
    // The model reads auto-advance, embellishment grouping and the modifier
    // keys through this from now on.
    m_scoreEnvironment = std::make_unique<AppScoreEnvironment>(m_settings.Fields());
    // The drawing reads the integrity view, the colours' print bits and the
    // gracenote table from here; RefreshViewState keeps it in step.
    DrawSettings::SetCurrent(&m_drawSettings);
    RefreshViewState();
    m_formats = std::make_unique<ForeignFormatDispatcher>(GracenoteLengths());
    m_formats->SetMeasuring(QtSurface::MeasureWith);
    // An exported part names its instrument as the sample library describes
    // it, without the type word before the tab.
    m_formats->SetInstrumentNames(
        [this](int instrument) { return InstrumentNameOf(m_settings.Fields().m_sampleNames, instrument); });
    m_env = std::make_unique<DocumentEnvironment>();
    m_env->foreignFormats = m_formats.get();
    m_env->ui = m_ui;
    m_env->store = m_store;
    m_env->defaults = &m_documentDefaults;
    // Ctrl held counts for a command chosen with the mouse: a key that runs
    // a command (Ctrl+Shift+S) holds it anyway.
    m_env->isCtrlDown = [this] { return m_options.isCtrlDown() && !(m_router && m_router->ChosenByKey()); };
    m_env->saveTypeChanged = [this](AppDocument& doc, SaveType type, const std::string& path) {
        OnSaveTypeChanged(doc, type, path);
    };
    // The notice flag is read from the settings once, at start-up.
    m_fileTypeNotice = std::make_unique<FileTypeNotice>(m_settings.Settings());
    m_env->fileTypeNotice = [this](SaveType type) {
        m_fileTypeNotice->BeforeSave(type, [this] { return AskFileTypeNotice(); });
    };
    return true;
}

FileTypeNoticeAnswer VantraApp::AskFileTypeNotice() {
    if (m_options.fileTypeNotice) return m_options.fileTypeNotice();
    return FileTypeNoticeDialog::Ask(m_frame.get());
}

// The music-symbol font the drawing names is registered with the program
// only; without it the music cannot be drawn right, so the user is told.
void VantraApp::RegisterFonts() {
    std::string error;
    if (!RegisterSymbolFont(m_options.installFolder, &error)) {
        Tell("The music symbol font could not be loaded; music symbols will not show correctly.\n" + error,
             MB_OK | MB_ICONWARNING);
    }
}

void VantraApp::LoadKeyboardMapFile() {
    const std::string configured = m_store->GetString(kSettingsSection, "MapFile").value_or("");
    std::vector<std::filesystem::path> candidates;
    if (!configured.empty()) candidates.emplace_back(configured);
    candidates.push_back(m_options.installFolder / "Keyboard.map");
    candidates.push_back(m_options.installFolder / "default-keymap.txt");
    for (const std::filesystem::path& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        const std::optional<std::string> error = LoadKeyboardMap(m_keyTable, path);
        // The wait for the second key of a two-key binding ("Ctrl+E, D").
        m_keyTable.SetTwoKeyWait(m_settings.Fields().m_nSecondKeyDelay);
        if (!error) {
            m_keyMapPath = path;
            return;
        }
        Tell(*error, MB_OK | MB_ICONWARNING);
    }
}

void VantraApp::CreateMainFrame(bool shiftHeld) {
    MainFrame::MenuSources sources;
    sources.recentFiles = [this] { return RecentFileEntries(); };
    sources.recentProjects = [this] { return RecentProjectEntries(); };
    sources.windows = [this] { return WindowEntries(); };
    sources.newCommand = [this] { return m_newCommand; };
    sources.history = [this](int direction) {
        ScoreViewWidget* view = ActiveScoreView();
        return view ? view->View().HistoryNames(direction) : std::vector<std::string>{};
    };
    sources.replayMany = [this](int direction, int count) {
        if (ScoreViewWidget* view = ActiveScoreView()) view->View().ReplayMany(direction, count);
        UpdateUi();
    };
    sources.zoomChosen = [this](uint16_t word) { OnZoomChosen(word); };
    sources.integrityCommand = [this] { return IntegrityCommand(); };
    m_frame = std::make_unique<MainFrame>(m_router.get(), sources);
    if (!m_options.ui) static_cast<QtUiServices*>(m_ui)->SetParent(m_frame.get());
    m_dialogs = m_options.dialogs;
    if (!m_dialogs) {
        m_ownedDialogs = std::make_unique<QtFileDialogs>(m_frame.get());
        m_dialogs = m_ownedDialogs.get();
    }
    m_env->dialogs = m_dialogs;
    // The toolbars' buttons as Customize left them, then the saved toolbar
    // and pane layout; Shift held at start-up puts the shortcut pane back in
    // its first place (docked left, shown).
    m_frame->ReadToolbarButtons(m_store->GetString(kSettingsSection, kToolbarButtonsEntry).value_or(""));
    connect(m_frame.get(), &MainFrame::ToolbarsCustomized, this, [this] {
        m_store->SetString(kSettingsSection, kToolbarButtonsEntry, m_frame->Buttons().Format());
        m_store->SetString(kSettingsSection, kLayoutEntry, m_frame->SaveLayout().toBase64().toStdString());
    });
    const std::string saved = m_store->GetString(kSettingsSection, kLayoutEntry).value_or("");
    m_frame->RestoreLayout(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
    if (shiftHeld) m_frame->ResetShortcutPane();
    SetUpCollectionPanes();
    // Which of the shortcut pane's groups were open (all at first).
    const std::string groups = m_store->GetString(kSettingsSection, kShortcutGroupsEntry).value_or("7");
    m_frame->ShortcutPanels()->SetExpandedGroups(std::atoi(groups.c_str()));
    m_frame->ApplyMenuTheme(m_settings.Fields().m_nMenuStyle);
    m_frame->Documents()->SetTabsVisible(Settings().GetSettingString(kSettingTabMode).empty() ||
                                        Settings().GetSettingInt(kSettingTabMode) != 0);
    m_frame->Documents()->SetFirstWindowMaximised(
        [this] { return Settings().GetSettingInt(WindowPlacement::kSettingChildMaximised) != 0; });
    m_frame->SetCloseHandler([this] { return OnMainFrameClose(); });
    m_frame->SetDropHandler([this](const std::vector<std::string>& files) {
        for (const std::string& path : files) OpenDocumentFile(path);
    });
    // Closing a document window itself (its tab's close button) stops a
    // running playback first, then closes with the save prompt; the Close
    // command stays off while playback runs.
    connect(m_frame->Documents(), &DocumentArea::CloseRequested, this, [this](ChildFrame* frame) {
        if (IsPlaying()) StopPlayback();
        CloseWindow(frame);
    });
    connect(m_frame->Documents(), &DocumentArea::ActiveFrameChanged, this, [this](ChildFrame* active) {
        ShowPositionOf(active);
        UpdateUi();
    });
    connect(m_frame.get(), &MainFrame::PaneCloseRequested, this, [this](ChildFrame* frame) {
        if (IsPlaying()) StopPlayback();
        CloseWindow(frame);
    });
    AddAppCommands();
    AddWindowCommands();
    AddKeyboardCommands();
    ConnectShortcutPanels();
    m_keys = std::make_unique<FrameKeyDispatch>(m_keyTable, *m_router, *m_frame,
                                                [this] { return m_frame->ActiveDocumentFrame(); });
    m_keys->SetRefusalText([this](int id) { return RefusalOf(id); });
    if (m_options.lockKeys) m_keys->SetLockKeySource(m_options.lockKeys);
    m_keys->SetKeyEntryCancelled([this] {
        if (m_instruments != nullptr) m_instruments->ReleaseLatch();
    });
    m_router->SetRefusalText([this](int id) { return RefusalOf(id); });
    m_keys->Install();
    m_keys->ShowIdlePrompt();
    m_idleUpdate = new IdleUpdate([this](bool happened) { IdleRefresh(happened); }, kIdleUpdateMs, kIdleHeartbeatMs,
                                  kIdleRestMs, this);
}

// The keys of the keyboard map reach the menus: each item shows the key
// bound to its command, and a key of one chord runs it from the menu too.
void VantraApp::ApplyKeyBindings() {
    std::function<void(const std::vector<MenuItem>&)> apply = [&](const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            apply(item.children);
            if (item.kind != MenuItem::Kind::Command) continue;
            QString keyText = QString::fromStdString(ShortcutForCommand(m_keyTable, static_cast<uint32_t>(item.id), 0));
            keyText = keyText.section('\t', -1).remove('(').remove(')').trimmed();
            if (keyText.isEmpty()) continue;
            m_router->SetBaseText(item.id, QString::fromStdString(item.text) + '\t' + keyText);
            // A key of two chords ("Ctrl+B, Shift+1") stays with the keyboard
            // map's own dispatch: as a menu shortcut its first chord would be
            // held back from every other binding that starts with it.
            const QKeySequence sequence = QKeySequence::fromString(keyText);
            if (sequence.count() != 1) continue;
            QAction* action = m_router->Action(item.id);
            action->setShortcut(sequence);
            action->setShortcutContext(Qt::WindowShortcut);
            if (!m_frame->actions().contains(action)) m_frame->addAction(action);
        }
    };
    apply(MenuLayout::MenuBar());
}

void VantraApp::ReadRecentLists() {
    m_recentFiles.ReadList(*m_store);
    m_recentProjects.ReadList(*m_store);
    m_positions.ReadFromStore(*m_store, m_recentFiles.Entries());
}

void VantraApp::OpenStartupFiles(const CommandLine& line, bool shiftHeld) {
    StartupPlan::Inputs inputs;
    inputs.commandLine = line;
    inputs.shiftHeld = shiftHeld;
    inputs.loadLastProject = Settings().GetSettingBool(StartupPlan::kSettingLoadLastProject);
    inputs.recentToLoad = std::clamp(Settings().GetSettingInt(StartupPlan::kSettingRecentToLoad), 0,
                                     RecentFileList::kRecentFiles);
    inputs.recentFiles = m_recentFiles.Entries();
    inputs.recentProjects = m_recentProjects.Entries();
    const StartupPlan plan = StartupPlan::Decide(inputs);
    for (const std::string& path : plan.filesToOpen) {
        // A file that takes a while to read waits for the window, which then
        // says what it opens; the others open before it shows.
        if (m_options.showWindow && ReadSize::IsLarge(path)) {
            m_openOnceDrawn.push_back(path);
        } else {
            OpenDocumentFile(path);
        }
    }
    // A project brings its own recent list; otherwise the list stays as it
    // was read.
    if (line.action != CommandLine::Action::OpenFile && m_projectPath.empty()) {
        m_recentFiles.SetEntries(plan.restoreRecentFiles);
        if (!m_openOnceDrawn.empty()) m_recentOnceOpened = plan.restoreRecentFiles;
    }
}

void VantraApp::OpenFilesKeptForTheWindow() {
    for (const std::string& path : std::exchange(m_openOnceDrawn, {})) OpenDocumentFile(path);
    if (m_recentOnceOpened) m_recentFiles.SetEntries(*std::exchange(m_recentOnceOpened, std::nullopt));
}

// Reading a large file holds the window still for a while: first the
// message pane says what it opens, drawn at once, under the wait cursor.
void VantraApp::SayLongRead(const std::string& path, std::uint64_t bytes) {
    m_messageBeforeLongRead = m_frame->MessageText();
    const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
    m_frame->SetMessageText(QString("Opening a large file (%1 MB): %2...").arg((bytes + 500'000) / 1'000'000).arg(name));
    m_ui->BeginWaitCursor();
    if (m_frame->isVisible()) m_frame->repaint();  // also where a closed file dialog stood
    emit LongReadBegins(QString::fromStdString(path));
}

void VantraApp::EndLongRead() {
    m_ui->EndWaitCursor();
    m_frame->SetMessageText(m_messageBeforeLongRead);
}

void VantraApp::PlaceAndShowMainWindow() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const WindowPlacement placement =
        WindowPlacement::FromSettings(Settings().GetSettingString(WindowPlacement::kSettingRect),
                                      Settings().GetSettingInt(WindowPlacement::kSettingState),
                                      {size.width(), size.height()});
    const Rect& r = placement.normal;
    m_frame->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (placement.centre) m_frame->move((size.width() - r.Width()) / 2, (size.height() - r.Height()) / 2);
    UpdateUi();
    if (!m_options.showWindow) return;
    if (placement.maximised) {
        m_frame->showMaximized();
    } else {
        m_frame->show();
    }
    SplashWnd::ShowSplashScreenOnceDrawn(m_frame.get());
    // Behind what else follows the first drawing: the splash screen is
    // painted first.
    QPointer<VantraApp> self = this;
    FirstPaintWatch::Install([self](QWidget* painted) { return self && painted->window() == self->m_frame.get(); },
                             [self] {
                                 SplashWnd::WhenPainted([self] {
                                     if (self) self->AfterFirstDrawing();
                                 });
                             });
}

void VantraApp::AfterFirstDrawing() {
    TransferMime::HoldClipboard(false);
    TellSilence();
    UpdateUi();
    OpenFilesKeptForTheWindow();
}

// The automatic update check. A first run only sets the first time; a due
// check runs in the background once the window shows.
void VantraApp::ScheduleUpdateCheck() {
    UpdateCheckWord word(static_cast<uint32_t>(Settings().GetSettingInt(UpdateCheckWord::kSetting)));
    const UpdateCheckWord::Due due = word.WhatIsDue(m_options.now());
    if (due == UpdateCheckWord::Due::Check) {
        QTimer::singleShot(0, this, [this] { CheckForUpdates(true); });
        return;
    }
    if (due != UpdateCheckWord::Due::ScheduleFirst) return;
    word.SetNextTime(m_options.now() + UpdateCheckWord::DrawDelay(m_options.rand));
    Settings().SetSettingInt(UpdateCheckWord::kSetting, static_cast<int>(word.Word()), 0);
}

// ---------------------------------------------------------------- shut-down

int VantraApp::ExitInstance() {
    if (!m_initialised) return m_exitCode;
    m_positions.WriteToStore(*m_store, m_recentFiles.Entries());
    m_recentFiles.WriteList(*m_store);
    m_recentProjects.WriteList(*m_store);
    try {
        m_store->Flush();
    } catch (const FileError& e) {
        Tell(std::string("The settings could not be saved: ") + e.what(), MB_OK | MB_ICONERROR);
    }
    return m_exitCode;
}

bool VantraApp::OnMainFrameClose() {
    if (IsPlaying()) StopPlayback();
    // The Samples window asks for its unsaved list as it does when closed itself.
    if (m_samplesPage && !m_samplesPage->close()) return false;
    for (AppDocument* doc : Documents()) {
        if (!doc->SaveModified()) return false;
    }
    // The project records the windows as they are, before they close.
    SaveAndCloseProject();
    WriteWindowSettings();
    m_settings.SaveConfiguration(false);
    for (AppDocument* doc : Documents()) CloseDocumentNow(doc);
    SplashWnd::HideSplashScreen();
    return true;
}

void VantraApp::WriteWindowSettings() {
    const QRect normal = m_frame->normalGeometry().isValid() ? m_frame->normalGeometry() : m_frame->geometry();
    const Rect r{normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
    Settings().SetSettingString(WindowPlacement::kSettingRect, WindowPlacement::FormatRect(r), 0);
    // A minimised window that restores to maximised counts as maximised.
    const bool maximised = (m_frame->windowState() & Qt::WindowMaximized) != 0;
    Settings().SetSettingInt(WindowPlacement::kSettingState, WindowPlacement::StateSetting(maximised), 0);
    Settings().SetSettingInt(kSettingTabMode, m_frame->Documents()->TabsVisible() ? 1 : 0, 0);
    // Without tabs, whether the active score window is maximised decides how
    // the first score window opens next time.
    ChildFrame* active = m_frame->Documents()->ActiveFrame();
    if (!m_frame->Documents()->TabsVisible() && active != nullptr && active->ScoreView() != nullptr) {
        Settings().SetSettingInt(WindowPlacement::kSettingChildMaximised,
                                 m_frame->Documents()->IsMaximised(active) ? 1 : 0, 0);
    }
    // The panels shown in this run keep their places; the others keep the
    // places of an earlier run.
    if (m_soundPanel != nullptr && m_soundPanel->parentWidget() != nullptr) {
        StorePanelPlace(m_soundPanel, WindowPlacement::kSettingSoundPanel);
    }
    if (m_instruments != nullptr) StorePanelPlace(m_instruments, WindowPlacement::kSettingInstrumentPanel);
    m_store->SetString(kSettingsSection, kLayoutEntry, m_frame->SaveLayout().toBase64().toStdString());
    m_store->SetString(kSettingsSection, kToolbarButtonsEntry, m_frame->Buttons().Format());
    m_store->SetString(kSettingsSection, kShortcutGroupsEntry,
                       std::to_string(m_frame->ShortcutPanels()->ExpandedGroups()));
}

// ---------------------------------------------------------------- documents

std::vector<AppDocument*> VantraApp::Documents() const {
    std::vector<AppDocument*> docs;
    for (const OpenDocument& open : m_documents) docs.push_back(open.doc.get());
    return docs;
}

int VantraApp::GetDocumentCount() const { return static_cast<int>(m_documents.size()); }

ChildFrame* VantraApp::FrameOf(const AppDocument* doc) const {
    const std::vector<ChildFrame*> frames = FramesOf(doc);
    return frames.empty() ? nullptr : frames.front();
}

std::vector<ChildFrame*> VantraApp::FramesOf(const AppDocument* doc) const {
    for (const OpenDocument& open : m_documents) {
        if (open.doc.get() == doc) return open.frames;
    }
    return {};
}

AppDocument* VantraApp::ActiveDocument() const {
    ChildFrame* frame = m_frame ? m_frame->ActiveDocumentFrame() : nullptr;
    return frame ? frame->Document() : nullptr;
}

AppDocument* VantraApp::FindOpenDocument(const std::string& path) const {
    for (const OpenDocument& open : m_documents) {
        if (SamePath(open.doc->PathName(), path)) return open.doc.get();
    }
    return nullptr;
}

AppDocument* VantraApp::OpenDocumentFile(const std::string& givenPath) {
    if (const std::string refused = DocumentTypes::OpenRefusal(givenPath); !refused.empty()) {
        Tell(refused, MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    if (DocumentTypes::IsProject(givenPath)) {
        std::string error;
        if (OpenProject(givenPath, error) == ProjectOpen::Failed) {
            Tell(SafeFormat(DocumentTypes::kProjectNotOpened, {givenPath, error}, "ss").value_or(error),
                 MB_OK | MB_ICONWARNING);
        }
        return nullptr;
    }
    const std::string path = AbsolutePath(givenPath);
    if (AppDocument* open = FindOpenDocument(path)) {
        m_frame->Documents()->Activate(FrameOf(open));
        return open;
    }
    const DocumentTemplateInfo& info = DocumentTypes::TemplateForOpen(path);
    std::unique_ptr<AppDocument> doc;
    if (info.kind == DocumentKind::Collection) {
        doc = std::make_unique<CollectionDocument>(*m_env);
    } else {
        doc = std::make_unique<ScoreDocument>(*m_env);
    }
    doc->SetTemplate(info);
    std::string error;
    const std::uint64_t bytes = ReadSize::Of(path);
    if (bytes >= ReadSize::kLarge) SayLongRead(path, bytes);
    const bool opened = doc->Open(path, error);
    if (bytes >= ReadSize::kLarge) EndLongRead();
    if (!opened) {
        // A score says why itself; the same message twice would only ask
        // for a second OK.
        if (!doc->Score() && !error.empty() && error.rfind("The file extension", 0) != 0) {
            Tell(error, MB_OK | MB_ICONWARNING);
        }
        return nullptr;
    }
    m_recentFiles.Add(path);
    // A MusicXML score keeps no path of its own: Save asks where the native
    // file goes instead of writing over the MusicXML file.
    if (DocumentTypes::IsMusicXml(path) && doc->Score()) {
        doc->Score()->SetPathName(std::filesystem::path(path).replace_extension().string());
    }
    AppDocument* added = AddDocument(std::move(doc));
    emit DocumentOpened(added);
    return added;
}

AppDocument* VantraApp::NewDocument(DocumentKind kind) {
    const std::string name(kind == DocumentKind::Score ? DocumentTypes::kApplicationTitle
                                                       : DocumentTypes::kCollectionName);
    const DocumentTemplateInfo* info = DocumentTypes::FindTemplateByName(name);
    if (!info) return nullptr;
    int& count = kind == DocumentKind::Score ? m_untitledScores : m_untitledCollections;
    const std::string title = info->newFileName + std::to_string(++count);
    std::unique_ptr<AppDocument> doc;
    if (kind == DocumentKind::Score) {
        auto score = std::make_unique<ScoreDocument>(*m_env);
        if (!score->New(title)) return nullptr;
        doc = std::move(score);
    } else {
        auto collection = std::make_unique<CollectionDocument>(*m_env);
        collection->New(title);
        doc = std::move(collection);
    }
    doc->SetTemplate(*info);
    m_newCommand = kind == DocumentKind::Score ? appcmd::kFileNew : appcmd::kNewCollection;
    return AddDocument(std::move(doc));
}

AppDocument* VantraApp::AddDocument(std::unique_ptr<AppDocument> doc) {
    AppDocument* raw = doc.get();
    m_documents.push_back(OpenDocument{std::move(doc), {}});
    RegisterDocument(raw);
    AddWindow(raw);
    return raw;
}

VantraApp::OpenDocument* VantraApp::FindOpen(const AppDocument* doc) {
    auto open = std::find_if(m_documents.begin(), m_documents.end(),
                             [doc](const OpenDocument& each) { return each.doc.get() == doc; });
    return open != m_documents.end() ? &*open : nullptr;
}

// A window on an open document, as a tab of the active group; a second
// window on a score shares the first one's undo history.
ChildFrame* VantraApp::AddWindow(AppDocument* doc) {
    OpenDocument* open = FindOpen(doc);
    if (open == nullptr) return nullptr;
    RefreshViewState();
    auto* frame = new ChildFrame(doc, m_viewState, nullptr, open->frames.empty() ? nullptr : open->frames.front());
    AddDocumentCommands(frame);
    if (frame->ScoreView()) ConnectScoreView(frame);
    if (frame->Collection()) ConnectCollectionView(frame);
    open->frames.push_back(frame);
    NumberWindows(open->frames);
    m_frame->Documents()->AddFrame(frame);
    UpdateUi();
    return frame;
}

// Windows of one document are told apart by a number after the title
// (":1", ":2"), while there are two or more.
void VantraApp::NumberWindows(const std::vector<ChildFrame*>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
}

void VantraApp::RegisterDocument(AppDocument* doc) {
    const std::string path = doc->PathName();
    if (path.empty()) return;
    if (std::optional<Point> point = m_positions.Find(path)) {
        if (doc->Score()) doc->Score()->m_rememberedCursor = *point;
    } else {
        m_positions.AddIfMissing(path);
    }
}

void VantraApp::UnregisterDocument(AppDocument* doc) {
    const std::string path = doc->PathName();
    if (doc->Score() && m_positions.Find(path)) m_positions.Set(path, doc->Score()->m_rememberedCursor);
}

bool VantraApp::CloseDocument(AppDocument* doc) {
    if (!doc->SaveModified()) return false;
    CloseDocumentNow(doc);
    return true;
}

void VantraApp::CloseDocumentNow(AppDocument* doc) {
    if (doc->Score() && IsPlaying()) StopPlayback();
    UnregisterDocument(doc);
    // The closing document's position texts leave the status bar with it.
    for (int pane : {1, 2}) {
        if (QLabel* label = m_frame->StatusPane(pane)) label->clear();
    }
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->doc.get() != doc) continue;
        for (ChildFrame* frame : it->frames) {
            m_frame->ReleaseFrame(frame);
            delete frame;
        }
        m_documents.erase(it);
        break;
    }
    UpdateUi();
}

void VantraApp::OnSaved(AppDocument* doc, bool ok) {
    if (ok && !doc->PathName().empty()) m_recentFiles.Add(doc->PathName());
    for (ChildFrame* frame : FramesOf(doc)) m_frame->Documents()->UpdateTab(frame);
    UpdateUi();
}

void VantraApp::OnSaveTypeChanged(AppDocument& doc, SaveType, const std::string& path) {
    if (const DocumentTemplateInfo* info = DocumentTypes::FindTemplateByExtension(path)) doc.SetTemplate(*info);
    for (ChildFrame* frame : FramesOf(&doc)) frame->SetIconId(DocumentTypes::IconIdForPath(path));
}

// ---------------------------------------------------------------- idle

// The panels edit the active score; after an edit or a move the keys go
// back to the score.
void VantraApp::ConnectShortcutPanels() {
    ShortcutPanelsWidget* panels = m_frame->ShortcutPanels();
    panels->SetTimeSignatureList(&m_settings.Fields().m_strTimeSignatureList);
    panels->SetupTooltips(Settings().GetSettingInt(129), Settings().GetSettingInt(130));
    const auto backToScore = [this] {
        if (ScoreViewWidget* view = ActiveScoreView()) view->setFocus(Qt::OtherFocusReason);
        UpdateUi();
    };
    connect(panels, &ShortcutPanelsWidget::scoreEdited, this, backToScore);
    connect(panels, &ShortcutPanelsWidget::positionMoved, this, backToScore);
}

// Every state the panes and commands show changes with an event: a key, a
// click, a focus change, a notice posted from the sound thread, a command
// run. What the keyboard holds is read from the system.
void VantraApp::IdleRefresh(bool happened) {
    if (happened) {
        UpdateUi();
        return;
    }
    if (!m_frame) return;
    m_frame->UpdateKeyPanes(QGuiApplication::queryKeyboardModifiers());
    if (m_keys) m_frame->UpdateLockPanes(m_keys->Locks().Read());
}

// Each title carries the "* " mark exactly while its document is modified.
void VantraApp::UpdateTitles() {
    if (!m_frame) return;
    for (OpenDocument& open : m_documents) {
        const std::string before = open.doc->Title();
        // An action that changed nothing leaves the score unmodified again.
        if (!open.doc->IsModified()) open.doc->DropModifiedMark();
        open.doc->MarkTitleIfModified();
        if (open.doc->Title() == before) continue;
        for (ChildFrame* frame : open.frames) emit frame->TabChanged(frame);
    }
    ChildFrame* shown = m_frame->ActiveDocumentFrame();
    m_frame->UpdateTitle(m_projectPath,
                         shown && m_frame->Documents()->TabsVisible() ? shown->Title() : std::string());
}

void VantraApp::UpdateUi() {
    // The files a start opens change the window's state one after the other
    // before it shows: it is brought up to date once, as it is shown.
    if (!m_frame || m_startingUp) return;
    UpdateTitles();
    m_frame->UpdateKeyPanes(QGuiApplication::queryKeyboardModifiers());
    if (m_keys) m_frame->UpdateLockPanes(m_keys->Locks().Read());
    RefreshViewState();
    ChildFrame* activeFrame = m_frame->ActiveDocumentFrame();
    m_frame->ShowZoom(activeFrame && activeFrame->ScoreView() ? activeFrame->ZoomPercent() : 0);
    m_router->UpdateAll();
    if (m_soundPanel) m_soundPanel->SetPlayState(CanLoop(), IsPlaying());
    ScoreViewWidget* scoreView = ActiveScoreView();
    m_frame->ShortcutPanels()->SetSampleDescriptions(m_settings.Fields().m_sampleNames);
    m_frame->ShortcutPanels()->SetUserChipText(Settings().GetSettingString(kSettingUserChipText));
    m_frame->ShortcutPanels()->SetView(scoreView != nullptr ? &scoreView->View() : nullptr);
    UpdateInstrumentPanel();
}

bool VantraApp::IsPlaying() const { return !m_askingAsIfIdle && m_playback && m_playback->IsPlaying(); }

// Whether a command would be on but for the running playback: it is asked
// again with the playback out of the picture.
bool VantraApp::OffForPlayback(int id) {
    if (!IsPlaying()) return false;
    const int viewPlaying = std::exchange(m_viewState.m_bPlaying, 0);
    m_askingAsIfIdle = true;
    const bool on = m_router->Query(id).enabled;
    m_askingAsIfIdle = false;
    m_viewState.m_bPlaying = viewPlaying;
    return on;
}

// Why a command waits for the playback to end, naming the key that ends it.
std::string VantraApp::PlayingRefusal(int id) const {
    std::string stop = ShortcutForCommand(m_keyTable, appcmd::kStop, 0);
    stop = text::Trim(stop.substr(stop.find('\t') == std::string::npos ? 0 : stop.find('\t') + 1));
    const std::string how = stop.empty() ? "Play > Stop ends it." : "Stop (" + stop + ") ends it.";
    const bool closing = id == appcmd::kCloseAll || id == appcmd::kFileClose || id == appcmd::kCloseWindow ||
                         id == appcmd::kExit || id == appcmd::kAltF4;
    const bool printing = id == appcmd::kPrint || id == appcmd::kPrintPreview || id == appcmd::kPrintDirect;
    if (closing) return "While a playback runs, the windows stay open: " + how;
    if (printing) return "While a playback runs, nothing is printed: " + how;
    return "While a playback runs, the scores are not edited: " + how;
}

void VantraApp::Tell(const std::string& text, int type) {
    if (m_ui) m_ui->MessageBox(text, type);
}

std::string VantraApp::RefusalOf(int id) {
    std::string why = PlayRefusal(id);
    if (why.empty() && OffForPlayback(id)) why = PlayingRefusal(id);
    if (why.empty()) {
        if (ScoreViewWidget* view = ActiveScoreView()) why = view->View().RefusalText(id);
        // An edit refused where it stands (a note on a title) waits for the
        // playback first: that is what the user hears of.
        if (!why.empty() && IsPlaying()) why = PlayingRefusal(id);
    }
    return why;
}

bool VantraApp::ExecuteCommand(int id) {
    const bool ran = m_router->Execute(id);
    // A command that is off says why, wherever it was asked for (the sound
    // panel's Play with notes selected).
    if (!ran && m_frame) {
        const std::string why = RefusalOf(id);
        if (!why.empty()) m_frame->SetMessageText(QString::fromStdString(why));
    }
    UpdateUi();
    return ran;
}

CommandState VantraApp::QueryCommand(int id) { return m_router->Query(id); }

}  // namespace vantra

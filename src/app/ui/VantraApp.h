#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/AppSettings.h"
#include "prefs/AppSheetSettings.h"
#include "app/CommandLine.h"
#include "app/DocumentTypes.h"
#include "app/RecentFileList.h"
#include "app/ProjectLayout.h"
#include "app/RecentFilePositions.h"
#include "app/ui/NewProjectDialog.h"
#include "app/ui/UpdateDialog.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppScoreEnvironment.h"
#include "app/ui/CommandMap.h"
#include "formats/abc/FileTypeNotice.h"
#include "input/KeyBindingTable.h"
#include "input/KeyStatusText.h"
#include "platform/MessageBus.h"
#include "playback/PcmMix.h"
#include "playback/WaveCapturePath.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/SaveType.h"
#include "score/draw/DrawSettings.h"
#include "view/ViewAppState.h"

class QTimer;
class QWidget;

namespace vantra {

class AppDocument;
class ChildFrame;
class CollectionPanes;
class CommandRouter;
class ScoreViewWidget;
class CommandMap;
class FileDialogs;
class ForeignFormatDispatcher;
class FrameKeyDispatch;
class HelpWindow;
class KeyBindingTable;
class MacroRecorderWindow;
class InstrumentPanel;
class MainFrame;
class NoteAudition;
class PlaybackEngine;
class ScoreViewWidget;
class CNote;
class CVantraView;
class QtPostTarget;
class SoundPanel;
class ThreadedPlayback;
class SamplesPage;
struct PlaybackProgress;
struct PlaybackRequest;
struct PlaybackOptions;
class PlayScore;
class NoteSheetRunner;
class SettingsStore;
class UiServices;
struct DocumentEnvironment;

// The application: start-up and shut-down, the open documents, the recent
// lists, and the commands that do not need a document window (New, Open,
// Save All, Close All But This, Exit, About...). It owns the documents; the
// main frame and the document windows show them.
class VantraApp : public QObject {
    Q_OBJECT
public:
    // What the program finds around it. Everything left empty is taken from
    // the system: the settings file, Qt dialogs, the sound card's playback
    // (the silent output paced in real time without one), the real folders
    // and clock.
    struct Options {
        SettingsStore* store = nullptr;
        UiServices* ui = nullptr;
        FileDialogs* dialogs = nullptr;
        PlaybackEngine* playback = nullptr;
        std::filesystem::path installFolder;
        std::filesystem::path userDataFolder;
        std::filesystem::path dataHome;    // where "/Regserver" registers the file types
        std::filesystem::path executable;
        bool showWindow = true;
        // Paste stays off until the first window is drawn, the clipboard
        // not asked for before (tests that copy and paste at once turn it
        // off).
        bool clipboardAfterFirstDrawing = true;
        std::function<int64_t()> now;      // seconds since 1970
        std::function<int()> rand;         // 0 to 32767
        std::function<bool()> isCtrlDown;
        // Caps Lock, Num Lock and Scroll Lock (nullopt: unknown); the X
        // server's indicators when unset.
        std::function<std::optional<LockKeys>()> lockKeys;
        // Shows the file-type notice and gives its answer (the Qt dialog
        // when unset).
        std::function<FileTypeNoticeAnswer()> fileTypeNotice;
        // Asks for a new project's folder and name (the Qt dialog when
        // unset); nullopt when cancelled.
        std::function<std::optional<NewProjectChoice>(const std::string& initialFolder)> newProjectPrompt;
        // Shows the update check's answer and gives the user's choice (the
        // Qt dialog when unset).
        std::function<UpdateDialogAnswer(const UpdateCheckOutcome&)> updateAnswer;
        // Opens an address with the desktop's browser, instead of handing it
        // to xdg-open through startProgram; false when it could not.
        std::function<bool(const std::string& url)> openUrl;
        // Starts a desktop helper with its arguments (xdg-email for Send,
        // xdg-open for a web page) without waiting for it; false when it
        // could not be started, else finished gets its exit code once it ends
        // (127: not found).
        // ProgramLauncher when unset.
        std::function<bool(const std::string& program, const std::vector<std::string>& args,
                           std::function<void(int exitCode)> finished)>
            startProgram;
        // Looks a program up on the PATH; QStandardPaths when unset.
        std::function<std::string(const std::string& program)> findProgram;
    };

    static constexpr int kSettingTabMode = 316;
    static constexpr int kSettingUserChipText = 78;
    static constexpr int kSettingIntegrityMode = 189;
    static constexpr const char* kLayoutEntry = "CommandBars";
    // The toolbars' buttons as Customize left them (ToolbarButtons' text).
    static constexpr const char* kToolbarButtonsEntry = "ToolbarButtons";
    // The shortcut pane's open groups: bit 1 staff, 2 bar, 4 note.
    static constexpr const char* kShortcutGroupsEntry = "ShortcutGroups";

    explicit VantraApp(Options options);
    ~VantraApp() override;

    // Start-up; false ends the program ("/Regserver" done, no settings, the
    // settings file unreadable). ExitCode() then says how.
    bool InitInstance(const std::vector<std::string>& args, bool shiftHeld);
    // Shut-down: stores the recent lists and positions and flushes the settings.
    int ExitInstance();
    int ExitCode() const { return m_exitCode; }

    MainFrame* Frame() const { return m_frame.get(); }
    CommandRouter& Router() { return *m_router; }
    ConfigSettingsTable& Settings() { return m_settings.Settings(); }
    SettingsStore& Store() { return *m_store; }
    RecentFileList& RecentFiles() { return m_recentFiles; }
    RecentFileList& RecentProjects() { return m_recentProjects; }
    RecentFilePositions& Positions() { return m_positions; }
    const KeyBindingTable& KeyTable() const { return m_keyTable; }
    KeyBindingTable& KeyTable() { return m_keyTable; }
    // The Keyboard page, with a recorded macro waiting to go in; a changed
    // map is saved and loaded again.
    void OpenKeyboardPage();
    MacroRecorderWindow* MacroWindow() const { return m_macroWindow; }
    // The instrument panel (made the first time it is shown).
    InstrumentPanel* Instruments();
    // The keyboard-map file the keys came from.
    const std::filesystem::path& KeyMapPath() const { return m_keyMapPath; }
    // The main window's key handling through the key bindings.
    FrameKeyDispatch* Keys() const { return m_keys.get(); }
    // The filter bar and field chooser every collection window shares.
    CollectionPanes* SharedCollectionPanes() const { return m_collectionPanes; }

    // Opens a file as the command line, the shell, File Open and the recent
    // list do; an open document of the same path is activated instead.
    // Null when refused or failed; the user is told why (a name without an
    // extension or one the program does not read, a file it could not read).
    AppDocument* OpenDocumentFile(const std::string& path);
    // A new empty score or collection (File New); the New button repeats it.
    AppDocument* NewDocument(DocumentKind kind);
    // The documents in the order they were registered.
    std::vector<AppDocument*> Documents() const;
    int GetDocumentCount() const;
    AppDocument* ActiveDocument() const;
    ChildFrame* FrameOf(const AppDocument* doc) const;
    // Every window on a document, the first opened first.
    std::vector<ChildFrame*> FramesOf(const AppDocument* doc) const;
    // Another window on an open document (Window > New Window), made the
    // active one; null for a document that is not open.
    ChildFrame* AddWindow(AppDocument* doc);
    // Closes one window; the last window of a document closes the document,
    // with the save prompt (false: the user cancelled).
    bool CloseWindow(ChildFrame* frame);
    // Close with the save prompt; false when the user cancelled.
    bool CloseDocument(AppDocument* doc);

    bool ExecuteCommand(int id);
    CommandState QueryCommand(int id);
    // The command the New button runs (music document or collection).
    int NewCommand() const { return m_newCommand; }
    int IntegrityMode() const { return m_settings.Fields().m_nIntegrityMode; }
    // The integrity check used last (the toolbar's split button runs it);
    // a configuration that is loaded brings the check its mode belongs to.
    int IntegrityCommand() const { return m_settings.Fields().m_nIntegrityCommand; }

    // Projects. The open project's path (empty when none).
    const std::string& ProjectPath() const { return m_projectPath; }
    enum class ProjectOpen { Opened, Failed, Cancelled };
    // Opens a project: the open project is saved and closed first, the open
    // documents are closed (with the save question; Cancel stops it), then
    // the project's documents open group by group. A project that cannot
    // be read changes nothing; error says why.
    ProjectOpen OpenProject(const std::string& path, std::string& error);
    // Writes the open project (its tabs, groups, recent files, companion
    // files and window layout); false with a message when it failed.
    bool SaveProject();
    // Saves the open project and closes it; the documents stay open.
    void SaveAndCloseProject();
    // File > Close Project: the same, telling the user in the status bar.
    void OnFileCloseProject();
    // Names a new project (written when it is saved or closed); closeAll
    // closes the open documents first. False when cancelled or refused.
    bool NewProject(const NewProjectChoice& choice);

    // Runs the update check in the background; the answer shows when it
    // comes, and keeps the automatic check going (OK, Remind me later) or
    // stops it (Cancel). The automatic check also sets the time of the next
    // one. Done is called after the answer (tests wait for it).
    void CheckForUpdates(bool automatic = false, std::function<void()> done = {});
    // The address the update check and Web Page use ("Settings", "WebAddress").
    std::string WebAddress() const;

    // The user guide at a place ("property-sheets.md#sound"); Help Topics
    // and F1 open it at the page of the window in use. Null until shown.
    void ShowHelp(const std::string& place);
    HelpWindow* Help() const;

    // Brings titles, tabs and command states up to date (also run on idle).
    void UpdateUi();
    // The idle refresh: after something happened, UpdateUi; a heartbeat
    // with nothing happened since the last refresh looks again only at what
    // changes without any event reaching the program (the keyboard's
    // modifier and lock keys).
    void IdleRefresh(bool happened);
    void UpdateTitles();

    // ---- playback (VantraAppPlayback.cpp)
    PlaybackEngine& Playback() { return *m_playback; }
    // Stops a running playback, waits for its thread and puts the view that
    // played back in front with its caret.
    void StopPlayback();
    // Why Play or Create Wave File (id) is off where the user is; empty
    // when it is on or for another command.
    std::string PlayRefusal(int id) const;
    // Why a command is off, for the status bar (the play commands', then
    // the score view's note entry); empty when there is nothing to say.
    std::string RefusalOf(int id);
    // The sound panel's window; the Samples page window while it is open.
    SoundPanel* SoundPanelWidget() const { return m_soundPanel; }
    SamplesPage* SamplesWindow() const;
    // Why the sound commands are off, for the status bar (empty when on).
    std::string PlaybackStatus() const { return m_playbackStatus; }

signals:
    void DocumentOpened(AppDocument* doc);
    // A file that takes a while to read is about to be read: the window
    // stands and its message pane says what it opens.
    void LongReadBegins(const QString& path);

private:
    struct OpenDocument {
        std::unique_ptr<AppDocument> doc;
        // Its windows, the first opened first; owned through the Qt parent
        // while shown.
        std::vector<ChildFrame*> frames;
    };
    OpenDocument* FindOpen(const AppDocument* doc);

    bool OpenSettingsStore();
    bool RunRegistration(const CommandLine& line);
    bool LoadConfiguration();
    DocumentDefaults MakeDocumentDefaults() const;
    int MaxVoices() const;
    void RegisterFonts();
    void LoadKeyboardMapFile();
    void CreateMainFrame(bool shiftHeld);
    void ApplyKeyBindings();
    void ReadRecentLists();
    void OpenStartupFiles(const CommandLine& line, bool shiftHeld);
    void OpenFilesKeptForTheWindow();
    void SayLongRead(const std::string& path, std::uint64_t bytes);
    void EndLongRead();
    void PlaceAndShowMainWindow();
    void ScheduleUpdateCheck();
    void AddAppCommands();
    void ConnectShortcutPanels();
    // The keyboard tools: the Keyboard page and the macro recorder.
    void AddKeyboardCommands();
    void ToggleMacroRecording();
    void RunUserCommand(int id);
    void OnMacroFinished(bool keep, const std::string& text);
    std::filesystem::path KeyMapTarget() const;
    class KeyboardPage* MakeKeyboardPage(QWidget* parent);
    void UseSavedKeyboardMap(const std::filesystem::path& path);
    // The instrument panel follows the active score's staff and note.
    void UpdateInstrumentPanel();
    void HideInstrumentPanel();
    void AddFileCommands();
    void AddDocumentCommands(ChildFrame* frame);
    void AddScoreCommands(ChildFrame* frame);
    void AddScoreViewCommands(ChildFrame* frame);
    void AddEditingCommands(ScoreViewWidget& widget, CommandMap& commands);
    void GivePointerBackEverywhere();
    // The Note Properties command of a score window (the sheet runs over the
    // main window).
    void AddNotePropertiesCommand(ScoreViewWidget& widget, CommandMap& commands);
    void ConnectScoreView(ChildFrame* frame);
    // The status bar's position panes show the current note of the active
    // score window (nothing for other windows); a collection window then
    // puts its row position in.
    void ShowPositionOf(ChildFrame* active);
    void AddCollectionCommands(ChildFrame* frame);
    void ConnectCollectionView(ChildFrame* frame);
    void AddCollectionAppCommands();
    void SetUpCollectionPanes();
    // Adds the tunes of score files to a collection (Add Tunes, files
    // dropped on it): each file is read without opening a window (an open
    // score is used as it is now); files that cannot be read or hold no
    // tune are named in one message. The merged rows end up selected.
    void AddTunesFromFiles(AppDocument* collection, const std::vector<std::string>& paths);
    void OnAddTunes(AppDocument* collection);
    // Update Collection: the active score's tunes go into every open collection.
    void OnUpdateCollection();
    void OnShowKeyboardMap(const KeyBindingTable* table = nullptr);
    // The active window's score view, or null.
    class ScoreViewWidget* ActiveScoreView() const;
    // The application's values the score views read, taken afresh from the
    // settings and the playback.
    void RefreshViewState();
    void OnZoomChosen(uint16_t scaleWord);
    void OnPrintDirect(CVantraView& view);
    // Edit > Preferences and a score's Header & Footer sheet.
    void OnPreferences();
    SamplesPage* MakeSamplesPage(QWidget* parent);
    void OnHeaderFooter(AppDocument* doc);
    // What the program takes from the settings again after Preferences
    // applied them: new documents' defaults, import gracenotes, view colours.
    void OnSettingsApplied();
    std::array<uint16_t, 10> GracenoteLengths() const;
    std::vector<std::pair<int, std::string>> RecentFileEntries() const;
    std::vector<std::pair<int, std::string>> RecentProjectEntries() const;
    std::vector<std::pair<int, std::string>> WindowEntries() const;

    AppDocument* FindOpenDocument(const std::string& path) const;
    // The windows' commands (VantraAppWindows.cpp): another window on the
    // score, the next score's window, and the system commands of the
    // keyboard map (maximise, next and previous window, close, Alt+F4).
    void AddWindowCommands();
    void ActivateNextScore();
    std::vector<AppDocument*> ScoreDocuments() const;
    static void NumberWindows(const std::vector<ChildFrame*>& frames);
    AppDocument* AddDocument(std::unique_ptr<AppDocument> doc);
    void RegisterDocument(AppDocument* doc);
    void UnregisterDocument(AppDocument* doc);
    void CloseDocumentNow(AppDocument* doc);
    void OnSaved(AppDocument* doc, bool ok);
    void OnSaveTypeChanged(AppDocument& doc, SaveType type, const std::string& path);
    FileTypeNoticeAnswer AskFileTypeNotice();

    void AddProjectCommands();
    void AddHelpCommands();
    // The guide's place for the window the user is in, and for the window a
    // widget lies in.
    std::string HelpPlaceInUse() const;
    std::string HelpPlaceFor(const QWidget* widget) const;
    void OnFileNewProject();
    void OnOpenRecentProject(int id);
    ProjectLayout CaptureProject() const;
    void OpenProjectDocuments(const ProjectLayout& layout, const std::filesystem::path& projectPath);
    void TakeProjectCompanions(const ProjectLayout& layout);
    void RememberProjectFolder(const std::string& folder);
    void OnSendMail();
    // The copy of a document that Send attaches, in a new folder of the
    // temporary folder; nullopt with error set when it could not be written.
    std::optional<std::filesystem::path> WriteSendCopy(AppDocument& doc, std::string& error);
    void RemoveOldSendCopies(const std::filesystem::path& temp);
    bool OpenUrl(const std::string& url);
    void OnFileOpen();
    void OnFileImportMusicXml();
    void OnFileSaveAll();
    void OnCloseAllButThis();
    void OnOpenRecentFile(int id);
    void OnPageSetup(AppDocument* doc);
    void OnIntegrity(int id);
    bool OnMainFrameClose();
    void WriteWindowSettings();
    std::string StartFolder() const;
    void Tell(const std::string& text, int type);
    bool IsPlaying() const;
    bool OffForPlayback(int id);
    std::string PlayingRefusal(int id) const;

    // Playback steps (VantraAppPlayback.cpp).
    void CreatePlayback();
    void ConfigurePlayback();
    void ConfigureEngine(ThreadedPlayback& engine);
    void TellSilence();
    // What waits for the first window to be drawn: the clipboard and the
    // sound device are asked for then.
    void AfterFirstDrawing();
    void CreateSoundPanel();
    void ConnectSoundMixer();
    void AddPlayCommands();
    void AddScoreViewPlayCommands(ChildFrame* frame);
    bool CanPlay() const;
    bool CanLoop() const;
    void OnPlay();
    void OnPlayLoop(int kind);
    void OnSavePlay();
    // The file a document's save dialogs propose for a new file of it (a
    // wave file, a PDF): its own name and folder with the extension, an
    // untitled one's title in the folder used last.
    std::string ProposedFileOf(const AppDocument* doc, const char* extension) const;
    std::string FolderUsedLast() const;
    void OnSoundPanel();
    void OnSoundPanelClose();
    // Places a panel shown for the first time where it was left in the last
    // run (its setting), or at fallback when no place was kept or the kept
    // one is off every screen; from then on the panel's place goes to the
    // setting whenever it is moved or hidden.
    void PlacePanel(QWidget* panel, int setting, QPoint fallback);
    void StorePanelPlace(const QWidget* panel, int setting);
    void OnSampleLibrary();
    void OnRepeatLoop(ChildFrame* frame, int kind);
    void OnPlaybackStopped();
    void OnPlayProgress(const PlaybackProgress& notice);
    void AfterStop();
    void OnStop();
    void ReportRecording();
    void ShowRecordingProgress(const CNote* note);
    bool BuildPlayRequest(ScoreViewWidget& view, PlaybackRequest& request) const;
    // A score of the play list: its window (null for a score shown in a pane
    // of its own), its tab group and its place in the group.
    struct PlayListEntry {
        ChildFrame* frame;
        int group;
        int tab;
    };
    std::vector<PlayListEntry> PlayList(ScoreViewWidget& view, const PlaybackOptions& options) const;
    static std::unique_ptr<PlayScore> CopyForPlayback(CVantraView& view, int group, int tab);
    ScoreViewWidget* FindScoreView(const void* view) const;
    void PublishSoundPanelState();
    // Plays the active view's current note when it changed since the last
    // look ("Play sound while composing tune"): entering, pasting, clicking
    // or stepping onto a note makes it the current one.
    void AuditionNote(const CNote& note);

    Options m_options;
    std::unique_ptr<SettingsStore> m_ownedStore;
    SettingsStore* m_store = nullptr;
    std::unique_ptr<UiServices> m_ownedUi;
    UiServices* m_ui = nullptr;
    std::unique_ptr<FileDialogs> m_ownedDialogs;
    FileDialogs* m_dialogs = nullptr;
    std::unique_ptr<QtPostTarget> m_guiTarget;  // outlives the playback that posts to it
    std::unique_ptr<PlaybackEngine> m_ownedPlayback;
    PlaybackEngine* m_playback = nullptr;
    MessageBus::Subscription m_progressNotices;
    MessageBus::Subscription m_endNotices;
    std::string m_playbackStatus;
    bool m_silenceTold = false;  // a Play has said that it plays silently
    // Commands are being asked whether they would be on without the playback.
    bool m_askingAsIfIdle = false;
    QPointer<ScoreViewWidget> m_playedView;
    bool m_recordToWave = false;
    WaveCapturePath m_wavePath;                    // the chosen file: base + extension
    std::shared_ptr<MixedRecording> m_recording;  // what Create wave file records
    bool m_recordingCancelled = false;             // Escape during the recording: nothing is written
    std::string m_recordingShown;                  // the progress last shown in the status bar
    SoundPanel* m_soundPanel = nullptr;  // the main window's once first shown, the program's until then
    QPointer<SamplesPage> m_samplesPage;
    std::unique_ptr<NoteAudition> m_audition;

    AppSettings m_settings;
    // The property sheets' view of the settings table.
    AppSheetSettings m_sheetSettings{m_settings.Settings()};
    DocumentDefaults m_documentDefaults;
    std::unique_ptr<DocumentEnvironment> m_env;
    std::unique_ptr<AppScoreEnvironment> m_scoreEnvironment;
    std::unique_ptr<FileTypeNotice> m_fileTypeNotice;
    std::unique_ptr<ForeignFormatDispatcher> m_formats;
    KeyBindingTable m_keyTable;
    std::filesystem::path m_keyMapPath;
    MacroRecorderWindow* m_macroWindow = nullptr;
    std::string m_pendingMacro;
    InstrumentPanel* m_instruments = nullptr;
    CollectionPanes* m_collectionPanes = nullptr;  // owned by the main window
    ViewAppState m_viewState;
    // What the score drawing reads of the configuration (the integrity view,
    // the print bits of the note colours, the gracenote table), installed
    // for the drawing while the application runs.
    DrawSettings m_drawSettings;
    RecentFileList m_recentFiles = RecentFileList::Files();
    RecentFileList m_recentProjects = RecentFileList::Projects();
    RecentFilePositions m_positions;

    std::unique_ptr<CommandRouter> m_router;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<FrameKeyDispatch> m_keys;
    std::unique_ptr<NoteSheetRunner> m_noteSheet;
    CommandMap m_commands;
    std::vector<OpenDocument> m_documents;
    // Menus, toolbars and panes follow what happened within this time; with
    // nothing happening they are looked at again only at the heartbeat, and
    // once the caret has stopped blinking not at all until something happens.
    static constexpr int kIdleUpdateMs = 250;
    static constexpr int kIdleHeartbeatMs = 2000;
    static constexpr int kIdleRestMs = 10000;
    class IdleUpdate* m_idleUpdate = nullptr;

    std::string m_projectPath;
    QPointer<HelpWindow> m_help;
    class ContextHelpMode* m_contextHelp = nullptr;
    bool m_updateCheckRunning = false;
    bool m_startingUp = false;
    // Start-up files that take a while to read, opened once the window is
    // drawn, and the recent list to put back after them.
    std::vector<std::string> m_openOnceDrawn;
    std::optional<std::vector<std::string>> m_recentOnceOpened;
    QString m_messageBeforeLongRead;
    bool m_shiftAtStart = false;
    bool m_initialised = false;
    int m_newCommand = 57600;
    // New windows are numbered by their kind: Vantra1, Vantra2 ... for
    // scores, Collection1 ... for collections.
    int m_untitledScores = 0;
    int m_untitledCollections = 0;
    int m_exitCode = 0;
};

}  // namespace vantra

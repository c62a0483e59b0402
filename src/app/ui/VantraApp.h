#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "app/DocumentTypes.h"
#include "app/RecentFileList.h"
#include "app/RecentFilePositions.h"
#include "app/ui/CommandMap.h"
#include "formats/abc/FileTypeNotice.h"
#include "input/KeyBindingTable.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/SaveType.h"
#include "view/ViewAppState.h"

class QTimer;

namespace vantra {

class AppDocument;
class ChildFrame;
class CommandRouter;
class FileDialogs;
class ForeignFormatDispatcher;
class FrameKeyDispatch;
class MainFrame;
class PlaybackControl;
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
    // the system: the settings file, Qt dialogs, no playback, the real
    // folders and clock.
    struct Options {
        SettingsStore* store = nullptr;
        UiServices* ui = nullptr;
        FileDialogs* dialogs = nullptr;
        PlaybackControl* playback = nullptr;
        std::filesystem::path installFolder;
        std::filesystem::path userDataFolder;
        std::filesystem::path dataHome;    // where "/Regserver" registers the file types
        std::filesystem::path executable;
        bool showWindow = true;
        std::function<int64_t()> now;      // seconds since 1970
        std::function<int()> rand;         // 0 to 32767
        std::function<bool()> isCtrlDown;
        // Shows the file-type notice and gives its answer (the Qt dialog
        // when unset).
        std::function<FileTypeNoticeAnswer()> fileTypeNotice;
    };

    static constexpr int kSettingTabMode = 316;
    static constexpr int kSettingIntegrityMode = 189;
    static constexpr const char* kLayoutEntry = "CommandBars";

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
    // The main window's key handling through the key bindings.
    FrameKeyDispatch* Keys() const { return m_keys.get(); }

    // Opens a file as the command line, the shell, File Open and the recent
    // list do; an open document of the same path is activated instead.
    // Null when refused or failed (the user was told why, except for an
    // extension the program does not open at all).
    AppDocument* OpenDocumentFile(const std::string& path);
    // A new empty score or collection (File New); the New button repeats it.
    AppDocument* NewDocument(DocumentKind kind);
    // The documents in the order they were registered.
    std::vector<AppDocument*> Documents() const;
    int GetDocumentCount() const;
    AppDocument* ActiveDocument() const;
    ChildFrame* FrameOf(const AppDocument* doc) const;
    // Close with the save prompt; false when the user cancelled.
    bool CloseDocument(AppDocument* doc);

    bool ExecuteCommand(int id);
    CommandState QueryCommand(int id);
    // The command the New button runs (music document or collection).
    int NewCommand() const { return m_newCommand; }
    int IntegrityMode() const { return m_integrityMode; }

    // Brings titles, tabs and command states up to date (also run on idle).
    void UpdateUi();

signals:
    void DocumentOpened(AppDocument* doc);

private:
    struct OpenDocument;

    bool OpenSettingsStore();
    bool RunRegistration(const CommandLine& line);
    bool LoadConfiguration();
    void RegisterFonts();
    void LoadKeyboardMapFile();
    void CreateMainFrame(bool shiftHeld);
    void ApplyKeyBindings();
    void ReadRecentLists();
    void OpenStartupFiles(const CommandLine& line, bool shiftHeld);
    void PlaceAndShowMainWindow();
    void ScheduleUpdateCheck();
    void AddAppCommands();
    void AddFileCommands();
    void AddDocumentCommands(ChildFrame* frame);
    void AddScoreCommands(ChildFrame* frame);
    void AddScoreViewCommands(ChildFrame* frame);
    void ConnectScoreView(ChildFrame* frame);
    void AddCollectionCommands(ChildFrame* frame);
    void ConnectCollectionView(ChildFrame* frame);
    void AddCollectionAppCommands();
    // Adds the tunes of score files to a collection (Add Tunes, files
    // dropped on it): each file is read without opening a window (an open
    // score is used as it is now); files that cannot be read or hold no
    // tune are named in one message. The merged rows end up selected.
    void AddTunesFromFiles(AppDocument* collection, const std::vector<std::string>& paths);
    void OnAddTunes(AppDocument* collection);
    // Update Collection: the active score's tunes go into every open collection.
    void OnUpdateCollection();
    void OnShowKeyboardMap();
    // The active window's score view, or null.
    class ScoreViewWidget* ActiveScoreView() const;
    // The application's values the score views read, taken afresh from the
    // settings and the playback.
    void RefreshViewState();
    void OnZoomChosen(uint16_t scaleWord);
    std::vector<std::pair<int, std::string>> RecentFileEntries() const;
    std::vector<std::pair<int, std::string>> RecentProjectEntries() const;
    std::vector<std::pair<int, std::string>> WindowEntries() const;

    AppDocument* FindOpenDocument(const std::string& path) const;
    AppDocument* AddDocument(std::unique_ptr<AppDocument> doc);
    void RegisterDocument(AppDocument* doc);
    void UnregisterDocument(AppDocument* doc);
    void CloseDocumentNow(AppDocument* doc);
    void OnSaved(AppDocument* doc, bool ok);
    void OnSaveTypeChanged(AppDocument& doc, SaveType type, const std::string& path);
    FileTypeNoticeAnswer AskFileTypeNotice();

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

    Options m_options;
    std::unique_ptr<SettingsStore> m_ownedStore;
    SettingsStore* m_store = nullptr;
    std::unique_ptr<UiServices> m_ownedUi;
    UiServices* m_ui = nullptr;
    std::unique_ptr<FileDialogs> m_ownedDialogs;
    FileDialogs* m_dialogs = nullptr;
    std::unique_ptr<PlaybackControl> m_ownedPlayback;
    PlaybackControl* m_playback = nullptr;

    AppSettings m_settings;
    DocumentDefaults m_documentDefaults;
    std::unique_ptr<DocumentEnvironment> m_env;
    std::unique_ptr<FileTypeNotice> m_fileTypeNotice;
    std::unique_ptr<ForeignFormatDispatcher> m_formats;
    KeyBindingTable m_keyTable;
    ViewAppState m_viewState;
    RecentFileList m_recentFiles = RecentFileList::Files();
    RecentFileList m_recentProjects = RecentFileList::Projects();
    RecentFilePositions m_positions;

    std::unique_ptr<CommandRouter> m_router;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<FrameKeyDispatch> m_keys;
    CommandMap m_commands;
    std::vector<OpenDocument> m_documents;
    QTimer* m_idleTimer = nullptr;

    bool m_shiftAtStart = false;
    bool m_initialised = false;
    int m_newCommand = 57600;
    int m_integrityMode = 0;
    int m_untitledCount = 0;
    int m_exitCode = 0;
};

}  // namespace vantra

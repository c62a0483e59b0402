// Projects, the update check, Web Page and Send.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/BrowserHandOver.h"
#include "app/HelpGuide.h"
#include "app/MailHandOver.h"
#include "app/ProjectRules.h"
#include "app/SaveProposal.h"
#include "app/UpdateCheck.h"
#include "app/net/WebFetch.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/ContextHelpMode.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "controls/ContextHelp.h"
#include "input/ui/InstrumentPanel.h"
#include "platform/FileError.h"
#include "view/ui/ShortcutPanelsWidget.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/UiServices.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/SoundPanel.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kFolderHistory = "Folder History List";
constexpr int kFolderHistorySize = 10;
constexpr int kUpdateTimeoutMs = 15000;
// Copies that Send wrote for the mail program stay for a day (the mail
// program may read them only when the message goes); older ones go at the
// next Send.
constexpr auto kSendCopiesKept = std::chrono::hours(24);
constexpr const char* kSendFolderPrefix = "vantra3-send-";

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The file a project lists for a document: its own file, or, for a score
// imported from another format and not yet saved, the file it was read from.
std::string ProjectEntryOf(AppDocument& doc) {
    const std::string path = doc.PathName();
    if (FileExists(path) || !doc.Score()) return path;
    const std::string& source = doc.Score()->m_openPath;
    return FileExists(source) ? source : path;
}

}  // namespace

void VantraApp::AddProjectCommands() {
    m_commands.On(appcmd::kNewProject, [this] { OnFileNewProject(); });
    m_commands.On(appcmd::kSaveProject, [this] { SaveProject(); }, [this] { return Enabled(!m_projectPath.empty()); });
    m_commands.On(appcmd::kCloseProject, [this] { OnFileCloseProject(); },
                  [this] { return Enabled(!m_projectPath.empty()); });
    m_commands.OnRange(appcmd::kRecentProjectFirst, appcmd::kRecentProjectLast, [this](int id) { OnOpenRecentProject(id); },
                       [this](int id) {
                           return Enabled(id - appcmd::kRecentProjectFirst <
                                          static_cast<int>(m_recentProjects.Entries().size()));
                       });
}

void VantraApp::AddHelpCommands() {
    for (int id : {appcmd::kHelpTopics, appcmd::kDefaultHelp}) m_commands.On(id, [this] { ShowHelp(HelpPlaceInUse()); });
    m_contextHelp = new ContextHelpMode([this](QWidget* clicked) { ShowHelp(HelpPlaceFor(clicked)); }, this);
    m_commands.On(appcmd::kContextHelp, [this] { m_contextHelp->Start(); },
                  [this] { return Enabled(true, m_contextHelp->IsActive()); });
    // Pages, panels and dialogs ask for their own help.
    ContextHelp::SetHandler([this](int pageHelpId, quint32) { ShowHelp(HelpGuide::PlaceForPage(pageHelpId)); });
    m_commands.On(appcmd::kWebPage, [this] { OpenUrl(UpdateCheck::PageAddress(WebAddress(), UpdateCheck::kWebPage)); });
    m_commands.On(appcmd::kCheckForUpdates, [this] { CheckForUpdates(); },
                  [this] { return Enabled(!m_updateCheckRunning); });
    m_commands.On(appcmd::kSendMail, [this] { OnSendMail(); }, [this] { return Enabled(ActiveDocument() != nullptr); });
    const bool haveMail = !m_options.findProgram(MailHandOver::kProgram).empty();
    QAction* send = m_router->Action(appcmd::kSendMail);
    send->setToolTip(haveMail ? "Send a copy of the score as it is now with your mail program"
                              : "No mail program is set up on this desktop (xdg-email was not found)");
}

void VantraApp::ShowHelp(const std::string& place) {
    if (!m_help) m_help = new HelpWindow(HelpGuide::Folder(m_options.installFolder), m_frame.get());
    m_help->ShowPlace(place);
}

HelpWindow* VantraApp::Help() const { return m_help.data(); }

std::string VantraApp::HelpPlaceInUse() const { return HelpPlaceFor(QApplication::focusWidget()); }

// The window a widget lies in: a panel, the shortcut pane or a document
// window; elsewhere (the menus, the toolbars) the active document window.
std::string VantraApp::HelpPlaceFor(const QWidget* widget) const {
    using Window = HelpGuide::Window;
    ChildFrame* frame = m_frame->ActiveDocumentFrame();
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == m_frame->ShortcutPane()) {
            // The pane answers for the control under the pointer: its panel's help.
            const int panel = m_frame->ShortcutPanels()->HelpIdUnderCursor();
            return panel != 0 ? HelpGuide::PlaceForPage(panel) : HelpGuide::PlaceForWindow(Window::ShortcutPane);
        }
        if (m_soundPanel != nullptr && w == m_soundPanel) return HelpGuide::PlaceForWindow(Window::SoundPanel);
        if (m_instruments != nullptr && w == m_instruments) {
            return HelpGuide::PlaceForWindow(Window::InstrumentPanel);
        }
        if (const auto* within = qobject_cast<const ChildFrame*>(w)) {
            frame = const_cast<ChildFrame*>(within);
            break;
        }
    }
    if (frame == nullptr) return HelpGuide::PlaceForWindow(Window::None);
    return HelpGuide::PlaceForWindow(frame->ScoreView() != nullptr ? Window::Score : Window::Collection);
}

// ---------------------------------------------------------------- saving and closing

ProjectLayout VantraApp::CaptureProject() const {
    ProjectLayout layout;
    DocumentArea* area = m_frame->Documents();
    ChildFrame* active = m_frame->ActiveDocumentFrame();
    const std::vector<int> sizes = area->GroupSizes();
    const bool split = area->GroupCount() > 1;
    for (int g = 0; g < area->GroupCount(); ++g) {
        std::vector<ProjectRules::Tab> tabs;
        const std::vector<ChildFrame*> frames = area->FramesOfGroup(g);
        const int current = area->CurrentIndexOfGroup(g);
        for (size_t t = 0; t < frames.size(); ++t) {
            tabs.push_back({ProjectEntryOf(*frames[t]->Document()), static_cast<int>(t) == current, frames[t] == active});
        }
        // Documents in panes of their own come back as tabs of the first group.
        if (g == 0) {
            for (ChildFrame* frame : m_frame->FramesInPanes()) {
                tabs.push_back({ProjectEntryOf(*frame->Document()), false, frame == m_frame->ActiveDocumentFrame()});
            }
        }
        const double size = split && g < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(g)] : 0.0;
        layout.workspaces.push_back(ProjectRules::CaptureGroup(tabs, size));
    }
    layout.horizontal = area->IsHorizontalSplit();
    layout.configFile = m_settings.m_strConfigFile.string();
    layout.sampleFile = m_settings.m_strSampleFile.string();
    layout.mapFile = m_store->GetString(kSettingsSection, "MapFile").value_or("");
    layout.mruFiles = m_recentFiles.Entries();
    for (const std::string& path : layout.mruFiles) {
        Point point;
        if (const AppDocument* open = FindOpenDocument(path); open && const_cast<AppDocument*>(open)->Score()) {
            point = const_cast<AppDocument*>(open)->Score()->m_rememberedCursor;
        } else if (std::optional<Point> known = m_positions.Find(path)) {
            point = *known;
        }
        layout.positions[path] = point;
    }
    layout.paneLayout = m_frame->SaveLayout().toBase64().toStdString();
    return layout;
}

bool VantraApp::SaveProject() {
    if (m_projectPath.empty()) return true;
    try {
        CaptureProject().SaveToFile(m_projectPath);
        m_recentProjects.Add(m_projectPath);
        return true;
    } catch (const FileError& e) {
        Tell("The project " + m_projectPath + " could not be saved: " + e.what(), MB_OK | MB_ICONWARNING);
    } catch (const std::exception& e) {
        Tell("The project " + m_projectPath + " could not be saved: " + e.what(), MB_OK | MB_ICONWARNING);
    }
    return false;
}

void VantraApp::SaveAndCloseProject() {
    if (m_projectPath.empty()) return;
    SaveProject();
    m_projectPath.clear();
    UpdateUi();
}

// Close Project writes the project and ends it; its scores stay open for
// the work to go on, as the status bar says.
void VantraApp::OnFileCloseProject() {
    if (m_projectPath.empty()) return;
    const std::string name = std::filesystem::path(m_projectPath).filename().string();
    const bool saved = SaveProject();
    m_projectPath.clear();
    UpdateUi();
    if (saved) m_frame->SetMessageText(QString::fromStdString("Project " + name + " saved and closed; its scores stay open."));
}

// ---------------------------------------------------------------- opening

VantraApp::ProjectOpen VantraApp::OpenProject(const std::string& givenPath, std::string& error) {
    if (givenPath.empty()) return ProjectOpen::Opened;
    const std::string path = std::filesystem::absolute(givenPath).lexically_normal().string();
    // The file is read before anything changes: a project that cannot be
    // read leaves the open project, its path and the documents as they are.
    ProjectReadResult read = ProjectLayout::LoadFromFile(path);
    if (!read.layout) {
        error = read.error;
        return ProjectOpen::Failed;
    }
    for (AppDocument* doc : Documents()) {
        if (!doc->SaveModified()) return ProjectOpen::Cancelled;
    }
    SaveAndCloseProject();
    if (IsPlaying()) StopPlayback();
    for (AppDocument* doc : Documents()) CloseDocumentNow(doc);
    const ProjectLayout& layout = *read.layout;
    if (!layout.paneLayout.empty()) m_frame->RestoreLayout(QByteArray::fromBase64(QByteArray::fromStdString(layout.paneLayout)));
    m_recentFiles.SetEntries(layout.mruFiles);
    for (const auto& [file, point] : layout.positions) m_positions.Set(file, point);
    TakeProjectCompanions(layout);
    m_projectPath = path;
    if (!(m_startingUp && m_shiftAtStart)) OpenProjectDocuments(layout, path);
    // Opening the documents moved them up the recent list; the project's
    // own order stands.
    m_recentFiles.SetEntries(layout.mruFiles);
    m_recentProjects.Add(path);
    UpdateUi();
    return ProjectOpen::Opened;
}

// The documents group by group. The groups are made first, with their
// direction and sizes, and each document opens in its own group: a score is
// laid out for the width its view has, and one laid out first in another
// group and then moved would be laid out at two widths. Then the groups get
// their selected tabs and the active window.
void VantraApp::OpenProjectDocuments(const ProjectLayout& layout, const std::filesystem::path& projectPath) {
    DocumentArea* area = m_frame->Documents();
    std::vector<int> sizes;
    for (const ProjectWorkspace& group : layout.workspaces) sizes.push_back(static_cast<int>(group.size));
    if (!std::all_of(sizes.begin(), sizes.end(), [](int s) { return s > 0; })) sizes.clear();
    area->MakeGroups(static_cast<int>(layout.workspaces.size()), layout.horizontal, sizes);
    std::vector<std::vector<ChildFrame*>> placed(layout.workspaces.size());
    ChildFrame* activate = nullptr;
    for (size_t g = 0; g < layout.workspaces.size(); ++g) {
        const ProjectWorkspace& group = layout.workspaces[g];
        for (size_t j = 0; j < group.files.size(); ++j) {
            const std::string full = ProjectRules::ResolveEntry(projectPath, group.files[j]);
            if (!FileExists(full)) {
                Tell(SafeFormat(ProjectRules::kMissingFile, {full}, "s").value_or(full), MB_OK | MB_ICONWARNING);
                continue;
            }
            area->UseGroup(static_cast<int>(g));
            AppDocument* doc = OpenDocumentFile(full);
            ChildFrame* frame = doc ? FrameOf(doc) : nullptr;
            if (!frame) continue;
            if (doc->Score()) {
                const auto point = layout.positions.find(group.files[j]);
                doc->Score()->m_rememberedCursor = point == layout.positions.end() ? Point{} : point->second;
            }
            // A document open twice in the project stays where it opened first.
            if (area->GroupOf(frame) != static_cast<int>(g)) continue;
            placed[g].push_back(frame);
            if (static_cast<int>(j) == group.currentView) activate = frame;
        }
    }
    // Groups whose files are all missing go; the others keep their sizes.
    area->RemoveEmptyGroups();
    for (size_t g = 0; g < layout.workspaces.size(); ++g) {
        const int selected = layout.workspaces[g].selected;
        if (selected >= 0 && selected < static_cast<int>(placed[g].size())) area->Activate(placed[g][static_cast<size_t>(selected)]);
    }
    if (activate) area->Activate(activate);
}

void VantraApp::TakeProjectCompanions(const ProjectLayout& layout) {
    ProjectRules::Companions current;
    current.configFile = m_settings.m_strConfigFile.string();
    current.sampleFile = m_settings.m_strSampleFile.string();
    current.mapFile = m_store->GetString(kSettingsSection, "MapFile").value_or("");
    const ProjectRules::Companions next = ProjectRules::DecideCompanions(layout, current, m_options.installFolder);
    if (next.reapplyConfiguration) {
        m_settings.m_strConfigFile = next.configFile;
        m_settings.m_strSampleFile =
            Paths::PreferUserCopy(next.sampleFile, m_options.installFolder, m_options.userDataFolder);
        m_store->SetString(kSettingsSection, "ConfigFile", next.configFile);
        m_store->SetString(kSettingsSection, "SampleFile", next.sampleFile);
        m_settings.ApplyConfiguration();
    }
    if (next.reloadKeyboardMap) {
        m_store->SetString(kSettingsSection, "MapFile", next.mapFile);
        LoadKeyboardMapFile();
        ApplyKeyBindings();
    }
}

void VantraApp::OnOpenRecentProject(int id) {
    const int index = id - appcmd::kRecentProjectFirst;
    const std::string path = m_recentProjects.Entry(index);
    if (path.empty()) return;
    std::string error;
    if (OpenProject(path, error) != ProjectOpen::Failed) return;
    m_recentProjects.Remove(index);
    Tell(SafeFormat(DocumentTypes::kProjectNotOpened, {path, error}, "ss").value_or(path), MB_OK | MB_ICONWARNING);
}

// ---------------------------------------------------------------- New Project

// The folders of earlier projects are offered, the latest proposed; before
// the first project, the folder used last, as the other dialogs propose it,
// else the folder of the tune in hand (one opened from the command line).
void VantraApp::OnFileNewProject() {
    std::vector<std::string> history;
    for (int i = 1; i <= kFolderHistorySize; ++i) {
        std::string folder = m_store->GetString(kFolderHistory, "Folder" + std::to_string(i)).value_or("");
        if (!folder.empty()) history.push_back(std::move(folder));
    }
    if (history.empty()) {
        std::string last = FolderUsedLast();
        if (last.empty() && ActiveDocument() != nullptr)
            last = SaveProposal::FolderOf(ActiveDocument()->PathName());
        history.push_back(
            SaveProposal::Folder("", last, Paths::HomeFolder(Paths::Environment::System()).string()));
    }
    const std::optional<NewProjectChoice> choice =
        m_options.newProjectPrompt ? m_options.newProjectPrompt(history.empty() ? std::string() : history.front())
                                   : NewProjectDialog::Ask(history, m_frame.get());
    if (choice) NewProject(*choice);
}

bool VantraApp::NewProject(const NewProjectChoice& choice) {
    const std::string path = ProjectRules::NewProjectPath(choice.folder, choice.name);
    if (path.empty()) {
        Tell("A new project needs a folder and a name.", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (choice.closeAll) {
        for (AppDocument* doc : Documents()) {
            if (!doc->SaveModified()) return false;
        }
    }
    SaveAndCloseProject();
    if (choice.closeAll) {
        if (IsPlaying()) StopPlayback();
        for (AppDocument* doc : Documents()) CloseDocumentNow(doc);
    }
    // The project enters the recent list once its file is written.
    m_projectPath = path;
    RememberProjectFolder(choice.folder);
    UpdateUi();
    return true;
}

// The folders of new projects, most recent first, without repeats.
void VantraApp::RememberProjectFolder(const std::string& folder) {
    std::vector<std::string> folders{folder};
    for (int i = 1; i <= kFolderHistorySize; ++i) {
        std::string known = m_store->GetString(kFolderHistory, "Folder" + std::to_string(i)).value_or("");
        if (!known.empty() && known != folder) folders.push_back(std::move(known));
    }
    folders.resize(std::min<size_t>(folders.size(), kFolderHistorySize));
    for (size_t i = 0; i < folders.size(); ++i) {
        m_store->SetString(kFolderHistory, "Folder" + std::to_string(i + 1), folders[i]);
    }
    m_store->SetString(kSettingsSection, "ProjectDir", folder);
}

// ---------------------------------------------------------------- update check, web page, send

std::string VantraApp::WebAddress() const {
    std::string address = m_store->GetString(kSettingsSection, UpdateCheck::kAddressEntry).value_or("");
    return address.empty() ? UpdateCheck::kDefaultAddress : address;
}

void VantraApp::CheckForUpdates(bool automatic, std::function<void()> done) {
    if (m_updateCheckRunning) return;
    m_updateCheckRunning = true;
    WebFetchRequest request;
    request.url = UpdateCheck::ReplyAddress(WebAddress());
    request.agent = UpdateCheck::kAgent;
    request.timeoutMs = kUpdateTimeoutMs;
    request.maxBytes = static_cast<int64_t>(UpdateCheck::kMaxReply);
    auto finished = [this, automatic, done](const WebFetchReply& reply) {
        UpdateCheckOutcome outcome;
        std::optional<std::string> body;
        if (reply.ok) {
            body = reply.body;
        } else {
            outcome.detail = "The update server could not be reached: " + reply.error;
        }
        outcome.result = UpdateCheck::Decide(body, &outcome.reply);
        if (outcome.result == UpdateCheck::Result::NoAccess && outcome.detail.empty()) {
            outcome.detail = "The update server's answer could not be read.";
        }
        const UpdateDialogAnswer answer =
            m_options.updateAnswer ? m_options.updateAnswer(outcome) : UpdateDialog::Ask(outcome, m_frame.get());
        if (answer == UpdateDialogAnswer::Ok && outcome.result == UpdateCheck::Result::NewerRelease) {
            const std::string page = UpdateCheck::PageAddress(WebAddress(), outcome.reply.downloadPage);
            if (page.empty()) {
                Tell("The update server named a download page that is not under the program's web address.",
                     MB_OK | MB_ICONWARNING);
            } else {
                OpenUrl(page);
            }
        }
        const UpdateCheckWord word(static_cast<uint32_t>(Settings().GetSettingInt(UpdateCheckWord::kSetting)));
        // Remind me later puts the next check a few days ahead, from the
        // menu as at start-up.
        const bool reschedule = automatic || answer == UpdateDialogAnswer::RemindLater;
        const UpdateCheckWord next = UpdateCheck::AfterAnswer(word, answer != UpdateDialogAnswer::Cancel, reschedule,
                                                              m_options.now(), m_options.rand);
        Settings().SetSettingInt(UpdateCheckWord::kSetting, static_cast<int>(next.Word()), 0);
        m_updateCheckRunning = false;
        UpdateUi();
        if (done) done();
    };
    std::string error;
    if (!WebFetch::Start(this, request, finished, error)) {
        // Without the network module the check ends as one that cannot reach
        // the server, from the event loop as any other.
        WebFetchReply failed;
        failed.error = error;
        QTimer::singleShot(0, this, [finished, failed] { finished(failed); });
    }
}

// The address goes to the first desktop helper installed (xdg-open, else
// Debian's browser choice), which starts the browser; its exit code tells
// whether one started. When none did, the user is told so, with the
// address to copy into a browser by hand.
bool VantraApp::OpenUrl(const std::string& url) {
    if (url.empty()) return false;
    if (m_options.openUrl) {
        const bool opened = m_options.openUrl(url);
        if (!opened)
            Tell(BrowserHandOver::FailureMessage(url, "the address was refused"), MB_OK | MB_ICONWARNING);
        return opened;
    }
    std::string program;
    for (const std::string& name : BrowserHandOver::Programs()) {
        program = m_options.findProgram(name);
        if (!program.empty()) break;
    }
    const auto finished = [this, url, program](int exitCode) {
        if (exitCode != 0)
            Tell(BrowserHandOver::FailureMessage(url, BrowserHandOver::Cause(program, exitCode)),
                 MB_OK | MB_ICONWARNING);
    };
    if (program.empty() || !m_options.startProgram(program, {url}, finished)) {
        finished(BrowserHandOver::kNotFound);
        return false;
    }
    return true;
}

// Send attaches a copy of the document as it is now, written in its own
// format to a folder of its own in the temporary folder: the user's file is
// never written, whatever the document holds. The mail program gets the
// copy through xdg-email; when that fails the user is told why and where the
// copy is.
void VantraApp::OnSendMail() {
    AppDocument* doc = ActiveDocument();
    if (!doc) return;
    std::string error;
    const std::optional<std::filesystem::path> copy = WriteSendCopy(*doc, error);
    if (!copy) {
        Tell(MailHandOver::CopyName(doc->Title(), doc->CopyExtension()) + " could not be sent: " + error,
             MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string title = doc->Title();
    const std::string attachment = copy->string();
    // The desktop may take seconds to find the mail program: the status
    // line says what is going on until it answers.
    const QString waiting = QString::fromStdString(MailHandOver::WaitingMessage(title));
    const auto failed = [this, title, attachment](const std::string& cause) {
        if (m_frame) m_frame->SetMessageText(QString::fromStdString(MailHandOver::NotHandedMessage(title)));
        Tell(MailHandOver::FailureMessage(title, cause, attachment), MB_OK | MB_ICONWARNING);
    };
    const auto answered = [this, title, waiting, failed](int exitCode) {
        if (exitCode != 0) {
            failed(MailHandOver::Cause(exitCode));
        } else if (m_frame && m_frame->MessageText() == waiting) {
            m_frame->SetMessageText(QString::fromStdString(MailHandOver::HandedOverMessage(title)));
        }
    };
    const std::string program = m_options.findProgram(MailHandOver::kProgram);
    if (program.empty()) {
        failed(MailHandOver::Cause(MailHandOver::kNotFound));
        return;
    }
    if (m_frame) m_frame->SetMessageText(waiting);
    if (!m_options.startProgram(program, MailHandOver::Arguments(title, attachment), answered)) {
        failed("xdg-email could not be started");
    }
}

std::optional<std::filesystem::path> VantraApp::WriteSendCopy(AppDocument& doc, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "there is no folder for temporary files (" + ec.message() + ")";
        return std::nullopt;
    }
    RemoveOldSendCopies(temp);
    std::string pattern = (temp / (std::string(kSendFolderPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "no folder could be made in " + temp.string() + " (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    const fs::path copy = fs::path(pattern) / MailHandOver::CopyName(doc.Title(), doc.CopyExtension());
    if (!doc.WriteCopy(copy.string(), error)) {
        fs::remove_all(pattern, ec);
        return std::nullopt;
    }
    return copy;
}

void VantraApp::RemoveOldSendCopies(const std::filesystem::path& temp) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(temp, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code status;
        if (it->path().filename().string().rfind(kSendFolderPrefix, 0) != 0) continue;
        if (it->is_symlink(status) || !it->is_directory(status)) continue;
        const auto changed = it->last_write_time(status);
        if (!status && now - changed > kSendCopiesKept) fs::remove_all(it->path(), status);
    }
}

}  // namespace vantra

// The application's commands and the document windows' commands.
#include <QGuiApplication>

#include "app/DocumentTypes.h"
#include "playback/PlaybackEngine.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PageSetupDialog.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/VantraApp.h"
#include "platform/Format.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/UiServices.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

constexpr const char* kSettingsSection = "Settings";
// Window-list commands use this id and the next 255. The id minus this value is the window's place
// in tab order, so id 65282 activates the third tab.
constexpr int kWindowListFirst = 65280;

// Returns the text before the last '/', or an empty string when there is none: "/scores/a.vnt"
// gives "/scores", and "/a.vnt" also gives an empty string because its slash is at position 0.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void VantraApp::AddAppCommands() {
    AddFileCommands();
    AddCollectionAppCommands();
    AddProjectCommands();
    AddHelpCommands();
    AddPlayCommands();
    // Alt+F4, where the keys reach the program, ends it as Exit does.
    for (int id : {appcmd::kExit, appcmd::kAltF4}) {
        // Exit and Alt+F4 both close the main frame, and both stay off while playback runs.
        m_commands.On(id, [this] { m_frame->close(); }, [this] { return Enabled(!IsPlaying()); });
    }
    m_commands.On(appcmd::kPreferences, [this] { OnPreferences(); });
    m_commands.On(appcmd::kAbout, [this] {
        SplashWnd::SetAutoClose(true);
        SplashWnd::ShowSplashScreen(m_frame.get());
    });
    m_commands.On(appcmd::kIntegrityForm, [this] { OnIntegrity(appcmd::kIntegrityForm); },
                  [this] { return Enabled(!m_documents.empty(), IntegrityMode() == 1); });
    m_commands.On(appcmd::kIntegrityParts, [this] { OnIntegrity(appcmd::kIntegrityParts); },
                  [this] { return Enabled(!m_documents.empty(), IntegrityMode() == 2); });
    m_commands.OnRange(
        kWindowListFirst, kWindowListFirst + 255,
        [this](int id) {
            // Tab order is read again on every call, so each id always maps to the window now at
            // that place. An index past the last window does nothing.
            const auto frames = m_frame->Documents()->FramesInTabOrder();
            const size_t index = static_cast<size_t>(id - kWindowListFirst);
            if (index < frames.size()) m_frame->Documents()->Activate(frames[index]);
        },
        [this](int id) {
            const auto frames = m_frame->Documents()->FramesInTabOrder();
            const size_t index = static_cast<size_t>(id - kWindowListFirst);
            // The && keeps frames[index] from being read when the index is out of range. The
            // second flag is true only for the active window.
            return Enabled(index < frames.size(),
                           index < frames.size() && frames[index] == m_frame->Documents()->ActiveFrame());
        });
}

void VantraApp::AddFileCommands() {
    m_commands.On(appcmd::kFileNew, [this] { NewDocument(DocumentKind::Score); });
    m_commands.On(appcmd::kNewCollection, [this] { NewDocument(DocumentKind::Collection); });
    m_commands.On(appcmd::kFileOpen, [this] { OnFileOpen(); });
    m_commands.On(appcmd::kImportMusicXml, [this] { OnFileImportMusicXml(); });
    m_commands.On(appcmd::kSaveAll, [this] { OnFileSaveAll(); }, [this] {
        AppDocument* active = ActiveDocument();
        // Save All is judged by the active document alone: it must be a score that is not
        // printing, even though the command saves every document.
        return Enabled(active && active->Score() && active->PrintState() == 0);
    });
    m_commands.On(appcmd::kCloseAllButThis, [this] { OnCloseAllButThis(); },
                  [this] { return Enabled(GetDocumentCount() > 1); });
    m_commands.On(appcmd::kCloseAll, [this] {
        for (AppDocument* doc : Documents()) {
            // A CloseDocument that returns false, such as a cancelled save prompt, leaves the
            // remaining documents open.
            if (!CloseDocument(doc)) break;
        }
    }, [this] { return Enabled(ActiveDocument() != nullptr && !IsPlaying()); });
    m_commands.OnRange(appcmd::kRecentFileFirst, appcmd::kRecentFileLast, [this](int id) { OnOpenRecentFile(id); },
                       [this](int id) {
                           // With three recent files, offsets 0 to 2 are enabled and
                           // kRecentFileFirst + 3 onward are off.
                           return Enabled(id - appcmd::kRecentFileFirst < static_cast<int>(m_recentFiles.Entries().size()));
                       });
}

void VantraApp::AddDocumentCommands(ChildFrame* frame) {
    AppDocument* doc = frame->Document();
    CommandMap& commands = frame->Commands();
    // These handlers go into the frame's own command map and capture the document pointer as it
    // is.
    auto notPrinting = [doc] { return Enabled(doc->PrintState() == 0); };
    commands.On(appcmd::kFileSave, [this, doc] { OnSaved(doc, doc->DoFileSave()); }, [doc] {
        // Each enable check for Save also refreshes the title's modified mark, so the title
        // follows the document's modified state whenever the menu state is asked.
        doc->MarkTitleIfModified();
        return Enabled(doc->PrintState() == 0);
    });
    commands.On(appcmd::kFileSaveAs, [this, doc] { OnSaved(doc, doc->DoSaveAs()); }, notPrinting);
    commands.On(appcmd::kFileClose, [this, doc] { CloseDocument(doc); }, [this] { return Enabled(!IsPlaying()); });
    // Exit is registered again in each frame's map, with the same action and the same enable rule
    // as the application-wide one.
    commands.On(appcmd::kExit, [this] { m_frame->close(); }, [this] { return Enabled(!IsPlaying()); });
    // A document gets score commands, collection commands, both or neither, depending on which
    // parts it holds.
    if (doc->Score()) AddScoreCommands(frame);
    if (doc->Collection()) AddCollectionCommands(frame);
}

void VantraApp::AddScoreCommands(ChildFrame* frame) {
    AppDocument* doc = frame->Document();
    CVantraDoc* score = doc->Score();
    CommandMap& commands = frame->Commands();
    auto notPrinting = [doc] { return Enabled(doc->PrintState() == 0); };
    commands.On(appcmd::kPageSetup, [this, doc] { OnPageSetup(doc); }, notPrinting);
    commands.On(appcmd::kExport, [score] { score->OnExportMusicXml(); });
    commands.On(appcmd::kHeaderFooter, [this, doc] { OnHeaderFooter(doc); }, notPrinting);
    // The score shows as saved; its file stays as it was.
    commands.On(appcmd::kClearModified, [this, doc] {
        doc->SetModified(false);
        doc->DropModifiedMark();
        // Every frame showing the document announces its tab change, so each tab title loses the
        // mark, not only the active one.
        for (ChildFrame* each : FramesOf(doc)) emit each->TabChanged(each);
        UpdateUi();
    }, [doc] { return Enabled(doc->IsModified()); });
    commands.On(appcmd::kPageView, [score, frame] {
        score->OnViewPageView();
        frame->RefreshView();
    }, [score] { return Enabled(score->m_printState == 0, (score->m_scaleWord & 0x8000) != 0); });
}

// ---------------------------------------------------------------- File Open and Import

std::string VantraApp::StartFolder() const {
    AppDocument* active = ActiveDocument();
    // With Ctrl held and a document open, the dialog starts in that document's folder. A document
    // never saved has no slash in its path and so gives an empty folder.
    if (active && m_options.isCtrlDown()) return FolderOf(active->PathName());
    return m_store->GetString(kSettingsSection, "OpenDir").value_or("");
}

void VantraApp::OnFileOpen() {
    // The dialog may change filterIndex through its reference. The chosen filter is written back
    // even when the dialog is cancelled.
    int filterIndex = m_store->GetInt(kSettingsSection, "OpenDirExtn", 0);
    const std::vector<std::string> files = m_dialogs->OpenFiles(
        "Open", DocumentTypes::FilterEntries(DocumentTypes::kOpenFilter), StartFolder(), filterIndex);
    m_store->SetInt(kSettingsSection, "OpenDirExtn", filterIndex);
    if (files.empty()) return;
    // Only the first chosen file's folder is kept as the next start folder.
    m_store->SetString(kSettingsSection, "OpenDir", FolderOf(files.front()));
    for (const std::string& path : files) OpenDocumentFile(path);
}

void VantraApp::OnFileImportMusicXml() {
    // Import always starts on the first filter and does not remember the one chosen.
    int filterIndex = 0;
    const std::vector<std::string> files = m_dialogs->OpenFiles(
        "Import", DocumentTypes::FilterEntries(DocumentTypes::kMusicXmlFilter), StartFolder(), filterIndex);
    if (files.empty()) return;
    m_store->SetString(kSettingsSection, "OpenDir", FolderOf(files.front()));
    for (const std::string& path : files) {
        const size_t dot = path.rfind('.');
        // The extension runs from the last dot and is lowercased, so "Tune.MXL" gives ".mxl". A
        // name without a dot gets "." and is refused by the next check.
        const std::string ext = text::ToLower(dot == std::string::npos ? std::string(".") : path.substr(dot));
        // The extension is searched for as text inside the filter string, not compared with single
        // entries.
        if (DocumentTypes::kMusicXmlFilter.find(ext) == std::string_view::npos || ext == ".") {
            // When formatting the message fails, the bare extension is shown instead.
            Tell(SafeFormat(DocumentTypes::kUnsupportedExtension, {ext}, "s").value_or(ext), MB_OK | MB_ICONWARNING);
            continue;
        }
        // The import does not enter the XML file in the recent list (opening
        // it did; a file that was open already added nothing to take away).
        if (OpenDocumentFile(path)) {
            // The opened path is made absolute and normalised before it is compared, so a relative
            // path still matches the recent entry that opening it added.
            const std::string added = std::filesystem::absolute(path).lexically_normal().string();
            if (m_recentFiles.Entry(0) == added) m_recentFiles.Remove(0);
        }
    }
}

// ---------------------------------------------------------------- Save All, Close All But This

// Saves every modified document in list order. A document whose save
// failed or was cancelled keeps its "* " mark, so the title never claims a
// save that did not happen.
void VantraApp::OnFileSaveAll() {
    for (AppDocument* doc : Documents()) {
        if (!doc->IsModified()) continue;
        const bool saved = doc->DoFileSave();
        if (saved) doc->DropModifiedMark();
        // OnSaved runs whether or not the save succeeded.
        OnSaved(doc, saved);
    }
}

// Closes every document but the active one, each asking to save as closing
// it alone would; Cancel (or a failed save) stops the command there.
void VantraApp::OnCloseAllButThis() {
    // The kept document is chosen once, before any window closes and changes which one is active.
    AppDocument* kept = ActiveDocument();
    for (AppDocument* doc : Documents()) {
        if (doc == kept) continue;
        if (!CloseDocument(doc)) break;
    }
}

void VantraApp::OnOpenRecentFile(int id) {
    const int index = id - appcmd::kRecentFileFirst;
    const std::string path = m_recentFiles.Entry(index);
    if (path.empty()) return;
    // A recent entry that no longer opens is taken out of the list at its index.
    if (!OpenDocumentFile(path)) m_recentFiles.Remove(index);
}

// ---------------------------------------------------------------- Page Setup, integrity check

// Page Setup: the score's paper, margins and mirrored-margins bit change
// only when the dialog ends with OK.
void VantraApp::OnPageSetup(AppDocument* doc) {
    CVantraDoc* score = doc->Score();
    // The dialog starts from the score's current page settings and changes them only on OK.
    PageSetupDialog dialog(score->m_pageSettings, m_frame.get());
    if (dialog.exec() == QDialog::Accepted) {
        score->m_pageSettings = dialog.Settings();
        // The page rectangles are recomputed from the new settings before the score is marked
        // modified.
        score->ComputePageRectangles();
        score->SetModifiedFlag(true);
    }
    // The views are redrawn even when the dialog was cancelled.
    for (ChildFrame* frame : FramesOf(doc)) frame->RefreshView();
}

// Form switches the bar check on and off, Parts the part colouring; the
// open scores are drawn again with the new view.
void VantraApp::OnIntegrity(int id) {
    AppFields& fields = m_settings.Fields();
    if (id == appcmd::kIntegrityForm) {
        fields.m_nIntegrityMode = fields.m_nIntegrityMode == 1 ? 0 : 1;
    } else {
        fields.m_nIntegrityMode = fields.m_nIntegrityMode == 2 ? 0 : 2;
    }
    // The new mode is stored as a setting before the views and open scores are refreshed with it.
    Settings().SetSettingInt(kSettingIntegrityMode, fields.m_nIntegrityMode, 0);
    fields.m_nIntegrityCommand = id;
    RefreshViewState();
    m_settings.RefreshScoreDocuments(false);
}

// ---------------------------------------------------------------- menu sources

std::vector<std::pair<int, std::string>> VantraApp::RecentFileEntries() const {
    std::vector<std::pair<int, std::string>> entries;
    const std::string current = std::filesystem::current_path().string();
    for (int i = 0; i < static_cast<int>(m_recentFiles.Entries().size()); ++i) {
        // Ids start at kRecentFileFirst while captions count from 1, so entry 0 gets id
        // kRecentFileFirst and caption number 1. This matches the offset that OnOpenRecentFile
        // subtracts.
        entries.emplace_back(appcmd::kRecentFileFirst + i,
                             RecentFileList::MenuCaption(i + 1, m_recentFiles.DisplayName(i, current, 45)));
    }
    return entries;
}

std::vector<std::pair<int, std::string>> VantraApp::RecentProjectEntries() const {
    std::vector<std::pair<int, std::string>> entries;
    const std::string current = std::filesystem::current_path().string();
    for (int i = 0; i < static_cast<int>(m_recentProjects.Entries().size()); ++i) {
        // Project entries follow the same numbering from kRecentProjectFirst, with 30 passed to
        // DisplayName instead of 45.
        entries.emplace_back(appcmd::kRecentProjectFirst + i,
                             RecentFileList::MenuCaption(i + 1, m_recentProjects.DisplayName(i, current, 30)));
    }
    return entries;
}

std::vector<std::pair<int, std::string>> VantraApp::WindowEntries() const {
    std::vector<std::pair<int, std::string>> entries;
    const auto frames = m_frame->Documents()->FramesInTabOrder();
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each id here is kWindowListFirst plus the tab index, the same mapping the window-list
        // handlers in AddAppCommands undo.
        entries.emplace_back(kWindowListFirst + static_cast<int>(i),
                             RecentFileList::MenuCaption(static_cast<int>(i) + 1, frames[i]->Title()));
    }
    return entries;
}

}  // namespace vantra

// The commands of collection windows, Update Collection, adding tunes from
// score files, and the keyboard-map display.
#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "app/DocumentTypes.h"
#include "app/ui/AppCommands.h"
#include "app/ui/DocumentEnvironment.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CollectionDocument.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VantraApp.h"
#include "input/ShortcutKeyWord.h"
#include "input/ShortcutText.h"
#include "collection/CCollectionDoc.h"
#include "collection/ScoreTuneSummary.h"
#include "collection/TuneSummaryMerge.h"
#include "collection/ui/CollectionPanes.h"
#include "collection/ui/CollectionView.h"
#include "platform/UiServices.h"

namespace vantra {
namespace {

// Index of the status-bar pane that shows a collection's row position; the StatusChanged and
// ActiveFrameChanged handlers both write to it, and StatusPane may return null for it.
constexpr int kCollectionStatusPane = 2;
// Settings key whose string each collection view receives as its time-signature list when it is
// connected.
constexpr int kSettingTimeSignatureList = 104;

// The score files Add Tunes offers: every score type the program reads.
const std::vector<std::string>& ScoreFilters() {
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<std::string> filters = {
        "All Music Files (*.vt3 *.vtm *.abc *.bgp *.bmw *.bww *.xml *.musicxml *.mxl)",
        "Vantra3 Files (*.vt3)", "BWW Files (*.bww)", "ABC Files (*.abc)", "MusicXML Files (*.xml)",
        "All Files (*)"};
    return filters;
}

// Stands in for the message boxes while Add Tunes reads a score file: what
// reading it would have told in a box of its own (spots skipped, no notes)
// is kept for the one message that names every file; beeps and the wait
// cursor still reach the window.
class ReadingNotices : public UiServices {
public:
    // shown may be null, and then beeps and wait-cursor calls are simply dropped; the object does
    // not own it.
    explicit ReadingNotices(UiServices* shown) : m_shown(shown) {}
    // Nothing is shown: the text is kept and the default answer for the box type is returned, so
    // reading goes on as if the user had picked the default button.
    int MessageBox(std::string_view text, int type) override {
        m_texts += "\n" + std::string(text);
        return DefaultAnswer(type);
    }
    void Beep() override {
        if (m_shown) m_shown->Beep();
    }
    void BeginWaitCursor() override {
        if (m_shown) m_shown->BeginWaitCursor();
    }
    void EndWaitCursor() override {
        if (m_shown) m_shown->EndWaitCursor();
    }
    // What was told since the last call, each text on lines of its own.
    std::string Take() { return std::exchange(m_texts, {}); }

private:
    UiServices* m_shown;
    // Texts gathered since the last Take, each one starting with a newline.
    std::string m_texts;
};

}  // namespace

// The lambdas keep the raw view, document and collection pointers taken here; each command's
// enable check runs against these same objects every time.
void VantraApp::AddCollectionCommands(ChildFrame* frame) {
    CollectionView* view = frame->Collection();
    AppDocument* doc = frame->Document();
    CCollectionDoc* collection = doc->Collection();
    CommandMap& commands = frame->Commands();
    // inCollection needs collection mode; withRows also needs a selected row. The two-argument
    // Enabled calls below pass the toggle's current state as well.
    auto inCollection = [collection] { return Enabled(collection->IsCollectionMode()); };
    auto withRows = [view, collection] { return Enabled(collection->IsCollectionMode() && view->HasSelection()); };
    commands.On(appcmd::kInsertRow, [view] { view->OnInsert(); }, inCollection);
    commands.On(appcmd::kDeleteRow, [view] { view->OnDelete(); }, withRows);
    commands.On(appcmd::kOpenMusic, [view] { view->OnOpenMusic(); }, withRows);
    commands.On(appcmd::kCut, [view] { view->OnCut(); }, withRows);
    commands.On(appcmd::kCopy, [view] { view->OnCopy(); }, withRows);
    // Paste depends only on the view's CanPaste, not on collection mode.
    commands.On(appcmd::kPaste, [view] { view->OnPaste(); }, [view] { return Enabled(view->CanPaste()); });
    commands.On(appcmd::kAllowEdit, [view] { view->ToggleAllowEdit(); },
                [view, collection] { return Enabled(collection->IsCollectionMode(), view->AllowEdit()); });
    commands.On(appcmd::kEditOnClick, [view] { view->ToggleEditOnClick(); },
                [view, collection] { return Enabled(collection->IsCollectionMode() && view->AllowEdit(), view->EditOnClick()); });
    commands.On(appcmd::kSingleCellFocus, [view] { view->ToggleSingleCellFocus(); },
                [view, collection] { return Enabled(collection->IsCollectionMode(), view->SingleCellFocus()); });
    // The grouping box, filter window and field chooser are enabled even outside collection mode.
    commands.On(appcmd::kGroupByBox, [view] { view->ToggleGroupByBox(); },
                [view] { return Enabled(true, view->GroupByBoxShown()); });
    commands.On(appcmd::kFilterWindow, [view] { view->ToggleFilterWindow(); },
                [view] { return Enabled(true, view->FilterShown()); });
    commands.On(appcmd::kFieldChooser, [view] { view->ToggleFieldChooser(); },
                [view] { return Enabled(true, view->FieldChooserShown()); });
    // The view is offered a PDF path proposed from the document; on failure the view's own error
    // text is shown.
    commands.On(appcmd::kPrint, [this, view, doc] {
        std::string error;
        if (!view->Print(QString::fromStdString(ProposedFileOf(doc, ".pdf")), error))
            Tell(error, MB_OK | MB_ICONWARNING);
    });
    commands.On(appcmd::kPrintPreview, [view] { view->PrintPreview(); });
    commands.On(appcmd::kAddTunes, [this, doc] { OnAddTunes(doc); }, inCollection);
    // The cast is unchecked: the document of a frame given to this method must be a
    // CollectionDocument.
    auto* collectionDoc = static_cast<CollectionDocument*>(doc);
    commands.On(appcmd::kImportCollection, [this, collectionDoc, view, frame] {
        // When the import does not go ahead, the view, tab and UI are left untouched.
        if (!collectionDoc->DoImport()) return;
        view->Refresh();
        // The imported rows are a change: the tab and title show the mark.
        m_frame->Documents()->UpdateTab(frame);
        UpdateUi();
    }, inCollection);
    commands.On(appcmd::kExportCollection, [this, collectionDoc] {
        collectionDoc->DoExport();
        UpdateUi();
    });
    // A save makes the rows again from the lines written; the keyboard-map
    // display is never saved.
    commands.On(appcmd::kFileSave, [this, doc, frame] {
        // The rows are rebuilt whether or not the save succeeded; OnSaved gets that result.
        OnSaved(doc, doc->DoFileSave());
        frame->RefreshView();
    }, inCollection);
    commands.On(appcmd::kFileSaveAs, [this, doc, frame] {
        OnSaved(doc, doc->DoSaveAs());
        frame->RefreshView();
    }, inCollection);
}

// Made after the saved window layout is restored, so that the panes start
// hidden: a collection brings them up.
void VantraApp::SetUpCollectionPanes() {
    // The panes are parented to the main frame, and each change of active window activates them
    // for that window's collection view, or for null when no window is active.
    m_collectionPanes = new CollectionPanes(m_frame.get());
    connect(m_frame->Documents(), &DocumentArea::ActiveFrameChanged, m_collectionPanes, [this](ChildFrame* active) {
        m_collectionPanes->Activate(active != nullptr ? active->Collection() : nullptr);
    });
}

void VantraApp::ConnectCollectionView(ChildFrame* frame) {
    CollectionView* view = frame->Collection();
    AppDocument* doc = frame->Document();
    // The list is read from the settings once, when the view is connected.
    view->SetTimeSignatureList(Settings().GetSettingString(kSettingTimeSignatureList));
    // The row menu names the key of each command, from the keyboard map in use.
    view->SetKeyCaption([this](int command, const std::string& caption) {
        // The key comes from the key table held at the time the menu is built, in collection
        // scope. For example, "Copy" with the key "Ctrl+C" becomes "Copy\tCtrl+C"; with no key,
        // the caption stays as it is.
        const std::string key = CommandKeyIn(m_keyTable, static_cast<uint32_t>(command), kKeyCollection);
        return key.empty() ? caption : caption + "\t" + key;
    });
    view->SetPanes(m_collectionPanes);
    m_collectionPanes->AddView(view);
    connect(view, &CollectionView::OpenRequested, this, [this](const std::vector<std::string>& paths) {
        // Each path is opened on its own, in the order given.
        for (const std::string& path : paths) OpenDocumentFile(path);
    });
    connect(view, &CollectionView::TunesMissing, this,
            [this](const std::string& text) { Tell(text, MB_OK | MB_ICONWARNING); });
    connect(view, &CollectionView::FilesDropped, this,
            [this, doc](const std::vector<std::string>& paths) { AddTunesFromFiles(doc, paths); });
    connect(view, &CollectionView::StatusChanged, this, [this](const QString& text) {
        if (QLabel* pane = m_frame->StatusPane(kCollectionStatusPane)) pane->setText(text);
    });
    // The row position shows while a collection is the active window.
    connect(m_frame->Documents(), &DocumentArea::ActiveFrameChanged, view, [this, frame, view](ChildFrame* active) {
        QLabel* pane = m_frame->StatusPane(kCollectionStatusPane);
        if (!pane) return;
        // When another collection becomes active, its own handler sets the text; the pane is
        // cleared only when no window, or a window that is not a collection, becomes active.
        if (active == frame) pane->setText(view->StatusText());
        else if (!active || !active->Collection()) pane->clear();
    });
    connect(view, &CollectionView::Modified, this, [this, frame] {
        // A change refreshes the tab, so its modified mark follows the rows.
        m_frame->Documents()->UpdateTab(frame);
        UpdateUi();
    });
}

void VantraApp::AddCollectionAppCommands() {
    // Enabled only when the active document is a score and at least one open document is a
    // collection in collection mode.
    m_commands.On(appcmd::kUpdateCollection, [this] { OnUpdateCollection(); }, [this] {
        AppDocument* active = ActiveDocument();
        bool anyCollection = false;
        for (AppDocument* doc : Documents())
            if (doc->Collection() && doc->Collection()->IsCollectionMode()) anyCollection = true;
        return Enabled(active && active->Score() && anyCollection);
    });
    m_commands.On(appcmd::kKeyboardMap, [this] { OnShowKeyboardMap(); });
}

void VantraApp::OnAddTunes(AppDocument* collection) {
    // Starts on the first filter, All Music Files; the dialog may change it, and the value is not
    // used afterwards.
    int filterIndex = 0;
    const std::string folder = collection->Collection()->Folder();
    const std::vector<std::string> files = m_dialogs->OpenFiles("Add Tunes", ScoreFilters(), folder, filterIndex);
    // A cancelled dialog gives an empty list, and nothing is added.
    if (!files.empty()) AddTunesFromFiles(collection, files);
}

void VantraApp::AddTunesFromFiles(AppDocument* collection, const std::vector<std::string>& paths) {
    CCollectionDoc* target = collection->Collection();
    // A document that is not a collection, or not in collection mode, makes the whole batch do
    // nothing.
    if (!target || !target->IsCollectionMode()) return;
    // Rows added or matched across all the files, each only once; they become the selection at the
    // end.
    std::vector<CCollectionRecord*> merged;
    std::string problems;
    std::string notices;
    ReadingNotices reading(m_env->ui);
    // A copy of the environment whose message boxes go to reading, so the scores read below show
    // no boxes of their own.
    DocumentEnvironment readingEnv = *m_env;
    readingEnv.ui = &reading;
    for (const std::string& givenPath : paths) {
        // Made absolute and normalized so that FindOpenDocument can match an open window. For
        // example, "tunes/../a.bww" becomes the full path of a.bww in the current folder.
        const std::string path = std::filesystem::absolute(givenPath).lexically_normal().string();
        CCollectionData summary;
        // An open score is summarized from memory, unsaved edits included, and no reading notices
        // are gathered for it.
        if (AppDocument* open = FindOpenDocument(path); open && open->Score()) {
            summary = ScoreTuneSummary(*open->Score());
        } else {
            std::string error;
            ScoreDocument score(readingEnv);
            const bool isScore = DocumentTypes::PassesOpenCheck(path) && !DocumentTypes::IsProject(path) &&
                                 DocumentTypes::TemplateForOpen(path).kind == DocumentKind::Score;
            const bool read = isScore && score.Open(path, error);
            // Taken even when the read failed, so a failed file's texts never end up among the
            // next file's notices.
            const std::string told = reading.Take();
            if (!read) {
                // The reader's error is given only for a score with a non-empty error; anything
                // else is reported as "not a score file".
                problems += "\n" + path + (isScore && !error.empty() ? ": " + error : ": not a score file");
                continue;
            }
            summary = ScoreTuneSummary(*score.Score());
            // Texts are kept only for files that add tunes; a file with an empty summary is
            // reported below as having no titled tune instead.
            if (!summary.Empty()) notices += told;
        }
        if (summary.Empty()) {
            problems += "\n" + path + ": no titled tune";
            continue;
        }
        for (CCollectionRecord* row : MergeTuneSummary(*target, summary))
            if (std::find(merged.begin(), merged.end(), row) == merged.end()) merged.push_back(row);
    }
    // When no file added anything, the selection is set to the empty list.
    target->Model().SetSelection(merged);
    if (ChildFrame* frame = FrameOf(collection)) {
        frame->RefreshView();
        m_frame->Documents()->UpdateTab(frame);
    }
    UpdateUi();
    // One message for the whole batch: the files that added nothing, then
    // what reading the others told (spots skipped, a tune without notes).
    std::string message;
    // For example: "These files added no tunes to the collection:" followed by "\n/x/a.txt: not a
    // score file".
    if (!problems.empty()) message = "These files added no tunes to the collection:" + problems;
    if (!notices.empty()) {
        if (!message.empty()) message += "\n\n";
        message += "Reading the files whose tunes were added told:" + notices;
    }
    if (!message.empty()) Tell(message, MB_OK | MB_ICONWARNING);
}

void VantraApp::OnUpdateCollection() {
    AppDocument* active = ActiveDocument();
    if (!active || !active->Score()) return;
    // Summarized once, then merged into every collection in collection mode; the collections'
    // selections are not changed.
    const CCollectionData summary = ScoreTuneSummary(*active->Score());
    for (AppDocument* doc : Documents()) {
        CCollectionDoc* collection = doc->Collection();
        if (!collection || !collection->IsCollectionMode()) continue;
        MergeTuneSummary(*collection, summary);
        if (ChildFrame* frame = FrameOf(doc)) {
            frame->RefreshView();
            m_frame->Documents()->UpdateTab(frame);
        }
    }
    UpdateUi();
}

void VantraApp::OnShowKeyboardMap(const KeyBindingTable* table) {
    // The map is shown in a new collection window; if that window cannot be made, nothing happens.
    AppDocument* doc = NewDocument(DocumentKind::Collection);
    if (!doc) return;
    // A null table shows the key table currently in use.
    doc->Collection()->ShowKeyboardMap(table != nullptr ? *table : m_keyTable);
    if (ChildFrame* frame = FrameOf(doc)) {
        frame->RefreshView();
        m_frame->Documents()->UpdateTab(frame);
    }
    UpdateUi();
}

}  // namespace vantra

/*
 * Snapshots what a user could see of the running program as comparable text, and reports which
 * kinds of it a command changed. Look gathers the documents, selection, entry state, windows,
 * status bar and clipboard as strings, plus counters for messages, beeps, dialogs, playback,
 * refused closes and external launches. Changed turns two snapshots into the Effect bits, and Run
 * wraps a command between two snapshots. The constructor only swaps the harness's hooks for
 * counting ones, so it can run before the harness starts; Attach, Look, Run and CloseEverything
 * all reach the app's main frame and need it running.
 */
#include "app/ui/tests/CommandProbe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <sstream>

#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "collection/CCollectionDoc.h"
#include "collection/ui/CollectionView.h"
#include "score/document/CVantraDoc.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra::testing {
namespace {

// The upper bound of Run's polling loop: at 10 ms a wait, this allows roughly 500 more looks
// before Run gives up and returns what it has.
constexpr int kPatienceForEffectMs = 5000;

std::string Text(const QString& text) { return text.toStdString(); }

// Casting to const void* makes the stream print an address rather than follow a pointer overload,
// so object identity (which staff, bar or window) is compared between snapshots.
const void* Address(const void* p) { return p; }

// Lists the project file and its size, then each open document's title with a " *" when modified.
// A score adds its full native save bytes and a collection its exported lines, so any content
// change alters the text.
std::string DocumentsText(VantraApp& app, const std::filesystem::path& scratch) {
    std::ostringstream out;
    const std::filesystem::path project = app.ProjectPath();
    std::error_code error;
    // The error_code overload of file_size does not throw; for a project path with no file yet it
    // yields the largest uintmax_t value instead.
    out << "project " << project << " " << (project.empty() ? 0 : std::filesystem::file_size(project, error)) << "\n";
    for (AppDocument* doc : app.Documents()) {
        out << doc->Title() << (doc->IsModified() ? " *" : "") << "\n";
        if (CVantraDoc* score = doc->Score()) out << score->SaveNativeBytes(SaveType::Current) << "\n";
        if (CCollectionDoc* collection = doc->Collection()) {
            for (const std::string& line : collection->ExportLines(scratch)) out << line << "\n";
        }
    }
    return out.str();
}

// Returns an empty string with no active frame. A score adds selection kind, first items and
// counts, the current staff, bar and note, and the caret's top-left corner. A collection adds its
// current cell, then every selected cell.
std::string SelectionText(ChildFrame* active) {
    std::ostringstream out;
    if (active == nullptr) return out.str();
    if (ScoreViewWidget* widget = active->ScoreView()) {
        const CVantraView& view = widget->View();
        const ViewSelection& selection = view.Selection();
        const Rect caret = view.CaretRectLogical();
        out << selection.kind << " " << Address(selection.first) << " " << selection.count << " "
            << Address(selection.partFirst) << " " << selection.partCount << " | " << Address(view.CurrentStaff())
            << " " << Address(view.CurrentBar()) << " " << Address(view.CurrentNote()) << " " << caret.left << ","
            << caret.top;
    }
    if (CollectionView* collection = active->Collection()) {
        CollectionTable* table = collection->Table();
        out << table->currentIndex().row() << "," << table->currentIndex().column() << " |";
        for (const QModelIndex& index : table->selectionModel()->selectedIndexes()) {
            out << " " << index.row() << "," << index.column();
        }
    }
    return out.str();
}

// The tool state appears only for a score; each watched id is appended only while its command
// reports checked, in the order WatchChecks gave.
std::string EntryText(VantraApp& app, ChildFrame* active, const std::vector<int>& checked) {
    std::ostringstream out;
    if (ScoreViewWidget* widget = active != nullptr ? active->ScoreView() : nullptr) {
        const CVantraView& view = widget->View();
        out << view.ToolCommand() << " " << view.ToolIsDotted() << " " << view.DefaultNoteValue() << " typed length "
            << view.TypedPlayLengthPlace() << " |";
    }
    for (int id : checked) {
        if (app.Router().Query(id).checked) out << " " << id;
    }
    return out.str();
}

// Covers frame state, tab layout, each child's group, pane, colour, geometry, zoom and cursor,
// every dock and toolbar, other visible top-level windows and any override cursor.
std::string WindowText(VantraApp& app) {
    std::ostringstream out;
    MainFrame* frame = app.Frame();
    DocumentArea* area = frame->Documents();
    out << frame->isVisible() << " " << static_cast<int>(frame->windowState()) << " " << Text(frame->windowTitle())
        << " status " << frame->statusBar()->isVisible() << " tabs " << area->TabsVisible() << " groups "
        << area->GroupCount() << " at bottom " << area->TabRowAtBottom() << " active " << Address(area->ActiveFrame())
        << "\n";
    if (QWidget* focus = frame->focusWidget()) out << "focus " << focus->metaObject()->className() << "\n";
    for (ChildFrame* child : area->FramesInTabOrder()) {
        const QRect place = area->WindowGeometry(child);
        out << Address(child) << " group " << area->GroupOf(child) << " pane " << frame->IsInPane(child) << " colour "
            << child->TabColor() << " max " << area->IsMaximised(child) << " at " << place.x() << "," << place.y()
            << " " << place.width() << "x" << place.height();
        if (ScoreViewWidget* view = child->ScoreView()) {
            out << " zoom " << view->View().GetDocument().m_scaleWord << " cursor "
                << static_cast<int>(view->viewport()->cursor().shape());
        }
        out << "\n";
    }
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) {
        out << "dock " << Text(dock->windowTitle()) << " " << dock->isVisible() << "\n";
    }
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        out << "toolbar " << Text(bar->windowTitle()) << " " << bar->isVisible() << "\n";
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Popup menus are skipped here, so an open menu shows up through the dialog counter the
        // closer raises rather than as a window change.
        if (top == frame || !top->isVisible() || qobject_cast<QMenu*>(top) != nullptr) continue;
        out << "window " << top->metaObject()->className() << " " << Text(top->windowTitle()) << "\n";
    }
    if (const QCursor* cursor = QApplication::overrideCursor()) out << "pointer " << static_cast<int>(cursor->shape());
    return out.str();
}

// The message text followed by status panes 1 to 8; a pane the frame does not return is left out.
std::string StatusText(MainFrame* frame) {
    std::string text = Text(frame->MessageText());
    for (int pane = 1; pane <= 8; ++pane) {
        if (QLabel* label = frame->StatusPane(pane)) text += " | " + Text(label->text());
    }
    return text;
}

// Every clipboard format with its bytes in hex, so any change of content or format differs; no
// mime data gives an empty string.
std::string ClipboardText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr) return {};
    std::string text;
    for (const QString& format : data->formats()) text += Text(format) + ":" + data->data(format).toHex().toStdString() + " ";
    return text;
}

// Some of what a score's file keeps is measured by its drawing, which
// waits for the window's next paint: the active score is drawn before it
// is looked at, so a look sees the score as the window shows it however
// late the paint after opening comes.
void DrawActiveScore(VantraApp& app) {
    ChildFrame* active = app.Frame()->ActiveDocumentFrame();
    ScoreViewWidget* widget = active != nullptr ? active->ScoreView() : nullptr;
    if (widget != nullptr) widget->DrawWindowNow();
}

}  // namespace

// Bit n takes the nth name, matching the Effect enum's order. For example 0x41 sets bits 0 and 6
// and gives "document+dialog". Bits above 10 are ignored, and no known bit gives "nothing".
std::string EffectNames(unsigned effects) {
    static const char* const kNames[] = {"document", "selection", "entry",     "window", "status",  "message",
                                         "dialog",   "playback",  "clipboard", "leave",  "external"};
    std::string text;
    for (unsigned bit = 0; bit < std::size(kNames); ++bit) {
        if ((effects & (1u << bit)) == 0) continue;
        text += text.empty() ? "" : "+";
        text += kNames[bit];
    }
    return text.empty() ? "nothing" : text;
}

// Each hook counts its call. URL and program launches report success through the comma expression,
// while the New Project prompt answers with no choice and the update dialog with Cancel, so none
// of them opens anything real.
CommandProbe::CommandProbe(AppHarness& h) : m_h(h) {
    h.openUrl = [this](const std::string&) { return ++m_externals, true; };
    h.startProgram = [this](const std::string&, const std::vector<std::string>&, std::function<void(int)>) {
        return ++m_externals, true;
    };
    h.newProjectPrompt = [this](const std::string&) -> std::optional<NewProjectChoice> {
        ++m_dialogs;
        return std::nullopt;
    };
    h.updateAnswer = [this](const UpdateCheckOutcome&) {
        ++m_dialogs;
        return UpdateDialogAnswer::Cancel;
    };
}

CommandProbe::~CommandProbe() {
    // m_closer is a QPointer, so it is null when Attach never ran or the timer is already gone.
    if (m_closer) m_closer->stop();
    if (m_h.Started() && m_h.App().Frame()) m_h.App().Frame()->removeEventFilter(this);
}

// The timer is parented to the probe and dies with it. Every 5 ms it closes whatever modal dialog
// or popup a command left waiting.
void CommandProbe::Attach() {
    m_h.App().Frame()->installEventFilter(this);
    m_closer = new QTimer(this);
    QObject::connect(m_closer, &QTimer::timeout, this, [this] { CloseModalAndPopups(); });
    m_closer->start(5);
}

// Only the main frame's Close is intercepted: it is counted, ignored and consumed, so the window
// stays open. All other events pass on.
bool CommandProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == m_h.App().Frame()) {
        ++m_leaves;
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Each pass closes at most one popup and one modal widget, each adding one dialog. A QDialog is
// rejected so its exec returns; nested dialogs are handled on later ticks.
void CommandProbe::CloseModalAndPopups() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        ++m_dialogs;
        popup->close();
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        ++m_dialogs;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
    }
}

// The dialog count adds the probe's own count to the harness's records of save dialogs, open
// dialogs and notices. The collection export writes into rows.txt in the harness folder.
Observed CommandProbe::Look() const {
    VantraApp& app = m_h.App();
    ChildFrame* active = app.Frame()->ActiveDocumentFrame();
    Observed seen;
    seen.document = DocumentsText(app, m_h.folder / "rows.txt");
    seen.selection = SelectionText(active);
    seen.entry = EntryText(app, active, m_checked);
    seen.window = WindowText(app);
    seen.status = StatusText(app.Frame());
    seen.clipboard = ClipboardText();
    seen.messages = m_h.ui.Messages().size();
    seen.beeps = m_h.ui.BeepCount();
    seen.dialogs = m_dialogs + static_cast<int>(m_h.dialogs.saveFilters.size()) + m_h.dialogs.openShown +
                   m_h.noticesShown;
    seen.plays = m_h.playback.plays;
    seen.stops = m_h.playback.stops;
    seen.leaves = m_leaves;
    seen.externals = m_externals;
    return seen;
}

// Messages and beeps share kMessage, and plays and stops share kPlayback. For example, dialogs
// going from 2 to 3 with all else equal yields only kDialog.
unsigned CommandProbe::Changed(const Observed& before, const Observed& after) {
    unsigned effects = 0;
    if (before.document != after.document) effects |= kDocument;
    if (before.selection != after.selection) effects |= kSelection;
    if (before.entry != after.entry) effects |= kEntry;
    if (before.window != after.window) effects |= kWindow;
    if (before.status != after.status) effects |= kStatus;
    if (before.messages != after.messages || before.beeps != after.beeps) effects |= kMessage;
    if (before.dialogs != after.dialogs) effects |= kDialog;
    if (before.plays != after.plays || before.stops != after.stops) effects |= kPlayback;
    if (before.clipboard != after.clipboard) effects |= kClipboard;
    if (before.leaves != after.leaves) effects |= kLeave;
    if (before.externals != after.externals) effects |= kExternal;
    return effects;
}

unsigned CommandProbe::Run(int id, unsigned expected) {
    VantraApp& app = m_h.App();
    // Command states are refreshed first, so the enabled check below sees what the menu would
    // show, and the score is drawn so its layout-dependent bytes are settled before the first
    // look.
    app.UpdateUi();
    app.Router().UpdateAll();
    DrawActiveScore(app);
    const Observed before = Look();
    // A command without an action, or with a disabled one, goes through ExecuteCommand, the route
    // the keys and context menu use.
    QAction* action = app.Router().HasAction(id) ? app.Router().Action(id) : nullptr;
    if (action != nullptr && action->isEnabled()) {
        action->trigger();
    } else {
        app.ExecuteCommand(id);
    }
    Settle();
    DrawActiveScore(app);
    unsigned effects = Changed(before, Look());
    QElapsedTimer waited;
    waited.start();
    // Polling stops as soon as any expected bit appears. With expected kDoc|kMsg, a first look
    // showing only kStatus keeps waiting, and a later kMsg ends it. An expected value of 0 never
    // waits, and the result holds every effect seen, not only the expected ones.
    while (expected != 0 && (effects & expected) == 0 && waited.elapsed() < kPatienceForEffectMs) {
        QTest::qWait(10);
        effects = Changed(before, Look());
    }
    return effects;
}

void CommandProbe::CloseEverything() {
    // Modal dialogs and popups are closed first, so a dialog's event loop ends before windows and
    // documents are closed beneath it.
    CloseModalAndPopups();
    VantraApp& app = m_h.App();
    m_h.playback.playing = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Docks are skipped because they belong to the main frame's layout, not to a command.
        if (top != app.Frame() && top->isVisible() && top->isWindow() && qobject_cast<QDockWidget*>(top) == nullptr) {
            top->close();
        }
    }
    for (AppDocument* doc : app.Documents()) {
        // Each document is marked unmodified before closing, so closing it treats it as having
        // nothing to save.
        doc->SetModified(false);
        app.CloseDocument(doc);
    }
    Settle();
}

}  // namespace vantra::testing

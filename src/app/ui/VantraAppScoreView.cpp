// The score windows' views: the application values they read, their
// signals to the main window, and the commands they carry out (Undo, Redo,
// printing, zoom).
#include <QLabel>

#include <algorithm>

#include "playback/PlaybackEngine.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FrameKeyDispatch.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "input/CommandIds.h"
#include "platform/UiServices.h"
#include "input/ui/MacroRecorderWindow.h"
#include "prefs/NoteSheetRunner.h"
#include "prefs/DocumentSheets.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "settings/SampleKind.h"
#include "view/CommandMenuText.h"
#include "view/ui/ScorePrinting.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

// The zoom presets of the keyboard map's commands, each a zoom word: 100 %
// and 200 % of the true size (words 134 and 268), page width and whole page.
constexpr int kZoomPresetFirst = 33627;
constexpr int kZoomPresetLast = 33630;

// The context menu names the insertions fully (the Insert menu's items
// say only what they insert) and has two commands without a prompt.
const char* ContextMenuLabel(int id) {
    switch (id) {
    case 32849: return "Insert Staff";
    case 32850: return "Insert Bar";
    case 32851: return "Insert Title";
    case 32949: return "Direct Staff";
    case 32950: return "Direct Bar";
    default: return "";
    }
}

static_assert(appcmd::kInsertDrumStaffs == CVantraView::kInsertDrumStaffs);
static_assert(appcmd::kEditInvisible == CVantraView::kEditInvisible && appcmd::kEqualWidthBars == CVantraView::kEqualWidthBars);
static_assert(appcmd::kManualBeam == CVantraView::kManualBeam && appcmd::kDuplicateStaff == CVantraView::kDuplicateStaff);
static_assert(appcmd::kPropertiesOrLayout == CVantraView::kPropertiesOrLayout);

// The first drum sample of the library, 1-based; 0 when it has none.
int DrumInstrument(const std::vector<std::string>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (SampleKindOf(samples[i]) == SampleKind::Drums) return static_cast<int>(i) + 1;
    }
    return 0;
}

uint16_t ZoomPresetWord(int id) {
    switch (id) {
    case 33627: return 134;
    case 33628: return 268;
    case 33629: return ScaleWord::kFitWidth;
    default: return ScaleWord::kFitHeight;
    }
}

}  // namespace

void VantraApp::RefreshViewState() {
    const AppFields& fields = m_settings.Fields();
    m_viewState.m_bPlaying = IsPlaying() ? 1 : 0;
    m_viewState.m_playingRefusal = PlayingRefusal(0);
    // m_bFollowPlayback belongs to the playback: set by Play, toggled by
    // Scroll, cleared by Stop and by the user's own scrolling in a view.
    m_viewState.m_nNoteNameBase = fields.m_bAmericanNames ? 1 : 0;
    if (fields.m_fLineSpace > 0) m_viewState.m_fLineSpace = fields.m_fLineSpace;
    m_viewState.m_fMinSpaceAbove = fields.m_fMinSpaceAbove;
    m_viewState.m_bGroupStepping = fields.m_bEmbellishmentGroup != 0;
    m_viewState.m_bRememberShape = fields.m_bRememberShapeModifier != 0;
    m_viewState.m_bNoBeamHandles = fields.m_bNoBeamHandles != 0;
    m_viewState.m_bNoStaffBarHandles = fields.m_bNoStaffBarHandles != 0;
    m_viewState.m_crBouncingNote = fields.m_crBouncingNote;
    m_viewState.m_crHighlightBeat = fields.m_crHighlightBeat;
    m_viewState.m_crModifiedPosition = fields.m_crModifiedPosition;
    m_drawSettings.highlightBeatSetting = fields.m_crHighlightBeat;
    m_drawSettings.modifiedPositionSetting = fields.m_crModifiedPosition;
    m_drawSettings.integrityMode = fields.m_nIntegrityMode;
    std::copy(fields.m_graceTable.begin(), fields.m_graceTable.end(), m_drawSettings.graceTable.begin());
}

void VantraApp::ShowPositionOf(ChildFrame* active) {
    const ScoreViewWidget* view = active != nullptr ? active->ScoreView() : nullptr;
    for (int pane : {1, 2}) {
        if (QLabel* label = m_frame->StatusPane(pane)) label->setText(view ? view->StatusPaneText(pane) : QString());
    }
}

ScoreViewWidget* VantraApp::ActiveScoreView() const {
    ChildFrame* frame = m_frame ? m_frame->ActiveDocumentFrame() : nullptr;
    return frame ? frame->ScoreView() : nullptr;
}

// The view's status texts go to the status bar's first panes; its zoom to
// the zoom box while it is the active one; a change it made to the score
// updates the document's other windows.
void VantraApp::ConnectScoreView(ChildFrame* frame) {
    ScoreViewWidget* view = frame->ScoreView();
    // A window in the background (another view of the score, say) keeps
    // its position texts to itself until it becomes the active one.
    connect(view, &ScoreViewWidget::statusTextChanged, this, [this, frame](int pane, const QString& text) {
        if (pane != 0 && m_frame->ActiveDocumentFrame() != frame) return;
        if (QLabel* label = m_frame->StatusPane(pane)) label->setText(text);
    });
    connect(view, &ScoreViewWidget::statusMessageWithdrawn, this, [this](const QString& text) {
        m_keys->WithdrawMessage(text);
    });
    connect(view, &ScoreViewWidget::zoomChanged, this, [this, frame](int percent) {
        if (m_frame->ActiveDocumentFrame() == frame) m_frame->ShowZoom(percent);
    });
    // Every change to the score shows at once in the panels and the status
    // texts of the note it changed, whatever made it (a key, a sheet, an
    // undo).
    connect(view, &ScoreViewWidget::documentChanged, this, [this, frame, view] {
        for (ChildFrame* other : m_frame->Documents()->FramesInTabOrder()) {
            if (other != frame && other->Document() == frame->Document() && other->ScoreView()) {
                other->ScoreView()->View().ForgetChangedObjects();
                other->ScoreView()->View().OnUpdate();
            }
        }
        if (m_frame->ActiveDocumentFrame() != frame) return;
        view->View().UpdateStatusText();
        m_frame->ShortcutPanels()->SetView(&view->View());
        UpdateInstrumentPanel();
    });
    // Escape from the score: a wave file recording is cancelled, not written.
    connect(view, &ScoreViewWidget::stopRequested, this, [this] {
        if (m_recordToWave && IsPlaying()) m_recordingCancelled = true;
        m_router->Execute(appcmd::kStop);
    });
    connect(view, &ScoreViewWidget::currentNoteChanged, this, [this](const CNote* note) { AuditionNote(*note); });
    connect(view, &ScoreViewWidget::keyEntryCancelled, this, [this] { m_router->Execute(appcmd::kCancelKeyEntry); });
    // A macro being recorded takes down each selection made with the mouse;
    // running the macro makes it again.
    connect(view, &ScoreViewWidget::mouseSelectionMade, this, [this] {
        if (m_macroWindow != nullptr) m_macroWindow->Recorder().OnMouseSelection();
    });
    connect(view, &ScoreViewWidget::zoomRequested, this,
            [this](int percent) { OnZoomChosen(ScaleWord::WordOfShownPercent(percent)); });
    connect(view, &ScoreViewWidget::openFilesRequested, this, [this](const std::vector<std::string>& paths) {
        for (const std::string& path : paths) OpenDocumentFile(path);
        UpdateUi();
    });
    connect(view, &ScoreViewWidget::pasteFailed, this,
            [this](const QString& message) { Tell(message.toStdString(), MB_OK | MB_ICONWARNING); });
    view->SetCommandHandlers({
        [this](int id) {
            const CommandInfo* info = FindCommandById(static_cast<uint32_t>(id));
            const char* own = ContextMenuLabel(id);
            const char* prompt = *own != '\0' || info == nullptr ? own : info->text;
            return QString::fromStdString(CommandMenuText(prompt, id, m_keyTable));
        },
        [this](int id) { return m_router->Query(id).enabled; },
        [this](int id) { ExecuteCommand(id); },
        [this] { return &m_keyTable; },
    });
    auto sheets = std::make_unique<DocumentSheets>(*frame->Document()->Score(), &m_sheetSettings, m_frame.get());
    sheets->SetSampleDescriptions(m_settings.Fields().m_sampleNames);
    sheets->SetSettingsTable(&Settings());
    frame->SetPropertySheets(std::move(sheets));
    AddScoreViewCommands(frame);
}

void VantraApp::AddScoreViewCommands(ChildFrame* frame) {
    CVantraView& view = frame->ScoreView()->View();
    CVantraDoc* score = frame->Document()->Score();
    CommandMap& commands = frame->Commands();
    auto idle = [score] { return score->m_printState == 0; };
    commands.On(appcmd::kUndo, [&view] { view.OnEditUndo(); }, [&view] { return Enabled(view.CanUndo()); });
    commands.On(appcmd::kRedo, [&view] { view.OnEditRedo(); }, [&view] { return Enabled(view.CanRedo()); });
    // Printing to a file proposes the tune's own PDF, as the other save
    // dialogs propose their files.
    auto pdf = [this, frame] { return QString::fromStdString(ProposedFileOf(frame->Document(), ".pdf")); };
    // A PDF file that could not be written is said, the file it was to
    // replace left as it was.
    commands.On(
        appcmd::kPrint,
        [this, &view, pdf] {
            std::string error;
            if (ScorePrinting::PrintWithDialog(view, m_frame.get(), pdf(), &error) ==
                    PrintJob::Result::Failed &&
                !error.empty()) {
                Tell(error, MB_OK | MB_ICONWARNING);
            }
        },
        [this, idle] { return Enabled(idle() && !IsPlaying()); });
    commands.On(appcmd::kPrintPreview, [this, &view] { ScorePrinting::Preview(view, m_frame.get()); },
                [this, idle] { return Enabled(idle() && !IsPlaying()); });
    commands.On(appcmd::kPrintDirect, [this, &view] { OnPrintDirect(view); },
                [this, idle] { return Enabled(idle() && !IsPlaying()); });
    ScoreViewWidget* widget = frame->ScoreView();
    auto copyable = [this, widget] { return Enabled(widget->CanCopy() && !IsPlaying()); };
    commands.On(appcmd::kCopy, [widget] { widget->OnCopy(); }, copyable);
    commands.On(appcmd::kCut, [widget] { widget->OnCut(); }, copyable);
    commands.On(appcmd::kPaste, [widget] { widget->OnPaste(); },
                [this, widget, idle] { return Enabled(idle() && !IsPlaying() && widget->CanPaste()); });
    for (int id : {CVantraView::kResetManualFormat, CVantraView::kDirectStaff, CVantraView::kDirectBar}) {
        commands.On(id, [&view, id] { view.OnContextCommand(id); },
                    [&view, id] { return Enabled(view.QueryContextCommand(id).enabled); });
    }
    commands.On(
        appcmd::kInsertDrumStaffs,
        [this, frame, &view] {
            view.InsertDrumStaffs(DrumInstrument(m_settings.Fields().m_sampleNames));
            frame->ScoreView()->setFocus(Qt::OtherFocusReason);
            UpdateUi();
        },
        [&view] { return Enabled(view.CanInsertDrumStaffs()); });
    AddEditingCommands(*frame->ScoreView(), commands);
    AddNotePropertiesCommand(*frame->ScoreView(), commands);
    commands.OnRange(
        kZoomPresetFirst, kZoomPresetLast, [this](int id) { OnZoomChosen(ZoomPresetWord(id)); },
        [idle](int) { return Enabled(idle()); });
    AddScoreViewPlayCommands(frame);
}

// Escape gives the pointer back in every score window, not only in the one
// it was pressed in: the Tools bar shows the tool of the window in front,
// and a Delete tool left armed in another tab made the next click there
// delete a note, or do nothing where none was.
void VantraApp::GivePointerBackEverywhere() {
    for (ChildFrame* frame : m_frame->Documents()->FramesInTabOrder()) {
        if (ScoreViewWidget* view = frame->ScoreView()) view->View().TakePointer();
    }
}

// The view's editing commands: the ranges of ids it carries out, each
// asking the view for its state, so that menus, toolbars and keys agree.
void VantraApp::AddEditingCommands(ScoreViewWidget& widget, CommandMap& commands) {
    CVantraView& view = widget.View();
    for (const auto& [first, last] : CVantraView::CommandRanges()) {
        commands.OnRange(
            first, last,
            [this, &view, &widget](int id) {
                view.OnCommand(id);
                if (CVantraView::IsEscapeCommand(id)) GivePointerBackEverywhere();
                if (m_macroWindow != nullptr) m_macroWindow->Recorder().OnViewCommand(static_cast<uint32_t>(id));
                // After a menu or toolbar click the keys go on to the score.
                if (!widget.hasFocus()) widget.setFocus(Qt::OtherFocusReason);
                UpdateUi();
            },
            [&view](int id) {
                const ViewCommandState state = view.QueryCommand(id);
                return Enabled(state.enabled, state.checked);
            });
    }
}

// The sheet reads setting 78 (the text a new chip starts with) and keeps its
// page and tree width in the settings.
void VantraApp::AddNotePropertiesCommand(ScoreViewWidget& widget, CommandMap& commands) {
    constexpr int kUserChipText = 78;
    if (!m_noteSheet) {
        m_noteSheet = std::make_unique<NoteSheetRunner>(m_frame.get(), [this] {
            NoteSheetRunner::Options options;
            options.americanNames = m_viewState.m_nNoteNameBase != 0;
            options.userChipText = Settings().GetSettingString(kUserChipText);
            options.table = &Settings();
            return options;
        });
    }
    CVantraView& view = widget.View();
    view.SetNotePropertySheet(m_noteSheet.get());
    commands.On(
        CVantraView::kPropertiesCommand,
        [this, &view, &widget] {
            // The sheet that fits the selection: staffs, a title, bars or notes.
            view.OnProperties();
            if (!widget.hasFocus()) widget.setFocus(Qt::OtherFocusReason);
            UpdateUi();
        },
        [&view] { return Enabled(view.QueryCommand(CVantraView::kPropertiesCommand).enabled); });
}

// Print Direct asks nothing; without a printer to print on it says so and
// where else the score can go.
void VantraApp::OnPrintDirect(CVantraView& view) {
    const QString printer = ScorePrinting::DirectPrinter();
    if (printer.isEmpty()) {
        Tell("No printer is set up on this computer, so Print Direct has nothing to print on.\n"
             "Add a printer in the desktop's printer settings, or choose File > Print... to print to a PDF file.",
             MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ScorePrinting::PrintDirect(view, printer, m_frame.get()) == PrintJob::Result::Failed) {
        Tell("The score could not be printed on " + printer.toStdString() + ".", MB_OK | MB_ICONWARNING);
    }
}

// A zoom word for the active score: the score keeps its page-view bit, is
// laid out at the new zoom and every window on it shows it.
void VantraApp::OnZoomChosen(uint16_t scaleWord) {
    ScoreViewWidget* active = ActiveScoreView();
    if (!active) return;
    CVantraDoc& score = active->View().GetDocument();
    if (score.m_printState != 0) return;
    score.OnZoom(scaleWord);
    for (ChildFrame* frame : m_frame->Documents()->FramesInTabOrder()) {
        if (frame->Document()->Score() == &score && frame->ScoreView()) frame->ScoreView()->View().OnUpdate();
    }
    UpdateUi();
}

}  // namespace vantra

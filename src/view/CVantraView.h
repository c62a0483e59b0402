#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/LogFont.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"
#include "platform/SurfaceMapping.h"
#include "platform/SurfaceTypes.h"
#include "score/model/BarNumbering.h"
#include "score/edit/ScoreEditView.h"
#include "score/model/CEditStack.h"
#include "score/model/EditHistory.h"
#include "view/KeymapMenu.h"
#include "view/NoteWalker.h"
#include "view/PageFramePainter.h"
#include "view/ScorePrints.h"
#include "view/ToolCursorForm.h"
#include "view/TransferData.h"
#include "view/ViewAppState.h"
#include "view/ViewGeometry.h"
#include "view/DocumentPainter.h"
#include "view/EmbellishmentExpansion.h"
#include "view/LoopMarks.h"
#include "view/ViewHost.h"
#include "view/ViewPort.h"
#include "view/ViewSelection.h"

namespace vantra {

class ArchiveObject;
class CommandStringExecutor;
class KeyBindingTable;
struct KeymapChartBar;
struct KeymapChartRow;
class CBar;
class CEditBlock;
class CNote;
class CStaff;
class CVantraDoc;
class NotePropertySheet;
struct NoteSheetData;
class PrintPreparation;
class PropertySheets;
class Surface;
struct PrintInfo;

// The score view without its window: the state of one view of a score
// document (current staff, bar and note, zoom, caret, undo and redo
// histories, print state) and everything it decides: the zoom and page
// geometry computed on every update, the scroll sizes, what is painted under
// the score, the caret and the status texts, undo and redo, and the layout
// switch around printing. The window that shows it (ViewHost) does the
// painting, scrolling and caret handling the toolkit offers.
class CVantraView : public ScoreEditView {
public:
    // SelectionKind values of the items DeleteItems takes out.
    static constexpr int kKindStaffs = 32958;
    static constexpr int kKindTitle = 32959;
    static constexpr int kKindBars = 32960;
    static constexpr int kKindNotes = 32961;
    // The selection kind while the view must not scroll itself.
    static constexpr int kKindNoScroll = 32957;

    // Update hints.
    static constexpr int kHintRelayoutAll = 1;
    static constexpr int kHintEndTracking = 9;

    // Undo directions of Replay.
    static constexpr int kUndo = 0;
    static constexpr int kRedo = 20;

    static constexpr int kCaretWidth = 2;
    static constexpr int kScrollMargin = 20;

    // history: the undo and redo histories of another window on the same
    // score, shared with it (none: the view starts histories of its own).
    CVantraView(CVantraDoc& doc, ViewAppState& app, ViewHost& host, std::shared_ptr<EditHistory> history = nullptr);
    ~CVantraView() override;
    CVantraView(const CVantraView&) = delete;
    CVantraView& operator=(const CVantraView&) = delete;

    CVantraDoc& GetDocument() const { return *m_doc; }
    const ViewAppState& App() const { return *m_app; }
    ViewPort& Port() { return m_viewPort; }
    const ViewPort& Port() const { return m_viewPort; }
    void SetPainter(DocumentPainter* painter) { m_painter = painter; }

    // ---------------- life and geometry
    void OnInitialUpdate();
    // Zoom and page geometry, layout of the staffs, scroll sizes, staff
    // flags; hint 1 lays every music staff out again, hint 9 ends tracking.
    void OnUpdate(int hint = 0);
    // How many times the view has laid the whole score out (OnUpdate), for
    // the checks of what a start or an edit costs.
    int WholeLayouts() const { return m_wholeLayouts; }
    void UpdateScrollSizes();
    // Scrolls the window to a position, brought inside the score's extent.
    void ScrollTo(Point position);
    // The window's client area changed size (pixels).
    void OnSize(Size clientPixels);
    // Sets the document modified; with updateViews (or while a note plays)
    // this view updates at once and the host updates the document's other
    // views.
    void MarkModified(bool updateViews);

    // ---------------- drawing
    // The pages' frames and then the score, on a surface mapped like the
    // window (Port().Mapping()).
    void OnPaint(Surface& surface);
    void OnDraw(Surface& surface);
    void OnEraseBackground(Surface& surface, const Rect& clipBox);

    // ---------------- what the bar, note and staff edits use
    CStaff* CurrentStaff() const override { return m_pCurStaff; }
    CBar* CurrentBar() const override { return m_pCurBar; }
    CNote* CurrentNote() const override { return m_pCurNote; }
    void SetCurrentStaff(CStaff* staff) override { m_pCurStaff = staff; }
    void SetCurrentBar(CBar* bar) override { m_pCurBar = bar; }
    void SetCurrentNote(CNote* note) override { m_pCurNote = note; }
    int TakePendingValue() override;
    int DefaultNoteValue() const override { return m_nForceMode; }
    NotePlace NewNotePlace() const override { return NotePlace::AfterCurrent; }
    CBar* BarAfterStaff(const CStaff& staff) const override;
    int FullAt(const CBar& bar) const override;
    // How many ticks a bar with notes lacks (of the bar above it, or of its
    // time); 0 when it is not short, or short by design (a pickup).
    int ShortBy(const CBar& bar) const;
    CBar* BarInNextGroup(const CStaff& staff) const;
    bool InvalidatesAtOnce() const override { return m_bEntryFlag; }
    void InvalidateLogical(const Rect& logical) override;
    CEditBlock* OpenUndoBlock() const override;
    CEditBlock* LatestUndoBlock() const override { return m_undoStack.GetTop(); }
    void DeleteNote(CNote* note, int itemKind) override;
    void Beep() override { m_host->Beep(); }
    void Explain(const std::string& text) override {
        m_explanation = text;
        m_host->SetStatusPane(0, text);
    }

    // ---------------- coordinates
    Rect LogicalToDevice(const Rect& logical) const override { return m_viewPort.ToDevice(logical); }
    Point LogicalToDevice(Point logical) const override { return m_viewPort.ToDevice(logical); }
    Rect DeviceToLogical(const Rect& device) const override { return m_viewPort.ToLogical(device); }
    Point DeviceToLogical(Point device) const override { return m_viewPort.ToLogical(device); }
    void RectToDevice(Rect& r) const { r = m_viewPort.ToDevice(r); }
    void RectToLogical(Rect& r) const { r = m_viewPort.ToLogical(r); }
    void PointToDevice(Point& p) const { p = m_viewPort.ToDevice(p); }
    void PointToLogical(Point& p) const { p = m_viewPort.ToLogical(p); }

    // ---------------- focus, caret, status texts, scrolling
    void OnSetFocus();
    // keepCaret: the focus went to a button, frame, edit control or form.
    void OnKillFocus(bool keepCaret);
    void HideEditCaret(bool destroy) override;
    void ShowEditCaret();
    void PlaceCaretAtPoint(Point logical);
    // The caret's rectangle in logical units for the current position.
    Rect CaretRectLogical() const;
    // The caret's rectangle in device units where it is shown; its top-left
    // corner is the caret point.
    Rect CaretRectDevice() const;
    void UpdateStatusText();
    bool ScrollCurrentIntoView();
    // A scroll-bar scroll to the given position; false when nothing moves.
    bool OnScrollBy(Point newPosition, bool doScroll);
    // The staff whose rectangle holds the device point, or null.
    CStaff* StaffFromPoint(Point device) const;

    // ---------------- note-list walkers
    CNote* GetNextBarNote(const CBar* bar, const CNote* from, int& counter) const;
    CNote* GetPrevBarNote(const CBar* bar, CNote* from, int& counter) const;

    // ---------------- undo and redo
    CEditBlock* BeginUndoBlock(int command, ArchiveObject* data) override;
    bool CtrlHeld() const override;
    void DiscardUndoBlock(CEditBlock* block);
    void Replay(int direction);
    // One Undo or Redo: a block with the blocks recorded together with it.
    void OnEditUndo() { ReplayJoined(kUndo); }
    void OnEditRedo() { ReplayJoined(kRedo); }
    // Replays count steps (the lines selected in a drop-down list), each
    // as one Undo or Redo.
    void ReplayMany(int direction, int count);
    // One user action: a key, a click or a drag from press to release, a
    // command chosen from a menu, a toolbar or a key, with a sheet's OK
    // inside it. Every block recorded between the outermost Begin and its
    // End, with the layout steps the edits cause, is one step of the
    // history; an action after which the score, where its staffs and bars
    // stand and the settings the sheets give the whole score are all as
    // before makes no step and keeps the redo history. The calls nest.
    void BeginUserAction();
    void EndUserAction();
    // What the score was before the action's first change is taken when
    // that change is about to be made (every undo block begun does so, and
    // the few edits that make no block): an action that changes nothing
    // costs nothing.
    void BeforeScoreChanges();
    // For tests: each action also keeps the saved score as it began, and
    // counts the actions whose score had changed by their first block.
    static bool s_checkFirstChange;
    // What the actions compare, as kept from the last.
    const ScorePrints& Prints() const { return m_prints; }
    static int s_changedBeforeFirstBlock;
    bool CanUndo() const { return !m_undoStack.IsEmpty() && m_app->m_bPlaying == 0; }
    bool CanRedo() const { return !m_redoStack.IsEmpty() && m_app->m_bPlaying == 0; }
    const std::shared_ptr<EditHistory>& History() const { return m_history; }
    // The names of the blocks of a history, top first (the drop-down list).
    std::vector<std::string> HistoryNames(int direction) const;
    // An undo snapshot of a staff: a full copy without the zoom.
    std::unique_ptr<CStaff> MakeStaffSnapshot(const CStaff& staff) const;
    void DeleteItems(int kind, ArchiveObject* first, const Rect& rect, int count, CEditBlock* block, bool noRefit);
    // Lays the current staff (and the staffs aligned with it) out again.
    void ReformatStaffs();

    // ---------------- editing commands (CVantraViewEntry.cpp)
    // The command ids the view carries out: note, rest and gracenote entry,
    // embellishments, shapes and modifiers, barlines, entry durations,
    // tools, the view's key commands, deleting and inserting.
    static bool HandlesCommand(int id);
    // The same ids as ranges, first and last included.
    static std::span<const std::pair<int, int>> CommandRanges();
    // The commands that enter or change notes, bar lines and endings, which
    // the key chart types into its bars; the caret, windows and files are
    // none of them.
    static bool IsNoteEntryCommand(int id);
    ViewCommandState QueryCommand(int id) const;
    void OnCommand(int id);
    // The typed play length (wParam: key code in bits 0-7, the place the
    // next digit goes to in bits 8-15, 0 to start); milliseconds: the digits
    // are milliseconds. 0 when the key was taken, -1 without a current note.
    int OnTypedPlayLength(uint32_t wParam, bool milliseconds);
    // The place the next typed digit goes to; 0 while no length is typed.
    int TypedPlayLengthPlace() const { return m_wKeyPrefix; }
    // After a command or a click: when the current note is another than the
    // one the host was last told of, the host hears of it (to sound it).
    // Moving off every note to none says nothing.
    void ReportCurrentNote();
    // Enters one note from a note command word (shape byte in bits 16-23)
    // into block; false when the bar refused it.
    bool InsertNote(uint32_t word, CEditBlock* block);
    bool RefusesNoteIn(const CBar* bar, uint32_t word);
    // Offers a note command to the pending embellishment; true when the
    // command has been dealt with.
    bool ExpandEmbellishment(uint32_t noteCommand);
    // One undo block for a run of commands (a command string): every edit of
    // the run adds to it; a run that changed nothing leaves no block.
    void BeginCompoundEdit();
    void EndCompoundEdit();
    // Empties the pending values and the pending embellishment.
    void ResetEntryState();
    // The sheets Insert Staff, Insert Title and Insert Bar show (none: the
    // defaults are taken as they are).
    void SetPropertySheets(PropertySheets* sheets) { m_sheets = sheets; }
    bool IsMusicStaff() const;
    // Why an entry command (a note, rest, gracenote, embellishment, value or
    // bar line) takes no effect at the current position, and what to do;
    // empty where it does, and for other commands.
    std::string RefusalText(int id) const;

    // ---------------- staff commands (CVantraViewStaffCommands.cpp)
    // The current staff's modes: its invisible notes shown (checked while
    // they are), its bars of equal width (checked while they are; off while
    // the invisible notes show).
    static constexpr int kEditInvisible = 32866;
    static constexpr int kEqualWidthBars = 32867;
    // The selected notes (or the current note) beamed by hand, or no longer.
    static constexpr int kManualBeam = 32954;
    // A copy of the current staff put in under it.
    static constexpr int kDuplicateStaff = 32964;
    // Properties with a selection, else the staffs laid out again.
    static constexpr int kPropertiesOrLayout = 32973;
    static bool IsStaffCommand(int id);
    ViewCommandState QueryStaffCommand(int id) const;
    void OnStaffCommand(int id);
    // Shows or hides the current staff's invisible notes: the command, and
    // a command string's "[Edit.Invisible]", "(" and ")".
    void SetShowInvisibleNotes(bool on);

    // ---------------- note properties (CVantraViewNoteProps.cpp)
    static constexpr int kPropertiesCommand = 32864;
    // The page's own sheets, which Alt with a click on the paper opens.
    static constexpr int kPageSetupCommand = 57605;
    static constexpr int kHeadersFootersCommand = 32944;
    void SetNotePropertySheet(NotePropertySheet* sheet) { m_noteSheet = sheet; }
    // The selected notes or the current note can be edited.
    bool CanShowNoteProperties() const;
    // Runs the Note Properties sheet on the selected notes (their first is
    // the one shown) or the current note; OK writes the result back.
    void ShowNoteProperties();
    // Fills data with copies of the note's staff, bar and note and the facts
    // the pages read; false for no note or a space.
    bool PrepareNoteProperties(NoteSheetData& data) const;
    // Writes what the sheet left in data into the score as one undo step.
    void ApplyNoteProperties(NoteSheetData& data, const std::vector<CEditBlock::Place>& placesBefore);
    // Copies a variation line's open end to the matching staffs of the
    // later parts of the group (the block's first target is the note).
    void SpreadVariationMarks(CEditBlock& block);
    // ---------------- property sheets (CVantraViewProperties.cpp)
    // Properties (kPropertiesCommand) opens the sheet that fits the
    // selection; these three select at the caret, all staffs or the tune first.
    static constexpr int kSelectAtCaretProperties = 57655;
    static constexpr int kSelectAllProperties = 57656;
    static constexpr int kSelectTuneProperties = 57657;
    void OnProperties();

    // ---------------- hot spots and beam lines (CVantraViewHover.cpp)
    // HotSpotKind: 0 none, 1 bar handle, 2 staff handle, 3 note head, 4 stem,
    // 5 tuplet end, 6 and 7 dynamics ends, 8 chip end, 9 chip start, 10 a
    // beam line.
    static constexpr int kHotBeamLine = 10;
    // The mouse moved over the score (no button): the hot spot or beam line
    // under it lights.
    void OnHover(Point device);
    int LitHotSpot() const { return m_nDragHandle; }
    // The lit bar or staff handle in device units (empty otherwise).
    Rect LitHandleDeviceRect() const;
    // Where the tag naming the next note's value goes (device pixels): a
    // tag of the size given beside the caret, clear of the notes' ink,
    // inside the client area.
    Rect EntryValueTagPlace(Size tag, const Rect& client) const;
    // The lit beam line in device units; false when none is lit.
    bool LitBeamLine(Point& from, Point& to, int& width) const;
    // Whether a device point lies on the segment within tolerance pixels
    // of it (a nearly flat segment is hit 2 pixels above and below).
    static bool PointOnSegment(Point start, Point end, Point point, int tolerance);
    void ToggleBeamAtLitLine();
    // The note of a bar whose head is under a device point: of the heads
    // whose hot spots (at least kMinimumHeadSpot pixels across) hold it,
    // the one nearest; null when none does.
    static constexpr int kMinimumHeadSpot = 6;
    CNote* HeadAt(const CBar& bar, Point device) const;
    // The note whose head is under a device point in any bar of the score,
    // with its staff and bar (all null when none is). A head is found by
    // its own pixels: those of high gracenotes stand above their staff's
    // box, and at the true size the heads at a staff's top share their
    // pixels with the handle strip of the bar.
    struct HeadHit {
        CStaff* staff = nullptr;
        CBar* bar = nullptr;
        CNote* note = nullptr;
    };
    HeadHit HeadUnder(Point device) const;
    // Another window changed the score: the selection and the lit hot spot
    // are dropped without touching the objects they named, and a current
    // staff, bar or note that is gone is let go.
    void ForgetChangedObjects();
    // The colour a lit beam line is drawn in ("Bouncing Note"; red when unset).
    uint32_t BouncingNoteColour() const { return m_app->m_crBouncingNote != 0 ? m_app->m_crBouncingNote : 0x0000FFu; }

    // ---------------- keyboard navigation (CVantraViewNavigate.cpp)
    static constexpr int kNavSingle = 0x100;
    static constexpr int kNavCoarse = 0x200;
    static constexpr int kNavSelect = 0x400;
    void KeyNavigate(int key, int flags);

    // ---------------- selection and mouse (CVantraViewSelect.cpp)
    static constexpr int kKindPage = 32957;
    // Mouse modifiers.
    static constexpr int kMouseShift = 4;
    static constexpr int kMouseCtrl = 8;
    static constexpr int kMouseAlt = 0x20;
    const ViewSelection& Selection() const { return m_selection; }
    // The selection in device units (empty when there is none).
    Rect SelectionDeviceRect() const;
    void SetCurrentAtPoint(Point device);
    // The range kind a device band covers, with its union in band, its
    // object count and its first object; 0 when it covers nothing.
    int RangeKindFromRect(int preferred, Rect& band, int& count, ArchiveObject** first = nullptr,
                          StaffSpan span = {}) const;
    bool SelectBand(Rect deviceBand, StaffSpan span = {}, int preferredKind = 0);
    // The selection last made with the mouse is made again over what stands
    // there now (the keyboard command 0x5000, which a recorded macro runs
    // for each selection made with the mouse while it was recorded).
    void SelectLastMouseRange();
    void SelectStaffAt(Point device);
    void SelectBarAt(Point device, bool staffZone);
    bool SelectNoteAt(Point device);
    bool SelectNoteInkAt(CBar& bar, Point device);
    // Selects count notes of a bar from first.
    void SelectNoteRun(CNote* first, int count);
    void SelectPage();
    void SelectStaffRun(bool tuneOnly);
    void SelectAtCaret();
    void EndTracking(bool placeCaret);
    // The selection made to cover its staffs, bars or notes where the last
    // layout put them (a new zoom moves them all).
    void RefitSelection();
    // Mouse handling of the pointer and note tools (device points).
    void OnLButtonDown(int flags, Point device);
    void OnMouseMove(bool leftDown, Point device, int flags = 0);
    void OnLButtonUp(Point device);
    void OnLButtonDblClk(int flags, Point device);
    void OnRButtonDown(bool shift, Point device);
    // The handle of the selection under a device point: 5 the right edge of
    // a bar selection, 6 the bottom edge of a staff selection, 4 to 7 the
    // edges of the page (its margins); -1 none.
    int SelectionHandleAt(Point device) const;
    bool IsResizing() const { return m_nResizeHandle >= 0; }
    // While a staff selection's bottom edge is dragged: the line spacing
    // the staffs would get ("Line space=12.5"); empty otherwise.
    bool ShowsLineSpace() const;
    std::string LineSpaceTip() const;
    // While a selection's edge is held or a band dragged, a mouse near or
    // past the window's edges scrolls the view: the scroll position it asks
    // for (the present one when none), and one step of it, which the window
    // repeats while the mouse stays there; false when nothing moved.
    Point AutoScrollTarget(Point device) const;
    bool AutoScroll(Point device);
    // The band being dragged, device units (empty when none).
    Rect BandDeviceRect() const;
    bool IsBanding() const { return m_bBanding; }
    // The pitch a note tool enters at a device point (the staff's scale
    // steps from the staff's middle), or -1 where the staff takes none.
    int PitchAtPoint(Point device) const;
    // The cursor of the tool at a device point: the pointer, a note tool off
    // the staff's pitch range, or the tool's note (ToolCursorForm); the
    // symbol font it is drawn with (the staff's there, at the view's zoom)
    // and its colour (the document's colour of a modified position).
    ToolCursorForm ToolCursorAt(Point device) const;
    LogFont ToolCursorFont(Point device) const;
    ColorRef ToolCursorColour() const;
    // The note-value tool a right click steps to: one value longer, or with
    // shorter one value shorter; the tool itself where no step applies
    // (and for any tool that is not a note-value tool).
    static int SteppedTool(int tool, bool shorter);
    int ToolCommand() const { return m_nToolCommand; }
    // Escape, with or without modifiers: it gives the pointer back, in
    // every window of the program (the Tools bar shows one tool).
    static bool IsEscapeCommand(int id);
    // The pointer tool again, as its button gives it.
    void TakePointer() { OnTool(kPointerTool); }
    static constexpr int kPointerTool = 32772;
    // The zoom a Ctrl+wheel step goes to from the current percentage.
    static int NextZoomPercent(int percent, bool in);
    bool ToolIsDotted() const { return m_nToolState != 0; }

    // ---------------- clipboard, drag and drop (CVantraViewClipboard.cpp)
    // Drop effects.
    static constexpr int kDropNone = 0;
    static constexpr int kDropCopy = 1;
    static constexpr int kDropMove = 2;
    bool CanCopy() const;
    // The selected staffs, bars or notes in their clipboard format (empty
    // without such a selection).
    TransferData CopySelection() const;
    // Copy, then the selection is deleted as one "Delete" step.
    TransferData CutSelection();
    // The selection as a picture for other programs. Its area (logical):
    // the selection's width, and the height of its staffs with the room
    // above the first that its gracenotes and marks are drawn in; empty
    // when nothing that can be copied is selected.
    Rect SelectionPictureArea() const;
    void WidenToSelectedHeads(Rect& area) const;
    // A picture of area at the paper's size (the zoom divided out) on a
    // device of dpi pixels an inch: area's top left corner at device
    // (0, 0), pixels the picture's size.
    SurfaceMapping PictureMapping(const Rect& area, double dpi, Size& pixels) const;
    // The selected staffs as the view draws them, cut to area.
    void DrawSelectionPicture(Surface& surface, const Rect& area);
    // Whether a paste of the offered formats can go in at the current
    // staff and bar (staff: the one a context menu was opened on).
    bool CanPaste(const TransferData& offered) const;
    bool CanPasteOn(const TransferData& offered, const CStaff* staff, const CBar* bar) const;
    // Paste: the clipboard's data at the selection or the caret.
    PasteOutcome OnPaste(const TransferData& data) { return PasteOrDrop(data, kDropNone, m_ptCaret); }
    // Reads the data of a paste (effect none) or a drop at a device point
    // and inserts it as one undo step. A payload is read whole before the
    // score changes; a damaged one changes nothing.
    PasteOutcome PasteOrDrop(const TransferData& data, int effect, Point device);
    // The effect a drag over a device point would have: move with Shift,
    // copy with Ctrl, none while a playback runs, outside the printable
    // area, or on the staffs or bars being dragged.
    int DragOverEffect(const TransferData& offered, bool shift, bool ctrl, Point device) const;
    PasteOutcome OnDrop(const TransferData& data, int effect, Point device);
    // A Ctrl or Shift press inside a staff, bar or note selection waits to
    // see whether the mouse moves (a drag of the selection) or not.
    bool BeginSelectionDrag(int flags, Point device);
    bool IsDragPending() const { return m_bDragPending; }
    // The drag of the selection, its data handed to the host; true when it
    // started.
    bool RunSelectionDrag();
    // Where the dragged selection would land with the mouse at a device
    // point (empty for data from another window).
    Rect DropFeedbackRect(Point device) const;
    // The object a score view is dragging, in any view of the program.
    static ArchiveObject* DragSource() { return s_pDragSource; }

    // ---------------- note drags (CVantraViewDrag.cpp)
    // A press on a lit note head starts a drag of its pitch; each move is
    // one step; the release or a lost mouse capture ends it as one "Modify
    // Note" step, or leaves none when nothing changed.
    // The stem's hot spot drags the stem's length the same way; Alt frees
    // the head's horizontal place; Ctrl on a head takes the note's value as
    // the tool.
    bool BeginNoteHeadDrag(int flags, Point device);
    bool IsDraggingNote() const { return m_pDragNote != nullptr; }
    bool DragNoteTo(Point device, int flags);
    bool MoveNoteHead(Point device, int flags);
    bool MoveStem(Point device);
    // The end of a tuplet (5), the ends of a dynamics mark (6 start, 7 end)
    // or of a chip line (8 end, 9 start) are dragged from note to note.
    bool BeginSpanDrag(Point device);
    bool MoveSpanEnd(Point device);
    void EndNoteHeadDrag();
    void OnCaptureLost() { EndNoteHeadDrag(); }
    // The note-value tool of a duration (the Pointer for any other).
    static int ToolForDuration(int duration);
    static int ToolDotsOf(const CNote& note);

    // ---------------- context menu (CVantraViewContextMenu.cpp)
    struct MenuItem {
        int id = 0;               // command id (0 for a disabled text item)
        bool enabled = true;
        bool separatorBefore = false;
    };
    // The items a right click at a device point offers; empty when the
    // click toggles a chip end instead (or with another tool than the
    // Pointer). The clipboard's formats decide the Paste item.
    std::vector<MenuItem> ContextMenuItems(Point device, const TransferData& clipboard);
    Point ContextMenuPoint() const { return m_ptContextMenu; }
    // While set, a staff, title or bar inserted goes where the context menu
    // was opened rather than at the caret.
    void SetInsertAtContextPoint(bool on) { m_bInsertAtContextPoint = on; }
    // The commands only the context menu offers: Reset Manual Positioning
    // of the handle it was opened on, and the insertions that take the
    // default settings without asking.
    static constexpr int kResetManualFormat = 32848;
    static constexpr int kDirectStaff = 32949;
    static constexpr int kDirectBar = 32950;
    ViewCommandState QueryContextCommand(int id) const;
    void OnContextCommand(int id);

    // ---------------- drums under the pipes (CVantraViewDrumStaffs.cpp)
    // Insert > Drum Staffs under the Pipes: a drum staff under every line of
    // pipes of the tune at the caret that has none, with the given sample
    // (1-based, 0 none), each taking its line's bars and played with it.
    static constexpr int kInsertDrumStaffs = 33710;
    bool CanInsertDrumStaffs() const;
    // Returns the number of staffs inserted; one Undo takes them all out.
    int InsertDrumStaffs(int instrument);
    // The keyboard map's submenus for the current staff (none for a title
    // staff or without a staff).
    std::vector<KeymapMenu::Submenu> ContextKeymapMenus(const KeyBindingTable& keys) const;

    // ---------------- shortcut panels (CVantraViewPanels.cpp)
    // The show-blank answer to a panel of the given selection kind: 0 the
    // panel shows the current object, 2 a selection of another kind is up.
    // For the staff panel, the high word is 1 when the selected staffs are
    // not all of one kind, and the low word 1 when they (or the staff at the
    // caret) may be made parts played together.
    int PanelShowBlank(int kind) const;
    int PartsAllowedAtCaret() const;
    // A panel changed the live staff, bar or note; the snapshot is its state
    // before. The view records one undo step, spreads the change over the
    // selected staffs or bars, and lays the score out again. Without a
    // snapshot nothing in the score changes.
    void OnStaffPanelEdit(int changeFlags, std::unique_ptr<CStaff> snapshot);
    void OnBarPanelEdit(std::unique_ptr<CBar> snapshot);
    void OnNotePanelEdit(std::unique_ptr<CNote> snapshot);
    // The panels' arrows: 1070 previous staff line, 1071 previous bar, 1072
    // previous note, 1073 next staff line, 1074 next bar, 1075 next note.
    void OnPanelMove(int which, bool alt);

    // Appends the keyboard map as a key chart (title lines and staffs of
    // labelled bars) and makes its heading current; not undoable. Returns
    // the heading staff.
    CStaff* OnKeymapScore(const KeyBindingTable& table);

    // ---------------- printing
    // Lays the score out on the paper at zoom 1 (drawing: the device's
    // printable area in logical units); EndPrinting restores the screen.
    void OnBeginPrinting(PrintInfo& info, const Rect& drawingLogical);
    void OnPrint(Surface& surface, const PrintInfo& info);
    void OnEndPrinting();
    // The pages of the print layout on a device whose printable area is
    // drawingLogical (the print dialog's page range); the continuous view's
    // screen layout has one endless page whatever the score prints on. The
    // screen layout is put back.
    int PrintLayoutPageCount(const Rect& drawingLogical);
    // Print preview starts: the follow-playback option is kept aside.
    void OnBeginPreview();
    // The preview closed without its pages having been printed.
    void OnEndPreview();

    // ---------------- state (names shared by the editing code)
    CStaff* m_pCurStaff = nullptr;
    CBar* m_pCurBar = nullptr;
    CNote* m_pCurNote = nullptr;
    CStaff* m_pSavedStaff = nullptr;
    CNote* m_pPlayNote = nullptr;
    int m_nSelectionKind = 0;
    int m_nHitKind = 0;
    int m_nSelCount = 0;
    Point m_ptCursor{-1, -1};
    CStaff* m_pBandStaff = nullptr;  // the staff a keyboard band started in
    CBar* m_pBandBar = nullptr;      // the bar and note a keyboard band started at (compared, never read
    CNote* m_pBandNote = nullptr;    // unless still in the band's staff)
    CNote* m_pBandRunFirst = nullptr;  // the first note of a run selected when Shift went down
    Point m_ptLastMouse;

    CEditBlock* m_pPanelEditBlock = nullptr;  // extended by the note panel's edits; not owned
    CEditBlock* m_pDragEditBlock = nullptr;   // the drag edit in progress; not owned
    // The tops of the undo and redo histories that cut their layout down
    // when the latest step began or was replayed (compared, never read).
    const CEditBlock* m_settledBlocks[2] = {nullptr, nullptr};
    int m_nForceMode = 0;                     // forced entry duration in ticks, 0 none
    std::array<int, 3> m_aEntryDurations{};   // pending entry durations
    bool m_bEntryFlag = true;                 // edits redraw the edited staff at once

    std::shared_ptr<EditHistory> m_history;
    // The whole score at once, as the staff by staff prints an action
    // compares must judge it: the check the tests run against those.
    struct ScoreFingerprint {
        std::string bytes;
        std::vector<CEditBlock::Place> places;
        std::vector<const void*> notes;  // which notes stand where (compared, never read)
        CEditBlock::ScoreSettings settings;
        // The same score, staffs and bars standing in the same places.
        bool SameScore(const ScoreFingerprint& other) const;
        // Made of the very same staffs, bars and notes.
        bool SameObjects(const ScoreFingerprint& other) const;
    };
    // The user action in progress.
    struct UserAction {
        int depth = 0;
        uint64_t serial = 0;
        bool replayed = false;       // an Undo or Redo ran in it
        bool modifiedBefore = false;
        std::optional<ScorePrints::Print> before;  // taken before the first change
        std::optional<ScoreFingerprint> wholeBefore;  // the check's print of the whole score then
        std::optional<std::string> startBytes;   // the check's copy of the score as the action began
        bool redoSetAside = false;
        std::vector<std::unique_ptr<CEditBlock>> redo;  // set aside, top first
    } m_action;
    CEditStack& m_undoStack = m_history->undo;
    CEditStack& m_redoStack = m_history->redo;
    // Why the last key did what it did (an overfilled bar, say), as the
    // status bar was told; an undo or redo withdraws it.
    std::string m_explanation;
    // The bar the caret stood in when the status bar was last updated: the
    // caret leaving a short bar is told of.
    const CBar* m_caretBar = nullptr;
    bool m_bStructureChanged = false;
    // What the last numbering of the bars left for the next one.
    BarNumbering::Memo m_numberingMemo;
    uint64_t m_numberingReadAt = 0;  // the generation of the score's reach the numbering last read
    bool m_bPasted = false;

    int m_nNoteNameBase = 0;
    int m_nKeyFlags = 0;
    uint16_t m_wKeyPrefix = 0;
    bool m_bKeyTimeMs = false;
    std::string m_strKeyDigits;
    CNote* m_pRecordTarget = nullptr;  // the note whose play length is typed; not owned

    float m_fZoomY = 1.0f;
    // Set by a layout: the selection is fitted to its objects once they are
    // drawn where the layout put them.
    bool m_bRefitSelection = false;
    float m_fZoomX = 1.0f;
    bool m_bHScrollNeeded = false;
    bool m_bVScrollNeeded = false;
    bool m_bScrolled = false;
    Rect m_rectUpdate;
    bool m_bUpdateRectPending = false;
    bool m_bDrawDone = true;
    bool m_bPainted = false;
    bool m_bSizeFreeze = false;
    Rect m_rectDropFeedback;

    Point m_ptCaret;
    Size m_sizeCaret{kCaretWidth, 0};
    bool m_bCaretShown = false;
    int m_nCaretShowCount = 0;
    bool m_bHasFocus = false;
    bool m_bCaretWithoutFocus = false;
    bool m_bTracking = false;  // a selection tracker is up
    // The selection's first and last object (staff, bar or note, by
    // m_nSelectionKind) while a tracker is up.
    ArchiveObject* m_pSelectionStart = nullptr;
    ArchiveObject* m_pSelectionEnd = nullptr;
    LoopMarks m_loopMarks;  // the repeat-loop mark and loop mode

    int m_nEmbellishment = -1;           // pending embellishment index, -1 none
    std::vector<int> m_waitingModifiers;  // modifiers pressed before their note
    std::vector<int> m_endingsAfterEntry;  // waiting endings for a bar whose first note came before
    int m_nToolCommand = 32772;          // the composing tool (32772 Pointer)
    int m_nToolState = 0;                // 7 while the tool's dotted form is on
    bool m_bValueEntered = false;        // a dot-cut set the next values itself
    CBar* m_pKeyedEndingBar = nullptr;   // the bar an ending key marked last (compared, never read)
    ViewSelection m_selection;
    Point m_ptBandStart{-1, -1};         // where a band drag started (device)
    Point m_ptBandEnd{-1, -1};
    bool m_bBanding = false;
    bool m_bWholeScoreChanged = false;   // the next edit's end lays the whole score out
    int m_nResizeHandle = -1;            // the selection handle being dragged
    Rect m_rectResizeStart;              // the selection before the drag, logical
    CStaff* m_pHoverStaff = nullptr;
    CBar* m_pHoverBar = nullptr;
    CNote* m_pHoverNote = nullptr;
    CNote* m_pHoverPrevNote = nullptr;   // the note whose hot spot or beam line is lit
    Rect m_rectDrag;                     // the lit hot spot, logical
    int m_nDragHandle = 0;               // the lit HotSpotKind
    Point m_ptBeamStart;                 // the lit beam line, logical; (0,0) none
    Point m_ptBeamEnd;
    int m_nBeamWidth = 0;
    int m_nLitBeamLevel = -1;
    bool m_bOnBeamLine = false;

    int m_nPrintSavedState = 0;  // follow-playback while a preview is up
    std::unique_ptr<PrintPreparation> m_printPreparation;  // the print layout of a job in progress

private:
    // Reports the current note when the user's action it guards has ended,
    // whichever way it returns.
    struct CurrentNoteReport {
        CVantraView& view;
        ~CurrentNoteReport() { view.ReportCurrentNote(); }
    };
    // Reports a selection that the guarded mouse action made (a macro
    // records it) and keeps it for SelectLastMouseRange.
    // Holds back the line breaks that the edits of a command or a mouse
    // action ask for until the action is done (its later steps may still
    // point at bars a break moves); the break then joins the action's steps.
    struct LineBreakHold {
        CVantraView& view;
        const CEditBlock* top = view.HoldLineBreaks();
        ~LineBreakHold() { view.ReleaseLineBreaks(top); }
    };
    struct MouseSelectionReport {
        CVantraView& view;
        int made = view.m_nSelectionsMade;
        ~MouseSelectionReport() { view.NoticeMouseSelection(made); }
    };
    void NoticeMouseSelection(int selectionsBefore);
    // The last selection made with the mouse: its kind, what it covered,
    // its count and the middle of its first note (logical units).
    struct MouseRange {
        int kind = 0;
        Rect logical;
        int count = 0;
        Point firstNote;
    };
    MouseRange m_lastMouseRange;
    int m_nSelectionsMade = 0;
    const CNote* m_pReportedNote = nullptr;  // compared, never read: it may be gone

    GeometryInput MakeGeometryInput() const;
    void ApplyFrame(const PageFrame& frame, bool& zoomChanged);
    void LayoutForView(bool zoomChanged, float oldZoom);
    Point ScrolledCentre() const;
    void KeepCentreInView(Point centre, float scale);
    void SpanAfterLayout(const GeometryInput& in, const PageFrame& frame);
    void RefreshStaffFlags();
    void ReformatEveryMusicStaff();
    void SpreadBarsFromCurrentStaff(bool measure);
    std::vector<CStaff*> AlignedRunOf(CStaff& staff) const;
    // With fromZoom, a rescaling run scales by the zoom's change alone.
    int LayoutStaffs(CStaff* first, const Rect& oldRect, const Rect& newRect, int count, bool rescale,
                     bool paginate, float fromZoom = 0.0f);
    bool IsPageView() const;
    void SetPrintRange(PrintInfo& info, int pages) const;
    int EffectiveBorder() const;
    // The room the continuous view keeps over its first staff besides its
    // border (0.1 mm), for what that staff carries above it.
    int RoomAboveFirstStaff();
    int m_roomAbove = 0;
    int m_wholeLayouts = 0;
    // The staffs the edits since the last fit started in and selected (only
    // compared with the score's staffs, never followed): with the current
    // staff's run after the edit, what an edit may have changed.
    std::vector<const CStaff*> m_editReach;
    void NoteEditReach();
    // Whether an edit changed what the continuous view's first staff or a
    // staff under a title carries above it, so that the score is to be laid
    // out again (a title it grew or whose room for the music it changed is
    // already so).
    bool RoomAboveChanged();
    bool FitRoomForMarks(const std::vector<const CStaff*>* edited = nullptr);

    // Caret steps.
    Rect CaretRectWithStaff() const;
    Rect CaretRectBelowStaffs() const;
    void PrepareStaffForCaret();
    Rect ScrollTargetLogical(bool& give) const;
    bool ScrollTargetDevice(Rect& target) const;
    bool FitsClient(const Rect& device) const;
    void ScrollBy(Point delta, const Rect& strip);

    // Replay steps.
    void PutBackStaffs(CEditBlock& block, bool thenTakeOut);
    void TakeOutStaffs(CEditBlock& block, std::vector<ArchiveObject*> targets);
    void PutBackBars(CEditBlock& block, bool thenTakeOut);
    void TakeOutBars(CEditBlock& block, std::vector<ArchiveObject*> targets);
    void PutBackNotes(CEditBlock& block, bool thenTakeOut, bool deleteCase);
    void TakeOutNotes(CEditBlock& block, std::vector<ArchiveObject*> targets);
    void SwapStaffs(CEditBlock& block);
    void SwapBars(CEditBlock& block);
    void SwapNotes(CEditBlock& block);
    void InsertStaffBefore(std::unique_ptr<CStaff> staff, CStaff* before);
    void InsertBarBefore(std::unique_ptr<CBar> bar, CBar* before);
    void InsertNoteAfterCurrent(std::unique_ptr<CNote> note, CBar* bar);

    // DeleteItems steps.
    void DeleteStaffs(CStaff* first, const Rect& rect, int count, CEditBlock* block);
    void DeleteBars(CBar* first, const Rect& rect, int count, CEditBlock* block, bool noRefit);
    void DeleteNotes(CNote* first, int count, CEditBlock* block);
    void RemoveNotes(CNote* first, int count, CEditBlock* block);
    void PrepareRemoval();

    // Editing steps.
    CEditBlock* EditBlock(int command, ArchiveObject* data, bool& opened);
    // breaksLines: a line the edit overfilled then shares its bars out
    // (an edit that adds nothing to any line's width, as a staff inserted
    // does, leaves every line as it stands).
    void FinishEdit(CEditBlock* block, bool opened, bool changed, bool breaksLines = true);
    // Sends the bars that overflow the current line on to new lines below
    // it, as the staff's layout settings allow. joinsEdit: the steps join
    // the edit recorded just before, so that one Undo takes back both.
    void BreakOverfullLines(bool joinsEdit);
    void AskLineBreak(bool joinsEdit);
    const CEditBlock* HoldLineBreaks();
    void ReleaseLineBreaks(const CEditBlock* top);
    bool BreakLine(CStaff& staff, bool joinsEdit, CStaff*& overflowing);
    CStaff* FirstOverflowingLine(const std::vector<const CStaff*>& tried);
    std::vector<std::vector<CStaff*>> PartLinesOf(const std::vector<CStaff*>& run) const;
    bool ShareLines(const std::vector<std::vector<CStaff*>>& part, const std::vector<int>& starts, bool joinsEdit,
                    CStaff*& overflowing);
    void FollowMovedBars(const std::vector<CBar*>& moved, const std::vector<CBar*>& copies);
    void OnNoteCommand(int id);
    void OnKeyCommand(int id);
    void OnForceNote(int id);
    void OnBarline(int id);
    void OnEmbellishment(int id);
    void OnNoteShape(int id);
    void StartTypedPlayLength();
    void TypePlayLengthKey(uint32_t key);
    std::vector<CNote*> TypedPlayLengthNotes() const;
    int TypedPlayLengthFor(const CNote& note, int number) const;
    void CommitTypedPlayLength();
    bool ApplyTypedPlayLength(CNote& note, CEditBlock* block);
    void EndTypedPlayLength();
    bool ApplyNoteShape(int id, CEditBlock* block);
    void KeepModifierForNextNote(int id);
    void ExplainTriplet(const CNote& note);
    void OnEnding(int id);
    bool ApplyEnding(int id, CEditBlock* block);
    void CloseEnding(CBar& bar, CEditBlock& block, bool save);
    void CloseKeyedEnding();
    void ApplyEndingsAfterEntry();
    void CarryKeyedEnding(CEditBlock* block);
    void TakePendingValueFor(CNote& note);
    void EmbellishPlacedNote(CNote* note);
    CBar* BarOfFollowingNote(CBar& bar);
    static bool EndingClosesInItsBar(const CBar& bar);
    void KeepEndingClosed(CBar& bar);
    static uint16_t EndingOpenedAt(const CBar& bar, const CNote* first);
    void KeepEndingOpened(CBar& bar, uint16_t opening);
    // The bar a note goes into and the note that opens it, taken before
    // the entry; the ending that note opened goes on a note entered before it.
    std::pair<CBar*, CNote*> BarHeadBeforeEntry() const;
    void KeepEndingOnNewHead(const std::pair<CBar*, CNote*>& before);
    std::vector<int> WaitingEndings() const;
    void RestoreWaitingEndings(const std::vector<int>& endings);
    bool PickupMakesUp(const CBar& bar, int missing) const;
    // Whether bar is a drum bar of the roll-in before the pipes above it
    // come in (see score/model/RollIn.h).
    bool IsRollInBar(const CBar& bar) const;
    // A note typed at the drums' start (Home) under the pipes: the caret
    // goes into the roll-in bar, put at the drums' head when none stands
    // there yet. 1 when it went into one, 2 when it put one, else 0.
    int OpenRollIn();
    // What the status bar says about the roll-in the caret stands in.
    std::string RollInText(const CBar& bar) const;
    // The key chart: its staffs appended and typed; a staff of a row, each
    // of its bars typed as note entry and labelled with its entry (a bar
    // that types no note holds a space that carries the label). The user's
    // entry values are kept around the typing.
    struct EntryState {
        std::array<int, 3> durations;
        int forced;
        int embellishment;
        std::vector<int> waiting;
        bool valueEntered;
        CBar* keyedEnding;
    };
    EntryState KeepEntryState() const;
    void RestoreEntryState(const EntryState& state);
    CStaff* AppendChart(const KeyBindingTable& table, uint8_t pipeKey, int& added);
    std::unique_ptr<CStaff> MakeChartStaff(const KeymapChartRow& row, int top, uint8_t pipeKey);
    void TypeChartBars(CStaff& staff, const KeymapChartRow& row, const CommandStringExecutor& executor);
    void TypeChartBar(CBar& bar, const KeymapChartBar& chartBar, const CommandStringExecutor& executor);
    std::string EntryValueOffText(int value) const;
    std::string EntryValueTagText(int value) const;
    Rect NoteInkRect(const CBar& bar, const CNote& note, int stepPixels) const;
    std::vector<Rect> NoteInkIn(const Rect& area) const;
    std::string UnchosenPlural() const;
    static std::string ValuePlural(int ticks);
    void ApplyWaitingModifiers(CEditBlock* block);
    void ApplyDotCut(int id, CEditBlock* block);
    void OnTool(int id);
    void OnNoteDuration(int id);
    void OnNoteSpacing(int id);
    void OnEscape();
    void OnDelete(int flags);
    void DeleteSelection();
    void DeleteBarsWithPart(const ViewSelection& selection);
    void DeleteBarsUnder(const std::vector<CStaff*>& run, const CStaff& lead, int index, int count);
    void EmptyBars(CBar* first, int count);
    // The notes of each bar go out as a deletion of notes, one step a bar
    // joined to the one before: the steps keep the very notes, and Undo puts
    // those back. With caretBar the caret stands at that bar's start as each
    // step ends. True when any bar gave up notes.
    bool TakeOutNotesOfBars(const std::vector<CBar*>& bars, CBar* caretBar);
    void KeepBarForUndo(CEditBlock& block, CBar& bar);
    std::unique_ptr<CEditBlock> NewEditBlock(int command, ArchiveObject* data);
    // A new step ends the redo history; inside a user action it is set
    // aside, to come back when the action turns out to change nothing.
    void EndRedoHistory();
    void RestoreCaretAfter(const CEditBlock& step);
    ScoreFingerprint Fingerprint() const;
    // What an action must leave as it found to count as no change, kept
    // staff by staff from one action to the next.
    ScorePrints m_prints;
    void SettleDrawing();
    ScorePrints::Print SettledPrint();
    void CheckPrintsAgainstWhole(const ScorePrints::Print& before, const ScorePrints::Print& after) const;
    uint64_t m_drawnChangeCount = ~uint64_t(0);  // the score's change count when it was last drawn
    std::vector<CEditBlock::Place> ScoreLayout() const;
    std::vector<CEditBlock::Place> SettledLayout(CEditBlock* replayed = nullptr);
    void SettlePlaces(CEditBlock* replayed);
    void SwapScoreLayout(CEditBlock& block, std::vector<CEditBlock::Place> now);
    CEditBlock::ScoreSettings ScoreSettingsNow() const;
    void KeepDefaults(CEditBlock& block, CEditBlock::ScoreSettings settings) const;
    void SwapDefaults(CEditBlock& block);
    void UntieIntoEmptyBar(CEditBlock& block, const CBar& bar);
    const CStaff* SamePartBeside(const CStaff& staff, bool next) const;
    CBar* BarAfterInPart(const CBar& bar) const;
    static std::string PartEndText(const CBar& last, size_t pasted, size_t copied);
    CBar* BarBeforeInPart(const CBar& bar) const;
    // after: the staff the new one goes right after, instead of where the
    // command points.
    void OnInsertStaff(int command, const CStaff* after = nullptr);
    void SayAboveBandLine(bool title);
    Point PointUnderStaff(const CStaff& staff) const;
    // lineType: the new bar's bar line (-1: as a new bar has it).
    void OnInsertBar(int command = 32850, int lineType = -1);
    Point InsertionPoint() const;
    void ReplayJoined(int direction);
    // most: the lines wanted at most (the command's state needs one).
    std::vector<CStaff*> PipeLinesWithoutDrums(size_t most = SIZE_MAX) const;
    void ShowStaffProperties();
    void ShowTitleProperties(CStaff& title);
    void ShowBarProperties();
    std::vector<CStaff*> SelectedStaffs() const;
    void InsertSpace();
    std::string NoPlaceText() const;
    // While a playback runs: says why the edit waits and answers true.
    bool RefusedWhilePlaying();
    // replayed: the edit was an Undo or Redo.
    void AfterEdit(bool replayed = false);
    bool RespreadLinesThatNowOpenATune(bool noteStep);
    void MarkBarsForEntry(bool replayed);
    void MarkBarForEntry(CBar& bar, bool keepWhenFull);
    void InvalidateEditedStaffs();
    void InvalidateStaffs(const std::vector<const CStaff*>& staffs);
    std::vector<const CStaff*> EditedRun() const;
    std::vector<const CStaff*> EditedRunOf(const CStaff* edited) const;
    CNote* PreviousMelodyNote() const;
    int PreviousMelodyPitch() const;
    std::optional<EmbellishmentExpansion::Sequence> EmbellishmentFor(int index, uint32_t noteCommand, bool& pipe);
    bool InsertSequence(const EmbellishmentExpansion::Sequence& sequence, bool pipe, CEditBlock* block);
    void KeepMelodyAttributes(const CNote& kept, bool keepValue);
    void KeepGroupStart(const std::vector<CNote>& written, size_t gracenotes);
    std::vector<CNote> SelectedNoteGroup() const;
    bool RetypeSelectedNote(uint32_t word, CEditBlock* block, bool& done);
    std::optional<EmbellishmentExpansion::Sequence> RetypedEmbellishment(const std::vector<CNote>& written,
                                                                         uint32_t word, bool& pipe) const;
    CNote* MelodyGroup(CNote* note, int& count, CNote*& melody) const;
    ViewCommandState NoteCommandState(int id) const;
    // Navigation steps.
    void NavigateLeft(bool backspace, int flags);
    void NavigateRight(bool deleting, int flags);
    void BackspaceOverBarLines(int flags);
    void NavigateVertical(bool down);
    void NavigatePage(bool down, int flags);
    void LocateInStaffAtColumn(bool rightEdge);
    void DeleteNoteRun(CNote* first, int count, bool backspace);
    CNote* LastVisibleNote(const CBar* bar) const;
    CStaff* NeighbourStaff(const CStaff* staff, bool next) const;
    bool HoldsBar(const CBar* bar) const;
    void NoticeBarLeft();
    void AnchorKeyboardBand();
    void StretchKeyboardBand(bool toLineEdge = false);
    bool LeaveOutAnchorBarPart(Rect& band, bool backward) const;
    void TakeAnchorBarPart(bool backward);
    std::vector<CNote*> AnchorBarSide(bool backward) const;
    bool StopsAtBarEdge(bool forward, int flags) const;
    void SelectAnchorBarSide(bool forward);
    CStaff* BandStaff() const;
    void KeepCaretInBandStaff();
    // Selection steps.
    void SetSelection(int kind, ArchiveObject* first, int count, const Rect& logical, const Rect& limit);
    ArchiveObject* LastSelected(int kind, ArchiveObject* first, int count) const;
    void InsertNoteWithTool(Point device);
    void DeleteNoteWithTool(Point device);
    CNote* NoteRunAt(Point device, int& count);
    void ResizeSelectionTo(Point device);
    int StaffSymbolHeight(const CStaff& staff) const;
    LogFont ZoomedSymbolFont(LogFont font) const;
    // The staffs a selection of staffs, bars or notes lies on.
    std::vector<const CStaff*> StaffsOfSelection() const;
    int MinimumStaffRunHeight() const;
    void ApplySelectionResize();
    void KeepOnThePaper(Rect& logical) const;
    void ResizeBars(const Rect& oldRect, const Rect& newRect);
    void ResizeStaffs(const Rect& oldRect, const Rect& newRect);
    void ResizePage(const Rect& newRect);
    Rect PageMarginRect() const;
    // The pages as they are painted: where each page and its margins lie.
    PageFramePainter::Input PageFrameInput() const;
    // Whether a device point lies inside the margins of one of the pages
    // of the page view.
    bool InPageMargins(Point device) const;
    bool SelectionInScore() const;
    Rect NoteRunRect(CNote* first, int count) const;
    Rect BarRunRect(CBar* first, int count) const;
    Rect StaffRunRect(CStaff* first, int count) const;
    Rect PartRect(const CNote* first, int count) const;
    bool ShowHotSpot(const Rect& logical, Point device, int kind);
    bool HitTestBeamLines(CNote* mainNote, Point device);
    void UnlightBeamLine();
    void ClearHover();

    // Clipboard and drag steps.
    PasteOutcome PasteStaffs(const std::string& bytes, int effect, Point device);
    PasteOutcome PasteBars(const TransferData& data, const std::string& bytes, int effect, Point device);
    PasteOutcome FillPartBars(std::vector<std::unique_ptr<CBar>>& bars, CBar* first, int selected);
    PasteOutcome PasteNotes(const TransferData& data, const std::string& bytes, int effect, Point device);
    bool IsOwnDrag() const { return s_pDragSource != nullptr && s_pDragSource == m_dragSelection.first; }
    bool IsDraggedObject(const ArchiveObject* object) const;
    void TakeOutDragged(CEditBlock* block);
    bool ToggleChipEnd();
    int DragPitchAt(const CStaff& staff, const CBar& bar, Point device) const;
    bool SetDraggedPitch(CNote& note, CBar& bar, int pitch);
    bool ShiftDraggedGroup(CNote& note, CBar& bar, int pitch);
    CNote* SpanOwner(CNote* end, int kind) const;
    void KeepForUndo(CNote* note);
    bool PlaceHeadAt(CNote& note, const CBar& bar, Point device);

    static ArchiveObject* s_pDragSource;
    ViewSelection m_dragSelection;        // what the running drag carries
    bool m_bDragPending = false;
    int m_nDragFlags = 0;
    Point m_ptDragStart;
    CNote* m_pDragNote = nullptr;         // the note whose head is dragged
    int m_nDragKind = 0;                  // the hot spot dragged: 3 head, 4 stem, 6 to 9 span ends
    CNote* m_pSpanOwner = nullptr;        // the note carrying the dragged mark
    bool m_bDragChanged = false;
    bool m_bDragCtrl = false;    // Ctrl held in the drag's last step
    bool m_bJoinNewBlocks = false;  // undo blocks begun now join the one before
    bool m_bDragBlockOpened = false;
    Point m_ptContextMenu;
    bool m_bInsertAtContextPoint = false;
    CNote* m_pContextNote = nullptr;      // the note whose handle the menu was opened on
    int m_nContextHandle = 0;

    // Note properties steps.
    CNote* NotePropertiesTarget(int& count) const;
    std::vector<CNote*> SelectedRun(CNote* first, int count) const;
    // Staff commands (CVantraViewStaffCommands.cpp).
    void StepOffHiddenNote();
    void ToggleEqualWidthBars();
    void RelayoutWithEnter(int modifiers);
    void RelayoutAsStep();
    // Whether a staff or bar stands elsewhere in the second layout.
    static bool Moved(const std::vector<CEditBlock::Place>& before, const std::vector<CEditBlock::Place>& after);
    void FinishLaidOutStep(CEditBlock* block, bool opened, bool changed);
    // A property sheet's edit is laid out and keeps its step when changed
    // (asked once the layout is done) finds what the sheet writes changed
    // or a staff or bar stands elsewhere than in placesBefore; an OK that
    // changed nothing makes no step.
    void FinishSheetEdit(CEditBlock* block, bool opened, const std::vector<CEditBlock::Place>& placesBefore,
                         const std::function<bool()>& changed);
    // Whether a staff's settings, or its bars', differ from a snapshot the
    // step keeps of it (the staff is snapshot again to compare at one zoom).
    bool StaffChangedFrom(const CStaff& staff, const CStaff& snapshot) const;
    bool ToggleSelectedStaffs(uint16_t flag);
    CEditBlock* KeepStaffsForModes(const std::vector<CStaff*>& staffs, bool& opened);
    void FinishStaffModes(CEditBlock* block, bool opened);
    void OnManualBeam();
    void OnDuplicateStaff();
    void SelectLeadingBars(CStaff& staff);
    static void CopyEditedFields(const NoteSheetData& data, CNote& note);
    static void SetDuration(CNote& note, int duration);
    void EnterEditedValue(const NoteSheetData& data, CNote& note, int count);
    static void KeepForcedBeatAlone(CNote& note, CEditBlock& block);
    void SpreadPanelFlags(const CNote& current, uint32_t changed, CEditBlock& block);
    void ReexpandRudiment(CNote* gracenote, int shape);

    PropertySheets* m_sheets = nullptr;
    NotePropertySheet* m_noteSheet = nullptr;
    int m_nNoteSheetPage = 0;  // the page the Note Properties sheet opens at
    CVantraDoc* m_doc;
    ViewAppState* m_app;
    ViewHost* m_host;
    DocumentPainter* m_painter = nullptr;
    int m_lineBreakHolds = 0;       // actions under way that hold line breaks back
    bool m_lineBreakAsked = false;  // an edit asked for one while they did
    bool m_lineBreakJoinsAsked = false;  // a break asked while held joins the step that asked
    bool m_lineBreakEverywhere = false;  // the break asked looks at every line of the score (Enter)
    // The bar counts each part's lines had before a sharing of the break
    // under way changed them (by the part's first staff): a part is never
    // shared back to them, which would go round and round.
    std::vector<std::pair<const CStaff*, std::vector<int>>> m_linesLeft;
    ViewPort m_viewPort;
    NoteWalker Walker() const { return NoteWalker(m_app->m_bGroupStepping); }
    bool m_inFitUpdate = false;
};

}  // namespace vantra

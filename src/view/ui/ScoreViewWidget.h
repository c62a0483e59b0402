#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QRect>
#include <QStringList>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <map>
#include <functional>
#include <tuple>

#include "view/CVantraView.h"
#include "view/PlayHighlight.h"
#include "view/ViewHost.h"

class QDrag;
class QLabel;

namespace vantra {

class CVantraDoc;
struct ViewAppState;

// The window of a score view: it shows the pages of one score document,
// scrolls them, blinks the edit caret, and passes size, focus and scrolling
// on to the view's core (CVantraView), which decides everything. The score
// is painted through a QtSurface in the metric mapping at the scroll
// position; the page drawing comes from the DocumentPainter set on it.
class ScoreViewWidget : public QAbstractScrollArea, public ViewHost {
    Q_OBJECT
public:
    // history: that of another window on the score, shared with it.
    ScoreViewWidget(CVantraDoc& doc, ViewAppState& app, QWidget* parent = nullptr,
                    std::shared_ptr<EditHistory> history = nullptr);
    ~ScoreViewWidget() override;

    CVantraView& View() { return m_view; }

    // One user action on the window's score, for as long as it lives (see
    // CVantraView::BeginUserAction); the window may close meanwhile. A
    // null window is no action.
    class UserAction {
    public:
        explicit UserAction(ScoreViewWidget* widget);
        ~UserAction();
        UserAction(const UserAction&) = delete;
        UserAction& operator=(const UserAction&) = delete;

    private:
        QPointer<ScoreViewWidget> m_widget;
    };
    void SetPainter(DocumentPainter* painter) { m_view.SetPainter(painter); }

    // ---- playback (ScoreViewPlayback.cpp)
    // A progress notice for a note of this view's score (null: the lowest
    // part's highlight comes down; final: the part's highlight comes down);
    // with follow set the bar played is scrolled into view.
    void ShowPlayPosition(const CNote* note, bool final, bool follow);
    // A playback starts or ends: every highlight comes down.
    void ClearPlayHighlight();
    const PlayHighlight& Highlight() const { return m_playHighlight; }

    // Edit > Cut, Copy and Paste on the system clipboard.
    bool CanCopy() const { return m_view.CanCopy(); }
    bool CanPaste() const;
    void OnCut();
    void OnCopy();
    void OnPaste();
    // What the clipboard offers in the program's formats.
    static TransferData ClipboardOffer();
    // How a drag the view starts is run: by the window system (QDrag::exec)
    // unless one is set. Where there is none to drag with (the offscreen
    // platform drops every drag at once), tests and the guide's pictures set
    // one that sends the drag's events to the windows as a window system
    // does and returns the action of the drop.
    using DragRunner = std::function<Qt::DropAction(QDrag&)>;
    static void SetDragRunner(DragRunner runner);
    // The context menu's labels and states come from the program's
    // commands, and its choice runs there.
    struct CommandHandlers {
        std::function<QString(int)> label;
        std::function<bool(int)> enabled;
        std::function<void(int)> run;
        std::function<const KeyBindingTable*()> keys;
    };
    void SetCommandHandlers(CommandHandlers handlers) { m_commands = std::move(handlers); }

    // ViewHost
    void Invalidate(const Rect* deviceRect) override;
    void UpdateWindow() override;
    void ScrollWindow(int dx, int dy) override;
    void SetScrollSizes(Size total, Size page, Size line) override;
    void SetScrollPosition(Point position) override;
    void CreateCaret(int width, int height) override;
    void SetCaretPos(Point p) override;
    void ShowCaret() override;
    void HideCaret() override;
    void DestroyCaret() override;
    // The caret's rectangle in the viewport while it is shown, else empty.
    QRect ShownCaret() const;
    // True while the caret is shown and in the visible half of its blink.
    bool CaretDrawn() const { return m_blinkOn && !ShownCaret().isEmpty(); }
    // True while the caret blinks: shown in an active window, for a while
    // after it last moved (the blink timeout), at the desktop's rate.
    bool CaretBlinks() const { return m_blink.isActive(); }
    void SetBlinkTimeout(int ms) { m_blinkTimeoutMs = ms; }
    // How many times the score has been drawn (into the window or a picture).
    int Drawings() const { return m_drawings; }
    void SetStatusPane(int pane, const std::string& text) override;
    void ShowEntryValue(const std::string& text) override;
    // The tag beside the caret that names the next note's value after a
    // value key (null until first shown).
    const QLabel* EntryValueTag() const { return m_valueTag; }
    void WithdrawStatusMessage(const std::string& text) override;
    // What the view last put into a status pane (0 to 2), for the main
    // window to show again when this view becomes the active one.
    QString StatusPaneText(int pane) const;
    void ZoomChanged(int percent) override;
    void UpdateAllViews() override;
    void DrawNow() override;
    void DrawWindowNow() override;
    void Beep() override;
    void StopPlayback() override { emit stopRequested(); }
    void CurrentNoteChanged(const CNote& note) override { emit currentNoteChanged(&note); }
    void MouseSelectionMade() override { emit mouseSelectionMade(); }
    void KeyEntryCancelled() override { emit keyEntryCancelled(); }
    void RestoreToolCursor() override;
    void RunCommand(int id) override;
    void CopySelectionNow() override { OnCopy(); }
    void ScoreObjectsRemoved() override;
    int TextHeight(const LogFont& font) override;
    int DoDragDrop(const TransferData& data) override;

signals:
    // Panes 0 to 2 of the main window's status bar.
    void statusTextChanged(int pane, const QString& text);
    // A message of pane 0 that no longer holds, to go if still shown.
    void statusMessageWithdrawn(const QString& text);
    // The vertical zoom in percent.
    void zoomChanged(int percent);
    // The score changed: the document's other views update.
    void documentChanged();
    // A progress notice put this note's highlight up (null: none went up).
    void playPositionShown(const CNote* note);
    // The user entered or moved to another note.
    void currentNoteChanged(const CNote* note);
    // A click, double click or band made a selection.
    void mouseSelectionMade();
    // Escape asks for the playback to stop.
    void stopRequested();
    // The view reset its entry state: a pending key goes too.
    void keyEntryCancelled();
    // Ctrl+wheel: the zoom in percent the view should take.
    void zoomRequested(int percent);
    // Dropped collection rows or score files: the program opens them.
    void openFilesRequested(const std::vector<std::string>& paths);  // as bytes
    // A paste or drop that could not be read.
    void pasteFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void TakeScreenResolution();
    std::array<QString, 3> m_statusPanes;
    void UpdateScrollBars(Size line);
    void PaintCaret(class QPainter& painter) const;
    void DrawView(class QPainter& painter, const QRect* damaged = nullptr);
    bool PaintBlink(const QRegion& damaged);
    void KeepCaretBackdrop(class QPainter& painter, const QRegion& painted);
    void CaretMoved(const QRect& before, const QRegion& painted = QRegion());
    void StartBlink();
    void ResumeBlink();
    void Blink();
    void PaintPlayHighlight(class QPainter& painter) const;
    bool FollowNote(const CNote& note);
    QRect NoteHighlightRect(const CNote& note) const;
    void InvalidateNote(const CNote* note);
    void TakeDown(const CNote* note);
    void PaintSelection(class QPainter& painter) const;
    static int MouseFlags(Qt::KeyboardModifiers modifiers);
    void ShowToolCursor(Point device);
    void FollowDragEdge(Point device);
    void AutoScrollStep();
    void ShowLineSpaceTip(Point device);
    void TakeOutcome(const PasteOutcome& outcome);
    void AddKeymapMenus(class QMenu& menu, const KeyBindingTable& keys);
    int DropEffect(const QDropEvent* event) const;
    CommandHandlers m_commands;
    QRect m_dropFeedback;  // where a dragged selection would land
    // What the tool cursor shown was made from: its form, font height,
    // colour and the view's scale.
    using ToolCursorKey = std::tuple<int, int, ColorRef, double>;
    ToolCursorKey m_toolCursorKey;
    bool m_toolCursorShown = false;
    static bool KeepsCaret(const QWidget* focusTaker);

    CVantraView m_view;
    QLabel* m_valueTag = nullptr;
    PlayHighlight m_playHighlight;
    // Where each highlight shown was last painted, in the window: taken
    // down, that area is repainted, wherever the note stands by then.
    mutable std::map<const CNote*, QRect> m_highlightPainted;
    QRect m_caret;
    bool m_caretCreated = false;
    bool m_caretShown = false;
    bool m_blinkOn = true;
    bool m_blinkDue = false;  // the blink asked for the next paint
    int m_blinkTimeoutMs;
    int m_blinkCyclesLeft = 0;
    // The view under the caret as last drawn, while nothing else was painted.
    QImage m_caretBackdrop;
    QRect m_caretBackdropRect;
    // Pixels of the picture beside the caret's own, on each side.
    int m_caretBackdropInset = 0;
    int m_drawings = 0;
    bool m_settingScroll = false;
    bool m_initialised = false;
    bool m_painting = false;
    // A left button press is one action with the moves and the release that
    // follow it (a drag); the action is held open until the release.
    bool m_pressHeld = false;
    void HoldPressAction();
    void EndPressAction();
    QTimer m_blink;
    // Scrolls the view while the mouse holding a selection's edge or a band
    // stays near or past the window's edges.
    QTimer m_autoScroll;
    Point m_autoScrollAt;
    bool m_lineSpaceTipShown = false;
};

}  // namespace vantra

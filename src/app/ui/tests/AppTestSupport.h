#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playback/PlaybackEngine.h"
#include "playback/SoundControls.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/VantraApp.h"
#include "platform/ScriptedUiServices.h"
#include "platform/SettingsStore.h"

class QAbstractButton;
class QComboBox;
class QDialog;
class QImage;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolButton;

namespace vantra {
class MeasuredRecording;
class CBar;
class CNote;
class MainFrame;
class CStaff;
class CVantraDoc;
class CVantraView;
class ScoreViewWidget;
}

namespace vantra::testing {

class AppHarness;

// File dialogs answered from queues; every dialog shown is recorded.
class ScriptedFileDialogs : public FileDialogs {
public:
    // A save answer's filter index that keeps the type the dialog proposed.
    static constexpr int kProposedType = -1;
    struct SaveAnswer {
        std::optional<std::string> path;  // nullopt: cancelled
        int filterIndex = 0;
    };
    std::vector<int> proposedFilterIndexes;
    std::deque<std::vector<std::string>> openAnswers;
    int openShown = 0;
    std::deque<SaveAnswer> saveAnswers;
    std::vector<std::string> proposedSaveNames;
    std::vector<std::string> saveTitles;
    std::vector<std::vector<std::string>> saveFilters;

    std::vector<std::string> proposedOpenFolders;

    std::vector<std::string> OpenFiles(const std::string&, const std::vector<std::string>&, const std::string& folder,
                                       int&) override {
        ++openShown;
        proposedOpenFolders.push_back(folder);
        if (openAnswers.empty()) return {};
        auto files = openAnswers.front();
        openAnswers.pop_front();
        return files;
    }
    std::optional<std::string> SaveFile(const std::string& title, const std::vector<std::string>& filters,
                                        const std::string& proposed, int& filterIndex) override {
        proposedSaveNames.push_back(proposed);
        saveTitles.push_back(title);
        proposedFilterIndexes.push_back(filterIndex);
        saveFilters.push_back(filters);
        if (saveAnswers.empty()) return std::nullopt;
        SaveAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (answer.filterIndex != kProposedType) filterIndex = answer.filterIndex;
        return answer.path;
    }
};

// A playback that runs until told to stop.
class FakePlayback : public PlaybackEngine {
public:
    bool playing = false;
    int stops = 0;
    int plays = 0;
    std::string silent;  // why it makes no sound (empty: it sounds)
    PlaybackOptions lastOptions;  // the options of the last Play
    bool Play(PlaybackRequest request, std::string*) override {
        ++plays;
        lastOptions = request.options;
        playing = true;
        return true;
    }
    void Restart() override {}
    void Finish() override {}
    void SetControlValues(const SoundControlValues&) override {}
    bool IsAvailable() const override { return true; }
    std::string UnavailableReason() const override { return {}; }
    std::string SilentReason() const override { return silent; }
    bool IsPlaying() const override { return playing; }
    bool StopAndWait() override {
        ++stops;
        playing = false;
        return true;
    }
};

// A playback that plays each request to its end as soon as it starts, on a
// stepped clock with the program's own sample library and the sound panel's
// values the program gives it: what a recording asked for is filled, and
// written by the program when it is stopped.
class SteppedEngine : public FakePlayback {
public:
    bool Play(PlaybackRequest request, std::string* error) override;
    void SetControlValues(const SoundControlValues& values) override { m_values = values; }

private:
    SoundControlValues m_values;
};

// A temporary folder for one test, removed afterwards.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes a native score with one title (made through the score document's
// own writer) and returns its path.
std::filesystem::path WriteNativeScore(const std::filesystem::path& path);

// How long a score sounds, played from its start with the program's own
// sample library and rendered as fast as the machine goes: the end of the
// last sound on any output. Below 0 when the playback could not run.
double SoundingSecondsOf(const CVantraDoc& doc);

// The build folder's place for test artefacts (screenshots).
std::filesystem::path ArtefactFolder();

// A file's bytes; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// A copy of a file as the user's own: written over any earlier copy, and
// readable and writable by its owner whatever the original allowed. A tune
// of the read-only corpus copied with its permissions could not be copied
// again, nor saved by the program, by a user other than root.
void CopyAsOwnFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes a BWW tune at path: a title and the given music lines; returns path.
std::filesystem::path WriteBwwTune(const std::filesystem::path& path, const std::string& title,
                                   const std::vector<std::string>& lines);
// The pitches of a bar's notes, in order.
std::vector<int> BarPitches(const CBar* bar);
// The score's staffs that are not titles, in order.
std::vector<const CStaff*> MusicStaffs(const CVantraDoc& doc);
// A test that sets the staffs' fields itself, where no edit of the program
// reports what it reached, tells the score that the whole of it may have
// changed, as the program's own edits of whole staffs do.
void ChangedWholeScoreDirectly(CVantraDoc& doc);
// The BWW tunes of the shared corpora in name order; empty when the corpora
// are absent.
std::vector<std::filesystem::path> CorpusBwwTunes();

// The first line where two lists of lines (recorded drawing calls, say)
// differ, as "line N: <actual> for <expected>", or which is longer; empty
// when they are the same line for line.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// Lets the event loop deliver what is pending (posted commands, repaints).
void Settle();
// Presses and releases a key on a widget, then lets the event loop settle.
void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses keys on a widget, one key sequence a word ("R", "Ctrl+E",
// "Shift+M", "Tab").
void TypeKeys(QWidget* target, const QString& words);
// Presses keys in the view's window as the keyboard's go (past the menus'
// shortcuts), one key sequence a word; "Alt+I>R" opens a menu by its Alt
// key and presses its item's letter; a word named in actions runs its
// action instead (Insert > Staff, say), after which the view must keep its
// window. A failed step fails the calling test.
void TypeInWindow(ScoreViewWidget* view, const QString& words,
                  const std::map<QString, std::function<void()>>& actions = {});
// The view's main window made active and the view given the keys, as a
// click on it does; its window for keys sent through it (past the menus'
// shortcuts, as the keyboard's go), or null when it never became active.
QWindow* FocusViewWindow(QWidget* view);
// Opens a menu of the menu bar with a click on its title and clicks one of
// its items (the text before the key), with the keys given held for that
// click; false when either is missing.
bool ClickMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& itemText,
                   Qt::KeyboardModifiers held = Qt::NoModifier);
// Opens a menu of the active main window from the keyboard, Alt with its
// underlined letter, and presses the underlined letters of the items after
// it (a submenu's, then one of its items); false when a key opened no menu
// for the next one to choose in.
bool ChooseByMenuKeys(QWidget& window, Qt::Key menu, std::initializer_list<Qt::Key> items);
// Opens the score view's context menu as a right click at a point of its
// window does and runs look on it (its submenus are its actions' menus)
// before it closes with nothing chosen; false when no menu opened.
bool LookAtContextMenu(ScoreViewWidget& view, QPoint at, const std::function<void(QMenu&)>& look);
// Opens the score view's context menu at a point and clicks through it
// with the mouse: each text of the path but the last opens a submenu, the
// last is the item chosen (texts before their keys). False, the menu
// closed, when an entry is missing or greyed.
bool ChooseFromContextMenu(ScoreViewWidget& view, QPoint at, const QStringList& path);
// Clicks a note's head in the score view, the pointer coming to it first (so
// its head lights, as under a real mouse).
void ClickNoteHead(ScoreViewWidget& view, const CNote& note);
// The score view's window as drawn now, without the edit caret.
QImage ShownPage(ScoreViewWidget& view);
// The view painted on a picture wider by across and taller by down pixels
// on each side, cut back to the window: what a window that much larger
// shows there.
QImage PaintedWithMargin(ScoreViewWidget& view, int across, int down);
// The view's drawing as it paints now, recorded with the screen's fonts
// measuring its texts, given to look. With wholeScore every staff is drawn,
// wherever the view is scrolled, as the window shows it scrolled to it.
void LookAtShownDrawing(ScoreViewWidget& view, const std::function<void(MeasuredRecording&)>& look,
                        bool wholeScore = false);

// How far two pictures are apart: the mean difference of their grey levels
// (0 to 255) once both are made the size of the second divided by shrink,
// so that a line or text drawn a pixel aside counts as the same.
double GreyDifference(const QImage& a, const QImage& b, int shrink);

// A right click on a function button of the instrument panel and, from its
// menu, NoteModifier > Dot; false when the entry was not offered.
bool GiveFunctionButtonTheDot(QAbstractButton* button);

// A bar line as the score window draws it: the left of its strokes and the
// top and bottom of their ink (logical units, y up), the glyphs drawn one
// on another taken as one line. A band line's bar lines run from the pipes
// down through the drums; the lines at the start of a line of a group of
// parts are among them.
struct DrawnBarLine {
    int x = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const DrawnBarLine&) const = default;
};
// Every bar line the view draws over the whole score, wherever it is
// scrolled, sorted by x, then bottom.
std::vector<DrawnBarLine> DrawnBarLines(ScoreViewWidget& view);
// The first bar line drawn otherwise than expected, or missing, or more;
// empty when they are the same.
std::string DrawnBarLinesDifference(const std::vector<DrawnBarLine>& expected,
                                    const std::vector<DrawnBarLine>& actual);

// Types a zoom percentage into the tool bar's zoom box and presses Enter,
// as a user does (a missing box fails the calling test).
void TypeZoom(AppHarness& h, const QString& percent);

// Opens an entry of a combo box's list with the mouse, as a user does (an
// editable box by its arrow; a failed step fails the calling test).
void ChooseComboItem(QComboBox* combo, int index);

// In the print dialog, chooses "Print to File (PDF)" with the mouse (it is
// already chosen when no printer is installed); the box of the file's name,
// or null (a failed step fails the calling test).
QLineEdit* ChoosePrintToFile(QDialog& dialog);

// Each staff's top and bottom below the top of the music area, on the
// paper's scale (0.1 mm): the layout divided by its zoom.
std::vector<double> PaperPlaces(const CVantraDoc& doc);
// The places of the print layout the window's print job lays the score out
// in on paper without margins; the job's end puts the screen layout back.
std::vector<double> PrintedPlaces(CVantraView& view);

// Chooses a tool of the Tools bar by its button's text, with a click (a
// missing tool fails the calling test).
void ChooseTool(AppHarness& h, const QString& text);

// Shows the main window (1100 x 800) without its splash screen and makes
// it the active window, so that keys reach it (a failed wait fails the
// calling test).
MainFrame* ShowActiveMainWindow(AppHarness& h);
// The score view of the window in front; null when none is open.
ScoreViewWidget* ActiveScoreView(AppHarness& h);
// A click in the middle of a bar of the score view, the view painted first
// so that the bar stands where it is drawn.
void ClickInBar(ScoreViewWidget& view, const CBar& bar);
// Shows the main window (1100 x 800) without its splash screen, opens a new
// score with File > New and gives its view the focus; null without one.
ScoreViewWidget* NewScoreView(AppHarness& h);
// The same with one staff inserted with the defaults, as Insert > Staff
// and OK in its sheet do; the view has painted once.
ScoreViewWidget* NewScoreWithStaff(AppHarness& h);

// Runs act on the widget that find gives, once it gives one (looked for
// every 20 ms, for five seconds at most): a modal window or a popup menu
// that the next event opens, in an event loop of its own. The watch belongs
// to the application and ends with it; a test whose window may never show
// cancels the watch it gets back before its captures go out of scope.
QPointer<QTimer> WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);

// The next modal dialog that opens (a property sheet that Insert Staff
// shows, say) runs act, if given, and is then accepted as by OK.
void WhenNextDialogShows(std::function<void(QDialog&)> act = {});

// Insert > Staff, the time signature (as "4/4") chosen in its sheet.
void InsertStaffWithTime(AppHarness& h, const std::string& time);
// A right click under a staff (the last one when none is named), the view
// scrolled first to show that place as a user scrolls it, and an item of
// the score's context menu chosen there ("Insert Staff", "Direct Staff",
// "Insert Title"): the staff or title goes in after that staff. False when
// the score has no staff or the menu or its item is missing.
bool InsertUnderStaff(ScoreViewWidget& view, const QString& item, const CStaff* under = nullptr);
// A new line at the end of the view's score, the time signature chosen in
// its sheet, as a user adds it: Insert > Staff in a score without staffs,
// else Insert Staff from a right click under the last staff. A failed step
// fails the calling test.
void AppendStaffWithTime(AppHarness& h, ScoreViewWidget& view, const std::string& time);

// The arrow of the toolbar's Undo or Redo split button clicked, as a user
// opens its list, look run on the list once it shows, and its line-th line
// (1 the top) clicked. False when the list did not show or has no such
// line.
bool ChooseFromHistoryList(QToolButton* button, int line, const std::function<void(QMenu&)>& look = {});

// Alt+Enter ("Properties") on the view's selection: act runs on the sheet
// that opens, which is then accepted as by OK; a sheet that does not open
// fails the calling test.
void Properties(ScoreViewWidget& view, std::function<void(QDialog&)> act);

// An application over an in-memory settings store, scripted messages and
// dialogs and a fake playback; the program's resources come from the
// source tree.
class AppHarness {
public:
    AppHarness();
    ~AppHarness();

    // Starts the application with the arguments; the store may be filled first.
    bool Start(const std::vector<std::string>& args = {}, bool shiftHeld = false);
    // Ends the application and starts a new one on the same configuration
    // folder and store, as the next start of the program would.
    bool Restart();
    VantraApp& App() { return *m_app; }
    bool Started() const { return m_app != nullptr; }
    MemorySettingsStore store;
    ScriptedUiServices ui;
    ScriptedFileDialogs dialogs;
    FakePlayback playback;
    // The playback the application gets instead of the fake, when set.
    PlaybackEngine* engine = nullptr;
    TestFolder folder;
    // Numbered settings to set before start-up (written to the configuration
    // file the store names).
    std::vector<std::pair<int, std::string>> settings;
    // Answers to the file-type notice, one per showing; OK with the box
    // clear when the queue is empty. Every showing is counted. With
    // realNoticeDialog the application shows its own dialog instead.
    std::deque<FileTypeNoticeAnswer> noticeAnswers;
    int noticesShown = 0;
    bool realNoticeDialog = false;
    // The program's own message boxes over its main window instead of the
    // scripted answers of ui.
    bool realMessages = false;
    // The program's own look at the Ctrl key (the keyboard's state as the
    // last key or mouse event left it) instead of a Ctrl never held.
    bool realCtrlKey = false;
    // The program's own start, Paste off until the first window is drawn;
    // off here, so a test may copy and paste at once.
    bool clipboardAfterFirstDrawing = false;
    // Stand-ins for the New Project dialog, the update answer, the browser
    // and the mail program, handed to the application when set.
    std::function<std::optional<NewProjectChoice>(const std::string&)> newProjectPrompt;
    std::function<UpdateDialogAnswer(const UpdateCheckOutcome&)> updateAnswer;
    std::function<bool(const std::string&)> openUrl;
    std::function<bool(const std::string&, const std::vector<std::string>&, std::function<void(int)>)> startProgram;
    std::function<std::string(const std::string&)> findProgram;
    // The keyboard's Caps, Num and Scroll Lock as the program reads them
    // (unset: the program's own reading, which offscreen keeps them itself).
    std::function<std::optional<LockKeys>()> lockKeys;

private:
    void WriteConfiguration();
    bool Launch(const std::vector<std::string>& args, bool shiftHeld);
    FileTypeNoticeAnswer AnswerNotice();
    std::unique_ptr<VantraApp> m_app;
};

}  // namespace vantra::testing

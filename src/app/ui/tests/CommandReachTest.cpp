// Every command the program names anywhere reaches a handler: the ids it
// declares, every entry of the keyboard map it ships with, and every item of
// its menus, toolbars and the score's context menu, walked as they are
// built. A command that is declared, bound to a key or shown in a menu but
// carried out by nothing fails here, with the place that names it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QComboBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/CommandProbe.h"
#include "app/ui/AppDocument.h"
#include "collection/CCollectionDoc.h"
#include "collection/ui/CollectionView.h"
#include "prefs/TreePropertySheet.h"
#include "view/CVantraView.h"
#include "input/CommandIds.h"
#include "input/CommandText.h"
#include "input/KeyBindingTable.h"
#include "input/KeyboardMapFile.h"
#include "input/ShortcutLookup.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

const std::filesystem::path kSource(VANTRA_SOURCE_DIR);

// The commands the program does not carry out on Linux, each named in the
// README's list of what the program does not do here.
const std::map<int, std::string> kLeftOut = {
    {57610, "the embedded object's Update (no OLE server on Linux)"},
};

// Each id with the first place found naming it.
class Named {
public:
    void Add(int id, const std::string& where) { m_ids.emplace(id, where); }
    const std::map<int, std::string>& Ids() const { return m_ids; }

private:
    std::map<int, std::string> m_ids;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The constants of AppCommands.h, read from the header itself: a command
// added there is checked without being listed again.
void AddAppCommandConstants(Named& named) {
    const std::string header = ReadText(kSource / "src/app/ui/AppCommands.h");
    ASSERT_FALSE(header.empty());
    const std::regex constant(R"(inline constexpr int (k\w+) = (0x[0-9A-Fa-f]+|\d+);)");
    int found = 0;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it, ++found) {
        named.Add(std::stoi((*it)[2], nullptr, 0), "AppCommands.h " + (*it)[1].str());
    }
    EXPECT_GT(found, 50) << "the header's constants were not found";
}

// The id each binding of the map runs through the command routing, as its
// key delivers it; a user command by its number.
void AddKeyMapEntries(Named& named) {
    KeyBindingTable table;
    ASSERT_EQ(LoadKeyboardMap(table, kSource / "resources/default-keymap.txt"), std::nullopt);
    for (int i = 0; i < table.Count(); ++i) {
        const KeyBinding& binding = table.Binding(i);
        const std::string where = "key map " + binding.name;
        if (const std::optional<uint32_t> id = ParseCommandId(binding.command)) {
            named.Add(static_cast<int>(DeliveredCommandId(*id)), where);
        } else if (i >= table.FirstUserDefined() && table.FirstUserDefined() != KeyBindingTable::kNone) {
            named.Add(static_cast<int>(KeyBindingTable::kFirstUserCommandId) + i - table.FirstUserDefined(), where);
        }
    }
}

void AddMenu(Named& named, const QMenu& menu, const QString& where) {
    for (QAction* action : menu.actions()) {
        const QString text = where + " > " + action->text().section('\t', 0, 0).remove('&');
        if (action->menu() != nullptr) AddMenu(named, *action->menu(), text);
        bool number = false;
        const int id = action->data().toInt(&number);
        if (number && id != 0) named.Add(id, text.toStdString());
    }
}

void AddToolbars(Named& named, const MainFrame& frame) {
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        const QString where = "toolbar " + bar->windowTitle();
        for (QAction* action : bar->actions()) {
            bool number = false;
            const int id = action->data().toInt(&number);
            if (number && id != 0) named.Add(id, (where + " " + action->iconText()).toStdString());
        }
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->menu() != nullptr) AddMenu(named, *button->menu(), where + " " + button->text());
        }
    }
}

// The ids no target handles with a score window active nor with a
// collection window active.
std::map<int, std::string> Unhandled(VantraApp& app, const Named& named, ChildFrame* score, ChildFrame* collection) {
    std::map<int, std::string> dead;
    for (const auto& [id, where] : named.Ids()) {
        bool handled = false;
        for (ChildFrame* frame : {score, collection}) {
            app.Frame()->ActivateDocumentFrame(frame);
            handled = handled || app.Router().Handles(id);
        }
        if (!handled && kLeftOut.count(id) == 0) dead.emplace(id, where);
    }
    return dead;
}

std::string Listed(const std::map<int, std::string>& ids) {
    std::string text;
    for (const auto& [id, where] : ids) text += "\n  " + std::to_string(id) + " (" + where + ")";
    return text;
}

// Every id named by the command table, the key map, the menus, the toolbars
// and the score's context menu, with the first place that names it.
Named NameEverything(AppHarness& h, ScoreViewWidget& view) {
    Named named;
    for (const CommandInfo& info : AllCommands()) named.Add(static_cast<int>(info.id), std::string("CommandIds ") + info.name);
    AddAppCommandConstants(named);
    AddKeyMapEntries(named);
    MainFrame* frame = h.App().Frame();
    for (QAction* top : frame->menuBar()->actions()) {
        // Asked for by its title, a menu not opened yet has its items.
        if (QMenu* menu = frame->TopMenu(top->text())) AddMenu(named, *menu, "menu " + top->text().remove('&'));
    }
    AddMenu(named, *frame->TabMenu(), "tab menu");
    std::unique_ptr<QMenu> toolbarMenu(static_cast<QMainWindow*>(frame)->createPopupMenu());
    AddMenu(named, *toolbarMenu, "toolbar menu");
    AddToolbars(named, *frame);
    const CStaff* staff = view.View().GetDocument().m_staffs.GetTail();
    EXPECT_NE(staff, nullptr);
    if (staff == nullptr) return named;
    const Rect bar = view.View().LogicalToDevice(staff->GetFirstBar()->m_rect).Normalized();
    const QPoint inBar((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    EXPECT_TRUE(testing::LookAtContextMenu(view, inBar, [&](QMenu& menu) { AddMenu(named, menu, "context menu"); }));
    return named;
}

TEST(CommandReachTest, EveryCommandNamedAnywhereReachesAHandler) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ChildFrame* score = h.App().Frame()->ActiveDocumentFrame();
    const Named named = NameEverything(h, *view);
    ASSERT_NE(h.App().NewDocument(DocumentKind::Collection), nullptr);
    ChildFrame* collection = h.App().Frame()->ActiveDocumentFrame();
    ASSERT_NE(collection, score);

    EXPECT_GT(named.Ids().size(), 300u);
    const std::map<int, std::string> dead = Unhandled(h.App(), named, score, collection);
    EXPECT_TRUE(dead.empty()) << dead.size() << " commands are named but handled by nothing:" << Listed(dead);
}

// ---------------------------------------------------------------- effects

using testing::CommandProbe;
using testing::Settle;
namespace fx = testing;

// The states a command is run in, each made afresh from the same files.
enum class Place {
    Empty,         // no document open; fifteen tunes in the recent files
    Pipe,          // a tune of a pipe, a drum and another staff; the caret after the second pipe note
    PipeNote,      // the same with the second pipe note selected
    Grace,         // a gracenote typed at the pipe caret, the caret after it
    Strike,        // a strike waiting for its melody note at the pipe caret
    Tool,          // the quaver tool chosen at the pipe caret
    Drum,          // the caret after the second note of the drum staff
    Other,         // the caret after the second note of the other staff
    PipesOnly,     // a tune of one pipe staff, the caret after its second note
    Edited,        // a copy of the tune with a note typed at the caret
    Undone,        // a note typed and undone (there is something to redo)
    Copied,        // the second pipe note copied, the caret after it
    Playing,       // the tune playing
    TwoScores,     // two tunes open as tabs, the second in front
    TwoGroups,     // the same in two tab groups
    Windows,       // two tunes open as windows without tabs
    Minimised,     // the same, the one in front minimised and moved away from the bottom
    Project,       // a new project of the tune, a second tune opened since
    MouseNote,     // the second pipe note selected with a click, then Escape
    ContextNote,   // the score's context menu opened on the second pipe note and closed
    FirstKey,      // Ctrl+E pressed at the pipe caret: the second key of a binding awaited
    Collection,    // a collection of one tune, its first row current
    Editable,      // the same with Allow Edit on
    TuneBeside,    // the collection open and the tune in front
    Lengthened,    // the second pipe note made longer and spaced wider, the caret after it
    MarchAsRead,   // a march whose bars stand where the file had them, not where this window lays them
    Flourished,    // the second drum note given the first flourish, the caret after it
    Chipped,       // the second drum note given a chip span, the caret after it
    Reshaped,      // the second pipe note made a quaver and its bar line double, the caret after it
};

const char* PlaceName(Place place) {
    static const char* const kNames[] = {"empty",      "pipe caret",  "pipe note selected",
                                         "gracenote",   "strike waiting",     "quaver tool",
                                         "drum caret", "other caret", "pipes only",         "edited",
                                         "undone",     "copied",      "playing",            "two scores",
                                         "two groups", "windows",     "minimised",          "project",
                                         "note clicked", "context menu on a note", "first key",
                                         "collection", "editable collection", "tune beside collection",
                                         "lengthened note", "march as read", "flourished drum note",
                                         "chipped drum note", "quaver before a double bar line"};
    static_assert(std::size(kNames) == static_cast<size_t>(Place::Reshaped) + 1);
    return kNames[static_cast<int>(place)];
}

// A command (or a run of ids) and what it must change when run in its place.
struct Row {
    int first;
    int last;
    Place place;
    unsigned effect;  // any of these kinds counts
};

constexpr Row One(int id, Place place, unsigned effect) { return {id, id, place, effect}; }

// Keys of the score's cursor: the view's key commands.
constexpr int kKey = 0x5000;
constexpr int kShift = 0x400;
constexpr int kCoarse = 0x200;  // Ctrl in the key map: by bar, to the first staff

using P = Place;
constexpr unsigned kDoc = fx::kDocument, kSel = fx::kSelection, kEntry = fx::kEntry, kWin = fx::kWindow,
                   kStatus = fx::kStatus, kMsg = fx::kMessage, kDlg = fx::kDialog, kPlay = fx::kPlayback,
                   kClip = fx::kClipboard, kLeave = fx::kLeave, kExt = fx::kExternal;

// Notes, gracenotes, shapes, modifiers, symbols, bar lines, forced values,
// embellishments, play lengths and spacing: each changes the score, or
// waits for the next note (the entry state).
constexpr Row kNoteRows[] = {
    {24654, 24656, P::Drum, kDoc},        {24657, 24660, P::Other, kDoc},      {24661, 24669, P::Pipe, kDoc},
    {24670, 24677, P::Other, kDoc},       One(24678, P::Pipe, kDoc),          One(24679, P::Strike, kDoc),
    {25679, 25680, P::Drum, kDoc},        {25681, 25684, P::Other, kDoc},      {25685, 25693, P::Pipe, kDoc},
    {25694, 25701, P::Other, kDoc},       {28672, 28673, P::Pipe, kDoc},       One(28674, P::Reshaped, kDoc),         {28675, 28680, P::Pipe, kDoc},       {28688, 28690, P::Pipe, kDoc},
    One(28691, P::Grace, kDoc | kMsg),    {28692, 28693, P::Pipe, kDoc},       One(28694, P::Reshaped, kDoc),       One(28695, P::Grace, kDoc | kMsg),
    One(28696, P::Pipe, kDoc),            One(28697, P::Grace, kDoc | kMsg),   {28698, 28699, P::Pipe, kDoc},
    One(28701, P::Other, kDoc),            One(28702, P::Other, kDoc),          {28704, 28708, P::Pipe, kDoc},
    {28709, 28711, P::Drum, kDoc},        One(28714, P::Pipe, kDoc),           {28717, 28730, P::Pipe, kDoc},
    One(28731, P::Drum, kDoc),            One(28732, P::Chipped, kDoc),        {28733, 28738, P::Drum, kDoc},        {28745, 28746, P::Pipe, kDoc},       {28944, 28946, P::Pipe, kEntry},
    // A flourish's marks, double and flicks go on a note that has a flourish.
    {28739, 28744, P::Flourished, kDoc},
    {28948, 28950, P::Pipe, kEntry},      One(28952, P::Pipe, kEntry),         {29696, 29717, P::Pipe, kEntry},
    {29718, 29723, P::Pipe, kDoc},        {29724, 29728, P::Drum, kEntry},     {30208, 30209, P::Pipe, kDoc},
    {30211, 30212, P::Pipe, kDoc},        One(30210, P::Lengthened, kDoc),     One(30213, P::Lengthened, kDoc),
    // The first shape makes a gracenote: on the melody note it changes the
    // note, on a gracenote it leaves it as it is.
    One(29200, P::Pipe, kDoc),            {29201, 29209, P::Grace, kDoc | kMsg},
    // Unit duration and Millisec duration open a typed play length: the
    // keys after them type its digits (TypedPlayLengthTest types them).
    {28712, 28713, P::Pipe, kEntry},
};

// The cursor keys, the editing commands, the composing tools, the staff
// commands and the user's command strings.
constexpr Row kEditRows[] = {
    One(0x5000, P::MouseNote, kSel),                One(0x5000 | 0x08, P::Pipe, kDoc),
    One(0x5000 | 0x09, P::Pipe, kSel),              One(0x5000 | 0x0D, P::MarchAsRead, kDoc),
    One(0x5000 | 0x1B, P::Tool, kEntry),            {0x5000 | 0x20, 0x5000 | 0x28, P::Pipe, kDoc | kSel},
    One(0x5000 | 0x2E, P::PipeNote, kDoc),          One(0x5000 | kShift | 0x09, P::Pipe, kSel),
    One(0x5000 | kShift | 0x1B, P::Playing, kPlay), {0x5000 | kShift | 0x23, 0x5000 | kShift | 0x28, P::Pipe, kSel},
    {0x5000 | kCoarse | 0x23, 0x5000 | kCoarse | 0x25, P::Pipe, kSel}, One(0x5000 | kCoarse | 0x27, P::Pipe, kSel),
    {0x5000 | kCoarse | kShift | 0x23, 0x5000 | kCoarse | kShift | 0x24, P::Pipe, kSel},
    // The re-layout with Enter held: Shift+Enter equal width bars, Ctrl+Enter
    // the invisible notes shown, on the current staff without a selection.
    One(0x5000 | kShift | 0x0D, P::Pipe, kDoc),     One(0x580D, P::Pipe, kDoc),
    {29952, 29955, P::Pipe, kDoc},                  One(29956, P::Pipe, kDoc),
    One(32760, P::Strike, kEntry),                  One(32765, P::FirstKey, kEntry | kStatus),
    One(32768, P::Pipe, kEntry),                    One(32771, P::Tool, kEntry),
    One(32772, P::Tool, kEntry),                    {32773, 32773, P::Pipe, kEntry},
    One(32774, P::Pipe, kEntry),                    One(32776, P::Pipe, kEntry),
    One(32780, P::Pipe, kEntry),                    One(32788, P::Pipe, kEntry),
    One(32804, P::Pipe, kEntry),                    One(32836, P::Pipe, kEntry),
    One(32848, P::ContextNote, kDoc | kStatus),        One(32849, P::Pipe, kDlg),
    One(32850, P::Pipe, kDlg),                      One(32851, P::Pipe, kDlg),
    One(32854, P::PipeNote, kDoc),                  One(32864, P::Pipe, kDlg),
    {32866, 32867, P::Pipe, kDoc},                  {32949, 32950, P::Pipe, kDoc},
    One(32954, P::Pipe, kDoc),                      One(32964, P::Pipe, kDoc),
    One(32973, P::PipeNote, kDlg),                  One(33701, P::Pipe, kDoc),
    One(33710, P::PipesOnly, kDoc),                 One(57634, P::PipeNote, kClip),
    One(57635, P::PipeNote, kDoc),                  One(57637, P::Copied, kDoc),
    One(57642, P::Pipe, kSel),                      One(57643, P::Edited, kDoc),
    One(57644, P::Undone, kDoc),                    One(57646, P::PipeNote, kDoc),
    One(59438, P::PipeNote, kDoc),                  {33627, 33630, P::Pipe, kWin},
    One(57647, P::Pipe, kSel),                      One(57654, P::Pipe, kSel),
    {57655, 57657, P::Pipe, kDlg},
};

// Files, printing, playing, settings, help and the program itself.
constexpr Row kProgramRows[] = {
    One(998, P::TwoScores, kDoc),            One(999, P::TwoScores, kDoc),         One(4211, P::Pipe, kLeave),
    One(32838, P::Pipe, kDlg),               One(32839, P::Playing, kPlay),       One(32840, P::Pipe, kPlay),
    {32841, 32841, P::PipeNote, kPlay},      One(32842, P::Empty, kDoc),          One(32899, P::Pipe, kWin),
    One(32944, P::Pipe, kDlg),               One(32948, P::Pipe, kDoc | kEntry),  One(32955, P::Playing, kEntry),
    One(32972, P::Pipe, kDlg),               One(32982, P::Pipe, kDoc),           One(32984, P::Pipe, kDoc | kEntry),
    One(32985, P::PipeNote, kPlay),          One(32998, P::Edited, kDoc),         One(33584, P::Pipe, kExt),
    One(33623, P::Pipe, kDlg),               One(33641, P::Pipe, kDlg | kWin),    One(33650, P::Project, kWin),
    One(33651, P::Project, kDoc),            {33661, 33675, P::Empty, kDoc | kWin},
    One(33677, P::Pipe, kDlg | kMsg | kStatus), One(33678, P::Pipe, kDlg),       One(33679, P::Pipe, kDlg),
    {33692, 33693, P::Pipe, kEntry},         One(33700, P::Pipe, kWin),           One(35001, P::Pipe, kDlg),
    One(57600, P::Empty, kDoc),              One(57601, P::Empty, kDlg),          One(57602, P::Pipe, kDoc),
    One(57603, P::Edited, kDoc),             One(57604, P::Pipe, kDlg),           One(57605, P::Pipe, kDlg),
    {57607, 57607, P::Pipe, kDlg},           One(57608, P::Pipe, kMsg | kDlg),    One(57609, P::Pipe, kDlg),
    One(57612, P::Pipe, kMsg | kExt),        One(57614, P::Edited, kDoc),         {57616, 57630, P::Empty, kDoc},
               One(57664, P::Pipe, kWin),           One(57665, P::Pipe, kLeave),
    One(57667, P::Pipe, kWin),               One(57669, P::Pipe, kWin),           One(57671, P::Pipe, kWin),
};

// Windows, tabs, panels and toolbars.
constexpr Row kWindowRows[] = {
    One(789, P::Pipe, kWin),            {950, 958, P::Pipe, kWin},          One(959, P::Pipe, kWin),
    One(960, P::Pipe, kWin),            {9155, 9156, P::TwoGroups, kWin},   {9157, 9158, P::TwoScores, kWin},
    One(32946, P::Pipe, kWin),          One(32947, P::Pipe, kWin),          One(32952, P::Pipe, kWin),
    One(32953, P::Pipe, kWin),          One(32956, P::TwoScores, kWin),     One(33626, P::Pipe, kWin),
    {57408, 57409, P::TwoScores, kWin}, One(57648, P::Pipe, kWin),          One(57649, P::Minimised, kWin),
    {57650, 57652, P::Windows, kWin},   One(59392, P::Pipe, kDlg),          One(59393, P::Pipe, kWin),
    One(0xF030, P::Pipe, kWin),         {0xF040, 0xF040, P::TwoScores, kWin}, One(0xF050, P::TwoScores, kWin),
    One(0xF060, P::Pipe, kDoc | kWin),
};

// A collection's rows and the collection commands.
constexpr Row kCollectionRows[] = {
    One(985, P::Collection, kWin),        One(992, P::Collection, kWin),       One(32750, P::Collection, kWin | kDlg),
    One(32752, P::Collection, kEntry),    One(32753, P::Editable, kEntry),     One(32754, P::Collection, kEntry), One(32988, P::TuneBeside, kDoc),    One(32991, P::Collection, kDlg),
    One(32992, P::Collection, kDlg),      One(32993, P::Collection, kDlg),     One(57638, P::Collection, kDoc | kWin),
    One(57645, P::Collection, kDoc),      One(57646, P::Collection, kDoc),
};

const std::span<const Row> kAllRows[] = {kNoteRows, kEditRows, kProgramRows, kWindowRows, kCollectionRows};
std::span<const std::span<const Row>> AllRows() { return kAllRows; }

bool InTable(int id) {
    for (std::span<const Row> rows : AllRows()) {
        for (const Row& row : rows) {
            if (id >= row.first && id <= row.last) return true;
        }
    }
    return false;
}

class CommandTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        ASSERT_NO_FATAL_FAILURE(WriteTunes());
        ASSERT_NO_FATAL_FAILURE(WriteCollection());
        ASSERT_NO_FATAL_FAILURE(WriteProjects());
        probe.Attach();
        std::vector<int> ids;
        for (std::span<const Row> rows : AllRows()) {
            for (const Row& row : rows) {
                for (int id = row.first; id <= row.last; ++id) ids.push_back(id);
            }
        }
        probe.WatchChecks(ids);
        probe.CloseEverything();
    }

    // A tune of three staffs, made with the program: pipes, drums and a
    // metronome's other staff, two notes typed into each first bar.
    void WriteTunes() {
        ScoreViewWidget* view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        ASSERT_NO_FATAL_FAILURE(CaretAtStartOf(0));
        for (int note : {24662, 24663}) ASSERT_TRUE(h.App().ExecuteCommand(note));
        std::string error;
        ASSERT_TRUE(h.App().ActiveDocument()->WriteCopy(PipesOnly().string(), error)) << error;
        ASSERT_NO_FATAL_FAILURE(InsertStaffWithSample(*view, "Drum"));
        ASSERT_NO_FATAL_FAILURE(InsertStaffWithSample(*view, "Metronome"));
        const std::vector<const CStaff*> staffs = testing::MusicStaffs(view->View().GetDocument());
        ASSERT_EQ(staffs.size(), 3u);
        std::string kinds;
        for (const CStaff* staff : staffs) kinds += std::to_string(staff->GetKind()) + " ";
        ASSERT_TRUE(staffs[0]->IsPipeStaff() && staffs[1]->IsDrumStaff() && staffs[2]->IsOtherStaff()) << kinds;
        const int notes[3][2] = {{24662, 24663}, {24655, 24656}, {24657, 24658}};
        for (int staff = 1; staff < 3; ++staff) {
            ASSERT_NO_FATAL_FAILURE(CaretAtStartOf(staff));
            for (int note : notes[staff]) {
                ASSERT_TRUE(h.App().ExecuteCommand(note))
                    << note << " in staff " << staff << ": " << h.App().Frame()->MessageText().toStdString();
            }
            ASSERT_EQ(staffs[staff]->GetFirstBar()->m_notes.GetCount(), 2u) << staff;
        }
        AppDocument* doc = h.App().ActiveDocument();
        ASSERT_TRUE(doc->WriteCopy(Tune().string(), error)) << error;
        ASSERT_TRUE(doc->WriteCopy(SecondTune().string(), error)) << error;
        for (int i = 0; i < 15; ++i) {
            const std::filesystem::path recent = h.folder / ("recent" + std::to_string(i) + ".vt3");
            ASSERT_TRUE(doc->WriteCopy(recent.string(), error)) << error;
            h.App().RecentFiles().Add(recent.string());
        }
    }

    // A new staff under the last one (Insert Staff from a right click
    // there), the sample chosen on its sheet's Sound page.
    void InsertStaffWithSample(ScoreViewWidget& view, const QString& sample) {
        bool chosen = false;
        testing::WhenNextDialogShows([&](QDialog& dialog) {
            auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            QTreeWidget* tree = sheet->Tree();
            const QList<QTreeWidgetItem*> found = tree->findItems("Sound", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found[0]).center());
            Settle();
            auto* samples = dialog.findChild<QComboBox*>("SoundSample");
            ASSERT_NE(samples, nullptr);
            const int index = samples->findText(sample, Qt::MatchContains);
            QStringList offered;
            for (int i = 0; i < samples->count(); ++i) offered << samples->itemText(i);
            ASSERT_GE(index, 0) << sample.toStdString() << " among " << offered.join(", ").toStdString();
            testing::ChooseComboItem(samples, index);
            chosen = true;
        });
        ASSERT_TRUE(testing::InsertUnderStaff(view, "Insert Staff"));
        Settle();
        ASSERT_TRUE(chosen);
    }

    // Fifteen copies of a project of the tune, the recent projects.
    void WriteProjects() {
        ASSERT_NE(h.App().OpenDocumentFile(Tune().string()), nullptr);
        ASSERT_TRUE(h.App().NewProject({h.folder.Path().string(), "band", false}));
        ASSERT_TRUE(h.App().SaveProject());
        const std::filesystem::path project = h.App().ProjectPath();
        h.App().OnFileCloseProject();
        for (int i = 0; i < 15; ++i) {
            const std::filesystem::path copy =
                h.folder / ("band" + std::to_string(i) + project.extension().string());
            testing::CopyAsOwnFile(project, copy);
            h.App().RecentProjects().Add(copy.string());
        }
    }

    void WriteCollection() {
        ASSERT_NE(h.App().NewDocument(DocumentKind::Collection), nullptr);
        const std::filesystem::path tune =
            testing::WriteBwwTune(h.folder / "March.bww", "March", {"& sharpf sharpc 2_4 LA_4 B_4 !t"});
        h.dialogs.openAnswers.push_back({tune.string()});
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kAddTunes));
        Settle();
        AppDocument* doc = h.App().ActiveDocument();
        ASSERT_EQ(doc->Collection()->Model().Records().size(), 1u);
        std::string error;
        ASSERT_TRUE(doc->WriteCopy(Rows().string(), error)) << error;
    }

    std::filesystem::path Tune() const { return h.folder / "tune.vt3"; }
    std::filesystem::path SecondTune() const { return h.folder / "second.vt3"; }
    std::filesystem::path Rows() const { return h.folder / "tunes.col"; }
    std::filesystem::path PipesOnly() const { return h.folder / "pipes.vt3"; }
    std::filesystem::path Scratch() const { return h.folder / "scratch.vt3"; }

    ScoreViewWidget* ActiveView() {
        ChildFrame* frame = h.App().Frame()->ActiveDocumentFrame();
        return frame != nullptr ? frame->ScoreView() : nullptr;
    }

    void Keys(std::initializer_list<int> keys) {
        for (int key : keys) ASSERT_TRUE(h.App().ExecuteCommand(kKey | key)) << std::hex << key;
    }

    // The caret at the start of the first bar of a music staff (0 pipes,
    // 1 drums, 2 other).
    void CaretAtStartOf(int staff) {
        ASSERT_NE(ActiveView(), nullptr);
        const CVantraView& view = ActiveView()->View();
        const CStaff* target = testing::MusicStaffs(view.GetDocument())[staff];
        const std::vector<const CStaff*> staffs = testing::MusicStaffs(view.GetDocument());
        auto where = [&] {
            return std::to_string(std::find(staffs.begin(), staffs.end(), view.CurrentStaff()) - staffs.begin()) + " ";
        };
        std::string path = where();
        Keys({kCoarse | 0x24});
        path += where();
        for (int down = 0; down < 6 && view.CurrentStaff() != target; ++down) {
            Keys({0x28});
            path += where();
        }
        Keys({0x24});
        if (view.CurrentBar() == nullptr) Keys({0x27});
        path += where();
        ASSERT_EQ(view.CurrentStaff(), target) << staff << ": " << path;
        ASSERT_EQ(view.CurrentBar(), view.CurrentStaff()->GetFirstBar());
    }

    // The caret after the notes of the first bar of a music staff.
    void CaretAfterNotes(int staff) {
        ASSERT_NO_FATAL_FAILURE(CaretAtStartOf(staff));
        const CVantraView& view = ActiveView()->View();
        for (int right = 0; right < 4 && view.CurrentNote() != view.CurrentBar()->m_notes.GetTail(); ++right) {
            Keys({0x27});
        }
        ASSERT_NE(view.CurrentNote(), nullptr);
        ASSERT_EQ(view.CurrentNote(), view.CurrentBar()->m_notes.GetTail());
    }

    void OpenTune(const std::filesystem::path& path, int staff = 0) {
        ASSERT_NE(h.App().OpenDocumentFile(path.string()), nullptr);
        Settle();
        ASSERT_NO_FATAL_FAILURE(CaretAfterNotes(staff));
    }

    void Run(int id) { ASSERT_TRUE(h.App().ExecuteCommand(id)) << id; }

    void OpenTwo() {
        ASSERT_NE(h.App().OpenDocumentFile(SecondTune().string()), nullptr);
        OpenTune(Tune());
    }

    void Prepare(Place place) {
        switch (place) {
        case Place::Empty: return;
        case Place::Pipe: return OpenTune(Tune());
        case Place::PipeNote:
            OpenTune(Tune());
            return Keys({kShift | 0x25});
        case Place::Grace:
            OpenTune(Tune());
            return Run(25686);
        case Place::Strike:
            OpenTune(Tune());
            return Run(29699);
        case Place::Tool:
            OpenTune(Tune());
            return Run(32780);
        case Place::Drum: return OpenTune(Tune(), 1);
        case Place::Other: return OpenTune(Tune(), 2);
        case Place::PipesOnly: return OpenTune(PipesOnly());
        case Place::Edited: {
            testing::CopyAsOwnFile(Tune(), Scratch());
            OpenTune(Scratch());
            return Run(24664);
        }
        case Place::Undone:
            OpenTune(Tune());
            Run(24664);
            return Run(appcmd::kUndo);
        case Place::Copied:
            OpenTune(Tune());
            Keys({kShift | 0x25});
            Run(appcmd::kCopy);
            return Keys({0x27});
        case Place::Playing:
            OpenTune(Tune());
            return Run(appcmd::kPlay);
        case Place::TwoScores: return OpenTwo();
        case Place::TwoGroups:
            OpenTwo();
            return Run(appcmd::kNewVerticalTabGroup);
        case Place::Windows:
            Run(appcmd::kTabs);
            return OpenTwo();
        case Place::Minimised: {
            Run(appcmd::kTabs);
            OpenTwo();
            ChildFrame* front = h.App().Frame()->ActiveDocumentFrame();
            QWidget* window = front->parentWidget();
            window->showMinimized();
            window->move(40, 40);
            Settle();
            return;
        }
        case Place::Project:
            OpenTune(Tune());
            ASSERT_TRUE(h.App().NewProject({h.folder.Path().string(), "band", false}));
            // A new project has no file until it is saved: the file a row
            // before wrote as it closed would already hold what a save
            // writes now.
            std::filesystem::remove(h.App().ProjectPath());
            ASSERT_NE(h.App().OpenDocumentFile(SecondTune().string()), nullptr);
            return;
        case Place::MouseNote:
            OpenTune(Tune());
            QTest::mouseClick(ActiveView()->viewport(), Qt::LeftButton, Qt::NoModifier, AtSecondNote());
            Settle();
            return Keys({0x1B});
        case Place::ContextNote: {
            OpenTune(Tune());
            const QPoint at = AtSecondNote();
            QWidget* keys = ActiveView()->viewport();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, keys->mapToGlobal(at));
            QApplication::sendEvent(keys, &event);
            Settle();
            return;
        }
        case Place::FirstKey:
            OpenTune(Tune());
            QTest::keyClick(ActiveView()->viewport(), Qt::Key_E, Qt::ControlModifier);
            Settle();
            return;
        case Place::Collection: return OpenCollection();
        case Place::Editable:
            OpenCollection();
            return Run(appcmd::kAllowEdit);
        case Place::TuneBeside:
            OpenCollection();
            return OpenTune(Tune());
        case Place::Flourished:
            OpenTune(Tune(), 1);
            return Run(28733);
        case Place::Chipped:
            OpenTune(Tune(), 1);
            return Run(28731);
        case Place::Reshaped:
            OpenTune(Tune());
            Run(28696);
            return Run(28676);
        case Place::Lengthened:
            OpenTune(Tune());
            Run(30208);
            return Run(30211);
        case Place::MarchAsRead:
            // Read into a window of the size its bars were not laid out for.
            sizeBefore = h.App().Frame()->size();
            h.App().Frame()->resize(1000, 700);
            Settle();
            ASSERT_NE(h.App().OpenDocumentFile((kSource / "tools" / "tests" / "render" / "pipe-march-2-4.vt3").string()),
                      nullptr);
            Settle();
            return CaretAtStartOf(0);
        }
    }

    QPoint AtSecondNote() {
        const CVantraView& view = ActiveView()->View();
        const Rect box = view.LogicalToDevice(view.CurrentBar()->m_notes.GetTail()->m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    void OpenCollection() {
        ASSERT_NE(h.App().OpenDocumentFile(Rows().string()), nullptr);
        Settle();
        ChildFrame* frame = h.App().Frame()->ActiveDocumentFrame();
        ASSERT_TRUE(frame != nullptr && frame->Collection() != nullptr);
        CollectionTable* table = frame->Collection()->Table();
        table->setFocus();
        table->setCurrentIndex(table->model()->index(0, 0));
        Settle();
    }

    // Every window and tab layout as the program starts.
    void Restore() {
        probe.CloseEverything();
        MainFrame* frame = h.App().Frame();
        if (!frame->Documents()->TabsVisible()) Run(appcmd::kTabs);
        if (frame->Documents()->TabRowAtBottom()) Run(appcmd::kToggleTabs);
        if (frame->windowState() != Qt::WindowNoState) frame->showNormal();
        if (sizeBefore) frame->resize(*std::exchange(sizeBefore, std::nullopt));
        if (!h.App().ProjectPath().empty()) h.App().OnFileCloseProject();
        probe.CloseEverything();
    }

    // Runs every id of the rows in its place; the ids that changed none of
    // what their row expects, with what they changed instead.
    std::string RunRows(std::span<const Row> rows) {
        std::string failures;
        for (const Row& row : rows) {
            for (int id = row.first; id <= row.last; ++id) {
                Restore();
                Prepare(row.place);
                if (::testing::Test::HasFatalFailure()) return failures + "\n  preparing " + PlaceName(row.place);
                const unsigned seen = probe.Run(id, row.effect);
                if ((seen & row.effect) == 0) {
                    failures += "\n  " + std::to_string(id) + " " + NameOf(id) + " in " + PlaceName(row.place) +
                                ": expected " + fx::EffectNames(row.effect) + ", saw " + fx::EffectNames(seen);
                }
            }
        }
        Restore();
        return failures;
    }

    static std::string NameOf(int id) {
        const CommandInfo* info = FindCommandById(static_cast<uint32_t>(id));
        return info != nullptr ? info->name : "";
    }

    AppHarness h;
    CommandProbe probe{h};
    std::optional<QSize> sizeBefore;  // the window's size before a row resized it
};

TEST_F(CommandTable, NoteEntryCommandsChangeTheScoreOrTheNextNote) {
    EXPECT_EQ(RunRows(kNoteRows), "");
}

// A command chosen from its menu that leaves the score as it was leaves
// no "* " in the title either, at once and not at the next idle refresh.
TEST_F(CommandTable, AMenuCommandThatChangesNothingLeavesNoModifiedMark) {
    for (const auto& [id, place] : {std::pair{28732, P::Drum}, std::pair{28674, P::Pipe}, std::pair{28694, P::Pipe}}) {
        Restore();
        Prepare(place);
        AppDocument* doc = h.App().ActiveDocument();
        ASSERT_NE(doc, nullptr);
        h.App().UpdateUi();
        h.App().Router().UpdateAll();
        ASSERT_TRUE(h.App().Router().HasAction(id)) << id;
        QAction* action = h.App().Router().Action(id);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        EXPECT_FALSE(doc->IsModified()) << id;
        EXPECT_EQ(doc->Title().find("* "), std::string::npos) << id << ": " << doc->Title();
    }
    Restore();
}

TEST_F(CommandTable, EditingCommandsAndKeysChangeTheScoreOrWhereTheCaretIs) {
    EXPECT_EQ(RunRows(kEditRows), "");
}

TEST_F(CommandTable, ProgramCommandsShowWhatTheyDo) {
    EXPECT_EQ(RunRows(kProgramRows), "");
}

TEST_F(CommandTable, WindowCommandsChangeTheWindows) {
    EXPECT_EQ(RunRows(kWindowRows), "");
}

TEST_F(CommandTable, CollectionCommandsActOnTheRows) {
    EXPECT_EQ(RunRows(kCollectionRows), "");
}

// The numbered families whose members the table runs a few of: every key
// the score view moves, selects, deletes or lays out by with any modifiers,
// every pitch in each of its forms, and the Window menu's list of windows.
bool InFamily(int id) {
    if (id >= 0x5000 && id <= 0x5FFF && (id & 0x100) == 0) {
        const int key = id & 0xFF;
        return key == 0x00 || key == 0x08 || key == 0x09 || key == 0x0D || key == 0x1B || (key >= 0x20 && key <= 0x28) ||
               key == 0x2E;
    }
    if (id >= 0x6000 && id <= 0x67FF) return (id & 0xFF) >= 0x51 && (id & 0xFF) <= 0x65;
    return id >= 0xFF00;
}

// An id between the commands (a shape number or a key nothing gives a
// meaning) is no command: nothing offers it, so no key or menu item can
// run it as if it acted. Every id the program runs in a score or a
// collection is in the table or in a family the table samples.
TEST_F(CommandTable, EveryIdTheProgramRunsIsInTheTable) {
    for (Place place : {P::Pipe, P::Drum, P::Other, P::Collection}) {
        Restore();
        Prepare(place);
        std::string stray;
        for (int id = 0; id <= 0xFFFF; ++id) {
            if (!h.App().Router().Handles(id) || !h.App().Router().Query(id).enabled) continue;
            if (InTable(id) || InFamily(id) || kLeftOut.count(id) != 0) continue;
            stray += " " + std::to_string(id);
        }
        EXPECT_EQ(stray, "") << PlaceName(place);
    }
    Restore();
    Prepare(P::Pipe);
    for (int id : {28749, 0x5FFE, 28947, 28951, 0x5041}) EXPECT_FALSE(h.App().Router().Handles(id)) << id;
    EXPECT_FALSE(h.App().Router().Query(30200).enabled) << "a user command without a key";
}

// Every command the program names has a row in the table above: a new
// command is run and checked as soon as it is named.
TEST(CommandReachTest, EveryNamedCommandHasARowOfTheEffectTable) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    const Named named = NameEverything(h, *view);
    std::map<int, std::string> missing;
    for (const auto& [id, where] : named.Ids()) {
        if (!InTable(id) && kLeftOut.count(id) == 0) missing.emplace(id, where);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " named commands have no row:" << Listed(missing);
}

// What the program leaves out says so where a user looks first.
TEST(CommandReachTest, TheReadmeNamesEveryCommandLeftOut) {
    const std::string readme = ReadText(kSource / "README.md");
    ASSERT_FALSE(readme.empty());
    for (const auto& [id, what] : kLeftOut) {
        EXPECT_NE(readme.find(std::to_string(id)), std::string::npos) << id << ": " << what;
    }
}

}  // namespace
}  // namespace vantra

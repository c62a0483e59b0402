#include "app/ui/MenuLayout.h"

#include "app/ui/AppCommands.h"
#include "input/CommandIds.h"
#include "platform/Text.h"

namespace vantra {
namespace {

using K = MenuItem::Kind;
using namespace appcmd;

MenuItem Cmd(int id, std::string text) { return {K::Command, id, std::move(text), {}}; }
MenuItem Sep() { return {K::Separator, 0, "", {}}; }
MenuItem Popup(std::string text, std::vector<MenuItem> children, int id = 0) {
    return {K::Popup, id, std::move(text), std::move(children)};
}

MenuItem FileMenu() {
    return Popup("&File", {
        Popup("&New", {Cmd(kFileNew, "Music &Document"), Cmd(kNewCollection, "Music &Collection"),
                       Cmd(kNewProject, "Vantra &Project...")}, kFileNew),
        Cmd(kFileOpen, "&Open..."),
        Cmd(kFileClose, "&Close"),
        Sep(),
        Cmd(kFileSave, "&Save"),
        Cmd(kFileSaveAs, "Save &As..."),
        Cmd(kSaveAll, "Save A&ll"),
        Cmd(kCloseAllButThis, "Close All But &This"),
        Sep(),
        Cmd(kImportMusicXml, "Import"),
        Cmd(kExport, "Export"),
        Sep(),
        Cmd(kPageSetup, "Page Set&up"),
        Cmd(kHeaderFooter, "&Header && Footer"),
        Cmd(kPrintPreview, "Print Pre&view"),
        Cmd(kPrint, "&Print..."),
        Cmd(kPrintDirect, "Print Di&rect"),
        Cmd(kSendMail, "Sen&d"),
        Sep(),
        {K::RecentFiles, kRecentFileFirst, "Recent File", {}},
        Sep(),
        {K::RecentProjects, kRecentProjectFirst, "Recent Project", {}},
        Cmd(kSaveProject, "Save Pro&ject"),
        Cmd(kCloseProject, "Close Project"),
        Sep(),
        Cmd(kExit, "E&xit"),
    });
}

MenuItem EditMenu() {
    return Popup("&Edit", {
        Cmd(kUndo, "&Undo"), Cmd(kRedo, "&Redo"), Sep(),
        Cmd(kCut, "Cu&t"), Cmd(kCopy, "&Copy"), Cmd(kPaste, "&Paste"),
        Cmd(kDelete, "&Delete"), Cmd(kSelectAll, "Select A&ll"), Sep(),
        Cmd(kManualBeam, "&Manual Beam"), Cmd(kEditInvisible, "Show In&visible Notes"),
        Cmd(kEqualWidthBars, "E&qual Width Bars"), Sep(),
        Cmd(kProperties, "Propert&ies"), Cmd(kPreferences, "Pre&ferences"),
    });
}

MenuItem ViewMenu() {
    return Popup("&View", {
        Cmd(kStatusBar, "Status &Bar"),
        Cmd(kShortcutPanel, "Shortcut &Panel"),
        Cmd(kSoundPanel, "S&ound Panel"),
        Cmd(kInstrumentPanel, "&Instrument Panel"),
        Sep(),
        Cmd(kPageView, "Page &View"),
        Popup("I&ntegrity Check", {Cmd(kIntegrityForm, "Form"), Cmd(kIntegrityParts, "Parts")}, kIntegrityForm),
        Sep(),
        Cmd(kKeyboardMap, "Keyboard Map"),
        Cmd(kKeyboardMapScore, "Keyboard Map &Score"),
        Cmd(kKeyboardPage, "&Keyboard..."),
        Sep(),
        {K::ToolbarList, kToolbars, "&Toolbars", {}},
        Cmd(kCustomize, "&Customize..."),
    });
}

MenuItem CollectionMenu() {
    return Popup("&Collection", {
        Cmd(kInsertRow, "&Insert Row"), Cmd(kDeleteRow, "&Delete Row"), Cmd(kOpenMusic, "&Open Music"), Sep(),
        Cmd(kAddTunes, "&Add Tunes..."), Cmd(kUpdateCollection, "&Update Collection"), Sep(),
        Cmd(kImportCollection, "I&mport Text..."), Cmd(kExportCollection, "E&xport Text..."), Sep(),
        Cmd(kAllowEdit, "Allow &Edit"), Cmd(kGroupByBox, "&Group By Box"), Cmd(kFilterWindow, "&Filter Window"),
        Cmd(kFieldChooser, "Field &Chooser"),
    });
}

MenuItem InsertMenu() {
    return Popup("&Insert",
                 {Cmd(kInsertStaff, "&Staff"), Cmd(kDirectStaff, "Direct St&aff"),
                  Cmd(kDuplicateStaff, "D&uplicate Staff"), Cmd(kInsertTitle, "&Title"),
                  Cmd(kInsertBar, "&Bar"), Cmd(kDirectBar, "Direct Ba&r"), Sep(),
                  Cmd(kFirstEnding, "&First Time Ending"), Cmd(kSecondEnding, "S&econd Time Ending"), Sep(),
                  Cmd(kInsertDrumStaffs, "&Drum Staffs under the Pipes")});
}

MenuItem PlayMenu() {
    return Popup("&Play", {
        Cmd(kPlay, "Pla&y"), Cmd(kStop, "S&top"), Cmd(kPlayLoop, "Play loop"),
        Cmd(kPlayLoopIgnoreRepeats, "Play loop ignore repeats"), Cmd(kRecordWave, "Create wave file of output"),
        Cmd(kScrollWhilePlaying, "Scroll"), Sep(), Cmd(kRepeatLoop, "Set repeat loop at current note"),
        Cmd(kRepeatLoopIgnoreRepeats, "Set repeat loop ignoring repeats"), Sep(),
        Cmd(kSampleLibrary, "Sample &Library..."), Sep(), Cmd(kRecordKeyboard, "R&ecord Keyboard"),
    });
}

MenuItem WindowMenu() {
    return Popup("&Window", {
        Cmd(kWindowNew, "&New Window"),
        Sep(),
        Cmd(kNewHorizontalTabGroup, "New Hori&zontal Tab Group"),
        Cmd(kNewVerticalTabGroup, "New &Vertical Tab Group"),
        Cmd(kMoveToPreviousTabGroup, "Move to P&revious Tab Group"),
        Cmd(kMoveToNextTabGroup, "Move to Ne&xt Tab Group"),
        Sep(),
        Cmd(kWindowCascade, "&Cascade"),
        Cmd(kWindowTileHorz, "Tile &Horizontally"),
        Cmd(kWindowTileVert, "Tile V&ertically"),
        Cmd(kWindowArrange, "&Arrange Icons"),
        Sep(),
        Cmd(kTabs, "&Tabs"),
        Cmd(kToggleTabs, "T&oggle Tabs"),
        Cmd(kDockable, "&Dockable"),
        Cmd(kNextDocument, "Next Doc&ument"),
        Cmd(kPreviousDocument, "&Previous Document"),
        Cmd(kCloseAll, "Close A&ll"),
        Popup("&Selection Color", {{K::TabColors, kTabColorFirst, "", {}}}),
        Sep(),
        {K::WindowList, 0, "", {}},
    });
}

MenuItem HelpMenu() {
    return Popup("&Help", {
        Cmd(kHelpTopics, "&Help Topics"), Cmd(kContextHelp, "&What's This?"), Cmd(kWebPage, "Web Page"),
        Cmd(kCheckForUpdates, "Check for Updates"),
        Sep(), Cmd(kAbout, "&About Vantra3..."),
    });
}

// The named commands with ids first to last, in id order.
std::vector<int> CommandsBetween(int first, int last) {
    std::vector<int> ids;
    for (const CommandInfo& info : AllCommands()) {
        if (static_cast<int>(info.id) >= first && static_cast<int>(info.id) <= last) ids.push_back(static_cast<int>(info.id));
    }
    return ids;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void CollectTexts(const std::vector<MenuItem>& items, int id, std::string& found) {
    for (const MenuItem& item : items) {
        if (!found.empty()) return;
        if (item.kind == K::Command && item.id == id) found = item.text;
        CollectTexts(item.children, id, found);
    }
}

}  // namespace

const std::vector<MenuItem>& MenuLayout::MenuBar() {
    static const std::vector<MenuItem> bar = {FileMenu(),  EditMenu(),   ViewMenu(),  InsertMenu(),
                                              PlayMenu(),  CollectionMenu(), WindowMenu(), HelpMenu()};
    return bar;
}

const std::vector<MenuItem>& MenuLayout::TabRowMenu() {
    static const std::vector<MenuItem> menu = {Cmd(kCloseAll, "Close A&ll"), Cmd(kTabs, "&Tabs"),
                                               Cmd(kToggleTabs, "T&oggle Tabs")};
    return menu;
}

const std::vector<MenuItem>& MenuLayout::TabMenu() {
    static const std::vector<MenuItem> menu = {
        Cmd(kDockable, "&Dockable"), Cmd(kFileClose, "&Close"), Cmd(kCloseAllButThis, "Close All But &This"), Sep(),
        Cmd(kFileSave, "&Save"), Cmd(kFileSaveAs, "Save &As..."), Cmd(kSendMail, "Sen&d"),
        Cmd(kUpdateCollection, "&Update Collection"), Cmd(kPrint, "&Print..."), Cmd(kPlay, "Pla&y"), Sep(),
        Popup("I&ntegrity Check", {Cmd(kIntegrityForm, "Form"), Cmd(kIntegrityParts, "Parts")}),
        Popup("Se&lection Color", {{K::TabColors, kTabColorFirst, "", {}}}), Sep(),
        Cmd(kMoveToPreviousTabGroup, "Move to P&revious Tab Group"),
        Cmd(kMoveToNextTabGroup, "Move to Ne&xt Tab Group"),
        Cmd(kNewHorizontalTabGroup, "New Hori&zontal Tab Group"),
        Cmd(kNewVerticalTabGroup, "New &Vertical Tab Group"),
    };
    return menu;
}

const std::vector<ToolbarLayout>& MenuLayout::Toolbars() {
    static const std::vector<ToolbarLayout> bars = {
        {"Standard",
         {kFileNew, kFileOpen, kFileSave, kSaveAll, 0, kCut, kCopy, kPaste, 0, kUndo, kRedo, 0, kPrint, kPageView,
          kZoomBox, kIntegrityForm, 0, kAbout},
         true},
        {"Play", {kPlay, kStop, kPlayLoop, kRecordWave, kScrollWhilePlaying}, true},
        {"Compose", {kInsertStaff, kInsertTitle, kInsertBar}, false},
        // The composing tools: the pointer, the note values, the dotted form
        // and the Delete tool.
        {"Tools", {32772, 32836, 32804, 32788, 32780, 32776, 32774, 32773, 32771, 32768}, true,
         ToolbarLayout::Dock::Bottom},
        // The note-entry bars: their buttons carry the key bindings' command ids.
        {"Barlines", CommandsBetween(28672, 28680), false, ToolbarLayout::Dock::Right},
        {"Pipe Notes", CommandsBetween(24661, 24669), false, ToolbarLayout::Dock::Left},
        {"Grace Notes", CommandsBetween(25685, 25693), false, ToolbarLayout::Dock::Left},
        {"Drum Notes", Join(CommandsBetween(24654, 24656), CommandsBetween(25679, 25680)), false,
         ToolbarLayout::Dock::Left},
        {"Other Notes", CommandsBetween(24657, 24678), false, ToolbarLayout::Dock::Bottom},
        {"Other Grace Notes", CommandsBetween(25681, 25701), false, ToolbarLayout::Dock::Bottom},
        {"Force Notes", CommandsBetween(28944, 28952), false},
        {"Note shapes", CommandsBetween(28688, 28699), false},
        {"Modifiers", CommandsBetween(28701, 28713), false},
        {"Embellishments", CommandsBetween(29696, 29728), false},
        {"Symbols", CommandsBetween(28714, 28744), false},
    };
    return bars;
}

std::string MenuLayout::TextOf(int id) {
    std::string found;
    CollectTexts(MenuBar(), id, found);
    if (found.empty()) {
        if (const CommandInfo* info = FindCommandById(static_cast<uint32_t>(id))) {
            const std::string prompt = info->text;
            const size_t newline = prompt.find('\n');
            found = newline == std::string::npos ? prompt : prompt.substr(newline + 1);
        }
    }
    return found;
}

std::vector<std::string> MenuLayout::ZoomEntries() {
    return text::Split("500%\t400%\t300%\t200%\t150%\t100%\t75%\t50%\tPage Width\tWhole Page", '\t');
}

}  // namespace vantra

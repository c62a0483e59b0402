#pragma once

// Command ids of the application's menus and toolbars. They are the ids the
// key bindings use (input/CommandIds.h names many of them); the ones the
// keyboard map has no name for are listed here.
namespace vantra::appcmd {

inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kPageSetup = 57605;
inline constexpr int kPrint = 57607;
// Print without the print dialog, on the printer used last (the desktop's
// default printer before any).
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kSendMail = 57612;
inline constexpr int kSaveAll = 57614;
inline constexpr int kRecentFileFirst = 57616;  // 15 entries
inline constexpr int kRecentFileLast = 57630;
inline constexpr int kCloseAllButThis = 999;
inline constexpr int kCloseAll = 998;
inline constexpr int kNewCollection = 32842;
inline constexpr int kNewProject = 33623;
inline constexpr int kImportMusicXml = 33678;
inline constexpr int kExport = 33679;
inline constexpr int kHeaderFooter = 32944;
// "Recent Project": one id for each of the 15 entries the list keeps.
inline constexpr int kRecentProjectFirst = 33661;
inline constexpr int kRecentProjectLast = 33675;
inline constexpr int kCloseProject = 33650;
inline constexpr int kSaveProject = 33651;  // writes the open project without closing it
inline constexpr int kExit = 57665;
// The score shows as saved: its modified mark goes, nothing is written.
inline constexpr int kClearModified = 32998;

inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kSelectAll = 57642;
inline constexpr int kProperties = 32864;
inline constexpr int kDelete = 57646;
inline constexpr int kPreferences = 32972;
// The pending key of a two-key binding is dropped, and the instrument panel
// lets go of a latched function button: a score view's entry state was reset.
inline constexpr int kCancelKeyEntry = 32765;

// The toolbars shown (View > Toolbars lists them; as a command it opens
// Customize, whose Toolbars list shows and hides them).
inline constexpr int kToolbars = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kShortcutPanel = 33626;
inline constexpr int kSoundPanel = 32946;
inline constexpr int kInstrumentPanel = 32947;
inline constexpr int kPageView = 32952;
// The zoom box; as a command the keys go into it.
inline constexpr int kZoomBox = 32953;
inline constexpr int kIntegrityForm = 33692;
inline constexpr int kIntegrityParts = 33693;
inline constexpr int kFieldChooser = 32750;
inline constexpr int kUpdateCollection = 32988;
inline constexpr int kKeyboardMap = 32982;
// The keyboard map drawn as a key chart in the active score.
inline constexpr int kKeyboardMapScore = 33701;
// Toolbars' buttons and which toolbars show.
inline constexpr int kCustomize = 35001;

// The commands of a collection window.
inline constexpr int kInsertRow = 57645;
inline constexpr int kDeleteRow = 57646;
inline constexpr int kOpenMusic = 57638;
inline constexpr int kAllowEdit = 32752;
// Editing on a single click, while Allow Edit is on (no menu item).
inline constexpr int kEditOnClick = 32753;
// Single-cell focus: the arrows and Tab move from cell to cell of the table.
inline constexpr int kSingleCellFocus = 32754;
inline constexpr int kGroupByBox = 985;
inline constexpr int kFilterWindow = 992;
inline constexpr int kImportCollection = 32991;
inline constexpr int kExportCollection = 32992;
inline constexpr int kAddTunes = 32993;

inline constexpr int kInsertStaff = 32849;
// Insert a staff with the last settings, without its sheet.
inline constexpr int kDirectStaff = 32949;
inline constexpr int kInsertBar = 32850;
// Insert a bar with the last settings, without its sheet.
inline constexpr int kDirectBar = 32950;
inline constexpr int kInsertTitle = 32851;
inline constexpr int kFirstEnding = 28745;
inline constexpr int kSecondEnding = 28746;
// A drum staff under every line of pipes of the tune (CVantraView's own).
inline constexpr int kInsertDrumStaffs = 33710;
// The score view's commands on the current staff (CVantraView's own): its
// invisible notes shown, its bars of equal width, the selected notes beamed
// by hand, a copy of it put in below, and Properties or the staffs laid out
// again.
inline constexpr int kEditInvisible = 32866;
inline constexpr int kEqualWidthBars = 32867;
inline constexpr int kManualBeam = 32954;
inline constexpr int kDuplicateStaff = 32964;
inline constexpr int kPropertiesOrLayout = 32973;

inline constexpr int kPlay = 32840;
inline constexpr int kStop = 32839;
inline constexpr int kPlayLoop = 32841;
inline constexpr int kPlayLoopIgnoreRepeats = 32985;
inline constexpr int kRecordWave = 32838;
inline constexpr int kScrollWhilePlaying = 32955;
inline constexpr int kRecordKeyboard = 32899;
inline constexpr int kRepeatLoop = 32948;
inline constexpr int kRepeatLoopIgnoreRepeats = 32984;
// The Samples page on its own, until the Preferences sheet hosts it.
inline constexpr int kSampleLibrary = 33700;
// The Keyboard page in a window of its own (until the Preferences carry it).
inline constexpr int kKeyboardPage = 33641;

// Another window on the active score.
inline constexpr int kWindowNew = 57648;
// The window of the next open score (the first after the last).
inline constexpr int kNextScoreWindow = 32956;
// The system commands and the system key the keyboard map names, as the
// program's own commands: the active window maximised, the next and the
// previous window, the active window closed, and Alt+F4 ending the program.
inline constexpr int kMaximizeWindow = 0xF030;
inline constexpr int kNextWindow = 0xF040;
inline constexpr int kPreviousWindow = 0xF050;
inline constexpr int kCloseWindow = 0xF060;
inline constexpr int kAltF4 = 0x1073;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTileHorz = 57651;
inline constexpr int kWindowTileVert = 57652;
inline constexpr int kTabs = 960;
inline constexpr int kDockable = 789;        // a document into a pane of its own and back
inline constexpr int kNextDocument = 57408;
inline constexpr int kPreviousDocument = 57409;
inline constexpr int kToggleTabs = 959;
inline constexpr int kNewHorizontalTabGroup = 9157;
inline constexpr int kNewVerticalTabGroup = 9158;
inline constexpr int kMoveToPreviousTabGroup = 9155;
inline constexpr int kMoveToNextTabGroup = 9156;
inline constexpr int kTabColorFirst = 950;
inline constexpr int kTabColorNone = 958;

inline constexpr int kHelpTopics = 57667;
// The pointer asks which window the user wants help on; the click opens it.
inline constexpr int kContextHelp = 57669;
// Help on the window in use, as Help Topics.
inline constexpr int kDefaultHelp = 57671;
inline constexpr int kWebPage = 33584;
inline constexpr int kCheckForUpdates = 33677;
inline constexpr int kAbout = 57664;

}  // namespace vantra::appcmd

/*
 * Maps command ids to stable names and menu texts and back, and decides which ids a key binding
 * may use. The table is kept in id order, so FindCommandById binary-searches it directly. Name
 * lookups go through CommandsByName, a vector of pointers into the same table, sorted without
 * regard to case and built once on first use. IsKnownCommandId accepts a named id first and
 * otherwise falls back to numbered families whose ids mostly have no table entry. Every non-null
 * pointer and every span returned here refers to the static table, so callers may keep them for
 * the whole run.
 */
#include "input/CommandIds.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vantra {
namespace {

// Sorted by id.
constexpr CommandInfo kCommands[] = {
    {24654, "DrumBothHands", "Both hands"},
    {24655, "DrumRightHand", "Right hand tap (Drums)"},
    {24656, "DrumLeftHand", "Left hand tap (Drums)"},
    {24657, "NoteC", "C"},
    {24658, "NoteD", "D"},
    {24659, "NoteE", "E"},
    {24660, "NoteF", "F"},
    {24661, "NoteLowG", "Low G"},
    {24662, "NoteLowA", "Low A"},
    {24663, "NoteB", "B"},
    {24664, "NoteC1", "C'"},
    {24665, "NoteD1", "D'"},
    {24666, "NoteE1", "E'"},
    {24667, "NoteF1", "F'"},
    {24668, "NoteHighG", "High G"},
    {24669, "NoteHighA", "High A"},
    {24670, "NoteB1", "B'"},
    {24671, "NoteC2", "C\""},
    {24672, "NoteD2", "D\""},
    {24673, "NoteE2", "E\""},
    {24674, "NoteF2", "F\""},
    {24675, "NoteG2", "G\""},
    {24676, "NoteA2", "A\""},
    {24677, "NoteB2", "B\""},
    {24678, "Rest", "Rest"},
    {24679, "AltD", "Alt D"},
    {25679, "GracenoteDrumRight", "Right hand gracenote (Drums)"},
    {25680, "GracenoteDrumLeft", "Left hand gracenote (Drums)"},
    {25681, "GracenoteC", "c gracenote"},
    {25682, "GracenoteD", "d gracenote"},
    {25683, "GracenoteE", "e gracenote"},
    {25684, "GracenoteF", "f gracenote"},
    {25685, "GracenoteLowG", "Low g gracenote"},
    {25686, "GracenoteLowA", "Low a gracenote"},
    {25687, "GracenoteB", "b gracenote"},
    {25688, "GracenoteC1", "c' gracenote"},
    {25689, "GracenoteD1", "d' gracenote"},
    {25690, "GracenoteE1", "e' gracenote"},
    {25691, "GracenoteF1", "f' gracenote"},
    {25692, "GracenoteHighG", "High g gracenote"},
    {25693, "GracenoteHighA", "High a gracenote"},
    {25694, "GracenoteB1", "b' gracenote"},
    {25695, "GracenoteC2", "c\" gracenote"},
    {25696, "GracenoteD2", "d\" gracenote"},
    {25697, "GracenoteE2", "e\" gracenote"},
    {25698, "GracenoteF2", "f\" gracenote"},
    {25699, "GracenoteG2", "g\" gracenote"},
    {25700, "GracenoteA2", "a\" gracenote"},
    {25701, "GracenoteB2", "b\" gracenote"},
    {28672, "BarNone", "None"},
    {28673, "BarDotted", "Dotted"},
    {28674, "BarSingle", "Single"},
    {28675, "BarEndPart", "End part"},
    {28676, "BarDouble", "Double"},
    {28677, "BarBeginPart", "Begin part"},
    {28678, "BarEndRepeat", "End repeat"},
    {28679, "BarBeginRepeat", "Begin repeat"},
    {28680, "BarEndBeginRepeat", "End-Begin repeat"},
    {28688, "ShapeGracenote", "Gracenote"},
    {28689, "ShapeWhole", "Whole            Semibreve"},
    {28690, "ShapeHalf", "Half                Minim"},
    {28691, "ShapeGracenote3", "Gracenote shape 3"},
    {28692, "ShapeQuarter", "Quarter          Crochet"},
    {28693, "ShapeThirtysecond", "Thirtysecond Demisemiquaver"},
    {28694, "ShapeSixteenth", "Sixteenth        Semiquaver"},
    {28695, "ShapeGracenote7", "Gracenote shape 7"},
    {28696, "ShapeEighth", "Eighth            Quaver"},
    {28697, "ShapeGracenote9", "Gracenote shape 9"},
    {28698, "Triplet", "Triplet"},
    {28699, "TripletAlternate", "Triplet ALternate Form"},
    {28701, "Sharp", "Sharp"},
    {28702, "Flat", "Flat"},
    {28704, "Tie", "Tie"},
    {28705, "Dot", "Dot"},
    {28706, "DoubleDot", "Double dot"},
    {28707, "DotCut", "Dot Cut"},
    {28708, "CutDot", "Cut Dot"},
    {28709, "MediumTap", "Medium tap"},
    {28710, "StrongTap", "Strong tap"},
    {28711, "Roll", "Roll"},
    {28712, "UnitDuration", "Unit duration"},
    {28713, "MillisecDuration", "Millisec duration"},
    {28714, "Fermata", "Fermata"},
    {28717, "UpperDot", "Upper dot"},
    {28718, "UpperMordent", "Upper mordent"},
    {28719, "Trill", "Trill"},
    {28720, "Turn", "Turn"},
    {28721, "Cee", "Cee"},
    {28722, "FallenCee", "Fallen cee"},
    {28723, "InvertedCee", "Inverted cee"},
    {28724, "El", "El"},
    {28725, "Tee", "Tee"},
    {28726, "HalfTee", "Half tee"},
    {28727, "FallenTee", "Fallen tee"},
    {28728, "InvertedTee", "Inverted tee"},
    {28729, "Tripling", "Tripling"},
    {28730, "NoSymbol", "None"},
    {28731, "ChipIncrease", "Chip increase"},
    {28732, "ChipDecrease", "Chip decrease"},
    {28733, "FlourishSym1", "Flourish sym 1"},
    {28734, "FlourishSym2", "Flourish sym 2"},
    {28735, "FlourishSym3", "Flourish sym 3"},
    {28736, "FlourishSym4", "Flourish sym 4"},
    {28737, "FlourishSym5", "Flourish sym 5"},
    {28738, "FlourishSym6", "Flourish sym 6"},
    {28739, "FlourishTop1", "Flourish top 1"},
    {28740, "FlourishTop2", "Flourish top 2"},
    {28741, "FlourishBottom1", "Flourish bottom 1"},
    {28742, "FlourishBottom2", "Flourish bottom 2 "},
    {28743, "FlourishDouble", "Flourish double"},
    {28744, "FlourishFlick", "Flourish flick"},
    {28745, "FirstEnding", "First time ending"},
    {28746, "SecondEnding", "Second time ending"},
    {28944, "ForceGracenote", "Gracenote"},
    {28945, "ForceWhole", "Whole"},
    {28946, "ForceHalf", "Half"},
    {28948, "ForceQuarter", "Quarter"},
    {28949, "ForceThirtysecond", "Thirtysecond"},
    {28950, "ForceSixteenth", "Sixteenth"},
    {28952, "ForceEighth", "Eighth"},
    {29696, "Doubling", "Doubling. Following note entry required\nDoubling"},
    {29697, "ThumbDoubling", "Thumb doubling. Following note entry required\nThumb doubling"},
    {29698, "HalfDoubling", "Half doubling. Following note entry required\nHalf doubling"},
    {29699, "Strike", "Strike. Following note entry required\nStrike"},
    {29700, "ThumbStrike", "Thumb strike. Following note entry required\nThumb strike"},
    {29701, "HalfStrike", "Half strike. Following note entry required\nHalf strike"},
    {29702, "Grip", "Grip. Following note entry required\nGrip"},
    {29703, "GGrip", "G grip. Following note entry required\nG grip"},
    {29704, "ThumbGrip", "Thumb grip. Following note entry required\nThumb grip"},
    {29705, "HalfGrip", "Half grip. Following note entry required\nHalf grip"},
    {29706, "Pele", "Pele. Following note entry required\nPele"},
    {29707, "ThumbPele", "Thumb pele. Following note entry required\nThumb pele"},
    {29708, "HalfPele", "Half pele. Following note entry required\nHalf pele"},
    {29709, "DoubleStrike", "Double strike. Following note entry required\nDouble strike"},
    {29710, "GDoubleStrike", "G double strike. Following note entry required\nG double strike"},
    {29711, "ThumbDoubleStrike", "Thumb double strike. Following note entry required\nThumb double strike"},
    {29712, "HalfDoubleStrike", "Half double strike. Following note entry required\nHalf double strike"},
    {29713, "TripleStrike", "Triple strike. Following note entry required\nTriple strike"},
    {29714, "GTripleStrike", "G triple strike. Following note entry required\nG triple strike"},
    {29715, "ThumbTripleStrike", "Thumb triple strike. Following note entry required\nThumb triple strike"},
    {29716, "HalfTripleStrike", "Half triple strike. Following note entry required\nHalf triple strike"},
    {29717, "Taorluath", "Taorluath. Following note entry required\nTaorluath"},
    {29718, "Bubbly", "Bubbly"},
    {29719, "Birl", "Birl"},
    {29720, "ABirl", "A birl"},
    {29721, "GBirl", "G birl"},
    {29722, "DThrow", "D throw"},
    {29723, "HeavyDThrow", "Heavy D throw"},
    {29724, "Flam", "Flam. Must enter a following tap\nFlam"},
    {29725, "Drag", "Drag. Must enter a following tap\nDrag"},
    {29726, "OpenDrag", "Open drag. Must enter a following tap\nOpen drag"},
    {29727, "FourStrokeRuff", "4 stroke ruff. Must enter a following tap\n4 stroke ruff"},
    {29728, "SwissRuff", "Swiss ruff. Must enter a following tap\nSwiss ruff"},
    {30208, "DurationIncrease", "+ Duration"},
    {30209, "DurationDecrease", "- Duration"},
    {30210, "DurationReset", "Reset Duration"},
    {30211, "SpacingIncrease", "+ Note Spacing"},
    {30212, "SpacingDecrease", "- Note Spacing"},
    {30213, "SpacingReset", "Reset Spacing"},
    {32750, "FieldChooser", "Field Chooser"},
    {32752, "AllowEdit", "Allow Edit"},
    {32753, "EditOnClick", "Turn editing on a single click on or off: a click on a cell edits it\nEdit on Click"},
    {32754, "SingleCellFocus", "Turn single-cell focus on or off: the arrow and Tab keys move between cells\nSingle-Cell Focus"},
    {32760, "ResetEntryState", "Reset the pending entry state"},
    {32765, "CancelKeyEntry", "Drop the pending key of a two-key binding"},
    {32768, "DeleteNote", "Delete note\nDelete"},
    {32771, "ToolDotted", "Dotted"},
    {32772, "ToolPointer", "Pointer"},
    {32773, "ToolGracenote", "Gracenote"},
    {32774, "ToolDemisemiquaver", "Demisemiquaver"},
    {32776, "ToolSemiquaver", "Semiquaver"},
    {32780, "ToolQuaver", "Quaver"},
    {32788, "ToolCrotchet", "Crochet"},
    {32804, "ToolMinim", "Minim"},
    {32836, "ToolSemibreve", "Semibreve"},
    {32838, "RecordWave", "Create wave file of output"},
    {32839, "Stop", "S&top"},
    {32840, "Play", "Pla&y"},
    {32841, "PlayLoop", "Play loop"},
    {32842, "NewCollection", "Music &Collection"},
    {32848, "ResetManualPositioning", "Reset Manual Positioning"},
    {32849, "InsertStaff", "Insert new staff\nStaff"},
    {32850, "InsertBar", "Insert new bar\nBar"},
    {32851, "InsertTitle", "Insert new title\nTitle"},
    {32854, "DeleteItem", "Delete selected item"},
    {32864, "Properties", "Properties"},
    {32866, "EditInvisible", "Edit invisible notes"},
    {32867, "EqualWidthBars", "Make equal width bars"},
    {32899, "RecordKeyboard", "Record keyboard strokes to create a user defined keyboard macro\nRecord macro"},
    {32944, "HeadersFooters", "Enter Document Header and Footer\nHeaders & Footers"},
    {32946, "SoundPanel", "S&ound Panel"},
    {32947, "InstrumentPanel", "Display the instrument panel\nInstrument panel"},
    {32948, "RepeatLoop", "Set repeat loop at current note\nRepeat"},
    {32949, "DirectStaff", "Insert Staff using last settings\nDirect Staff"},
    {32950, "DirectBar", "Insert Bar using last settings\nDirect Bar"},
    {32952, "PageView", "Page &View"},
    {32954, "ManualBeam", "Manually beam selected notes"},
    {32955, "ScrollWhilePlaying", "Scroll current bar being played into view\nScroll"},
    {32956, "NextScoreWindow", "Activate the window of the next score\nNext Score Window"},
    {32964, "DuplicateStaff", "Insert a copy of the current staff below it\nDuplicate Staff"},
    {32972, "Preferences", "Maintain program preferences\nPreferences"},
    {32973, "PropertiesOrLayout", "Properties of the selection; without one the staffs laid out again"},
    {32982, "KeyboardMapDisplay", "Keyboard Map"},
    {32984, "RepeatLoopIgnoreRepeats",
     "Set repeat loop at current note. Ignore repeat bar lines when playing\nIgnore Repeat"},
    {32985, "PlayLoopIgnoreRepeats", "Play loop ignore repeats"},
    {32988, "UpdateCollection", "Update collection database\nUpdate collection"},
    {32998, "ClearModified", "Mark the score as unchanged, without saving it"},
    {33626, "ShortcutPanel", "Shortcut &Panel"},
    {33627, "Zoom134", "100% (true size)"},
    {33628, "Zoom268", "200%"},
    {33629, "ZoomPageWidth", "Page width"},
    {33630, "ZoomWholePage", "Whole page"},
    {33650, "CloseProject", "Close Project"},
    {33677, "CheckForUpdates", "Check for Updates"},
    {33678, "ImportMusicXml", "Import a MusicXML format tune file\nImport MusicXML"},
    {57408, "NextDocument", "Next Document"},
    {57409, "PreviousDocument", "Previous Document"},
    {57600, "FileNew", "Create a new document\nNew"},
    {57601, "FileOpen", "Open an existing document\nOpen"},
    {57602, "FileClose", "&Close"},
    {57603, "FileSave", "&Save"},
    {57604, "FileSaveAs", "Save &As..."},
    {57605, "PageSetup", "Page Set&up"},
    {57607, "FilePrint", "Print"},
    {57608, "FilePrintDirect", "Print on the printer used last, without the print dialog\nPrint Direct"},
    {57609, "PrintPreview", "Print Preview"},
    {57614, "SaveAll", "Save all modified files"},
    {57634, "Copy", "&Copy"},
    {57635, "Cut", "Cu&t"},
    {57637, "Paste", "&Paste"},
    {57638, "OpenMusic", "&Open Music"},
    {57642, "SelectAll", "Select A&ll"},
    {57643, "Undo", "Undo the last action\nUndo"},
    {57644, "Redo", "Redo the previously undone action\nRedo"},
    {57645, "InsertRow", "&Insert"},
    {57646, "Delete", "Deletes the current selection or note\nDelete"},
    {57647, "SelectTune", "Select the staffs from the caret to the end of its tune\nSelect Tune"},
    {57648, "WindowNew", "Open another window on the active score\nNew Window"},
    {57649, "ArrangeIcons", "Arrange minimised windows along the bottom\nArrange Icons"},
    {57650, "CascadeWindows", "Arrange the windows so they overlap\nCascade"},
    {57651, "TileHorizontally", "Arrange the windows one above another\nTile Horizontally"},
    {57652, "TileVertically", "Arrange the windows side by side\nTile Vertically"},
    {57654, "SelectAtCaret", "Select the note, bar or staff at the caret, or end the selection\nSelect at Caret"},
    {57655, "SelectAtCaretProperties", "Select what stands at the caret and open its properties\nSelect at Caret, Properties"},
    {57656, "SelectAllProperties", "Select every staff and open the staff properties\nSelect All, Properties"},
    {57657, "SelectTuneProperties", "Select the tune at the caret and open the staff properties\nSelect Tune, Properties"},
    {57665, "Exit", "E&xit"},
    {57667, "HelpTopics", "Help Topics"},
    {57669, "ContextHelp", "Show help on the window clicked next\nWhat's This?"},
    {57671, "DefaultHelp", "Help on the window in use\nHelp"},
    {59392, "Toolbars", "Show or hide the toolbars\nToolbars"},
    {59438, "DeleteSingle", "Delete single note"},
};

// Only IsKnownCommandId asks this, and only after the table lookup has failed; it is kept out of
// the header with the rest of the anonymous namespace.
bool IsSystemCommandId(uint32_t id)
{
    // The test against 0x3000 covers both ranges the header gives: system keys below 0x2000 and
    // system commands 0x2000-0x2FFF. The upper range is closed at both ends, so 0xF180 counts and
    // 0xF181 does not.
    return id < 0x3000 || (id >= 0xF000 && id <= 0xF180);
}

}  // namespace

// Callers can list every named command, in id order and with its menu or prompt text as written,
// without copying; the span takes its bounds from the array's static size.
std::span<const CommandInfo> AllCommands()
{
    return kCommands;
}

// Returns a pointer into the static table, or nullptr when the id has no entry. Ids of the
// numbered families, such as view keys, get nullptr here even though IsKnownCommandId accepts
// them.
const CommandInfo* FindCommandById(uint32_t id)
{
    // lower_bound depends on the table being sorted by id: it returns the first entry whose id is
    // not less than the one asked for. For 24657 that is the NoteC entry; for 24680, which has no
    // entry, it stops at 25679, the next larger id. An entry placed out of order would make such
    // searches miss ids that are present, and with a repeated id the first copy wins.
    auto it = std::lower_bound(std::begin(kCommands), std::end(kCommands), id,
                               [](const CommandInfo& c, uint32_t v) { return c.id < v; });
    // The search result is only a candidate, so its id is compared again: 24680 lands on 25679 and
    // gets nullptr. An id above the last entry, 59438, reaches end() and gets nullptr without
    // being dereferenced.
    return it != std::end(kCommands) && it->id == id ? &*it : nullptr;
}

// The commands in the order of their names, without regard to case (no
// two names differ in case alone): a keyboard map names hundreds of them,
// each found in a few steps.
const std::vector<const CommandInfo*>& CommandsByName()
{
    // The function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe; every later call returns the same vector. Its pointers point into the static
    // table, so they stay valid for the whole run.
    static const std::vector<const CommandInfo*> byName = [] {
        std::vector<const CommandInfo*> all;
        for (const CommandInfo& c : kCommands)
            all.push_back(&c);
        // std::sort is not stable, so two names that compared equal here could end up in either
        // order, and a lookup could return either one. Because no two names differ in case alone,
        // the order, and with it FindCommandByName's answers, stays fixed.
        std::sort(all.begin(), all.end(), [](const CommandInfo* a, const CommandInfo* b) {
            return text::CompareNoCase(a->name, b->name) < 0;
        });
        return all;
    }();
    return byName;
}

const CommandInfo* FindCommandByName(std::string_view name)
{
    // The search must use the same case-insensitive comparison that the vector was sorted with;
    // lower_bound over a vector in any other order would give wrong answers.
    const std::vector<const CommandInfo*>& byName = CommandsByName();
    // lower_bound returns the first command whose name does not compare below name. For "undo"
    // that is the Undo entry (57643), because case is ignored on both sides.
    auto it = std::lower_bound(byName.begin(), byName.end(), name, [](const CommandInfo* c, std::string_view v) {
        return text::CompareNoCase(c->name, v) < 0;
    });
    // A name absent from the table still yields a candidate: the next name in sorted order, or
    // end() when name sorts after every command. The equality test turns both cases into nullptr.
    // For "UNDO" the candidate is Undo and the test passes.
    return it != byName.end() && text::EqualsNoCase((*it)->name, name) ? *it : nullptr;
}

bool IsKnownCommandId(uint32_t id)
{
    // A table entry answers at once, so named ids such as 57643 never reach the range checks
    // below. The tests that follow cover numbered families in which every value is accepted, and
    // each range is closed at both ends.
    if (FindCommandById(id) || IsSystemCommandId(id))
        return true;
    // View keyboard commands pack a key and modifier bits into 0x5000-0x5FFF (20480-24575), so
    // every value in that range is accepted whatever bits it carries.
    if (id >= cmd::kViewKeyFirst && id <= cmd::kViewKeyLast)
        return true;
    // User commands take 0x7500-0x75FF (29952-30207). That range lies between the last
    // embellishment id, 29728, and the first duration id, 30208, so none of its values is also a
    // named command.
    if (id >= cmd::kUserCommandFirst && id <= cmd::kUserCommandLast)
        return true;
    // Note entry ids run 0x604E-0x6766, that is 24654-26470, which also takes in the named note,
    // rest and gracenote ids. An unnamed id inside it is still known: 24680 misses the table and
    // the other ranges but lies in this one, so it returns true. 28000 lies outside the table and
    // every range, so it returns false.
    return id >= cmd::kNoteFirst && id <= cmd::kNoteLast;
}

}  // namespace vantra

/*
 * Exercises the keyboard page model, which edits its own list of key bindings. The tests cover
 * listing categories and rows, judging a captured key against the keys already bound, assigning
 * and clearing keys, adding and ordering user commands and recorded macros, and saving and
 * reopening the map file. Most tests build a fresh model from the same nine-binding map, so edits
 * never carry from one test to the next. Key words carry the staff context in high bits: 0x4000
 * for pipes and 0x8000 for drums, as Assign and CapturedKeyWord show. A pair keeps its first key
 * in the upper sixteen bits and its second key in the lower.
 */
#include "input/KeyboardPageModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input/KeyString.h"
#include "input/KeyboardMapFile.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

// The order matters to the tests below: indices 4 and 5 are the last embellishments, so user
// commands are inserted at 6. Cursor.Crash_Report has code 0 and is a binding the page leaves out
// of its rows.
std::vector<KeyBinding> Map() {
    return {
        {"Note.G", 0x47, "0x6055"},
        {"Note.A", 0x41, "0x6056"},
        {"Edit.New\t(Drums)", 0x884E, "0xE100"},
        {"Edit.Open", 0x084F, "0xE101"},
        {"Embellishment.Doubling", 0x08450044, "0x7400"},
        {"Embellishment.Grip", 0x08450047, "0x7401"},
        {"NoteModifier.Dot", 0xBE, "0x7021"},
        {"Cursor.Crash_Report", 0, "0x1"},
        {"Cursor.Left", 0x1025, "0x5025"},
    };
}

// The categories follow the order in which they first appear in the map, and UserDefined is
// appended even though no binding uses it yet.
TEST(KeyboardPageModelTest, CategoriesInMapOrderWithUserDefinedAlwaysThere) {
    KeyboardPageModel page(Map(), "map.txt");
    EXPECT_EQ(page.Categories(),
              (std::vector<std::string>{"Note", "Edit", "Embellishment", "NoteModifier", "Cursor", "UserDefined"}));
    // Category 4 is Cursor, which has two bindings, but only Cursor.Left becomes a row.
    const std::vector<KeyboardPageModel::Row> cursor = page.Rows(4);
    ASSERT_EQ(cursor.size(), 1u) << "the crash report row is not listed";
    EXPECT_EQ(cursor[0].command, "Left");
    // The "\t(Drums)" suffix on Edit.New becomes the row's context, not part of its command name.
    EXPECT_EQ(page.Rows(1)[0].context, KeyboardPageModel::kDrums);
    EXPECT_TRUE(page.Rows(page.UserDefinedCategory()).empty());
}

// Captured key words are checked with no binding being edited, so every holder of the key counts
// as a conflict.
TEST(KeyboardPageModelTest, ConflictsOfCapturedKeys) {
    struct Case {
        const char* what;
        uint32_t captured;
        const char* label;
        bool assignable, pairTaken;
    } const cases[] = {
        {"Ctrl+N for a drums command", 0x884E, "Assigned to:  Edit.New (Drums)\nA second key is required", false, false},
        {"Ctrl+O in pipes is taken by the key of every context", 0x484F,
         "Assigned to:  Edit.Open\nA second key is required", false, false},
        {"a pair that is taken", 0x08450044, "Assigned to:  Embellishment.Doubling", false, true},
        {"the first key of pairs, in a context", 0x4845,
         "Warning, already first key in a configured two key sequence: Ctrl+E, D (Embellishment.Doubling) and 1 "
         "more.\nCtrl+E alone waits 0.5 s for a second key.",
         true, false},
        {"a free key", 0x0851, "Press &new shortcut key:", true, false},
    };
    // One model serves every case because CheckConflict only reads the bindings.
    KeyboardPageModel page(Map(), "map.txt");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const KeyboardPageModel::Conflict c = page.CheckConflict(k.captured);
        EXPECT_EQ(c.label, k.label);
        EXPECT_EQ(c.assignable, k.assignable);
        EXPECT_EQ(c.pairTaken, k.pairTaken);
    }
    // Capturing Ctrl+N in drums adds the drums bit, turning 0x084E into 0x884E, the word the first
    // case passes in.
    EXPECT_EQ(KeyboardPageModel::CapturedKeyWord(0x084E, KeyboardPageModel::kDrums), 0x884E);
}

// A pair whose first key a command holds alone, and a key alone that
// begins pairs, work only by the score's wait for a second key: the page
// names the command that takes the other and the wait, and refuses them
// while the score does not wait (the pair could never be typed). The
// command a key is captured for does not stand in its own way.
TEST(KeyboardPageModelTest, AKeyAloneAndAPairItBeginsNeedTheWaitForASecondKey) {
    // The binding field is the index of the command the key is captured for, and wait is the
    // second-key wait in milliseconds. The label shows the wait in seconds, so 500 becomes "0.5 s"
    // and 3000 becomes "3 s".
    struct Case {
        const char* what;
        uint32_t captured;
        int binding;
        int wait;
        const char* label;
        bool assignable;
    } const cases[] = {
        {"a pair after a key alone", 0x00470845, 6, 500,
         "Warning, G alone is Note.G:\nG waits 0.5 s for a second key before it runs it.", true},
        {"a pair after a key alone, drums", 0x80470845, 6, 3000,
         "Warning, G alone is Note.G:\nG waits 3 s for a second key before it runs it.", true},
        {"a pair after a key alone, no wait", 0x00470845, 6, 0,
         "G alone is Note.G, and the score does not wait for a second key (Preferences, General):\nG, Ctrl+E could "
         "never be typed.",
         false},
        {"a pair after the command's own key", 0x00470845, 0, 0, "Press &new shortcut key:", true},
        {"a key alone before pairs, no wait", 0x0845, 6, 0,
         "Ctrl+E begins Ctrl+E, D (Embellishment.Doubling) and 1 more, and the score does not wait for a second key "
         "(Preferences, General):\nthey could never be typed.",
         false},
        {"a key alone before pairs of the command", 0x0845, 4, 0,
         "Ctrl+E begins Ctrl+E, G (Embellishment.Grip), and the score does not wait for a second key (Preferences, "
         "General):\nthey could never be typed.",
         false},
        {"a free pair", 0x00480845, 6, 0, "Press &new shortcut key:", true},
    };
    // Each case gets a new model so that one case's SetSecondKeyWait cannot affect the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        KeyboardPageModel page(Map(), "map.txt");
        page.SetSecondKeyWait(k.wait);
        // Passing the binding index makes that command's own key not count against it. With
        // binding 0 (Note.G), the pair G, Ctrl+E is free. With binding 4 (Doubling), only Grip is
        // named among the pairs.
        const KeyboardPageModel::Conflict c = page.CheckConflict(k.captured, k.binding);
        EXPECT_EQ(c.label, k.label);
        EXPECT_EQ(c.assignable, k.assignable);
        EXPECT_FALSE(c.pairTaken);
    }
}

// A key bound apart for two staff kinds names every binding that holds it,
// each with the staffs it works on; one bound for every staff beside them
// is said to work on the staffs the others leave it.
TEST(KeyboardPageModelTest, AKeyBoundForTwoStaffKindsNamesBoth) {
    const auto key = [](const char* text) { return ParseKeyCode(text).value_or(0); };
    KeyboardPageModel page({{"Note.Rest", key("R"), "{Rest}"},
                            {"Note.Right\t(Drums)", key("Drums:R"), "{DrumRightHand}"},
                            {"Note.AltD'\t(Pipes)", key("Pipes:Shift+D"), "{AltD}"},
                            {"Note.D\t(Other)", key("Other:Shift+D"), "{NoteD}"},
                            {"Embellishment.Doubling", key("Ctrl+E, D"), "{Doubling}"},
                            {"Embellishment.Drag\t(Drums)", key("Drums:Ctrl+E, D"), "{Drag}"}},
                           "map.txt");
    struct Case {
        const char* captured;
        const char* label;
    } const cases[] = {
        {"R", "Assigned to:  Note.Rest (Pipes, Other)\nand Note.Right (Drums)\nA second key is required"},
        {"Drums:R",
         "Assigned to:  Note.Rest (Pipes, Other)\nand Note.Right (Drums)\nA second key is required"},
        {"Pipes:R", "Assigned to:  Note.Rest\nA second key is required"},
        {"Shift+D", "Assigned to:  Note.AltD' (Pipes)\nand Note.D (Other)\nA second key is required"},
        {"Ctrl+E, D", "Assigned to:  Embellishment.Doubling (Pipes, Other)\nand Embellishment.Drag (Drums)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captured);
        // Plain "R" and "Drums:R" give the same label, because Note.Rest works on every staff
        // except drums. "Pipes:R" finds only Note.Rest.
        const uint32_t captured = key(c.captured);
        ASSERT_NE(captured, 0u);
        const KeyboardPageModel::Conflict conflict = page.CheckConflict(captured);
        EXPECT_EQ(conflict.label, c.label);
        EXPECT_FALSE(conflict.assignable);
    }
}

// Shows that a single key loses its capture context on assignment, while in a pair only the second
// key's context is dropped.
TEST(KeyboardPageModelTest, AssignDropsTheCaptureContextAndRemoveClearsTheKey) {
    KeyboardPageModel page(Map(), "map.txt");
    page.Assign(0, 0x4851);  // a pipes single key
    EXPECT_EQ(page.Bindings()[0].code, 0x0851u) << "the key then works in every context";
    page.Assign(1, 0x48454851u);  // a pair: the first key keeps its pipes context
    // The upper word 0x4845 keeps its pipes bit, and the lower word 0x4851 becomes 0x0851.
    EXPECT_EQ(page.Bindings()[1].code, 0x48450851u);
    EXPECT_TRUE(page.IsModified());
    page.Remove(0);
    EXPECT_EQ(page.Bindings()[0].code, 0u);
}

// Covers inserting, validating, retyping, moving and deleting user commands, and their placement
// right after the last embellishment binding.
TEST(KeyboardPageModelTest, UserCommandsGoAfterTheEmbellishmentsAndAreChecked) {
    KeyboardPageModel page(Map(), "map.txt");
    const int first = page.AddUserCommand("Double G", KeyboardPageModel::kDrums, "");
    EXPECT_EQ(first, 6) << "after the last embellishment";
    EXPECT_EQ(page.Bindings()[6].name, "UserDefined.Double_G\t(Drums)");
    // The category index becomes 3 because UserDefined now comes right after Embellishment, which
    // is category 2 in map order.
    EXPECT_EQ(page.UserDefinedCategory(), 3) << "the category moves to where its bindings are";

    // "G A" fails at offset 1, the blank. The check returns the position and leaves the stored
    // command unchanged.
    const std::optional<CommandStringError> checked = page.CheckCommandText(first, "G A");
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->start, 1u);
    EXPECT_FALSE(page.CheckCommandText(first, "[Dot]G(A,B)").has_value());
    EXPECT_EQ(page.Bindings()[6].command, "") << "checking stores nothing";

    size_t start = 0, length = 0;
    // UpdateCommandText reports the same error through the start and length out-parameters, and it
    // stores the text only when the text is valid.
    EXPECT_EQ(page.UpdateCommandText(first, "G A", &start, &length), std::string("Invalid format in command string"));
    EXPECT_EQ(start, 1u) << "the blank is the offending part";
    EXPECT_EQ(page.Bindings()[6].command, "");
    EXPECT_FALSE(page.UpdateCommandText(first, "[Dot]G(A,B)").has_value());
    EXPECT_EQ(page.Bindings()[6].command, "[Dot]G(A,B)");
    // A command string that names its own binding is refused.
    ASSERT_TRUE(page.UpdateCommandText(first, "[UserDefined.Double_G]").has_value()) << "a string may not run itself";

    // The code gets the drums bit (0x8051). ChangeUserCommand then moves it to pipes (0x4051)
    // while keeping the key.
    page.Assign(first, 0x8051);
    page.ChangeUserCommand(first, "Double G", KeyboardPageModel::kPipes);
    EXPECT_EQ(page.Bindings()[6].code, 0x4051u) << "from drums to pipes";

    const int second = page.AddUserCommand("Next", KeyboardPageModel::kNoContext, "A");
    EXPECT_EQ(second, 7) << "after the last user command";
    // Moving binding 7 up swaps it with binding 6. The second move fails because binding 5 is an
    // embellishment.
    EXPECT_TRUE(page.MoveUserCommand(second, true));
    EXPECT_EQ(page.Bindings()[6].name, "UserDefined.Next");
    EXPECT_FALSE(page.MoveUserCommand(6, true)) << "the embellishment before is not a user command";
    page.DeleteUserCommand(6);
    EXPECT_EQ(page.Bindings()[6].name, "UserDefined.Double_G\t(Pipes)");
}

// Each inserted macro is named Macro followed by the next number and placed after the previous
// user command.
TEST(KeyboardPageModelTest, RecordedMacrosAreNumberedInTurn) {
    KeyboardPageModel page(Map(), "map.txt");
    EXPECT_EQ(page.InsertMacro("GA"), 6);
    EXPECT_EQ(page.InsertMacro("[Dot]"), 7);
    EXPECT_EQ(page.Bindings()[6].name, "UserDefined.Macro1");
    EXPECT_EQ(page.Bindings()[7].name, "UserDefined.Macro2");
    EXPECT_EQ(page.Bindings()[7].command, "[Dot]");
    EXPECT_EQ(page.ReferenceText(6), "[UserDefined.Macro1]");
}

// Works in its own temporary folder, which is removed first and again at the end, so stale files
// from an earlier run cannot affect Open.
TEST(KeyboardPageModelTest, SavedMapOpensAgainAndAFailedSaveKeepsTheFile) {
    const fs::path dir = fs::temp_directory_path() / "vantra-keyboard-page-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "mine.txt";
    KeyboardPageModel page(Map(), file);
    page.InsertMacro("GA");
    // A successful save clears the modified flag.
    ASSERT_FALSE(page.Save().has_value());
    EXPECT_FALSE(page.IsModified());

    // This model starts empty and with no file, so the later equality shows that everything came
    // from Open.
    KeyboardPageModel other({}, "");
    ASSERT_FALSE(other.Open(file).has_value());
    EXPECT_EQ(other.Bindings(), page.Bindings());
    EXPECT_EQ(other.MapFile(), file);

    std::ofstream(dir / "broken.txt") << "not a map\n";
    // A failed Open returns an error and keeps both the bindings and the map file of the last
    // successful Open.
    EXPECT_TRUE(other.Open(dir / "broken.txt").has_value());
    EXPECT_EQ(other.Bindings(), page.Bindings()) << "a broken file leaves the copy as it was";

    page.Assign(0, 0x51);
    // SaveAs into a folder that does not exist fails. The edit stays marked as modified, and the
    // map file stays the one saved last.
    EXPECT_TRUE(page.SaveAs(dir / "no-such-folder" / "x.txt").has_value());
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(page.MapFile(), file) << "the map file stays the one saved last";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vantra

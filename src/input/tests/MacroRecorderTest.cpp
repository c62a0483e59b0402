#include "input/MacroRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/CommandStringExecutor.h"
#include "input/CommandText.h"

namespace vantra {
namespace {

std::vector<KeyBinding> Map() {
    return {
        {"Note.G", 0x47, "0x6055"},
        {"Note.A", 0x41, "0x6056"},
        {"Note.D'", 0x44, "0x6059"},
        {"Note.Rest", 0x52, "0x6066"},
        {"Gracenote.g", 0x847, "0x6455"},
        {"NoteShape.8_Eighth", 0x38, "0x7018"},
        {"NoteShape.F_Flam\t(Drums)", 0x8046, "0x7030"},
        {"NoteModifier.Dot", 0xBE, "0x7021"},
        {"Embellishment.Doubling", 0x845, "0x7400"},
        {"Edit.Record_Command", 0x852, "0x8083"},
        {"Menu.Exit", 0x1073, "0xE141"},
        {"Cursor.Left", 0x1025, "0x5025"},
    };
}

// Only the view commands a run sends, in order.
class ViewCommandSink : public CommandStringSink {
public:
    std::vector<uint32_t> commands;
    bool open = false;
    bool HasView() const override { return true; }
    bool HasOpenUndoBlock() const override { return open; }
    void BeginUndoBlock() override { open = true; }
    void CloseUndoBlock() override { open = false; }
    int TypedNumberPosition() const override { return 0; }
    void SendTypedNumber(uint32_t) override {}
    bool HasCurrentStaff() const override { return true; }
    bool ShowsInvisibleNotes() const override { return false; }
    void SetShowInvisibleNotes(bool) override {}
    void SendViewCommand(uint32_t id) override { commands.push_back(id); }
    void SendSysChar(uint32_t) override {}
    void SendSysCommand(uint32_t) override {}
    void PostActiveFrameSysCommand(uint32_t) override {}
    void SendFrameCommand(uint32_t id) override { commands.push_back(id); }
};

TEST(MacroRecorderTest, EachBindingRecordsItsPieceOfCommandString) {
    struct Case {
        int binding;
        const char* recorded;
    } const cases[] = {
        {0, "G"},                          // a note stands for itself
        {2, "D'"},
        {3, "[Note.Rest]"},                // the special commands go by their whole name
        {4, "g"},                          // a gracenote
        {5, "8"},                          // a shape by its digit
        {6, "[F_Flam]"},                   // a shape whose name starts with F, in brackets
        {7, "[Dot]"},                      // a modifier by its command
        {8, "[Embellishment.Doubling]"},   // any other category by its whole name
        {11, "[Cursor.Left]"},
        {9, ""},                           // the recorder's own command
        {10, ""},                          // menus
        {-1, ""},                          // the first key of a pair
        {-2, ""},                          // an unbound key
    };
    const KeyBindingTable table(Map());
    for (const Case& k : cases) {
        MacroRecorder recorder(table);
        recorder.OnKey(k.binding);
        EXPECT_EQ(recorder.Text(), k.recorded) << k.binding;
    }
}

TEST(MacroRecorderTest, AKeyAndTheCommandItRanAreRecordedOnce) {
    const KeyBindingTable table(Map());
    MacroRecorder recorder(table);
    recorder.OnKey(8);
    recorder.OnViewCommand(0x7400);  // the doubling the key ran
    recorder.OnViewCommand(0x7400);  // the same command again, from the menu
    recorder.OnViewCommand(0x1234);  // a command no binding names
    recorder.OnMouseSelection();
    EXPECT_EQ(recorder.Text(), "[Embellishment.Doubling][Embellishment.Doubling][Cursor.TrackSelection]");
}

TEST(MacroRecorderTest, PausedReportsAreDroppedAndRecordingGoesOnAfter) {
    const KeyBindingTable table(Map());
    MacroRecorder recorder(table);
    recorder.OnKey(0);
    recorder.SetPaused(true);
    recorder.OnKey(1);
    recorder.OnViewCommand(0x6056);
    recorder.OnMouseSelection();
    recorder.SetPaused(false);
    recorder.OnKey(2);
    EXPECT_EQ(recorder.Text(), "GD'");
}

// What a recorded macro runs is what the recorded keys ran.
TEST(MacroRecorderTest, ReplayedMacroSendsTheCommandsOfTheKeysTyped) {
    const std::vector<int> typed = {5, 0, 1, 7, 2, 4, 8, 3};
    std::vector<KeyBinding> map = Map();
    KeyBindingTable table(map);
    MacroRecorder recorder(table);
    std::vector<uint32_t> keyCommands;
    for (int binding : typed) {
        recorder.OnKey(binding);
        const uint32_t id = *ParseCommandId(map[static_cast<size_t>(binding)].command);
        keyCommands.push_back(id);
        recorder.OnViewCommand(id);  // the view reports what the key ran
    }
    map.push_back({"UserDefined.Macro1", 0, recorder.Text()});
    table.Load(map);
    ViewCommandSink sink;
    EXPECT_EQ(CommandStringExecutor(table).Execute(table.Count() - 1, sink), CommandStringResult::Done);
    EXPECT_EQ(sink.commands, keyCommands) << recorder.Text();
}

}  // namespace
}  // namespace vantra

#include "input/CommandStringExecutor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vantra {
namespace {

// Records what the executor asks of the view and the frame.
class RecordingSink : public CommandStringSink {
public:
    bool view = true;
    bool staff = true;
    bool invisible = false;
    bool undoOpen = false;
    int typedPosition = 0;
    std::vector<std::string> calls;

    bool HasView() const override { return view; }
    bool HasOpenUndoBlock() const override { return undoOpen; }
    void BeginUndoBlock() override { undoOpen = true, Log("begin"); }
    void CloseUndoBlock() override { undoOpen = false, Log("close"); }
    int TypedNumberPosition() const override { return typedPosition; }
    void SendTypedNumber(uint32_t wParam) override
    {
        Log("typed", wParam);
        if (wParam == 0)
            typedPosition = 1;
        else if ((wParam & 0xFF) == 4)
            typedPosition = 0;
    }
    bool HasCurrentStaff() const override { return staff; }
    bool ShowsInvisibleNotes() const override { return invisible; }
    void SetShowInvisibleNotes(bool on) override
    {
        invisible = on;
        Log(on ? "invisible on" : "invisible off");
    }
    void SendViewCommand(uint32_t id) override { Log("view", id); }
    void SendSysChar(uint32_t key) override { Log("syschar", key); }
    void SendSysCommand(uint32_t command) override { Log("syscmd", command); }
    void PostActiveFrameSysCommand(uint32_t command) override { Log("activeframe", command); }
    void SendFrameCommand(uint32_t id) override { Log("frame", id); }

private:
    void Log(const char* what) { calls.emplace_back(what); }
    void Log(const char* what, uint32_t value)
    {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s 0x%X", what, value);
        calls.emplace_back(buf);
    }
};

std::vector<KeyBinding> BaseMap()
{
    return {
        {"Note.G", 0, "0x6055"},
        {"Note.A", 0, "0x6056"},
        {"Note.D'", 0, "0x6059"},
        {"Gracenote.g", 0, "0x6455"},
        {"NoteShape.8_Eighth", 0, "0x7018"},
        {"NoteModifier.Dot", 0, "0x7021"},
        {"Embellishment.Doubling", 0, "0x7400"},
        {"Edit.Invisible", 0, "0x80E2"},
        {"Menu.Exit", 0, "0x1073"},
        {"Menu.Next_Window", 0, "0x2040"},
        {"Menu.Close_Window", 0, "0xF060"},
        {"Cursor.Left", 0, "0x5025"},
        {"NoteModifier.Broken", 0, "0x"},
        {"UserDefined.Run\t(Pipes)", 0, "[Embellishment.Doubling]A8"},
    };
}

struct Case {
    const char* text;
    bool view;
    std::vector<std::string> calls;
};

class ExecutorCases : public ::testing::TestWithParam<Case> {};

TEST_P(ExecutorCases, Calls)
{
    const Case& c = GetParam();
    std::vector<KeyBinding> map = BaseMap();
    map.push_back({"UserDefined.Test", 0, c.text});
    KeyBindingTable table(map);
    RecordingSink sink;
    sink.view = c.view;
    EXPECT_EQ(CommandStringExecutor(table).Execute(table.Count() - 1, sink), CommandStringResult::Done);
    EXPECT_EQ(sink.calls, c.calls) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ExecutorCases,
    ::testing::Values(
        Case{"GAD'", true, {"begin", "view 0x6055", "view 0x6056", "view 0x6059", "close"}},
        Case{"gA8", true, {"begin", "view 0x6455", "view 0x6056", "view 0x7018", "close"}},
        Case{"G'", true, {"begin", "close"}},  // an octave mark names a note the map lacks
        Case{"[Dot][menu.exit][Menu.Next_Window][MENU.CLOSE_WINDOW][Cursor.Left]", true,
             {"begin", "frame 0x7021", "syschar 0x73", "syscmd 0xF040", "activeframe 0xF060", "view 0x5025", "close"}},
        Case{"[Edit.Invisible]([Edit.Invisible])", true,
             {"begin", "invisible on", "invisible on", "invisible off", "invisible off", "close"}},
        Case{"@12A", true, {"begin", "typed 0x0", "typed 0x131", "typed 0x132", "typed 0x104", "view 0x6056", "close"}},
        Case{"[Broken][Nope]\" ,x", true, {"begin", "close"}},
        Case{"[Dot", true, {"begin", "close"}},  // no closing bracket: the rest are letters of no note
        Case{"A[Dot][Cursor.Left](", false, {"frame 0x7021", "frame 0x5025"}},
        Case{"[UserDefined.Run]", true, {"begin", "frame 0x7400", "view 0x6056", "view 0x7018", "close"}}));

TEST(CommandStringExecutor, KeepsAnUndoBlockTheViewHasOpen)
{
    KeyBindingTable table(BaseMap());
    RecordingSink sink;
    sink.undoOpen = true;
    CommandStringExecutor(table).Execute(13, sink);
    EXPECT_EQ(sink.calls.front(), "frame 0x7400");
    EXPECT_EQ(sink.calls.back(), "close");
}

TEST(CommandStringExecutor, RefusesAnIndexOutsideTheMap)
{
    KeyBindingTable table(BaseMap());
    RecordingSink sink;
    EXPECT_EQ(CommandStringExecutor(table).Execute(99, sink), CommandStringResult::NoSuchBinding);
    EXPECT_EQ(CommandStringExecutor(table).Execute(-1, sink), CommandStringResult::NoSuchBinding);
    EXPECT_TRUE(sink.calls.empty());
}

// A command text run on its own, as a binding would hold it: an id text
// delivers its command, a command string runs over the map's bindings;
// neither opens an undo block.
TEST(CommandStringExecutor, RunsACommandTextOfNoBinding)
{
    const struct {
        const char* text;
        std::vector<std::string> calls;
    } cases[] = {
        {"0x7021", {"frame 0x7021"}},
        {"0x6056", {"view 0x6056"}},
        {"0x2040", {"syscmd 0xF040"}},
        {"0x", {}},
        {"G[Dot][UserDefined.Run]", {"view 0x6055", "frame 0x7021", "frame 0x7400", "view 0x6056", "view 0x7018"}},
    };
    KeyBindingTable table(BaseMap());
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(CommandStringExecutor(table).RunText(c.text, sink), CommandStringResult::Done);
        EXPECT_EQ(sink.calls, c.calls) << c.text;
    }
}

// Chains of command strings, each running the next; the last enters a note.
KeyBindingTable Chain(int length)
{
    std::vector<KeyBinding> map = BaseMap();
    for (int i = 1; i <= length; ++i) {
        std::string next = i < length ? "[UserDefined.Chain" + std::to_string(i + 1) + "]" : "A";
        map.push_back({"UserDefined.Chain" + std::to_string(i), 0, next});
    }
    return KeyBindingTable(map);
}

TEST(CommandStringExecutor, NestsSixteenDeep)
{
    KeyBindingTable table = Chain(CommandStringExecutor::kMaxNesting);
    RecordingSink sink;
    EXPECT_EQ(CommandStringExecutor(table).Execute(14, sink), CommandStringResult::Done);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "view 0x6056", "close"}));
}

TEST(CommandStringExecutor, StopsBeyondSixteen)
{
    KeyBindingTable table = Chain(CommandStringExecutor::kMaxNesting + 1);
    RecordingSink sink;
    EXPECT_EQ(CommandStringExecutor(table).Execute(14, sink), CommandStringResult::TooDeep);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "close"}));
}

// A map that slipped past the load check (built in memory) still ends: a
// string naming itself twice would otherwise double its runs at each level.
TEST(CommandStringExecutor, SelfReferenceEnds)
{
    std::vector<KeyBinding> map = BaseMap();
    map.push_back({"UserDefined.Self", 0, "A[UserDefined.Self][UserDefined.Self]"});
    KeyBindingTable table(map);
    RecordingSink sink;
    EXPECT_EQ(CommandStringExecutor(table).Execute(14, sink), CommandStringResult::TooDeep);
    EXPECT_EQ(sink.calls.size(), 2u + CommandStringExecutor::kMaxNesting);  // begin, 16 notes, close
}

}  // namespace
}  // namespace vantra

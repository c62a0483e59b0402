/*
 * Calls LookupShortcutKey directly, one key word at a time, passing the pending first key of a
 * pair in and out by reference between calls. Each case reads back three things: the result word,
 * the binding index (-2 for none, -1 for a first key held for its pair) and the message built from
 * the command text. A result combines a kind number with flag bits such as kShortcutMayContinue
 * and kShortcutFirstKeyHeld. The table's two-key wait decides whether a key that is bound alone
 * and also begins a pair runs immediately or is held.
 */
#include "input/ShortcutLookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantra {
namespace {

// In a pair, one of these words sits in the upper sixteen bits, above the second key.
constexpr uint16_t kCtrlK = 0x84B;
constexpr uint16_t kCtrlQ = 0x851;

struct Outcome {
    int result;
    int binding;
    uint16_t pending;
};

// The lookup takes the key by reference and always zeroes it. It also updates pending, which the
// caller must carry to the next press for pairs to work.
Outcome Press(const KeyBindingTable& table, uint16_t key, uint16_t& pending, ShortcutDispatch* out = nullptr)
{
    ShortcutDispatch d;
    d.msg.message = kMsgKeyDown;
    int result = LookupShortcutKey(table, key, pending, d);
    EXPECT_EQ(key, 0) << "the key word is always consumed";
    if (out)
        *out = d;
    return {result, d.binding, pending};
}

// Single keys: the key as typed, without instrument context, without any
// context; keypad digits fall back to the digit keys.
TEST(ShortcutLookup, ContextFallback)
{
    KeyBindingTable table({{"Note.A\t(Pipes)", 0x4041, "0x6056"}, {"Note.A", 0x41, "0x6057"},
                           {"NoteShape.5", 0x35, "0x7015"}, {"Cursor.Left", 0x1025, "0x5025"}});
    struct Case {
        uint16_t key;
        int result;
        int binding;
        uint32_t matched;
    } cases[] = {
        {0x4041, 1, 0, 0x4041},           // pipes view: found as typed
        {0x8041, 1, 1, 0x41},             // drums view: falls back to the key without context
        {0xC041, 1, 1, 0x41},             // other view
        {0x2041, 1, 1, 0x41},             // collection: the collection bit goes on the third try
        {0x65, 6, 2, 0x35},               // keypad 5 runs the '5' binding
        {0x4065, 6, 2, 0x35},             // ... also with context
        {0x25, kShortcutNotFound, -2, 0},  // keypad Left is not the extended arrow
        {0x5025, 2, 3, 0x1025},           // extended arrow in a pipes view
        {0x42, kShortcutNotFound, -2, 0},
        {0, kShortcutNotFound, -2, 0},
    };
    // Pending starts at 0 in each case, and no single key here is held. The matched key is checked
    // only when a binding was found.
    for (const Case& c : cases) {
        uint16_t pending = 0;
        ShortcutDispatch d;
        Outcome o = Press(table, c.key, pending, &d);
        EXPECT_EQ(o.result, c.result) << std::hex << c.key;
        EXPECT_EQ(o.binding, c.binding) << std::hex << c.key;
        EXPECT_EQ(o.pending, 0);
        if (c.binding >= 0) {
            EXPECT_EQ(d.key, c.matched) << std::hex << c.key;
        }
    }
}

// A binding whose code is 0 is never matched by a key, so a lookup of 0x41 still reports -2.
TEST(ShortcutLookup, EmptyTableFindsNothing)
{
    KeyBindingTable table;
    uint16_t pending = 0;
    EXPECT_EQ(Press(table, 0x41, pending).result, kShortcutNotFound);
    KeyBindingTable unkeyed({{"Note.A", 0, "0x6056"}});
    EXPECT_EQ(Press(unkeyed, 0x41, pending).binding, -2);
}

// Two-key sequences: sequences of key presses with the pending first key
// carried from one press to the next.
struct Step {
    uint16_t key;
    Outcome expected;
};

struct Sequence {
    const char* what;
    int twoKeyWait;
    std::vector<Step> steps;
};

class TwoKeyLookup : public ::testing::TestWithParam<Sequence> {
protected:
    // Q_Drums_B begins with the drums Ctrl+Q (0x8851), so only a drums first key can reach it.
    KeyBindingTable m_table{{
        {"Edit.K", kCtrlK, "0x8001"},
        {"Edit.K_X", (uint32_t{kCtrlK} << 16) | 0x58, "0x8002"},
        {"Edit.X", 0x58, "0x8003"},
        {"Edit.Q_A", (uint32_t{kCtrlQ} << 16) | 0x41, "0x8004"},
        {"Edit.Q_Drums_B", (uint32_t{0x8000 | kCtrlQ} << 16) | 0x42, "0x8005"},
    }};
};

TEST_P(TwoKeyLookup, Steps)
{
    const Sequence& s = GetParam();
    // The wait is set on the shared fixture table before the first press of each sequence.
    m_table.SetTwoKeyWait(s.twoKeyWait);
    uint16_t pending = 0;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        const Step& step = s.steps[i];
        Outcome o = Press(m_table, step.key, pending);
        EXPECT_EQ(o.result, step.expected.result) << s.what << ", step " << i;
        EXPECT_EQ(o.binding, step.expected.binding) << s.what << ", step " << i;
        EXPECT_EQ(o.pending, step.expected.pending) << s.what << ", step " << i;
    }
}

// Two sequences show that 0x16 is kShortcutMayContinue | 6. Two other sequences press the same
// Ctrl+Q with no wait and expect kKindPendingFirstKey and 0 respectively, so the two are equal. In
// the last sequence, a pipes Ctrl+Q is stored as the plain Ctrl+Q, because only that first key
// begins a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoKeyLookup,
    ::testing::Values(
        Sequence{"no wait: Ctrl+K runs at once, the pair cannot be typed", 0,
                 {{kCtrlK, {6, 0, 0}}, {0x58, {6, 2, 0}}}},
        Sequence{"wait: Ctrl+K may continue", 500, {{kCtrlK, {kShortcutMayContinue | 6, 0, kCtrlK}}}},
        Sequence{"wait: Ctrl+K, X is the pair", 500, {{kCtrlK, {0x16, 0, kCtrlK}}, {0x58, {6, 1, 0}}}},
        Sequence{"wait, pipes view: Ctrl+K falls back and still may continue", 500,
                 {{0x4000 | kCtrlK, {0x16, 0, kCtrlK}}, {0x4058, {6, 1, 0}}}},
        Sequence{"first key only, even without waiting", 0,
                 {{kCtrlQ, {kKindPendingFirstKey, -1, kCtrlQ}}, {0x41, {6, 3, 0}}}},
        Sequence{"second key not paired but bound alone", 500,
                 {{kCtrlQ, {0, -1, kCtrlQ}}, {0x58, {kShortcutFirstKeyHeld | 6, 2, 0}}}},
        Sequence{"second key neither paired nor bound", 500,
                 {{kCtrlK, {0x16, 0, kCtrlK}}, {0x59, {kShortcutFirstKeyHeld | kShortcutNotFound, -2, 0}}}},
        Sequence{"context of the second key takes no part", 0,
                 {{kCtrlQ, {0, -1, kCtrlQ}}, {0x8041, {6, 3, 0}}}},
        Sequence{"drums first key of a drums pair", 0,
                 {{0x8000 | kCtrlQ, {0, -1, 0x8000 | kCtrlQ}}, {0x42, {6, 4, 0}}}},
        Sequence{"pipes Ctrl+Q widens to the plain pair's first key", 0,
                 {{0x4000 | kCtrlQ, {0, -1, kCtrlQ}}, {0x41, {6, 3, 0}}}}));

// What each kind of command text becomes.
TEST(ShortcutLookup, KindsAndMessages)
{
    // The command text alone decides the kind and message. A text beginning "0x" is read as hex,
    // trailing text after the digits is ignored ("0x8148junk"), and more than eight digits are
    // rejected. "0X" with a capital X is treated as a command string.
    struct Case {
        const char* command;
        int result;
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
    } cases[] = {
        {"0x6051", 1, kMsgCommand, 0x6051, 0},
        {"0x6465", 1, kMsgCommand, 0x6465, 0},
        {"0x6466", 6, kMsgCommand, 0x6466, 0},
        {"0x6067", 6, kMsgCommand, 0x6067, 0},
        {"0x5041", 2, kMsgCommand, 0x5041, 0},
        {"0x1073", 3, kMsgSysKeyDown, 0x73, 0x20000000},
        {"0x2040", 4, kMsgSysCommand, 0xF040, 0},
        {"0xF060", 5, kMsgSysCommand, 0xF060, 0},
        {"0xF181", 6, kMsgCommand, 0xF181, 0},
        {"0x8148", 6, kMsgCommand, 0x8148, 0},
        {"0x8148junk", 6, kMsgCommand, 0x8148, 0},
        {"[Dot]A", 7, kMsgExecuteCommandString, 1, 0},
        {"0X8148", 7, kMsgExecuteCommandString, 1, 0},
        {"0x", kShortcutNotFound, kMsgKeyDown, 0, 0},
        {"0xZZ", kShortcutNotFound, kMsgKeyDown, 0, 0},
        {"0x123456789", kShortcutNotFound, kMsgKeyDown, 0, 0},
    };
    for (const Case& c : cases) {
        // The tested command always sits at binding 1 on key 0x46. When the text is rejected, the
        // message stays the key-down set by Press.
        KeyBindingTable table({{"Edit.Other", 0x41, "0x8000"}, {"Edit.Tested", 0x46, c.command}});
        uint16_t pending = 0;
        ShortcutDispatch d;
        int result = Press(table, 0x46, pending, &d).result;
        EXPECT_EQ(result, c.result) << c.command;
        EXPECT_EQ(d.msg.message, c.message) << c.command;
        EXPECT_EQ(d.msg.wParam, c.wParam) << c.command;
        EXPECT_EQ(d.msg.lParam, c.lParam) << c.command;
    }
}

}  // namespace
}  // namespace vantra

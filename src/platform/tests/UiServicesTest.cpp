/*
 * Checks the UiServices message-box helpers and two test doubles. A table drives the static
 * functions: for each box type it checks the buttons shown, the answer given when nobody chooses,
 * and that 0 is never an answer. ScriptedUiServices is fed answers in advance and hands them out
 * in order; when the script runs out it answers with the default button. It also records each text
 * and type shown, counts beeps and tracks the depth of nested wait cursors. NullUiServices answers
 * with the box's default button.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/NullUiServices.h"
#include "platform/ScopedWaitCursor.h"
#include "platform/ScriptedUiServices.h"

namespace vantra {
namespace {

TEST(UiServices, ButtonsAndDefaultAnswers) {
    // Each row holds a box type (icon and default-button bits may be mixed in), the buttons
    // expected in order, and the default answer. For example, MB_YESNO | MB_DEFBUTTON2 shows IDYES
    // and IDNO and defaults to IDNO.
    struct Case {
        int type;
        std::vector<int> buttons;
        int defaultAnswer;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button: the first
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
        {0xE, {IDOK}, IDOK},  // unknown box type shows as OK
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE prints the type of the failing row, because every row shares the same loop
        // body.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(UiServices::Buttons(c.type), c.buttons);
        EXPECT_EQ(UiServices::DefaultAnswer(c.type), c.defaultAnswer);
        // 0 is not a button of any box, so IsAnswerOf must refuse it for every row.
        EXPECT_FALSE(UiServices::IsAnswerOf(c.type, 0));
    }
    // The constants keep the Windows message-box values, so IDYES is 6 and MB_YESNO is 4.
    EXPECT_EQ(UiServices::IDYES, 6);
    EXPECT_EQ(UiServices::MB_YESNO, 4);
}

TEST(ScriptedUiServices, AnswersFromTheScriptAndRecordsWhatWasShown) {
    ScriptedUiServices ui;
    // Only two answers are scripted for three boxes. The third box gets its default button and is
    // counted as unscripted.
    ui.QueueAnswers({IDNO, IDCANCEL});
    EXPECT_EQ(ui.MessageBox("Save changes?", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(ui.MessageBox("Really?", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_EQ(ui.MessageBox("Done.", MB_OK), IDOK);  // unscripted: default button
    const auto shown = ui.Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Save changes?");
    EXPECT_EQ(shown[1].type, MB_OKCANCEL | MB_ICONWARNING);
    EXPECT_EQ(ui.LastText(), "Done.");
    EXPECT_EQ(ui.UnscriptedCount(), 1u);
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST(ScriptedUiServices, AnswerThatIsNoButtonOfTheBoxIsAScriptError) {
    ScriptedUiServices ui;
    // IDYES is not a button of an OK box, so MessageBox throws std::logic_error instead of
    // returning the scripted answer.
    ui.QueueAnswer(IDYES);
    EXPECT_THROW(ui.MessageBox("Error opening sound sample file.", MB_OK), std::logic_error);
}

TEST(ScriptedUiServices, CountsBeepsAndBalancesTheWaitCursor) {
    ScriptedUiServices ui;
    ui.Beep();
    ui.Beep();
    EXPECT_EQ(ui.BeepCount(), 2);
    // The throw unwinds both ScopedWaitCursor guards, and each ends its own wait cursor, so the
    // depth is back to 0 after the catch.
    try {
        ScopedWaitCursor outer(ui);
        ScopedWaitCursor inner(ui);
        EXPECT_EQ(ui.WaitCursorDepth(), 2);
        throw std::runtime_error("long work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
    // An EndWaitCursor with no matching begin is counted as unbalanced. The depth stays at 0 and
    // does not go negative.
    ui.EndWaitCursor();
    EXPECT_EQ(ui.UnbalancedEndCount(), 1);
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
}

TEST(NullUiServices, AnswersTheDefaultButton) {
    NullUiServices ui;
    // MB_DEFBUTTON2 on a yes/no box picks IDNO. With no default bit, the first button (IDOK) is
    // the answer.
    EXPECT_EQ(ui.MessageBox("x", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ui.MessageBox("x", MB_OKCANCEL), IDOK);
}

}  // namespace
}  // namespace vantra

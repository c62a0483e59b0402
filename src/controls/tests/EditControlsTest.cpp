/*
 * Exercises the edit controls through simulated keys and clicks. EditSuper filters each typed
 * character by its character classes and reports every accepted or rejected character by signal.
 * EditSpin steps its value by button or arrow key and stops at its limits. EditSuper also commits
 * its value once focus leaves it. Each test counts the signals with QSignalSpy alongside the
 * visible text.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "controls/EditSpin.h"
#include "controls/EditSuper.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

TEST(EditControlsTest, TypingKeepsOnlyAcceptedCharactersAndTellsTheOwner) {
    // Each case gives the typed keys, the text expected to survive the filter, and how many keys
    // were refused. For example, "12.5a" as an integer keeps "125" and refuses '.' and 'a'.
    struct Case {
        unsigned classes;
        const char* typed;
        const char* kept;
        int rejected;
    } const cases[] = {
        {kEditDecimal, "1.5.2", "1.52", 1},
        {kEditDecimal, "3-.-4", "3-.4", 1},
        {kEditInteger, "12.5a", "125", 2},
        {kEditLetters, "ab1c", "abc", 1},
    };
    for (const Case& c : cases) {
        EditSuper edit(nullptr, c.classes);
        // Turns off the beep so refused keys make no sound during the run.
        edit.SetBeepOnReject(false);
        QSignalSpy accepted(&edit, &EditSuper::charAccepted);
        QSignalSpy rejected(&edit, &EditSuper::charRejected);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.kept) << c.typed;
        EXPECT_EQ(rejected.count(), c.rejected) << c.typed;
        // Each surviving character emits exactly one charAccepted, so the count equals the kept
        // length: 3 for "125".
        EXPECT_EQ(accepted.count(), static_cast<int>(std::string(c.kept).size())) << c.typed;
        // Backspace is a control character and always passes.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // Backspace removes exactly one kept character, so "abc" drops to length 2.
        EXPECT_EQ(edit.text().size(), static_cast<int>(std::string(c.kept).size()) - 1);
    }
}

TEST(EditControlsTest, SpinStepsWithButtonsAndKeysWithinItsLimits) {
    EditSpin spin;
    spin.SetupSpin(kEditDecimal, 0.0f, 1.0f, 0.2f);
    spin.resize(80, 24);
    spin.show();
    QSignalSpy stepped(&spin, &EditSpin::stepped);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin.text(), "0.2");
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.text(), "0.4");
    for (int i = 0; i < 5; ++i) QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    // From 0.4 the five clicks reach 0.6, 0.8 and 1.0, and the last two stay at the maximum.
    EXPECT_EQ(spin.text(), "1.0");
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.text(), "0.8");
    // The total is 1 + 1 + 5 + 1 = 8, so stepped fires on each press, including the two pressed at
    // the limit.
    EXPECT_EQ(stepped.count(), 8);

    // An empty field stepped up with step 5 and minimum 1 shows 5.
    spin.SetupSpin(kEditInteger, 1.0f, 100.0f, 5.0f);
    spin.clear();
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin.text(), "5");

    // Disabling the spin also disables its up button, so the later click leaves the text
    // unchanged.
    spin.setEnabled(false);
    EXPECT_FALSE(spin.UpButton()->isEnabled());
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin.text(), "5");
}

TEST(EditControlsTest, LeavingTheFieldCommitsIt) {
    QWidget page;
    auto* edit = new EditSuper(&page);
    auto* other = new EditSuper(&page);
    page.show();
    page.activateWindow();
    // The window must be active before setFocus is called, or moving focus to the other edit would
    // not leave the first one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, testing::kPatienceMs));
    QSignalSpy committed(edit, &EditSuper::valueCommitted);
    edit->setFocus();
    QTest::keyClicks(edit, "42");
    other->setFocus();
    // The focus change alone, with no Enter key, commits the typed "42" once.
    EXPECT_EQ(committed.count(), 1);
}

}  // namespace
}  // namespace vantra

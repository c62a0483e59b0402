/*
 * Tests ListBoxEx together with its button strip as a two-column list of a type and a description.
 * Cells are edited in place, started by double-click, BeginEdit or the strip's new-row button.
 * Enter or loss of focus commits an edit, Escape cancels it, and an owner callback may refuse it.
 * Rows can also be deleted, moved by Alt with an arrow key, moved by strip buttons, or dragged.
 * Each change arrives as a ListBoxNotice through the notice signal, which the fixture records in
 * order, so every test checks exactly which notices were sent, including none for cancelled or
 * refused edits.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ComboBoxSuper.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

// The Samples page's list: a type column with a drop-down and an editable
// description, three samples, the strip above; notices are recorded as the
// page would receive them.
class ListBoxExTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&page);
        strip = new ListBoxButtonStrip(&page);
        list = new ListBoxEx(&page);
        layout->addWidget(strip);
        layout->addWidget(list);
        strip->SetListBox(list);
        strip->SetHeading("       Type      Description");
        // The flags are combined with OR to choose which strip buttons to create.
        strip->AddButtons(kListNewRow | kListDeleted | kListMovedUp | kListMovedDown);
        list->SetColumnCount(2);
        list->SetColumnWidth(0, 70);
        list->SetColumnEditable(1, true);
        list->EnableInPlaceEditor(1, ListBoxEx::kEditorEdit);
        // The type column edits through a drop-down whose choices are separated by '|': index 0
        // Pipes, 1 Drums, 2 Other.
        list->EnableInPlaceEditor(0, ListBoxEx::kEditorCombo, "Pipes|Drums|Other");
        list->SetEditingEnabled(true);
        // A tab separates the two columns' text within each item.
        for (const char* text : {"Pipes\tChanter", "Drums\tSnare", "Other\tClick"}) {
            const int row = list->AddItem(text);
            // Item params become 7, 8 and 9 for Chanter, Snare and Click. The delete and drag
            // notices below carry these values back, which shows each param follows its row when
            // rows move.
            list->Model().SetItemParam(row, 7 + row);
        }
        QObject::connect(list, &ListBoxEx::notice, [this](const ListBoxNotice& n) { notices.push_back(n); });
        page.resize(320, 240);
        page.show();
        page.activateWindow();
        // The page must be active so that setFocus calls and focus loss end edits as the tests
        // expect.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page, testing::kPatienceMs));
    }

    // Returns the centre of a cell, used as the click point for a given row and column.
    QPoint CellCentre(int row, int column) const { return list->ColumnRect(row, column).center(); }
    std::vector<QString> Descriptions() const {
        std::vector<QString> texts;
        // Collects the description column of every row, in the order the rows appear.
        for (int i = 0; i < list->Model().Count(); ++i) texts.push_back(list->GetItemText(i, 1));
        return texts;
    }

    QWidget page;
    ListBoxButtonStrip* strip = nullptr;
    ListBoxEx* list = nullptr;
    std::vector<ListBoxNotice> notices;
};

TEST_F(ListBoxExTest, DoubleClickEditsInPlaceAndEnterCommits) {
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    ASSERT_TRUE(list->IsEditing());
    ASSERT_TRUE(list->Editor()->isVisible());
    EXPECT_EQ(list->Editor()->text(), "Snare");
    list->Editor()->selectAll();
    QTest::keyClicks(list->Editor(), "Side drum");
    // While editing, both the description edit and the type drop-down are open, and index 2 picks
    // Other.
    list->EditorCombo()->setCurrentIndex(2);
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_FALSE(list->Editor()->isVisible());
    EXPECT_EQ(list->GetItemText(1, 1), "Side drum");
    EXPECT_EQ(list->GetItemText(1, 0), "Other");
    ASSERT_EQ(notices.size(), 1u);
    // A single Enter commits both columns of row 1 and sends one kListChanged notice, with the row
    // in both row fields.
    EXPECT_EQ(notices[0], (ListBoxNotice{kListChanged, 1, 1, 0}));
}

// The type is chosen in the drop-down with the keys; Enter there commits
// the row as Enter in the edit does, Escape there cancels.
TEST_F(ListBoxExTest, EnterInTheDropDownCommitsAndEscapeCancels) {
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
    ASSERT_TRUE(list->IsEditing());
    ComboBoxSuper* combo = list->EditorCombo();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_FALSE(combo->isEditable()) << "a type is chosen, never typed";
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    // Down moves from Pipes to Drums. Enter in the drop-down then ends editing as Enter in the
    // edit does.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(list->GetItemText(0, 0), "Drums");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (ListBoxNotice{kListChanged, 0, 0, 0}));

    // BeginEdit returns true once the editors are open on row 2.
    ASSERT_TRUE(list->BeginEdit(2, 1));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(2, 0), "Other");
    // The Escape after Up restores Other and adds no notice, so only the first notice remains.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ListBoxExTest, ClickingElsewhereCommitsAndEscapeCancels) {
    ASSERT_TRUE(list->BeginEdit(0, 1));
    list->Editor()->setText("Practice chanter");
    // Moving focus to a strip button commits the edit, with no key press needed.
    strip->GetButton(kListMovedDown)->setFocus();  // the focus leaves the editors
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetItemText(0, 1), "Practice chanter");

    ASSERT_TRUE(list->BeginEdit(2, 1));
    list->Editor()->setText("Metronome");
    QTest::keyClick(list->Editor(), Qt::Key_Escape);
    EXPECT_EQ(list->GetItemText(2, 1), "Click");
    // The Escape restores "Click", and the cancel sends nothing, so only the first commit's notice
    // remains.
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ListBoxExTest, TheOwnerMayRefuseACommit) {
    // The callback refuses the text "Snare", so Enter below leaves "Click" in place and no notice
    // is sent.
    list->SetAcceptEdit([](int, const QString& text) { return text != "Snare"; });
    ASSERT_TRUE(list->BeginEdit(2, 1));
    list->Editor()->setText("Snare");
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(2, 1), "Click");
    EXPECT_TRUE(notices.empty());
}

TEST_F(ListBoxExTest, TheStripsNewRowIsToldOnlyOnceCommitted) {
    QTest::mouseClick(strip->GetButton(kListNewRow), Qt::LeftButton);
    ASSERT_TRUE(list->IsEditing());
    // The new row is announced at once with kListNewRow, before anything is typed into it.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].id, kListNewRow);
    QTest::keyClicks(list->Editor(), "half");
    QTest::keyClick(list->Editor(), Qt::Key_Escape);
    EXPECT_EQ(list->Model().Count(), 3) << "a cancelled new row goes away";

    QTest::mouseClick(strip->GetButton(kListNewRow), Qt::LeftButton);
    QTest::keyClicks(list->Editor(), "Drones");
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(list->Model().Count(), 4);
    // The committed new row reports -1 as its former row and 3 as its index.
    EXPECT_EQ(notices.back(), (ListBoxNotice{kListChanged, -1, 3, 0}));
}

TEST_F(ListBoxExTest, DeleteAndMovesFromKeysAndStripAreTold) {
    list->SetCurrentRow(0);
    list->setFocus();
    // Alt+Down moves the current row, Chanter, down by one.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Descriptions(), (std::vector<QString>{"Snare", "Chanter", "Click"}));
    QTest::mouseClick(strip->GetButton(kListMovedUp), Qt::LeftButton);
    EXPECT_EQ(Descriptions(), (std::vector<QString>{"Chanter", "Snare", "Click"}));
    QTest::mouseClick(strip->GetButton(kListMovedUp), Qt::LeftButton);  // already first: nothing
    list->SetCurrentRow(2);
    QTest::mouseClick(strip->GetButton(kListDeleted), Qt::LeftButton);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0], (ListBoxNotice{kListMovedDown, 0, 1, 0}));
    EXPECT_EQ(notices[1], (ListBoxNotice{kListMovedUp, 1, 0, 0}));
    // The moves report the from and to rows. The delete reports row 2 and the param of Click,
    // which is 9.
    EXPECT_EQ(notices[2], (ListBoxNotice{kListDeleted, 2, -1, 9}));

    // Delete removes the last edited row, and says so.
    ASSERT_TRUE(list->BeginEdit(1, 1));
    // Cancelling still leaves row 1 as the last edited row, which the Delete below then removes.
    list->EndEdit(false);
    notices.clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(notices.size(), 1u);
    // Row 1 now holds Snare, whose param is 8, so the notice carries 8.
    EXPECT_EQ(notices[0], (ListBoxNotice{kListDeleted, 1, -1, 8}));
    EXPECT_EQ(Descriptions(), (std::vector<QString>{"Chanter"}));
}

TEST_F(ListBoxExTest, DraggingARowReordersAndTellsTheOwner) {
    const QPoint from = CellCentre(0, 1);
    const QPoint to(from.x(), list->RowRect(2).bottom() - 2);  // the lower half of the last row
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    // The move event reports the left button as held, so the list treats it as a drag rather than
    // a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), list->viewport()->mapToGlobal(QPointF(to)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(Descriptions(), (std::vector<QString>{"Snare", "Click", "Chanter"}));
    ASSERT_EQ(notices.size(), 1u);
    // A drag is reported as kListChanged from row 0 to row 2, not as a move notice.
    EXPECT_EQ(notices[0], (ListBoxNotice{kListChanged, 0, 2, 0}));
    EXPECT_EQ(list->Model().GetItemParam(2), 7) << "the row keeps its owner's value";
}

// Clicks, the arrow keys and moves say the new current row, once each.
TEST_F(ListBoxExTest, TheCurrentRowIsToldWhenItChanges) {
    std::vector<int> told;
    QObject::connect(list, &ListBoxEx::currentRowChanged, [&](int row) { told.push_back(row); });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    // Clicking the same row again, even in another column, sends no signal.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(1, 0));  // the same row again
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);  // already the last row
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    // The first 1 comes from the click. The 2 comes from Down, and the second Down at the last row
    // adds nothing. The final 1 comes from Alt+Up, which moves Click up to row 1.
    EXPECT_EQ(told, (std::vector<int>{1, 2, 1}));
}

TEST_F(ListBoxExTest, StripButtonsStayAtTheRightEdge) {
    page.resize(500, 240);
    QApplication::processEvents();
    const QToolButton* down = strip->GetButton(kListMovedDown);
    const QToolButton* fresh = strip->GetButton(kListNewRow);
    // After the page widens, the down button stays 3 pixels in from the strip's right edge.
    EXPECT_EQ(down->geometry().right(), strip->width() - 3);
    EXPECT_LT(fresh->x(), down->x());
}

}  // namespace
}  // namespace vantra

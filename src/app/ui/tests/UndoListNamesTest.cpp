// The toolbar's Undo and Redo lists show one line for each thing the user
// did, named by the edit it makes: a tune written and changed with the keys,
// the mouse, the menus and the sheets, each action looked up in the Undo
// list as a user opens it, and the Redo list after an Undo. A note typed
// over selected notes replaces them as a paste does ("Paste Note"), and a
// cut is a copy and a deletion ("Delete Note").
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/TuneWindow.h"
#include "controls/ComboBoxSuper.h"
#include "prefs/BarPages.h"
#include "prefs/NotePropertiesPageWidget.h"
#include "prefs/NotePropertiesSheet.h"
#include "prefs/StaffPage.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::Key;
using testing::Settle;
using testing::TypeKeys;

class UndoListNames : public testing::NewTuneTest {
protected:
    // The lines of the toolbar's Undo or Redo list, as its arrow shows it.
    std::vector<std::string> ListLines(bool redo) {
        auto* button = h.App().Frame()->findChild<QToolButton*>(redo ? "RedoButton" : "UndoButton");
        std::vector<std::string> lines;
        if (button == nullptr) {
            ADD_FAILURE() << "no history button";
            return lines;
        }
        h.App().UpdateUi();
        bool shown = false;
        testing::ChooseFromHistoryList(button, 0, [&](QMenu& list) {
            shown = true;
            for (const QAction* line : list.actions()) lines.push_back(line->text().toStdString());
        });
        EXPECT_TRUE(shown) << "the list did not open";
        keys->setFocus();
        Settle();
        return lines;
    }

    CNote* Note(const CBar& of, int index) {
        return of.m_notes.GetAt(of.m_notes.FindIndex(static_cast<size_t>(index)));
    }

    // A note's head dragged a step of the staff up with the mouse.
    void DragHeadUp(const CNote& note) {
        view->viewport()->repaint();
        Settle();
        const Rect head = view->View().LogicalToDevice(note.m_hotSpots[0]).Normalized();
        const QPoint from((head.left + head.right) / 2, (head.top + head.bottom) / 2);
        const int line = view->View()
                             .LogicalToDevice(Rect(0, 0, 0, -static_cast<int>(note.GetBar()->GetStaff()->m_lineSpace)))
                             .Normalized()
                             .Height();
        const QPoint to = from - QPoint(0, line / 2 + 1);
        QTest::mouseMove(keys, from + QPoint(1, 0));
        QTest::mouseMove(keys, from);
        Settle();
        QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = QPointF(from) + QPointF(to - from) * step / 4.0;
            QMouseEvent move(QEvent::MouseMove, at, keys->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(keys, &move);
            Settle();
        }
        QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, to);
        Settle();
    }

    // A menu item clicked, the sheet it opens (if any) accepted.
    void FromMenu(const QString& menu, const QString& item) {
        QPointer<QTimer> watch = testing::WhenShown(
            [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
            [](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
        EXPECT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), menu, item)) << item.toStdString();
        Settle();
        if (watch) watch->stop();
        keys->setFocus();
        Settle();
    }
};

// Every kind of edit a user makes is one line of the Undo list, named for
// what was done; the Redo list names the step an Undo took back alike.
TEST_F(UndoListNames, EachActionIsOneLineNamedForWhatTheUserDid) {
    CStaff& line = *const_cast<CStaff*>(staff);
    struct Action {
        const char* did;
        std::function<void()> act;
        const char* name;
    };
    const std::vector<Action> actions = {
        {"a letter typed", [&] { TypeKeys(keys, "Ctrl+8 D"); }, "Insert Note"},
        {"a doubling typed with its note", [&] { TypeKeys(keys, "Ctrl+E D E"); }, "Insert Note"},
        {"a gracenote typed", [&] { TypeKeys(keys, "Ctrl+G A"); }, "Insert Note"},
        {"a letter typed over a clicked note",
         [&] {
             testing::ClickNoteHead(*view, *line.GetFirstBar()->m_notes.GetHead());
             TypeKeys(keys, "F");
         },
         "Paste Note"},
        {"a dot typed on the current note", [&] { TypeKeys(keys, "."); }, "Modify Note"},
        {"a head dragged a step up", [&] { DragHeadUp(*line.GetFirstBar()->m_notes.GetHead()); }, "Modify Note"},
        {"Manual Beam (Ctrl+M)",
         [&] {
             testing::ClickNoteHead(*view, *line.GetFirstBar()->m_notes.GetHead());
             Key(keys, Qt::Key_Escape);
             TypeKeys(keys, "Ctrl+M");
         },
         "Modify Note"},
        {"the note sheet's OK",
         [&] {
             testing::ClickNoteHead(*view, *line.GetFirstBar()->m_notes.GetHead());
             testing::Properties(*view, [](QDialog& sheet) {
                 auto* notes = qobject_cast<NotePropertiesSheet*>(&sheet);
                 ASSERT_NE(notes, nullptr);
                 QWidget* tie = notes->PropertiesPage()->OptionBox(NotePropertiesPage::kTie);
                 QTest::mouseClick(tie, Qt::LeftButton, Qt::NoModifier, QPoint(6, tie->height() / 2));
             });
         },
         "Modify Note"},
        {"a clicked note deleted",
         [&] {
             testing::ClickNoteHead(*view, *line.GetFirstBar()->m_notes.GetTail());
             Key(keys, Qt::Key_Delete);
         },
         "Delete Note"},
        {"Backspace after a note", [&] { Key(keys, Qt::Key_Backspace); }, "Delete Note"},
        {"a clicked note cut",
         [&] {
             testing::ClickNoteHead(*view, *line.GetFirstBar()->m_notes.GetTail());
             TypeKeys(keys, "Ctrl+X");
         },
         "Delete Note"},
        {"the note pasted", [&] { TypeKeys(keys, "Ctrl+V"); }, "Paste Note"},
        {"Insert > Bar", [&] { FromMenu("&Insert", "&Bar"); }, "Insert Bar"},
        {"the bar sheet's OK",
         [&] {
             CBar* second = line.GetNextBar(line.GetFirstBar());
             view->View().SelectBarAt(
                 view->View().LogicalToDevice(Point(second->m_rect.left + 30, second->m_rect.top - 10)), true);
             testing::Properties(*view, [](QDialog& sheet) {
                 auto* page = sheet.findChild<BarPage*>();
                 ASSERT_NE(page, nullptr);
                 page->BarLineCombo()->setCurrentIndex(CBar::kBarLineRightRepeat);
             });
         },
         "Modify Bar"},
        {"a selected bar deleted",
         [&] {
             CBar* last = line.GetLastBar();
             view->View().SelectBarAt(
                 view->View().LogicalToDevice(Point(last->m_rect.left + 30, last->m_rect.top - 10)), true);
             Key(keys, Qt::Key_Delete);
         },
         "Delete Bar"},
        {"the staff sheet's OK",
         [&] {
             view->View().SelectStaffAt(
                 view->View().LogicalToDevice(Point(line.m_rect.left + 20, line.m_rect.top - 20)));
             testing::Properties(*view, [](QDialog& sheet) {
                 auto* page = sheet.findChild<StaffPage*>();
                 ASSERT_NE(page, nullptr);
                 page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText("6/8"));
             });
         },
         "Modify Staff"},
        {"Insert > Title", [&] { FromMenu("&Insert", "&Title"); }, "Insert Title"},
        {"Insert > Staff", [&] { FromMenu("&Insert", "&Staff"); }, "Insert Staff"},
        {"Insert > Drum Staffs under the Pipes", [&] { FromMenu("&Insert", "&Drum Staffs under the Pipes"); },
         "Insert Staff"},
        {"Insert > Bar in the band's pipes, the drums taking a bar under it",
         [&] {
             ASSERT_TRUE(line.IsContinuedByNext()) << "no drums under the pipes";
             const CStaff* drums = nullptr;
             const CStaff* before = nullptr;
             for (const auto& each : view->View().GetDocument().m_staffs) {
                 if (before == &line) drums = each.get();
                 before = each.get();
             }
             ASSERT_TRUE(drums != nullptr && drums->IsDrumStaff());
             const size_t drumBars = drums->m_bars.GetCount();
             testing::ClickInBar(*view, *line.GetFirstBar());
             FromMenu("&Insert", "&Bar");
             EXPECT_EQ(drums->m_bars.GetCount(), drumBars + 1) << "the drums took no bar under the new one";
         },
         "Insert Bar"},
    };
    // The new tune's staff is the first step.
    size_t lines = ListLines(false).size();
    ASSERT_EQ(lines, 1u);
    for (const Action& a : actions) {
        SCOPED_TRACE(a.did);
        Key(keys, Qt::Key_Escape);
        a.act();
        if (HasFatalFailure()) return;
        const std::vector<std::string> undo = ListLines(false);
        ASSERT_EQ(undo.size(), lines + 1) << "one line for the action";
        EXPECT_EQ(undo.front(), a.name);
        lines = undo.size();
    }
    // Taken back from the list one by one, each step shows at the top of
    // the Redo list under its own name.
    for (auto a = actions.rbegin(); a != actions.rend() && !HasFailure(); ++a) {
        SCOPED_TRACE(a->did);
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        const std::vector<std::string> redo = ListLines(true);
        ASSERT_FALSE(redo.empty());
        EXPECT_EQ(redo.front(), a->name);
    }
}

}  // namespace
}  // namespace vantra

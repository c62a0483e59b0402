// The mouse on the paper of a score: a press anywhere but on a note's head
// (between the staff lines, below a staff) starts a rubber band that
// selects what it covers; a click there without a drag still selects the
// note of that column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <vector>

#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/TuneWindow.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::TypeKeys;

std::vector<CNote*> NotesOf(const CBar& bar) {
    std::vector<CNote*> notes;
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    return notes;
}

class RubberBandSelectionTest : public testing::NewTuneTest {
protected:
    Rect Device(const Rect& logical) { return view->View().LogicalToDevice(logical).Normalized(); }

    // The y at x where the mouse stands on the pitch.
    int PitchY(int x, int pitch) {
        const Rect box = Device(staff->m_rect);
        for (int y = box.top; y < box.bottom; ++y) {
            if (view->View().PitchAtPoint(Point(x, y)) == pitch) return y;
        }
        return -1;
    }

    // A press, a drag in small moves and a release.
    void Band(QPoint from, QPoint to) {
        QTest::mouseMove(keys, from);
        QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, from);
        Settle();
        for (int step = 1; step <= 5; ++step) {
            const QPointF at(from.x() + (to.x() - from.x()) * step / 5.0, from.y() + (to.y() - from.y()) * step / 5.0);
            QMouseEvent move(QEvent::MouseMove, at, keys->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(keys, &move);
            Settle();
            if (step == 3) {
                banding = banding && view->View().IsBanding();
                drawnBand = view->View().BandDeviceRect();
            }
        }
        QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, to);
        Settle();
    }

    bool banding = true;
    Rect drawnBand;
};

// A band from the paper between the lines or below the staff, dragged over
// the second and third notes, selects them; pressed and let go there
// without a drag, the click selects the note of the column.
TEST_F(RubberBandSelectionTest, ABandFromThePaperBetweenOrBelowTheLinesSelectsTheNotesItCovers) {
    struct Case {
        const char* name;
        bool belowTheStaff;  // else in the E space, between the top lines
    };
    const Case cases[] = {{"between the lines", false}, {"below the staff", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewTune());
        TypeKeys(keys, "Ctrl+8 F B A C Escape");
        const std::vector<CNote*> notes = NotesOf(*bar);
        ASSERT_EQ(notes.size(), 4u);
        view->viewport()->repaint();
        Settle();
        const Rect second = Device(notes[1]->m_hotSpots[0]);
        const Rect third = Device(notes[2]->m_hotSpots[0]);
        // In the second note's column, away from its head (a B on the
        // middle line).
        const int x = (second.left + second.right) / 2;
        const int y = c.belowTheStaff ? Device(staff->m_rect).bottom - 5 : PitchY(x, 9);
        ASSERT_GE(y, 0);
        const QPoint start(x, y);
        ASSERT_EQ(view->View().StaffFromPoint(Point(start.x(), start.y())), staff) << "a press on the staff's paper";
        // To the third note's column, above the staff.
        const QPoint end((third.left + third.right) / 2, Device(staff->m_rect).top + 2);

        banding = true;
        Band(start, end);
        EXPECT_TRUE(banding) << "a band is drawn while the mouse moves";
        EXPECT_FALSE(drawnBand.IsRectEmpty());
        const ViewSelection& selection = view->View().Selection();
        EXPECT_EQ(selection.kind, CVantraView::kKindNotes);
        EXPECT_EQ(selection.first, notes[1]);
        EXPECT_EQ(selection.count, 2);

        Key(keys, Qt::Key_Escape);
        ASSERT_FALSE(selection.IsActive());
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint((third.left + third.right) / 2, y));
        Settle();
        EXPECT_EQ(selection.kind, CVantraView::kKindNotes) << "a click without a drag selects the column's note";
        EXPECT_EQ(selection.first, notes[2]);
        EXPECT_EQ(selection.count, 1);
    }
}

}  // namespace
}  // namespace vantra

// A pipe note's head dragged up or down with the mouse takes its gracenotes
// along by the table of embellishments, one step per move: the group keeps
// the shape it had on its new melody note, or, where the table knows no
// neighbour, its pitches. Ctrl held during the move takes the table's
// second match. One Undo takes the whole drag back.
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
using testing::BarPitches;
using testing::Settle;
using testing::TypeKeys;

constexpr int kLowG = 4, kLowA = 5, kD = 8, kE = 9, kF = 10, kHighG = 11;

// The notes of the bar that carry the sharp: the pipes' C and F always do.
std::vector<bool> Sharps(const CBar& bar) {
    std::vector<bool> sharps;
    for (const auto& note : bar.m_notes) sharps.push_back((note->m_flags & CNote::kMaskAccidental) != 0);
    return sharps;
}

std::vector<bool> SharpsOfPitches(const std::vector<int>& pitches) {
    std::vector<bool> sharps;
    for (int pitch : pitches) sharps.push_back(pitch == 7 || pitch == kF);
    return sharps;
}

class EmbellishmentDragTest : public testing::NewTuneTest {
protected:
    // A point above or below the head's centre where the mouse stands on
    // the pitch; null when none does.
    QPoint PitchPoint(QPoint from, int pitch) {
        const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
        for (int y = box.top - box.Height(); y < box.bottom + box.Height(); ++y) {
            if (view->View().PitchAtPoint(Point(from.x(), y)) == pitch) return QPoint(from.x(), y);
        }
        return {};
    }

    // The melody note's head pressed, moved one step up (+1) or down (-1)
    // in small moves with the keys held, and let go.
    void DragMelodyOneStep(int direction, Qt::KeyboardModifiers held) {
        CNote* melody = bar->m_notes.GetTail();
        view->viewport()->repaint();
        const Rect head = view->View().LogicalToDevice(melody->m_hotSpots[0]).Normalized();
        const QPoint from((head.left + head.right) / 2, (head.top + head.bottom) / 2);
        // The pitch a step the other way is found where the one asked for
        // stands under a title's box: the step is as long either way.
        QPoint to = PitchPoint(from, melody->m_pitch + direction);
        if (to.isNull()) {
            const QPoint back = PitchPoint(from, melody->m_pitch - direction);
            ASSERT_FALSE(back.isNull());
            to = QPoint(from.x(), 2 * from.y() - back.y());
        }
        // The pointer comes to the head first, so that it lights.
        QTest::mouseMove(keys, from + QPoint(1, 0));
        QTest::mouseMove(keys, from);
        Settle();
        QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, from);
        Settle();
        ASSERT_TRUE(view->View().IsDraggingNote());
        for (int step = 1; step <= 4; ++step) {
            const QPointF at(from.x(), from.y() + (to.y() - from.y()) * step / 4);
            QMouseEvent move(QEvent::MouseMove, at, keys->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, held);
            QApplication::sendEvent(keys, &move);
            Settle();
        }
        QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, to);
        Settle();
    }
};

// The table's own cases: each group typed gracenote by gracenote, its
// melody note dragged one step.
TEST_F(EmbellishmentDragTest, ADraggedMelodyNoteMovesItsGroupByTheTable) {
    struct Case {
        const char* name;
        const char* keys;  // typed after the quaver value
        int direction;
        Qt::KeyboardModifiers held;
        std::vector<int> typed;
        std::vector<int> dragged;
    };
    const std::vector<int> gfg = {kHighG, kF, kHighG, kF};
    const Case cases[] = {
        {"low G, D, low G up: low A, D, low A", "Ctrl+G G Ctrl+G D G", +1, Qt::NoModifier,
         {kLowG, kD, kLowG}, {kLowA, kD, kLowA}},
        {"F, high G, F up: no neighbour, the pitches stay", "Ctrl+G F Ctrl+G Shift+G F", +1, Qt::NoModifier,
         {kF, kHighG, kF}, {kF, kHighG, kF}},
        {"high G, F, high G, F down: the E doubling", "Ctrl+G Shift+G Ctrl+G F Ctrl+G Shift+G F", -1,
         Qt::NoModifier, gfg, {kHighG, kE, kF, kE}},
        {"high G, F, high G, F down with Ctrl: the second match has no lower neighbour",
         "Ctrl+G Shift+G Ctrl+G F Ctrl+G Shift+G F", -1, Qt::ControlModifier, gfg, gfg},
        {"high G, F, high G down: a note goes in, the F doubling", "Ctrl+G Shift+G Ctrl+G F Shift+G", -1,
         Qt::NoModifier, {kHighG, kF, kHighG}, gfg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewTune());
        TypeKeys(keys, QString("Ctrl+8 ") + c.keys + " Escape");
        ASSERT_EQ(BarPitches(bar), c.typed);
        ASSERT_NO_FATAL_FAILURE(DragMelodyOneStep(c.direction, c.held));
        EXPECT_EQ(BarPitches(bar), c.dragged);
        EXPECT_EQ(Sharps(*bar), SharpsOfPitches(c.dragged)) << "C and F carry the sharp, no other pitch";
        EXPECT_EQ(bar->m_notes.GetTail()->m_duration, 8) << "the melody note keeps its value";
        if (c.dragged == c.typed) continue;
        TypeKeys(keys, "Ctrl+Z");
        EXPECT_EQ(BarPitches(bar), c.typed) << "one Undo takes the whole drag back";
        EXPECT_EQ(Sharps(*bar), SharpsOfPitches(c.typed));
        TypeKeys(keys, "Ctrl+Y");
        EXPECT_EQ(BarPitches(bar), c.dragged) << "one Redo gives it again";
    }
}

// A drag that goes on moves the group step by step: a doubling on low A
// dragged three steps up is the doubling on D, and the note inserted on
// the way down from a high G doubling is taken out again on the way back.
TEST_F(EmbellishmentDragTest, AGroupFollowsEveryStepOfALongerDrag) {
    TypeKeys(keys, "Ctrl+8 Ctrl+E D A Escape");
    ASSERT_EQ(BarPitches(bar), (std::vector<int>{kHighG, kLowA, kD, kLowA}));
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(DragMelodyOneStep(+1, Qt::NoModifier));
    EXPECT_EQ(BarPitches(bar), (std::vector<int>{kHighG, kD, 9, kD})) << "the doubling on D";

    ASSERT_NO_FATAL_FAILURE(NewTune());
    TypeKeys(keys, "Ctrl+8 Ctrl+G Shift+G Ctrl+G F Shift+G Escape");
    const std::vector<int> typed = {kHighG, kF, kHighG};
    ASSERT_EQ(BarPitches(bar), typed);
    ASSERT_NO_FATAL_FAILURE(DragMelodyOneStep(-1, Qt::NoModifier));
    ASSERT_EQ(BarPitches(bar), (std::vector<int>{kHighG, kF, kHighG, kF}));
    ASSERT_NO_FATAL_FAILURE(DragMelodyOneStep(+1, Qt::NoModifier));
    EXPECT_EQ(BarPitches(bar), typed) << "back up, the F doubling is the high G doubling again";
    TypeKeys(keys, "Ctrl+Z");
    EXPECT_EQ(BarPitches(bar), (std::vector<int>{kHighG, kF, kHighG, kF})) << "Undo takes one drag back";
    TypeKeys(keys, "Ctrl+Z");
    EXPECT_EQ(BarPitches(bar), typed);
}

}  // namespace
}  // namespace vantra

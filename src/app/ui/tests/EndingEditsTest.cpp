// Edits inside and around a tune's endings, made with real keys and clicks
// on the score window: the first note of an ending deleted and typed
// again, notes placed with the mouse at an ending's end, bars inserted at
// the end of a full line with an ending waiting for its note.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PlayingOrder.h"
#include "score/model/TextHelpers.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/SelectionPicture.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::TypeKeys;

constexpr int kA = 5, kB = 6, kC = 7, kD = 8, kE = 9, kF = 10, kHighG = 11;

// The low half of every note's marks in a bar, in order.
std::vector<uint32_t> Marks(const CBar& bar) {
    std::vector<uint32_t> marks;
    for (const auto& note : bar.m_notes) marks.push_back(note->m_markWord & 0xFFFF);
    return marks;
}

// Each number of a bar's notes as pitch and duration.
std::vector<std::pair<int, int>> Notes(const CBar& bar) {
    std::vector<std::pair<int, int>> notes;
    for (const auto& note : bar.m_notes) notes.emplace_back(note->m_pitch, note->m_duration);
    return notes;
}

// The program started with a new tune of one staff (2/4, four bars), the
// caret in its first bar and the keys going to the score.
class EndingEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        ASSERT_NO_FATAL_FAILURE(NewTune());
    }

    // Another new tune, in a window of its own.
    void NewTune() {
        view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
        staff = nullptr;
        bars.clear();
        for (const auto& staff : view->View().GetDocument().m_staffs) {
            if (!staff->IsTitleStaff() && this->staff == nullptr) this->staff = staff.get();
        }
        ASSERT_NE(staff, nullptr);
        for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
        ASSERT_EQ(bars.size(), 4u);
    }

    // The point at x (device) of a bar where the mouse enters the pitch;
    // null when none does.
    QPoint PitchPoint(const CBar& bar, int x, int pitch) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        for (int y = box.top - box.Height(); y < box.bottom + box.Height(); ++y) {
            if (view->View().PitchAtPoint(Point(x, y)) == pitch) return QPoint(x, y);
        }
        return {};
    }

    // A click with the tool in hand at a share of the bar's width across,
    // at the pitch.
    void ClickAt(const CBar& bar, double across, int pitch) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        const QPoint at = PitchPoint(bar, box.left + static_cast<int>(box.Width() * across), pitch);
        ASSERT_FALSE(at.isNull());
        QTest::mouseMove(keys, at);
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }

    void ClickBar(const CBar& bar) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint((box.left + box.right) / 2, box.bottom - 3));
        Settle();
    }

    void ClickHead(const CNote& note) { testing::ClickNoteHead(*view, note); }

    QString Status() { return h.App().Frame()->StatusPane(0)->text(); }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    CStaff* staff = nullptr;
    std::vector<CBar*> bars;
};

// How often a bar's last note is played from the tune's start.
int TimesPlayed(const CVantraDoc& doc, const CBar& bar) {
    const std::vector<const CNote*> played = PlayingOrder::Of(doc.m_staffs).Notes();
    return static_cast<int>(std::count(played.begin(), played.end(), bar.m_notes.GetTail()));
}

constexpr uint32_t kOpensSecond = kEndingSecond | CNote::kMarkOpenEnd;
constexpr uint32_t kCloses = CNote::kMarkOpenStart;

// The first note of a second ending deleted, with Delete after a click on
// it or with the Delete tool: the note now first opens the ending, so the
// bar still plays the second time only, and the note typed back in front
// of it takes the ending over again. One Undo each brings back what was.
TEST_F(EndingEditsTest, AnEndingsFirstNoteDeletedLeavesTheEndingOnTheNextNote) {
    struct Case {
        const char* how;
        bool tool;
    };
    for (const Case& c : {Case{"Delete after a click", false}, Case{"the Delete tool", true}}) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(NewTune());
        TypeKeys(keys, "Ctrl+8 A B C D Ctrl+B Shift+! E F G A Ctrl+B Shift+@ B C D E Ctrl+B 6 Escape");
        CBar& second = *bars[2];
        const CVantraDoc& doc = view->View().GetDocument();
        ASSERT_EQ(Marks(second), (std::vector<uint32_t>{kOpensSecond, 0, 0, kCloses}));
        ASSERT_EQ(TimesPlayed(doc, second), 1);
        const std::vector<int> typed = testing::BarPitches(&second);

        if (c.tool) {
            testing::ChooseTool(h, "Delete");
            ClickHead(*second.m_notes.GetHead());
            Key(keys, Qt::Key_Escape);
        } else {
            ClickHead(*second.m_notes.GetHead());
            Key(keys, Qt::Key_Delete);
        }
        EXPECT_EQ(testing::BarPitches(&second), (std::vector<int>{kC, kD, kE}));
        EXPECT_EQ(Marks(second), (std::vector<uint32_t>{kOpensSecond, 0, kCloses})) << "the C opens the ending";
        EXPECT_EQ(TimesPlayed(doc, second), 1) << "the bar plays the second time only";

        Key(keys, Qt::Key_B);
        EXPECT_EQ(testing::BarPitches(&second), typed) << "the B went back in front of the C";
        EXPECT_EQ(Marks(second), (std::vector<uint32_t>{kOpensSecond, 0, 0, kCloses})) << "the B opens it again";
        EXPECT_EQ(TimesPlayed(doc, second), 1);

        TypeKeys(keys, "Ctrl+Z");
        EXPECT_EQ(Marks(second), (std::vector<uint32_t>{kOpensSecond, 0, kCloses})) << "one Undo takes the B";
        TypeKeys(keys, "Ctrl+Z");
        EXPECT_EQ(testing::BarPitches(&second), typed) << "one Undo brings the deleted B back";
        EXPECT_EQ(Marks(second), (std::vector<uint32_t>{kOpensSecond, 0, 0, kCloses}));
    }
}

// Notes placed with the mouse at the end of an ending close it on their
// last melody note, as typed notes do, also when a gracenote before it
// came first (typed, or placed with the Gracenote tool): the close
// stayed on the gracenote, and the bracket stopped short of the note.
TEST_F(EndingEditsTest, NotesPlacedWithTheMouseCloseTheEndingOnTheMelodyNote) {
    struct Case {
        const char* how;
        CBar* bar;
        std::function<void()> gracenote;
    };
    const std::vector<Case> cases = {
        {"a gracenote typed", bars[1], [&] { TypeKeys(keys, "Ctrl+G Shift+G"); }},
        {"a gracenote placed with the Gracenote tool", bars[2],
         [&] {
             testing::ChooseTool(h, "Gracenote");
             ClickAt(*bars[2], 0.95, kHighG);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ClickBar(*c.bar);
        TypeKeys(keys, "Ctrl+8 Ctrl+B Shift+@ E F G");
        c.gracenote();
        testing::ChooseTool(h, "Quaver");
        ClickAt(*c.bar, 0.97, kA);
        ASSERT_EQ(Notes(*c.bar), (std::vector<std::pair<int, int>>{{kE, 8}, {kF, 8}, {4, 8}, {kHighG, 1}, {kA, 8}}));
        EXPECT_EQ(Marks(*c.bar), (std::vector<uint32_t>{kOpensSecond, 0, 0, 0, kCloses}));
        Key(keys, Qt::Key_Escape);
    }
}

// Insert > Bar at the end of a full line, with a second ending keyed for
// the next note (the status bar named the command for it): the ending
// waits for the first note typed in the new bar, which opens it. (The
// insertion forgot it, and the bar played on both passes.)
TEST_F(EndingEditsTest, ABarInsertedAtAFullLinesEndKeepsThePendingEnding) {
    TypeKeys(keys, "Ctrl+8 A B C D E F G A B C D E F G A B Ctrl+B Shift+@");
    ASSERT_TRUE(Status().contains("Ctrl+Shift+B")) << Status().toStdString();
    testing::WhenNextDialogShows();
    testing::TypeInWindow(view, "Ctrl+Shift+B Return");
    ASSERT_EQ(staff->m_bars.GetCount(), 5u);
    keys->setFocus();
    TypeKeys(keys, "C D E F");
    const CBar& added = *staff->GetLastBar();
    EXPECT_EQ(testing::BarPitches(&added), (std::vector<int>{kC, kD, kE, kF}));
    EXPECT_EQ(Marks(added), (std::vector<uint32_t>{kOpensSecond, 0, 0, kCloses}));
    for (const CBar* bar : bars) EXPECT_EQ(Marks(*bar), std::vector<uint32_t>(4, 0)) << "the bars before";
    // The line stays inside the page.
    const Rect page = view->View().GetDocument().m_printRect;
    for (const auto& bar : staff->m_bars) EXPECT_LE(bar->m_rect.right, page.right);
}

// A gracenote typed in front of the staff's first note (Home, Right,
// Ctrl+G and its letter) in a tune that opens with a start repeat goes in
// front of that note, in its bar, not into the empty bar that holds the
// repeat sign before it.
TEST_F(EndingEditsTest, AGracenoteTypedBeforeTheStaffsFirstNoteGoesWithThatNote) {
    TypeKeys(keys, "Home Ctrl+B 7 Ctrl+8 A B C D E Escape");
    ASSERT_EQ(staff->m_bars.GetCount(), 5u);
    CBar* repeat = staff->GetFirstBar();
    CBar* first = staff->GetNextBar(repeat);
    ASSERT_TRUE(repeat->HasNoNotes());
    ASSERT_EQ(testing::BarPitches(first), (std::vector<int>{kA, kB, kC, kD}));
    TypeKeys(keys, "Home Right Ctrl+G Shift+G");
    EXPECT_TRUE(repeat->HasNoNotes()) << "nothing before the repeat";
    EXPECT_EQ(Notes(*first), (std::vector<std::pair<int, int>>{{kHighG, 1}, {kA, 8}, {kB, 8}, {kC, 8}, {kD, 8}}));
}

// The picture a copy offers of selected notes, and of selected bars,
// holds the first notehead whole: white beside it, and no ink but the
// staff's lines at the picture's left edge in the rows of that head.
TEST_F(EndingEditsTest, TheCopiedPictureHoldsTheFirstNoteheadWhole) {
    TypeKeys(keys, "Ctrl+8 A B C D E F G A Escape");
    const auto selectNotes = [&] {
        ClickHead(*bars[1]->m_notes.GetHead());
        TypeKeys(keys, "Shift+Right Shift+Right");
    };
    const auto selectBars = [&] {
        view->viewport()->repaint();
        const Rect b1 = view->View().LogicalToDevice(bars[0]->m_rect).Normalized();
        const Rect b2 = view->View().LogicalToDevice(bars[1]->m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, QPoint(b1.left + b1.Width() / 2, b1.top + 3));
        QTest::mouseClick(keys, Qt::LeftButton, Qt::ShiftModifier, QPoint(b2.left + b2.Width() / 2, b2.top + 3));
        Settle();
    };
    struct Case {
        const char* what;
        std::function<void()> select;
        const CNote* head;
    };
    const std::vector<Case> cases = {
        {"three notes from a clicked head", selectNotes, bars[1]->m_notes.GetHead()},
        {"two bars", selectBars, bars[0]->m_notes.GetHead()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Key(keys, Qt::Key_Escape);
        c.select();
        ASSERT_TRUE(view->View().Selection().IsActive());
        const SelectionPicture::Pictures pictures = SelectionPicture::Of(view->View());
        const QImage png = QImage::fromData(pictures.png, "PNG");
        ASSERT_FALSE(png.isNull());
        Size pixels;
        const SurfaceMapping mapping = view->View().PictureMapping(pictures.area, SelectionPicture::kDpi, pixels);
        const Rect head = c.head->m_hotSpots[0].Normalized();
        const PointF topLeft = mapping.ToDevice(head.left, head.top);
        const PointF bottomRight = mapping.ToDevice(head.right, head.bottom);
        EXPECT_GE(topLeft.x, (bottomRight.x - topLeft.x) / 4) << "white before the head";
        const auto dark = [&](int x, int y) { return qGray(png.pixel(x, y)) < 128; };
        const int top = std::max(0, static_cast<int>(std::min(topLeft.y, bottomRight.y)));
        const int bottom = std::min(png.height() - 1, static_cast<int>(std::max(topLeft.y, bottomRight.y)));
        for (int y = top; y <= bottom; ++y) {
            int inRow = 0;
            for (int x = 0; x < png.width(); ++x) inRow += dark(x, y) ? 1 : 0;
            if (inRow > png.width() * 9 / 10) continue;  // a staff line
            EXPECT_FALSE(dark(0, y)) << "ink at the picture's left edge in row " << y;
        }
    }
}

// A note dragged to another pitch takes its doubling along: a doubled C
// dragged up to F has the F doubling's gracenotes, as an F typed over it
// would; one Undo gives back the C with its own doubling.
TEST_F(EndingEditsTest, ADoubledNoteDraggedToAnotherPitchTakesItsDoublingAlong) {
    TypeKeys(keys, "Ctrl+8 A Ctrl+E D C Escape");
    CBar& bar = *bars[0];
    const std::vector<std::pair<int, int>> typed = Notes(bar);
    ASSERT_EQ(typed, (std::vector<std::pair<int, int>>{{kA, 8}, {kHighG, 1}, {kC, 1}, {kD, 1}, {kC, 8}}));
    CNote* c = bar.m_notes.GetTail();
    view->viewport()->repaint();
    const Rect head = view->View().LogicalToDevice(c->m_hotSpots[0]).Normalized();
    const QPoint from((head.left + head.right) / 2, (head.top + head.bottom) / 2);
    const QPoint to = PitchPoint(bar, from.x(), kF);
    ASSERT_FALSE(to.isNull());
    QTest::mouseMove(keys, from + QPoint(1, 0));
    QTest::mouseMove(keys, from);
    Settle();
    QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, from);
    Settle();
    for (int step = 1; step <= 8; ++step) {
        const QPointF at(from.x(), from.y() + (to.y() - from.y()) * step / 8);
        QMouseEvent move(QEvent::MouseMove, at, keys->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(keys, &move);
        Settle();
    }
    QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, to);
    Settle();
    EXPECT_EQ(Notes(bar), (std::vector<std::pair<int, int>>{{kA, 8}, {kHighG, 1}, {kF, 1}, {kHighG, 1}, {kF, 8}}))
        << "the F doubling: high G, F, high G";
    TypeKeys(keys, "Ctrl+Z");
    EXPECT_EQ(Notes(bar), typed) << "one Undo gives the C its doubling back";
}

// The first ending's bar, short by the pickup that the repeat goes back
// to, passes without a word when the caret leaves it; a bar short by
// another value is still named.
TEST_F(EndingEditsTest, AFirstEndingShortByThePickupIsNotReportedShort) {
    struct Case {
        const char* ending;  // keys typed into the first ending's bar
        bool reported;
    };
    for (const Case& c : {Case{"Ctrl+4 F", false}, Case{"Ctrl+6 F", true}}) {
        SCOPED_TRACE(c.ending);
        ASSERT_NO_FATAL_FAILURE(NewTune());
        TypeKeys(keys, "Home Ctrl+B 7 Ctrl+4 A Tab Ctrl+8 B C D E Tab Ctrl+B Shift+!");
        TypeKeys(keys, c.ending);
        TypeKeys(keys, "Tab");
        EXPECT_EQ(Status().contains("short"), c.reported) << Status().toStdString();
    }
}

}  // namespace
}  // namespace vantra

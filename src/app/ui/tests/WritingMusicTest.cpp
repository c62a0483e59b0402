// A piper writes a tune in the program: real key presses and mouse clicks
// on the score window, then save, reopen and compare.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::ShownPage;

// Every note of the first bar as (pitch, duration), in order.
std::vector<std::pair<int, int>> FirstBar(const CVantraDoc& doc) {
    std::vector<std::pair<int, int>> notes;
    const CStaff* staff = doc.m_staffs.GetHead();
    while (staff != nullptr && staff->IsTitleStaff()) staff = nullptr;
    if (staff == nullptr || staff->GetFirstBar() == nullptr) return notes;
    for (const auto& note : staff->GetFirstBar()->m_notes) notes.emplace_back(note->m_pitch, note->m_duration);
    return notes;
}

// The centre of a note of the first bar, in the view's pixels.
QPoint NoteCentre(ScoreViewWidget& view, int index) {
    const CBar* bar = view.View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    const CNote* note = bar->m_notes.GetAt(bar->m_notes.FindIndex(static_cast<size_t>(index)));
    const Rect device = view.View().LogicalToDevice(note->m_rect).Normalized();
    return QPoint((device.left + device.right) / 2, (device.top + device.bottom) / 2);
}

using testing::NewScoreWithStaff;

constexpr int kLowG = 4, kA = 5, kB = 6, kC = 7, kD = 8, kE = 9, kF = 10, kHighG = 11;

TEST(WritingMusicTest, APiperWritesABarEditsItSavesAndReopensIt) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* window = h.App().Frame();
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    Settle();

    // Insert > Staff, as the menu item does it.
    testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    CVantraDoc& doc = view->View().GetDocument();
    ASSERT_EQ(doc.m_staffs.GetCount(), 1u);
    CBar* bar = doc.m_staffs.GetHead()->GetFirstBar();
    ASSERT_NE(bar, nullptr);
    bar->SetTimeSignature(2, 4);
    QWidget* keys = view->viewport();
    // The piper types into the window in front, the score view holding the
    // focus, as a window the desktop has activated has it: the caret
    // follows each note, and the value tag goes once the caret moves on.
    // (A view never focused keeps its caret where it was, and with it the
    // tag, until the desktop gets round to activating the window.)
    ASSERT_NE(testing::FocusViewWindow(view), nullptr);
    ASSERT_TRUE(view->hasFocus());

    // Quavers (Ctrl+8; a 2/4 bar would take semiquavers): a doubling on E,
    // C, a grip on A, B.
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    ASSERT_NE(view->EntryValueTag(), nullptr);
    EXPECT_TRUE(view->EntryValueTag()->isVisible());
    EXPECT_EQ(view->EntryValueTag()->text().toStdString(), "Quavers");
    Key(keys, Qt::Key_E, Qt::ControlModifier);
    Key(keys, Qt::Key_D);
    Key(keys, Qt::Key_E);
    Key(keys, Qt::Key_C);
    Key(keys, Qt::Key_E, Qt::ControlModifier);
    Key(keys, Qt::Key_G);
    Key(keys, Qt::Key_A);
    Key(keys, Qt::Key_B);
    const std::vector<std::pair<int, int>> written = {{kHighG, 1}, {kE, 1}, {kF, 1}, {kE, 8}, {kC, 8},
                                                      {kLowG, 1}, {kD, 1}, {kLowG, 1}, {kA, 8}, {kB, 8}};
    ASSERT_EQ(FirstBar(doc), written);
    EXPECT_TRUE(doc.IsModified());

    // The C is clicked and becomes a D from the keyboard.
    window->repaint();
    Settle();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, NoteCentre(*view, 4));
    Settle();
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
    Key(keys, Qt::Key_D);
    std::vector<std::pair<int, int>> edited = written;
    edited[4] = {kD, 8};
    ASSERT_EQ(FirstBar(doc), edited);

    // The last B is clicked and deleted.
    view->viewport()->repaint();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, NoteCentre(*view, 9));
    Settle();
    Key(keys, Qt::Key_Delete);
    std::vector<std::pair<int, int>> deleted = edited;
    deleted.pop_back();
    ASSERT_EQ(FirstBar(doc), deleted);

    // Undo twice, redo once: the D is back, the B is there.
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FirstBar(doc), edited);
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FirstBar(doc), written);
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(FirstBar(doc), edited);

    Key(keys, Qt::Key_Escape);
    EXPECT_FALSE(view->EntryValueTag()->isVisible()) << "the value tag stays after the caret moved on";
    const QImage before = ShownPage(*view);
    const fs::path saved = h.folder / "written.vt3";
    h.dialogs.saveAnswers.push_back({saved.string(), 0});
    Key(keys, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(doc.IsModified());

    const QSize size = view->size();
    h.App().ExecuteCommand(appcmd::kFileClose);
    Settle();
    h.dialogs.openAnswers.push_back({saved.string()});
    h.App().ExecuteCommand(appcmd::kFileOpen);
    Settle();
    ChildFrame* reopened = window->Documents()->ActiveFrame();
    ASSERT_NE(reopened, nullptr);
    ScoreViewWidget* second = reopened->ScoreView();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FirstBar(second->View().GetDocument()), edited);
    second->resize(size);
    Settle();
    const QImage after = ShownPage(*second);
    before.save(QString::fromStdString((testing::ArtefactFolder() / "writing-music-bar.png").string()));
    after.save(QString::fromStdString((testing::ArtefactFolder() / "writing-music-reopened.png").string()));
    // The written bar up to its right barline (the empty bars after it are
    // laid out again on reading).
    const CBar* firstBar = second->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    const Rect area = second->View().LogicalToDevice(firstBar->m_rect).Normalized();
    const QRect barArea(0, 0, area.right - 6, area.bottom + 40);
    EXPECT_TRUE(after.copy(barArea) == before.copy(barArea)) << "the reopened bar is drawn differently";
}

// With " Auto-advance to next bar when composing" on (the default), a note
// typed into a full bar goes into the next bar; with it off it overfills
// the bar.
// A value key says beside the caret what the next note is: Ctrl+4 chooses
// crotchets, Ctrl+4 again turns the value off and the notes then take the
// bar's own value, semiquavers in 2/4. Each note comes in as the tag said,
// and the tag goes once the caret moves on.
TEST(WritingMusicTest, AValueKeySaysBesideTheCaretWhatTheNextNoteIs) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    const CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    ASSERT_EQ(bar->m_beats, 2);
    ASSERT_EQ(bar->m_beatUnit, 4);
    struct Step {
        const char* keys;
        const char* tag;  // nullptr: no tag shows
        int duration;     // of the bar's last note afterwards (0: no note)
    } const steps[] = {
        {"Ctrl+4", "Crotchets", 0},
        {"A", nullptr, 16},
        {"Ctrl+4", "Crotchets off: semiquavers next", 16},
        {"B", nullptr, 4},
        {"Ctrl+8", "Quavers", 4},
        {"C", nullptr, 8},
        {"Ctrl+8", "Quavers off: semiquavers next", 8},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        testing::TypeInWindow(view, step.keys);
        const QLabel* tag = view->EntryValueTag();
        if (step.tag == nullptr) {
            EXPECT_TRUE(tag == nullptr || !tag->isVisible()) << "the tag goes with the caret";
        } else {
            ASSERT_NE(tag, nullptr);
            EXPECT_TRUE(tag->isVisible());
            EXPECT_EQ(tag->text().toStdString(), step.tag);
            const QRect caret = view->ShownCaret();
            if (!caret.isEmpty()) {
                EXPECT_LE(std::abs(tag->geometry().top() - caret.top()), caret.height()) << "level with the caret";
                EXPECT_LE(std::min(std::abs(tag->geometry().left() - caret.right()),
                                   std::abs(caret.left() - tag->geometry().right())),
                          12)
                    << "beside it";
            }
        }
        const int last = bar->m_notes.IsEmpty() ? 0 : bar->m_notes.GetTail()->m_duration;
        EXPECT_EQ(last, step.duration);
    }
}

TEST(WritingMusicTest, ANoteTypedIntoAFullBarGoesToTheNextBarWhenAutoAdvanceIsOn) {
    for (const bool autoAdvance : {true, false}) {
        SCOPED_TRACE(autoAdvance ? "auto-advance on" : "auto-advance off");
        AppHarness h;
        h.settings.push_back({11, autoAdvance ? "1" : "0"});
        ASSERT_TRUE(h.Start({}));
        ScoreViewWidget* view = NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        CVantraDoc& doc = view->View().GetDocument();
        CBar* first = doc.m_staffs.GetHead()->GetFirstBar();
        ASSERT_NE(first, nullptr);
        first->SetTimeSignature(2, 4);
        CBar* second = doc.m_staffs.GetHead()->GetNextBar(first);
        ASSERT_NE(second, nullptr);
        QWidget* keys = view->viewport();
        Key(keys, Qt::Key_8, Qt::ControlModifier);
        for (Qt::Key k : {Qt::Key_E, Qt::Key_C, Qt::Key_A, Qt::Key_C, Qt::Key_E, Qt::Key_F, Qt::Key_E, Qt::Key_D})
            Key(keys, k);
        EXPECT_EQ(first->m_notes.GetCount(), autoAdvance ? 4u : 8u);
        ASSERT_EQ(second->m_notes.GetCount(), autoAdvance ? 4u : 0u);
        if (autoAdvance) {
            // The second bar holds the last four notes in the order typed.
            std::vector<int> pitches;
            for (const auto& note : second->m_notes) pitches.push_back(note->m_pitch);
            EXPECT_EQ(pitches, (std::vector<int>{kE, kF, kE, kD}));
        }
    }
}

// A bar holds its time signature's units at their own length: six
// semiquavers fill a 6/16 bar (it once took six crotchets), three
// demisemiquavers a 3/32 bar, two semibreves a 2/1 bar; the next note
// typed goes on into the next bar.
TEST(WritingMusicTest, ABarInSixteenthsOrOtherShortOrWholeUnitsTakesThatManyAndNoMore) {
    struct Case {
        int beats, unit;
        Qt::Key value;  // with Ctrl: the entry value
        int length;     // of one note, in ticks
    };
    const Case cases[] = {{6, 16, Qt::Key_6, 4}, {5, 16, Qt::Key_6, 4}, {3, 32, Qt::Key_3, 2}, {2, 1, Qt::Key_1, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beats) + "/" + std::to_string(c.unit));
        AppHarness h;
        h.settings.push_back({11, "1"});  // auto-advance
        ASSERT_TRUE(h.Start({}));
        ScoreViewWidget* view = NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        CStaff* staff = view->View().GetDocument().m_staffs.GetHead();
        staff->m_beats = static_cast<uint8_t>(c.beats);
        staff->m_beatUnit = static_cast<uint8_t>(c.unit);
        for (auto& bar : staff->m_bars) bar->SetTimeSignature(c.beats, c.unit);
        CBar* first = staff->GetFirstBar();
        CBar* second = staff->GetNextBar(first);
        ASSERT_NE(second, nullptr);
        QWidget* keys = view->viewport();
        Key(keys, c.value, Qt::ControlModifier);
        for (int i = 0; i <= c.beats; ++i) Key(keys, Qt::Key_G);
        std::vector<int> lengths;
        for (const auto& note : first->m_notes) lengths.push_back(note->m_duration);
        EXPECT_EQ(lengths, std::vector<int>(static_cast<size_t>(c.beats), c.length));
        EXPECT_EQ(first->m_filledTicks, first->m_capacity) << "the bar is full, not overfilled";
        EXPECT_EQ(second->m_notes.GetCount(), 1u) << "the note after them opens the next bar";
    }
}

// Notes typed past the last bar of a full staff line go on into the next
// line when it is a music staff; a title between the lines stops them, and
// the last bar takes them (overfilled) as before.
TEST(WritingMusicTest, NotesTypedPastAFullStaffLineGoOnIntoTheNextLine) {
    for (const bool titleBetween : {false, true}) {
        SCOPED_TRACE(titleBetween ? "a title between the lines" : "two staff lines");
        AppHarness h;
        ASSERT_TRUE(h.Start({}));
        ScoreViewWidget* view = NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        if (titleBetween) {
            testing::WhenNextDialogShows();  // the Title Properties sheet: OK
            ASSERT_TRUE(testing::InsertUnderStaff(*view, "Insert Title"));
            Settle();
        }
        testing::WhenNextDialogShows();  // the second staff's Staff Properties sheet: OK
        ASSERT_TRUE(testing::InsertUnderStaff(*view, "Insert Staff"));
        Settle();
        CVantraDoc& doc = view->View().GetDocument();
        ASSERT_EQ(doc.m_staffs.GetCount(), titleBetween ? 3u : 2u);
        CStaff* first = doc.m_staffs.GetHead();
        CStaff* second = doc.m_staffs.GetTail();
        ASSERT_FALSE(second->IsTitleStaff());
        size_t bars = 0;
        for (CStaff* staff : {first, second}) {
            for (CBar* bar = staff->GetFirstBar(); bar != nullptr; bar = staff->GetNextBar(bar)) {
                bar->SetTimeSignature(2, 4);
                if (staff == first) ++bars;
            }
        }
        ASSERT_GT(bars, 1u);
        QWidget* keys = view->viewport();
        // A click on the empty first bar puts the caret there.
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(first->GetFirstBar()->m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier,
                          QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        Settle();
        ASSERT_EQ(view->View().CurrentBar(), first->GetFirstBar());
        Key(keys, Qt::Key_8, Qt::ControlModifier);
        // Four quavers fill each 2/4 bar of the first line; two more follow.
        for (size_t i = 0; i < bars * 4 + 2; ++i) Key(keys, i % 2 == 0 ? Qt::Key_A : Qt::Key_C);

        CBar* last = first->GetFirstBar();
        while (first->GetNextBar(last) != nullptr) last = first->GetNextBar(last);
        EXPECT_EQ(last->m_notes.GetCount(), titleBetween ? 6u : 4u);
        EXPECT_EQ(second->GetFirstBar()->m_notes.GetCount(), titleBetween ? 0u : 2u);
        if (!titleBetween) {
            EXPECT_EQ(view->View().CurrentStaff(), second);
            // Undo takes the note back out of the second line.
            Key(keys, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(second->GetFirstBar()->m_notes.GetCount(), 1u);
        }
    }
}

// The crotchet tool from the Tools bar puts a crotchet where the staff is
// clicked; the right button steps the tool to the minim.
TEST(WritingMusicTest, TheNoteToolsEnterNotesWithTheMouse) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    MainFrame* window = h.App().Frame();
    h.App().UpdateUi();
    QToolBar* tools = window->Toolbar("Tools");
    ASSERT_NE(tools, nullptr);
    QToolButton* crotchet = nullptr;
    for (QToolButton* button : tools->findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr && button->defaultAction()->text() == "Crochet") crotchet = button;
    }
    ASSERT_NE(crotchet, nullptr);
    EXPECT_TRUE(crotchet->isEnabled());
    QTest::mouseClick(crotchet, Qt::LeftButton);
    Settle();
    ASSERT_EQ(view->View().ToolCommand(), 32788);

    CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    view->viewport()->repaint();
    const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
    // Down the middle of the first bar until a pitch of the pipe scale is met.
    QPoint at;
    for (int y = box.top; y < box.bottom && at.isNull(); ++y) {
        const Point p((box.left + box.right) / 2, y);
        if (view->View().PitchAtPoint(p) == 8) at = QPoint(p.x, p.y);
    }
    ASSERT_FALSE(at.isNull()) << "no place on the staff takes a D";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    ASSERT_EQ(bar->m_notes.GetCount(), 1u);
    EXPECT_EQ(bar->m_notes.GetHead()->m_pitch, kD);
    EXPECT_EQ(bar->m_notes.GetHead()->m_duration, 16);
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(view->View().ToolCommand(), 32804);
    const QImage shot = window->grab().toImage();
    shot.save(QString::fromStdString((testing::ArtefactFolder() / "writing-music-tool.png").string()));

    // Ctrl with the wheel zooms in one step.
    const int before = ScaleWord::Percent(view->View().GetDocument().m_scaleWord);
    QWheelEvent wheel(QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    Settle();
    EXPECT_GT(ScaleWord::Percent(view->View().GetDocument().m_scaleWord), before);
}

// A command string of the keyboard map runs on the score as one undo step:
// Ctrl+Shift+2 is "A8B8C'8".
TEST(WritingMusicTest, ACommandStringEntersItsNotesAsOneUndoStep) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    CVantraDoc& doc = view->View().GetDocument();
    Key(view->viewport(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    const std::vector<std::pair<int, int>> written = {{kA, 8}, {kB, 8}, {kC, 8}};
    ASSERT_EQ(FirstBar(doc), written);
    Key(view->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(FirstBar(doc).empty());
    Key(view->viewport(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(FirstBar(doc), written);
}

// A note still shown as the last one played can be deleted: the window
// lets go of it before it goes.
TEST(WritingMusicTest, DeletingTheNoteLastShownPlayingLeavesNoHighlight) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    Key(view->viewport(), Qt::Key_A);
    Key(view->viewport(), Qt::Key_B);
    view->viewport()->repaint();
    const CBar* bar = view->View().GetDocument().m_staffs.GetHead()->GetFirstBar();
    const CNote* last = bar->m_notes.GetTail();
    view->ShowPlayPosition(last, false, false);
    ASSERT_TRUE(view->Highlight().IsShown(last));
    Key(view->viewport(), Qt::Key_Backspace);
    ASSERT_EQ(bar->m_notes.GetCount(), 1u);
    EXPECT_EQ(view->Highlight().SlotCount(), 0);
    view->viewport()->repaint();
}

}  // namespace
}  // namespace vantra

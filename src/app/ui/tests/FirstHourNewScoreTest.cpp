// A tune begun in a new score (File > New, Insert > Staff, letters typed):
// the staffs stand on the screen as on the paper at every zoom, and the
// value chosen is the value typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"
#include "playback/PlayScore.h"
#include "playback/ScoreScanner.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::PaperPlaces;
using testing::PrintedPlaces;
using testing::Key;
using testing::Settle;
using testing::TypeZoom;

// Insert > Staff or Insert > Title, and OK in the sheet that opens.
void Insert(AppHarness& h, int command) {
    testing::WhenNextDialogShows();
    h.App().Router().Action(command)->trigger();
    Settle();
}

std::vector<CStaff*> MusicStaffs(const CVantraDoc& doc) {
    std::vector<CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
    }
    return staffs;
}

void ExpectSamePlaces(const std::vector<double>& shown, const std::vector<double>& paper) {
    ASSERT_EQ(shown.size(), paper.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // Each staff's height is truncated at its own zoom: a unit a staff.
        const double slack = 1.0 + static_cast<double>(i / 2);
        EXPECT_NEAR(shown[i], paper[i], slack) << (i % 2 == 0 ? "top" : "bottom") << " of staff " << i / 2;
    }
}

// A title from Insert > Title, then two staffs from Insert Staff in the menu
// of a right click under the last staff, notes typed into the first,
// at the zoom a new score opens with and at two zooms typed into the box:
// every staff stands under the one before, as high on the paper as the
// page setup's staff distance (as an imported tune's staffs are), its five
// lines inside its own room rather than over the staff above or the
// window's edge, and the screen's places are the print's and the same
// at every zoom. (A staff inserted at another zoom than the score was made
// at was as much shorter or taller: at 150 % the first staff's top lines
// stood above the music area.)
TEST(FirstHourNewScoreTest, StaffsInsertedStandAsOnThePaperAtEveryZoom) {
    std::vector<double> firstPlaces;
    for (const QString& zoom : {QString(), QString("100"), QString("150")}) {
        SCOPED_TRACE(zoom.toStdString());
        AppHarness h;
        ASSERT_TRUE(h.Start({}));
        ScoreViewWidget* view = testing::NewScoreView(h);
        ASSERT_NE(view, nullptr);
        CVantraDoc& doc = view->View().GetDocument();
        if (!zoom.isEmpty()) {
            TypeZoom(h, zoom);
            ASSERT_EQ(h.App().Frame()->ZoomBox()->currentText(), zoom + "%");
        }
        Insert(h, appcmd::kInsertTitle);
        testing::WhenNextDialogShows();
        ASSERT_TRUE(testing::InsertUnderStaff(*view, "Insert Staff"));
        Settle();
        view->setFocus();
        Key(view->viewport(), Qt::Key_8, Qt::ControlModifier);
        for (Qt::Key k : {Qt::Key_E, Qt::Key_C, Qt::Key_A, Qt::Key_C}) Key(view->viewport(), k);
        testing::WhenNextDialogShows();
        ASSERT_TRUE(testing::InsertUnderStaff(*view, "Insert Staff"));
        Settle();
        view->viewport()->repaint();

        ASSERT_EQ(doc.m_staffs.GetCount(), 3u);
        ASSERT_TRUE(doc.m_staffs.GetHead()->IsTitleStaff()) << "the staffs go below the title";
        const std::vector<CStaff*> staffs = MusicStaffs(doc);
        ASSERT_EQ(staffs.size(), 2u);
        EXPECT_EQ(staffs[0]->m_bars.GetHead()->m_notes.GetCount(), 4u);
        const double distance = doc.Defaults().staffFormat.lineSpace;
        const CStaff* above = doc.m_staffs.GetHead();
        for (const CStaff* staff : staffs) {
            EXPECT_EQ(staff->m_rect.top, above->m_rect.bottom) << "a staff right under the one before";
            EXPECT_NEAR((staff->m_rect.top - staff->m_rect.bottom) / doc.m_scaleY, distance, 1.0)
                << "the staff's height on paper";
            const float g = static_cast<float>(staff->m_textHeight) / 20.0f;
            ASSERT_GT(g, 0.0f);
            const int topLine = staff->GetClampedCentreY(staff->m_rect, static_cast<int>(g), true) + static_cast<int>(8 * g);
            EXPECT_LE(topLine, staff->m_rect.top) << "the top line over the room above";
            above = staff;
        }
        const std::vector<double> shown = PaperPlaces(doc);
        ExpectSamePlaces(shown, PrintedPlaces(view->View()));
        if (firstPlaces.empty()) firstPlaces = shown;
        ExpectSamePlaces(shown, firstPlaces);
    }
}

// A note tool chosen on the Tools bar gives its value to the letters typed
// next, as its value key does: the Quaver tool and E, C are two quavers
// (they were semiquavers, the value of a bar with no value chosen), the
// Crochet tool and A a crotchet.
TEST(FirstHourNewScoreTest, LettersTypedAfterChoosingANoteToolTakeItsValue) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    const std::vector<CStaff*> staffs = MusicStaffs(view->View().GetDocument());
    ASSERT_EQ(staffs.size(), 1u);
    const CBar* bar = staffs[0]->GetFirstBar();
    struct Step {
        const char* tool;
        std::vector<Qt::Key> letters;
    };
    for (const Step& step : {Step{"Quaver", {Qt::Key_E, Qt::Key_C}}, Step{"Crochet", {Qt::Key_A}}}) {
        testing::ChooseTool(h, step.tool);
        view->setFocus();
        for (Qt::Key k : step.letters) Key(view->viewport(), k);
    }
    std::vector<int> values;
    for (const auto& note : bar->m_notes) values.push_back(note->m_duration);
    EXPECT_EQ(values, (std::vector<int>{8, 8, 16}));
    EXPECT_NE(h.App().Frame()->StatusPane(1)->text().indexOf("Crochet"), -1)
        << h.App().Frame()->StatusPane(1)->text().toStdString();
}

constexpr int kA = 5, kB = 6, kC = 7, kD = 8, kE = 9, kF = 10;

// The pitches in the order the playback plays them.
std::vector<int> PlayedPitches(const CVantraDoc& doc) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    PlayScore copy(staffs, nullptr);
    const int maxPart = copy.NumberBars();
    ScoreScanner scanner(copy.Staffs(), maxPart, [](const std::string&) {});
    std::vector<int> pitches;
    for (int steps = 0; steps < 10000 && !scanner.Ended(); ++steps) {
        if (const CNote* note = scanner.ScanNext(false)) pitches.push_back(note->m_pitch);
    }
    return pitches;
}

uint16_t EndingOf(const CBar& bar) {
    return bar.m_notes.IsEmpty() ? 0 : static_cast<uint16_t>(bar.m_notes.GetHead()->m_markWord & 0xFFFF);
}

// A first and a second time ending from the keyboard, as a piper types a
// tune: Ctrl+B then Shift+1 (or Shift+2) marks the bar the next note goes
// into (after a full bar, or after the other ending, the next bar), each
// ending closes at its bar's
// last note, and with the end repeat after the second ending (as bagpipe
// files write it) the first ending plays the first time and the second the
// second time; the same keys again take an ending away, one Undo step.
TEST(FirstHourNewScoreTest, EndingsFromTheKeyboardPlayInTurn) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    CVantraDoc& doc = view->View().GetDocument();
    const std::vector<CStaff*> staffs = MusicStaffs(doc);
    ASSERT_EQ(staffs.size(), 1u);
    std::vector<CBar*> bars;
    for (const auto& bar : staffs[0]->m_bars) bars.push_back(bar.get());
    ASSERT_GE(bars.size(), 4u);
    QWidget* keys = view->viewport();
    // The ending keys go in through the window, as the keyboard's do: past
    // the menus' shortcuts, which once held Ctrl+B back from the score.
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
    view->setFocus();
    const auto ending = [window](Qt::Key digit) {
        QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier);
        Settle();
        QTest::keyClick(window, digit, Qt::ShiftModifier);
        Settle();
    };
    Key(keys, Qt::Key_4, Qt::ControlModifier);
    Key(keys, Qt::Key_A);
    Key(keys, Qt::Key_B);
    ending(Qt::Key_Exclam);
    Key(keys, Qt::Key_C);
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    Key(keys, Qt::Key_D);
    // The first ending is short (it leads back into a pickup): the second
    // ending goes on after it all the same.
    ending(Qt::Key_At);
    Key(keys, Qt::Key_4, Qt::ControlModifier);
    Key(keys, Qt::Key_E);
    Key(keys, Qt::Key_F);
    Key(keys, Qt::Key_B, Qt::ControlModifier);
    Key(keys, Qt::Key_6);
    view->viewport()->repaint();

    EXPECT_EQ(EndingOf(*bars[0]), 0);
    EXPECT_EQ(EndingOf(*bars[1]), kEndingFirst | CNote::kMarkOpenEnd);
    EXPECT_EQ(EndingOf(*bars[2]), kEndingSecond | CNote::kMarkOpenEnd);
    for (const CBar* bar : {bars[1], bars[2]}) {
        EXPECT_EQ(bar->m_notes.GetTail()->m_markWord & 0xFFFF, CNote::kMarkOpenStart) << "the bar's last note closes it";
    }
    EXPECT_EQ(bars[2]->GetBarLineType(), CBar::kBarLineRightRepeat);
    EXPECT_EQ(PlayedPitches(doc), (std::vector<int>{kA, kB, kC, kD, kA, kB, kE, kF}));

    // On the E of the second ending: the same keys take the ending away.
    Key(keys, Qt::Key_Left);
    ending(Qt::Key_At);
    EXPECT_EQ(EndingOf(*bars[2]), 0);
    EXPECT_NE(h.App().Frame()->StatusPane(0)->text().indexOf("taken away"), -1);
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EndingOf(*bars[2]), kEndingSecond | CNote::kMarkOpenEnd) << "one Undo gives it back";
}

}  // namespace
}  // namespace vantra

// A pipe band snare drummer writes a drum score in the program: real key
// presses on the score window and clicks in its sheets, then the score is
// checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QTreeWidget>
#include <ostream>
#include <vector>
#include <QTest>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "prefs/StaffPage.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;

int DrumSampleIndex(const QComboBox* samples) {
    for (int i = 0; i < samples->count(); ++i) {
        if (samples->itemText(i).contains("drum", Qt::CaseInsensitive)) return i;
    }
    return -1;
}

struct Tap {
    int pitch;
    int duration;
    int shape;
    int accent;
    bool operator==(const Tap&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tap& t) {
    return out << "{" << t.pitch << ", " << t.duration << ", " << t.shape << ", " << t.accent << "}";
}

std::vector<Tap> Taps(const CBar* bar) {
    std::vector<Tap> taps;
    for (const auto& n : bar->m_notes) taps.push_back({n->m_pitch, n->m_duration, n->m_shape, n->GetAccent()});
    return taps;
}

// Chooses the drum sample on the Sound page of the staff sheet that shows.
void ChooseDrumSampleInSheet(QDialog& dialog, int* chosen = nullptr) {
    auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
    ASSERT_NE(sheet, nullptr);
    QTreeWidget* tree = sheet->Tree();
    const QList<QTreeWidgetItem*> found = tree->findItems("Sound", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << "the staff sheet has a Sound page";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found[0]).center());
    Settle();
    auto* samples = dialog.findChild<QComboBox*>("SoundSample");
    ASSERT_NE(samples, nullptr);
    ASSERT_TRUE(samples->isVisible());
    const int drum = DrumSampleIndex(samples);
    ASSERT_GE(drum, 0);
    testing::ChooseComboItem(samples, drum);
    if (chosen != nullptr) *chosen = drum;
}

std::vector<std::pair<int, int>> BarEdges(const CStaff& staff) {
    std::vector<std::pair<int, int>> edges;
    for (const auto& bar : staff.m_bars) edges.emplace_back(bar->m_rect.left, bar->m_rect.right);
    return edges;
}

// Insert > Staff, Sound page of the new staff's sheet, "Pipe band snare
// drum", OK: the new staff is a drum staff with that sample and no key.
// Then a bar from the keyboard: taps are plain until accented.
TEST(DrumScoreTest, ADrummerChoosesADrumStaffInTheStaffSheetAndTypesPlainAndAccentedTaps) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);

    int chosen = -1;
    QString pageShownAfter;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        ChooseDrumSampleInSheet(dialog, &chosen);
        auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
        QTreeWidget* tree = sheet->Tree();
        // Back on the staff page the key list has followed the drum kind.
        const QList<QTreeWidgetItem*> staffPage = tree->findItems("Properties", Qt::MatchExactly);
        ASSERT_EQ(staffPage.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(staffPage[0]).center());
        Settle();
        auto* page = qobject_cast<StaffPage*>(sheet->Page(0));
        ASSERT_NE(page, nullptr);
        pageShownAfter = page->KeyCombo()->currentText();
    });
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    CVantraDoc& doc = view->View().GetDocument();
    ASSERT_EQ(doc.m_staffs.GetCount(), 1u);
    CStaff* staff = doc.m_staffs.GetHead();
    EXPECT_EQ(pageShownAfter, "None");
    ASSERT_EQ(staff->GetKind(), CStaff::kKindDrum);
    EXPECT_EQ(staff->m_instrument, chosen + 1);
    EXPECT_EQ(staff->m_key & 0xF, 0);
    ASSERT_NE(staff->GetFirstBar(), nullptr);
    EXPECT_EQ(staff->GetFirstBar()->m_key & CBar::kMaskKey, 0);

    // Quavers: right, left, a flam on the right, a strong right, a left.
    view->setFocus();
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    Key(keys, Qt::Key_R);
    Key(keys, Qt::Key_L);
    Key(keys, Qt::Key_E, Qt::ControlModifier);
    Key(keys, Qt::Key_F);
    Key(keys, Qt::Key_R);
    Key(keys, Qt::Key_M, Qt::ShiftModifier);
    Key(keys, Qt::Key_L);
    constexpr int kRight = 7, kLeft = 5, kFlam = 10;
    const std::vector<Tap> written = {
        {kRight, 8, 0, 0}, {kLeft, 8, 0, 0}, {kLeft, 1, kFlam, 0}, {kRight, 8, 0, 2}, {kLeft, 8, 0, 0}};
    EXPECT_EQ(Taps(staff->GetFirstBar()), written);
    // Shift+M again takes the accent away; M gives the medium one.
    Key(keys, Qt::Key_Left);
    Key(keys, Qt::Key_M);
    std::vector<Tap> medium = written;
    medium[3].accent = 1;
    EXPECT_EQ(Taps(staff->GetFirstBar()), medium);
}

// A pipe band score: a pipe staff with a tune, then Insert > Staff with the
// drum sample. The drum staff's bars line up with the pipe staff's at once,
// before a note is written in it, and stay so as notes go in; a key that
// the drum staff's opening bar refuses is explained.
TEST(DrumScoreTest, ADrumStaffInsertedUnderThePipesLinesItsBarsUpWithThem) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    testing::WhenNextDialogShows();
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F}) Key(keys, k);

    testing::WhenNextDialogShows([](QDialog& dialog) { ChooseDrumSampleInSheet(dialog); });
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    const CVantraDoc& doc = view->View().GetDocument();
    ASSERT_EQ(doc.m_staffs.GetCount(), 2u);
    const CStaff& pipes = *doc.m_staffs.GetHead();
    const CStaff& drums = *doc.m_staffs.GetTail();
    ASSERT_TRUE(drums.IsDrumStaff());
    ASSERT_TRUE(drums.IsAlignBars());
    ASSERT_EQ(drums.m_bars.GetCount(), pipes.m_bars.GetCount());
    view->viewport()->repaint();
    Settle();
    EXPECT_EQ(BarEdges(drums), BarEdges(pipes)) << "a new drum staff's bars";

    // The caret is in the drum staff's opening bar, which shows neither clef
    // nor time signature under the pipes: a tap there is refused, and the
    // status bar says why instead of a bare beep.
    view->setFocus();
    ASSERT_EQ(view->View().m_pCurBar, drums.GetFirstBar());
    Key(keys, Qt::Key_R);
    EXPECT_TRUE(drums.GetFirstBar()->HasNoNotes());
    EXPECT_TRUE(h.App().Frame()->StatusPane(0)->text().contains("drum staff's first bar takes notes only"))
        << h.App().Frame()->StatusPane(0)->text().toStdString();
    // In the next bar the taps go in, and the bars stay lined up.
    Key(keys, Qt::Key_Tab);
    Key(keys, Qt::Key_R);
    Key(keys, Qt::Key_L);
    const CBar* second = drums.GetNextBar(drums.GetFirstBar());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_notes.GetCount(), 2u);
    view->viewport()->repaint();
    Settle();
    EXPECT_EQ(BarEdges(drums), BarEdges(pipes)) << "after taps";
}

}  // namespace
}  // namespace vantra

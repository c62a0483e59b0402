// The property sheets in the program: a piper opens a tune and changes its
// title, a staff's time signature and a bar's ending through the sheets,
// undoes and redoes them, saves and reopens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ComboBoxSuper.h"
#include "prefs/BarPages.h"
#include "prefs/StaffPage.h"
#include "prefs/TitlePage.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;
using testing::ShownPage;

// What the sheets change, read from a score.
struct Edited {
    std::string title, composer, category;
    // beats and unit hold the second music staff's time signature and barLine the line type of the
    // third music staff's first bar; Read sets every field, so these defaults only show in an
    // Edited never filled by Read.
    int beats = 0, unit = 0, barLine = -1;
    // The defaulted comparison checks all six fields memberwise, so one ASSERT_EQ proves every
    // edit at once.
    bool operator==(const Edited&) const = default;
};

// Counts only staffs that are not title staffs, from 0 in document order: for a title staff the &&
// stops before index-- runs. With staffs [title, A, B], index 1 passes A (index drops to 0) and
// returns B; too few music staffs gives nullptr.
CStaff* MusicStaff(const CVantraDoc& doc, int index) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff() && index-- == 0) return staff.get();
    }
    return nullptr;
}

// Expects the head staff to be the title staff and at least three music staffs, which the test
// asserts before its first call; otherwise a pointer here is null.
Edited Read(const CVantraDoc& doc) {
    Edited e;
    const CStaff* title = doc.m_staffs.GetHead();
    e.title = title->m_titleText;
    e.composer = title->m_composerText;
    e.category = title->m_categoryText;
    const CStaff* second = MusicStaff(doc, 1);
    e.beats = second->m_beats;
    e.unit = second->m_beatUnit;
    e.barLine = MusicStaff(doc, 2)->GetFirstBar()->GetBarLineType();
    return e;
}

// Maps the logical rectangle to device pixels and returns its integer midpoint, the spot to click;
// integer division truncates, so left 100 and right 201 give x 150.
QPoint Centre(ScoreViewWidget& view, const Rect& logical) {
    const Rect r = view.View().LogicalToDevice(logical).Normalized();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

using testing::Properties;

TEST(PropertySheetsTest, ATunesTitleStaffAndBarChangedThroughTheSheetsUndoneRedoneSavedAndReopened) {
    const fs::path tune =
        fs::path(VANTRA_CORPORA_DIR) / "bww/pipeband-music/2-4_marches/caller_herrin/calseconds.bww";
    // The tune comes from an external corpus folder, so the test is skipped rather than failed
    // when it is absent.
    if (!fs::exists(tune)) GTEST_SKIP() << "corpus not present";
    AppHarness h;
    ASSERT_TRUE(h.Start({tune.string()}));
    MainFrame* window = h.App().Frame();
    window->resize(1100, 800);
    window->show();
    SplashWnd::HideSplashScreen();
    Settle();
    ChildFrame* frame = window->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    ScoreViewWidget& view = *frame->ScoreView();
    CVantraDoc& doc = view.View().GetDocument();
    // Read relies on these two checks.
    ASSERT_TRUE(doc.m_staffs.GetHead()->IsTitleStaff());
    ASSERT_NE(MusicStaff(doc, 2), nullptr);
    view.setFocus();
    Settle();
    // Captured before any edit, so the three undos can be checked against it.
    const Edited original = Read(doc);
    // One picture before the edits and one after each sheet, compared neighbour by neighbour
    // below.
    std::vector<QImage> pages{ShownPage(view)};

    // The title, clicked, then its sheet.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, Centre(view, doc.m_staffs.GetHead()->m_rect));
    Settle();
    // Properties opens the sheet for the current selection, so the click must select the title
    // first.
    ASSERT_EQ(view.View().Selection().kind, CVantraView::kKindTitle);
    Properties(view, [](QDialog& sheet) {
        auto* page = sheet.findChild<TitlePage*>();
        ASSERT_NE(page, nullptr);
        page->TitleEdit()->selectAll();
        QTest::keyClicks(page->TitleEdit(), "Caller Herrin");
        // Return inside the title field starts a new line, which the score stores as <br>, as the
        // expected title shows.
        QTest::keyClick(page->TitleEdit(), Qt::Key_Return);
        QTest::keyClicks(page->TitleEdit(), "Seconds");
        page->ComposerEdit()->selectAll();
        QTest::keyClicks(page->ComposerEdit(), "Trad.");
        // findText gives -1 when no item matches, which would leave no category chosen and fail
        // the comparison below.
        page->CategoryCombo()->setCurrentIndex(page->CategoryCombo()->findText("MARCH"));
    });
    pages.push_back(ShownPage(view));

    // The second music staff's sheet: 6/8.
    view.View().SelectStaffAt(view.View().LogicalToDevice(Point(MusicStaff(doc, 1)->m_rect.left + 20,
                                                                  MusicStaff(doc, 1)->m_rect.top - 20)));
    ASSERT_EQ(view.View().Selection().kind, CVantraView::kKindStaffs);
    Properties(view, [](QDialog& sheet) {
        auto* page = sheet.findChild<StaffPage*>();
        ASSERT_NE(page, nullptr);
        page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText("6/8"));
    });
    pages.push_back(ShownPage(view));

    // The first bar of the third music staff ends in a repeat.
    CBar* bar = MusicStaff(doc, 2)->GetFirstBar();
    view.View().SelectBarAt(view.View().LogicalToDevice(Point(bar->m_rect.left + 30, bar->m_rect.top - 10)), true);
    ASSERT_EQ(view.View().Selection().kind, CVantraView::kKindBars);
    Properties(view, [](QDialog& sheet) {
        auto* page = sheet.findChild<BarPage*>();
        ASSERT_NE(page, nullptr);
        // The combo index is set straight from the CBar constant, so the combo's item order has to
        // follow those constants.
        page->BarLineCombo()->setCurrentIndex(CBar::kBarLineRightRepeat);
    });
    pages.push_back(ShownPage(view));

    const Edited edited{"Caller Herrin<br>Seconds", "Trad.", "MARCH", 6, 8, CBar::kBarLineRightRepeat};
    ASSERT_EQ(Read(doc), edited);
    // Each sheet's change has to alter the drawn page, not just the model.
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_NE(pages[i], pages[i - 1]) << "change " << i << " not drawn";
    pages.back().save(QString::fromStdString((testing::ArtefactFolder() / "property-sheets-edited.png").string()));

    QWidget* keys = view.viewport();
    // Three undos, one per sheet, must restore every field read at the start.
    for (int i = 0; i < 3; ++i) QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Read(doc), original);
    for (int i = 0; i < 3; ++i) QTest::keyClick(keys, Qt::Key_Y, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Read(doc), edited);

    const fs::path saved = h.folder / "seconds.vt3";
    // The harness hands this queued answer to the next save dialog instead of showing one.
    h.dialogs.saveAnswers.push_back({saved.string(), 0});
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    ASSERT_TRUE(fs::exists(saved));
    // Closing and reopening through a queued open answer proves the edits survive the saved file.
    h.App().ExecuteCommand(appcmd::kFileClose);
    Settle();
    h.dialogs.openAnswers.push_back({saved.string()});
    h.App().ExecuteCommand(appcmd::kFileOpen);
    Settle();
    ChildFrame* reopened = window->Documents()->ActiveFrame();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Read(reopened->ScoreView()->View().GetDocument()), edited);
}

}  // namespace
}  // namespace vantra

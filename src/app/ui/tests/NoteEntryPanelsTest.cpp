// The note-entry panels used with the mouse and the keys as a piper would:
// the staff panel's tempo box, the instrument panel's duration toggles and
// hover feedback, and the Keyboard page's check of a command string.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

// A new score with one staff of pipe music, its window up and the shortcut
// pane showing that staff.
struct PanelScore {
    explicit PanelScore(AppHarness& h) {
        view = testing::NewScoreView(h);
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
        doc = &view->View().GetDocument();
        staff = doc->m_staffs.GetHead();
        panels = h.App().Frame()->ShortcutPanels();
        h.App().UpdateUi();
        Settle();
    }

    ScoreViewWidget* view = nullptr;
    CVantraDoc* doc = nullptr;
    CStaff* staff = nullptr;
    ShortcutPanelsWidget* panels = nullptr;
};

// A tempo typed into the staff panel and applied with Enter is stored as
// typed from 1 to 255 (12 stays 12, though the spin buttons stop at 20);
// 0 and numbers past 255 are held at the ends instead of wrapping round.
TEST(NoteEntryPanelsTest, ATypedTempoIsStoredAsTypedAndNeverWrapsRound) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    PanelScore s(h);
    ASSERT_NE(s.staff, nullptr);
    auto* tempo = s.panels->findChild<QLineEdit*>("StaffTempo");
    ASSERT_NE(tempo, nullptr);
    ASSERT_TRUE(tempo->isEnabled());
    const int doubling = s.staff->m_tempo >> 8;
    struct Case {
        const char* typed;
        int stored;
    } const cases[] = {{"12", 12}, {"0", 1}, {"256", 255}, {"300", 255}, {"250", 250}, {"96", 96}};
    for (const Case& k : cases) {
        tempo->setFocus();
        tempo->selectAll();
        QTest::keyClicks(tempo, k.typed);
        QTest::keyClick(tempo, Qt::Key_Return);
        Settle();
        EXPECT_EQ(s.staff->m_tempo & 0xFF, k.stored) << k.typed;
        EXPECT_EQ(s.staff->m_tempo >> 8, doubling) << k.typed;
        h.App().UpdateUi();
        Settle();
        EXPECT_EQ(tempo->text().toInt(), k.stored) << "the box shows what was stored for " << k.typed;
    }
}

}  // namespace
}  // namespace vantra

// Ctrl+M on a run that opens with a note's gracenote (a march's first bar:
// a G gracenote on a crotchet low A, then quavers and semiquavers): the
// notes are beamed by hand from the crotchet on, and the gracenote keeps
// its flag, after the first Ctrl+M and after a second one.
#include <gtest/gtest.h>

#include <QImage>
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

std::vector<uint32_t> BeamMarks(const CBar& bar) {
    std::vector<uint32_t> marks;
    for (const auto& note : bar.m_notes) marks.push_back(note->m_flags & CNote::kMaskManualBeam);
    return marks;
}

TEST(GracenoteLedBeamTest, CtrlMOnARunOpenedByAGracenoteLeavesTheGracenoteItsFlag) {
    AppHarness h;
    const auto tune = testing::WriteBwwTune(
        h.folder / "March.bww", "March",
        {"& sharpf sharpc 4_4 gg LA_4 tar LAr_8 'la Bl_16 dbc Cr_8 eg LAl_8 dbc Cr_8 El_8 !t"});
    const testing::TuneWindow window = testing::StartOnFile(h, tune);
    ASSERT_TRUE(window.IsOpen());
    ScoreViewWidget* view = window.view;
    QWidget* keys = window.keys;
    const CBar& bar = *window.bar;
    std::vector<CNote*> notes;
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    ASSERT_GE(notes.size(), 3u);
    CNote* gracenote = notes[0];
    CNote* crotchet = notes[1];
    ASSERT_TRUE(gracenote->IsGraceNote());
    ASSERT_EQ(crotchet->m_duration, 16) << "the crotchet low A";

    view->viewport()->repaint();
    const int flagBefore = gracenote->GetBeamState(0);
    // The gracenote as drawn: its column, up to the crotchet's box.
    const Rect column = view->View().LogicalToDevice(gracenote->m_rect).Normalized();
    const int right = view->View().LogicalToDevice(crotchet->m_rect).Normalized().left - 1;
    const QRect drawn(column.left, column.top, right - column.left, column.Height());
    ASSERT_GT(drawn.width(), 0);
    const QImage before = testing::ShownPage(*view).copy(drawn);

    // A click on the crotchet's head selects it with its gracenote.
    testing::ClickNoteHead(*view, *crotchet);
    ASSERT_EQ(view->View().Selection().first, gracenote);
    TypeKeys(keys, "Shift+Right Shift+Right Shift+Right Shift+Right Shift+Right");
    ASSERT_EQ(view->View().Selection().first, gracenote);

    for (const char* press : {"first Ctrl+M", "second Ctrl+M"}) {
        SCOPED_TRACE(press);
        if (press[0] == 's') {
            testing::ClickNoteHead(*view, *crotchet);
            TypeKeys(keys, "Shift+Right Shift+Right Shift+Right Shift+Right Shift+Right");
        }
        Key(keys, Qt::Key_M, Qt::ControlModifier);
        // The pointer off the notes, so that no hot spot lights.
        QTest::mouseMove(keys, QPoint(2, 2));
        Settle();
        view->viewport()->repaint();
        EXPECT_EQ(BeamMarks(bar).front(), 0u) << "a gracenote takes no beam mark";
        EXPECT_EQ(crotchet->m_flags & CNote::kFlagManualBeamFirst, CNote::kFlagManualBeamFirst)
            << "the group starts at the crotchet";
        EXPECT_EQ(gracenote->GetBeamState(0), flagBefore) << "the gracenote stands alone, with its flag";
        EXPECT_EQ(testing::ShownPage(*view).copy(drawn), before) << "the gracenote is drawn as before";
    }
}

}  // namespace
}  // namespace vantra

// Endings over several bars: from the Note panel, the O box ticked on the
// first note of each bar gives one ending, as the score's repeat structure
// reads it, played once and drawn as one bracket; from the keys, the bars
// typed on after an ending carry it until its key takes one out.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <optional>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "engraving/PageChecks.h"
#include "platform/qt/MeasuredRecording.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PlayingOrder.h"
#include "score/model/RepeatStructure.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"
#include "view/ui/ShortcutPanelsWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

constexpr ColorRef kEndingColour = MakeRgb(1, 2, 3);

// A new score with a staff in the time given, its window holding the keys.
ScoreViewWidget* NewTuneInTime(AppHarness& h, const char* time) {
    ScoreViewWidget* view = testing::NewScoreView(h);
    if (view == nullptr) return nullptr;
    testing::InsertStaffWithTime(h, time);
    return testing::FocusViewWindow(view) != nullptr ? view : nullptr;
}

TEST(NotePanelEndingTest, TheOBoxOnTheFirstNoteOfTwoBarsMakesOneEnding) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewTuneInTime(h, "4/4");
    ASSERT_NE(view, nullptr);
    // A start repeat, a bar, two bars for the first ending and one for the
    // second, the end repeat after it.
    testing::TypeKeys(view->viewport(), "Home Ctrl+B 7 Ctrl+8 A B C D E F G A B C D E F G A B C D E F G A B C D E F G "
                                        "A B C D Ctrl+B 6");
    CVantraDoc& doc = view->View().GetDocument();
    CStaff& staff = *doc.m_staffs.GetTail();
    for (auto& line : doc.m_staffs) line->m_fonts[CStaff::kFontAnnotation].colour = kEndingColour;
    ASSERT_EQ(staff.m_bars.GetCount(), 5u);
    ShortcutPanelsWidget* panels = h.App().Frame()->ShortcutPanels();
    ASSERT_NE(panels, nullptr);
    auto* first = panels->findChild<QCheckBox*>("NoteRepeat1");
    auto* second = panels->findChild<QCheckBox*>("NoteRepeat2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The caret on a bar's first note, the panel following it, and the box clicked.
    const auto tick = [&](int bar, QCheckBox* box) {
        CVantraView& v = view->View();
        v.m_pCurStaff = &staff;
        v.m_pCurBar = staff.GetBarAt(bar);
        v.m_pCurNote = v.m_pCurBar->m_notes.GetHead();
        h.App().UpdateUi();
        Settle();
        ASSERT_TRUE(box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        Settle();
    };
    tick(2, first);
    tick(3, first);
    tick(4, second);
    ASSERT_EQ(staff.GetBarAt(4)->GetBarLineType(), CBar::kBarLineRightRepeat);
    const RepeatStructure structure = RepeatStructure::Of(doc.m_staffs);
    ASSERT_EQ(structure.Endings().size(), 2u);
    EXPECT_EQ(structure.FirstBar(structure.Endings()[0]), staff.GetBarAt(2));
    EXPECT_EQ(structure.LastBar(structure.Endings()[0]), staff.GetBarAt(3));
    EXPECT_EQ(structure.FirstBar(structure.Endings()[1]), staff.GetBarAt(4));
    // Both times the bar before the endings, the first time the first
    // ending's two bars, the second time the second ending.
    std::vector<const CBar*> played;
    for (const CNote* note : PlayingOrder::Of(structure).Notes()) {
        if (played.empty() || played.back() != note->GetBar()) played.push_back(note->GetBar());
    }
    EXPECT_EQ(played, (std::vector<const CBar*>{staff.GetBarAt(1), staff.GetBarAt(2), staff.GetBarAt(3), staff.GetBarAt(1),
                                                 staff.GetBarAt(4)}));

    view->View().OnUpdate(0);
    view->viewport()->repaint();
    std::optional<corpus::RecordedPage> recorded;
    testing::LookAtShownDrawing(*view, [&](MeasuredRecording& screen) { recorded.emplace(screen); });
    EXPECT_EQ(corpus::EndingsOf(*recorded, kEndingColour).size(), 2u) << "one bracket over the two bars of the first";
}

// The part boxes say which parts an ending is played in: the Note panel
// offers them once the note has an ending (O or T ticked) and takes them
// away with it, so a part can never be ticked into nothing.
TEST(NotePanelEndingTest, ThePartBoxesAreOfferedWhileTheNoteHasAnEnding) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewTuneInTime(h, "2/4");
    ASSERT_NE(view, nullptr);
    testing::TypeKeys(view->viewport(), "A B C D");
    CStaff& staff = *view->View().GetDocument().m_staffs.GetTail();
    CNote* note = nullptr;
    for (auto& bar : staff.m_bars) {
        if (note == nullptr) note = bar->m_notes.GetHead();
    }
    ASSERT_NE(note, nullptr);
    ShortcutPanelsWidget* panels = h.App().Frame()->ShortcutPanels();
    auto* first = panels->findChild<QCheckBox*>("NoteRepeat1");
    auto* part2 = panels->findChild<QCheckBox*>("NotePart2");
    ASSERT_TRUE(first && part2);
    const auto follow = [&] {
        CVantraView& v = view->View();
        v.m_pCurStaff = &staff;
        v.m_pCurBar = note->GetBar();
        v.m_pCurNote = note;
        h.App().UpdateUi();
        Settle();
    };
    follow();
    ASSERT_TRUE(first->isEnabled());
    EXPECT_FALSE(part2->isEnabled()) << "no ending, no parts";

    QTest::mouseClick(first, Qt::LeftButton);
    Settle();
    follow();
    EXPECT_EQ(note->m_markWord, 0x0801u);
    ASSERT_TRUE(part2->isEnabled()) << "the ending's parts are offered";
    QTest::mouseClick(part2, Qt::LeftButton);
    Settle();
    follow();
    EXPECT_EQ(note->m_markWord, 0x0809u) << "the first ending, played in part 2";
    EXPECT_TRUE(part2->isChecked());

    QTest::mouseClick(first, Qt::LeftButton);
    Settle();
    follow();
    EXPECT_EQ(note->m_markWord, 0u);
    EXPECT_FALSE(part2->isEnabled()) << "the parts go with the ending";
    EXPECT_FALSE(part2->isChecked());
}

// The notes a typed selection holds, in order (empty when the keys left no
// note selection); the panels then show its note.
std::vector<CNote*> TypedRun(AppHarness& h, ScoreViewWidget& view, const char* keys) {
    testing::TypeKeys(view.viewport(), keys);
    CVantraView& v = view.View();
    auto* first = v.Selection().kind == CVantraView::kKindNotes ? dynamic_cast<CNote*>(v.Selection().first) : nullptr;
    std::vector<CNote*> run;
    if (first == nullptr) return run;
    auto pos = first->GetBar()->m_notes.Find(first);
    for (int i = 0; i < v.Selection().count && pos; ++i) run.push_back(first->GetBar()->m_notes.GetNext(pos));
    h.App().UpdateUi();
    Settle();
    return run;
}

// With notes selected, a flag the Note panel changes on the note it shows
// reaches every selected note, and one Undo takes it off them all.
TEST(NotePanelFlagsTest, AFlagTickedInTheNotePanelReachesEverySelectedNote) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewTuneInTime(h, "4/4");
    ASSERT_NE(view, nullptr);
    const std::vector<CNote*> run = TypedRun(h, *view, "A B C D Shift+Left Shift+Left Shift+Left");
    ASSERT_GE(run.size(), 2u);
    auto* duration = h.App().Frame()->ShortcutPanels()->findChild<QCheckBox*>("NoteManualDuration");
    ASSERT_NE(duration, nullptr);
    ASSERT_TRUE(duration->isEnabled());
    QTest::mouseClick(duration, Qt::LeftButton);
    Settle();
    for (const CNote* note : run) EXPECT_NE(note->m_flags & CNote::kFlagManualPlayLength, 0u) << "every selected note";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kUndo));
    Settle();
    for (const CNote* note : run) EXPECT_EQ(note->m_flags & CNote::kFlagManualPlayLength, 0u);
}

// "Manual beam" ticked with quavers selected beams the run as one group by
// hand: its first note starts the group, its last ends it; Undo takes the
// group away again.
TEST(NotePanelFlagsTest, ManualBeamTickedInTheNotePanelBeamsTheSelectedRunAsOneGroup) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewTuneInTime(h, "4/4");
    ASSERT_NE(view, nullptr);
    const std::vector<CNote*> run = TypedRun(h, *view, "Ctrl+8 A B C D Shift+Left Shift+Left Shift+Left");
    ASSERT_GE(run.size(), 3u);
    std::vector<uint32_t> before;
    for (const CNote* note : run) before.push_back(note->m_flags);
    auto* beam = h.App().Frame()->ShortcutPanels()->findChild<QCheckBox*>("NoteManualBeam");
    ASSERT_NE(beam, nullptr);
    ASSERT_TRUE(beam->isEnabled());
    // On its box: the row is wider than the box and its text.
    QTest::mouseClick(beam, Qt::LeftButton, {}, QPoint(8, beam->height() / 2));
    Settle();
    EXPECT_EQ(run.front()->m_flags & CNote::kMaskManualBeam, CNote::kFlagManualBeamFirst) << "the group starts";
    for (size_t i = 1; i + 1 < run.size(); ++i) {
        EXPECT_EQ(run[i]->m_flags & CNote::kMaskManualBeam, CNote::kFlagManualBeamInner) << "note " << i;
    }
    EXPECT_EQ(run.back()->m_flags & CNote::kMaskManualBeam, CNote::kMaskManualBeam) << "the group ends";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kUndo));
    Settle();
    for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(run[i]->m_flags, before[i]) << "note " << i;
}

// The first note typed into the bar after a first ending carries the
// ending on, and one Undo takes the note away with it; typed again, the
// same key after it takes the bar out of the ending, which then ends with
// the bar before.
TEST(KeyedEndingCarryTest, TheBarTypedOnCarriesTheEndingAndItsKeyTakesTheBarOut) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = NewTuneInTime(h, "2/4");
    ASSERT_NE(view, nullptr);
    testing::TypeKeys(view->viewport(), "Ctrl+8 A B C D Ctrl+B Shift+! E F G A B");
    CVantraDoc& doc = view->View().GetDocument();
    CStaff& staff = *doc.m_staffs.GetTail();
    const auto firstEnding = [&] {
        const RepeatStructure structure = RepeatStructure::Of(doc.m_staffs);
        std::vector<const CBar*> bars;
        for (const RepeatStructure::Ending& ending : structure.Endings()) {
            if ((ending.mark & 3) == 1) bars.push_back(structure.LastBar(ending));
        }
        return bars;
    };
    EXPECT_EQ(firstEnding(), (std::vector<const CBar*>{staff.GetBarAt(2)})) << "the ending goes on over the third bar";
    testing::TypeKeys(view->viewport(), "Ctrl+Z");
    EXPECT_TRUE(staff.GetBarAt(2)->m_notes.IsEmpty());
    EXPECT_EQ(firstEnding(), (std::vector<const CBar*>{staff.GetBarAt(1)}));
    testing::TypeKeys(view->viewport(), "B Ctrl+B Shift+! C");
    EXPECT_EQ(staff.GetBarAt(2)->m_notes.GetCount(), 2u);
    EXPECT_EQ(firstEnding(), (std::vector<const CBar*>{staff.GetBarAt(1)})) << "the key took the third bar out";
}

}  // namespace
}  // namespace vantra

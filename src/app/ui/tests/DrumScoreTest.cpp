// A pipe band snare drummer writes a drum score in the program: real key
// presses on the score window and clicks in its sheets, then the score is
// checked.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <ostream>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/RenderedPrint.h"
#include "controls/EditSpin.h"
#include "engraving/PageChecks.h"
#include "engraving/RecordedPage.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "prefs/NotePropertiesSheet.h"
#include "prefs/NoteTupletPageWidget.h"
#include "prefs/StaffPage.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/PrintJob.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::MusicStaffs;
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
    for (const auto& n : bar->m_notes)
        taps.push_back({n->m_pitch, n->m_duration, n->m_shape, n->GetAccent()});
    return taps;
}

// Chooses the drum sample on the Sound page of the staff sheet that shows.
void ChooseDrumSampleInSheet(QDialog& dialog, int* chosen = nullptr) {
    auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
    ASSERT_NE(sheet, nullptr);
    QTreeWidget* tree = sheet->Tree();
    const QList<QTreeWidgetItem*> found = tree->findItems("Sound", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << "the staff sheet has a Sound page";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(found[0]).center());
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

// Writes a BWW file of the title and the music lines (each ended by CR LF)
// in the folder.
std::filesystem::path WriteBwwTune(const std::filesystem::path& folder, const std::string& title,
                                   const std::string& music) {
    const std::filesystem::path path = folder / (title + ".bww");
    std::ofstream out(path, std::ios::binary);
    out << "Bagpipe Reader:1.0\r\n\"" << title << "\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n" << music;
    return path;
}

// A two-bar pipe tune in 2/4, four quavers a bar, some with gracenotes and
// doublings before them, written as a BWW file.
std::filesystem::path WriteTwoBarTune(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "Band Tune.bww";
    std::ofstream out(path, std::ios::binary);
    out << "Bagpipe Reader:1.0\r\n"
           "TuneTempo,80\r\n"
           "\"Band Tune\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n"
           "& sharpf sharpc 2_4 gg LAr_8 Bl_8 dbc Cr_8 Dl_8 ! dbe Er_8 Fl_8 gg HGr_8 HAl_8 !t\r\n";
    return path;
}

CStaff* FirstMusicStaff(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

CStaff* StaffAfter(const CVantraDoc& doc, const CStaff* staff) {
    auto pos = doc.m_staffs.Find(staff);
    if (!pos) return nullptr;
    doc.m_staffs.GetNext(pos);
    return doc.m_staffs.GetAt(pos);
}

// A click in the middle of a box given in the score's logical units.
void ClickAtCentreOf(ScoreViewWidget& view, const Rect& logical) {
    view.viewport()->repaint();
    Settle();
    const Rect box = view.View().LogicalToDevice(logical).Normalized();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    Settle();
}

void ClickInBar(ScoreViewWidget& view, const CBar& bar) {
    ClickAtCentreOf(view, bar.m_rect);
}

// Starts the program on a tune file in a 1100 x 800 window; its view, or
// null.
ScoreViewWidget* OpenTuneWindow(AppHarness& h, const std::filesystem::path& tune) {
    if (!h.Start({tune.string()})) return nullptr;
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    return ActiveScoreView(h);
}

// The two-bar tune with a drum staff inserted under its pipe line.
struct BandScore {
    ScoreViewWidget* view = nullptr;
    CStaff* pipes = nullptr;
    CStaff* drums = nullptr;
};

// Opens the two-bar tune and inserts a drum staff under its pipe line
// (Insert Staff from a right click under the line, the drum sample on the
// sheet's Sound page); prepare runs on the sheet after that. Null staffs on
// a failure.
BandScore TuneWithDrumsInserted(AppHarness& h, const std::function<void(QDialog&)>& prepare = {}) {
    BandScore band;
    band.view = OpenTuneWindow(h, WriteTwoBarTune(h.folder.Path()));
    if (band.view == nullptr) return band;
    CStaff* pipes = FirstMusicStaff(band.view->View().GetDocument());
    if (pipes == nullptr || pipes->m_bars.GetCount() != 2) return band;
    testing::WhenNextDialogShows([prepare](QDialog& dialog) {
        ChooseDrumSampleInSheet(dialog);
        if (prepare) prepare(dialog);
    });
    if (!testing::InsertUnderStaff(*band.view, "Insert Staff", pipes)) return band;
    Settle();
    band.pipes = pipes;
    band.drums = StaffAfter(band.view->View().GetDocument(), pipes);
    return band;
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
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(staffPage[0]).center());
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

// A pipe band score: a pipe staff with a tune, then Insert Staff from a
// right click under it, with the drum sample. The drum staff's bars line up with the pipe staff's at once,
// before a note is written in it, and stay so as notes go in.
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
    ASSERT_TRUE(testing::InsertUnderStaff(*view, "Insert Staff"));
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

    // The caret is in the drum staff's first bar, which shows its clef and
    // takes the taps; in the next bar they go in too, and the bars stay
    // lined up.
    view->setFocus();
    ASSERT_EQ(view->View().m_pCurBar, drums.GetFirstBar());
    Key(keys, Qt::Key_R);
    EXPECT_EQ(drums.GetFirstBar()->m_notes.GetCount(), 1u);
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

// A drum score under a two-bar pipe line: the drum staff takes the pipe
// line's bars one for one (the same count and edges, no empty opening bar
// of its own), the caret stands in its first bar and the taps go in there;
// it plays with the pipes as a part of their group and shares their bar
// numbers.
TEST(DrumScoreTest, ADrumStaffUnderAPipeLineTakesItsBarsOneForOneAndIsReadyToTypeInto) {
    AppHarness h;
    const auto [view, pipes, drums] = TuneWithDrumsInserted(h);
    ASSERT_NE(drums, nullptr);
    ASSERT_TRUE(drums->IsDrumStaff());
    ASSERT_EQ(drums->m_bars.GetCount(), 2u) << "one drum bar for each bar of the pipe line";
    view->viewport()->repaint();
    Settle();
    EXPECT_EQ(BarEdges(*drums), BarEdges(*pipes));
    EXPECT_FALSE(drums->IsAutoFormat()) << "a drum staff is formatted by hand";

    view->setFocus();
    QWidget* keys = view->viewport();
    ASSERT_EQ(view->View().CurrentBar(), drums->GetFirstBar()) << "the caret waits in the first drum bar";
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L}) Key(keys, k);
    EXPECT_EQ(drums->GetFirstBar()->m_notes.GetCount(), 4u)
        << h.App().Frame()->StatusPane(0)->text().toStdString();
    EXPECT_TRUE(drums->GetLastBar()->HasNoNotes());

    EXPECT_TRUE(pipes->IsPartGroupFirst());
    EXPECT_TRUE(drums->IsPartGroupLast()) << "the drums play with the pipes";
    EXPECT_EQ(drums->GetLastBar()->GetBarNumber(), pipes->GetLastBar()->GetBarNumber())
        << "drum bar 2 is bar 2 of the tune";
    view->viewport()->repaint();
    Settle();
    EXPECT_EQ(BarEdges(*drums), BarEdges(*pipes)) << "after the taps";
}

// The drum staff's first bar takes notes only while it shows its clef or
// time signature. The status bar names the control that gives it a clef,
// and that control works: "Show clef" in the Bar shortcut.
TEST(DrumScoreTest, TheRefusedFirstDrumBarNamesShowClefAndTickingItLetsTheTapsIn) {
    AppHarness h;
    const auto [view, pipes, drums] = TuneWithDrumsInserted(h);
    ASSERT_NE(drums, nullptr);
    ASSERT_EQ(view->View().CurrentBar(), drums->GetFirstBar());
    h.App().UpdateUi();  // the panels follow the caret when the program is idle
    Settle();
    auto* showClef = h.App().Frame()->findChild<QCheckBox*>("BarShowClef");
    ASSERT_NE(showClef, nullptr);
    ASSERT_TRUE(showClef->isChecked()) << "the first drum bar shows its clef";
    ASSERT_TRUE(showClef->isEnabled());

    // Without clef and time signature (as on a later line of an old score)
    // the bar refuses taps.
    auto* showTime = h.App().Frame()->findChild<QCheckBox*>("BarShowTime");
    ASSERT_NE(showTime, nullptr);
    for (QCheckBox* box : {showClef, showTime}) {
        if (!box->isChecked()) continue;
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        Settle();
    }
    ASSERT_FALSE(drums->GetFirstBar()->ShowsClef());
    ASSERT_FALSE(drums->GetFirstBar()->ShowsTimeSignature());
    view->setFocus();
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_R);
    EXPECT_TRUE(drums->GetFirstBar()->HasNoNotes()) << "refused without a clef";
    const QString said = h.App().Frame()->StatusPane(0)->text();
    EXPECT_TRUE(said.contains("\"Show clef\" in the Bar shortcut")) << said.toStdString();

    QTest::mouseClick(showClef, Qt::LeftButton, Qt::NoModifier, QPoint(6, showClef->height() / 2));
    Settle();
    view->viewport()->repaint();
    Settle();
    EXPECT_TRUE(drums->GetFirstBar()->ShowsClef()) << "the tick stays after the staff is drawn";
    view->setFocus();
    Key(keys, Qt::Key_R);
    EXPECT_EQ(drums->GetFirstBar()->m_notes.GetCount(), 1u);
}

// Types four quavers into each drum bar.
void FillDrumBars(ScoreViewWidget& view, const CStaff& drums) {
    view.setFocus();
    QWidget* keys = view.viewport();
    ClickInBar(view, *drums.GetFirstBar());
    view.setFocus();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (int bar = 0; bar < 2; ++bar) {
        if (bar > 0) Key(keys, Qt::Key_Tab);
        for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L}) Key(keys, k);
    }
}

QCheckBox* SheetBox(QDialog& dialog, const QString& text) {
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->text() == text) return box;
    }
    return nullptr;
}

// The sheet of a drum staff inserted under the pipes offers it as a part
// played with them, ticked; cleared there, the drums follow the pipes
// line by line (and number their bars on). "Multiple parts" in the Staff
// shortcut, with the caret in the drum staff, makes them parts again: they
// sound together with the pipes, the tune lasting as long as the pipe line
// alone, and share the pipes' bar numbers.
TEST(DrumScoreTest, DrumsUnderThePipesPlayWithThemAsPartsOfTheTune) {
    AppHarness h;
    bool offered = false;
    bool proposed = false;
    const BandScore band = TuneWithDrumsInserted(h, [&](QDialog& dialog) {
        auto* sheet = qobject_cast<TreePropertySheet*>(&dialog);
        QTreeWidget* tree = sheet->Tree();
        const QList<QTreeWidgetItem*> page = tree->findItems("Properties", Qt::MatchExactly);
        ASSERT_EQ(page.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(page[0]).center());
        Settle();
        QCheckBox* parts = SheetBox(dialog, " Multiple parts");
        ASSERT_NE(parts, nullptr);
        offered = parts->isEnabled();
        proposed = parts->isChecked();
        // A click on the box itself (the row stretches past its text).
        QTest::mouseClick(parts, Qt::LeftButton, Qt::NoModifier, QPoint(6, parts->height() / 2));
        Settle();
    });
    const auto [view, pipes, drums] = band;
    ASSERT_NE(drums, nullptr);
    EXPECT_TRUE(offered) << "a staff under the pipe line can be a part of it";
    EXPECT_TRUE(proposed) << "a drum staff is proposed as a part of the pipe line";
    CVantraDoc& doc = view->View().GetDocument();
    ASSERT_FALSE(drums->IsInPartGroup()) << "cleared in the sheet";
    FillDrumBars(*view, *drums);
    ASSERT_EQ(drums->GetLastBar()->m_notes.GetCount(), 4u);
    EXPECT_EQ(drums->GetFirstBar()->GetBarNumber(), pipes->GetLastBar()->GetBarNumber() + 1)
        << "a line of its own numbers its bars on";
    const double inTurn = testing::SoundingSecondsOf(doc);

    h.App().UpdateUi();
    Settle();
    auto* parts = h.App().Frame()->findChild<QCheckBox*>("StaffMultipleParts");
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(view->View().CurrentStaff(), drums);
    ASSERT_TRUE(parts->isEnabled()) << "the staff at the caret can be a part of the staff above";
    EXPECT_FALSE(parts->isChecked());
    QTest::mouseClick(parts, Qt::LeftButton, Qt::NoModifier, QPoint(6, parts->height() / 2));
    Settle();
    EXPECT_TRUE(pipes->IsPartGroupFirst());
    EXPECT_TRUE(drums->IsPartGroupLast());
    EXPECT_TRUE(parts->isChecked());
    EXPECT_EQ(drums->GetFirstBar()->GetBarNumber(), pipes->GetFirstBar()->GetBarNumber());
    EXPECT_EQ(drums->GetLastBar()->GetBarNumber(), pipes->GetLastBar()->GetBarNumber());
    const double together = testing::SoundingSecondsOf(doc);
    ASSERT_GT(inTurn, 0.0);
    ASSERT_GT(together, 0.0);
    // Two bars of 2/4 at 80 take three seconds; pipes and drums in turn twice that.
    EXPECT_LT(together, inTurn * 0.7) << together << " s together, " << inTurn << " s in turn";

    // Undo takes the drums out of the group again, Redo puts them back.
    view->setFocus();
    Key(view->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(drums->IsInPartGroup());
    EXPECT_FALSE(pipes->IsInPartGroup());
    Key(view->viewport(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(drums->IsPartGroupLast());
    EXPECT_TRUE(pipes->IsPartGroupFirst());
}

std::vector<const CNote*> MainNotes(const CBar& bar) {
    std::vector<const CNote*> mains;
    for (const auto& note : bar.m_notes) {
        if (!note->IsGraceNote() && !note->IsNonNote()) mains.push_back(note.get());
    }
    return mains;
}

// Drums typed under the pipes: every tap that sounds with a pipe note stands
// right under it, whatever gracenotes and doublings the pipe note has, and
// the flam before a tap stands left of it.
TEST(DrumScoreTest, TapsStandUnderThePipeNotesTheySoundWith) {
    AppHarness h;
    const auto [view, pipes, drums] = TuneWithDrumsInserted(h);
    ASSERT_NE(drums, nullptr);
    // Quavers, the last tap of the second bar with a flam.
    QWidget* keys = view->viewport();
    ClickInBar(*view, *drums->GetFirstBar());
    view->setFocus();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (const Qt::Key k :
         {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_Tab, Qt::Key_R, Qt::Key_L, Qt::Key_R}) {
        Key(keys, k);
    }
    Key(keys, Qt::Key_E, Qt::ControlModifier);
    Key(keys, Qt::Key_F);
    Key(keys, Qt::Key_L);
    view->viewport()->repaint();
    Settle();
    const CBar* pipeBar = pipes->GetFirstBar();
    const CBar* drumBar = drums->GetFirstBar();
    for (int bar = 0; bar < 2; ++bar) {
        ASSERT_EQ(drumBar->m_rect.left, pipeBar->m_rect.left);
        const std::vector<const CNote*> melody = MainNotes(*pipeBar);
        const std::vector<const CNote*> taps = MainNotes(*drumBar);
        ASSERT_EQ(melody.size(), 4u);
        ASSERT_EQ(taps.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(taps[i]->m_layoutPoints[0].x, melody[i]->m_layoutPoints[0].x, 1)
                << "bar " << bar + 1 << ", quaver " << i + 1;
        }
        pipeBar = pipes->GetNextBar(pipeBar);
        drumBar = drums->GetNextBar(drumBar);
    }
    const CBar* last = drums->GetLastBar();
    const CNote* flam = nullptr;
    for (const auto& note : last->m_notes) {
        if (note->IsGraceNote()) flam = note.get();
    }
    ASSERT_NE(flam, nullptr);
    EXPECT_LT(flam->m_layoutPoints[0].x, MainNotes(*last).back()->m_layoutPoints[0].x);
}

// A two-line pipe tune in 2/4, two bars a line.
std::filesystem::path WriteTwoLineTune(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "Two Lines.bww";
    std::ofstream out(path, std::ios::binary);
    out << "Bagpipe Reader:1.0\r\n"
           "TuneTempo,80\r\n"
           "\"Two Lines\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n"
           "& sharpf sharpc 2_4 LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t\r\n"
           "& sharpf sharpc LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t\r\n";
    return path;
}

// Opens the tune and puts drum staffs under its pipes (Insert > Drum Staffs
// under the Pipes): the music staffs then; none on a failure.
std::vector<const CStaff*> OpenWithDrumStaffs(AppHarness& h, const std::filesystem::path& tune,
                                              ScoreViewWidget*& view) {
    view = OpenTuneWindow(h, tune);
    if (view == nullptr) return {};
    h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
    Settle();
    return MusicStaffs(view->View().GetDocument());
}

// Insert > Drum Staffs under the Pipes: one command puts a drum staff under
// each pipe line of the tune, bar for bar and played with it, with the caret
// in the first drum bar; one Undo takes them out, one Redo puts them back
// where they stood.
TEST(DrumScoreTest, OneCommandPutsADrumStaffUnderEveryPipeLine) {
    AppHarness h;
    ScoreViewWidget* view = OpenTuneWindow(h, WriteTwoLineTune(h.folder.Path()));
    ASSERT_NE(view, nullptr);
    CVantraDoc& doc = view->View().GetDocument();
    ASSERT_EQ(MusicStaffs(doc).size(), 2u);
    const CStaff* pipes1 = MusicStaffs(doc)[0];
    const CStaff* pipes2 = MusicStaffs(doc)[1];
    ClickInBar(*view, *pipes2->GetFirstBar());

    QAction* command = h.App().Router().Action(appcmd::kInsertDrumStaffs);
    ASSERT_NE(command, nullptr) << "the Insert menu offers it";
    h.App().UpdateUi();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    Settle();
    view->viewport()->repaint();
    Settle();

    const auto check = [&](const char* when) {
        const std::vector<const CStaff*> staffs = MusicStaffs(doc);
        ASSERT_EQ(staffs.size(), 4u) << when;
        EXPECT_EQ(staffs[0], pipes1) << when;
        EXPECT_EQ(staffs[2], pipes2) << when;
        for (const CStaff* drums : {staffs[1], staffs[3]}) {
            ASSERT_TRUE(drums->IsDrumStaff()) << when;
            EXPECT_GT(drums->m_instrument, 0) << when;
            EXPECT_TRUE(drums->IsPartGroupLast()) << when << ": the drums play with their pipe line";
        }
        EXPECT_TRUE(pipes1->IsPartGroupFirst()) << when;
        EXPECT_TRUE(pipes2->IsPartGroupFirst()) << when;
        EXPECT_EQ(BarEdges(*staffs[1]), BarEdges(*pipes1)) << when;
        EXPECT_EQ(BarEdges(*staffs[3]), BarEdges(*pipes2)) << when;
    };
    check("inserted");
    h.App().UpdateUi();
    EXPECT_FALSE(command->isEnabled()) << "every pipe line has its drums";

    // One Undo takes both out, one Redo puts both back.
    view->setFocus();
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MusicStaffs(doc).size(), 2u);
    EXPECT_FALSE(pipes1->IsInPartGroup());
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    view->viewport()->repaint();
    Settle();
    check("redone");

    // The caret waits in the first drum line: the taps go in there.
    const CStaff* drums1 = MusicStaffs(doc)[1];
    ClickInBar(*view, *drums1->GetFirstBar());
    view->setFocus();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L}) Key(keys, k);
    EXPECT_EQ(drums1->GetFirstBar()->m_notes.GetCount(), 4u);
    EXPECT_EQ(drums1->GetLastBar()->GetBarNumber(), pipes1->GetLastBar()->GetBarNumber());
}

// Right after the command the caret stands in the first drum bar of the
// tune, so the drummer types at once.
TEST(DrumScoreTest, AfterInsertingDrumStaffsTheTapsGoIntoTheFirstDrumBar) {
    AppHarness h;
    ScoreViewWidget* view = nullptr;
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteTwoLineTune(h.folder.Path()), view);
    ASSERT_EQ(staffs.size(), 4u);
    Key(view->viewport(), Qt::Key_R);
    EXPECT_EQ(staffs[1]->GetFirstBar()->m_notes.GetCount(), 1u)
        << h.App().Frame()->StatusPane(0)->text().toStdString();
}

// Collects what a widget repaints.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

std::vector<int> NoteXs(const CStaff& staff) {
    std::vector<int> xs;
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) xs.push_back(note->m_layoutPoints[0].x);
    }
    return xs;
}

// Taps typed under the pipes move the pipe notes over them: the whole pipe
// line is drawn again at once, not only the drum line, so no stem is left
// where a pipe note stood before.
TEST(DrumScoreTest, TapsThatRespaceThePipesAboveRedrawThePipeLine) {
    AppHarness h;
    ScoreViewWidget* view = nullptr;
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteTwoBarTune(h.folder.Path()), view);
    ASSERT_EQ(staffs.size(), 2u);
    const CStaff& pipes = *staffs[0];
    QWidget* keys = view->viewport();
    view->setFocus();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    keys->repaint();
    Settle();
    const std::vector<int> before = NoteXs(pipes);

    PaintedRegion painted(keys);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_Tab, Qt::Key_R}) Key(keys, k);
    ASSERT_EQ(staffs[1]->GetFirstBar()->m_notes.GetCount(), 4u);
    ASSERT_NE(NoteXs(pipes), before) << "the taps move the pipe notes";
    const Rect line = view->View().LogicalToDevice(pipes.m_rect).Normalized();
    const QRect shown = QRect(line.left, line.top, line.Width(), line.Height()) & keys->rect();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE((QRegion(shown) - painted.region).isEmpty())
        << "left undrawn: " << (QRegion(shown) - painted.region).boundingRect().x() << ","
        << (QRegion(shown) - painted.region).boundingRect().y() << " "
        << (QRegion(shown) - painted.region).boundingRect().width() << "x"
        << (QRegion(shown) - painted.region).boundingRect().height();
}

// A taller drum staff set on its Staff Properties sheet moves every line
// under it: the window draws each of them again where it now stands, and
// where it stood, not only the staff the sheet edited. Before, the next
// band line's drums stayed drawn at their old place, squeezed under the
// pipes that had moved, until the window was scrolled.
TEST(DrumScoreTest, ADrumStaffMadeTallerOnItsSheetRedrawsTheLinesItMoves) {
    AppHarness h;
    ScoreViewWidget* view = nullptr;
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteTwoLineTune(h.folder.Path()), view);
    ASSERT_EQ(staffs.size(), 4u);
    QWidget* keys = view->viewport();
    view->setFocus();
    keys->repaint();
    Settle();
    const CStaff& drums = *staffs[1];
    const auto shownRect = [&](const CStaff& staff) {
        const Rect r = view->View().LogicalToDevice(staff.m_rect).Normalized();
        return QRect(r.left, r.top, r.Width(), r.Height()) & keys->rect();
    };
    std::vector<QRect> before;
    for (const CStaff* staff : staffs) before.push_back(shownRect(*staff));
    ASSERT_FALSE(before[3].isEmpty()) << "the second line's drums are in the window";

    // The staff chosen by a click on its left edge, then Alt+Enter, the line
    // space typed and OK.
    const QRect edge = shownRect(drums);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint(edge.left() + 3, edge.center().y()));
    Settle();
    const float lineSpace = drums.m_lineSpace;
    testing::WhenNextDialogShows([lineSpace](QDialog& sheet) {
        auto* page = sheet.findChild<StaffPage*>();
        ASSERT_NE(page, nullptr) << "the Staff Properties sheet";
        page->LineSpaceEdit()->setFocus();
        page->LineSpaceEdit()->selectAll();
        QTest::keyClicks(page->LineSpaceEdit(), QString::number(lineSpace * 1.4, 'f', 1));
    });
    Key(keys, Qt::Key_Return, Qt::AltModifier);
    Settle();
    ASSERT_GT(drums.m_lineSpace, lineSpace * 1.2f) << "the sheet made the drum staff taller";
    ASSERT_NE(shownRect(*staffs[3]).top(), before[3].top()) << "the second line moved down";

    // What the screen shows against the window drawn whole afresh.
    const auto onScreen = [&] {
        QWidget* window = keys->window();
        const QPoint at = keys->mapTo(window, QPoint(0, 0));
        return window->screen()->grabWindow(window->winId(), at.x(), at.y(), keys->width(), keys->height()).toImage();
    };
    const QImage shown = onScreen();
    keys->repaint();
    Settle();
    const QImage fresh = onScreen();
    ASSERT_EQ(shown.size(), fresh.size());
    // Rows of the screen that differ from the fresh drawing. One row may:
    // where a line's bar lines end at the edge of an earlier paint's clip,
    // their last pixels are shaded a little otherwise.
    std::set<int> rows;
    for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x) {
            if (shown.pixel(x, y) != fresh.pixel(x, y)) rows.insert(y);
        }
    }
    EXPECT_LE(rows.size(), 1u) << "rows left as they were before the sheet: " << rows.size() << ", from row "
                               << (rows.empty() ? -1 : *rows.begin()) << " to " << (rows.empty() ? -1 : *rows.rbegin());
}

QString StatusSays(AppHarness& h) {
    return h.App().Frame()->StatusPane(0)->text();
}

// A roll or a triplet pressed at a bar's start, before its first tap, goes
// on the tap typed next (the status bar says it waits); pressed twice it is
// taken back, and Escape forgets it.
TEST(DrumScoreTest, ARollOrTripletPressedBeforeTheTapGoesOnTheNextTap) {
    AppHarness h;
    const auto [view, pipes, drums] = TuneWithDrumsInserted(h);
    ASSERT_NE(drums, nullptr);
    ASSERT_EQ(view->View().CurrentBar(), drums->GetFirstBar());
    ASSERT_EQ(view->View().CurrentNote(), nullptr);
    view->setFocus();
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    Key(keys, Qt::Key_R, Qt::ControlModifier);
    Key(keys, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(StatusSays(h).contains("Roll taken back")) << StatusSays(h).toStdString();
    Key(keys, Qt::Key_T, Qt::ControlModifier);
    Key(keys, Qt::Key_Escape);
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    Key(keys, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(StatusSays(h).contains("Roll goes on the next note")) << StatusSays(h).toStdString();
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L}) Key(keys, k);
    std::vector<const CNote*> taps = MainNotes(*drums->GetFirstBar());
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_TRUE(taps[0]->HasDrumRoll());
    EXPECT_TRUE(taps[0]->IsTied()) << "a roll runs on to the next tap";
    EXPECT_FALSE(taps[0]->IsTuplet()) << "Escape forgot the triplet";
    EXPECT_FALSE(taps[1]->HasDrumRoll()) << "only the next tap gets it";

    // Bar 2: a triplet of quavers, then two quavers. The triplet takes one
    // beat, so all five fill the bar.
    Key(keys, Qt::Key_Tab);
    ASSERT_EQ(view->View().CurrentNote(), nullptr);
    Key(keys, Qt::Key_T, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_R}) Key(keys, k);
    const CBar* second = drums->GetLastBar();
    taps = MainNotes(*second);
    ASSERT_EQ(taps.size(), 5u);
    EXPECT_TRUE(taps[0]->IsTuplet());
    EXPECT_FALSE(taps[3]->IsTuplet());
    EXPECT_EQ(second->m_filledTicks, second->m_capacity);
    // One Undo takes the first tap out with its triplet.
    for (int i = 0; i < 5; ++i) Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(second->HasNoNotes());
}

// Note Properties on a flammed tap that opens a triplet show the triplet on
// the Tuplet/Dynamics page, and OK with nothing touched leaves the score as
// it was (the triplet stays, the bar stays full). On a flammed tap without
// one, the page gives it a triplet.
TEST(DrumScoreTest, AFlammedTapKeepsOrTakesItsTripletInTheNoteProperties) {
    AppHarness h;
    const auto [view, pipes, drums] = TuneWithDrumsInserted(h);
    ASSERT_NE(drums, nullptr);
    view->setFocus();
    QWidget* keys = view->viewport();
    // Bar 1: a flammed triplet of quavers, then two quavers; bar 2: a
    // flammed quaver and three more.
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    Key(keys, Qt::Key_T, Qt::ControlModifier);
    Key(keys, Qt::Key_E, Qt::ControlModifier);
    Key(keys, Qt::Key_F);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_R}) Key(keys, k);
    Key(keys, Qt::Key_Tab);
    Key(keys, Qt::Key_E, Qt::ControlModifier);
    Key(keys, Qt::Key_F);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L}) Key(keys, k);
    ASSERT_EQ(drums->m_bars.GetCount(), 2u);
    CBar* first = drums->GetFirstBar();
    CBar* second = drums->GetLastBar();
    for (const CBar* bar : {first, second}) {
        ASSERT_TRUE(bar->m_notes.GetHead()->IsGraceNote()) << "a flam opens the bar";
        ASSERT_EQ(bar->m_filledTicks, bar->m_capacity) << "the bar is full";
    }
    const CNote* tripletTap = MainNotes(*first).front();
    ASSERT_TRUE(tripletTap->IsTuplet());
    ASSERT_FALSE(MainNotes(*second).front()->IsTuplet());
    CVantraDoc& doc = view->View().GetDocument();

    // OK with nothing touched.
    const std::string before = doc.SaveNativeBytes(SaveType::Current);
    ClickAtCentreOf(*view, tripletTap->m_rect);
    QString shown;
    bool offered = false;
    testing::Properties(*view, [&](QDialog& dialog) {
        auto* sheet = qobject_cast<NotePropertiesSheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        shown = sheet->TupletPage()->TupletCombo(0)->currentText();
        offered = sheet->TupletPage()->TupletCombo(0)->isEnabled();
    });
    EXPECT_EQ(shown, "3") << "the page shows the triplet";
    EXPECT_TRUE(offered);
    EXPECT_EQ(doc.SaveNativeBytes(SaveType::Current), before) << "OK with nothing changed changes nothing";
    EXPECT_TRUE(MainNotes(*first).front()->IsTuplet());
    EXPECT_EQ(first->m_filledTicks, first->m_capacity);

    // A triplet given on the page to the flammed tap of bar 2.
    const CNote* plainTap = MainNotes(*second).front();
    ClickAtCentreOf(*view, plainTap->m_rect);
    testing::Properties(*view, [&](QDialog& dialog) {
        auto* sheet = qobject_cast<NotePropertiesSheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        const QList<QTreeWidgetItem*> page = sheet->Tree()->findItems("Tuplet/Dynamics", Qt::MatchExactly);
        ASSERT_EQ(page.size(), 1);
        QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {}, sheet->Tree()->visualItemRect(page[0]).center());
        Settle();
        QComboBox* count = sheet->TupletPage()->TupletCombo(0);
        ASSERT_TRUE(count->isEnabled()) << "a flammed tap can take a tuplet";
        testing::ChooseComboItem(count, count->findText("3"));
    });
    const CNote* given = MainNotes(*second).front();
    ASSERT_TRUE(given->IsTuplet());
    int p = 0, q = 0, r = 0;
    given->GetTuplet(p, q, r);
    EXPECT_EQ(std::vector<int>({p, q, r}), std::vector<int>({3, 2, 3}));
    EXPECT_TRUE(second->m_notes.GetHead()->IsGraceNote()) << "the flam stays";
}

// A value chosen after a Dot Cut is the next note's: a crotchet typed into
// the bar's last half beat stays a crotchet (and overfills the bar) instead
// of becoming the semiquaver the Dot Cut had left waiting. Choosing the
// value in force again turns it off, and the status bar says what the
// notes are then.
TEST(DrumScoreTest, ACrotchetChosenAfterADotCutStaysACrotchet) {
    AppHarness h;
    const auto [view, pipes, drums] = TuneWithDrumsInserted(h);
    ASSERT_NE(drums, nullptr);
    view->setFocus();
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_L, Qt::Key_R}) Key(keys, k);
    Key(keys, Qt::Key_Period, Qt::ControlModifier);
    Key(keys, Qt::Key_4, Qt::ControlModifier);
    Key(keys, Qt::Key_L);
    const std::vector<const CNote*> taps = MainNotes(*drums->GetFirstBar());
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_EQ(taps[2]->m_duration, 12) << "the Dot Cut dotted the quaver";
    EXPECT_EQ(taps[3]->m_duration, 16) << "the crotchet chosen";

    Key(keys, Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(StatusSays(h).contains("Crotchets turned off")) << StatusSays(h).toStdString();
    EXPECT_TRUE(StatusSays(h).contains("semiquavers")) << StatusSays(h).toStdString();
}

// Under a pipe tune that opens with a quaver pickup, the first drum bar
// takes one quaver too: the next tap goes on into bar 1 of the tune, as the
// pipes do, instead of filling the pickup's bar to a whole 2/4.
// A pipe tune in 2/4 that opens with a quaver pickup, then two bars of four
// quavers, written as a BWW file.
std::filesystem::path WritePickupTune(const std::filesystem::path& folder) {
    return WriteBwwTune(folder, "Pickup",
                        "& sharpf sharpc 2_4 LAr_8 ! LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t\r\n");
}

TEST(DrumScoreTest, TheDrumBarUnderAPickupIsFullWithThePickupsLength) {
    AppHarness h;
    ScoreViewWidget* view = nullptr;
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WritePickupTune(h.folder.Path()), view);
    ASSERT_EQ(staffs.size(), 2u);
    const CStaff& drums = *staffs[1];
    ASSERT_EQ(drums.m_bars.GetCount(), 3u);
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (const Qt::Key k : {Qt::Key_R, Qt::Key_R, Qt::Key_L, Qt::Key_R, Qt::Key_L, Qt::Key_R}) Key(keys, k);
    const CBar* pickup = drums.GetFirstBar();
    const CBar* first = drums.GetNextBar(pickup);
    EXPECT_EQ(pickup->m_notes.GetCount(), 1u);
    EXPECT_EQ(first->m_notes.GetCount(), 4u);
    EXPECT_EQ(drums.GetLastBar()->m_notes.GetCount(), 1u);
}

// A bar the caret leaves short says so in the status bar, by how much and
// of what: a drum bar of the pipe bar above it, a pipe bar of its time. A
// pickup (of the pipes, or of the drums under the pipes' pickup) and a full
// bar are not short.
TEST(DrumScoreTest, ABarTheCaretLeavesShortSaysByHowMuch) {
    struct LeaveCase {
        const char* name;
        const char* keys;     // typed in the drum line from its first bar
        bool shortenPipeBar;  // instead, the pipes' first full bar loses a semiquaver
        bool leaveByClick;    // else by Tab
        const char* said;     // empty: no word of a short bar
    };
    const LeaveCase cases[] = {
        {"a drum bar a semiquaver short, Tab", "Ctrl+8 R R L R Ctrl+6 L", false, false,
         "Bar 1 is a semiquaver short of the bar above it: add a semiquaver, or lengthen a note, to fill "
         "it."},
        {"a drum bar a quaver short, a click in the next bar", "Ctrl+8 R R L R", false, true,
         "Bar 1 is a quaver short of the bar above it"},
        {"a full drum bar", "Ctrl+8 R R L R L", false, false, ""},
        {"the drum pickup under the pipes' pickup", "Ctrl+8 R", false, false, ""},
        {"a pipe bar a semiquaver short", "", true, false, "Bar 1 is a semiquaver short of its 2/4"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs =
            OpenWithDrumStaffs(h, WritePickupTune(h.folder.Path()), view);
        ASSERT_EQ(staffs.size(), 2u);
        QWidget* keys = view->viewport();
        view->setFocus();
        if (c.shortenPipeBar) {
            ClickAtCentreOf(*view,
                            staffs[0]->GetNextBar(staffs[0]->GetFirstBar())->m_notes.GetTail()->m_rect);
            Key(keys, Qt::Key_6);
            ASSERT_EQ(view->View().CurrentBar()->m_filledTicks, 28);
        } else {
            testing::TypeKeys(keys, c.keys);
        }
        const CBar* left = view->View().CurrentBar();
        if (c.leaveByClick) {
            ClickInBar(*view, *staffs[0]->GetLastBar());
        } else {
            Key(keys, Qt::Key_Tab);
        }
        ASSERT_NE(view->View().CurrentBar(), left) << "the caret left the bar";
        if (*c.said) {
            EXPECT_TRUE(StatusSays(h).startsWith(c.said)) << StatusSays(h).toStdString();
        } else {
            EXPECT_FALSE(StatusSays(h).contains("short")) << StatusSays(h).toStdString();
        }
    }
}

// Taps typed past the end of a drum line go on into the drum line under the
// next pipe line (the same part of the next line of parts), not into the
// pipes and not over the end of the full bar.
TEST(DrumScoreTest, TapsPastALinesEndGoOnInTheNextDrumLine) {
    AppHarness h;
    ScoreViewWidget* view = nullptr;
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteTwoLineTune(h.folder.Path()), view);
    ASSERT_EQ(staffs.size(), 4u);
    QWidget* keys = view->viewport();
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (int i = 0; i < 9; ++i) Key(keys, i % 2 == 0 ? Qt::Key_R : Qt::Key_L);
    EXPECT_EQ(staffs[1]->GetLastBar()->m_notes.GetCount(), 4u) << "the line's last bar stays full";
    EXPECT_EQ(staffs[3]->GetFirstBar()->m_notes.GetCount(), 1u) << "the ninth tap opens the next drum line";
    EXPECT_TRUE(staffs[2]->GetFirstBar()->m_notes.GetCount() == 4u) << "the pipes are untouched";
    EXPECT_EQ(view->View().CurrentStaff(), staffs[3]);
}

// How many notes of the drum staffs under the pipes stand apart from the
// pipe notes they sound with (by more than 0.3 mm on the paper), of how
// many that sound together.
struct Columns {
    int together = 0;
    int apart = 0;
    double farthest = 0.0;  // mm
    std::string worst;      // where
};

Columns MeasureColumns(const std::vector<const CStaff*>& staffs, double zoom, const std::string& tune) {
    Columns c;
    for (size_t i = 0; i + 1 < staffs.size(); ++i) {
        if (!staffs[i]->IsPipeStaff() || !staffs[i + 1]->IsDrumStaff()) continue;
        auto p = staffs[i]->m_bars.GetHeadPosition();
        auto d = staffs[i + 1]->m_bars.GetHeadPosition();
        while (p && d) {
            CBar* pipeBar = staffs[i]->m_bars.GetNext(p);
            CBar* drumBar = staffs[i + 1]->m_bars.GetNext(d);
            for (const auto& melody : BarNoteLayout::MainNoteOnsets(*pipeBar)) {
                for (const auto& tap : BarNoteLayout::MainNoteOnsets(*drumBar)) {
                    if (std::fabs(melody.time - tap.time) > 0.01f) continue;
                    ++c.together;
                    const int dx = drumBar->m_rect.left + tap.note->m_layoutPoints[0].x -
                                   (pipeBar->m_rect.left + melody.note->m_layoutPoints[0].x);
                    const double mm = std::abs(dx / zoom / 10.0);
                    if (mm > 0.3) ++c.apart;
                    if (mm > c.farthest) {
                        c.farthest = mm;
                        c.worst = tune + ", bar " + std::to_string(pipeBar->GetBarNumber());
                    }
                }
            }
        }
    }
    return c;
}

// A note typer for one drum staff: given a melody note or rest of the pipe
// bar above, whether gracenotes stand before it, and the drum bar.
using DrumTyper = std::function<void(const CNote& melody, bool graced, CBar& drums)>;

// Walks the melody notes and rests of every pipe staff with a drum staff
// under it, bar by bar, with a fresh typer for each drum staff; both staffs
// are measured again after.
void TypeUnderThePipes(CVantraDoc& doc, const std::function<DrumTyper()>& typerForStaff) {
    const std::vector<const CStaff*> staffs = MusicStaffs(doc);
    for (size_t i = 0; i + 1 < staffs.size(); ++i) {
        if (!staffs[i]->IsPipeStaff() || !staffs[i + 1]->IsDrumStaff()) continue;
        const DrumTyper type = typerForStaff();
        auto p = staffs[i]->m_bars.GetHeadPosition();
        auto d = staffs[i + 1]->m_bars.GetHeadPosition();
        while (p && d) {
            const CBar* pipeBar = staffs[i]->m_bars.GetNext(p);
            CBar* drumBar = staffs[i + 1]->m_bars.GetNext(d);
            bool graced = false;
            for (const auto& note : pipeBar->m_notes) {
                if (note->IsNonNote()) continue;
                if (note->IsGraceNote()) {
                    graced = true;
                    continue;
                }
                type(*note, graced, *drumBar);
                graced = false;
            }
        }
        const_cast<CStaff*>(staffs[i])->m_remeasure = 1;
        const_cast<CStaff*>(staffs[i + 1])->m_remeasure = 1;
    }
}

// A drum part in the pipes' rhythm: a tap for each melody note and a rest
// for each rest, a flam or a drag before every second tap whose pipe note
// has gracenotes, and the pipes' triplets.
void TypeDrumsInThePipesRhythm(CVantraDoc& doc) {
    TypeUnderThePipes(doc, [] {
        return [taps = 0](const CNote& note, bool graced, CBar& drumBar) mutable {
            if (graced && taps % 2 == 0) {
                for (int g = 0; g < 1 + taps % 4 / 2; ++g) {
                    drumBar.AddNote(std::make_unique<CNote>(uint8_t{5}, CNote::kGraceDuration, &drumBar));
                }
            }
            const uint8_t pitch = note.IsRest()      ? CNote::kPitchRest
                                  : taps++ % 2 == 0 ? uint8_t{7}
                                                    : uint8_t{5};
            auto tap = std::make_unique<CNote>(pitch, note.m_duration, &drumBar);
            tap->m_flags |= note.m_flags & CNote::kFlagTuplet;
            tap->m_tupletWord = note.m_tupletWord;
            drumBar.AddNote(std::move(tap));
        };
    });
}

// Opens a tune and puts drum staffs under its pipes with Insert > Drum
// Staffs under the Pipes; null when it does not open or has no pipes.
ScoreViewWidget* OpenWithDrumsUnderThePipes(AppHarness& h, const std::filesystem::path& tune) {
    ScoreViewWidget* view = OpenTuneWindow(h, tune);
    if (view == nullptr) return nullptr;
    QAction* command = h.App().Router().Action(appcmd::kInsertDrumStaffs);
    h.App().UpdateUi();
    if (!command->isEnabled()) return nullptr;
    command->trigger();
    Settle();
    return view;
}

// Every corpus tune with drum staffs put under its pipes (Insert > Drum
// Staffs under the Pipes) and a drum part in the pipes' rhythm: the taps
// stand under the pipe notes they sound with, on the screen, as the
// program prints the score and as vantra3-render prints the saved file,
// also where doublings, grips and throws crowd the pipe bar and flams and
// drags the drum bar (3125 of 18604 stood apart in print before, most of
// them 4 to 8 mm left of their pipe notes, under the gracenotes; 46 still
// did while a column too full kept its bars' own layouts rather than close
// up the clef, key and time and the gracenotes before its first notes, a
// pickup at a line's start above all, and 6 where a bar's own layout ran
// close to its bar line and the others might not follow it there).
TEST(DrumScoreTest, TapsStandUnderThePipeNotesOfEveryCorpusTuneOnScreenAndInPrint) {
    const std::vector<std::filesystem::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no corpora";
    Columns screen, printed, rendered;
    const auto add = [](Columns& total, const Columns& one) {
        total.together += one.together;
        total.apart += one.apart;
        if (one.farthest > total.farthest) {
            total.farthest = one.farthest;
            total.worst = one.worst;
        }
    };
    int banded = 0;
    for (const auto& tune : tunes) {
        AppHarness h;
        ScoreViewWidget* view = OpenWithDrumsUnderThePipes(h, tune);
        if (view == nullptr) continue;
        ++banded;
        CVantraView& v = view->View();
        CVantraDoc& doc = v.GetDocument();
        const std::string name = tune.filename().string();
        TypeDrumsInThePipesRhythm(doc);
        v.OnUpdate(0);
        view->viewport()->repaint();
        Settle();
        add(screen, MeasureColumns(MusicStaffs(doc), doc.m_scaleY, name));

        const Size paper = doc.m_pageSettings.paperSize;
        PrintInfo info;
        v.OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&probe);
        QtSurface page(painter, SurfaceMapping::Metric(1200, 1200), true);
        for (info.currentPage = 1; info.currentPage <= info.maxPage; ++info.currentPage)
            v.OnPrint(page, info);
        add(printed, MeasureColumns(MusicStaffs(doc), doc.m_scaleY, name));
        v.OnEndPrinting();

        const std::filesystem::path saved = h.folder / "Band.vt3";
        ASSERT_TRUE(doc.OnSaveDocument(saved)) << name;
        CVantraDoc file(testing::RendererDocumentServices());
        const int pages = testing::OpenAsRendered(file, saved);
        ASSERT_GT(pages, 0) << name;
        testing::PrintedPages(file, pages);
        add(rendered, MeasureColumns(MusicStaffs(file), file.m_scaleY, name));
    }
    ASSERT_GT(banded, 100);
    std::cout << banded << " tunes, " << printed.together
              << " drum notes with pipe notes; apart: " << screen.apart << " on screen, " << printed.apart
              << " printed, " << rendered.apart << " rendered\n";
    ASSERT_GT(printed.together, 10000);
    for (const auto& [what, c] :
         {std::pair{"on screen", &screen}, {"printed", &printed}, {"rendered", &rendered}}) {
        EXPECT_EQ(c->apart, 0)
            << what << ": " << c->apart << " apart, the farthest by " << c->farthest << " mm in " << c->worst;
    }
}
// ---------------------------------------------------------------- drum marks in print

constexpr uint32_t kJoinedGraceFlag = 0x8;
constexpr int kFlamShape = 10;
constexpr int kDragShape = 4;

// A drum part with the rudiments for the print checks, in the pipes'
// rhythm: a tap for each melody note with its dots and triplets, a flam
// and a drag in turn before each tap whose pipe note has gracenotes (so
// they crowd the bars of doublings and grips), a roll on every fourth tap
// running on (tied) to the next, which is accented, and every third tap
// accented the other way.
void TypeRudimentsInThePipesRhythm(CVantraDoc& doc) {
    TypeUnderThePipes(doc, [] {
        return [taps = 0, graces = 0](const CNote& note, bool graced, CBar& drumBar) mutable {
            const uint8_t hand = taps % 2 == 0 ? uint8_t{7} : uint8_t{5};
            const uint8_t other = hand == 7 ? uint8_t{5} : uint8_t{7};
            if (graced && !note.IsRest()) {
                const bool flam = graces++ % 2 == 0;
                for (int g = 0; g < (flam ? 1 : 2); ++g) {
                    auto grace = std::make_unique<CNote>(other, CNote::kGraceDuration, &drumBar);
                    grace->SetAccentBits(0);
                    grace->m_shape = static_cast<uint8_t>(flam ? kFlamShape : kDragShape);
                    if (!flam) grace->m_flags |= kJoinedGraceFlag;
                    drumBar.AddNote(std::move(grace));
                }
            }
            auto tap = std::make_unique<CNote>(note.IsRest() ? CNote::kPitchRest : hand, note.m_duration, &drumBar);
            tap->SetAccentBits(0);
            tap->m_flags |= note.m_flags & (CNote::kFlagTuplet | CNote::kFlagDotted | CNote::kFlagDoubleDotted);
            tap->m_tupletWord = note.m_tupletWord;
            if (!note.IsRest()) {
                if (taps % 4 == 0) {
                    tap->SetDrumRoll(true);
                    tap->SetTied(true);
                }
                if (taps % 4 == 1) tap->SetAccentBits(1);
                if (taps % 3 == 2) tap->SetAccentBits(2);
                ++taps;
            }
            drumBar.AddNote(std::move(tap));
        };
    });
}

// A roll-in under each empty bar that opens a line of pipes before its
// music: a rolled crotchet tied into an accented quaver, and a quaver.
void TypeRollIns(CVantraDoc& doc) {
    const std::vector<const CStaff*> staffs = MusicStaffs(doc);
    for (size_t i = 0; i + 1 < staffs.size(); ++i) {
        const CStaff& pipes = *staffs[i];
        CStaff& drums = *const_cast<CStaff*>(staffs[i + 1]);
        if (!pipes.IsPipeStaff() || !drums.IsDrumStaff() || pipes.m_bars.GetCount() != drums.m_bars.GetCount() ||
            pipes.m_bars.GetCount() < 2 || !pipes.GetFirstBar()->HasNoNotes() ||
            !drums.GetFirstBar()->HasNoNotes()) {
            continue;
        }
        CBar& rollIn = *drums.GetFirstBar();
        const struct {
            uint8_t hand;
            uint16_t duration;
            bool rolled;
            uint32_t accent;
        } taps[] = {{7, 16, true, 0}, {5, 8, false, 1}, {7, 8, false, 0}};
        for (const auto& t : taps) {
            auto tap = std::make_unique<CNote>(t.hand, t.duration, &rollIn);
            tap->SetAccentBits(t.accent);
            if (t.rolled) {
                tap->SetDrumRoll(true);
                tap->SetTied(true);
            }
            rollIn.AddNote(std::move(tap));
        }
        drums.m_remeasure = 1;
    }
}

// The glyphs and lines of one drum staff on a printed page: those whose
// middle lies in the staff's box.
struct DrumStaffInk {
    std::vector<const corpus::Glyph*> glyphs;
    std::vector<const corpus::Stroke*> ties;
    // Every pass each tie is drawn in, tie by tie.
    std::vector<std::vector<const corpus::Stroke*>> tiePasses;
    // The lines of the triplet brackets, each drawn in two halves: the
    // first from the left hook's foot up and along to the number.
    std::vector<const corpus::Stroke*> brackets;
    // The beams: lines drawn to a point.
    std::vector<const corpus::Stroke*> beams;
};

DrumStaffInk InkOfStaff(const corpus::RecordedPage& page, const Rect& box) {
    const corpus::InkBox staff = corpus::InkBox::Of(box);
    const auto inside = [&](const corpus::InkBox& ink) {
        const double x = (ink.left + ink.right) / 2.0, y = (ink.bottom + ink.top) / 2.0;
        return x >= staff.left && x <= staff.right && y >= staff.bottom && y <= staff.top;
    };
    DrumStaffInk ink;
    for (const corpus::Glyph& g : page.Glyphs()) {
        if (inside(g.ink)) ink.glyphs.push_back(&g);
    }
    // A triplet's bracket stands high over the drum line, its hooks pointing
    // down: it may reach above the staff's box, never as far as the middle
    // of the staff above.
    corpus::InkBox above = staff;
    above.top += staff.Height() / 2;
    const auto bracketHalf = [&](const corpus::Stroke& s) {
        if (!s.polyline || s.points.size() != 3) return false;
        const corpus::InkBox b = s.Bounds();
        const double x = (b.left + b.right) / 2.0, y = (b.bottom + b.top) / 2.0;
        const bool hookDown = s.points[0].y < s.points[1].y || s.points[2].y < s.points[1].y;
        return hookDown && x >= above.left && x <= above.right && y >= above.bottom && y <= above.top;
    };
    std::map<std::pair<long long, long long>, size_t> seen;
    for (const corpus::Stroke& s : page.Strokes()) {
        if (bracketHalf(s)) ink.brackets.push_back(&s);
        if (!s.polyline && inside(s.Bounds())) ink.beams.push_back(&s);
        // A tie is a curve of many points, drawn in several passes between
        // the same ends.
        if (!s.polyline || s.points.size() < 20 || !inside(s.Bounds())) continue;
        const auto ends = std::make_pair(s.points.front().x * 100000LL + s.points.front().y,
                                         s.points.back().x * 100000LL + s.points.back().y);
        const auto [at, added] = seen.emplace(ends, ink.ties.size());
        if (added) {
            ink.ties.push_back(&s);
            ink.tiePasses.emplace_back();
        }
        ink.tiePasses[at->second].push_back(&s);
    }
    return ink;
}

struct DrumMarkFaults {
    int ties = 0, throughAccents = 0;
    std::string throughAt;
    // Ties whose ends do not stand over two heads, the rolled stroke's and
    // the stroke it releases into (a cap over one head, or a tie ending on
    // the release's flam or drag).
    int notHeadToHead = 0;
    std::string headToHeadAt;
    int triplets = 0, bracketsNotOverTheFirstNote = 0;
    std::string tripletAt;
    int graces = 0, graceOnEarlierInk = 0;
    std::string graceAt;
    // Lines whose drum bars hold more than the line even at their
    // tightest, the gracenotes on them that come near the ink before them,
    // and the staffs set past their end.
    int tooFullLines = 0, graceInTooFullLine = 0, pastStaffEnd = 0;
    // Rests, flags and dots on the notes beside them, and roll ties off
    // the stroke they release into, with what was measured.
    int rests = 0, flags = 0, dots = 0;
    std::string crowdedAt;
    int crowded = 0, crowdedInTooFullLine = 0;
    int rollTiesOff = 0;
    std::string rollTiesOffAt;
    // Drum roll-ins (drum bars with notes under an empty bar that opens
    // the pipes' line), and their heads standing under the pipes' clef,
    // key and time rather than after them.
    int rollIns = 0, rollInHeadsUnderTheHeader = 0;
    std::string rollInAt;
    // Notes, dots, flags and brackets on the bar lines of the band score,
    // on lines that hold their bars and on those too full.
    int onBarLines = 0, onBarLinesInTooFullLine = 0;
    std::string barLineAt;
    // The heads of the pipe and drum staffs, the tuplet notes of the drums
    // (those of five notes apart), and the heads that touch the next head of
    // their staff (on a line that holds its bars, or one too full).
    int heads = 0, tupletNotes = 0, fiveNoteTupletNotes = 0;
    int headsTouching = 0, headsTouchingInTooFullLine = 0;
    std::string headsAt;
    // The gracenotes of the pipes and of the drums, and those whose ink
    // comes within a hair of the head they lead into (the print check of
    // the solo tunes' gracenotes): a doubling's, grip's or throw's before
    // its melody note, a flam's or drag's stem and flag before its stroke.
    int pipeGraces = 0, drumGraces = 0, pipeGraceContacts = 0, drumGraceContacts = 0;
    std::string graceContactsAt;
    // The accents of the drums, and those whose ink comes within a fifth of
    // a millimetre of a flam's or drag's gracenote, its stem, flag or beam.
    int accents = 0, accentsOnGracenotes = 0;
    std::string accentsAt;
    // The staffs printed, and the notes, marks, ties and beams of a staff
    // that stand on the lines of another: each staff's ink keeps off the
    // lines of the staffs above and below it, so that both read.
    int staffsPrinted = 0, inkOnOtherStaffs = 0;
    std::string otherStaffsAt;
    static void Note(std::string& where, const std::string& what) {
        if (std::count(where.begin(), where.end(), '\n') < 12) where += what + "\n";
    }
};

// A tie's ink keeps a fifth of a millimetre from an accent's ink.
constexpr double kTieClearance = 2.0;
// A rest, a flag and a dot keep a fifth of a millimetre from the ink of
// the notes beside them; a roll's tie starts and ends within two points of
// the heads it runs between (a tie over a head stands about a third of a
// millimetre above it), the accents over them outside it.
constexpr double kNoteInkClearance = 2.0;
constexpr double kTieEndTolerance = 2.0 * 254.0 / 72.0;

std::vector<const corpus::Stroke*> DrumLineTies(const DrumStaffInk& ink);

// Counts the rests, flags and dots of one staff's ink and the faults of the
// drum part print checks in it.
void CheckCrowdedNotes(const DrumStaffInk& ink, const std::string& at, bool holds, DrumMarkFaults& faults) {
    for (const corpus::Glyph* g : ink.glyphs) {
        faults.rests += corpus::IsRestGlyph(*g);
        faults.flags += corpus::IsFlagGlyph(*g);
        faults.dots += !g->dots.IsEmpty();
    }
    for (const std::string& found : {corpus::RestsAgainstNotes(ink.glyphs, kNoteInkClearance),
                                     corpus::FlagsOnBeams(ink.glyphs, ink.beams, kNoteInkClearance),
                                     corpus::DotsOnStems(ink.glyphs, kNoteInkClearance)}) {
        (holds ? faults.crowded : faults.crowdedInTooFullLine) +=
            static_cast<int>(std::count(found.begin(), found.end(), '\n'));
        if (!found.empty())
            DrumMarkFaults::Note(faults.crowdedAt, at + (holds ? "" : " (a line too full)") + "\n" +
                                                       found.substr(0, found.size() - 1));
    }
    const std::string off =
        corpus::RollTiesOffTheirHeads(ink.glyphs, DrumLineTies(ink), kTieEndTolerance);
    faults.rollTiesOff += static_cast<int>(std::count(off.begin(), off.end(), '\n'));
    if (!off.empty()) DrumMarkFaults::Note(faults.rollTiesOffAt, at + "\n" + off.substr(0, off.size() - 1));
}
// Two heads of a staff nearer than a tenth of a millimetre touch.
constexpr double kHeadClearance = 1.0;

// Counts the heads of one staff's ink and those that touch the next head
// of the staff, in a dense bar of triplets or quintuplets as anywhere. The
// heads of one stroke or chord stand in one column, one over the other,
// and are not counted against each other.
void CheckHeadsApart(const DrumStaffInk& ink, const std::string& at, bool holds, DrumMarkFaults& faults) {
    std::vector<const corpus::Glyph*> heads;
    for (const corpus::Glyph* g : ink.glyphs) {
        if (g->kind == corpus::GlyphKind::Head) heads.push_back(g);
    }
    std::sort(heads.begin(), heads.end(), [](const corpus::Glyph* a, const corpus::Glyph* b) { return a->ink.left < b->ink.left; });
    faults.heads += static_cast<int>(heads.size());
    for (size_t i = 0; i < heads.size(); ++i) {
        const corpus::InkBox& a = heads[i]->ink;
        for (size_t j = i + 1; j < heads.size() && heads[j]->ink.left < a.right + kHeadClearance; ++j) {
            const corpus::InkBox& b = heads[j]->ink;
            if (std::abs(b.left - a.left) <= 1.0 || a.DistanceTo(b) >= kHeadClearance) continue;
            ++(holds ? faults.headsTouching : faults.headsTouchingInTooFullLine);
            DrumMarkFaults::Note(faults.headsAt, at + (holds ? "" : "(a line too full) ") + corpus::Place(a) +
                                                     ": a head " + corpus::Millimetres(a.DistanceTo(b)) +
                                                     " from the next at " + corpus::Place(b));
        }
    }
}

// A gracenote keeps a hair of white (a tenth of a staff space) between its
// ink and the head it leads into, as in the solo tunes' print check.
constexpr double kGraceHair = 0.1;

// Counts the gracenotes of the pipes and drums on a printed page and those
// within a hair of the head they lead into.
void CheckGraceContacts(const corpus::RecordedPage& page, const std::string& at, DrumMarkFaults& faults) {
    const std::vector<corpus::InkBox> bands = page.StaffBands();
    for (const corpus::Glyph& g : page.Glyphs()) {
        if (g.kind != corpus::GlyphKind::GraceHead) continue;
        const corpus::InkBox* band = corpus::StaffBy(bands, g.head);
        if (band != nullptr) ++(corpus::IsOneLineStaff(page, *band) ? faults.drumGraces : faults.pipeGraces);
    }
    for (const corpus::GraceContact& c : corpus::GracenotesAgainstTheirMelodyHeads(page, kGraceHair)) {
        ++(c.drum ? faults.drumGraceContacts : faults.pipeGraceContacts);
        DrumMarkFaults::Note(faults.graceContactsAt, at + (c.drum ? " (drums) " : " (pipes) ") +
                                                         corpus::GlyphName(*c.grace) + " at " +
                                                         corpus::Place(c.grace->ink) + " " +
                                                         corpus::Millimetres(c.gap) + " from the head at " +
                                                         corpus::Place(c.head->ink));
    }
}

// Counts the tuplet notes of a drum staff, those of five-note tuplets
// apart.
void CountTupletNotes(const CStaff& drums, DrumMarkFaults& faults) {
    for (const auto& bar : drums.m_bars) {
        for (const auto& note : bar->m_notes) {
            if (!note->IsTuplet() || note->IsGraceNote()) continue;
            ++faults.tupletNotes;
            int p = 0, q = 0, r = 0;
            note->GetTuplet(p, q, r);
            faults.fiveNoteTupletNotes += p == 5;
        }
    }
}

// A flam's or drag's gracenote keeps a fifth of a millimetre from the head
// or dot before it.
constexpr double kGraceClearance = 2.0;

bool IsHeadOrDot(const corpus::Glyph& g) { return g.kind == corpus::GlyphKind::Head || g.code == 'D'; }

// What a window's zoom may round off a line's room (0.2 mm): a line over
// by no more than that is not sent on (the line break allows as much).
constexpr int kZoomRounding = 2;

// Whether the line holds the bars of both staffs at their tightest: the
// tightest of each column of bars (its two bars' notes side by side, those
// that sound together one over the other) added up, against the room from
// the first bar's left to the staff's end (on paper, as printed), give or
// take what a window's zoom may round off it.
bool HoldsBothStaffs(const CStaff& pipes, const CStaff& drums) {
    if (pipes.m_bars.GetCount() != drums.m_bars.GetCount()) return true;
    long long least = 0;
    auto p = pipes.m_bars.GetHeadPosition();
    auto d = drums.m_bars.GetHeadPosition();
    while (p && d) {
        const BarSpacing over = pipes.m_bars.GetNext(p)->m_spacing.Unpacked();
        const BarSpacing under = drums.m_bars.GetNext(d)->m_spacing.Unpacked();
        least += over.InColumnWith({&under}).Minimum();
    }
    return least <= pipes.m_rect.right - pipes.GetFirstBar()->m_rect.left + kZoomRounding;
}

// Counts the drum gracenotes of one staff and those that come nearer than
// the clearance to a head or dot drawn left of them (on a line that holds
// its bars, or one too full for them).
void CheckGraceClearance(const DrumStaffInk& ink, const std::string& at, bool holds, DrumMarkFaults& faults) {
    for (const corpus::Glyph* grace : ink.glyphs) {
        if (grace->kind != corpus::GlyphKind::GraceHead) continue;
        ++faults.graces;
        for (const corpus::Glyph* earlier : ink.glyphs) {
            if (!IsHeadOrDot(*earlier) || earlier->ink.left >= grace->ink.left) continue;
            if (grace->ink.DistanceTo(earlier->ink) >= kGraceClearance) continue;
            ++(holds ? faults.graceOnEarlierInk : faults.graceInTooFullLine);
            faults.Note(faults.graceAt, at + (holds ? "" : "(a line too full) ") + std::to_string(grace->ink.left) +
                                            ": a gracenote " +
                                            std::to_string(grace->ink.DistanceTo(earlier->ink) / 10.0) +
                                            " mm from the ink before it");
            break;
        }
    }
}

// Prints the score as the program does and hands each page's recording to
// check, with the page number and the offset that moves a staff's
// rectangle onto the page.
void ForEachPrintedPage(CVantraDoc& doc,
                        const std::function<void(int page, const corpus::RecordedPage& printed, int offset)>& check) {
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, SurfaceMapping::Metric(96.0, 96.0), true);
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(real);
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(96.0, 96.0), true);
        PageDrawing(doc).PrintPage(record, page);
        const corpus::RecordedPage printed(record);
        int offset = 0;
        for (const auto& s : doc.m_staffs) {
            if (s->GetPageNumber() == page) {
                offset = doc.m_printRect.top - s->m_rect.top;
                break;
            }
        }
        check(page, printed, offset);
    }
    preparation.Restore();
}

// Whether ink stands on the drum line or near it, within span of it: a
// pipe note or tie reaching into the drum staff's box from the staff above
// or below stands farther.
bool NearTheDrumLine(const DrumStaffInk& ink, const corpus::InkBox& box, double span) {
    for (const corpus::Glyph* line : ink.glyphs) {
        if (line->kind != corpus::GlyphKind::StaffLines) continue;
        // The one-line staff's glyph reaches from the staff's foot up to its
        // line, at its top; the five lines' middle one is the glyph's.
        const double lineY = line->code == 'E' ? line->ink.top - 1 : (line->ink.bottom + line->ink.top) / 2.0;
        return box.bottom <= lineY + span && box.top >= lineY - span;
    }
    return true;
}

// The ties of the drum line: those within five millimetres of it. A tie of
// the pipes above (a high A held over) may stand in the drum staff's box.
std::vector<const corpus::Stroke*> DrumLineTies(const DrumStaffInk& ink) {
    std::vector<const corpus::Stroke*> ties;
    for (const corpus::Stroke* tie : ink.ties) {
        if (NearTheDrumLine(ink, tie->Bounds(), 50)) ties.push_back(tie);
    }
    return ties;
}

// Whether a glyph is a drum stroke's head: a head on the drum line or a
// step from it.
bool IsDrumHead(const DrumStaffInk& ink, const corpus::Glyph& g) {
    return g.kind == corpus::GlyphKind::Head && NearTheDrumLine(ink, g.ink, g.ink.Height());
}

// The head a point of a tie stands over, when one does.
const corpus::Glyph* HeadUnder(const DrumStaffInk& ink, double x) {
    for (const corpus::Glyph* g : ink.glyphs) {
        if (IsDrumHead(ink, *g) && x >= g->ink.left - 1 && x <= g->ink.right + 1) return g;
    }
    return nullptr;
}

// Each tie reaches from over one head to over the next: a tie carried in at
// a line's start or on past its end has that end left of the line's first
// head or right of its last.
void CheckTieEnds(const DrumStaffInk& ink, const std::string& at, DrumMarkFaults& faults) {
    double first = 1e18, last = -1e18;
    for (const corpus::Glyph* g : ink.glyphs) {
        if (!IsDrumHead(ink, *g)) continue;
        first = std::min(first, g->ink.left);
        last = std::max(last, g->ink.right);
    }
    for (const corpus::Stroke* tie : DrumLineTies(ink)) {
        const double from = tie->points.front().x, to = tie->points.back().x;
        const corpus::Glyph* start = from < first ? nullptr : HeadUnder(ink, from);
        const corpus::Glyph* end = to > last ? nullptr : HeadUnder(ink, to);
        const bool carriedIn = from < first, carriedOn = to > last;
        if ((carriedIn || start != nullptr) && (carriedOn || end != nullptr) && start != end) continue;
        ++faults.notHeadToHead;
        faults.Note(faults.headToHeadAt, at + std::to_string(from) + " to " + std::to_string(to) +
                                             (start != nullptr && start == end ? ": a cap over one head"
                                                                               : ": an end over no head"));
    }
}

// Each triplet's bracket starts over its first note (or the flam or drag
// before it) and before its second: the left half of a bracket begins at
// its hook's foot.
void CheckTripletBrackets(const CStaff& drums, const DrumStaffInk& ink, const std::string& at,
                          DrumMarkFaults& faults) {
    std::vector<double> starts;
    for (const corpus::Stroke* b : ink.brackets) {
        if (b->points[0].x == b->points[1].x) starts.push_back(b->points[0].x);
    }
    // A head's width, and how far before its first stroke a triplet's flam,
    // drag or ruff reaches.
    constexpr double kHeadWidth = 25;
    constexpr double kGracenotesReach = 4 * kHeadWidth;
    for (const auto& bar : drums.m_bars) {
        std::vector<const CNote*> notes;
        for (const auto& note : bar->m_notes) {
            if (!note->IsGraceNote() && !note->IsNonNote() && !note->IsInvisible()) notes.push_back(note.get());
        }
        for (size_t i = 0; i + 1 < notes.size(); ++i) {
            if (!notes[i]->IsTuplet()) continue;
            ++faults.triplets;
            const double first = bar->m_rect.left + notes[i]->m_layoutPoints[0].x;
            const double second = bar->m_rect.left + notes[i + 1]->m_layoutPoints[0].x;
            const bool over = std::any_of(starts.begin(), starts.end(), [&](double x) {
                return x >= first - kGracenotesReach && x < std::min(second, first + kHeadWidth);
            });
            if (over) continue;
            ++faults.bracketsNotOverTheFirstNote;
            std::string found;
            for (const double x : starts) {
                if (std::abs(x - first) < 3 * kGracenotesReach) found += " " + std::to_string(static_cast<int>(x));
            }
            faults.Note(faults.tripletAt, at + std::to_string(first) + ": no bracket starts over the first note, the second at " +
                                              std::to_string(second) + " (brackets start at" + found + ")");
        }
    }
}

// Counts the notes, dots, flags and brackets on the bar lines of a page,
// one a line of found (each placed by its ink's left and top), on the
// lines that hold their pipe and drum bars or on those too full, whose
// heights are given: there a bar's notes may run out of it.
void CountInkOnBarLines(const std::string& found, const std::vector<std::pair<int, int>>& tooFull,
                        const std::string& at, DrumMarkFaults& faults) {
    std::istringstream lines(found);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',', line.find('('));
        if (comma == std::string::npos) continue;
        const int y = std::stoi(line.substr(comma + 1));
        const bool full = std::any_of(tooFull.begin(), tooFull.end(),
                                      [&](const std::pair<int, int>& span) { return y >= span.first && y <= span.second; });
        ++(full ? faults.onBarLinesInTooFullLine : faults.onBarLines);
        DrumMarkFaults::Note(faults.barLineAt, at + (full ? " (a line too full)" : "") + ":" + line);
    }
}

// A roll-in's heads keep this far (a fifth of a millimetre) right of the
// pipes' clef, key and time over them.
constexpr double kRollInClearance = 2.0;

// Whether the drums open with a roll-in: taps in the first drum bar under
// an empty bar that opens the pipes' line (bar for bar with them).
bool OpensWithRollIn(const CStaff& pipes, const CStaff& drums) {
    return pipes.m_bars.GetCount() == drums.m_bars.GetCount() && pipes.m_bars.GetCount() > 1 &&
           pipes.GetFirstBar()->HasNoNotes() && !drums.GetFirstBar()->HasNoNotes();
}

// Counts a roll-in of the drum staff under the pipes and the heads of it
// that stand under the pipes' clef, key and time, or nearer them than the
// clearance: the roll-in stands in a column of its own after them.
void CheckRollIn(const CStaff& pipes, const CStaff& drums, const corpus::RecordedPage& printed, int offset,
                 const std::string& at, DrumMarkFaults& faults) {
    if (!OpensWithRollIn(pipes, drums)) return;
    ++faults.rollIns;
    Rect pipeBox = pipes.m_rect;
    pipeBox.OffsetRect(0, offset);
    double header = pipes.GetFirstBar()->m_rect.left;
    for (const corpus::Glyph* g : InkOfStaff(printed, pipeBox).glyphs) {
        const bool opening = (g->kind == corpus::GlyphKind::Clef || g->kind == corpus::GlyphKind::Accidental ||
                              g->kind == corpus::GlyphKind::Time) &&
                             g->ink.left < pipes.GetFirstBar()->m_rect.right;
        if (opening) header = std::max(header, g->ink.right);
    }
    Rect drumBox = drums.m_rect;
    drumBox.OffsetRect(0, offset);
    const int rollInEnd = drums.GetFirstBar()->m_rect.right;
    const DrumStaffInk drumInk = InkOfStaff(printed, drumBox);
    // The drum line under the roll-in: the staff's box reaches down to the
    // staff under it, whose high notes are no roll-in's.
    std::optional<double> line;
    for (const corpus::Glyph* g : drumInk.glyphs) {
        if (g->kind == corpus::GlyphKind::StaffLines && g->ink.left < rollInEnd) line = (g->ink.top + g->ink.bottom) / 2;
    }
    for (const corpus::Glyph* g : drumInk.glyphs) {
        if (g->kind != corpus::GlyphKind::Head || g->ink.left >= rollInEnd || g->ink.left >= header + kRollInClearance)
            continue;
        if (line && std::abs((g->ink.top + g->ink.bottom) / 2 - *line) > 3 * g->ink.Height()) continue;
        ++faults.rollInHeadsUnderTheHeader;
        DrumMarkFaults::Note(faults.rollInAt, at + corpus::Place(g->ink) +
                                                  ": a roll-in's head before the end of the pipes' clef, key and time "
                                                  "at " + std::to_string(static_cast<int>(header)));
    }
}

// Every tie's ink keeps clear of the accents' ink: each accent whose
// outline comes within the clearance of a tie's (any pass of it) is a
// contact, counted once a tie.
void CheckTiesClearOfAccents(const DrumStaffInk& ink, const std::string& at, DrumMarkFaults& faults) {
    for (size_t i = 0; i < ink.ties.size(); ++i) {
        ++faults.ties;
        for (const corpus::Glyph* accent : ink.glyphs) {
            if (!corpus::IsDrumAccentGlyph(*accent)) continue;
            double gap = kTieClearance;
            for (const corpus::Stroke* pass : ink.tiePasses[i]) {
                gap = std::min(gap, corpus::StrokeGap(*pass, *accent, kTieClearance));
            }
            if (gap >= kTieClearance) continue;
            ++faults.throughAccents;
            const corpus::Stroke& tie = *ink.ties[i];
            DrumMarkFaults::Note(faults.throughAt, at + std::to_string(tie.points.front().x) + " to " +
                                                       std::to_string(tie.points.back().x) + ": " +
                                                       corpus::Millimetres(gap) + " from the accent at " +
                                                       corpus::Place(accent->ink));
        }
    }
}

// Every accent's ink keeps a fifth of a millimetre from the ink of the
// drums' gracenotes: a flam's gracenote with its stem and flag, a drag's
// heads, stems and beam. An accent stands over its stroke, the gracenotes
// in front of it, their flags and stems reaching up as high.
void CheckAccentsClearOfGracenotes(const DrumStaffInk& ink, const std::string& at, DrumMarkFaults& faults) {
    for (const corpus::Glyph* accent : ink.glyphs) {
        if (!corpus::IsDrumAccentGlyph(*accent)) continue;
        ++faults.accents;
        double gap = kNoteInkClearance;
        std::string what;
        for (const corpus::Glyph* g : ink.glyphs) {
            if (g->kind != corpus::GlyphKind::GraceHead && g->kind != corpus::GlyphKind::GraceStem) continue;
            const double d = corpus::InkGap(*accent, *g, kNoteInkClearance);
            if (d < gap) {
                gap = d;
                what = corpus::GlyphName(*g) + " at " + corpus::Place(g->ink);
            }
        }
        for (const corpus::Stroke* beam : ink.beams) {
            const double d = corpus::StrokeGap(*beam, *accent, kNoteInkClearance);
            if (d < gap) {
                gap = d;
                what = "beam at " + corpus::Place(beam->Bounds());
            }
        }
        if (gap >= kNoteInkClearance) continue;
        ++faults.accentsOnGracenotes;
        DrumMarkFaults::Note(faults.accentsAt, at + corpus::Place(accent->ink) + ": an accent " +
                                                   corpus::Millimetres(gap) + " from the " + what);
    }
}

// The ink of each staff on a printed page against the lines of the other
// staffs: a glyph, tie or beam belongs to the staff whose lines were drawn
// last before it (a bar draws its stretch of its staff's lines before its
// notes), and stands on another staff's lines where its ink reaches between
// that staff's top and bottom lines over their stretch. Bar lines, which
// join the staffs of a band line, and the texts are left out.
void CheckInkOffOtherStaffs(const corpus::RecordedPage& page, const std::string& at, DrumMarkFaults& faults) {
    const std::vector<corpus::InkBox> bands = page.StaffBands();
    faults.staffsPrinted += static_cast<int>(bands.size());
    struct Piece {
        size_t order;
        corpus::InkBox ink;
        std::string what;
        bool lines;
    };
    std::vector<Piece> pieces;
    for (const corpus::Glyph& g : page.Glyphs()) {
        if (g.kind == corpus::GlyphKind::BarLine) continue;
        pieces.push_back({g.order, g.ink, corpus::GlyphName(g), g.kind == corpus::GlyphKind::StaffLines});
    }
    for (const corpus::Stroke& s : page.Strokes()) {
        const corpus::InkBox b = s.Bounds();
        // A vertical line is a bar line or a stem joining the staffs' bars.
        if (b.Width() <= s.pen.width + 1.0) continue;
        pieces.push_back({s.order, b, s.polyline ? "tie" : "beam", false});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.order < b.order; });
    const corpus::InkBox* own = nullptr;
    for (const Piece& p : pieces) {
        if (p.lines) {
            own = corpus::StaffBy(bands, p.ink);
            continue;
        }
        if (own == nullptr) continue;
        for (const corpus::InkBox& band : bands) {
            if (&band == own || p.ink.right <= band.left || p.ink.left >= band.right) continue;
            if (p.ink.top <= band.bottom || p.ink.bottom >= band.top) continue;
            ++faults.inkOnOtherStaffs;
            DrumMarkFaults::Note(faults.otherStaffsAt, at + ": a " + p.what + " at " + corpus::Place(p.ink) +
                                                           " of the staff at " + corpus::Place(*own) +
                                                           " on the lines of the staff at " + corpus::Place(band));
            break;
        }
    }
}

void CheckDrumMarks(CVantraDoc& doc, const std::string& tune, DrumMarkFaults& faults) {
    ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& printed, int offset) {
        // The heights of the lines too full for their pipe and drum bars.
        std::vector<std::pair<int, int>> tooFull;
        const CStaff* pipes = nullptr;
        const CStaff* checkedPipes = nullptr;
        for (const auto& staff : doc.m_staffs) {
            if (staff->GetPageNumber() != page || staff->IsTitleStaff() || staff->m_bars.IsEmpty()) continue;
            if (staff->GetLastBar()->m_rect.right > staff->m_rect.right) ++faults.pastStaffEnd;
            if (!staff->IsDrumStaff()) pipes = staff.get();
            if (!staff->IsDrumStaff() || pipes == nullptr) continue;
            const bool holds = HoldsBothStaffs(*pipes, *staff);
            if (!holds) {
                for (const CStaff* s : std::initializer_list<const CStaff*>{pipes, staff.get()}) {
                    tooFull.emplace_back(std::min(s->m_rect.top, s->m_rect.bottom) + offset,
                                         std::max(s->m_rect.top, s->m_rect.bottom) + offset);
                }
            }
            if (pipes != checkedPipes) {
                checkedPipes = pipes;
                Rect box = pipes->m_rect;
                box.OffsetRect(0, offset);
                CheckHeadsApart(InkOfStaff(printed, box), tune + ", page " + std::to_string(page) + " (pipes) at ",
                                holds, faults);
            }
            if (!holds) ++faults.tooFullLines;
            Rect box = staff->m_rect;
            box.right = std::max(box.right, staff->GetLastBar()->m_rect.right);
            box.OffsetRect(0, offset);
            const DrumStaffInk ink = InkOfStaff(printed, box);
            const std::string at = tune + ", page " + std::to_string(page) + " at ";
            CheckGraceClearance(ink, at, holds, faults);
            CheckTieEnds(ink, at, faults);
            CheckRollIn(*pipes, *staff, printed, offset, at, faults);
            CheckTripletBrackets(*staff, ink, at, faults);
            CheckCrowdedNotes(ink, at, holds, faults);
            CheckHeadsApart(ink, at, holds, faults);
            CountTupletNotes(*staff, faults);
            CheckTiesClearOfAccents(ink, at, faults);
            CheckAccentsClearOfGracenotes(ink, at, faults);
        }
        CountInkOnBarLines(corpus::InkOnBarLines(printed), tooFull, tune + ", page " + std::to_string(page), faults);
        CheckInkOffOtherStaffs(printed, tune + ", page " + std::to_string(page), faults);
        CheckGraceContacts(printed, tune + ", page " + std::to_string(page), faults);
    });
}

// The drum part written into the model at once, the lines it overfills
// share their part's bars of pipes and drums with the lines around them, as
// a typed edit that overfills a line does: Enter (lay the score out again)
// with the caret on each drum line.
void SendOnOverfullBandLines(ScoreViewWidget& view) {
    CVantraView& v = view.View();
    // The lines sent on take the place of those after them: the drum lines
    // are looked up again for each.
    const auto drumLine = [&](size_t index) -> CStaff* {
        size_t seen = 0;
        for (const CStaff* staff : MusicStaffs(v.GetDocument())) {
            if (staff->IsDrumStaff() && seen++ == index) return const_cast<CStaff*>(staff);
        }
        return nullptr;
    };
    for (size_t index = 0; CStaff* staff = drumLine(index); ++index) {
        v.SetCurrentStaff(staff);
        v.SetCurrentBar(staff->GetFirstBar());
        v.SetCurrentNote(nullptr);
        Key(view.viewport(), Qt::Key_Return);
    }
    Settle();
}

// Every corpus tune with drum staffs put under its pipes (Insert > Drum
// Staffs under the Pipes) and a drum part of flams, drags, rolls and
// accents in the pipes' rhythm, printed and checked; banded counts the
// tunes that took drum staffs.
DrumMarkFaults PrintedDrumMarks(const std::vector<std::filesystem::path>& tunes, int& banded) {
    DrumMarkFaults faults;
    for (const auto& tune : tunes) {
        AppHarness h;
        ScoreViewWidget* view = OpenWithDrumsUnderThePipes(h, tune);
        if (view == nullptr) continue;
        ++banded;
        CVantraDoc& doc = view->View().GetDocument();
        TypeRudimentsInThePipesRhythm(doc);
        TypeRollIns(doc);
        view->View().OnUpdate(0);
        Settle();
        SendOnOverfullBandLines(*view);
        CheckDrumMarks(doc, tune.filename().string(), faults);
    }
    return faults;
}

// Every corpus tune with drum staffs put under its pipes (Insert > Drum
// Staffs under the Pipes) and a drum part of flams, drags, rolls and
// accents in the pipes' rhythm, printed: the tie of a roll keeps its ink
// a fifth of a millimetre from the accents' ink, measured on the outlines
// of both, also between semiquavers too close for a tie under them and
// over a flam or drag before an accented release (the layout keeps room
// for the tie there, also where the roll ends the line before and its tie
// is carried into the line's first bar). One tie still touches, in
// Pumpkin, and the count is held so that it cannot grow. Before, 1877 ties
// came within a fifth of a millimetre of an accent's ink, most of them
// touching it, while the ends were lifted over the accents, and 1626 once
// they ran from head to head without the room. The count was 9 while a
// line's layout did not see the roll ending the line before (8 ties
// carried into a line's first bar, the drag's stem under the release's
// accent, in Meeting of the Waters, Scotland the Brave, Cabar Feidh and
// others), and 10 once the flams and drags before accented strokes kept
// their flags clear of the accents.
constexpr int kHeldTieAccentContacts = 1;

TEST(DrumScoreTest, DrumTiesOfEveryCorpusTunePrintClearOfTheAccents) {
    const std::vector<std::filesystem::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no corpora";
    int banded = 0;
    const DrumMarkFaults faults = PrintedDrumMarks(tunes, banded);
    ASSERT_GT(banded, 100);
    std::cout << banded << " tunes: " << faults.ties << " drum ties, " << faults.throughAccents << " into accents\n";
    ASSERT_GT(faults.ties, 3000);
    EXPECT_LE(faults.throughAccents, kHeldTieAccentContacts) << faults.throughAt;
    std::cout << faults.accents << " accents, " << faults.accentsOnGracenotes
              << " within a fifth of a millimetre of a flam's or drag's gracenote\n";
    ASSERT_GT(faults.accents, 5000);
    // An accent over a stroke stands at the height of the flags of the flam
    // or drag before it: no accent's ink comes within a fifth of a
    // millimetre of a gracenote's (its stem, flag or beam). 17 did while a
    // full band column closed the gracenotes up to the hair before their
    // stroke's head, the flag's tip under the accent's left end; a column
    // now gives the flam's or drag's room up only where it cannot keep it
    // together with the hair before every head.
    EXPECT_EQ(faults.accentsOnGracenotes, 0) << faults.accentsAt;
    std::cout << faults.notHeadToHead << " not from head to head\n";
    EXPECT_EQ(faults.notHeadToHead, 0) << faults.headToHeadAt;
    std::cout << faults.triplets << " triplets, " << faults.bracketsNotOverTheFirstNote << " brackets elsewhere\n";
    ASSERT_GT(faults.triplets, 20);
    EXPECT_EQ(faults.bracketsNotOverTheFirstNote, 0) << faults.tripletAt;
}

// The same drum parts, printed: every flam's and drag's gracenote keeps
// clear of the head or dot before it, also in bars crowded by the pipes'
// doublings and grips above (1467 of 19504 came nearer than 0.2 mm
// before, most of them touching), and no line runs past its staff's end.
// A line whose drum bars need more than the whole line (Cabar Feidh's
// fourth part, a flam or drag and a dotted pair on every beat) sends its
// last bars of pipes and drums on to a new line, so that every line holds
// its columns at their tightest (19 lines did not, squeezed within the
// page, where 35 notes, dots and flags stood on bar lines and 13
// gracenotes ran into the tap before them). No note, dot, flag or bracket
// of either staff stands on a bar line, and no staff's notes, marks, ties
// or beams stand on the lines of the staff above or below it, also where
// the pages close their staffs up to hold a tune's last lines.
TEST(DrumScoreTest, DrumGracenotesOfEveryCorpusTunePrintClearOfTheNoteBefore) {
    const std::vector<std::filesystem::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no corpora";
    int banded = 0;
    const DrumMarkFaults faults = PrintedDrumMarks(tunes, banded);
    ASSERT_GT(banded, 100);
    std::cout << banded << " tunes: " << faults.graces << " drum gracenotes, " << faults.graceOnEarlierInk
              << " nearer than " << kGraceClearance / 10.0 << " mm to the ink before them; " << faults.tooFullLines
              << " lines too full for their drum bars, " << faults.graceInTooFullLine << " gracenotes near on them; "
              << faults.pastStaffEnd << " staffs past their end\n";
    ASSERT_GT(faults.graces, 10000);
    EXPECT_EQ(faults.graceOnEarlierInk, 0) << faults.graceAt;
    EXPECT_EQ(faults.graceInTooFullLine, 0) << faults.graceAt;
    EXPECT_EQ(faults.pastStaffEnd, 0);
    std::cout << faults.onBarLines << " notes, dots, flags or brackets on bar lines, " << faults.onBarLinesInTooFullLine
              << " on lines too full\n";
    EXPECT_EQ(faults.tooFullLines, 0);
    EXPECT_EQ(faults.onBarLines, 0) << faults.barLineAt;
    EXPECT_EQ(faults.onBarLinesInTooFullLine, 0) << faults.barLineAt;
    std::cout << faults.staffsPrinted << " staffs printed, " << faults.inkOnOtherStaffs
              << " notes, marks, ties or beams on another staff's lines\n";
    ASSERT_GT(faults.staffsPrinted, 1000);
    EXPECT_EQ(faults.inkOnOtherStaffs, 0) << faults.otherStaffsAt;
}

// The same drum parts, with a roll-in typed under every empty bar that
// opens a line of pipes before its music, printed: no rest comes nearer
// than 0.2 mm to the ink of a note, no flag to the next group's beam, no
// dot to a stem, every roll's tie starts and ends within two points of its
// heads, the accents over them outside it, also over the flam or drag in
// front of the release, every roll-in stands after the pipes' clef, key and
// time, and no head
// of the pipes or drums touches the next in the busiest columns, triplets
// among them (629 did, where a column too full closed the pipe heads of a
// run up past their own width; 10 more, and 6 flags and dots against the
// notes beside them, on the 19 lines too full for their columns before
// these broke). No gracenote of the pipes or the drums comes within a hair
// of the head it leads into, as in the solo tunes.
TEST(DrumScoreTest, DrumRestsFlagsDotsAndRollTiesOfEveryCorpusTunePrintClear) {
    const std::vector<std::filesystem::path> tunes = testing::CorpusBwwTunes();
    if (tunes.empty()) GTEST_SKIP() << "no corpora";
    int banded = 0;
    const DrumMarkFaults faults = PrintedDrumMarks(tunes, banded);
    ASSERT_GT(banded, 100);
    std::cout << banded << " tunes: " << faults.rests << " rests, " << faults.flags << " flags, " << faults.dots
              << " dotted notes; " << faults.crowded << " against the notes beside them, "
              << faults.crowdedInTooFullLine << " on lines too full for their drum bars; " << faults.ties
              << " ties, " << faults.rollTiesOff << " off the stroke they release into\n";
    ASSERT_GT(faults.dots, 1000);
    ASSERT_GT(faults.flags, 100);
    ASSERT_GT(faults.rests, 5);
    EXPECT_EQ(faults.crowded, 0) << faults.crowdedAt;
    EXPECT_EQ(faults.crowdedInTooFullLine, 0) << faults.crowdedAt;
    // A release whose head starts under the rolled stroke's, across the
    // drum line in a dense bar, is the one the tie is measured against (179
    // of 4871 ties were measured against the stroke after it before), and
    // only the drum line's ties are measured: the 11 of 4872 still counted
    // off were ties of the pipes above (a held high A, a slur), which reach
    // into the drum staff's box.
    EXPECT_EQ(faults.rollTiesOff, 0) << faults.rollTiesOffAt;
    std::cout << faults.heads << " heads, " << faults.tupletNotes << " drum tuplet notes (" << faults.fiveNoteTupletNotes
              << " of five-note tuplets); " << faults.headsTouching << " heads touching the next, "
              << faults.headsTouchingInTooFullLine << " on lines too full\n";
    ASSERT_GT(faults.tupletNotes, 40);
    EXPECT_EQ(faults.headsTouching, 0) << faults.headsAt;
    EXPECT_EQ(faults.headsTouchingInTooFullLine, 0) << faults.headsAt;
    std::cout << faults.rollIns << " roll-ins under the pipes' opening bars, " << faults.rollInHeadsUnderTheHeader
              << " of their heads under the pipes' clef, key and time\n";
    ASSERT_GT(faults.rollIns, 10);
    EXPECT_EQ(faults.rollInHeadsUnderTheHeader, 0) << faults.rollInAt;
    std::cout << faults.pipeGraces << " pipe gracenotes, " << faults.drumGraces << " drum gracenotes; within a hair "
              << "of the head they lead into: " << faults.pipeGraceContacts << " of the pipes', "
              << faults.drumGraceContacts << " of the drums'\n";
    ASSERT_GT(faults.pipeGraces, 10000);
    ASSERT_GT(faults.drumGraces, 10000);
    EXPECT_EQ(faults.pipeGraceContacts, 0) << faults.graceContactsAt;
    EXPECT_EQ(faults.drumGraceContacts, 0) << faults.graceContactsAt;
}

// A 4/4 pipe tune that opens with a quaver pickup (no gracenote before it)
// after the clef, key and time, then a line of crowded bars, written as a
// BWW file: as crowded as a line holds with its gracenote heads a hair apart.
std::filesystem::path WriteFourFourPickupTune(const std::filesystem::path& folder) {
    return WriteBwwTune(folder, "Brave Pickup",
                        "& sharpf sharpc 4_4 E_8 ! gg LA_4 LAr_8 'la Bl_16 dbc Cr_8 eg LAl_8 dbc Cr_8 El_8 "
                        "! dbha HA_4 strhg HA_4 grp HAr_8 El_8 dbc Cr_8 eg LAl_8 "
                        "! thrd D_4 gg Fr_8 'f Dl_16 dbc Cr_8 El_8 dbc Cr_8 eg LAl_8 "
                        "! grp B_4 dbe E_4 strla Er_8 'e Fl_16 gg Er_16 'e Dl_32 gg Cr_16 'c Bl_32 !t\r\n");
}

// The left edges of the note heads printed on the staff, left to right,
// in 0.1 mm.
std::vector<double> PrintedHeads(CVantraDoc& doc, const CStaff& staff) {
    std::vector<double> heads;
    ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& printed, int offset) {
        if (page != staff.GetPageNumber()) return;
        Rect box = staff.m_rect;
        box.OffsetRect(0, offset);
        for (const corpus::Glyph* g : InkOfStaff(printed, box).glyphs) {
            if (g->kind == corpus::GlyphKind::Head) heads.push_back(g->ink.left);
        }
    });
    std::sort(heads.begin(), heads.end());
    return heads;
}

// The taps of the drum pickup stand under the pipe pickup's notes (as many
// as taps): on the screen, by the notes' places, and printed, by the heads'
// ink.
void ExpectPickupTapsUnderPipeNotes(CVantraDoc& doc, const CStaff& pipes, const CStaff& drums, size_t taps) {
    const CBar& pipePickup = *pipes.GetFirstBar();
    const CBar& drumPickup = *drums.GetFirstBar();
    ASSERT_EQ(MainNotes(drumPickup).size(), taps);
    ASSERT_EQ(MainNotes(pipePickup).size(), taps);
    for (size_t i = 0; i < taps; ++i) {
        EXPECT_NEAR(drumPickup.m_rect.left + MainNotes(drumPickup)[i]->m_layoutPoints[0].x,
                    pipePickup.m_rect.left + MainNotes(pipePickup)[i]->m_layoutPoints[0].x, 1)
            << "tap " << i + 1 << " on the screen";
    }
    const std::vector<double> pipeHeads = PrintedHeads(doc, pipes);
    const std::vector<double> drumHeads = PrintedHeads(doc, drums);
    ASSERT_GE(pipeHeads.size(), taps);
    ASSERT_EQ(drumHeads.size(), taps);
    for (size_t i = 0; i < taps; ++i) {
        EXPECT_NEAR(drumHeads[i], pipeHeads[i], 1.0) << "tap " << i + 1 << " printed, in 0.1 mm";
    }
}

// Under a 4/4 tune whose quaver pickup stands close after the clef, key and
// time, the drummer types the pickup's tap (plain, with a flam, with a
// drag) with Insert > Drum Staffs under the Pipes and the keys: the tap
// stands right under the pipes' pickup note on the screen and in print.
// Before, the pickup bar too narrow for the drums' and the pipes' notes
// at their natural starts, each kept its own layout: the plain tap printed
// 2.0 mm left of the pipe note (the flam's 0.7 mm), 31 units on the
// screen.
TEST(DrumScoreTest, TheDrumPickupStandsUnderThePipesPickupAfterTheClefKeyAndTime) {
    for (const char* keys : {"Ctrl+8 R", "Ctrl+8 Ctrl+E F R", "Ctrl+8 Ctrl+E D R"}) {
        SCOPED_TRACE(keys);
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteFourFourPickupTune(h.folder.Path()), view);
        ASSERT_EQ(staffs.size(), 2u);
        view->setFocus();
        testing::TypeKeys(view->viewport(), keys);
        view->viewport()->repaint();
        Settle();
        ExpectPickupTapsUnderPipeNotes(view->View().GetDocument(), *staffs[0], *staffs[1], 1);
    }
}

// A part that opens on its own line with a pickup after the clef and key,
// the line crowded with grips, doublings and throws (the fourth part of
// Meeting of the Waters, the third of Cabar Feidh, each with an
// embellishment or two fewer, so that the line holds its bars with their
// gracenote heads a hair apart): the taps the drummer
// types under the pickup stand right under its pipe notes on the screen
// and in print. Before, the column found no room for both bars' notes and
// kept each bar's own layout: a dotted pair with a doubling before it had
// its taps (a flam on the first) printed 4.5 and 3.9 mm left of its notes,
// and under a plain quaver whose own layout already ran close to the bar
// line the tap stood 3.8 mm left of it.
TEST(DrumScoreTest, TheDrumPickupOfALaterPartStandsUnderThePipesPickup) {
    const struct {
        const char* line;
        const char* keys;
        size_t taps;
    } cases[] = {
        {"& sharpf sharpc dbha HAr_8 'ha HGl_16 ! tg F_4 dbha HAr_8 'ha HGl_16 tg Fr_8 HAl_8 hdbf Fr_8 abr LAl_8 "
         "! gg Br_8 thrd Dl_8 dbhg HGr_8 tg Bl_8 LA_4 thrd Dr_8 'd El_16 "
         "! gg Fr_8 HAl_8 LAr_8 HAl_8 gg HGr_8 Fl_8 dbe Er_8 Dl_8 "
         "! gg F_4 ^tf Fr_8 HGr_16 'hg Fl_32 dbe E_4 dbha HAr_8 'ha HGl_16 !t\r\n",
         "Ctrl+8 Ctrl+E F R . Ctrl+6 L", 2},
        {"& sharpf sharpc E_8 ! ggrpc C_4 dbhg HGr_8 Cl_8 dbe Er_8 Cl_8 HGr_8 'hg El_16 "
         "! gg C_4 grp Er_8 'e Fl_16 dbhg HGr_8 El_8 dbc Cr_8 El_8 "
         "! thrd D_4 dbha HAr_8 Dl_8 dbf Fr_8 Dl_8 dbha HAr_8 'ha Fl_16 "
         "! thrd Dr_8 'd El_16 gg Fr_8 'f HGl_16 dbha HAr_8 'ha HGl_16 hdbf Fr_8 HAl_8 !t\r\n",
         "Ctrl+8 R", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(
            h,
            WriteBwwTune(h.folder.Path(), "Second Part",
                         std::string("& sharpf sharpc 4_4 E_8 ! gg LA_4 tar LAr_8 'la Bl_16 dbc Cr_8 eg LAl_8 "
                                     "dbc Cr_8 El_8 ! dbha HA_4 strhg HA_4 grp HAr_8 El_8 dbc Cr_8 eg LAl_8 !t\r\n") +
                             c.line),
            view);
        ASSERT_EQ(staffs.size(), 4u);
        const CStaff& pipes = *staffs[2];
        const CStaff& drums = *staffs[3];
        ClickInBar(*view, *drums.GetFirstBar());
        view->setFocus();
        testing::TypeKeys(view->viewport(), c.keys);
        view->viewport()->repaint();
        Settle();
        ExpectPickupTapsUnderPipeNotes(view->View().GetDocument(), pipes, drums, c.taps);
    }
}

// A 4/4 line of crotchets with doublings and grips, opening with a start
// repeat after the clef, key and time (its pipes then open with an empty bar
// that holds them alone), or without one.
std::filesystem::path WriteRollInTune(const std::filesystem::path& folder, bool startRepeat) {
    const std::string repeat = startRepeat ? "I!'' " : "";
    return WriteBwwTune(folder, "Roll In",
                        "& sharpf sharpc 4_4 " + repeat + "gg LA_4 dbb B_4 grp C_4 dbd D_4 ! gg E_4 dbf F_4 strlg HG_4 "
                        "dbha HA_4 " + (startRepeat ? "''!I" : "!t") + "\r\n");
}

// The drummer's roll-in before the pipes start, a rolled crotchet tied into
// an accented quaver and a quaver: typed into the drum bar under the pipes'
// opening bar (their clef, key and time alone, before a start repeat), or
// into a bar put at the drums' head (Home, Insert > Bar, OK), over which
// the pipes get an empty bar that takes their clef, key and time. Then the
// first bar's taps under the pipes. The roll-in stands in a column of its
// own after the pipes' clef, key and time, with nothing over it in the
// pipes, on the screen and in print; its tie runs from head to head and the
// taps under the pipe notes after it stand under them. Before, the roll-in
// typed under the opening bar was drawn under the pipes' key and time
// signature, and a bar put at the drums' head took the pipes' first bar's
// place, every drum bar after it one bar off its pipe bar.
TEST(DrumScoreTest, ADrumRollInStandsInAColumnOfItsOwnAfterThePipesClefKeyAndTime) {
    for (const bool startRepeat : {true, false}) {
        SCOPED_TRACE(startRepeat ? "under the pipes' opening bar" : "in a bar put at the drums' head");
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs =
            OpenWithDrumStaffs(h, WriteRollInTune(h.folder.Path(), startRepeat), view);
        ASSERT_EQ(staffs.size(), 2u);
        const CStaff& pipes = *staffs[0];
        const CStaff& drums = *staffs[1];
        const size_t bars = pipes.m_bars.GetCount();
        ASSERT_EQ(drums.m_bars.GetCount(), bars);
        ASSERT_EQ(pipes.GetFirstBar()->HasNoNotes(), startRepeat);
        ClickInBar(*view, *drums.GetFirstBar());
        view->setFocus();
        if (!startRepeat) {
            Key(view->viewport(), Qt::Key_Home);
            testing::WhenNextDialogShows();
            testing::TypeInWindow(view, "Ctrl+Shift+B");
            view->setFocus();
            ASSERT_EQ(pipes.m_bars.GetCount(), bars + 1) << "an empty pipe bar over the new drum bar";
            ASSERT_EQ(drums.m_bars.GetCount(), bars + 1);
            ASSERT_TRUE(pipes.GetFirstBar()->HasNoNotes());
            ASSERT_EQ(view->View().CurrentBar(), drums.GetFirstBar());
        }
        testing::TypeKeys(view->viewport(), "Ctrl+4 R Ctrl+R Ctrl+8 L M R Tab Ctrl+4 R L R L");
        view->viewport()->repaint();
        Settle();
        const CBar& rollIn = *drums.GetFirstBar();
        ASSERT_EQ(MainNotes(rollIn).size(), 3u) << ::testing::PrintToString(Taps(&rollIn));
        ASSERT_TRUE(MainNotes(rollIn)[0]->HasDrumRoll());
        ASSERT_EQ(MainNotes(*drums.GetNextBar(&rollIn)).size(), 4u);
        EXPECT_TRUE(pipes.GetFirstBar()->HasNoNotes()) << "nothing over the roll-in in the pipes";
        // On the screen: the column's edges are shared and the roll-in's
        // first tap stands after the pipes' header.
        CVantraDoc& doc = view->View().GetDocument();
        EXPECT_EQ(BarEdges(drums), BarEdges(pipes));
        EXPECT_GE(MainNotes(rollIn)[0]->m_layoutPoints[0].x, pipes.GetFirstBar()->m_firstNoteX);
        const Columns screen = MeasureColumns(staffs, doc.m_scaleY, "on the screen");
        EXPECT_GE(screen.together, 4);
        EXPECT_EQ(screen.apart, 0) << screen.worst;

        DrumMarkFaults faults;
        int ties = 0;
        std::string onBarLines;
        Columns printed;
        ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& ink, int offset) {
            if (page != drums.GetPageNumber()) return;
            printed = MeasureColumns(staffs, doc.m_scaleY, "printed");
            onBarLines += corpus::InkOnBarLines(ink);
            CheckRollIn(pipes, drums, ink, offset, "printed at ", faults);
            Rect box = drums.m_rect;
            box.OffsetRect(0, offset);
            const DrumStaffInk drumInk = InkOfStaff(ink, box);
            ties += static_cast<int>(drumInk.ties.size());
            CheckCrowdedNotes(drumInk, "printed at ", true, faults);
            CheckHeadsApart(drumInk, "printed at ", true, faults);
        });
        EXPECT_EQ(faults.rollIns, 1);
        EXPECT_EQ(faults.rollInHeadsUnderTheHeader, 0) << faults.rollInAt;
        EXPECT_EQ(ties, 1);
        EXPECT_EQ(faults.rollTiesOff, 0) << faults.rollTiesOffAt;
        EXPECT_EQ(faults.headsTouching, 0) << faults.headsAt;
        EXPECT_EQ(onBarLines, "");
        EXPECT_GE(printed.together, 4);
        EXPECT_EQ(printed.apart, 0) << printed.worst;
    }
}

// A roll tied into a triplet, typed under the pipes with the keys (Ctrl+R
// rolls the tap and ties it on, then the triplet's first tap and Ctrl+T):
// in print the tie reaches from the rolled tap to the triplet's first,
// where there is room ending half a step before its head, and where the
// triplet of semiquavers stands so close that the heads almost touch,
// arching on over the next head.
// Before, the close tie was drawn over the rolled tap's head alone, never
// reaching past it toward the note it ties into.
TEST(DrumScoreTest, ARollTiedIntoATripletReachesItsFirstTapInPrint) {
    AppHarness h;
    ScoreViewWidget* view = nullptr;
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteFourFourPickupTune(h.folder.Path()), view);
    ASSERT_EQ(staffs.size(), 2u);
    const CStaff& drums = *staffs[1];
    view->setFocus();
    // The pickup; a rolled crotchet tied into a triplet of quavers; a
    // rolled quaver tied into a triplet of semiquavers.
    testing::TypeKeys(view->viewport(), "Ctrl+8 R Ctrl+4 R Ctrl+R Ctrl+8 L Ctrl+T R L Ctrl+4 R L "
                                        "Ctrl+8 R Ctrl+R Ctrl+6 L Ctrl+T R L Ctrl+8 R Ctrl+4 R L");
    view->viewport()->repaint();
    Settle();
    const CBar* bar1 = drums.GetNextBar(drums.GetFirstBar());
    const CBar* bar2 = drums.GetNextBar(bar1);
    ASSERT_EQ(MainNotes(*bar1).size(), 6u);
    ASSERT_EQ(MainNotes(*bar2).size(), 7u);
    for (const CBar* bar : {bar1, bar2}) {
        ASSERT_TRUE(MainNotes(*bar)[0]->HasDrumRoll() && MainNotes(*bar)[0]->IsTied());
        ASSERT_TRUE(MainNotes(*bar)[1]->IsTuplet());
    }
    CVantraDoc& doc = view->View().GetDocument();
    std::vector<corpus::InkBox> heads;
    std::vector<std::pair<double, double>> ties;
    ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& printed, int offset) {
        if (page != drums.GetPageNumber()) return;
        Rect box = drums.m_rect;
        box.OffsetRect(0, offset);
        const DrumStaffInk ink = InkOfStaff(printed, box);
        for (const corpus::Glyph* g : ink.glyphs) {
            if (g->kind == corpus::GlyphKind::Head) heads.push_back(g->ink);
        }
        for (const corpus::Stroke* tie : ink.ties) ties.emplace_back(tie->points.front().x, tie->points.back().x);
    });
    std::sort(heads.begin(), heads.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
    std::sort(ties.begin(), ties.end());
    // The pickup, six taps of bar 1, then bar 2's: the tied taps are the
    // second and the eighth heads.
    ASSERT_GE(heads.size(), 9u);
    ASSERT_EQ(ties.size(), 2u);
    const struct {
        const char* what;
        size_t from;
    } tied[] = {{"a crotchet roll into a triplet of quavers", 1}, {"a quaver roll into a triplet of semiquavers", 7}};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(tied[k].what);
        const corpus::InkBox& leaves = heads[tied[k].from];
        const corpus::InkBox& reaches = heads[tied[k].from + 1];
        EXPECT_GT(ties[k].second, leaves.right) << "the tie reaches past the head it leaves";
        EXPECT_GE(ties[k].second, reaches.left - 6) << "the tie reaches the head it ties into";
        EXPECT_LE(ties[k].second, reaches.right) << "the tie stays within the head it ties into";
    }
}

// ---------------------------------------------------------------- dense bars

// The pipe bars of the band alignment check: the bar the dense drum bars
// are typed under, and the bar beside it they are pasted under.
struct PipeBars {
    const char* what;
    const char* under;
    const char* beside;
};
const char* const kBusyBar = "gg LAr_8 'la Bl_16 dbc Cr_8 'c El_16 gg Fr_16 El_8 'e thrd D_4";
const char* const kPlainBar = "LA_4 B_4 C_4 D_4";
const PipeBars kPipeBars[] = {
    {"plain crotchets beside dotted and cut notes with doublings and throws", kPlainBar, kBusyBar},
    {"a strathspey's dotted pairs, each note with a doubling or a grip",
     "dbe Er_8 'e grp Cl_16 dbha HAr_8 'ha grp Fl_16 dbf Fr_8 'f grp El_16 dbc Cr_8 'c grp LAl_16", kPlainBar},
    {"crotchets with doublings and grips", "dbha HA_4 grp B_4 dbc C_4 grp D_4", kPlainBar},
};

// A strathspey of two lines, four bars a line: the bars the drums are
// pasted under and the bars they are typed under in turn.
std::filesystem::path WriteDenseBandTune(const std::filesystem::path& folder, const PipeBars& pipes) {
    const std::string beside = pipes.beside;
    const std::string under = pipes.under;
    const std::string line = beside + " ! " + under + " ! " + beside + " ! " + under + " !t\r\n";
    return WriteBwwTune(folder, "Dense Strathspey", "& sharpf sharpc 4_4 " + line + "& sharpf sharpc " + line);
}

// The dense drum bars of the band alignment check, each a full 4/4 bar
// typed with the drummer's keys; the note values the keys leave in force
// differ from the next bar's first.
struct DenseBar {
    const char* what;
    const char* keys;
    bool quintuplet;  // its first five taps are then made a 5:4 tuplet
};
const DenseBar kDenseBars[] = {
    {"dotted and cut taps with flams", "Ctrl+E F Ctrl+8 R . Ctrl+6 L Ctrl+E F R Ctrl+8 L . Ctrl+6 R Ctrl+8 L . Ctrl+4 R",
     false},
    {"rolls and drags", "Ctrl+8 R Ctrl+R . Ctrl+6 L Ctrl+E D R Ctrl+8 L . Ctrl+E D R Ctrl+R . Ctrl+6 L Ctrl+4 R",
     false},
    {"triplets with flams and drags",
     "Ctrl+6 Ctrl+E F R Ctrl+T L R Ctrl+E D L Ctrl+T R L Ctrl+8 Ctrl+E F R Ctrl+T L R R L Ctrl+4 R", false},
    {"a 5-note tuplet", "Ctrl+6 R L R L R Ctrl+8 Ctrl+E F R . Ctrl+6 L Ctrl+4 R Ctrl+E D L", true},
};

// Types a dense bar into the drum bar with the keys, its quintuplet made
// one once its five taps are in.
void TypeDenseBar(ScoreViewWidget& view, const CBar& bar, const DenseBar& dense) {
    ClickInBar(view, bar);
    view.setFocus();
    QString keys = dense.keys;
    if (dense.quintuplet) {
        const QString five = "Ctrl+6 R L R L R";
        testing::TypeKeys(view.viewport(), five);
        CNote* first = const_cast<CNote*>(MainNotes(bar).front());
        first->SetTuplet(5, 4, 5, 0);
        view.View().OnUpdate(0);
        keys = keys.mid(five.size() + 1);
    }
    testing::TypeKeys(view.viewport(), keys);
}

// Pastes the drum bar over another with the keys: Ctrl+click the bar,
// Ctrl+C, Ctrl+click the target, Ctrl+V.
void PasteDrumBar(ScoreViewWidget& view, const CBar& from, const CBar& to) {
    const auto click = [&](const CBar& bar) {
        view.viewport()->repaint();
        Settle();
        const Rect box = view.View().LogicalToDevice(bar.m_rect).Normalized();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        Settle();
    };
    click(from);
    Key(view.viewport(), Qt::Key_C, Qt::ControlModifier);
    click(to);
    Key(view.viewport(), Qt::Key_V, Qt::ControlModifier);
}

// The band alignment check: each dense drum bar (dotted and cut taps,
// rolls, flams, drags, triplets and a 5-note tuplet) typed under a pipe bar
// of the first line and of the second, and pasted into the bars beside
// them: every drum note stands within a point of the pipe note it sounds
// with, on the screen and on paper, where no head of either staff touches
// the next, no gracenote of either staff comes within a hair of the head it
// leads into, no rest, flag or dot the notes beside it, and no ink reaches
// past the staff's end. The drums go under plain crotchets, under
// crotchets with doublings and grips, and under a strathspey's dotted
// pairs whose every note carries a doubling or a grip: a drum note belongs
// under the melody note, its flam or drag before it beside the pipes'
// gracenotes. Where the notes of either staff need more room, both staffs'
// bars widen together, a beat as wide as the two staffs' notes in it need
// side by side. Before, a dense drum bar under plain pipe crotchets kept
// its own layout, its taps up to 28 pt left of their pipe notes, and under
// doublings and grips a drum roll stood under the doubling's gracenotes,
// up to 6 mm left of its melody note, its heads touching.
TEST(DrumScoreTest, EveryDrumNoteOfDenseBarsStandsUnderItsPipeNote) {
    for (const PipeBars& pipes : kPipeBars) {
        for (const DenseBar& dense : kDenseBars) {
            SCOPED_TRACE(std::string(dense.what) + " under " + pipes.what);
            AppHarness h;
            ScoreViewWidget* view = nullptr;
            ASSERT_EQ(OpenWithDrumStaffs(h, WriteDenseBandTune(h.folder.Path(), pipes), view).size(), 4u);
            CVantraDoc& doc = view->View().GetDocument();
            // The drum bar at a column of the band's bars, counted over its
            // lines: a line the dense bars overfill shares its bars out with
            // the band's other lines, and the bars move between them.
            const auto drumBar = [&](size_t column) -> CBar* {
                size_t seen = 0;
                for (const CStaff* staff : MusicStaffs(doc)) {
                    if (!staff->IsDrumStaff()) continue;
                    for (const auto& bar : staff->m_bars) {
                        if (seen++ == column) return bar.get();
                    }
                }
                return nullptr;
            };
            // Typed under the second bar of both lines as the file has them
            // (the second and sixth of the band), pasted into the bars beside
            // them.
            for (const size_t column : {1u, 5u}) {
                ASSERT_NE(drumBar(column), nullptr);
                TypeDenseBar(*view, *drumBar(column), dense);
            }
            ASSERT_EQ(BarNoteLayout::FilledTicks(*drumBar(1)), 64) << "the keys typed a full bar";
            PasteDrumBar(*view, *drumBar(1), *drumBar(2));
            PasteDrumBar(*view, *drumBar(5), *drumBar(4));
            ASSERT_EQ(MainNotes(*drumBar(2)).size(), MainNotes(*drumBar(1)).size()) << "the bar pasted";
            ASSERT_EQ(MainNotes(*drumBar(4)).size(), MainNotes(*drumBar(5)).size()) << "the bar pasted";
            view->viewport()->repaint();
            Settle();
            const std::vector<const CStaff*> staffs = MusicStaffs(doc);
            // Apart: more than 0.3 mm, within a point (0.35 mm).
            Columns screen = MeasureColumns(staffs, doc.m_scaleY, "on the screen");
            int pastEnd = 0;
            for (const CStaff* staff : staffs) pastEnd += staff->GetLastBar()->m_rect.right > staff->m_rect.right;
            EXPECT_EQ(pastEnd, 0) << "bars past the staff's end on the screen";
            Columns printed;
            // On paper, as dense as the bars are, no head touches the next,
            // no rest, flag or dot comes near the notes beside it, nothing
            // stands on a bar line and no ink past the staff's end.
            DrumMarkFaults faults;
            std::string onBarLines;
            std::string pastTheEnd;
            ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& ink, int offset) {
                if (page == 1) printed = MeasureColumns(staffs, doc.m_scaleY, "printed");
                onBarLines += corpus::InkOnBarLines(ink);
                CheckGraceContacts(ink, "page " + std::to_string(page), faults);
                for (const CStaff* staff : staffs) {
                    if (staff->GetPageNumber() != page) continue;
                    Rect box = staff->m_rect;
                    box.OffsetRect(0, offset);
                    const DrumStaffInk staffInk = InkOfStaff(ink, box);
                    const std::string at = std::string(staff->IsDrumStaff() ? "drums" : "pipes") + " at ";
                    CheckHeadsApart(staffInk, at, true, faults);
                    CheckCrowdedNotes(staffInk, at, true, faults);
                    for (const corpus::Glyph* g : staffInk.glyphs) {
                        if (g->ink.right > staff->m_rect.right + 1) pastTheEnd += at + corpus::Place(g->ink) + "\n";
                    }
                }
            });
            for (const Columns* c : {&screen, &printed}) {
                EXPECT_GE(c->together, 16);
                EXPECT_EQ(c->apart, 0) << c->apart << " of " << c->together << " apart, the farthest by " << c->farthest
                                       << " mm " << c->worst;
            }
            EXPECT_GT(faults.heads, 50);
            EXPECT_EQ(faults.headsTouching, 0) << faults.headsAt;
            EXPECT_EQ(faults.crowded, 0) << faults.crowdedAt;
            EXPECT_EQ(onBarLines, "");
            EXPECT_EQ(pastTheEnd, "");
            EXPECT_GT(faults.pipeGraces, 20);
            EXPECT_GT(faults.drumGraces, 4);
            EXPECT_EQ(faults.pipeGraceContacts + faults.drumGraceContacts, 0) << faults.graceContactsAt;
        }
    }
}

// The drum notes of the band score that stand more than 0.3 mm from the
// pipe notes they sound with, line by line: the positions as they are.
std::vector<int> DrumNotesApartByLine(const std::vector<const CStaff*>& staffs, double zoom) {
    std::vector<int> apart;
    for (size_t i = 0; i + 1 < staffs.size(); i += 2) {
        apart.push_back(MeasureColumns({staffs[i], staffs[i + 1]}, zoom, "").apart);
    }
    return apart;
}

// A band score whose file stores drum positions that no longer stand under
// the pipes (as a score laid out by an earlier version stores them, 4 mm
// off): opened, its lines are laid out afresh, every drum note under its
// pipe note on the screen and on paper, and an edit on one line (a tap
// typed into an empty drum bar of the second line) lays that line out
// afresh again with the new tap under its pipe note. The file's stored
// positions are never shown.
TEST(DrumScoreTest, AScoreWhoseFileStoresStaleDrumPositionsIsLaidOutAfresh) {
    AppHarness h;
    const std::filesystem::path saved = [&folder = h.folder] {
        AppHarness typing;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs =
            OpenWithDrumStaffs(typing, WriteTwoLineTune(typing.folder.Path()), view);
        if (staffs.size() != 4) return std::filesystem::path();
        // Four quavers under each line's first pipe bar (the quaver stays
        // in force for the second).
        const std::pair<size_t, QString> typed[] = {{1, "Ctrl+8 R L R L"}, {3, "R L R L"}};
        for (const auto& [drums, keys] : typed) {
            ClickInBar(*view, *staffs[drums]->GetFirstBar());
            view->setFocus();
            testing::TypeKeys(view->viewport(), keys);
        }
        view->viewport()->repaint();
        Settle();
        CVantraDoc& doc = view->View().GetDocument();
        if (DrumNotesApartByLine(staffs, doc.m_scaleY) != std::vector<int>{0, 0}) return std::filesystem::path();
        // Every drum note stored 4 mm right of where it stands.
        for (const size_t drums : {1u, 3u}) {
            for (const auto& bar : staffs[drums]->m_bars) {
                for (const auto& note : bar->m_notes) note->m_layoutPoints[0].x += 40;
            }
        }
        const std::filesystem::path path = folder / "Stale Drums.vt3";
        return doc.OnSaveDocument(path) ? path : std::filesystem::path();
    }();
    ASSERT_FALSE(saved.empty()) << "the band score typed, aligned and saved";
    {
        CVantraDoc file(testing::RendererDocumentServices());
        ASSERT_TRUE(file.OnOpenDocument(saved));
        const std::vector<const CStaff*> stored = MusicStaffs(file);
        ASSERT_EQ(stored.size(), 4u);
        ASSERT_EQ(DrumNotesApartByLine(stored, 1.0), (std::vector<int>{4, 4})) << "the file stores them off";
    }

    ScoreViewWidget* view = OpenTuneWindow(h, saved);
    ASSERT_NE(view, nullptr);
    CVantraDoc& doc = view->View().GetDocument();
    const std::vector<const CStaff*> staffs = MusicStaffs(doc);
    ASSERT_EQ(staffs.size(), 4u);
    ASSERT_TRUE(staffs[1]->IsDrumStaff() && staffs[3]->IsDrumStaff());
    view->viewport()->repaint();
    Settle();
    EXPECT_EQ(DrumNotesApartByLine(staffs, doc.m_scaleY), (std::vector<int>{0, 0})) << "opened";
    EXPECT_EQ(MeasureColumns(staffs, doc.m_scaleY, "opened").together, 8);

    CBar* drumBar = staffs[3]->GetNextBar(staffs[3]->GetFirstBar());
    ASSERT_NE(drumBar, nullptr);
    ClickInBar(*view, *drumBar);
    view->setFocus();
    testing::TypeKeys(view->viewport(), "R");
    view->viewport()->repaint();
    Settle();
    ASSERT_EQ(MainNotes(*drumBar).size(), 1u) << "the tap typed";
    EXPECT_EQ(DrumNotesApartByLine(staffs, doc.m_scaleY), (std::vector<int>{0, 0})) << "edited";
    EXPECT_EQ(MeasureColumns(staffs, doc.m_scaleY, "edited").together, 9);
    std::vector<int> printed;
    ForEachPrintedPage(doc, [&](int, const corpus::RecordedPage&, int) {
        printed = DrumNotesApartByLine(staffs, doc.m_scaleY);
    });
    EXPECT_EQ(printed, (std::vector<int>{0, 0})) << "printed";
}

// The notes, dots, flags and brackets printed on the bar lines of the
// score, one a line ("" when none is).
std::string PrintedInkOnBarLines(CVantraDoc& doc) {
    std::string faults;
    ForEachPrintedPage(doc, [&](int, const corpus::RecordedPage& printed, int) {
        faults += corpus::InkOnBarLines(printed);
    });
    return faults;
}

// The print checks of the drum staffs of a score, page by page, with what
// they measured.
DrumMarkFaults CheckDrumStaffsInPrint(CVantraDoc& doc, const std::string& name, int& ties) {
    DrumMarkFaults faults;
    ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& printed, int offset) {
        for (const auto& staff : doc.m_staffs) {
            if (staff->GetPageNumber() != page || !staff->IsDrumStaff() || staff->m_bars.IsEmpty()) continue;
            Rect box = staff->m_rect;
            box.OffsetRect(0, offset);
            const DrumStaffInk ink = InkOfStaff(printed, box);
            ties += static_cast<int>(ink.ties.size());
            CheckCrowdedNotes(ink, name + ", page " + std::to_string(page), true, faults);
            CheckTiesClearOfAccents(ink, name + ", page " + std::to_string(page) + " at ", faults);
        }
    });
    return faults;
}

// Line ends in a band score: a 2/4 tune whose lines end with a repeat, the
// drum line typed under it with a tap in its last bar, with semiquavers up
// to the bar line and with a triplet of semiquavers closing the bar. No
// note, dot, flag or bracket of either staff stands on a bar line, as in
// the pipe score alone. Before, the last pipe note and the last drum tap
// were drawn on the repeat once the drum line had a note in its last bar.
TEST(DrumScoreTest, NotesAndBracketsKeepClearOfTheBarLinesAtALinesEnd) {
    const struct {
        const char* what;
        const char* keys;  // typed into the drum line's last bar
    } cases[] = {
        {"a tap", "Ctrl+4 R"},
        {"semiquavers to the bar line", "Ctrl+8 R Ctrl+6 L R L R L R"},
        {"a triplet of semiquavers closing the bar", "Ctrl+4 R Ctrl+6 L Ctrl+T R L Ctrl+8 R"},
        {"dotted and cut taps", "Ctrl+8 R . Ctrl+6 L Ctrl+E F R Ctrl+8 L ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        const std::string line = "& sharpf sharpc 2_4 I!'' gg LAr_8 Bl_8 dbc Cr_8 Dl_8 ! gg Er_16 Fl_16 HGr_16 HAl_16 "
                                 "gg HGr_8 El_8 ! dbe Er_8 'e Cl_16 gg Br_16 Dl_8 'd ! thrd D_4 gg Er_8 Fl_8 ''!I\r\n";
        const std::filesystem::path tune = WriteBwwTune(h.folder.Path(), "Repeat Ends", line);
        {
            CVantraDoc pipes(testing::RendererDocumentServices());
            ASSERT_GT(testing::OpenAsRendered(pipes, tune), 0);
            EXPECT_EQ(PrintedInkOnBarLines(pipes), "") << "the pipe score alone";
        }
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, tune, view);
        ASSERT_EQ(staffs.size(), 2u);
        ClickInBar(*view, *staffs[1]->GetLastBar());
        view->setFocus();
        testing::TypeKeys(view->viewport(), c.keys);
        view->viewport()->repaint();
        Settle();
        ASSERT_FALSE(staffs[1]->GetLastBar()->HasNoNotes());
        EXPECT_EQ(PrintedInkOnBarLines(view->View().GetDocument()), "") << "the band score";
    }
}

// The 4/4 pickup tune with drums under its pipes: the drum pickup's tap,
// then the keys typed on from bar 1; the music staffs.
std::vector<const CStaff*> TypedUnderThePickupTune(AppHarness& h, ScoreViewWidget*& view, const QString& keys) {
    const std::vector<const CStaff*> staffs = OpenWithDrumStaffs(h, WriteFourFourPickupTune(h.folder.Path()), view);
    if (staffs.size() != 2) return staffs;
    view->setFocus();
    testing::TypeKeys(view->viewport(), "Ctrl+8 R " + keys);
    view->viewport()->repaint();
    Settle();
    return staffs;
}

// The side-drum fixture of the drawing tests, and drum parts typed under a
// 4/4 pipe tune with the keys (dotted pairs, rests of a quaver and a
// crotchet, a lone quaver after a rest, a crotchet roll tied on over the
// drag in front of the stroke it releases into; rolls tied into accented
// taps, one of them accented itself), printed: no rest comes nearer than
// 0.2 mm to the ink of a note, no flag to the next group's beam, no dot to
// a stem, and each roll's tie starts and ends within two points of its
// heads, the accents over them outside it.
// Before, the fixture's roll tied over a drag hooked down 4 pt above the
// stroke after it, ending over the drag's flags, and a tie into or out of
// an accented tap was lifted over the accent, its ends 3.7 to 5.7 mm over
// their heads.
TEST(DrumScoreTest, DrumPartsPrintRestsFlagsAndDotsClearAndRollTiesOnTheirRelease) {
    struct Printed {
        std::string what;
        DrumMarkFaults faults;
        int ties = 0;
    };
    std::vector<Printed> printed;
    {
        AppHarness h;
        ScoreViewWidget* view =
            OpenTuneWindow(h, std::filesystem::path(VANTRA_SOURCE_DIR) / "tools/tests/render/drum-march-2-4.vt3");
        ASSERT_NE(view, nullptr);
        Printed p{"the drum fixture", {}, 0};
        p.faults = CheckDrumStaffsInPrint(view->View().GetDocument(), p.what, p.ties);
        printed.push_back(p);
    }
    {
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs = TypedUnderThePickupTune(
            h, view,
            "Ctrl+8 R . Ctrl+6 L Ctrl+8 Shift+R R Ctrl+4 R Ctrl+R Ctrl+8 Ctrl+E D L R "
            "Ctrl+8 R Ctrl+6 L R Ctrl+8 L Ctrl+6 R L Ctrl+4 Shift+R Ctrl+8 R . Ctrl+6 L");
        ASSERT_EQ(staffs.size(), 2u);
        const CBar* bar1 = staffs[1]->GetNextBar(staffs[1]->GetFirstBar());
        ASSERT_NE(bar1, nullptr);
        ASSERT_EQ(MainNotes(*bar1).size(), 7u) << ::testing::PrintToString(Taps(bar1));
        ASSERT_TRUE(MainNotes(*bar1)[4]->HasDrumRoll() && MainNotes(*bar1)[4]->IsTied());
        Printed p{"the typed drum part", {}, 0};
        p.faults = CheckDrumStaffsInPrint(view->View().GetDocument(), p.what, p.ties);
        printed.push_back(p);
    }
    {
        // Rolls tied into accented taps, and an accented tap rolled into
        // another: each tie runs from head to head, the accents over it.
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs =
            TypedUnderThePickupTune(h, view, "Ctrl+8 R Ctrl+R L M R Shift+M Ctrl+R R M L R Ctrl+R L Shift+M R");
        ASSERT_EQ(staffs.size(), 2u);
        const CBar* bar1 = staffs[1]->GetNextBar(staffs[1]->GetFirstBar());
        ASSERT_NE(bar1, nullptr);
        const std::vector<const CNote*> taps = MainNotes(*bar1);
        ASSERT_EQ(taps.size(), 8u) << ::testing::PrintToString(Taps(bar1));
        int accentedEnds = 0;
        for (size_t i = 0; i + 1 < taps.size(); ++i) {
            if (!taps[i]->HasDrumRoll()) continue;
            accentedEnds += (taps[i]->GetAccent() != 0) + (taps[i + 1]->GetAccent() != 0);
        }
        ASSERT_EQ(accentedEnds, 4) << ::testing::PrintToString(Taps(bar1));
        Printed p{"rolls tied into accented taps", {}, 0};
        p.faults = CheckDrumStaffsInPrint(view->View().GetDocument(), p.what, p.ties);
        printed.push_back(p);
    }
    {
        // Rolls tied into accented taps behind a drag and a flam, whose
        // gracenotes' flags stand as high as the accents: each tie comes
        // down between the gracenotes and the accent onto its release.
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs = TypedUnderThePickupTune(
            h, view, "Ctrl+8 L Ctrl+R Ctrl+E D R M L R Ctrl+R Ctrl+E F L Shift+M R L R");
        ASSERT_EQ(staffs.size(), 2u);
        const CBar* bar1 = staffs[1]->GetNextBar(staffs[1]->GetFirstBar());
        ASSERT_NE(bar1, nullptr);
        ASSERT_EQ(MainNotes(*bar1).size(), 8u) << ::testing::PrintToString(Taps(bar1));
        // The accented releases of rolls with gracenotes before them.
        int graced = 0;
        const CNote* stroke = nullptr;
        bool gracenotes = false;
        for (const auto& note : bar1->m_notes) {
            if (note->IsGraceNote()) {
                gracenotes = true;
                continue;
            }
            graced += stroke != nullptr && stroke->HasDrumRoll() && note->GetAccent() != 0 && gracenotes;
            stroke = note.get();
            gracenotes = false;
        }
        ASSERT_EQ(graced, 2) << ::testing::PrintToString(Taps(bar1));
        Printed p{"rolls tied into accented taps behind a drag and a flam", {}, 0};
        p.faults = CheckDrumStaffsInPrint(view->View().GetDocument(), p.what, p.ties);
        printed.push_back(p);
    }
    for (const Printed& p : printed) {
        SCOPED_TRACE(p.what);
        std::cout << p.what << ": " << p.faults.rests << " rests, " << p.faults.flags << " flags, " << p.faults.dots
                  << " dotted notes, " << p.ties << " ties\n";
        EXPECT_EQ(p.faults.crowded, 0) << p.faults.crowdedAt;
        EXPECT_EQ(p.faults.rollTiesOff, 0) << p.faults.rollTiesOffAt;
        EXPECT_EQ(p.faults.throughAccents, 0) << p.faults.throughAt;
    }
    // What each score shows, so that the checks measure something.
    EXPECT_GE(printed[0].ties, 6);
    EXPECT_GE(printed[1].faults.rests, 2);
    EXPECT_GE(printed[1].faults.dots, 2);
    EXPECT_GE(printed[1].faults.flags, 1);
    EXPECT_GE(printed[1].ties, 1);
    EXPECT_EQ(printed[2].ties, 3);
    EXPECT_EQ(printed[3].ties, 2);
}

}  // namespace
}  // namespace vantra


namespace vantra {
namespace {

// ---------------------------------------------------------------- contacts in band scores

// Dense band scores typed as a drummer types them under a pipe tune: the
// pipes' every note with a doubling, grip, throw or strike, the drums'
// bars full of flams, drags and rolls tied into accented taps, one drum
// bar's keys a line.
struct DenseBandScore {
    const char* what;
    const char* pipes;  // the pipe tune's music lines, in the bagpipe text format
    std::vector<const char*> drums;
};
const DenseBandScore kDenseBandScores[] = {
    {"a hornpipe of dotted pairs over semiquavers",
     "& sharpf sharpc 2_4 dbe Er_8 'e grp Fl_16 dbha HAr_8 'ha grp Fl_16 ! thrd Dr_8 'd grp Bl_16 dbc Cr_8 'c grp "
     "LAl_16 ! dbf Fr_8 'f grp El_16 dbha HAr_8 'ha grp Fl_16 ! dbhg HGr_8 'hg grp El_16 thrd D_4 !t\r\n"
     "& sharpf sharpc dbc Cr_8 'c grp El_16 dbf Fr_8 'f grp HAl_16 ! strhg HAr_8 'ha grp Fl_16 dbe Er_8 'e grp Cl_16 "
     "! grp Br_8 'b thrd Dl_16 dbe Er_8 'e grp LAl_16 ! dbc Cr_8 'c grp Bl_16 grp LA_4 !t\r\n",
     {"Ctrl+6 Ctrl+E F R L Ctrl+E D R L Ctrl+E F R Ctrl+R L M Ctrl+E D R L",
      "Ctrl+E F R Ctrl+R L Shift+M Ctrl+E D R L Ctrl+E F R L Ctrl+E D R Ctrl+R L M",
      "Ctrl+E D R L Ctrl+E F R L Ctrl+E F R Ctrl+R L M Ctrl+E D R L",
      "Ctrl+E F R Ctrl+R L Shift+M Ctrl+E D R L Ctrl+8 Ctrl+E F R Ctrl+E D L",
      "Ctrl+6 Ctrl+E F R L Ctrl+E D R L Ctrl+E F R Ctrl+R L M Ctrl+E D R L",
      "Ctrl+E F R Ctrl+R L Shift+M Ctrl+E D R L Ctrl+E F R L Ctrl+E D R Ctrl+R L M",
      "Ctrl+E D R L Ctrl+E F R L Ctrl+E F R Ctrl+R L M Ctrl+E D R L",
      "Ctrl+E F R Ctrl+R L Shift+M Ctrl+E D R L Ctrl+8 Ctrl+E F R Ctrl+E D L"}},
    {"a 6/8 march of dotted pairs over dotted taps",
     "& sharpf sharpc 6_8 gg LAr_8 'la grp LAl_16 dbe Er_8 'e LAl_16 strhg Dr_8 'd dbd Dl_16 ! grp LAr_8 'la grp "
     "LAl_16 dbb Br_8 'b dbhg HGl_16 dbhg HGr_8 'hg LAl_16 ! gg LAr_8 'la grp Cl_16 dbd Dr_8 'd gg Bl_16 gg Er_8 'e "
     "Bl_16 ! Cr_8 'c dbe El_16 gg Br_8 'b eg Cl_16 dbla LAr_8 'la eg Bl_16 !t\r\n"
     "& sharpf sharpc HAr_8 'ha dbha HAl_16 eg LAr_8 'la gg Dl_16 dbb Br_8 'b gg Dl_16 ! gg Br_8 'b dbc Cl_16 grp "
     "HGr_8 'hg strhg El_16 grp Er_8 'e dbc Cl_16 ! dbd Dr_8 'd dbd Dl_16 strhg HAr_8 'ha strhg Bl_16 dbf Fr_8 'f "
     "strhg LAl_16 ! dbhg HGr_8 'hg gg HAl_16 eg Dr_8 'd tar HGl_16 eg LAr_8 'la gg HGl_16 !t\r\n",
     {"Ctrl+6 L Ctrl+8 Ctrl+E D R Ctrl+6 R Shift+M Ctrl+8 Ctrl+E D R . M Ctrl+6 Ctrl+E F L Shift+M Ctrl+8 R Ctrl+6 R "
      "M Ctrl+E D R",
      "Ctrl+8 L Ctrl+6 L Ctrl+8 R . Ctrl+R Ctrl+E F R Ctrl+6 Ctrl+E F R L Ctrl+E F R Ctrl+E F L",
      "Ctrl+8 Ctrl+E D R . Shift+M Ctrl+E F R Ctrl+E F R Shift+M L Ctrl+E F R Ctrl+6 L",
      "Ctrl+8 L . Ctrl+E F R Ctrl+E D R Shift+M Ctrl+E F L Ctrl+R Ctrl+E D R Ctrl+6 Ctrl+E F L",
      "Ctrl+8 L . M Ctrl+E F R . Ctrl+4 R Ctrl+8 Ctrl+E F L",
      "Ctrl+E D L M Ctrl+4 Ctrl+E F L Ctrl+6 L Ctrl+4 Ctrl+E F L Ctrl+6 R",
      "Ctrl+E D R Ctrl+8 R . Ctrl+6 Ctrl+E F R Ctrl+8 Ctrl+E D L Ctrl+6 L L Ctrl+8 R .",
      "Ctrl+E D L R Ctrl+E F R Ctrl+6 Ctrl+E F R L Ctrl+E F R Ctrl+8 Ctrl+E D R Ctrl+6 L"}},
};

// The heads of a printed page staff by staff: a head belongs to the staff
// whose lines were drawn last before it (a bar draws its stretch of its
// staff's lines before its notes), however near the staffs stand.
std::vector<DrumStaffInk> HeadsByStaff(const corpus::RecordedPage& page) {
    std::vector<const corpus::Glyph*> glyphs;
    for (const corpus::Glyph& g : page.Glyphs()) glyphs.push_back(&g);
    std::sort(glyphs.begin(), glyphs.end(), [](const corpus::Glyph* a, const corpus::Glyph* b) { return a->order < b->order; });
    std::vector<corpus::InkBox> staffs;
    std::vector<DrumStaffInk> heads;
    size_t staff = SIZE_MAX;
    for (const corpus::Glyph* g : glyphs) {
        if (g->kind == corpus::GlyphKind::StaffLines) {
            const auto same = std::find_if(staffs.begin(), staffs.end(), [&](const corpus::InkBox& b) {
                return std::abs(b.bottom - g->ink.bottom) < 2 && std::abs(b.top - g->ink.top) < 2;
            });
            staff = static_cast<size_t>(same - staffs.begin());
            if (same == staffs.end()) {
                staffs.push_back(g->ink);
                heads.emplace_back();
            }
        } else if (g->kind == corpus::GlyphKind::Head && staff != SIZE_MAX) {
            heads[staff].glyphs.push_back(g);
        }
    }
    return heads;
}

// What the print checks find in a band score as printed: the gracenotes of
// either staff within a hair of the head they lead into, and the heads of
// either staff touching the next head of their staff; with the drum notes
// that stand apart from their pipe notes on the screen and in print.
struct BandContacts {
    DrumMarkFaults faults;
    int heads = 0;  // every head printed
    Columns screen, printed;
};

BandContacts MeasureBandContacts(ScoreViewWidget& view, const std::string& name) {
    BandContacts c;
    CVantraDoc& doc = view.View().GetDocument();
    view.viewport()->repaint();
    Settle();
    c.screen = MeasureColumns(MusicStaffs(doc), doc.m_scaleY, name);
    ForEachPrintedPage(doc, [&](int page, const corpus::RecordedPage& printed, int) {
        if (page == 1) c.printed = MeasureColumns(MusicStaffs(doc), doc.m_scaleY, name);
        const std::string at = name + ", page " + std::to_string(page);
        CheckGraceContacts(printed, at, c.faults);
        for (const DrumStaffInk& staff : HeadsByStaff(printed)) CheckHeadsApart(staff, at + " at ", true, c.faults);
        CheckInkOffOtherStaffs(printed, at, c.faults);
        for (const corpus::Glyph& g : printed.Glyphs()) c.heads += g.kind == corpus::GlyphKind::Head;
    });
    return c;
}

// Lays the whole score out afresh as a user does: Select All, then Enter.
void LayOutAfresh(ScoreViewWidget& view) {
    view.setFocus();
    Key(view.viewport(), Qt::Key_A, Qt::ControlModifier);
    Key(view.viewport(), Qt::Key_Return);
    Settle();
}

// Dense band scores typed with the drummer's keys under embellished pipe
// tunes, and the band score the renderer's tests print, laid out afresh
// (Select All, Enter) and printed: no gracenote of the pipes or the drums
// comes within a hair (a tenth of a staff space) of the head it leads
// into, measured on the ink as the solo tunes' print check measures it,
// no head of either staff touches the next, and every drum note stands
// under its pipe note. Where the notes of a line's columns need all of its
// room, the headers and end margins close up with the notes, as a solo
// bar's do, and a column too full for the notes' tight widths still keeps
// the hair before each head a gracenote leads into; a flam keeps its flag
// clear of the stroke above it that it leads into. Before, such columns
// closed the gracenotes past their tight widths while the headers and end
// margins kept their room: 10 gracenotes of the 6/8 march's pipes and 4
// of the hornpipe's came within a hair of their melody notes, most of them
// touching, and the flams' flags ran into their taps (11 in the hornpipe,
// 10 in the march).
TEST(DrumScoreTest, DenseBandScoresLaidOutAfreshKeepEveryGracenoteAndHeadClear) {
    std::vector<std::pair<std::string, BandContacts>> measured;
    for (const DenseBandScore& score : kDenseBandScores) {
        SCOPED_TRACE(score.what);
        AppHarness h;
        ScoreViewWidget* view = nullptr;
        const std::vector<const CStaff*> staffs =
            OpenWithDrumStaffs(h, WriteBwwTune(h.folder.Path(), "Dense Band Tune", score.pipes), view);
        ASSERT_GE(staffs.size(), 4u);
        ASSERT_EQ(staffs.size() % 2, 0u) << "a drum staff under every line of pipes";
        view->setFocus();
        QString keys;
        for (const char* bar : score.drums) keys += QString(bar) + " ";
        testing::TypeKeys(view->viewport(), keys.trimmed());
        for (size_t line = 0; line < staffs.size(); line += 2) {
            auto p = staffs[line]->m_bars.GetHeadPosition();
            auto d = staffs[line + 1]->m_bars.GetHeadPosition();
            while (p && d) {
                const CBar& pipeBar = *staffs[line]->m_bars.GetNext(p);
                const CBar& drumBar = *staffs[line + 1]->m_bars.GetNext(d);
                ASSERT_EQ(BarNoteLayout::FilledTicks(drumBar), BarNoteLayout::FilledTicks(pipeBar))
                    << "the keys typed a full drum bar under pipe bar " << pipeBar.GetBarNumber();
            }
        }
        LayOutAfresh(*view);
        measured.emplace_back(score.what, MeasureBandContacts(*view, score.what));
    }
    {
        AppHarness h;
        ScoreViewWidget* view =
            OpenTuneWindow(h, std::filesystem::path(VANTRA_SOURCE_DIR) / "tools/render/tests/data/band-march-2-4.vt3");
        ASSERT_NE(view, nullptr);
        LayOutAfresh(*view);
        measured.emplace_back("the renderer's band march", MeasureBandContacts(*view, "band march"));
    }
    for (const auto& [what, c] : measured) {
        SCOPED_TRACE(what);
        std::cout << what << ": " << c.faults.pipeGraces << " pipe and " << c.faults.drumGraces
                  << " drum gracenotes, within a hair of their heads " << c.faults.pipeGraceContacts << " and "
                  << c.faults.drumGraceContacts << "; " << c.faults.heads << " heads, " << c.faults.headsTouching
                  << " touching the next\n";
        EXPECT_EQ(c.faults.heads, c.heads) << "every head is measured with its staff";
        EXPECT_EQ(c.faults.pipeGraceContacts, 0) << c.faults.graceContactsAt;
        EXPECT_EQ(c.faults.drumGraceContacts, 0) << c.faults.graceContactsAt;
        EXPECT_EQ(c.faults.headsTouching, 0) << c.faults.headsAt;
        EXPECT_GE(c.faults.staffsPrinted, 4);
        EXPECT_EQ(c.faults.inkOnOtherStaffs, 0) << c.faults.otherStaffsAt;
        for (const Columns* columns : {&c.screen, &c.printed}) {
            EXPECT_GE(columns->together, 19);
            EXPECT_EQ(columns->apart, 0) << columns->farthest << " mm " << columns->worst;
        }
    }
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_GT(measured[0].second.faults.pipeGraces, 80);
    EXPECT_GT(measured[0].second.faults.drumGraces, 40);
    EXPECT_GT(measured[1].second.faults.pipeGraces, 80);
    EXPECT_GT(measured[1].second.faults.drumGraces, 30);
    EXPECT_GT(measured[2].second.faults.pipeGraces, 30);
}

}  // namespace
}  // namespace vantra

// A drummer edits the taps of a drum line under a pipe tune with the keys:
// selections and deletions in the drum line, Backspace at the line's end,
// a triplet refused. Real key presses on the score window, then the score
// is checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/KeptBarNumbers.h"
#include "app/ui/tests/SavedBytesDifference.h"
#include "app/ui/tests/TuneWindow.h"
#include "score/archive/ClipboardPayload.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/TransferData.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::MusicStaffs;
using testing::Settle;

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A pipe tune of two lines in 2/4 that opens with a quaver pickup.
std::filesystem::path WriteBandTune(const std::filesystem::path& folder) {
    return testing::WriteBwwTune(folder / "Band Tune.bww", "Band Tune",
                                 {"& sharpf sharpc 2_4 LAr_8 ! gg LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t",
                                  "& sharpf sharpc LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t"});
}

// The notes of each bar of a staff, counted.
std::vector<size_t> NotesPerBar(const CStaff& staff) {
    std::vector<size_t> counts;
    for (const auto& bar : staff.m_bars) counts.push_back(bar->m_notes.GetCount());
    return counts;
}

// The pitches of every note of a staff, in order: what a deletion in
// another staff must leave as it was.
std::vector<int> Pitches(const CStaff& staff) {
    std::vector<int> pitches;
    for (const auto& bar : staff.m_bars) {
        for (const auto& note : bar->m_notes) pitches.push_back(note->m_pitch);
    }
    return pitches;
}

// The program started on the band tune with drum staffs put under both
// pipe lines by Insert > Drum Staffs under the Pipes; the caret waits in
// the first drum bar, with quavers chosen.
class DrumLineEditing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({WriteBandTune(h.folder.Path()).string()}));
        h.App().Frame()->resize(1100, 800);
        h.App().Frame()->show();
        SplashWnd::HideSplashScreen();
        Settle();
        view = h.App().Frame()->findChild<ScoreViewWidget*>();
        ASSERT_NE(view, nullptr);
        h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
        Settle();
        staffs = MusicStaffs(Doc());
        ASSERT_EQ(staffs.size(), 4u);
        ASSERT_TRUE(staffs[1]->IsDrumStaff());
        view->setFocus();
        keys = view->viewport();
        Key(keys, Qt::Key_8, Qt::ControlModifier);
    }

    CVantraDoc& Doc() { return view->View().GetDocument(); }
    void Type(const std::vector<Press>& presses) {
        for (const Press& p : presses) Key(keys, p.key, p.modifiers);
    }
    // Quavers (chosen as the fixture starts): the pickup's one, then a tap
    // at a time into bar 1 and on.
    void TypeTaps(int count) {
        for (int i = 0; i < count; ++i) Key(keys, i % 2 == 0 ? Qt::Key_R : Qt::Key_L);
    }
    QString StatusSays() { return h.App().Frame()->StatusPane(0)->text(); }
    // A click in the middle of a bar, as drawn now.
    void ClickBar(const CBar* bar, Qt::KeyboardModifiers modifiers) {
        view->viewport()->repaint();
        Settle();
        const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, modifiers, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        Settle();
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    std::vector<const CStaff*> staffs;
};

// A selection made with the keys in a drum line takes that drum line's
// taps and nothing of the pipes over it, whichever key stretches it; the
// deletion that follows leaves every pipe note and every bar where it was,
// and one Undo brings the taps back.
TEST_F(DrumLineEditing, KeySelectionsInADrumLineDeleteOnlyItsTaps) {
    struct Case {
        const char* name;
        std::vector<Press> select;
        Press remove;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const std::vector<Case> cases = {
        // Shift+Home's first press stops at the bar's start, the second
        // goes on to the line's.
        {"Shift+Home twice, Delete", {{Qt::Key_Home, shift}, {Qt::Key_Home, shift}}, {Qt::Key_Delete}},
        {"Shift+Home twice, Backspace", {{Qt::Key_Home, shift}, {Qt::Key_Home, shift}}, {Qt::Key_Backspace}},
        {"Shift+Home twice, Cut", {{Qt::Key_Home, shift}, {Qt::Key_Home, shift}}, {Qt::Key_X, Qt::ControlModifier}},
        {"Shift+Left past the line's start, Delete", std::vector<Press>(14, {Qt::Key_Left, shift}), {Qt::Key_Delete}},
        {"Shift+Up, Delete", {{Qt::Key_Up, shift}}, {Qt::Key_Delete}},
        {"Ctrl+Shift+Home, Delete", {{Qt::Key_Home, ctrlShift}}, {Qt::Key_Delete}},
        {"Home, Shift+End, Delete", {{Qt::Key_Home}, {Qt::Key_End, shift}}, {Qt::Key_Delete}},
        {"Home, Shift+Right past the line's end, Delete",
         [] {
             std::vector<Press> p{{Qt::Key_Home}};
             p.insert(p.end(), 14, {Qt::Key_Right, Qt::ShiftModifier});
             return p;
         }(),
         {Qt::Key_Delete}},
        {"Home, Shift+Down, Delete", {{Qt::Key_Home}, {Qt::Key_Down, shift}}, {Qt::Key_Delete}},
        {"Home, Ctrl+Shift+End, Delete", {{Qt::Key_Home}, {Qt::Key_End, ctrlShift}}, {Qt::Key_Delete}},
    };
    TypeTaps(7);
    const CStaff& drums = *staffs[1];
    const std::vector<size_t> typed = NotesPerBar(drums);
    ASSERT_EQ(typed, (std::vector<size_t>{1, 4, 2})) << "the pickup, bar 1 and two taps of bar 2";
    std::vector<std::vector<int>> pipes;
    for (const CStaff* staff : staffs) pipes.push_back(Pitches(*staff));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(c.select);
        ASSERT_TRUE(view->View().Selection().IsActive());
        Type({c.remove});
        const std::vector<const CStaff*> after = MusicStaffs(Doc());
        ASSERT_EQ(after, staffs) << "no staff went";
        EXPECT_EQ(Pitches(*staffs[0]), pipes[0]) << "the pipes over the drums";
        EXPECT_EQ(Pitches(*staffs[2]), pipes[2]) << "the pipes of the next line";
        EXPECT_EQ(Pitches(*staffs[3]), pipes[3]) << "the drums of the next line";
        EXPECT_EQ(NotesPerBar(drums), (std::vector<size_t>{0, 0, 0})) << "the drum line's taps went, its bars stay";
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(NotesPerBar(drums), typed) << "one Undo brings them back";
        // The caret goes back after the last tap for the next case.
        Key(keys, Qt::Key_End);
        ASSERT_EQ(view->View().CurrentNote(), drums.GetLastBar()->m_notes.GetTail());
    }
}

// Shift+End pressed twice from the middle of a drum bar takes the rest of
// that bar's taps and the empty bars after it; Delete takes the taps out. Nothing of the empty bars goes, so the deletion is one
// step of its own: Ctrl+Z gives back those taps alone, not the tap typed
// before it too, and Ctrl+Y takes them out again.
TEST_F(DrumLineEditing, DeletingTapsWithEmptyDrumBarsIsOneStepOfItsOwn) {
    TypeTaps(5);
    const CStaff& drums = *staffs[1];
    ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 0})) << "the pickup, bar 1, and bar 2 empty";
    const auto saved = [&] {
        h.App().Frame()->grab();
        return Doc().SaveNativeBytes(SaveType::Current);
    };
    const std::string typed = saved();
    Type({{Qt::Key_Left}, {Qt::Key_Left}});
    Type({{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_End, Qt::ShiftModifier}});
    const ViewSelection& selection = view->View().Selection();
    ASSERT_EQ(selection.kind, CVantraView::kKindBars);
    ASSERT_NE(selection.partFirst, nullptr) << "the rest of bar 1 goes with the bars";
    Type({{Qt::Key_Delete}});
    const std::string deleted = saved();
    ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 2, 0}));

    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 0})) << "the typed taps stay";
    EXPECT_TRUE(saved() == typed) << testing::SavedBytesDifference(typed, saved());
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 2, 0}));
    EXPECT_TRUE(saved() == deleted) << testing::SavedBytesDifference(deleted, saved());
}

// A tap clicked and beamed by hand (Ctrl+M), then its bar Ctrl+clicked and
// Delete pressed: the bar's taps go. Ctrl+Z brings them back, the very taps
// that were there, so that the next Ctrl+Z finds the beamed tap and takes
// the beam back; Ctrl+Y twice does both again. Each comes back to its bytes.
TEST_F(DrumLineEditing, AnEditOfATapUndoesAfterItsBarWasEmptiedAndFilledAgain) {
    TypeTaps(5);
    const CStaff& drums = *staffs[1];
    CBar* bar = drums.m_bars.GetAt(drums.m_bars.FindIndex(1));
    ASSERT_EQ(bar->m_notes.GetCount(), 4u);
    const auto saved = [&] {
        h.App().Frame()->grab();
        return Doc().SaveNativeBytes(SaveType::Current);
    };
    const std::string typed = saved();

    // The second tap clicked and beamed by hand (Ctrl+M): a step on it.
    Key(keys, Qt::Key_Escape);
    view->viewport()->repaint();
    Settle();
    testing::ClickNoteHead(*view, *bar->m_notes.GetAt(bar->m_notes.FindIndex(1)));
    Type({{Qt::Key_M, Qt::ControlModifier}});
    const std::string beamed = saved();
    ASSERT_TRUE(beamed != typed) << "Ctrl+M changed nothing";

    ClickBar(bar, Qt::ControlModifier);
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindBars);
    Type({{Qt::Key_Delete}});
    ASSERT_TRUE(bar->HasNoNotes());
    const std::string emptied = saved();

    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(saved() == beamed) << "Undo of the Delete: " << testing::SavedBytesDifference(beamed, saved());
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(saved() == typed) << "Undo of Ctrl+M: " << testing::SavedBytesDifference(typed, saved());
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(saved() == beamed) << "Redo of Ctrl+M: " << testing::SavedBytesDifference(beamed, saved());
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(saved() == emptied) << "Redo of the Delete: " << testing::SavedBytesDifference(emptied, saved());
}

// A drum bar pasted over another whose taps were edited before (a tap
// beamed by hand), and a pasted tap edited after: every Ctrl+Z and Ctrl+Y
// of the run finds the taps its step was made on, the very taps the paste
// took out or put in, and each comes back to its bytes.
TEST_F(DrumLineEditing, EditsOfTapsBeforeAndAfterAPasteOverTheirBarUndoAndRedo) {
    TypeTaps(9);
    const CStaff& drums = *staffs[1];
    CBar* copied = drums.m_bars.GetAt(drums.m_bars.FindIndex(1));
    CBar* over = drums.m_bars.GetAt(drums.m_bars.FindIndex(2));
    ASSERT_EQ(copied->m_notes.GetCount(), 4u);
    ASSERT_EQ(over->m_notes.GetCount(), 4u);
    const auto saved = [&] {
        h.App().Frame()->grab();
        return Doc().SaveNativeBytes(SaveType::Current);
    };
    const auto beamSecondTapOf = [&](CBar* bar) {
        view->viewport()->repaint();
        Settle();
        testing::ClickNoteHead(*view, *bar->m_notes.GetAt(bar->m_notes.FindIndex(1)));
        Type({{Qt::Key_M, Qt::ControlModifier}});
    };
    Key(keys, Qt::Key_Escape);
    // Retyped first, so that the bar pasted over differs from the one copied.
    view->viewport()->repaint();
    Settle();
    testing::ClickNoteHead(*view, *over->m_notes.GetHead());
    Type({{Qt::Key_F}});
    const std::string typed = saved();
    beamSecondTapOf(over);
    const std::string beamed = saved();
    ASSERT_TRUE(beamed != typed) << "Ctrl+M changed nothing";

    ClickBar(copied, Qt::ControlModifier);
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    ClickBar(over, Qt::ControlModifier);
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindBars);
    Key(keys, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(testing::BarPitches(over), testing::BarPitches(copied));
    const std::string pasted = saved();
    ASSERT_TRUE(pasted != beamed) << "the paste changed nothing";
    beamSecondTapOf(over);
    const std::string beamedAgain = saved();
    ASSERT_TRUE(beamedAgain != pasted) << "Ctrl+M on a pasted tap changed nothing";

    const struct {
        Qt::Key key;
        const std::string& bytes;
        const char* what;
    } steps[] = {
        {Qt::Key_Z, pasted, "Undo of Ctrl+M on the pasted tap"},
        {Qt::Key_Z, beamed, "Undo of the paste"},
        {Qt::Key_Z, typed, "Undo of Ctrl+M on the tap pasted over"},
        {Qt::Key_Y, beamed, "Redo of Ctrl+M on the tap pasted over"},
        {Qt::Key_Y, pasted, "Redo of the paste"},
        {Qt::Key_Y, beamedAgain, "Redo of Ctrl+M on the pasted tap"},
        {Qt::Key_Z, pasted, "Undo of Ctrl+M on the pasted tap again"},
        {Qt::Key_Z, beamed, "Undo of the paste again"},
    };
    for (const auto& step : steps) {
        Key(keys, step.key, Qt::ControlModifier);
        EXPECT_TRUE(saved() == step.bytes) << step.what << ": " << testing::SavedBytesDifference(step.bytes, saved());
    }
}

// Backspace removes the tap before the caret wherever the caret stands in
// the line: at the start of a bar, or in an empty bar at the line's end
// (where End and Tab leave it), it steps back over the bar lines to the
// last tap, one tap a press, and stops at the line's start: the pipes and
// the other drum line keep every note.
TEST_F(DrumLineEditing, BackspaceAtABarsStartRemovesTheTapBeforeTheCaret) {
    struct Case {
        const char* name;
        std::vector<Press> place;
    };
    const std::vector<Case> cases = {
        {"End, in the empty last bar", {{Qt::Key_End}}},
        {"Tab, at the start of the next bar", {{Qt::Key_Tab}}},
    };
    const CStaff& drums = *staffs[1];
    std::vector<std::vector<int>> before;
    for (const CStaff* staff : staffs) before.push_back(Pitches(*staff));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type({{Qt::Key_Home}, {Qt::Key_Right}});
        TypeTaps(5);
        ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 0}));
        Type(c.place);
        ASSERT_EQ(view->View().CurrentBar(), drums.GetLastBar());
        ASSERT_EQ(view->View().CurrentNote(), nullptr);
        Key(keys, Qt::Key_Backspace);
        EXPECT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 3, 0})) << "the last tap went";
        for (int i = 0; i < 9; ++i) Key(keys, Qt::Key_Backspace);
        EXPECT_EQ(NotesPerBar(drums), (std::vector<size_t>{0, 0, 0})) << "ten presses take every tap";
        EXPECT_EQ(view->View().CurrentStaff(), &drums);
        for (size_t i : {0u, 2u, 3u}) EXPECT_EQ(Pitches(*staffs[i]), before[i]) << "staff " << i;
    }
}

// Shift+Home with the caret in the middle of a drum bar reaches back to
// the line's start and nothing after the caret: the whole bars before the
// caret's bar and its taps before the caret are selected, and Delete leaves
// the taps after the caret (they went too, or the taps before the caret
// stayed). Shift+End from there takes the taps after the caret and the
// bars after it the same way. One Undo brings every tap back, and a copy
// holds what the selection takes, in its order: the whole bars and a bar
// of the taps on the caret's side.
TEST_F(DrumLineEditing, ShiftHomeAndEndTakeNothingPastTheCaret) {
    TypeTaps(7);
    const CStaff& drums = *staffs[1];
    ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 2}));
    const std::vector<int> typed = Pitches(drums);
    const std::vector<int> pipes = Pitches(*staffs[0]);
    const CBar* bar1 = drums.GetNextBar(drums.GetFirstBar());
    ASSERT_NE(bar1, nullptr);
    const CNote* second = std::next(bar1->m_notes.begin())->get();
    const auto caretAfterSecondTap = [&] {
        Type({{Qt::Key_Escape}, {Qt::Key_Home}});
        for (int i = 0; i < 12 && view->View().CurrentNote() != second; ++i) Key(keys, Qt::Key_Right);
        ASSERT_EQ(view->View().CurrentNote(), second) << "the caret after the second tap of bar 1";
    };
    struct Case {
        const char* name;
        Qt::Key key;
        std::vector<size_t> left;
        std::vector<int> leftPitches;  // the taps left, in order
        std::vector<size_t> copied;    // the taps of each bar a copy holds
    };
    const std::vector<Case> cases = {
        {"Shift+Home, Delete", Qt::Key_Home, {0, 2, 2}, {typed[3], typed[4], typed[5], typed[6]}, {1, 2}},
        {"Shift+End, Delete", Qt::Key_End, {1, 2, 0}, {typed[0], typed[1], typed[2]}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(caretAfterSecondTap());
        // The first press stops at the bar's edge, the second goes on to
        // the line's.
        Type({{c.key, Qt::ShiftModifier}, {c.key, Qt::ShiftModifier}});
        const TransferData copy = view->View().CopySelection();
        ASSERT_TRUE(copy.Has(TransferData::kBar));
        std::vector<size_t> copied;
        for (const auto& bar : ClipboardPayload::ReadBars(*copy.Get(TransferData::kBar))) {
            copied.push_back(bar->m_notes.GetCount());
        }
        EXPECT_EQ(copied, c.copied);
        Type({{Qt::Key_Delete}});
        EXPECT_EQ(NotesPerBar(drums), c.left) << "the taps on the caret's side stay, the others go";
        EXPECT_EQ(Pitches(drums), c.leftPitches);
        EXPECT_EQ(Pitches(*staffs[0]), pipes) << "no pipe note goes";
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 2})) << "one Undo brings every tap back";
        ASSERT_EQ(Pitches(drums), typed);
    }
}

// A triplet starts on the note before the caret and takes the two notes
// after it. Pressed on a note that leaves the bar short (or overfilled),
// the status bar says what the triplet took and that the bar is short;
// where it waits for notes still to be typed it says so.
TEST_F(DrumLineEditing, ATripletKeySaysWhatItTookAndWhatItLeftTheBar) {
    struct Case {
        const char* name;
        int tapsInBar;     // quavers typed into bar 1
        int stepsBack;     // Left presses before Ctrl+T
        const char* says;  // what the status bar holds
        bool tuplet;       // whether the note before the caret starts a triplet
    };
    const std::vector<Case> cases = {
        {"on the second of four", 4, 2, "the bar is now short", true},
        {"on the last tap typed", 2, 0, "the next two notes you type", true},
        {"on the first of three", 3, 2, "this note and the next two", true},
    };
    const CStaff& drums = *staffs[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type({{Qt::Key_Home}, {Qt::Key_Right}});
        TypeTaps(1 + c.tapsInBar);
        for (int i = 0; i < c.stepsBack; ++i) Key(keys, Qt::Key_Left);
        const CNote* target = view->View().CurrentNote();
        ASSERT_NE(target, nullptr);
        Key(keys, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(target->IsTuplet() != 0, c.tuplet);
        EXPECT_TRUE(StatusSays().contains(c.says)) << StatusSays().toStdString();
        // The same key again takes the triplet off and says so.
        Key(keys, Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(target->IsTuplet());
        EXPECT_TRUE(StatusSays().contains("Triplet taken off")) << StatusSays().toStdString();
        Type({{Qt::Key_Home}, {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete}});
        ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{0, 0, 0}));
    }
}

// The dot key after a bar's last tap dots that tap. When the dotted tap no
// longer fits the pipe bar above, the bar is overfilled as a tap typed into
// a full bar is, and the status bar says so (with the beep) until an Undo
// takes the dot back; the next tap goes on into the next bar. A dot that
// fits, a double dot and a longer value that do not, are told alike. (The
// dot overfilled the bar without a word.)
TEST_F(DrumLineEditing, ADotThatNoLongerFitsTheBarSaysItOverfillsIt) {
    struct Case {
        const char* name;
        int tapsInBar;            // quavers typed into bar 1 (of a 2/4 bar)
        std::vector<Press> then;  // the keys on the last tap
        bool overfills;
    };
    const std::vector<Case> cases = {
        {"a dot on the fourth quaver", 4, {{Qt::Key_Period}}, true},
        {"a double dot on the fourth quaver", 4, {{Qt::Key_Period, Qt::ShiftModifier}}, true},
        {"a crotchet made of the fourth quaver", 4, {{Qt::Key_4}}, true},
        {"a dot on the third quaver", 3, {{Qt::Key_Period}}, false},
    };
    const CStaff& drums = *staffs[1];
    const CBar& bar = *drums.m_bars.GetAt(drums.m_bars.FindIndex(1));
    const QString notice = "The note no longer fits: the bar is overfilled";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type({{Qt::Key_Home}, {Qt::Key_Right}});
        TypeTaps(1 + c.tapsInBar);
        ASSERT_EQ(bar.m_notes.GetCount(), static_cast<size_t>(c.tapsInBar));
        const CNote* last = bar.m_notes.GetTail();
        ASSERT_EQ(view->View().CurrentNote(), last);
        const int filled = bar.m_filledTicks;
        Type(c.then);
        EXPECT_GT(bar.m_filledTicks, filled) << "the tap is longer";
        EXPECT_EQ(bar.m_notes.GetCount(), static_cast<size_t>(c.tapsInBar)) << "no tap moved";
        EXPECT_EQ(bar.m_filledTicks > bar.m_capacity, c.overfills);
        EXPECT_EQ(StatusSays().startsWith(notice), c.overfills) << StatusSays().toStdString();
        if (c.overfills) {
            // The next tap goes on into the next bar.
            Key(keys, Qt::Key_L);
            EXPECT_EQ(bar.m_notes.GetCount(), static_cast<size_t>(c.tapsInBar));
            EXPECT_EQ(NotesPerBar(drums)[2], 1u) << "the tap after the overfilled bar";
            Key(keys, Qt::Key_Z, Qt::ControlModifier);
            Key(keys, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(bar.m_filledTicks, filled) << "Undo takes the dot";
            EXPECT_FALSE(StatusSays().startsWith(notice)) << "and the word with it: " << StatusSays().toStdString();
        }
        Type({{Qt::Key_Home}, {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete}});
        ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{0, 0, 0}));
    }
}

// A drum bar under the pipes' quaver pickup is full with one quaver tap: a
// dot on it overfills the bar, and the window draws the overfilled tap in
// red as it draws an overfilled pipe note, not only the status bar saying
// so (the drawing counted the bar full at its own 2/4 and left the tap
// black). A plain quaver that fills it is drawn as it is.
TEST_F(DrumLineEditing, ATapOverfillingTheBarUnderAPickupIsDrawnRed) {
    struct Case {
        const char* name;
        std::vector<Press> keys;
        bool red;
    };
    const std::vector<Case> cases = {
        {"a quaver filling the pickup's bar", {{Qt::Key_R}}, false},
        {"a dotted quaver overfilling it", {{Qt::Key_R}, {Qt::Key_Period}}, true},
    };
    const CBar& pickup = *staffs[1]->m_bars.GetHead();
    const auto redPixels = [&] {
        view->viewport()->repaint();
        Settle();
        const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Rect box = view->View().LogicalToDevice(pickup.m_rect).Normalized();
        const double ratio = shown.width() / static_cast<double>(view->viewport()->width());
        int red = 0;
        for (int y = static_cast<int>(box.top * ratio); y < static_cast<int>(box.bottom * ratio); ++y) {
            for (int x = static_cast<int>(box.left * ratio); x < static_cast<int>(box.right * ratio); ++x) {
                if (shown.valid(x, y) && shown.pixel(x, y) == qRgb(255, 0, 0)) ++red;
            }
        }
        return red;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(redPixels(), 0);
        Type(c.keys);
        ASSERT_EQ(pickup.m_notes.GetCount(), 1u);
        EXPECT_EQ(StatusSays().startsWith("The note no longer fits"), c.red) << StatusSays().toStdString();
        EXPECT_EQ(redPixels() > 0, c.red);
        for (size_t i = 0; i < c.keys.size(); ++i) Key(keys, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(pickup.m_notes.IsEmpty());
    }
}

// A roll ties its tap to the next one. Deleting the drum bar that holds
// the tap it ties into (Ctrl+click, Delete) takes the tie with it, in the
// same line and across the line's end, instead of leaving it arching over
// the emptied bar to the next tap there is; one Undo brings back the bar and
// the tie.
TEST_F(DrumLineEditing, DeletingTheDrumBarARollTiesIntoTakesTheTie) {
    // The last taps of both drum bars of the first line rolled, each tied
    // into the next bar's first tap.
    testing::TypeKeys(keys, "R  R L R L Ctrl+R  R L R L Ctrl+R  R L R L");
    const auto barOf = [](const CStaff& staff, size_t index) { return staff.m_bars.GetAt(staff.m_bars.FindIndex(index)); };
    struct Case {
        const char* name;
        const CBar* rolledIn;
        CBar* deleted;
    };
    const std::vector<Case> cases = {
        {"the next bar of the line", barOf(*staffs[1], 1), barOf(*staffs[1], 2)},
        {"the first bar of the next line", barOf(*staffs[1], 2), barOf(*staffs[3], 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CNote* rolled = c.rolledIn->m_notes.GetTail();
        ASSERT_TRUE(rolled->HasDrumRoll() && rolled->IsTied());
        ASSERT_EQ(c.deleted->m_notes.GetCount(), 4u) << "the taps the roll ties into";
        view->viewport()->repaint();
        Settle();
        const Rect box = view->View().LogicalToDevice(c.deleted->m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier,
                          QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        Settle();
        ASSERT_EQ(view->View().Selection().first, c.deleted) << "Ctrl+click selects the drum bar";
        Key(keys, Qt::Key_Delete);
        EXPECT_TRUE(c.deleted->HasNoNotes());
        EXPECT_EQ(NotesPerBar(*staffs[1]).size(), 3u) << "the drum bars stay under the pipe bars";
        EXPECT_TRUE(rolled->HasDrumRoll()) << "the roll stays";
        EXPECT_FALSE(rolled->IsTied()) << "the tie goes with the tap it ended on";
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.deleted->m_notes.GetCount(), 4u);
        EXPECT_TRUE(rolled->IsTied()) << "one Undo brings the tie back";
    }
}

// Bars of a band line's pipes deleted (Ctrl+click, Shift+click, Delete) go
// with the drum bars under them, taps and all, as a bar put in there puts
// one under it: the drums keep one bar under each pipe bar and the bars
// left keep their taps. One Ctrl+Z gives back the saved bytes of before,
// Ctrl+Y those of after. (The drum bars stayed, and the drum line ran on
// past the pipes' last bar line.)
TEST_F(DrumLineEditing, DeletingPipeBarsTakesTheDrumBarsUnderThem) {
    testing::TypeKeys(keys, "R  R L R L  R L R L  R L R L  R L B L");
    ASSERT_EQ(NotesPerBar(*staffs[1]), (std::vector<size_t>{1, 4, 4}));
    ASSERT_EQ(NotesPerBar(*staffs[3]), (std::vector<size_t>{4, 4}));
    struct Case {
        const char* name;
        size_t pipes;  // the pipe staff; its drums under it
        int first, last;
    };
    const Case cases[] = {
        {"a bar in the middle of the first line", 0, 1, 1},
        {"the last two bars of the first line", 0, 1, 2},
        {"the opening bar of the second line", 2, 0, 0},
    };
    const auto saved = [&] { return Doc().SaveNativeBytes(SaveType::Current); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CStaff& pipes = *staffs[c.pipes];
        const CStaff& drums = *staffs[c.pipes + 1];
        const std::string before = saved();
        const std::vector<int> otherPipes = Pitches(*staffs[2 - c.pipes]);
        std::vector<size_t> kept = NotesPerBar(drums);
        kept.erase(kept.begin() + c.first, kept.begin() + c.last + 1);
        const size_t bars = pipes.m_bars.GetCount();
        ClickBar(pipes.GetBarAt(c.first), Qt::ControlModifier);
        if (c.last != c.first) ClickBar(pipes.GetBarAt(c.last), Qt::ShiftModifier);
        ASSERT_EQ(view->View().Selection().count, c.last - c.first + 1);
        Key(keys, Qt::Key_Delete);
        EXPECT_EQ(pipes.m_bars.GetCount(), bars - static_cast<size_t>(c.last - c.first + 1));
        EXPECT_EQ(NotesPerBar(drums), kept) << "a drum bar under each pipe bar, the others' taps kept";
        EXPECT_EQ(Pitches(*staffs[2 - c.pipes]), otherPipes) << "the other line is left alone";
        const std::string after = saved();
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(saved() == before) << "one Ctrl+Z: " << testing::SavedBytesDifference(before, saved());
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(saved() == after) << "Ctrl+Y: " << testing::SavedBytesDifference(after, saved());
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(saved() == before) << "Ctrl+Z again: " << testing::SavedBytesDifference(before, saved());
    }
}

// One drum bar copied (its last tap rolled into the next bar) and pasted
// over two selected drum bars of the next line: the first takes the copied
// taps, the second is emptied as the selection is replaced, and the pasted
// roll's tie goes with the tap it tied into; no drum bar is added or taken
// away, and one Undo gives both bars back.
TEST_F(DrumLineEditing, ABarPastedOverTwoDrumBarsEmptiesTheSecond) {
    testing::TypeKeys(keys, "R  R L R L Ctrl+R  R L R L  R L R L  R L B L");
    const CStaff& next = *staffs[3];
    ASSERT_EQ(NotesPerBar(*staffs[1]), (std::vector<size_t>{1, 4, 4}));
    ASSERT_EQ(NotesPerBar(next), (std::vector<size_t>{4, 4}));
    const std::vector<int> copied = testing::BarPitches(staffs[1]->m_bars.GetAt(staffs[1]->m_bars.FindIndex(1)));
    const std::vector<int> before = Pitches(next);
    ClickBar(staffs[1]->m_bars.GetAt(staffs[1]->m_bars.FindIndex(1)), Qt::ControlModifier);
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    ClickBar(next.GetFirstBar(), Qt::ControlModifier);
    ClickBar(next.GetLastBar(), Qt::ShiftModifier);
    ASSERT_EQ(view->View().Selection().count, 2);
    Key(keys, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(NotesPerBar(*staffs[1]), (std::vector<size_t>{1, 4, 4})) << "the line copied from is as it was";
    ASSERT_EQ(NotesPerBar(next), (std::vector<size_t>{4, 0}));
    EXPECT_EQ(testing::BarPitches(next.GetFirstBar()), copied);
    EXPECT_TRUE(next.GetFirstBar()->m_notes.GetTail()->HasDrumRoll());
    EXPECT_FALSE(next.GetFirstBar()->m_notes.GetTail()->IsTied()) << "the tap the roll tied into was taken out";
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Pitches(next), before);
    EXPECT_EQ(NotesPerBar(next), (std::vector<size_t>{4, 4}));
}

// Two drum bars copied and pasted at the last drum bar of the score: the
// first fills it, the second has no drum bar to go to, as the drum part
// ends with the pipes. The status bar says what was not pasted instead of
// dropping it without a word; one Undo empties the bar again.
TEST_F(DrumLineEditing, PastingPastTheLastDrumBarSaysWhatWasNotPasted) {
    testing::TypeKeys(keys, "R  R L R L  R L B L");
    const CStaff& drums = *staffs[1];
    const CStaff& next = *staffs[3];
    ASSERT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 4}));
    ASSERT_EQ(NotesPerBar(next), (std::vector<size_t>{0, 0}));
    const CBar* first = drums.m_bars.GetAt(drums.m_bars.FindIndex(1));
    const std::vector<int> copied = testing::BarPitches(first);
    ClickBar(first, Qt::ControlModifier);
    ClickBar(drums.GetLastBar(), Qt::ShiftModifier);
    ASSERT_EQ(view->View().Selection().count, 2);
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    ClickBar(next.GetLastBar(), Qt::NoModifier);
    ASSERT_EQ(view->View().CurrentBar(), next.GetLastBar()) << "the caret stands in the last drum bar";
    Key(keys, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(NotesPerBar(next), (std::vector<size_t>{0, 4}));
    EXPECT_EQ(testing::BarPitches(next.GetLastBar()), copied);
    EXPECT_EQ(NotesPerBar(drums), (std::vector<size_t>{1, 4, 4})) << "no drum bar added or changed elsewhere";
    const QString said = StatusSays();
    EXPECT_TRUE(said.startsWith("Pasted 1 of 2 bars")) << said.toStdString();
    EXPECT_TRUE(said.contains("the last bar copied was not pasted")) << said.toStdString();
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NotesPerBar(next), (std::vector<size_t>{0, 0}));
}

// A tap clicked and a key typed over it that cannot take its place: R in
// a drum line's opening bar that shows neither clef nor time signature (the
// second drum line of a march, which follows the first). The key is refused
// and the tap stays: the score saves to the same bytes and the history
// holds no new step. R on a tap of a later bar takes its place, one step
// that Undo takes back.
TEST(DrumTapRetyping, AKeyRefusedOverAClickedTapLeavesTheTap) {
    AppHarness h;
    const std::filesystem::path march = std::filesystem::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" /
                                        "drum-march-2-4.vt3";
    const std::filesystem::path copy = h.folder.Path() / march.filename();
    testing::CopyAsOwnFile(march, copy);
    const testing::TuneWindow window = testing::StartOnFile(h, copy);
    ASSERT_TRUE(window.IsOpen());
    ScoreViewWidget& view = *window.view;
    CVantraDoc& doc = view.View().GetDocument();
    const CStaff* following = nullptr;
    for (const CStaff* staff : MusicStaffs(doc)) {
        const CBar* first = staff->GetFirstBar();
        if (staff->IsDrumStaff() && first != nullptr && !first->HasNoNotes() && !first->ShowsClef() &&
            !first->ShowsTimeSignature() && !staff->DrawsClef() && staff->m_bars.GetCount() > 1) {
            following = staff;
            break;
        }
    }
    ASSERT_NE(following, nullptr) << "a drum line whose opening bar holds taps and shows no clef";
    const CBar* later = following->m_bars.GetAt(following->m_bars.FindIndex(1));
    ASSERT_FALSE(later->HasNoNotes());
    const auto saved = [&] {
        h.App().Frame()->grab();
        return doc.SaveNativeBytes(SaveType::Current);
    };
    const auto steps = [&] { return view.View().History()->undo.Blocks().size(); };
    struct Case {
        const char* name;
        const CBar* bar;
        Qt::Key key;
        bool refused;
        const char* says;  // what the status bar names, when anything
    };
    const Case cases[] = {
        {"R in the opening bar", following->GetFirstBar(), Qt::Key_R, true, "\"Show clef\" in the Bar shortcut"},
        {"R in a later bar", later, Qt::Key_R, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setFocus();
        Key(window.keys, Qt::Key_Escape);
        view.viewport()->repaint();
        Settle();
        const CNote* tap = c.bar->m_notes.GetTail();
        testing::ClickNoteHead(view, *tap);
        ASSERT_EQ(view.View().Selection().kind, CVantraView::kKindNotes) << "the click selects the tap";
        ASSERT_EQ(view.View().Selection().first, tap);
        const std::string before = saved();
        const size_t stepsBefore = steps();
        const size_t taps = c.bar->m_notes.GetCount();
        Key(window.keys, c.key);
        const std::string after = saved();
        if (c.refused) {
            EXPECT_TRUE(after == before) << testing::SavedBytesDifference(before, after);
            EXPECT_EQ(steps(), stepsBefore) << "a refused key makes no step";
            EXPECT_EQ(c.bar->m_notes.GetCount(), taps);
            EXPECT_TRUE(c.bar->m_notes.Contains(tap)) << "the tap stays";
            const QString said = h.App().Frame()->StatusPane(0)->text();
            EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        } else {
            ASSERT_TRUE(after != before);
            EXPECT_EQ(steps(), stepsBefore + 1);
            EXPECT_EQ(c.bar->m_notes.GetCount(), taps) << "the new tap took the old one's place";
            Key(window.keys, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(saved() == before) << testing::SavedBytesDifference(before, saved());
        }
    }
}


// The numbers the score keeps for its bars (bar, part, a staff's first bar)
// are what numbering the whole score afresh gives, and the window shows
// them, after each edit of a band score made with the keys and menus, and
// after its Undo and its Redo: pastes over one drum bar and over two and
// more (running on into the next line), over pipe bars, cuts, deletions,
// inserted bars and Insert > Drum Staffs. Every staff prints its bar
// numbers, so that a number kept wrong at a line's start is drawn wrong.
class BandScoreNumbering : public DrumLineEditing,
                           public ::testing::WithParamInterface<std::pair<const char*, void (BandScoreNumbering::*)()>> {
protected:
    // Both drum lines filled: the pickup's tap, a roll, quavers.
    void TypeBothDrumLines() {
        testing::TypeKeys(keys, "R  R L R L Ctrl+R  R L R L  R L R L  R L B L");
        ASSERT_EQ(NotesPerBar(*staffs[1]), (std::vector<size_t>{1, 4, 4}));
        ASSERT_EQ(NotesPerBar(*staffs[3]), (std::vector<size_t>{4, 4}));
    }
    CBar* BarOf(int staff, int index) {
        return staffs[static_cast<size_t>(staff)]->GetBarAt(index);
    }
    // Bars first..last of a staff selected with Ctrl+click and Shift+click.
    void SelectBars(int staff, int first, int last) {
        ClickBar(BarOf(staff, first), Qt::ControlModifier);
        if (last != first) ClickBar(BarOf(staff, last), Qt::ShiftModifier);
        ASSERT_EQ(view->View().Selection().count, last - first + 1);
    }
    // Bars copied, then pasted over the bars selected.
    void PasteOver(int from, int first, int last, int to, int toFirst, int toLast) {
        SelectBars(from, first, last);
        Key(keys, Qt::Key_C, Qt::ControlModifier);
        SelectAndPress(to, toFirst, toLast, Qt::Key_V, Qt::ControlModifier);
    }
    void SelectAndPress(int staff, int first, int last, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        SelectBars(staff, first, last);
        Key(keys, key, modifiers);
    }
    void Menu(int command) {
        h.App().UpdateUi();
        h.App().Router().Action(command)->trigger();
        Settle();
        view->setFocus();
    }

public:
    // The edits, one a case.
    void PasteOverOneDrumBar() { PasteOver(1, 1, 1, 3, 1, 1); }
    void PasteOverTwoDrumBars() { PasteOver(1, 1, 1, 3, 0, 1); }
    void PasteOverThreeDrumBars() { PasteOver(3, 0, 0, 1, 0, 2); }
    // Three bars over the last two of the first drum line: the third runs
    // on into the next line's first drum bar.
    void PasteOverDrumBarsIntoTheNextLine() { PasteOver(1, 0, 2, 1, 1, 2); }
    // Two bars at the caret in the last drum bar of the first line.
    void PasteAtTheCaretIntoTheNextLine() {
        SelectBars(3, 0, 1);
        Key(keys, Qt::Key_C, Qt::ControlModifier);
        ClickBar(BarOf(1, 2), Qt::NoModifier);
        Key(keys, Qt::Key_V, Qt::ControlModifier);
    }
    void PasteOverPipeBars() { PasteOver(0, 1, 1, 2, 0, 1); }
    void CutDrumBars() { SelectAndPress(1, 0, 1, Qt::Key_X, Qt::ControlModifier); }
    void CutPipeBar() { SelectAndPress(0, 1, 1, Qt::Key_X, Qt::ControlModifier); }
    void DeletePipeBars() { SelectAndPress(0, 0, 1, Qt::Key_Delete); }
    void DeleteDrumBars() { SelectAndPress(3, 0, 1, Qt::Key_Delete); }
    void InsertBarFromTheMenu() {
        ClickBar(BarOf(0, 1), Qt::NoModifier);
        testing::WhenNextDialogShows();
        Menu(appcmd::kInsertBar);
    }
    void InsertBarInTheDrumsWithItsKey() {
        ClickBar(BarOf(3, 0), Qt::NoModifier);
        testing::WhenNextDialogShows();
        testing::TypeInWindow(view, "Ctrl+Shift+B");
        view->setFocus();
    }
    // A staff put in over the first drum line, between it and its pipes.
    void InsertDirectStaffOverTheDrums() {
        ClickBar(BarOf(1, 1), Qt::NoModifier);
        Menu(appcmd::kDirectStaff);
    }
    // The drums taken off again, then put back from the menu.
    void InsertDrumStaffs() {
        while (MusicStaffs(Doc()).size() > 2) Key(keys, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(MusicStaffs(Doc()).size(), 2u);
        Menu(appcmd::kInsertDrumStaffs);
        staffs = MusicStaffs(Doc());
        ASSERT_EQ(staffs.size(), 4u);
    }

protected:
    // Kept numbers against numbers made afresh, then the window's.
    void ExpectNumbersAgree(const std::string& when) {
        view->viewport()->repaint();
        Settle();
        EXPECT_EQ(testing::KeptNumbersDifference(Doc()), "") << when;
        EXPECT_EQ(testing::ShownNumbersDifference(*view, h.App().Frame()->StatusPane(1)->text().toStdString()), "")
            << when;
    }
};

TEST_P(BandScoreNumbering, KeptNumbersAreAWholeRenumberingsAfterEachEditItsUndoAndRedo) {
    const auto [name, edit] = GetParam();
    TypeBothDrumLines();
    for (const auto& owned : Doc().m_staffs) owned->m_options |= CStaff::kOptionPrintBarNumbers;
    testing::ChangedWholeScoreDirectly(Doc());
    ASSERT_EQ(testing::DrawnBarNumbers(*view), std::vector<int>{3}) << "the second line of pipes starts at bar 3";
    ExpectNumbersAgree("before the edit");
    (this->*edit)();
    Settle();
    ExpectNumbersAgree(std::string("after ") + name);
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    ExpectNumbersAgree(std::string("after ") + name + " and Undo");
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ExpectNumbersAgree(std::string("after ") + name + ", Undo and Redo");
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    ExpectNumbersAgree(std::string("after ") + name + ", Undo, Redo and Undo");
}

INSTANTIATE_TEST_SUITE_P(
    Edits, BandScoreNumbering,
    ::testing::Values(std::make_pair("a paste over one drum bar", &BandScoreNumbering::PasteOverOneDrumBar),
                      std::make_pair("a paste over two drum bars", &BandScoreNumbering::PasteOverTwoDrumBars),
                      std::make_pair("a paste over three drum bars", &BandScoreNumbering::PasteOverThreeDrumBars),
                      std::make_pair("a paste over drum bars into the next line",
                                     &BandScoreNumbering::PasteOverDrumBarsIntoTheNextLine),
                      std::make_pair("a paste at the caret into the next line",
                                     &BandScoreNumbering::PasteAtTheCaretIntoTheNextLine),
                      std::make_pair("a paste over pipe bars", &BandScoreNumbering::PasteOverPipeBars),
                      std::make_pair("a cut of drum bars", &BandScoreNumbering::CutDrumBars),
                      std::make_pair("a cut of a pipe bar", &BandScoreNumbering::CutPipeBar),
                      std::make_pair("a deletion of pipe bars", &BandScoreNumbering::DeletePipeBars),
                      std::make_pair("a deletion of drum bars", &BandScoreNumbering::DeleteDrumBars),
                      std::make_pair("Insert > Bar", &BandScoreNumbering::InsertBarFromTheMenu),
                      std::make_pair("Ctrl+Shift+B in the drums", &BandScoreNumbering::InsertBarInTheDrumsWithItsKey),
                      std::make_pair("Insert > Drum Staffs", &BandScoreNumbering::InsertDrumStaffs),
                      std::make_pair("Insert > Direct Staff over the drums",
                                     &BandScoreNumbering::InsertDirectStaffOverTheDrums)));

}  // namespace
}  // namespace vantra

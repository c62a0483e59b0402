// The commands on a staff as a whole, through the keys, the menus and the
// score's context menu as a user reaches them: the staff's invisible notes
// shown and hidden, bars of equal width, notes beamed by hand, a copy of the
// staff, the user's own command strings and Properties-or-layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/KeptBarNumbers.h"
#include "app/ui/tests/OneStaffTune.h"
#include "input/CommandIds.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/BarNoteLayout.h"
#include "score/layout/BeamLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::Key;
using testing::Settle;
using testing::TypeKeys;

constexpr int kA = 5, kB = 6, kC = 7, kD = 8;

std::vector<const CNote*> NotesOf(const CBar& bar) {
    std::vector<const CNote*> notes;
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    return notes;
}

std::vector<uint32_t> BeamMarks(const CBar& bar) {
    std::vector<uint32_t> marks;
    for (const auto& note : bar.m_notes) marks.push_back(note->m_flags & CNote::kMaskManualBeam);
    return marks;
}

// A new tune of one staff (2/4, four bars), the caret in its first bar.
class StaffCommandsTest : public testing::OneStaffTune {
protected:
    CVantraDoc& Doc() { return view->View().GetDocument(); }
    bool ShowsInvisible() const { return (staff->m_flags & CStaff::kFlagShowInvisible) != 0; }

    // The middle of a bar, where a right click opens the score's menu.
    QPoint InBar(const CBar& bar) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    // Home, then Shift+Right until the staff's first notes are selected;
    // false when they never are.
    bool SelectFirstNotes(int count) {
        TypeKeys(keys, "Home");
        const ViewSelection& selection = view->View().Selection();
        for (int i = 0; i < 2 * count + 2; ++i) {
            if (selection.kind == CVantraView::kKindNotes && selection.count == count) return true;
            TypeKeys(keys, "Shift+Right");
        }
        return selection.kind == CVantraView::kKindNotes && selection.count == count;
    }

    // The kind of eighth beam each note carries as the bar is laid out on
    // the screen.
    std::vector<int> LaidOutBeams(const CBar& bar) {
        view->viewport()->repaint();
        std::vector<int> kinds;
        for (const auto& note : bar.m_notes) kinds.push_back(note->GetBeamState(0));
        return kinds;
    }

    std::vector<const CBar*> Bars() const {
        std::vector<const CBar*> bars;
        for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
        return bars;
    }

    std::vector<const CStaff*> Staffs() {
        std::vector<const CStaff*> staffs;
        for (const auto& s : Doc().m_staffs) staffs.push_back(s.get());
        return staffs;
    }

    // The four ways to Insert > Bar or Direct Bar from the menu bar or its
    // keys; the Bar Properties sheet, where one opens, taken with OK.
    struct InsertWay {
        const char* what;
        bool sheet;
        const char* menuItem;  // clicked in the Insert menu, or
        const char* keys;      // pressed in the window
    };
    static constexpr InsertWay kInsertWays[] = {
        {"Insert > Bar", true, "&Bar", nullptr},
        {"Insert > Direct Bar", false, "Direct Ba&r", nullptr},
        {"Ctrl+Shift+B", true, nullptr, "Ctrl+Shift+B"},
        {"Alt+I R", false, nullptr, "Alt+I>R"},
    };
    void InsertBarBy(const InsertWay& way) {
        if (way.sheet) testing::WhenNextDialogShows();
        if (way.menuItem != nullptr) {
            ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", way.menuItem));
        } else {
            testing::TypeInWindow(view, way.keys);
        }
        Settle();
        keys->setFocus();
    }

    static std::vector<const CBar*> BarsOf(const CStaff& of) {
        std::vector<const CBar*> bars;
        for (const auto& bar : of.m_bars) bars.push_back(bar.get());
        return bars;
    }
    // One new bar at index among the staff's bars, the others as before.
    static void ExpectBarAddedAt(const CStaff& of, const std::vector<const CBar*>& before, size_t index) {
        const std::vector<const CBar*> now = BarsOf(of);
        ASSERT_EQ(now.size(), before.size() + 1);
        EXPECT_EQ(std::find(before.begin(), before.end(), now[index]), before.end())
            << "the bar at " << index << " is not the new one";
        EXPECT_TRUE(now[index]->HasNoNotes());
        std::vector<const CBar*> kept = now;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(index));
        EXPECT_EQ(kept, before) << "the other bars keep their order";
    }

    std::vector<int> BarWidths() const {
        std::vector<int> widths;
        for (const auto& bar : staff->m_bars) widths.push_back(bar->m_rect.Width());
        return widths;
    }
};

// Ctrl+I shows the staff's invisible notes (a note typed meanwhile is one of
// them) and the Edit menu's item is checked; Ctrl+I again hides them, and
// the caret leaves the note it can no longer stand on.
TEST_F(StaffCommandsTest, CtrlIShowsTheStaffsInvisibleNotesAndHidesThemAgain) {
    Key(keys, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(ShowsInvisible());
    EXPECT_TRUE(h.App().QueryCommand(appcmd::kEditInvisible).checked);
    TypeKeys(keys, "A B");
    const CBar& bar = *staff->GetFirstBar();
    ASSERT_EQ(testing::BarPitches(&bar), (std::vector<int>{kA, kB}));
    for (const CNote* note : NotesOf(bar)) EXPECT_TRUE(note->IsInvisible());
    const QImage shown = testing::ShownPage(*view);

    Key(keys, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(ShowsInvisible());
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kEditInvisible).checked);
    for (const CNote* note : NotesOf(bar)) EXPECT_FALSE(BarNoteLayout::IsLaidOut(*note, staff));
    EXPECT_EQ(view->View().CurrentNote(), nullptr) << "the caret left the hidden note";
    const QImage hidden = testing::ShownPage(*view);
    EXPECT_NE(hidden, shown) << "the hidden notes are no longer drawn";
    EXPECT_TRUE(Doc().IsModified());

    Key(keys, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(ShowsInvisible());
    for (const CNote* note : NotesOf(bar)) EXPECT_TRUE(BarNoteLayout::IsLaidOut(*note, staff));
    EXPECT_NE(testing::ShownPage(*view), hidden) << "the notes are drawn again";
}

// A note typed while the staff shows its invisible notes is one of them:
// the bar's time counts it on the screen and not on paper, where the edit
// lays the line out. The drawing that counts the bar anew numbers the bars
// again, so the numbers the score keeps, and the status bar's, are those of
// the bar as the window shows it.
TEST_F(StaffCommandsTest, ANoteShownOnlyOnTheScreenNumbersTheBarsAsTheWindowCountsThem) {
    TypeKeys(keys, "Ctrl+4 A");  // a crotchet: half of the 2/4 bar, a pickup alone
    Key(keys, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(ShowsInvisible());
    TypeKeys(keys, "Ctrl+8 B");  // an invisible quaver: the bar is more than half full on the screen
    const CBar& first = *staff->GetFirstBar();
    ASSERT_EQ(first.m_notes.GetCount(), 2u);
    ASSERT_TRUE(first.m_notes.GetTail()->IsInvisible());
    view->viewport()->repaint();
    Settle();
    EXPECT_GT(first.m_filledTicks, first.m_capacity / 2) << "the screen counts the invisible quaver";
    EXPECT_EQ(testing::KeptNumbersDifference(Doc()), "");
    TypeKeys(keys, "Right");
    EXPECT_EQ(testing::ShownNumbersDifference(*view, h.App().Frame()->StatusPane(1)->text().toStdString()), "");
    EXPECT_EQ(staff->GetBarAt(1)->GetBarNumber(), 2) << "the bar after a bar more than half full is bar 2";
}

// Bar > Equal width bars in the score's context menu gives every bar of the
// staff one width, and is checked while it does; chosen again, the bars
// take the room their notes need again.
TEST_F(StaffCommandsTest, EqualWidthBarsFromTheContextMenuEvenTheStaffsBars) {
    TypeKeys(keys, "Ctrl+8 A B C D Ctrl+2 E Ctrl+6 A B C D E F G A Ctrl+4 B C");
    for (const auto& bar : staff->m_bars) ASSERT_FALSE(bar->HasNoNotes());
    const std::vector<int> natural = BarWidths();
    ASSERT_GT(natural.size(), 2u);
    ASSERT_NE(*std::max_element(natural.begin(), natural.end()), *std::min_element(natural.begin(), natural.end()))
        << "a minim and eight semiquavers take different room";

    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(*staff->GetLastBar()), {"Bar", "Equal width bars"}));
    EXPECT_TRUE(staff->HasEqualWidthBars());
    EXPECT_TRUE(h.App().QueryCommand(appcmd::kEqualWidthBars).checked);
    const std::vector<int> even = BarWidths();
    const auto [narrowest, widest] = std::minmax_element(even.begin(), even.end());
    EXPECT_LE(*widest - *narrowest, static_cast<int>(even.size()))
        << "every bar has one width (the last one takes what the line's division leaves)";

    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(*staff->GetLastBar()), {"Bar", "Equal width bars"}));
    EXPECT_FALSE(staff->HasEqualWidthBars());
    EXPECT_EQ(BarWidths(), natural);
}

// With two staffs selected, Ctrl+Enter shows the invisible notes of both
// and Shift+Enter gives both equal width bars (not while their invisible
// notes show); each ends the selection, and the same key again takes it
// back. Without a selection Ctrl+Enter acts on the current staff alone.
TEST_F(StaffCommandsTest, CtrlAndShiftEnterToggleEverySelectedStaff) {
    TypeKeys(keys, "Ctrl+8 A B C D Ctrl+2 E Ctrl+6 A B C D E F G A Ctrl+4 B C");
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "D&uplicate Staff"));
    Settle();
    TypeKeys(keys, "Escape");
    std::vector<CStaff*> music;
    for (const auto& each : Doc().m_staffs) {
        if (!each->IsTitleStaff()) music.push_back(each.get());
    }
    ASSERT_EQ(music.size(), 2u);
    const auto flags = [&](uint16_t flag) {
        std::vector<bool> on;
        for (const CStaff* each : music) on.push_back((each->m_flags & flag) != 0);
        return on;
    };
    const auto equalWidths = [](const CStaff& line) {
        std::vector<int> widths;
        for (const auto& bar : line.m_bars) widths.push_back(bar->m_rect.Width());
        const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
        return *widest - *narrowest <= static_cast<int>(widths.size());
    };
    const std::vector<bool> both{true, true}, neither{false, false};
    struct Step {
        const char* keys;
        std::vector<bool> invisible, equal;
    };
    const Step steps[] = {
        {"Ctrl+Return", both, neither},
        {"Shift+Return", both, neither},  // not while the invisible notes show
        {"Ctrl+Return", neither, neither},
        {"Shift+Return", neither, both},
        {"Shift+Return", neither, neither},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        TypeKeys(keys, "Ctrl+A");
        ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindStaffs);
        ASSERT_GE(view->View().Selection().count, 2);
        TypeKeys(keys, step.keys);
        EXPECT_EQ(flags(CStaff::kFlagShowInvisible), step.invisible);
        EXPECT_EQ(flags(CStaff::kFlagEqualWidthBars), step.equal);
        EXPECT_FALSE(view->View().Selection().IsActive());
        for (const CStaff* each : music) {
            EXPECT_TRUE(!each->HasEqualWidthBars() || equalWidths(*each)) << "laid out again with equal bars";
        }
    }
    EXPECT_TRUE(Doc().IsModified());

    CStaff* current = view->View().CurrentStaff();
    ASSERT_TRUE(current == music[0] || current == music[1]);
    TypeKeys(keys, "Ctrl+Return");
    EXPECT_EQ(flags(CStaff::kFlagShowInvisible), (std::vector<bool>{current == music[0], current == music[1]}));
}

// After a zoom (Ctrl with the mouse wheel) the selection stands over what
// it selected: the selected notes (or staffs) inside its rectangle, the
// notes left out outside it, at each zoom in turn. (It stayed at its old
// place on the screen.)
TEST_F(StaffCommandsTest, TheSelectionFollowsWhatItSelectsToANewZoom) {
    TypeKeys(keys, "Ctrl+8 A B C D E F G A");
    const CBar& bar = *staff->GetFirstBar();
    const std::vector<const CNote*> notes = NotesOf(bar);
    ASSERT_EQ(notes.size(), 4u);
    const auto box = [&](const Rect& logical) { return view->View().LogicalToDevice(logical).Normalized(); };
    const auto zoom = [&](int steps) {
        const float before = view->View().m_fZoomY;
        for (int i = 0; i < std::abs(steps); ++i) {
            const QPointF at(60, 60);
            QWheelEvent wheel(at, keys->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(keys, &wheel);
            Settle();
        }
        view->viewport()->repaint();
        return view->View().m_fZoomY != before;
    };
    for (const int steps : {2, -3, 1}) {
        SCOPED_TRACE(steps);
        ASSERT_TRUE(SelectFirstNotes(2));
        ASSERT_TRUE(zoom(steps));
        ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes) << "the zoom keeps the selection";
        Rect selection = view->View().SelectionDeviceRect();
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(selection.PtInRect(box(notes[i]->m_rect).CenterPoint()), i < 2) << "note " << i;
        }

        TypeKeys(keys, "Escape Ctrl+A");
        ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindStaffs);
        ASSERT_TRUE(zoom(steps > 0 ? -1 : 1));
        selection = view->View().SelectionDeviceRect();
        const Rect staffBox = box(staff->m_rect);
        EXPECT_TRUE(selection.PtInRect(staffBox.CenterPoint()));
        EXPECT_LE(std::abs(selection.bottom - staffBox.bottom), 2) << "the staff's bottom edge";
        TypeKeys(keys, "Escape");
    }
}

// The same through a zoom typed into the toolbar's box and through View >
// Page View: notes selected with Shift+Right stay inside the drawn
// selection, the next notes outside it, after each zoom typed and after the
// page view goes on and off.
TEST_F(StaffCommandsTest, TheSelectionFollowsTheNotesThroughTheZoomBoxAndPageView) {
    TypeKeys(keys, "Ctrl+8 A B C D");
    const std::vector<const CNote*> notes = NotesOf(*staff->GetFirstBar());
    ASSERT_EQ(notes.size(), 4u);
    ASSERT_TRUE(SelectFirstNotes(2));
    ASSERT_NE(testing::ShowActiveMainWindow(h), nullptr);
    QComboBox* zoomBox = h.App().Frame()->ZoomBox();
    ASSERT_NE(zoomBox, nullptr);
    ASSERT_TRUE(zoomBox->isEnabled());
    const auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        view->viewport()->repaint();
        ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
        const Rect selection = view->View().SelectionDeviceRect();
        for (size_t i = 0; i < notes.size(); ++i) {
            const Rect box = view->View().LogicalToDevice(notes[i]->m_rect).Normalized();
            EXPECT_EQ(selection.PtInRect(box.CenterPoint()), i < 2) << "note " << i;
        }
    };
    for (const char* entry : {"200%", "75%", "150%"}) {
        const float before = view->View().m_fZoomY;
        QTest::mouseClick(zoomBox->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(zoomBox->lineEdit()->hasFocus());
        zoomBox->lineEdit()->selectAll();
        QTest::keyClicks(zoomBox->lineEdit(), entry);
        QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
        Settle();
        ASSERT_NE(view->View().m_fZoomY, before) << entry;
        check(entry);
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&View", "Page &View"));
        Settle();
        ASSERT_EQ((Doc().m_scaleWord & 0x8000) != 0, i == 0) << "the page view";
        check(i == 0 ? "page view on" : "page view off");
    }
}

// Ctrl+M on three selected quavers beams them by hand (first, inner, last
// marks); Ctrl+Z takes the marks off in one step, and Ctrl+M on notes
// beamed by hand takes them off too.
TEST_F(StaffCommandsTest, CtrlMBeamsTheSelectedNotesByHandInOneStep) {
    TypeKeys(keys, "Ctrl+8 A B C D");
    const CBar& bar = *staff->GetFirstBar();
    ASSERT_EQ(testing::BarPitches(&bar), (std::vector<int>{kA, kB, kC, kD}));
    ASSERT_TRUE(SelectFirstNotes(3));
    const std::vector<uint32_t> before = BeamMarks(bar);

    Key(keys, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(BeamMarks(bar), (std::vector<uint32_t>{CNote::kFlagManualBeamFirst, CNote::kFlagManualBeamInner,
                                                     CNote::kMaskManualBeam, before[3]}));
    TypeKeys(keys, "Ctrl+Z");
    EXPECT_EQ(BeamMarks(bar), before) << "one Undo takes the whole group back";

    TypeKeys(keys, "Ctrl+Y");
    ASSERT_TRUE(SelectFirstNotes(3));
    Key(keys, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(BeamMarks(bar), (std::vector<uint32_t>{CNote::kFlagManualBeamFirst, 0, 0, before[3]}))
        << "the hand-set beams come off, the first note still starting a group";
}

// Ctrl+M pressed twice, the second time on the selected run again or on the
// current note the first one left (the run's last), takes the hand-set
// beams off the whole group: its first note keeps the mark that starts a
// group and the beats group the notes again, each group beamed from its
// begin to its end, as before the first Ctrl+M. (The current note alone
// lost its mark, and the group ran on over the beat to the bar's end.)
TEST_F(StaffCommandsTest, CtrlMTwiceGivesAWellFormedGroupWhateverItActsOn) {
    using B = BeamLayout;
    struct Case {
        const char* how;
        bool reselect;
    };
    const Case cases[] = {{"on the run selected again", true}, {"on the current note", false}};
    TypeKeys(keys, "Ctrl+8 A B C D");
    const CBar& bar = *staff->GetFirstBar();
    ASSERT_EQ(testing::BarPitches(&bar), (std::vector<int>{kA, kB, kC, kD}));
    const std::vector<int> byBeats = LaidOutBeams(bar);
    ASSERT_EQ(byBeats, (std::vector<int>{B::kBegin, B::kEnd, B::kBegin, B::kEnd})) << "quavers beamed by the beats";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(SelectFirstNotes(3));
        Key(keys, Qt::Key_M, Qt::ControlModifier);
        ASSERT_EQ(BeamMarks(bar), (std::vector<uint32_t>{CNote::kFlagManualBeamFirst, CNote::kFlagManualBeamInner,
                                                         CNote::kMaskManualBeam, 0}));
        EXPECT_EQ(LaidOutBeams(bar), (std::vector<int>{B::kBegin, B::kContinue, B::kEnd, B::kAlone}))
            << "one group over the beat";
        EXPECT_FALSE(view->View().Selection().IsActive());
        if (c.reselect) {
            ASSERT_TRUE(SelectFirstNotes(3));
        }
        Key(keys, Qt::Key_M, Qt::ControlModifier);
        EXPECT_EQ(BeamMarks(bar), (std::vector<uint32_t>{CNote::kFlagManualBeamFirst, 0, 0, 0}));
        EXPECT_EQ(LaidOutBeams(bar), byBeats);
        TypeKeys(keys, "Ctrl+Z Ctrl+Z");
        ASSERT_EQ(BeamMarks(bar), (std::vector<uint32_t>{0, 0, 0, 0})) << "each Ctrl+M one undo step";
    }
}

// Insert > Duplicate Staff puts a copy of the staff in under it, its
// unfilled pickup bar selected to be written over; Undo takes the copy out.
TEST_F(StaffCommandsTest, DuplicateStaffPutsACopyUnderItWithItsPickupSelected) {
    TypeKeys(keys, "Ctrl+8 A Tab Ctrl+4 B C");
    const CBar* pickup = staff->GetFirstBar();
    ASSERT_EQ(testing::BarPitches(pickup), std::vector<int>{kA});
    ASSERT_EQ(testing::BarPitches(staff->GetNextBar(pickup)), (std::vector<int>{kB, kC}));
    const size_t staffs = Doc().m_staffs.GetCount();

    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "D&uplicate Staff"));
    Settle();
    ASSERT_EQ(Doc().m_staffs.GetCount(), staffs + 1);
    const CStaff* copy = Doc().m_staffs.GetTail();
    ASSERT_NE(copy, staff);
    EXPECT_EQ(copy->m_bars.GetCount(), staff->m_bars.GetCount());
    std::vector<std::vector<int>> original;
    std::vector<std::vector<int>> copied;
    for (const auto& bar : staff->m_bars) original.push_back(testing::BarPitches(bar.get()));
    for (const auto& bar : copy->m_bars) copied.push_back(testing::BarPitches(bar.get()));
    EXPECT_EQ(copied, original);
    EXPECT_LT(copy->m_rect.top, staff->m_rect.bottom + 1) << "the copy stands under the staff";
    const ViewSelection& selection = view->View().Selection();
    EXPECT_EQ(selection.kind, CVantraView::kKindBars);
    EXPECT_EQ(selection.first, copy->GetFirstBar());
    EXPECT_EQ(selection.count, 1) << "the full bar after the pickup ends the selection";
    view->viewport()->repaint();
    EXPECT_TRUE(staff->GetFirstBar()->DrawsTimeSignature());
    EXPECT_TRUE(copy->GetFirstBar()->DrawsTimeSignature()) << "the copy shows the time signature its staff shows";

    TypeKeys(keys, "Escape Ctrl+Z");
    EXPECT_EQ(Doc().m_staffs.GetCount(), staffs);
}

// Insert > Direct Staff adds a staff at the caret with the last settings,
// no sheet asked for, as one step Undo takes back.
TEST_F(StaffCommandsTest, DirectStaffFromTheInsertMenuAddsAStaffWithoutASheet) {
    const size_t staffs = Doc().m_staffs.GetCount();
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "Direct St&aff"));
    Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no sheet asks for the staff's settings";
    ASSERT_EQ(Doc().m_staffs.GetCount(), staffs + 1);
    EXPECT_FALSE(Doc().m_staffs.GetTail()->IsTitleStaff());
    TypeKeys(keys, "Escape Ctrl+Z");
    EXPECT_EQ(Doc().m_staffs.GetCount(), staffs);
}

// The status line says what a command does as the pointer rests on its
// menu item or button, and the button keeps its short name; the keyboard
// map can name the two direct insertions.
TEST_F(StaffCommandsTest, CommandsSayOnTheStatusLineWhatTheyDo) {
    const struct {
        int id;
        const char* prompt;
        const char* name;
    } prompts[] = {
        {appcmd::kInsertStaff, "Insert new staff", "&Staff"},
        {appcmd::kDirectStaff, "Insert Staff using last settings", "Direct St&aff"},
        {appcmd::kInsertTitle, "Insert new title", "&Title"},
        {appcmd::kDirectBar, "Insert Bar using last settings", "Direct Ba&r"},
        {appcmd::kRepeatLoopIgnoreRepeats, "Set repeat loop at current note. Ignore repeat bar lines when playing",
         "Set repeat loop ignoring repeats"},
        {29696, "Doubling. Following note entry required", "Doubling"},
        {29724, "Flam. Must enter a following tap", "Flam"},
    };
    for (const auto& c : prompts) {
        const QAction* action = h.App().Router().Action(c.id);
        EXPECT_EQ(action->statusTip(), c.prompt) << c.id;
        EXPECT_EQ(action->text(), c.name) << c.id;
    }
    ASSERT_NE(FindCommandByName("DirectStaff"), nullptr);
    EXPECT_EQ(FindCommandByName("DirectStaff")->id, uint32_t(appcmd::kDirectStaff));
    ASSERT_NE(FindCommandByName("DirectBar"), nullptr);
    EXPECT_EQ(FindCommandByName("DirectBar")->id, uint32_t(appcmd::kDirectBar));
}

// The UserDefined submenu of the score's context menu runs the chosen
// command string as its key would: its notes go in, and the string that
// shows the staff's invisible notes shows them.
TEST_F(StaffCommandsTest, AUserDefinedEntryOfTheContextMenuRunsItsString) {
    const CBar& bar = *staff->GetFirstBar();
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(bar), {"UserDefined", "Quavers A B C"}));
    ASSERT_EQ(testing::BarPitches(&bar), (std::vector<int>{kA, kB, kC}));
    for (const CNote* note : NotesOf(bar)) EXPECT_EQ(note->m_duration, 8);
    TypeKeys(keys, "Ctrl+Z");
    EXPECT_TRUE(bar.m_notes.IsEmpty()) << "the string is one step";

    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(bar), {"UserDefined", "Show invisible notes"}));
    EXPECT_TRUE(ShowsInvisible());
    EXPECT_TRUE(h.App().QueryCommand(appcmd::kEditInvisible).checked);
}

// Edit > Properties or layout with a bar selected opens the Bar Properties
// sheet, as Properties does.
TEST_F(StaffCommandsTest, PropertiesOrLayoutOpensTheSheetOfTheSelection) {
    const CBar& bar = *staff->GetFirstBar();
    TypeKeys(keys, "Ctrl+8 A B C D Home Shift+End");
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindBars);
    QString opened;
    testing::WhenNextDialogShows([&](QDialog& sheet) { opened = sheet.windowTitle(); });
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(bar), {"Edit", "Properties or layout"}));
    Settle();
    EXPECT_EQ(opened, "Bar Properties");
}

// Insert Bar and Direct Bar from the score's context menu put the new bar
// where the menu was opened: before the bar under the pointer left of its
// middle, after it right of its middle. One Undo takes the bar out again.
TEST_F(StaffCommandsTest, TheContextMenuInsertsABarOnTheSideOfTheBarItWasOpenedOn) {
    const struct {
        const char* item;
        bool rightOfMiddle;
        size_t index;  // of the new bar among the staff's bars
    } cases[] = {
        {"Insert Bar", false, 1},
        {"Insert Bar", true, 2},
        {"Direct Bar", false, 1},
        {"Direct Bar", true, 2},
    };
    ASSERT_NE(testing::ShowActiveMainWindow(h), nullptr);
    view->setFocus();
    Settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.rightOfMiddle ? " right of the middle" : " left of the middle"));
        const std::vector<const CBar*> before = Bars();
        ASSERT_EQ(before.size(), 4u);
        view->viewport()->repaint();
        const Rect second = view->View().LogicalToDevice(before[1]->m_rect).Normalized();
        const int quarter = second.Width() / 4;
        ASSERT_FALSE(view->ShownCaret().isEmpty()) << "the caret shows before the click";
        const QPoint at(c.rightOfMiddle ? second.right - quarter : second.left + quarter, (second.top + second.bottom) / 2);
        if (std::string(c.item) == "Insert Bar") testing::WhenNextDialogShows();  // the Bar Properties sheet: OK
        ASSERT_TRUE(testing::ChooseFromContextMenu(*view, at, {c.item}));
        Settle();
        const std::vector<const CBar*> now = Bars();
        ASSERT_EQ(now.size(), before.size() + 1);
        const CBar* added = now[c.index];
        EXPECT_EQ(std::find(before.begin(), before.end(), added), before.end()) << "a new bar";
        std::vector<const CBar*> kept = now;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(c.index));
        EXPECT_EQ(kept, before) << "the other bars keep their order";
        EXPECT_EQ(view->View().CurrentBar(), added);
        // The caret shows in the new bar, ready for its notes. Before, none
        // showed in a bar put after the one clicked.
        view->viewport()->repaint();
        Settle();
        const Rect box = view->View().LogicalToDevice(added->m_rect).Normalized();
        const QRect caret = view->ShownCaret();
        EXPECT_FALSE(caret.isEmpty()) << "no caret shows";
        EXPECT_TRUE(caret.left() >= box.left && caret.left() < box.right)
            << "the caret at x " << caret.left() << ", the new bar from " << box.left << " to " << box.right;
        TypeKeys(keys, "Escape Ctrl+Z");
        EXPECT_EQ(Bars(), before);
    }
}

// Insert > Bar and Direct Bar from the menu bar and by their keys put the
// new bar in at the caret, as the context menu does at its point: before
// the bar the caret stands in while the caret is in the bar's left half
// (on or ahead of its first note, in an empty bar), after it from its
// right half (after its last note, where a bar being typed leaves the
// caret, also when that is its only note), and at the staff's head from
// its start (Home). The caret waits in the new bar;
// one Undo takes it out. (They went after the current bar wherever the
// caret stood.)
TEST_F(StaffCommandsTest, InsertBarFromTheMenuBarAndItsKeysGoesInAtTheCaret) {
    TypeKeys(keys, "Ctrl+8 A B C D A B C D");
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, InBar(*Bars()[3]));
    Settle();
    TypeKeys(keys, "Ctrl+2 E");
    const std::vector<const CBar*> before = Bars();
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(before[1]->m_notes.GetCount(), 4);
    ASSERT_EQ(before[3]->m_notes.GetCount(), 1);
    const CNote* first = before[1]->m_notes.GetHead();
    const CNote* last = before[1]->m_notes.GetTail();
    const CNote* only = before[3]->m_notes.GetHead();
    const struct {
        const char* what;
        const CNote* clicked;   // the note clicked, or
        const CBar* clickedIn;  // the bar clicked in
        const char* keys;       // pressed after the click
        const CBar* caretBar;   // where the caret then stands
        const CNote* caretNote;
        size_t index;  // where the new bar goes among the bars
    } places[] = {
        {"on the second bar's first note", first, nullptr, "", before[1], first, 1},
        {"ahead of the second bar's first note", first, nullptr, "Left", before[1], nullptr, 1},
        {"after the second bar's last note", last, nullptr, "", before[1], last, 2},
        {"in the empty third bar", nullptr, before[2], "", before[2], nullptr, 2},
        {"after the last bar's only note (a minim)", only, nullptr, "", before[3], only, 4},
        {"in front of the staff's first bar", first, nullptr, "Home", nullptr, nullptr, 0},
    };
    for (const InsertWay& way : kInsertWays) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(way.what) + " with the caret " + place.what);
            if (place.clicked != nullptr) testing::ClickNoteHead(*view, *place.clicked);
            if (place.clickedIn != nullptr) {
                QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, InBar(*place.clickedIn));
                Settle();
            }
            TypeKeys(keys, place.keys);
            ASSERT_EQ(view->View().CurrentBar(), place.caretBar);
            ASSERT_EQ(view->View().CurrentNote(), place.caretNote);
            ASSERT_NO_FATAL_FAILURE(InsertBarBy(way));
            ASSERT_NO_FATAL_FAILURE(ExpectBarAddedAt(*staff, before, place.index));
            EXPECT_EQ(view->View().CurrentBar(), Bars()[place.index]) << "the caret waits in the new bar";
            TypeKeys(keys, "Escape Ctrl+Z");
            ASSERT_EQ(Bars(), before);
        }
    }
}

// On a band's line (Insert > Drum Staffs under the Pipes) Insert > Bar and
// Direct Bar go in at the caret the same way, in the pipes or the drums,
// and the other staff of the line takes an empty bar at the same place.
TEST_F(StaffCommandsTest, InsertBarOnABandsLineGoesInAtTheCaretInBothStaffs) {
    TypeKeys(keys, "Ctrl+8 A B C D A B C D");
    h.App().UpdateUi();
    h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
    Settle();
    const std::vector<const CStaff*> staffs = Staffs();
    ASSERT_EQ(staffs.size(), 2u);
    const CStaff& pipes = *staffs[0];
    const CStaff& drums = *staffs[1];
    ASSERT_TRUE(drums.IsDrumStaff());
    keys->setFocus();
    // Quavers are still chosen.
    TypeKeys(keys, "R L R L R L R L");
    const std::vector<const CBar*> pipeBars = BarsOf(pipes);
    const std::vector<const CBar*> drumBars = BarsOf(drums);
    ASSERT_EQ(drumBars.size(), pipeBars.size());
    ASSERT_EQ(drumBars[1]->m_notes.GetCount(), 4);
    const struct {
        const char* what;
        const CNote* clicked;  // or Home in the drums
        const CStaff* caretIn;
        size_t index;
    } places[] = {
        {"on the second pipe bar's first note", pipeBars[1]->m_notes.GetHead(), &pipes, 1},
        {"after the second pipe bar's last note", pipeBars[1]->m_notes.GetTail(), &pipes, 2},
        {"on the second drum bar's first tap", drumBars[1]->m_notes.GetHead(), &drums, 1},
        {"after the second drum bar's last tap", drumBars[1]->m_notes.GetTail(), &drums, 2},
        {"in front of the drums' first bar (Home)", nullptr, &drums, 0},
    };
    for (const InsertWay* way : {&kInsertWays[0], &kInsertWays[3]}) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(way->what) + " with the caret " + place.what);
            if (place.clicked != nullptr) {
                testing::ClickNoteHead(*view, *place.clicked);
                ASSERT_EQ(view->View().CurrentNote(), place.clicked);
            } else {
                testing::ClickNoteHead(*view, *drumBars[0]->m_notes.GetHead());
                TypeKeys(keys, "Home");
                ASSERT_EQ(view->View().CurrentBar(), nullptr);
            }
            ASSERT_EQ(view->View().CurrentStaff(), place.caretIn);
            ASSERT_NO_FATAL_FAILURE(InsertBarBy(*way));
            ASSERT_NO_FATAL_FAILURE(ExpectBarAddedAt(pipes, pipeBars, place.index));
            ASSERT_NO_FATAL_FAILURE(ExpectBarAddedAt(drums, drumBars, place.index));
            EXPECT_EQ(view->View().CurrentBar(), BarsOf(*place.caretIn)[place.index]);
            TypeKeys(keys, "Escape Ctrl+Z");
            ASSERT_EQ(BarsOf(pipes), pipeBars);
            ASSERT_EQ(BarsOf(drums), drumBars);
        }
    }
}

// A staff or title goes in where the command points: the context menu
// opened under the last staff appends; the Insert menu inserts at the
// caret, so with the caret on the second staff the new staff or title
// goes between the first and the second; the context menu opened on the
// first staff puts a title before it, heading music written first.
TEST_F(StaffCommandsTest, StaffsAndTitlesGoInBeforeTheStaffThePointIsOn) {
    CVantraDoc& doc = Doc();
    view->viewport()->repaint();
    const Rect box = view->View().LogicalToDevice(staff->m_rect).Normalized();
    const QPoint below((box.left + box.right) / 2, box.bottom + 12);
    ASSERT_LT(below.y(), view->viewport()->height());
    testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, below, {"Insert Staff"}));
    Settle();
    ASSERT_EQ(doc.m_staffs.GetCount(), 2u);
    EXPECT_EQ(doc.m_staffs.GetHead(), staff);
    CStaff* second = doc.m_staffs.GetTail();
    EXPECT_FALSE(second->IsTitleStaff());
    const std::vector<const CStaff*> two = Staffs();

    const struct {
        const char* item;
        bool sheet;
        bool title;
    } commands[] = {{"&Staff", true, false}, {"Direct St&aff", false, false}, {"&Title", true, true}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.item);
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, InBar(*second->GetFirstBar()));
        Settle();
        ASSERT_EQ(view->View().CurrentStaff(), second) << "the caret on the second staff";
        if (c.sheet) testing::WhenNextDialogShows();
        ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", c.item));
        Settle();
        const std::vector<const CStaff*> now = Staffs();
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[0], staff);
        EXPECT_EQ(now[2], second);
        EXPECT_EQ(now[1]->IsTitleStaff(), c.title);
        EXPECT_EQ(view->View().CurrentStaff(), now[1]);
        TypeKeys(keys, "Escape Ctrl+Z");
        EXPECT_EQ(Staffs(), two);
    }

    testing::WhenNextDialogShows();  // the Title Properties sheet: OK
    ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(*staff->GetFirstBar()), {"Insert Title"}));
    Settle();
    ASSERT_EQ(doc.m_staffs.GetCount(), 3u);
    EXPECT_TRUE(doc.m_staffs.GetHead()->IsTitleStaff()) << "the title heads the tune";
    EXPECT_EQ(doc.m_staffs.GetAt(doc.m_staffs.FindIndex(1)), staff);
}

}  // namespace
}  // namespace vantra

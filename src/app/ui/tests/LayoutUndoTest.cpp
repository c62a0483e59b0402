// The commands that lay the staffs out again, undone and redone through the
// keys, the menus and the score's context menu: Insert Title, Insert Staff
// and Direct Staff, Shift+Enter (equal width bars), Ctrl+Enter (invisible
// notes shown). Ctrl+Z gives back the saved bytes, the places of the
// staffs and bars on the screen and the bar lines drawn from before the
// command, Ctrl+Y those after it; each is one step of its own. A band
// score's pipes and drums keep their bar lines run through from the one to
// the other when a staff or title put between them is undone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/SavedBytesDifference.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::DrawnBarLine;
using testing::SavedBytesDifference;
using testing::Key;
using testing::Settle;

// What the user sees and what is saved: the bytes, each staff's and bar's
// rectangle on the screen, in device pixels, and the bar lines drawn.
struct Shown {
    std::string bytes;
    std::vector<Rect> places;
    std::vector<DrawnBarLine> barLines;
};


// The fixture tune (a title and four lines of a pipe march) open in the
// program, the window painted.
class LayoutUndoTest : public ::testing::Test {
protected:
    virtual const char* Tune() const { return "pipe-march-2-4.vt3"; }

    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        frame = h.App().Frame();
        frame->resize(1100, 800);
        frame->show();
        SplashWnd::HideSplashScreen();
        const fs::path tune = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" / Tune();
        const fs::path copy = h.folder / tune.filename();
        testing::CopyAsOwnFile(tune, copy);
        AppDocument* doc = h.App().OpenDocumentFile(copy.string());
        ASSERT_NE(doc, nullptr);
        score = doc->Score();
        view = frame->Documents()->ActiveFrame()->ScoreView();
        keys = view->viewport();
        view->setFocus();
        Settle();
        ASSERT_GE(Music().size(), 2u);
    }

    std::vector<CStaff*> Music() {
        std::vector<CStaff*> staffs;
        for (const auto& staff : score->m_staffs) {
            if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
        }
        return staffs;
    }

    Shown Now() {
        frame->grab();
        Shown shown;
        shown.bytes = score->SaveNativeBytes(SaveType::Current);
        for (const auto& staff : score->m_staffs) {
            shown.places.push_back(view->View().LogicalToDevice(staff->m_rect).Normalized());
            for (const auto& bar : staff->m_bars) shown.places.push_back(view->View().LogicalToDevice(bar->m_rect).Normalized());
        }
        shown.barLines = testing::DrawnBarLines(*view);
        return shown;
    }

    // The caret on a staff's first note, as a click on it leaves it.
    void CaretOnFirstNote(CStaff& staff) {
        Key(keys, Qt::Key_Escape);
        CBar* bar = staff.GetFirstBar();
        view->View().SetCurrentStaff(&staff);
        view->View().SetCurrentBar(bar);
        view->View().SetCurrentNote(bar->m_notes.GetHead());
        Settle();
    }

    QPoint InBar(const CBar& bar) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    // Runs act, then Ctrl+Z, Ctrl+Y and Ctrl+Z again: each Undo gives back
    // what was there before, the Redo what act left.
    void ExpectUndoneAndRedone(const std::function<void()>& act) {
        const Shown before = Now();
        act();
        Settle();
        const Shown after = Now();
        ASSERT_TRUE(after.bytes != before.bytes) << "the command changed nothing";
        ASSERT_TRUE(view->View().CanUndo());
        for (int round = 0; round < 2; ++round) {
            Key(keys, Qt::Key_Z, Qt::ControlModifier);
            const Shown undone = Now();
            EXPECT_TRUE(undone.bytes == before.bytes) << "Undo " << round << ": " << SavedBytesDifference(before.bytes, undone.bytes);
            EXPECT_EQ(undone.places, before.places) << "Undo " << round << " leaves the staffs elsewhere";
            EXPECT_EQ(testing::DrawnBarLinesDifference(before.barLines, undone.barLines), "") << "Undo " << round;
            if (round == 1) break;
            Key(keys, Qt::Key_Y, Qt::ControlModifier);
            const Shown redone = Now();
            EXPECT_TRUE(redone.bytes == after.bytes) << "Redo: " << SavedBytesDifference(after.bytes, redone.bytes);
            EXPECT_EQ(redone.places, after.places) << "Redo leaves the staffs elsewhere";
            EXPECT_EQ(testing::DrawnBarLinesDifference(after.barLines, redone.barLines), "") << "Redo";
        }
    }

    // The steps in the history for Ctrl+Z to take back.
    size_t Steps() const { return view->View().History()->undo.Blocks().size(); }

    // A plain Enter on the staff lays the staffs out as they stand: with
    // the score laid out as the last step left it, no byte changes, no
    // staff or bar moves and no step is added.
    void ExpectEnterChangesNothing(CStaff& staff) {
        const Shown before = Now();
        const size_t steps = Steps();
        CaretOnFirstNote(staff);
        Key(keys, Qt::Key_Return);
        const Shown after = Now();
        EXPECT_TRUE(after.bytes == before.bytes) << "Enter: " << SavedBytesDifference(before.bytes, after.bytes);
        EXPECT_EQ(after.places, before.places) << "Enter moves the staffs";
        EXPECT_EQ(Steps(), steps) << "Enter adds a step";
    }

    AppHarness h;
    MainFrame* frame = nullptr;
    CVantraDoc* score = nullptr;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
};

// Insert > Title, Staff and Direct Staff from the menu bar with the caret
// on the second line, and Insert Title and Direct Staff from the context
// menu opened on it: the staffs below move down for the new one, and
// Ctrl+Z puts them back where they stood.
TEST_F(LayoutUndoTest, AnInsertedStaffOrTitleIsUndoneAndRedoneToTheSameBytesAndPlaces) {
    struct Case {
        const char* name;
        bool contextMenu;
        const char* item;
        bool sheet;  // the command opens a sheet, accepted with OK
    };
    const Case cases[] = {
        {"Insert > Title", false, "&Title", true},
        {"Insert > Staff", false, "&Staff", true},
        {"Insert > Direct Staff", false, "Direct St&aff", false},
        {"context menu Insert Title", true, "Insert Title", true},
        {"context menu Direct Staff", true, "Direct Staff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStaff* second = Music()[1];
        CaretOnFirstNote(*second);
        const size_t staffs = score->m_staffs.GetCount();
        ExpectUndoneAndRedone([&] {
            if (c.sheet) testing::WhenNextDialogShows();
            if (c.contextMenu) {
                ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(*second->GetFirstBar()), {c.item}));
            } else {
                ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", c.item));
            }
            Settle();
            view->setFocus();
            ASSERT_EQ(score->m_staffs.GetCount(), staffs + 1);
        });
        EXPECT_EQ(score->m_staffs.GetCount(), staffs);
        if (::testing::Test::HasFailure()) return;
    }
}

// Shift+Enter and Ctrl+Enter on the second line, each one step: Ctrl+Z
// gives the line its bars' widths and its mode back (an Enter afterwards
// changes nothing), Ctrl+Y the new ones; after Shift+Enter, Ctrl+Enter is
// a step of its own and Ctrl+Z takes back only it.
TEST_F(LayoutUndoTest, ShiftAndCtrlEnterAreStepsThatUndoAndRedoToTheSameBytesAndPlaces) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        uint16_t flag;
    };
    const Case cases[] = {
        {"Shift+Enter", Qt::ShiftModifier, CStaff::kFlagEqualWidthBars},
        {"Ctrl+Enter", Qt::ControlModifier, CStaff::kFlagShowInvisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStaff* second = Music()[1];
        CaretOnFirstNote(*second);
        const uint16_t flags = second->m_flags;
        ExpectUndoneAndRedone([&] { Key(keys, Qt::Key_Return, c.modifiers); });
        EXPECT_EQ(second->m_flags & c.flag, flags & c.flag) << "the mode comes back with the Undo";
        // A plain Enter lays the staffs out as they stand: the Undo left
        // nothing for it to change.
        const Shown undone = Now();
        CaretOnFirstNote(*second);
        Key(keys, Qt::Key_Return);
        EXPECT_TRUE(Now().bytes == undone.bytes) << "Enter after the Undo: " << SavedBytesDifference(undone.bytes, Now().bytes);
        if (::testing::Test::HasFailure()) return;
    }

    CStaff* second = Music()[1];
    CaretOnFirstNote(*second);
    Key(keys, Qt::Key_Return, Qt::ShiftModifier);
    const Shown equal = Now();
    CaretOnFirstNote(*second);
    Key(keys, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Now().bytes != equal.bytes);
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Now().bytes == equal.bytes) << "Ctrl+Z after Ctrl+Enter: " << SavedBytesDifference(equal.bytes, Now().bytes);
    EXPECT_TRUE(second->HasEqualWidthBars()) << "the Shift+Enter before it stays";
}

// The note, bar and title sheets opened on a note clicked, a bar
// Ctrl+clicked and the title clicked, and closed with OK with nothing
// changed: no byte changes, the history gains no step for Ctrl+Z to take
// back, and the step that Ctrl+Z took back just before (Ctrl+Enter on the
// second line) is still there for Ctrl+Y.
TEST_F(LayoutUndoTest, ASheetClosedWithOkThatChangedNothingMakesNoStepAndKeepsRedo) {
    enum class What { Note, Bar, Title };
    const std::pair<const char*, What> cases[] = {
        {"Note Properties", What::Note}, {"Bar Properties", What::Bar}, {"Title Properties", What::Title}};
    for (const auto& [name, what] : cases) {
        SCOPED_TRACE(name);
        CStaff* second = Music()[1];
        CaretOnFirstNote(*second);
        Key(keys, Qt::Key_Return, Qt::ControlModifier);
        const Shown edited = Now();
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        const Shown before = Now();
        ASSERT_TRUE(before.bytes != edited.bytes);
        const size_t stepsBefore = Steps();
        Key(keys, Qt::Key_Escape);
        view->viewport()->repaint();
        if (what == What::Note) {
            testing::ClickNoteHead(*view, *second->GetFirstBar()->m_notes.GetTail());
        } else if (what == What::Bar) {
            const Rect box = view->View().LogicalToDevice(second->GetLastBar()->m_rect).Normalized();
            QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, QPoint((box.left + box.right) / 2, box.top + 3));
        } else {
            const Rect box = view->View().LogicalToDevice(score->m_staffs.GetHead()->m_rect).Normalized();
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        }
        Settle();
        if (what == What::Bar) {
            ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindBars);
        } else if (what == What::Title) {
            ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindTitle);
        }
        testing::Properties(*view, [](QDialog&) {});
        Settle();
        view->setFocus();
        EXPECT_TRUE(Now().bytes == before.bytes) << "OK: " << SavedBytesDifference(before.bytes, Now().bytes);
        EXPECT_EQ(Now().places, before.places);
        EXPECT_EQ(Steps(), stepsBefore) << "OK with nothing changed made an undo step";
        Key(keys, Qt::Key_Escape);
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(Now().bytes == edited.bytes) << "Ctrl+Y after the OK: " << SavedBytesDifference(edited.bytes, Now().bytes);
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        if (::testing::Test::HasFailure()) return;
    }
}

// The march imported from its bagpipe text: its lines laid out as it opens.
class ImportedMarchLayoutUndoTest : public LayoutUndoTest {
protected:
    const char* Tune() const override { return "pipe-march-2-4.bww"; }
};

// A bar's sheet opened on the last bar of a line (Ctrl+click in the bar,
// Alt+Enter) and closed with OK, nothing changed: the bars stand where they
// stood, no byte changes and the history gains no step for Ctrl+Z to take
// back; an Enter afterwards lays the line out as it stands.
TEST_F(ImportedMarchLayoutUndoTest, BarPropertiesOkOnALaterBarLeavesTheLineAsItWas) {
    for (CStaff* staff : Music()) {
        if (staff->m_bars.GetCount() < 3) continue;
        SCOPED_TRACE("staff " + std::to_string(staff->GetStaffNumber()));
        const Shown before = Now();
        const CBar* bar = staff->m_bars.GetAt(staff->m_bars.FindIndex(staff->m_bars.GetCount() - 1));
        Key(keys, Qt::Key_Escape);
        const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, QPoint((box.left + box.right) / 2, box.top + 3));
        Settle();
        ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindBars);
        const size_t stepsBefore = Steps();
        testing::Properties(*view, [](QDialog&) {});
        Settle();
        EXPECT_TRUE(Now().bytes == before.bytes) << "OK: " << SavedBytesDifference(before.bytes, Now().bytes);
        EXPECT_EQ(Now().places, before.places);
        EXPECT_EQ(Steps(), stepsBefore) << "OK with nothing changed made an undo step";
        Key(keys, Qt::Key_Escape);
        ExpectEnterChangesNothing(*staff);
        if (::testing::Test::HasFailure()) return;
    }
}

// Insert > Direct Staff with the caret on the tune's first line puts an
// empty staff above it: the line no longer opens the tune and gives up its
// time signature, and its bars are spread again with the insertion, so
// that an Enter on it afterwards changes no byte; Ctrl+Z and Ctrl+Y give
// back the bytes and places from before and after the insertion.
TEST_F(ImportedMarchLayoutUndoTest, ALineThatNoLongerOpensTheTuneIsSpreadAgainWithTheStaffPutAboveIt) {
    CStaff* first = Music()[0];
    ASSERT_TRUE(first->ShowsFirstTimeSignature());
    CaretOnFirstNote(*first);
    ExpectUndoneAndRedone([&] {
        ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", "Direct St&aff"));
        Settle();
        view->setFocus();
        ASSERT_EQ(Music()[1], first) << "the new staff stands above the first line";
    });
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_FALSE(first->ShowsFirstTimeSignature());
    ExpectEnterChangesNothing(*first);
}

// The drum march: a title and two drum staffs, the second following the
// bars of the first.
class DrumMarchLayoutUndoTest : public LayoutUndoTest {
protected:
    const char* Tune() const override { return "drum-march-2-4.vt3"; }

    // The first bar of the score at fault by fault (what it says of the
    // bar in its staff, empty for none), named with its staff, or empty.
    std::string FirstBarWhere(const std::function<std::string(const CStaff&, const CBar&)>& fault) const {
        int number = 0;
        for (const auto& staff : score->m_staffs) {
            ++number;
            int bar = 0;
            for (const auto& each : staff->m_bars) {
                ++bar;
                const std::string what = fault(*staff, *each);
                if (!what.empty()) return "staff " + std::to_string(number) + " bar " + std::to_string(bar) + what;
            }
        }
        return {};
    }

    // The first bar standing past its staff's right end, or empty.
    std::string PastTheStaffsEnd() const {
        return FirstBarWhere([](const CStaff& staff, const CBar& bar) -> std::string {
            if (bar.m_rect.right <= staff.m_rect.right) return {};
            return " ends at " + std::to_string(bar.m_rect.right) + ", past " + std::to_string(staff.m_rect.right);
        });
    }

    // The first bar narrower than its notes need at their tightest (as
    // their layout measured them), or empty.
    std::string NarrowerThanItsNotes() const {
        const float zoom = score->m_scaleY;
        return FirstBarWhere([zoom](const CStaff&, const CBar& bar) -> std::string {
            if (bar.HasNoNotes() || bar.m_spacing.Natural() <= 0) return {};
            const int least = static_cast<int>(bar.m_spacing.Minimum() * zoom);
            if (bar.m_rect.Width() + 2 >= least) return {};
            return " is " + std::to_string(bar.m_rect.Width()) + " wide, its notes need " + std::to_string(least);
        });
    }
};

// A bar put at the end of the first drum line (its drums take a fifth bar,
// the staff that follows it one too), then Insert > Staff over them: the new
// staff leads the line with four empty bars, and the five bars of each drum
// staff under it share the leader's columns, the first spread over the two
// columns whose second is not full, and the last column widens for the two
// bars set in it, so that their heads do not run into each other. None
// runs past the staff's end, so the
// layout the edit left is the one every later pass gives too: Ctrl+Z and
// Ctrl+Y give back the bytes and the places, and undoing both edits gives
// back the march as it was opened.
TEST_F(DrumMarchLayoutUndoTest, DrumBarsUnderALeaderWithFewerBarsStayOnTheLineThroughUndoAndRedo) {
    std::vector<CStaff*> drums = Music();
    ASSERT_EQ(drums.size(), 2u);
    ASSERT_TRUE(drums[1]->IsAlignBars());
    const Shown opened = Now();
    const size_t bars = drums[0]->m_bars.GetCount();
    view->viewport()->repaint();
    testing::ClickNoteHead(*view, *drums[0]->GetLastBar()->m_notes.GetTail());
    testing::WhenNextDialogShows();
    testing::TypeInWindow(view, "Ctrl+Shift+B");
    view->setFocus();
    Settle();
    ASSERT_EQ(drums[0]->m_bars.GetCount(), bars + 1);
    ASSERT_EQ(drums[1]->m_bars.GetCount(), bars + 1) << "the following drums take a bar too";
    EXPECT_EQ(PastTheStaffsEnd(), "");

    CaretOnFirstNote(*drums[0]);
    ExpectUndoneAndRedone([&] {
        testing::WhenNextDialogShows();
        ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", "&Staff"));
        Settle();
        view->setFocus();
        ASSERT_EQ(Music().size(), 3u);
        ASSERT_EQ(Music()[0]->m_bars.GetCount(), bars) << "the new staff leads the line";
        EXPECT_EQ(PastTheStaffsEnd(), "");
        EXPECT_EQ(NarrowerThanItsNotes(), "");
    });
    // A bar put into a drum line under the new staff: the line, laid out
    // afresh when it is drawn after the Undo, stands as before the bar came.
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Music().size(), 3u);
    view->viewport()->repaint();
    testing::ClickNoteHead(*view, *drums[1]->GetFirstBar()->m_notes.GetTail());
    ExpectUndoneAndRedone([&] {
        testing::WhenNextDialogShows();
        testing::TypeInWindow(view, "Ctrl+Shift+B");
        view->setFocus();
        Settle();
        EXPECT_EQ(PastTheStaffsEnd(), "");
    });
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Now().bytes == opened.bytes) << "all undone: " << SavedBytesDifference(opened.bytes, Now().bytes);
    EXPECT_EQ(Now().places, opened.places);
}

// An empty bar among bars of equal width keeps its width: the second drum
// bar emptied (its first tap clicked, Shift+End, Delete), Shift+Enter
// giving the line's bars equal widths, and every later layout of the line
// (the Undo and Redo of the equal widths, Enter) puts the bars where the
// first one did; an Enter changes no byte and makes no step.
TEST_F(DrumMarchLayoutUndoTest, EqualWidthBarsBesideAnEmptyBarComeOutTheSameAtEveryLayout) {
    CStaff* drums = Music()[0];
    CBar* second = drums->m_bars.GetAt(drums->m_bars.FindIndex(1));
    view->viewport()->repaint();
    testing::ClickNoteHead(*view, *second->m_notes.GetHead());
    testing::TypeKeys(keys, "Shift+End Delete");
    ASSERT_TRUE(second->HasNoNotes());
    CaretOnFirstNote(*drums);
    ExpectUndoneAndRedone([&] { Key(keys, Qt::Key_Return, Qt::ShiftModifier); });
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(drums->HasEqualWidthBars());
    ExpectEnterChangesNothing(*drums);
}

// The pipe march made a band score: Insert > Drum Staffs under the Pipes
// and taps typed into the first drum bar.
class BandLayoutUndoTest : public LayoutUndoTest {
protected:
    void SetUp() override {
        LayoutUndoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", "&Drum Staffs under the Pipes"));
        Settle();
        view->setFocus();
        testing::TypeKeys(keys, "Ctrl+8 R L R L R L R L");
        ASSERT_TRUE(Music()[1]->IsDrumStaff());
        ASSERT_TRUE(Music()[1]->ContinuesPartGroup());
    }

    const CStaff* StaffAfter(const CStaff& staff) const {
        auto pos = score->m_staffs.Find(&staff);
        score->m_staffs.GetNext(pos);
        return score->m_staffs.GetAt(pos);
    }

    // Whether every bar line drawn on the two staffs runs from the top of
    // the upper's down to the bottom of the lower's, the pipes' bar lines
    // down through the drums: none stops short of the other staff. The
    // strokes of one bar line (an end repeat's thick stroke carries the
    // join, right of its dots) stand within a few tenths of a millimetre.
    static bool BarLinesRunThrough(const Shown& shown, const CStaff& upper, const CStaff& lower) {
        constexpr int kOneBarLine = 40;
        // The strokes of each bar line, left to right.
        std::vector<std::vector<DrawnBarLine>> barLines;
        for (const DrawnBarLine& stroke : shown.barLines) {
            if (stroke.top > upper.m_rect.top || stroke.bottom < lower.m_rect.bottom) continue;
            if (barLines.empty() || stroke.x - barLines.back().front().x >= kOneBarLine) barLines.emplace_back();
            barLines.back().push_back(stroke);
        }
        if (barLines.size() < upper.m_bars.GetCount()) return false;
        std::vector<std::pair<int, int>> reaches;  // from the bottom up, one for each unbroken bar line
        for (std::vector<DrawnBarLine>& strokes : barLines) {
            std::sort(strokes.begin(), strokes.end(),
                      [](const DrawnBarLine& a, const DrawnBarLine& b) { return a.bottom < b.bottom; });
            std::pair<int, int> reach{strokes.front().bottom, strokes.front().top};
            for (const DrawnBarLine& stroke : strokes) {
                if (stroke.bottom > reach.second + 1) return false;  // a gap in the line
                reach.second = std::max(reach.second, stroke.top);
            }
            reaches.push_back(reach);
        }
        return reaches.front().second > upper.m_rect.bottom && reaches.front().first < lower.m_rect.top &&
               std::all_of(reaches.begin(), reaches.end(), [&](const auto& reach) { return reach == reaches.front(); });
    }
};

// How a staff or title is pointed at the drums under the pipes.
struct PutBetween {
    const char* name;
    bool contextMenu;  // from the context menu opened in the drums' first bar, else the menu bar
    const char* item;
    bool sheet;  // the command opens a sheet, accepted with OK
};

void PrintTo(const PutBetween& c, std::ostream* out) { *out << c.name; }

class StaffPointedAtTheDrums : public BandLayoutUndoTest, public ::testing::WithParamInterface<PutBetween> {};

// With the caret on the first drum line, or the context menu opened on it,
// a new staff or title goes in above the band line, never between the
// pipes and their drums: the band line is drawn as one, the pipes' bar
// lines running down through the drums. Ctrl+Z draws it as before; Ctrl+Y
// draws it as the edit left it, and Ctrl+Z again as before.
TEST_P(StaffPointedAtTheDrums, IsUndoneAndRedoneAsItWasDrawn) {
    const PutBetween& c = GetParam();
    CStaff* pipes = Music()[0];
    CStaff* drums = Music()[1];
    ASSERT_TRUE(BarLinesRunThrough(Now(), *pipes, *drums)) << "the band line is drawn as one";
    CaretOnFirstNote(*drums);
    const size_t staffs = score->m_staffs.GetCount();
    ExpectUndoneAndRedone([&] {
        if (c.sheet) testing::WhenNextDialogShows();
        if (c.contextMenu) {
            ASSERT_TRUE(testing::ChooseFromContextMenu(*view, InBar(*drums->GetFirstBar()), {c.item}));
        } else {
            ASSERT_TRUE(testing::ClickMenuItem(frame->menuBar(), "&Insert", c.item));
        }
        Settle();
        view->setFocus();
        ASSERT_EQ(score->m_staffs.GetCount(), staffs + 1);
        ASSERT_EQ(StaffAfter(*pipes), drums) << "the drums stay under their pipes";
        auto pos = score->m_staffs.Find(pipes);
        score->m_staffs.GetPrev(pos);
        const CStaff* above = score->m_staffs.GetAt(pos);
        ASSERT_TRUE(above != nullptr && StaffAfter(*above) == pipes);
        EXPECT_EQ(above->IsTitleStaff(), std::string(c.item).find("Title") != std::string::npos)
            << "the new staff or title heads the band line";
        EXPECT_TRUE(BarLinesRunThrough(Now(), *pipes, *drums)) << "the band line is still drawn as one";
    });
    EXPECT_EQ(score->m_staffs.GetCount(), staffs);
    EXPECT_TRUE(BarLinesRunThrough(Now(), *pipes, *drums)) << "the band line is drawn as one again";
}

INSTANTIATE_TEST_SUITE_P(MenusAndContextMenu, StaffPointedAtTheDrums,
                         ::testing::Values(PutBetween{"InsertDirectStaff", false, "Direct St&aff", false},
                                           PutBetween{"InsertStaff", false, "&Staff", true},
                                           PutBetween{"InsertTitle", false, "&Title", true},
                                           PutBetween{"ContextDirectStaff", true, "Direct Staff", false},
                                           PutBetween{"ContextInsertStaff", true, "Insert Staff", true},
                                           PutBetween{"ContextInsertTitle", true, "Insert Title", true}),
                         [](const ::testing::TestParamInfo<PutBetween>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantra

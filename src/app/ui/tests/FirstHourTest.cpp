// The first hour of writing a tune: what a piper meets typing, clicking,
// undoing and playing in a new score, with real keys and mouse clicks on
// the program's windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <iterator>
#include <string>
#include <cmath>
#include <utility>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/FrameKeyDispatch.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "prefs/NotePropertiesSheet.h"
#include "prefs/NoteSettingsPageWidget.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {

static void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

using testing::AppHarness;
using testing::ChooseTool;
using testing::Key;
using testing::Settle;

constexpr int kLowG = 4, kA = 5, kB = 6, kC = 7, kD = 8, kE = 9;

// A new score in a shown main window with one staff of the defaults (2/4,
// four bars).
ScoreViewWidget* NewTune(AppHarness& h) { return testing::NewScoreWithStaff(h); }

CStaff* FirstStaff(ScoreViewWidget& view) {
    for (const auto& staff : view.View().GetDocument().m_staffs) {
        if (!staff->IsTitleStaff()) return staff.get();
    }
    return nullptr;
}

std::vector<CBar*> Bars(const CStaff& staff) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff.m_bars) bars.push_back(bar.get());
    return bars;
}

// Where every bar and note of the score stands.
std::vector<Rect> Layout(const CVantraDoc& doc) {
    std::vector<Rect> rects;
    for (const auto& staff : doc.m_staffs) {
        rects.push_back(staff->m_rect);
        for (const auto& bar : staff->m_bars) {
            rects.push_back(bar->m_rect);
            for (const auto& note : bar->m_notes) rects.push_back(note->m_rect);
        }
    }
    return rects;
}

// The score as shown is laid out: Enter (lay the score out again) moves
// nothing. Enter is then pressed, so the test goes on from the same place.
void ExpectLaidOut(ScoreViewWidget& view, const char* after) {
    SCOPED_TRACE(after);
    view.viewport()->repaint();
    const std::vector<Rect> shown = Layout(view.View().GetDocument());
    Key(view.viewport(), Qt::Key_Return);
    view.viewport()->repaint();
    EXPECT_EQ(shown, Layout(view.View().GetDocument())) << "Enter moved bars or notes";
}

// The bars of a staff stand edge to edge inside it, none narrower than a
// tenth of the widest, and the notes of each bar one after another.
void ExpectBarsFit(const CStaff& staff, const char* after) {
    SCOPED_TRACE(after);
    int widest = 0;
    for (const CBar* bar : Bars(staff)) widest = std::max(widest, bar->m_rect.Width());
    for (const CBar* bar : Bars(staff)) {
        EXPECT_GE(bar->m_rect.Width(), widest / 10) << "a bar with almost no width";
        EXPECT_LE(bar->m_rect.right, staff.m_rect.right) << "a bar past the staff's end";
        int x = bar->m_rect.left;
        for (const auto& note : bar->m_notes) {
            if (note->IsGraceNote()) continue;
            EXPECT_GT(note->m_rect.left, x) << "notes on top of each other";
            x = note->m_rect.left;
        }
    }
}

QString StatusText(AppHarness& h, int pane) { return h.App().Frame()->StatusPane(pane)->text(); }

// The caret is put into a bar with a click in its empty middle.
void ClickBar(ScoreViewWidget& view, const CBar& bar) {
    view.viewport()->repaint();
    const Rect box = view.View().LogicalToDevice(bar.m_rect).Normalized();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((box.left + box.right) / 2, box.bottom - 3));
    Settle();
}

// Each test starts the program afresh; most with a new tune in its window,
// the caret in its first bar and the keys going to the score.
class FirstHourTest : public ::testing::Test {
protected:
    void StartWithNewTune() {
        ASSERT_TRUE(h.Start({}));
        view = NewTune(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
};

// ---------------------------------------------------------------- layout

// Every edit leaves the score laid out: a bar inserted at the end of a line
// gets its share of the line, the notes typed into it stand apart, and
// neither needs Enter to come right.
TEST_F(FirstHourTest, EveryEditLeavesTheScoreLaidOut) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    CStaff* staff = FirstStaff(*view);
    ASSERT_NE(staff, nullptr);
    Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (Qt::Key k : {Qt::Key_E, Qt::Key_C, Qt::Key_A, Qt::Key_C}) Key(keys, k);
    ExpectLaidOut(*view, "four quavers");

    // Insert > Bar with the caret in the last bar of the line.
    ClickBar(*view, *Bars(*staff).back());
    ASSERT_EQ(view->View().CurrentBar(), Bars(*staff).back());
    const size_t before = Bars(*staff).size();
    testing::WhenNextDialogShows();  // the Bar Properties sheet: OK
    Key(keys, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Bars(*staff).size(), before + 1);
    ExpectBarsFit(*staff, "a bar inserted at the end of the line");
    ExpectLaidOut(*view, "a bar inserted at the end of the line");

    ClickBar(*view, *Bars(*staff).back());
    for (Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D}) Key(keys, k);
    ExpectBarsFit(*staff, "notes typed into the new bar");
    ExpectLaidOut(*view, "notes typed into the new bar");

    // Ctrl+B, 6: an end repeat on that bar.
    Key(keys, Qt::Key_B, Qt::ControlModifier);
    Key(keys, Qt::Key_6);
    EXPECT_EQ(Bars(*staff).back()->GetBarLineType(), 6);
    ExpectBarsFit(*staff, "an end repeat");
    ExpectLaidOut(*view, "an end repeat");

    // Undo and redo are edits too.
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    ExpectLaidOut(*view, "undo");
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ExpectLaidOut(*view, "redo");
}

// ---------------------------------------------------------------- auto-advance

// A key chord: the keys pressed one after another with their modifiers.
struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

void Press(QWidget* keys, std::initializer_list<Chord> chords) {
    for (const Chord& c : chords) Key(keys, c.key, c.modifiers);
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// With "Auto-advance to next bar when composing" on, a note typed into a
// full bar goes on to the next bar, also after an Undo took notes out of
// the bar during entry (the keys a piper pressed when it overfilled).
TEST_F(FirstHourTest, AutoAdvanceGoesOnAfterAnUndo) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    CStaff* staff = FirstStaff(*view);
    const std::vector<CBar*> bars = Bars(*staff);
    ASSERT_GE(bars.size(), 2u);
    Press(keys, {{Qt::Key_G, kCtrl}, {Qt::Key_G}, {Qt::Key_4, kCtrl}, {Qt::Key_A}, {Qt::Key_E, kCtrl}, {Qt::Key_B},
                 {Qt::Key_8, kCtrl}, {Qt::Key_A}, {Qt::Key_Period}, {Qt::Key_6, kCtrl}, {Qt::Key_B}});
    ASSERT_EQ(bars[0]->m_filledTicks, 32);
    ASSERT_EQ(bars[1]->m_filledTicks, 16);
    Press(keys, {{Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl}});
    ASSERT_EQ(bars[0]->m_filledTicks, 16);
    ASSERT_TRUE(bars[1]->m_notes.IsEmpty());
    Press(keys, {{Qt::Key_E, kCtrl}, {Qt::Key_B}, {Qt::Key_8}, {Qt::Key_Period}, {Qt::Key_B}});
    ASSERT_EQ(bars[0]->m_filledTicks, 32);
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_E, kCtrl}, {Qt::Key_G}, {Qt::Key_C}});
    EXPECT_EQ(bars[0]->m_filledTicks, 32) << "the full bar took the C";
    ASSERT_EQ(bars[1]->m_filledTicks, 8);
    EXPECT_EQ(bars[1]->m_notes.GetTail()->m_pitch, kC);
    EXPECT_EQ(view->View().CurrentBar(), bars[1]);
}

// ---------------------------------------------------------------- a start repeat before a pickup

// A tune's start repeat stands before its pickup, in an empty bar of its
// own (as tunes read from other programs have it): Ctrl+B 7 at the staff's
// start (Home) makes that bar, and Insert > Bar from Home puts the new bar
// before the pickup, where the caret stands. The new bar opens the staff
// with the clef, key and time, which the pickup shows no more; after
// Ctrl+B 7 the caret waits after the repeat, at the pickup. Undo takes the
// bar away and gives the pickup its signatures back, Redo puts the bar
// back.
TEST_F(FirstHourTest, ABarGoesBeforeThePickupFromTheStaffsStart) {
    struct Case {
        const char* what;
        std::vector<Chord> chords;
        bool sheet;        // Insert > Bar shows the Bar Properties sheet
        int lineType;      // the new bar's bar line
        bool caretAfter;   // the caret waits in the pickup, not the new bar
    };
    const std::vector<Case> cases = {
        {"Home, Ctrl+B 7", {{Qt::Key_Home}, {Qt::Key_B, kCtrl}, {Qt::Key_7}}, false, 7, true},
        {"Home, Insert > Bar", {{Qt::Key_Home}, {Qt::Key_B, kCtrl | Qt::ShiftModifier}}, true, 2, false},
    };
    const auto showsSignatures = [](const CBar& bar) {
        return bar.ShowsClef() != 0 || bar.ShowsKeySignature() != 0 || bar.ShowsTimeSignature() != 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a program of its own, started afresh.
        AppHarness h;
        ASSERT_TRUE(h.Start({}));
        ScoreViewWidget* view = NewTune(h);
        ASSERT_NE(view, nullptr);
        CStaff* staff = FirstStaff(*view);
        QWidget* keys = view->viewport();
        Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_E}});
        const std::vector<CBar*> before = Bars(*staff);
        CBar* pickup = before.front();
        ASSERT_EQ(pickup->m_notes.GetCount(), 1);
        if (c.sheet) testing::WhenNextDialogShows();  // the Bar Properties sheet: OK
        for (const Chord& chord : c.chords) Key(keys, chord.key, chord.modifiers);
        Settle();
        std::vector<CBar*> after = Bars(*staff);
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_TRUE(after.front()->HasNoNotes());
        EXPECT_EQ(after.front()->GetBarLineType(), c.lineType);
        EXPECT_EQ(after[1], pickup) << "the new bar stands after the pickup";
        EXPECT_EQ(view->View().CurrentBar(), c.caretAfter ? pickup : after.front());
        EXPECT_TRUE(after.front()->ShowsKeySignature() && after.front()->ShowsTimeSignature());
        EXPECT_FALSE(showsSignatures(*pickup)) << "the pickup shows clef, key or time again";
        ExpectBarsFit(*staff, c.what);
        ExpectLaidOut(*view, c.what);
        Key(keys, Qt::Key_Z, kCtrl);
        EXPECT_EQ(Bars(*staff), before);
        EXPECT_TRUE(pickup->ShowsKeySignature() && pickup->ShowsTimeSignature()) << "undo gives them back";
        Key(keys, Qt::Key_Y, kCtrl);
        after = Bars(*staff);
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after[1], pickup);
        EXPECT_EQ(after.front()->GetBarLineType(), c.lineType);
        EXPECT_FALSE(showsSignatures(*pickup));
    }
}

// Typed in the order a tune is read: Home and Ctrl+B 7 on a new staff, then
// the pickup's note, which goes after the repeat.
TEST_F(FirstHourTest, APickupTypedAfterTheStartRepeatStandsAfterIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    CStaff* staff = FirstStaff(*view);
    Press(keys, {{Qt::Key_Home}, {Qt::Key_B, kCtrl}, {Qt::Key_7}, {Qt::Key_8, kCtrl}, {Qt::Key_A}});
    const std::vector<CBar*> bars = Bars(*staff);
    ASSERT_GE(bars.size(), 2u);
    EXPECT_EQ(bars.front()->GetBarLineType(), 7);
    EXPECT_TRUE(bars.front()->HasNoNotes()) << "the note went before the repeat";
    ASSERT_EQ(bars[1]->m_notes.GetCount(), 1u);
    EXPECT_EQ(bars[1]->m_notes.GetHead()->m_pitch, kA);
}

// ---------------------------------------------------------------- no place for a note

int NoteCount(const CVantraDoc& doc) {
    int count = 0;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) count += static_cast<int>(bar->m_notes.GetCount());
    }
    return count;
}

// Tab at the end of the last staff leaves the caret after it, where no bar
// takes a note: the keys typed there say so and name the way on, and Left
// goes back into the last bar, which takes the note.
TEST_F(FirstHourTest, NotesTypedWhereNoBarTakesThemSaySoInTheStatusBar) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    CStaff* staff = FirstStaff(*view);
    const CVantraDoc& doc = view->View().GetDocument();
    ClickBar(*view, *Bars(*staff).back());
    Key(keys, Qt::Key_Tab);
    ASSERT_EQ(view->View().CurrentStaff(), nullptr) << "Tab at the last bar goes after the last staff";

    struct Case {
        const char* what;
        std::vector<Chord> chords;
    };
    const std::vector<Case> cases = {
        {"a note", {{Qt::Key_C}}},
        {"a forced value", {{Qt::Key_8, kCtrl}}},
        {"an embellishment", {{Qt::Key_E, kCtrl}, {Qt::Key_D}}},
        {"a gracenote", {{Qt::Key_G, kCtrl}, {Qt::Key_E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.App().Frame()->StatusPane(0)->clear();
        for (const Chord& chord : c.chords) Key(keys, chord.key, chord.modifiers);
        EXPECT_EQ(NoteCount(doc), 0);
        const QString said = StatusText(h, 0);
        EXPECT_TRUE(said.contains("after the last staff")) << said.toStdString();
        EXPECT_TRUE(said.contains("Insert > Staff")) << said.toStdString();
    }
    // The message stays until the next key when the key's own status text
    // times out.
    h.App().Keys()->Dispatcher().OnStatusTimer();
    EXPECT_TRUE(StatusText(h, 0).contains("Insert > Staff")) << StatusText(h, 0).toStdString();

    // Home goes to the start of the staff, before its bars.
    Key(keys, Qt::Key_Left);
    ASSERT_EQ(view->View().CurrentBar(), Bars(*staff).back());
    Key(keys, Qt::Key_Home);
    ASSERT_EQ(view->View().CurrentBar(), nullptr);
    Key(keys, Qt::Key_A);
    EXPECT_EQ(NoteCount(doc), 0);
    EXPECT_TRUE(StatusText(h, 0).contains("Right")) << StatusText(h, 0).toStdString();

    // The last bar takes notes until it is full; one more overfills it, as
    // no bar follows, and the status bar says how to add one.
    ClickBar(*view, *Bars(*staff).back());
    Key(keys, Qt::Key_8, kCtrl);
    for (Qt::Key k : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D}) Key(keys, k);
    ASSERT_EQ(Bars(*staff).back()->m_filledTicks, 32);
    Key(keys, Qt::Key_E);
    EXPECT_EQ(Bars(*staff).back()->m_filledTicks, 40);
    EXPECT_TRUE(StatusText(h, 0).contains("Insert > Bar")) << StatusText(h, 0).toStdString();
    // Every further note says it again: the key's own text never hides why.
    h.App().Frame()->StatusPane(0)->clear();
    Key(keys, Qt::Key_F);
    EXPECT_EQ(Bars(*staff).back()->m_filledTicks, 48);
    EXPECT_TRUE(StatusText(h, 0).contains("Insert > Bar")) << StatusText(h, 0).toStdString();
}

// The status bar follows the score through Undo: the message that the
// last bar overfills goes once Edit > Undo (the tool bar's Undo button)
// has taken a note that overfills it away; it stayed, saying the note
// overfilled the bar when the bar was right.
TEST_F(FirstHourTest, UndoingAnOverfillTakesItsMessageFromTheStatusBar) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    CStaff* staff = FirstStaff(*view);
    CBar* last = Bars(*staff).back();
    ClickBar(*view, *last);
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_A}, {Qt::Key_B}, {Qt::Key_C}, {Qt::Key_D}, {Qt::Key_E}, {Qt::Key_F}});
    ASSERT_EQ(last->m_filledTicks, 48);
    ASSERT_TRUE(StatusText(h, 0).contains("overfills")) << StatusText(h, 0).toStdString();

    h.App().UpdateUi();
    auto* undo = h.App().Frame()->findChild<QToolButton*>("UndoButton");
    ASSERT_NE(undo, nullptr);
    for (int filled : {40, 32}) {
        ASSERT_TRUE(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton, Qt::NoModifier, QPoint(6, undo->height() / 2));
        Settle();
        h.App().UpdateUi();
        ASSERT_EQ(last->m_filledTicks, filled);
        EXPECT_EQ(StatusText(h, 2).toStdString(), std::to_string(filled) + " of 32");
    }
    EXPECT_FALSE(StatusText(h, 0).contains("overfills")) << StatusText(h, 0).toStdString();
    // Ctrl+Z from the keyboard, after the next overfilling note, as well.
    Key(keys, Qt::Key_G);
    ASSERT_TRUE(StatusText(h, 0).contains("overfills")) << StatusText(h, 0).toStdString();
    QTest::keyClick(view->window()->windowHandle(), Qt::Key_Z, kCtrl);
    Settle();
    h.App().Keys()->Dispatcher().OnStatusTimer();
    ASSERT_EQ(last->m_filledTicks, 32);
    EXPECT_FALSE(StatusText(h, 0).contains("overfills")) << StatusText(h, 0).toStdString();
}

// A letter typed while a menu is open belongs to the menu: it never writes
// a note into the score under it.
TEST_F(FirstHourTest, KeysTypedInAnOpenMenuNeverReachTheScore) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    const CVantraDoc& doc = view->View().GetDocument();
    QMenuBar* bar = h.App().Frame()->menuBar();
    QAction* play = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == "&Play") play = action;
    }
    ASSERT_NE(play, nullptr);
    bar->setActiveAction(play);
    Settle();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the Play menu did not open";
    for (Qt::Key k : {Qt::Key_C, Qt::Key_D, Qt::Key_E}) QTest::keyClick(popup, k);
    Settle();
    EXPECT_EQ(NoteCount(doc), 0) << "a letter typed in the menu went into the score";
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
}

// ---------------------------------------------------------------- status and panels

QString BeatDuration(AppHarness& h) {
    auto* edit = h.App().Frame()->findChild<QLineEdit*>("NoteBeatDuration");
    return edit != nullptr ? edit->text() : QString("(none)");
}

// Runs the Note Properties sheet (Alt+Enter) on the current note, choosing
// its dots on the Settings page (0 none, 1 dotted), then OK.
bool SetDotsInSheet(QWidget* keys, int dots) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* sheet = qobject_cast<NotePropertiesSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr || !sheet->isVisible()) return;
        poll.stop();
        shown = true;
        QTreeWidget* tree = sheet->Tree();
        const QList<QTreeWidgetItem*> found = tree->findItems("Settings", Qt::MatchExactly);
        if (found.size() != 1) return;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found[0]).center());
        Settle();
        QRadioButton* radio = sheet->SettingsPage()->DotsRadio(dots);
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
        Settle();
        QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    poll.start();
    Key(keys, Qt::Key_Return, Qt::AltModifier);
    static_cast<void>(QTest::qWaitFor([&] { return shown; }, testing::kPatienceMs));
    poll.stop();
    Settle();
    return shown;
}

// The status bar and the Note shortcut panel follow every change of the
// current note: a dot taken off in Note Properties, the Undo that puts it
// back, and an Undo that takes the note away.
TEST_F(FirstHourTest, TheStatusBarAndTheNotePanelFollowEveryChangeOfTheCurrentNote) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_A}, {Qt::Key_Period}});
    CNote* a = view->View().CurrentNote();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_duration, 12);
    EXPECT_TRUE(StatusText(h, 1).contains("Dotted A Quaver")) << StatusText(h, 1).toStdString();
    const QString dotted = BeatDuration(h);
    EXPECT_EQ(dotted.toStdString(), std::to_string(a->m_playLength));

    ASSERT_TRUE(SetDotsInSheet(keys, 0));
    ASSERT_EQ(a->m_duration, 8);
    EXPECT_TRUE(StatusText(h, 1).contains(" A Quaver")) << StatusText(h, 1).toStdString();
    EXPECT_FALSE(StatusText(h, 1).contains("Dotted")) << StatusText(h, 1).toStdString();
    EXPECT_EQ(BeatDuration(h).toStdString(), std::to_string(a->m_playLength));
    EXPECT_NE(BeatDuration(h), dotted);

    Key(keys, Qt::Key_Z, kCtrl);
    ASSERT_EQ(view->View().CurrentNote()->m_duration, 12);
    EXPECT_TRUE(StatusText(h, 1).contains("Dotted A Quaver")) << StatusText(h, 1).toStdString();
    EXPECT_EQ(BeatDuration(h), dotted);

    // B after the A, then Undo: the status bar names the A again.
    Key(keys, Qt::Key_B);
    EXPECT_TRUE(StatusText(h, 1).contains(" B Quaver")) << StatusText(h, 1).toStdString();
    Key(keys, Qt::Key_Z, kCtrl);
    EXPECT_FALSE(StatusText(h, 1).contains(" B ")) << StatusText(h, 1).toStdString();
    EXPECT_TRUE(StatusText(h, 1).contains("Dotted A Quaver")) << StatusText(h, 1).toStdString();
}

// ---------------------------------------------------------------- the wheel over the panes

void Wheel(QWidget* target, QPoint at, int steps) {
    QWheelEvent wheel(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    Settle();
}

// Scrolling the Shortcut Pane with the wheel over its boxes scrolls the
// pane and changes no note; a box that has the focus takes the wheel.
TEST_F(FirstHourTest, TheWheelOverTheShortcutPaneScrollsItAndLeavesTheNoteAlone) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    Press(view->viewport(), {{Qt::Key_8, kCtrl}, {Qt::Key_E}});
    h.App().UpdateUi();
    Settle();
    const CNote* note = view->View().CurrentNote();
    ASSERT_NE(note, nullptr);
    auto* pane = h.App().Frame()->ShortcutPane();
    auto* scroll = pane->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the pane is tall enough to scroll";
    auto* value = h.App().Frame()->findChild<QComboBox*>("NoteValue");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->isEnabled());
    // The staff panel's boxes, at the top, are under the pointer first.
    auto* sample = h.App().Frame()->findChild<QComboBox*>("StaffSample");
    const int shape = note->m_duration;
    const int pitch = note->m_pitch;
    ASSERT_NE(sample, nullptr);
    for (QWidget* box : std::vector<QWidget*>{sample, value}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int before = scroll->verticalScrollBar()->value();
        Wheel(box, box->rect().center(), before == 0 ? 3 : -3);
        EXPECT_NE(scroll->verticalScrollBar()->value(), before) << "the pane did not scroll";
        EXPECT_EQ(note->m_duration, shape);
        EXPECT_EQ(note->m_pitch, pitch);
    }
    EXPECT_EQ(view->View().CurrentNote(), note);
    // With the focus (a click or Tab put it there) the box takes the wheel.
    QApplication::setActiveWindow(h.App().Frame());
    value->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(value->hasFocus());
    const int index = value->currentIndex();
    Wheel(value, value->rect().center(), index > 0 ? -1 : 1);
    EXPECT_NE(value->currentIndex(), index);
}

// ---------------------------------------------------------------- the mouse note tools

// The point of a bar, at a fraction of its width from its left, where a
// note tool enters the pitch.
QPoint PitchPoint(ScoreViewWidget& view, const CBar& bar, double across, int pitch) {
    view.viewport()->repaint();
    const Rect box = view.View().LogicalToDevice(bar.m_rect).Normalized();
    const int x = box.left + static_cast<int>(box.Width() * across);
    for (int y = box.top; y < box.bottom; ++y) {
        if (view.View().PitchAtPoint(Point(x, y)) == pitch) return QPoint(x, y);
    }
    return {};
}

std::vector<int> Pitches(const CBar& bar) {
    std::vector<int> pitches;
    for (const auto& note : bar.m_notes) pitches.push_back(note->m_pitch);
    return pitches;
}

// A click with a note tool enters the note in the bar clicked, where it was
// clicked among the bar's notes, wherever the caret was.
TEST_F(FirstHourTest, ANoteToolEntersTheNoteInTheBarAndAtThePlaceClicked) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    CStaff* staff = FirstStaff(*view);
    const std::vector<CBar*> bars = Bars(*staff);
    ASSERT_GE(bars.size(), 3u);
    ChooseTool(h, "Quaver");
    ASSERT_EQ(view->View().ToolCommand(), 32780);
    ASSERT_EQ(view->View().CurrentBar(), bars[0]) << "the caret starts in the first bar";

    // Into the empty second bar, the third, the second again after its note.
    struct Click {
        int bar;
        double across;
        int pitch;
    };
    for (const Click& c : {Click{1, 0.5, kD}, Click{2, 0.5, kE}, Click{1, 0.9, kA}}) {
        const QPoint at = PitchPoint(*view, *bars[static_cast<size_t>(c.bar)], c.across, c.pitch);
        ASSERT_FALSE(at.isNull());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }
    ASSERT_EQ(Pitches(*bars[1]), (std::vector<int>{kD, kA}));
    // Between the D and the A as drawn.
    view->viewport()->repaint();
    const Rect d = view->View().LogicalToDevice(bars[1]->m_notes.GetHead()->m_rect).Normalized();
    const Rect a = view->View().LogicalToDevice(bars[1]->m_notes.GetTail()->m_rect).Normalized();
    const double between = static_cast<double>((d.right + a.left) / 2 - view->View().LogicalToDevice(bars[1]->m_rect).Normalized().left) /
                           view->View().LogicalToDevice(bars[1]->m_rect).Normalized().Width();
    const QPoint at = PitchPoint(*view, *bars[1], between, kB);
    ASSERT_FALSE(at.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    EXPECT_TRUE(bars[0]->m_notes.IsEmpty());
    EXPECT_EQ(Pitches(*bars[1]), (std::vector<int>{kD, kB, kA}));
    EXPECT_EQ(Pitches(*bars[2]), (std::vector<int>{kE}));
    for (const auto& note : bars[1]->m_notes) EXPECT_EQ(note->m_duration, 8);
    ExpectLaidOut(*view, "notes entered with the mouse");

    // The caret's bar scrolled out of sight: the click still goes where
    // the pointer is, not where the window would scroll the caret to.
    QApplication::setActiveWindow(h.App().Frame());
    view->setFocus(Qt::OtherFocusReason);
    Settle();
    ASSERT_TRUE(view->View().m_bHasFocus);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent zoomIn(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &zoomIn);
        Settle();
    }
    QScrollBar* across = view->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0) << "the line is wider than the window";
    Key(view->viewport(), Qt::Key_Home);
    Key(view->viewport(), Qt::Key_Right);
    ASSERT_EQ(view->View().CurrentBar(), bars[0]);
    across->setValue(across->maximum());
    Settle();
    CBar* last = bars.back();
    const QPoint atLast = PitchPoint(*view, *last, 0.5, kC);
    ASSERT_FALSE(atLast.isNull());
    ASSERT_TRUE(view->viewport()->rect().contains(atLast));
    const int scrolled = across->value();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, atLast);
    Settle();
    EXPECT_EQ(across->value(), scrolled) << "the window scrolled under the click";
    EXPECT_EQ(Pitches(*last), (std::vector<int>{kC}));
    EXPECT_TRUE(bars[0]->m_notes.IsEmpty());
}

// ---------------------------------------------------------------- clicking and dragging notes

QPoint CentreOf(ScoreViewWidget& view, const Rect& logical) {
    const Rect device = view.View().LogicalToDevice(logical).Normalized();
    return QPoint((device.left + device.right) / 2, (device.top + device.bottom) / 2);
}

// Moves the mouse over a point (the hot spot under it lights) and presses
// there, drags by dy pixels and lets go.
void DragBy(QWidget* target, QPoint from, int dy) {
    QTest::mouseMove(target, from + QPoint(1, 0));
    QTest::mouseMove(target, from);
    Settle();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    Settle();
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), from.y() + dy * step / 4),
                         target->mapToGlobal(QPointF(from.x(), from.y() + dy * step / 4)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        Settle();
    }
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), from.y() + dy));
    Settle();
}

// Each gracenote of a doubling is clicked on its own head, and the head of
// a selected note is dragged as that of any other.
TEST_F(FirstHourTest, ClicksAndDragsReachTheNoteUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    // A full first bar, and an F on the top line of the second.
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_E, kCtrl}, {Qt::Key_D}, {Qt::Key_E}, {Qt::Key_C}, {Qt::Key_A},
                 {Qt::Key_B}, {Qt::Key_F}});
    CBar* bar = Bars(*FirstStaff(*view)).front();
    std::vector<CNote*> notes;
    for (const auto& note : bar->m_notes) notes.push_back(note.get());
    ASSERT_EQ(notes.size(), 7u);  // g e f, E, C, A, B
    ASSERT_GE(Bars(*FirstStaff(*view)).size(), 2u);
    CBar* second = Bars(*FirstStaff(*view))[1];
    ASSERT_EQ(second->m_notes.GetCount(), 1u);
    notes.push_back(second->m_notes.GetHead());
    // At 100 %, each gracenote is clicked a little left and right of the
    // middle of its head: the high G stands above the staff's box, and the
    // heads at the staff's top share their pixels with the strip that
    // selects a bar, as does the F of the second bar.
    QComboBox* zoom = h.App().Frame()->ZoomBox();
    zoom->setEditText("100");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    Settle();
    ASSERT_NEAR(view->View().m_fZoomY, 1.34f, 0.01f) << "100 % on the screen";
    view->setFocus();
    for (std::size_t i : {0u, 1u, 2u, 7u}) {
        for (int off : {-2, 2}) {
            SCOPED_TRACE("gracenote " + std::to_string(i) + " at " + std::to_string(off));
            Key(keys, Qt::Key_Escape);
            view->viewport()->repaint();
            const QPoint at = CentreOf(*view, notes[i]->m_hotSpots[0]) + QPoint(off, 0);
            QTest::mouseMove(keys, at);
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
            Settle();
            EXPECT_EQ(view->View().Selection().first, notes[i]);
        }
    }

    // The C is selected; its head is dragged up a line and a space.
    Key(keys, Qt::Key_Escape);
    view->viewport()->repaint();
    CNote* c = notes[4];
    const QPoint head = CentreOf(*view, c->m_hotSpots[0]);
    QTest::mouseMove(keys, head);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, head);
    Settle();
    ASSERT_EQ(view->View().Selection().first, c);
    const int step = std::max(2, view->View().LogicalToDevice(Rect(0, 0, 0, -static_cast<int>(FirstStaff(*view)->m_lineSpace))).Normalized().Height() / 8);
    DragBy(keys, CentreOf(*view, c->m_hotSpots[0]), -2 * step - step / 2);
    const auto fifthPitch = [bar] {
        auto pos = bar->m_notes.GetHeadPosition();
        for (int i = 0; i < 4; ++i) bar->m_notes.GetNext(pos);
        return bar->m_notes.GetAt(pos)->m_pitch;
    };
    EXPECT_GT(fifthPitch(), kC) << "the selected head did not move";
    Key(keys, Qt::Key_Z, kCtrl);
    EXPECT_EQ(fifthPitch(), kC);
}

// A double click on a full bar away from its notes' heads selects the bar
// (its sheet then opens with Alt+Enter); on a head it selects the note.
TEST_F(FirstHourTest, ADoubleClickInAFullBarSelectsTheBar) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_D}, {Qt::Key_E}, {Qt::Key_C}, {Qt::Key_A}, {Qt::Key_B}, {Qt::Key_F},
                 {Qt::Key_E}});
    CBar* bar = Bars(*FirstStaff(*view)).front();
    ASSERT_GE(bar->m_notes.GetCount(), 4u);
    Key(keys, Qt::Key_Escape);
    view->viewport()->repaint();
    // Under the stems, between two notes' heads: inside the notes' slots.
    const Rect box = view->View().LogicalToDevice(bar->m_rect).Normalized();
    CNote* second = std::next(bar->m_notes.begin())->get();
    const Rect slot = view->View().LogicalToDevice(second->m_rect).Normalized();
    const QPoint below((slot.left + slot.right) / 2, box.bottom - 3);
    ASSERT_TRUE(slot.PtInRect(Point(below.x(), below.y()))) << "the point lies in a note's slot";
    QTest::mouseDClick(keys, Qt::LeftButton, Qt::NoModifier, below);
    Settle();
    EXPECT_EQ(view->View().Selection().kind, CVantraView::kKindBars);
    EXPECT_EQ(view->View().Selection().first, bar);
    Key(keys, Qt::Key_Escape);
    view->viewport()->repaint();
    QTest::mouseDClick(keys, Qt::LeftButton, Qt::NoModifier, CentreOf(*view, second->m_hotSpots[0]));
    Settle();
    EXPECT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
}

// ---------------------------------------------------------------- embellishments

// Notes typed as semiquavers are made quavers with their selection and 8:
// the gracenotes of their embellishments keep their own shapes.
TEST_F(FirstHourTest, AValueKeyOnSelectedNotesLeavesTheirGracenotes) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    Press(keys, {{Qt::Key_6, kCtrl}, {Qt::Key_E, kCtrl}, {Qt::Key_D}, {Qt::Key_C}, {Qt::Key_G, kCtrl}, {Qt::Key_E},
                 {Qt::Key_A}});
    CBar* bar = Bars(*FirstStaff(*view)).front();
    std::vector<std::pair<int, int>> graces;  // duration and shape of each gracenote
    for (const auto& note : bar->m_notes) {
        if (note->IsGraceNote()) graces.emplace_back(note->m_duration, note->m_shape);
    }
    ASSERT_EQ(graces.size(), 4u);  // the doubling's three, the E
    // The bar's notes selected, as a band over them selects them.
    view->View().SelectNoteRun(bar->m_notes.GetHead(), static_cast<int>(bar->m_notes.GetCount()));
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
    ASSERT_EQ(view->View().Selection().count, static_cast<int>(bar->m_notes.GetCount()));
    Key(keys, Qt::Key_8);
    std::vector<std::pair<int, int>> after;
    for (const auto& note : bar->m_notes) {
        if (note->IsGraceNote()) after.emplace_back(note->m_duration, note->m_shape);
        else EXPECT_EQ(note->m_duration, 8) << "a melody note kept its value";
    }
    EXPECT_EQ(after, graces) << "a gracenote took the quaver's shape";
    Key(keys, Qt::Key_Z, kCtrl);
    for (const auto& note : bar->m_notes) {
        if (!note->IsGraceNote()) {
            EXPECT_EQ(note->m_duration, 4);
        }
    }
}

// The context menu's Embellishment submenu shows each embellishment with
// the keys that write it, as the menu bar shows its commands' keys.
TEST_F(FirstHourTest, TheEmbellishmentSubmenuShowsEachOnesKeys) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    view->viewport()->repaint();
    const Rect box = view->View().LogicalToDevice(Bars(*FirstStaff(*view)).front()->m_rect).Normalized();
    const QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->menu() == nullptr || action->text() != "Embellishment") continue;
            for (QAction* item : action->menu()->actions()) shown << item->text();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, keys->mapToGlobal(at));
    QApplication::sendEvent(keys, &event);
    Settle();
    ASSERT_FALSE(shown.isEmpty()) << "no Embellishment submenu";
    for (const char* expected : {"Doubling\tCtrl+E, D", "Thumb doubling\tCtrl+E, Shift+D", "Birl\tCtrl+E, B",
                                 "G grip\tCtrl+E, Shift+G", "Taorluath\tCtrl+E, T", "D throw\tCtrl+E, W"}) {
        EXPECT_TRUE(shown.contains(expected)) << expected << " in " << shown.join(" | ").toStdString();
    }
    for (const QString& item : shown) EXPECT_TRUE(item.contains("\tCtrl+E, ")) << item.toStdString();
}

// ---------------------------------------------------------------- playing

// A note clicked is selected, and Play starts at the caret, not at a
// selection: F5 says so and what to do, and after Escape it plays.
TEST_F(FirstHourTest, PlayWithASelectionSaysWhatToDo) {
    ASSERT_NO_FATAL_FAILURE(StartWithNewTune());
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_A}, {Qt::Key_B}, {Qt::Key_C}});
    view->viewport()->repaint();
    const CNote* b = Bars(*FirstStaff(*view)).front()->m_notes.GetAt(
        Bars(*FirstStaff(*view)).front()->m_notes.FindIndex(1));
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, CentreOf(*view, b->m_hotSpots[0]));
    Settle();
    ASSERT_EQ(view->View().Selection().first, b);
    for (Qt::Key key : {Qt::Key_F5}) {
        h.App().Frame()->StatusPane(0)->clear();
        Key(keys, key);
        EXPECT_EQ(h.playback.plays, 0);
        EXPECT_TRUE(StatusText(h, 0).contains("Escape")) << StatusText(h, 0).toStdString();
    }
    Key(keys, Qt::Key_Escape);
    Key(keys, Qt::Key_F5);
    EXPECT_EQ(h.playback.plays, 1);
}

// Without a sound device the start-up notice says playback is silent, once
// the window is drawn (the device is tried then); the first Play says it
// again, as it is long gone by then.
TEST_F(FirstHourTest, TheFirstSilentPlaySaysThereIsNoSound) {
    h.playback.silent = "No sound device could be opened: playback runs silently.";
    ASSERT_TRUE(h.Start({}));
    for (int i = 0; i < 5; ++i) testing::Settle();
    EXPECT_EQ(StatusText(h, 0).toStdString(), h.playback.silent) << "at start-up";
    view = NewTune(h);
    ASSERT_NE(view, nullptr);
    keys = view->viewport();
    Press(keys, {{Qt::Key_8, kCtrl}, {Qt::Key_A}, {Qt::Key_B}});
    ClickBar(*view, *Bars(*FirstStaff(*view)).back());
    ASSERT_FALSE(StatusText(h, 0).contains("No sound device")) << "the keys' texts took its place";
    Key(keys, Qt::Key_F5);
    ASSERT_EQ(h.playback.plays, 1);
    EXPECT_EQ(StatusText(h, 0).toStdString(), h.playback.silent);
    h.App().Keys()->Dispatcher().OnStatusTimer();
    EXPECT_EQ(StatusText(h, 0).toStdString(), h.playback.silent) << "it stays until the next key";
}

}  // namespace
}  // namespace vantra

// Edits a piper makes with the keys and the mouse in a new tune: dot-cut
// pairs typed one after another, notes deleted with their embellishments,
// endings keyed at the end of a full line, and what the keys armed before a
// note placed with the mouse. Real key presses and clicks on the score
// window, then the score is checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QAction>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ElidedLabel.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::TypeKeys;

constexpr int kLowG = 4, kA = 5, kB = 6, kC = 7, kD = 8, kE = 9, kF = 10, kHighG = 11, kHighA = 12;

// A note's pitch and written duration, to compare bars as a list.
struct Written {
    int pitch;
    int duration;
    bool dotted;
    bool operator==(const Written&) const = default;
};

void PrintTo(const Written& w, std::ostream* os) {
    *os << "{" << w.pitch << ", " << w.duration << (w.dotted ? " dotted" : "") << "}";
}

// The melody notes of a bar (gracenotes left out).
std::vector<Written> Melody(const CBar& bar) {
    std::vector<Written> notes;
    for (const auto& note : bar.m_notes) {
        if (!note->IsGraceNote()) notes.push_back({note->m_pitch, note->m_duration, note->IsDotted() != 0});
    }
    return notes;
}

// Every note of a bar, gracenotes too.
std::vector<Written> Notes(const CBar& bar) {
    std::vector<Written> notes;
    for (const auto& note : bar.m_notes) notes.push_back({note->m_pitch, note->m_duration, note->IsDotted() != 0});
    return notes;
}

// The program started afresh with a new tune of one staff (2/4, four bars),
// the caret in its first bar and the keys going to the score.
class KeyedEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
        for (const auto& staff : view->View().GetDocument().m_staffs) {
            if (!staff->IsTitleStaff() && this->staff == nullptr) this->staff = staff.get();
        }
        ASSERT_NE(staff, nullptr);
    }

    // Puts the caret into a bar with a click in its empty middle.
    void ClickBar(const CBar& bar) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint((box.left + box.right) / 2, box.bottom - 3));
        Settle();
    }

    QString Status() { return h.App().Frame()->StatusPane(0)->text(); }

    // The point of a bar at a share of its width across where the mouse
    // enters the pitch; null when none does.
    QPoint PitchPoint(const CBar& bar, double across, int pitch) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        const int x = box.left + static_cast<int>(box.Width() * across);
        for (int y = box.top; y < box.bottom; ++y) {
            if (view->View().PitchAtPoint(Point(x, y)) == pitch) return QPoint(x, y);
        }
        return {};
    }

    // Rests the mouse on a toolbar button until the message line shows the
    // prompt; false when it never does.
    bool Hover(QToolButton& button, const QString& prompt) {
        MainFrame* window = h.App().Frame();
        QTest::mouseMove(keys, QPoint(5, keys->height() / 2));
        QTest::mouseMove(window, button.mapTo(window, button.rect().center()));
        QTest::mouseMove(&button, button.rect().center());
        return QTest::qWaitFor([&] { return Status().startsWith(prompt); }, testing::kPatienceMs);
    }

    // Clicks a note's head with the pointer, the pointer coming to it first
    // (so its head lights, as under a real mouse).
    void ClickHead(const CNote& note) { testing::ClickNoteHead(*view, note); }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    CStaff* staff = nullptr;
};

// ---------------------------------------------------------------- dot-cut pairs

// Every Dot Cut typed after a note dots it and cuts the note typed next,
// also when the pair before it was keyed just before (three pairs of
// semiquavers in a row are three dotted semiquavers, each with its
// demisemiquaver); and every Cut Dot cuts the note before it and dots the
// next one.
TEST_F(KeyedEditsTest, EveryDotCutPairsTheNoteBeforeItWithTheNext) {
    struct Case {
        const char* keys;
        std::vector<Written> bar;
    };
    const std::vector<Case> cases = {
        {"Ctrl+6 Ctrl+G Shift+G E Ctrl+. D C Ctrl+. B A Ctrl+. G",
         {{kE, 6, true}, {kD, 2, false}, {kC, 6, true}, {kB, 2, false}, {kA, 6, true}, {kLowG, 2, false}}},
        {"Ctrl+6 E Ctrl+Shift+. D C Ctrl+Shift+. B",
         {{kE, 2, false}, {kD, 6, true}, {kC, 2, false}, {kB, 6, true}}},
    };
    CBar* bar = staff->GetFirstBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_NE(bar, nullptr);
        ClickBar(*bar);
        ASSERT_EQ(view->View().CurrentBar(), bar);
        TypeKeys(keys, c.keys);
        EXPECT_EQ(Melody(*bar), c.bar);
        bar = staff->GetNextBar(bar);
    }
}

// ---------------------------------------------------------------- deleting

// A melody note clicked on its head is selected with its embellishment:
// Delete takes the doubling's gracenotes with it (they used to stay and
// join the next note's embellishment) and Undo brings both back. A click
// on a gracenote's own head still selects that gracenote alone.
TEST_F(KeyedEditsTest, DeleteTakesTheClickedNoteWithItsEmbellishment) {
    TypeKeys(keys, "Ctrl+8 A Ctrl+E D E Ctrl+G G C");
    CBar& bar = *staff->GetFirstBar();
    const std::vector<int> typed = testing::BarPitches(&bar);
    ASSERT_EQ(typed.size(), 7u) << "A, the doubling's three gracenotes, E, a G gracenote and C";
    std::vector<CNote*> notes;
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    ASSERT_EQ(notes[4]->m_pitch, kE);
    Key(keys, Qt::Key_Escape);

    ClickHead(*notes[4]);
    EXPECT_EQ(view->View().Selection().first, notes[1]) << "the selection starts at the doubling";
    Key(keys, Qt::Key_Delete);
    EXPECT_EQ(testing::BarPitches(&bar), (std::vector<int>{typed[0], typed[5], typed[6]}));
    TypeKeys(keys, "Ctrl+Z");
    EXPECT_EQ(testing::BarPitches(&bar), typed) << "Undo brings the note and its doubling back";

    // A gracenote's own head selects it alone.
    Key(keys, Qt::Key_Escape);
    notes.clear();
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    ClickHead(*notes[2]);
    EXPECT_EQ(view->View().Selection().first, notes[2]);
    EXPECT_EQ(view->View().Selection().count, 1);
}

// A click with the pointer selects the same whether or not a move came
// before it (the mouse's own clicks come after one, which lights the head;
// a click that none came before found no head lit): a melody note with its
// embellishment, on its head or beside it, and a gracenote on its own head
// alone. (Without the move the melody note was selected alone, and beside
// its head always; a gracenote's head selected its embellishment.)
TEST_F(KeyedEditsTest, AClickSelectsTheSameWhetherOrNotTheMouseMovedFirst) {
    TypeKeys(keys, "Ctrl+8 A Ctrl+E D E C Escape");
    CBar& bar = *staff->GetFirstBar();
    std::vector<CNote*> notes;
    for (const auto& note : bar.m_notes) notes.push_back(note.get());
    ASSERT_EQ(notes.size(), 6u) << "A, the doubling's three gracenotes, E, C";
    ASSERT_EQ(notes[4]->m_pitch, kE);
    view->viewport()->repaint();
    const auto centre = [&](const Rect& logical) {
        const Rect r = view->View().LogicalToDevice(logical).Normalized();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const Rect bottom = view->View().LogicalToDevice(bar.m_rect).Normalized();
    struct Case {
        const char* where;
        QPoint at;
        CNote* first;
        int count;
    };
    const std::vector<Case> cases = {
        {"the E's head", centre(notes[4]->m_hotSpots[0]), notes[1], 4},
        {"beside the E's head", QPoint(centre(notes[4]->m_hotSpots[0]).x(), bottom.bottom - 2), notes[1], 4},
        {"the doubling's E gracenote's head", centre(notes[2]->m_hotSpots[0]), notes[2], 1},
    };
    for (const Case& c : cases) {
        for (const bool moved : {true, false}) {
            SCOPED_TRACE(std::string(c.where) + (moved ? ", the mouse moved to it" : ", no move before"));
            Key(keys, Qt::Key_Escape);
            QTest::mouseMove(keys, QPoint(3, keys->height() - 3));
            if (moved) QTest::mouseMove(keys, c.at);
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, c.at);
            Settle();
            EXPECT_EQ(view->View().Selection().first, c.first);
            EXPECT_EQ(view->View().Selection().count, c.count);
        }
    }
}

// The Delete tool's click takes what Delete takes after a click with the
// pointer: a doubled D with its doubling, a gracenote clicked on its own
// head alone. One Undo puts back exactly what was there. (The doubling
// stayed behind, and Undo brought back another note in front of it.)
TEST_F(KeyedEditsTest, TheDeleteToolTakesTheNoteClickedWithItsEmbellishment) {
    TypeKeys(keys, "Ctrl+4 A Ctrl+E D D");
    CBar& bar = *staff->GetFirstBar();
    const std::vector<Written> typed = Notes(bar);
    ASSERT_EQ(typed, (std::vector<Written>{{kA, 16, false}, {11, 1, false}, {kD, 1, false}, {kE, 1, false},
                                           {kD, 16, false}}));
    Key(keys, Qt::Key_Escape);
    struct Case {
        const char* what;
        int note;
        std::vector<Written> left;
    };
    const std::vector<Case> cases = {
        {"the D", 4, {typed[0]}},
        {"the doubling's D gracenote", 2, {typed[0], typed[1], typed[3], typed[4]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ChooseTool(h, "Delete");
        ClickHead(*bar.m_notes.GetAt(bar.m_notes.FindIndex(c.note)));
        EXPECT_EQ(Notes(bar), c.left);
        TypeKeys(keys, "Ctrl+Z");
        EXPECT_EQ(Notes(bar), typed) << "one Undo";
        Key(keys, Qt::Key_Escape);
    }
}

// The pitches of a staff's notes, bar after bar.
std::vector<int> StaffPitches(const CStaff& staff) {
    std::vector<int> pitches;
    for (const auto& bar : staff.m_bars) {
        for (int pitch : testing::BarPitches(bar.get())) pitches.push_back(pitch);
    }
    return pitches;
}

// Shift+Home with the caret in the middle of a bar selects from the caret
// back to the bar's start, and Delete leaves the notes after the caret; a
// second Shift+Home goes on to the line's start. Shift+End takes the notes
// after the caret to the bar's end, and then to the line's end. One Undo
// brings every note back.
TEST_F(KeyedEditsTest, ShiftHomeAndEndFromTheMiddleOfABarTakeTheNotesOnTheirSide) {
    TypeKeys(keys, "Ctrl+8 A B C D E F G A B C");
    const std::vector<int> typed = StaffPitches(*staff);
    ASSERT_EQ(typed.size(), 10u);
    const CBar* bar2 = staff->GetNextBar(staff->GetFirstBar());
    ASSERT_NE(bar2, nullptr);
    ASSERT_EQ(bar2->m_notes.GetCount(), 4u);
    const CNote* second = std::next(bar2->m_notes.begin())->get();
    auto without = [&](size_t from, size_t to) {
        std::vector<int> left(typed.begin(), typed.begin() + static_cast<long>(from));
        left.insert(left.end(), typed.begin() + static_cast<long>(to), typed.end());
        return left;
    };
    struct Case {
        const char* name;
        Qt::Key key;
        int presses;
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {"Shift+Home, Delete", Qt::Key_Home, 1, without(4, 6)},
        {"Shift+Home twice, Delete", Qt::Key_Home, 2, without(0, 6)},
        {"Shift+End, Delete", Qt::Key_End, 1, without(6, 8)},
        {"Shift+End twice, Delete", Qt::Key_End, 2, without(6, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeKeys(keys, "Escape Home");
        for (int i = 0; i < 12 && view->View().CurrentNote() != second; ++i) Key(keys, Qt::Key_Right);
        ASSERT_EQ(view->View().CurrentNote(), second) << "the caret after the second note of bar 2";
        for (int i = 0; i < c.presses; ++i) Key(keys, c.key, Qt::ShiftModifier);
        Key(keys, Qt::Key_Delete);
        EXPECT_EQ(StaffPitches(*staff), c.left);
        TypeKeys(keys, "Ctrl+Z");
        ASSERT_EQ(StaffPitches(*staff), typed) << "one Undo brings every note back";
    }
}

// A tune opening with a start repeat and a pickup: the 5th note of the
// first full bar clicked, Shift+Home selects that bar's notes up to it and
// no more, so Delete leaves the repeat, the pickup and the notes after the
// click; a second Shift+Home reaches back over the pickup and the repeat.
// Each time one Undo gives back the very score that was there (the saved
// file byte for byte: no clef, key or time left in the middle of the line)
// and its ABC carries no header field inside the tune.
TEST_F(KeyedEditsTest, ShiftHomeFromAClickedNoteStopsAtItsBarsStartAndUndoGivesBackTheScore) {
    TypeKeys(keys, "Home Ctrl+B 7 Ctrl+4 E Tab Ctrl+6 A B C D E F G A Ctrl+8 B C D E");
    const CVantraDoc& doc = view->View().GetDocument();
    std::vector<CBar*> bars;
    for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    ASSERT_GE(bars.size(), 3u);
    // The repeat's bar, the pickup's, then the first full bar.
    ASSERT_EQ(bars[0]->GetBarLineType(), CBar::kBarLineLeftRepeat);
    CBar& full = *bars[2];
    ASSERT_EQ(Melody(full).size(), 8u);
    const std::string saved = doc.SaveNativeBytes(SaveType::Current);
    const std::vector<int> typed = StaffPitches(*staff);
    const size_t before = typed.size() - StaffPitches(*staff).size() +
                          testing::BarPitches(bars[0]).size() + testing::BarPitches(bars[1]).size();
    struct Case {
        const char* name;
        int presses;
        std::vector<int> left;
        size_t barsLeft;
    };
    std::vector<int> afterFifth(typed.begin() + static_cast<long>(before + 5), typed.end());
    std::vector<int> keptOpening(typed.begin(), typed.begin() + static_cast<long>(before));
    keptOpening.insert(keptOpening.end(), afterFifth.begin(), afterFifth.end());
    const std::vector<Case> cases = {
        {"Shift+Home", 1, keptOpening, bars.size()},
        {"Shift+Home twice", 2, afterFifth, bars.size() - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(keys, Qt::Key_Escape);
        ClickHead(*std::next(full.m_notes.begin(), 4)->get());
        for (int i = 0; i < c.presses; ++i) Key(keys, Qt::Key_Home, Qt::ShiftModifier);
        Key(keys, Qt::Key_Delete);
        EXPECT_EQ(StaffPitches(*staff), c.left);
        EXPECT_EQ(staff->m_bars.GetCount(), c.barsLeft);
        if (c.presses == 1) { EXPECT_EQ(staff->GetFirstBar()->GetBarLineType(), CBar::kBarLineLeftRepeat); }
        TypeKeys(keys, "Ctrl+Z");
        view->viewport()->repaint();
        EXPECT_EQ(StaffPitches(*staff), typed);
        EXPECT_TRUE(doc.SaveNativeBytes(SaveType::Current) == saved) << "Undo gives back the score byte for byte";
        // File > Export as ABC.
        const std::string name = std::string("undone-") + std::to_string(c.presses) + ".abc";
        h.dialogs.saveAnswers.push_back({(h.folder / name).string(), 3});
        h.App().ExecuteCommand(appcmd::kExport);
        Settle();
        const std::string abc = testing::ReadAll(h.folder / name);
        const size_t body = abc.find("\nK:");
        ASSERT_NE(body, std::string::npos);
        for (const char* field : {"\nL:", "\nM:", "\nQ:", "\nK:"}) {
            EXPECT_EQ(abc.find(field, body + 1), std::string::npos) << field << " inside the tune:\n" << abc;
        }
    }
}

// ---------------------------------------------------------------- endings

uint16_t EndingOf(const CBar& bar) {
    return bar.m_notes.IsEmpty() ? 0 : static_cast<uint16_t>(bar.m_notes.GetHead()->m_markWord & 0xFFFF);
}

// Ctrl+B Shift+1 after the last note of the line's last bar, full, with no
// bar after it: the status bar says how to add a bar, and the next note,
// which overfills the bar, takes the ending with it. Undo takes the note
// and the "1" away in one step, and the same keys then arm the ending
// afresh for the next note.
TEST_F(KeyedEditsTest, AnEndingKeyedAtTheEndOfAFullLineGoesWithItsNote) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    ASSERT_EQ(bars.size(), 4u);
    TypeKeys(keys, "Ctrl+8 A B C D E F G A B C D E F G A B");
    CBar& last = *bars.back();
    ASSERT_EQ(last.m_notes.GetCount(), 4u);
    ASSERT_EQ(last.m_filledTicks, last.m_capacity);
    ASSERT_EQ(view->View().CurrentNote(), last.m_notes.GetTail());

    TypeKeys(keys, "Ctrl+B Shift+!");
    EXPECT_TRUE(Status().contains("Ctrl+Shift+B")) << Status().toStdString();
    EXPECT_EQ(EndingOf(last), 0) << "the ending waits for its note";
    Key(keys, Qt::Key_C);
    ASSERT_EQ(last.m_notes.GetCount(), 5u) << "the note overfills the bar";
    EXPECT_NE(EndingOf(last), 0) << "the ending came with its note";

    TypeKeys(keys, "Ctrl+Z");
    EXPECT_EQ(last.m_notes.GetCount(), 4u);
    EXPECT_EQ(EndingOf(last), 0) << "Undo took the ending with the note";
    EXPECT_FALSE(Status().contains("ending on this bar")) << "the message went with the ending";
    for (const auto& note : last.m_notes) EXPECT_EQ(note->m_markWord & 0xFFFF, 0u) << "no ending mark left";

    TypeKeys(keys, "Ctrl+B Shift+!");
    EXPECT_TRUE(Status().contains("next note")) << Status().toStdString();
    Key(keys, Qt::Key_C);
    EXPECT_NE(EndingOf(last), 0) << "the same keys armed the ending again";

    // On a bar of notes the keys mark it at once, and Undo leaves none of
    // its notes marked.
    ClickBar(*bars[0]);
    ASSERT_EQ(view->View().CurrentBar(), bars[0]);
    TypeKeys(keys, "Ctrl+B Shift+!");
    ASSERT_NE(EndingOf(*bars[0]), 0);
    TypeKeys(keys, "Ctrl+Z");
    for (const auto& note : bars[0]->m_notes) EXPECT_EQ(note->m_markWord & 0xFFFF, 0u) << "an ending mark left";
}

// ---------------------------------------------------------------- overfilled bars

// A note that overfills a bar says so in the status bar, not only with a
// beep that a machine without sound never gives: a note typed after the
// last note of a full bar gone back to with the arrow keys, and a quaver
// placed with the mouse in a full bar. The line keeps saying it while notes
// go on into that bar. (Only the beep told of these.)
TEST_F(KeyedEditsTest, ANoteThatOverfillsABarSaysSoInTheStatusBar) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    ASSERT_GE(bars.size(), 3u);
    TypeKeys(keys, "Ctrl+8 A B C D E F G A B C D E");
    ASSERT_EQ(bars[1]->m_filledTicks, bars[1]->m_capacity);
    const QString notice = "Full bar: the note overfills it";

    for (int i = 0; i < 12 && view->View().CurrentNote() != bars[1]->m_notes.GetTail(); ++i) Key(keys, Qt::Key_Left);
    ASSERT_EQ(view->View().CurrentNote(), bars[1]->m_notes.GetTail()) << "the caret after bar 2's last note";
    EXPECT_FALSE(Status().startsWith(notice));
    Key(keys, Qt::Key_C);
    ASSERT_EQ(bars[1]->m_notes.GetCount(), 5u) << "the note went into the full bar";
    EXPECT_TRUE(Status().startsWith(notice)) << Status().toStdString();
    Key(keys, Qt::Key_D);
    EXPECT_TRUE(Status().startsWith(notice)) << "after the next note too: " << Status().toStdString();
    TypeKeys(keys, "Ctrl+Z Ctrl+Z");
    EXPECT_FALSE(Status().startsWith(notice)) << "Undo takes the notice with the notes";

    testing::ChooseTool(h, "Quaver");
    const QPoint at = PitchPoint(*bars[0], 0.95, kE);
    ASSERT_FALSE(at.isNull());
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    ASSERT_EQ(bars[0]->m_notes.GetCount(), 5u) << "the quaver went into the full bar";
    EXPECT_TRUE(Status().startsWith(notice)) << Status().toStdString();
}

// A retyped note undone leaves its bar full as before. A note typed into
// that bar, wherever the caret came to it (a click after its last note, a
// click on a note and Escape, the arrow keys), goes in after the caret,
// overfilling it and saying so; the bars after it keep their notes. (The
// bar stayed marked to pass notes on from when the retype left it short,
// and the note went on through the full bars after it into the empty one.)
TEST_F(KeyedEditsTest, ANoteTypedIntoABarARetypeLeftFullStaysInIt) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    ASSERT_EQ(bars.size(), 4u);
    TypeKeys(keys, "Ctrl+8 A B C D E F G A B C D E");
    const std::vector<int> typed = StaffPitches(*staff);
    ASSERT_EQ(typed.size(), 12u);
    CBar& bar = *bars[1];
    const std::vector<int> second = testing::BarPitches(&bar);
    struct Case {
        const char* how;
        std::function<void()> come;
        std::vector<int> after;  // bar 2 with the D typed
    };
    const auto clickBarEnd = [&] {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        const QPoint at(box.right - 4, box.bottom - 3);
        QTest::mouseMove(keys, at);
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    };
    const auto clickSecondNote = [&] {
        ClickHead(**std::next(bar.m_notes.begin()));
        Key(keys, Qt::Key_Escape);
    };
    const auto arrowsToTheEnd = [&] {
        ClickBar(*bars[3]);
        for (int i = 0; i < 12 && view->View().CurrentNote() != bar.m_notes.GetTail(); ++i) Key(keys, Qt::Key_Left);
    };
    const std::vector<Case> cases = {
        {"a click after its last note", clickBarEnd, {second[0], second[1], second[2], second[3], kD}},
        {"a click on its second note, Escape", clickSecondNote, {second[0], second[1], kD, second[2], second[3]}},
        {"the arrow keys to its last note", arrowsToTheEnd, {second[0], second[1], second[2], second[3], kD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ClickHead(**std::next(bar.m_notes.begin()));
        TypeKeys(keys, "Ctrl+6 C");
        ASSERT_LT(bar.m_filledTicks, bar.m_capacity) << "the semiquaver C leaves the bar short";
        TypeKeys(keys, "Ctrl+Z Ctrl+8");
        ASSERT_EQ(StaffPitches(*staff), typed);
        c.come();
        Key(keys, Qt::Key_D);
        EXPECT_EQ(testing::BarPitches(&bar), c.after);
        EXPECT_EQ(testing::BarPitches(bars[2]), std::vector<int>(typed.begin() + 8, typed.end()));
        EXPECT_TRUE(bars[3]->m_notes.IsEmpty());
        EXPECT_TRUE(Status().startsWith("Full bar: the note overfills it")) << Status().toStdString();
        TypeKeys(keys, "Ctrl+Z");
        ASSERT_EQ(StaffPitches(*staff), typed);
    }
}

// A note passed on from the bar being typed goes on through the full bars
// typed after it into the first bar with room, at its start, without a
// word of overfilling. A full bar Undo gave back its last note, the caret
// at its end, is still being typed and passes the note on too. The last
// bar of the line, full, has nowhere to pass a note: it takes it and says
// so. (The note stopped in the first full bar after the one being typed.)
TEST_F(KeyedEditsTest, ANotePassedOnGoesThroughFullBarsIntoTheFirstWithRoom) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    ASSERT_EQ(bars.size(), 4u);
    ClickBar(*bars[1]);
    TypeKeys(keys, "Ctrl+8 E F G A");
    // Bar 3 typed full, its last note dotted and the dot undone.
    ClickBar(*bars[2]);
    TypeKeys(keys, "B C D E . Ctrl+Z");
    ASSERT_EQ(bars[2]->m_filledTicks, bars[2]->m_capacity);
    ASSERT_EQ(view->View().CurrentNote(), bars[2]->m_notes.GetTail());
    ClickBar(*bars[0]);
    TypeKeys(keys, "A B C D");
    ASSERT_EQ(testing::BarPitches(bars[0]), (std::vector<int>{kA, kB, kC, kD}));

    Key(keys, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(testing::BarPitches(bars[0]), (std::vector<int>{kA, kB, kC, kD})) << "the bar being typed passed it on";
    EXPECT_EQ(testing::BarPitches(bars[1]), (std::vector<int>{kE, kF, kLowG, kA}));
    EXPECT_EQ(testing::BarPitches(bars[2]), (std::vector<int>{kB, kC, kD, kE}));
    EXPECT_EQ(testing::BarPitches(bars[3]), std::vector<int>{kHighA}) << "in the first bar with room";
    EXPECT_FALSE(Status().contains("overfills")) << Status().toStdString();
    TypeKeys(keys, "Shift+G");
    EXPECT_EQ(testing::BarPitches(bars[3]), (std::vector<int>{kHighA, kHighG})) << "the next note follows it there";

    TypeKeys(keys, "C D");
    ASSERT_EQ(bars[3]->m_filledTicks, bars[3]->m_capacity);
    Key(keys, Qt::Key_E);
    EXPECT_EQ(testing::BarPitches(bars[3]), (std::vector<int>{kHighA, kHighG, kC, kD, kE}));
    EXPECT_TRUE(Status().startsWith("The bar is full and no bar follows it")) << Status().toStdString();

    // The message is longer than the status bar's message pane: it ends in
    // "…" where the pane ends, and the mouse resting on it shows it whole.
    auto* pane = dynamic_cast<ElidedLabel*>(h.App().Frame()->StatusPane(0));
    ASSERT_NE(pane, nullptr);
    ASSERT_GT(pane->fontMetrics().horizontalAdvance(Status()), pane->contentsRect().width());
    const QString shown = pane->ShownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(Status().startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(pane->fontMetrics().horizontalAdvance(shown), pane->contentsRect().width());
    const QPoint inside = pane->rect().center();
    QHelpEvent rest(QEvent::ToolTip, inside, pane->mapToGlobal(inside));
    QApplication::sendEvent(pane, &rest);
    EXPECT_EQ(QToolTip::text(), Status());
    QToolTip::hideText();
}

// ---------------------------------------------------------------- the mouse after the keys

// A doubling (Ctrl+E D) and a Dot Cut keyed before a note placed with the
// Quaver tool go on that note, as on a note typed: the bars clicked hold
// what the same keys typed into the bars before them. One Undo takes the
// clicked note away with its doubling.
TEST_F(KeyedEditsTest, WhatTheKeysArmedGoesOnTheNextNotePlacedWithTheMouse) {
    std::vector<CBar*> bars;
    for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    ASSERT_EQ(bars.size(), 4u);
    TypeKeys(keys, "Ctrl+8 A Ctrl+E D E");
    ClickBar(*bars[1]);
    TypeKeys(keys, "A Ctrl+. B");
    ASSERT_EQ(Notes(*bars[0]).size(), 5u);
    ASSERT_EQ(Notes(*bars[1]).size(), 2u);

    testing::ChooseTool(h, "Quaver");
    const auto click = [&](const CBar& bar, double across, int pitch) {
        const QPoint at = PitchPoint(bar, across, pitch);
        ASSERT_FALSE(at.isNull());
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    };
    click(*bars[2], 0.3, kA);
    TypeKeys(keys, "Ctrl+E D");
    click(*bars[2], 0.7, kE);
    EXPECT_EQ(Notes(*bars[2]), Notes(*bars[0])) << "the doubling went on the clicked E";
    click(*bars[3], 0.3, kA);
    TypeKeys(keys, "Ctrl+.");
    click(*bars[3], 0.7, kB);
    EXPECT_EQ(Notes(*bars[3]), Notes(*bars[1])) << "the clicked B is the dotted A's cut partner";

    // Undo the B, the Dot Cut and the A, then the E with its doubling in
    // one step.
    TypeKeys(keys, "Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Z");
    EXPECT_EQ(Notes(*bars[2]), (std::vector<Written>{{kA, 8, false}}));
    TypeKeys(keys, "Ctrl+Y");
    EXPECT_EQ(Notes(*bars[2]), Notes(*bars[0])) << "Redo brings both back";
}

// ---------------------------------------------------------------- greyed fields

// With a note selected the Shortcut pane's Tempo field is greyed: a click
// on it does nothing, and "100" typed after it reaches no note (the 1 made
// the selected note a gracenote), nor do letters. A click back on the
// score gives the keys to it again.
TEST_F(KeyedEditsTest, KeysTypedAfterAClickOnAGreyedFieldReachNoNote) {
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testing::kPatienceMs));
    view->setFocus();
    TypeKeys(keys, "Ctrl+8 A B");
    CBar& bar = *staff->GetFirstBar();
    ASSERT_EQ(bar.m_notes.GetCount(), 2u);
    ClickHead(*bar.m_notes.GetTail());
    ASSERT_TRUE(view->View().Selection().IsActive());
    auto* tempo = h.App().Frame()->findChild<QLineEdit*>("StaffTempo");
    ASSERT_NE(tempo, nullptr);
    ASSERT_TRUE(tempo->isVisible()) << "the Shortcut pane shows the Tempo field";
    ASSERT_TRUE(QTest::qWaitFor([tempo] { return !tempo->isEnabled(); }, testing::kPatienceMs))
        << "the Tempo field is greyed with a note selected";
    const std::vector<Written> before = Notes(bar);

    QTest::mouseClick(tempo, Qt::LeftButton, Qt::NoModifier, tempo->rect().center());
    Settle();
    EXPECT_TRUE(view->View().Selection().IsActive()) << "the click changed nothing";
    for (const Qt::Key k : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_C}) {
        QTest::keyClick(window, k);
        Settle();
    }
    EXPECT_EQ(Notes(bar), before) << "a key typed after the click reached the score";

    // A click on the score gives it the keys back: C replaces the selection.
    ClickHead(*bar.m_notes.GetTail());
    Key(keys, Qt::Key_C);
    EXPECT_EQ(bar.m_notes.GetTail()->m_pitch, kC);
}

// ---------------------------------------------------------------- passing prompts

// The prompt of the greyed Play button, shown while the mouse rests on it,
// goes with the next action, the mouse still on the button: Escape, a tool
// chosen or a note typed (it stayed in the message line through all
// three).
TEST_F(KeyedEditsTest, AGreyedButtonsPromptGoesWithTheNextAction) {
    TypeKeys(keys, "Ctrl+8 A B C Shift+Left Shift+Left");
    ASSERT_TRUE(view->View().m_bTracking) << "notes are selected";
    h.App().UpdateUi();
    MainFrame* window = h.App().Frame();
    QAction* play = h.App().Router().Action(appcmd::kPlay);
    ASSERT_FALSE(play->isEnabled());
    QToolButton* button = nullptr;
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        if (b->defaultAction() == play && b->isVisible()) button = b;
    }
    ASSERT_NE(button, nullptr) << "the Play toolbar shows Play";
    const QString why = "Play and Create Wave File start at the caret";

    ASSERT_TRUE(Hover(*button, why)) << Status().toStdString();
    Key(keys, Qt::Key_Escape);
    EXPECT_FALSE(Status().startsWith(why)) << "after Escape";
    TypeKeys(keys, "Shift+Left");
    h.App().UpdateUi();
    ASSERT_TRUE(Hover(*button, why)) << Status().toStdString();
    testing::ChooseTool(h, "Quaver");
    EXPECT_FALSE(Status().startsWith(why)) << "after a tool was chosen";
    Key(keys, Qt::Key_Escape);
    TypeKeys(keys, "Shift+Left");
    h.App().UpdateUi();
    ASSERT_TRUE(Hover(*button, why)) << Status().toStdString();
    Key(keys, Qt::Key_D);
    EXPECT_FALSE(Status().startsWith(why)) << "after a note was typed";
}

}  // namespace
}  // namespace vantra

// Editing and undoing gives back the very score that was there: random
// runs of edits undone and redone through the keys and the mouse of the
// score window, over tunes of the bagpipe corpus, over fixtures of the
// repository and over a band score typed here. The runs of deletions
// (notes, bars, staffs; with a selection and at the caret) and of bars added
// at the ends of lines and filled are the narrow ones; the wide run takes
// every kind of edit the window offers: typing and retyping, drags of
// heads, stems and tuplet ends, Delete, Backspace and the Delete tool, cut
// and paste, staffs, bars and titles inserted, the sheets' OK with and
// without a change, Ctrl+M, Shift+Enter and Ctrl+Enter. After every Undo
// the score saves to the bytes it saved to before the step, every staff
// and bar stands where it stood then and the window draws every bar line
// as it drew it then (a band line's bar lines run from the pipes down
// through the drums), after every Redo to the bytes, the places and the
// bar lines after it, and undoing everything gives back the file that was
// opened, byte for byte; an edit that changes the score or what is drawn
// makes exactly one step; after every edit, Undo and Redo the bar numbers
// the score keeps are those a numbering of the whole score gives. Every tune that fails is named, not only the first.
// The runs are seeded and reproducible; VANTRA_UNDO_TUNES and
// VANTRA_UNDO_STEPS widen them, VANTRA_UNDO_SEED gives the first tune's
// seed (each next tune the next), VANTRA_UNDO_ONLY runs only the tunes whose
// file name holds its text (with the seeds they have in the whole run), and
// VANTRA_UNDO_DUMP names a folder for the two scores of the last failed
// comparison; VANTRA_UNDO_PATHS writes every run's path of edits out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenuBar>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/KeptBarNumbers.h"
#include "app/ui/tests/SavedBytesDifference.h"
#include "controls/EditSpin.h"
#include "prefs/TitlePage.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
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

int EnvCount(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}



// The steps in a window's history that Ctrl+Z takes back one by one (blocks
// joined to the one before them go with it).
int UndoSteps(ScoreViewWidget& view) {
    const auto& history = view.View().History();
    if (history == nullptr) return 0;
    int steps = 0;
    for (const auto& block : history->undo.Blocks()) steps += block->m_bJoinsPrevious ? 0 : 1;
    return steps;
}

// What a random run may do.
enum class Vocabulary {
    Deletions,        // notes, bars and staffs deleted
    DeletionsAndBars, // and bars added at the ends of lines and filled
    Everything,       // every kind of edit the window offers
};

// One tune open in the score window, edited at random.
class RandomEdits {
public:
    // idleMs: how long the program is left to its timers (the caret's
    // blink, the idle update of menus and toolbars) before every key of the
    // run and after every edit, as a loaded machine leaves it between
    // events; none when 0.
    RandomEdits(AppHarness& h, CVantraDoc& doc, ScoreViewWidget& view, unsigned seed, Vocabulary vocabulary,
                int idleMs = 0)
        : m_h(h), m_doc(doc), m_view(view), m_keys(view.viewport()), m_random(seed), m_vocabulary(vocabulary),
          m_seed(seed), m_idleMs(idleMs) {}

    // The score as the window shows it, saved.
    std::string Saved() {
        m_h.App().Frame()->grab();
        return m_doc.SaveNativeBytes(SaveType::Current);
    }

    // Where each staff and bar stands on the score's pages (the window
    // scrolls over them), in score order: a staff as "staff n" ("nd" for
    // drums), its bars after it.
    struct Place {
        std::string name;
        Rect rect;
    };
    std::vector<Place> Places() const {
        std::vector<Place> places;
        int number = 0;
        for (const auto& staff : m_doc.m_staffs) {
            const std::string name = "staff " + std::to_string(++number) + (staff->IsDrumStaff() ? "d" : "");
            places.push_back({name, staff->m_rect});
            int bar = 0;
            for (const auto& each : staff->m_bars) {
                places.push_back({name + " bar " + std::to_string(++bar), each->m_rect});
            }
        }
        return places;
    }

    // The first staff or bar that stands elsewhere than expected, or that
    // is missing or more; empty when every place is the same.
    static std::string PlacesDifference(const std::vector<Place>& expected, const std::vector<Place>& actual) {
        const auto text = [](const Rect& r) {
            return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
                   std::to_string(r.bottom) + ")";
        };
        for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
            if (expected[i].name != actual[i].name) return expected[i].name + " is now " + actual[i].name;
            if (expected[i].rect != actual[i].rect) {
                return expected[i].name + " stands at " + text(actual[i].rect) + ", not " + text(expected[i].rect);
            }
        }
        if (expected.size() != actual.size()) {
            return std::to_string(actual.size()) + " staffs and bars, not " + std::to_string(expected.size());
        }
        return {};
    }

    // The bar lines as the window draws them.
    std::vector<DrawnBarLine> Drawn() { return testing::DrawnBarLines(m_view); }

    // Runs the steps, then undoes everything, redoes everything and undoes
    // everything again; the first failure ends the run and is kept.
    void Run(int steps) {
        m_states.push_back(Saved());
        m_places.push_back(Places());
        m_drawn.push_back(Drawn());
        m_settings.push_back(Settings());
        m_done = 0;
        for (int step = 0; step < steps && !Failed(); ++step) {
            const int roll = Pick(10);
            if (roll < 2 && m_done > 0) Undo();
            else if (roll < 3 && m_done + 1 < static_cast<int>(m_states.size())) Redo();
            else if (m_vocabulary == Vocabulary::Everything) AnyEdit();
            else if (m_vocabulary == Vocabulary::DeletionsAndBars && roll < 7) InsertAtLineEnd();
            else Delete();
        }
        // Everything undone with Ctrl+Z, redone from the Redo list and
        // undone from the Undo list, a few lines at a time (their own
        // draw, so that the edits above take the same path with or
        // without them).
        while (m_done > 0 && !Failed()) Undo();
        std::mt19937 lines(m_random());
        while (m_done + 1 < static_cast<int>(m_states.size()) && !Failed()) FromList(true, 1 + static_cast<int>(lines() % 3));
        while (m_done > 0 && !Failed()) FromList(false, 1 + static_cast<int>(lines() % 3));
    }

    bool Failed() const { return !m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }
    // What was done, in order (the path the seed gave).
    const std::string& Log() const { return m_log; }

private:
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(std::max(n, 1))); }

    template <class List>
    auto PickFrom(const List& list) -> decltype(list.GetHead()) {
        if (list.IsEmpty()) return nullptr;
        return list.GetAt(list.FindIndex(static_cast<size_t>(Pick(static_cast<int>(list.GetCount())))));
    }

    CStaff* PickMusicStaff() {
        std::vector<CStaff*> staffs;
        for (const auto& staff : m_doc.m_staffs) {
            if (!staff->IsTitleStaff() && !staff->m_bars.IsEmpty()) staffs.push_back(staff.get());
        }
        return staffs.empty() ? nullptr : staffs[static_cast<size_t>(Pick(static_cast<int>(staffs.size())))];
    }

    // A note of a music staff that is drawn (its head has a place), or null.
    CNote* PickShownNote(bool pipesOnly = false) {
        for (int tries = 0; tries < 8; ++tries) {
            CStaff* staff = PickMusicStaff();
            if (staff == nullptr) return nullptr;
            if (pipesOnly && !staff->IsPipeStaff()) continue;
            CBar* bar = PickFrom(staff->m_bars);
            CNote* note = PickFrom(bar->m_notes);
            if (note != nullptr && !note->m_hotSpots[0].Normalized().IsRectEmpty() && Shows(note->m_hotSpots[0])) {
                return note;
            }
        }
        return nullptr;
    }

    // Whether a logical rectangle lies in the window's viewport, so that a
    // click can reach it; the view scrolls to the caret's note first.
    bool Shows(const Rect& logical) {
        const Rect device = m_view.View().LogicalToDevice(logical).Normalized();
        return m_keys->rect().contains(QPoint((device.left + device.right) / 2, (device.top + device.bottom) / 2));
    }

    QPoint CentreOf(const Rect& logical) {
        const Rect device = m_view.View().LogicalToDevice(logical).Normalized();
        return QPoint((device.left + device.right) / 2, (device.top + device.bottom) / 2);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Idle();
        testing::Key(m_keys, key, modifiers);
    }

    void Idle() {
        if (m_idleMs > 0) QTest::qWait(m_idleMs);
    }

    // Puts the caret on a note and scrolls it into sight, as the arrow keys
    // bring a user to it.
    void CaretOn(CNote* note) {
        CVantraView& view = m_view.View();
        Press(Qt::Key_Escape);
        view.SetCurrentStaff(note->GetBar()->GetStaff());
        view.SetCurrentBar(note->GetBar());
        view.SetCurrentNote(note);
        m_view.viewport()->repaint();
        testing::Settle();
    }

    // A deletion of notes, bars or staffs.
    void Delete() {
        CVantraView& view = m_view.View();
        CStaff* staff = PickMusicStaff();
        if (staff == nullptr) return;
        CBar* bar = PickFrom(staff->m_bars);
        CNote* note = PickFrom(bar->m_notes);
        const int what = Pick(10);
        std::string did;
        // The staff is named before the step: a deleted staff is gone after it.
        const std::string where = "(" + std::to_string(staff->GetStaffNumber()) + (staff->IsDrumStaff() ? "d" : "") + ")";
        Press(Qt::Key_Escape);
        if (what < 4 && note != nullptr) {
            const int count = 1 + Pick(4);
            view.SelectNoteRun(note, count);
            did = "notes";
            Press(Qt::Key_Delete);
        } else if (what < 6 && note != nullptr) {
            view.SetCurrentStaff(staff);
            view.SetCurrentBar(bar);
            view.SetCurrentNote(note);
            const bool back = Pick(2) == 0;
            did = back ? "Backspace" : "Delete";
            Press(back ? Qt::Key_Backspace : Qt::Key_Delete);
        } else if (what < 9) {
            if (!SelectBars(*staff, *bar, 1 + Pick(3))) return;
            did = "bars";
            Press(Qt::Key_Delete);
        } else {
            if (!SelectStaff(*staff)) return;
            did = "staff";
            Press(Qt::Key_Delete);
        }
        Record(did + where);
    }

    bool SelectBars(CStaff& staff, CBar& bar, int count) {
        CVantraView& view = m_view.View();
        CBar* last = &bar;
        for (int i = count - 1; i > 0 && staff.GetNextBar(last) != nullptr; --i) last = staff.GetNextBar(last);
        Rect band = view.LogicalToDevice(bar.m_rect).Normalized();
        const Rect end = view.LogicalToDevice(last->m_rect).Normalized();
        band = Rect(band.left + 1, band.top + 1, end.right - 1, band.top + 2);
        view.EndTracking(false);
        return view.SelectBand(band, {&staff, &staff}, CVantraView::kKindBars);
    }

    bool SelectStaff(CStaff& staff) {
        CVantraView& view = m_view.View();
        const Rect box = view.LogicalToDevice(staff.m_rect).Normalized();
        view.EndTracking(false);
        view.SelectStaffAt(Point(box.left + 2, (box.top + box.bottom) / 2));
        return view.Selection().IsActive();
    }

    // Two bars added at a line's last bar with Insert > Bar (Ctrl+Shift+B
    // and OK) from the caret after its last note, a second ending keyed
    // first now and then, and notes typed into the new bar the caret waits
    // in: a full line sends the bars on to a new line. Each key that changed
    // the score is a step of its own.
    void InsertAtLineEnd() {
        CVantraView& view = m_view.View();
        CStaff* staff = PickMusicStaff();
        // A title grown for an ending typed under it keeps its new height
        // through Undo (titles only grow): the lines under titles are left
        // out here.
        if (staff == nullptr || staff->IsDrumStaff() || UnderTitle(*staff)) return;
        Press(Qt::Key_Escape);
        view.SetCurrentStaff(staff);
        view.SetCurrentBar(staff->GetLastBar());
        view.SetCurrentNote(staff->GetLastBar()->m_notes.GetTail());
        if (Pick(2) == 0) {
            // On a bar with room the ending goes on the current note at once.
            testing::TypeKeys(m_keys, "Ctrl+B Shift+@");
            Record("ending");
        }
        for (int bar = 0; bar < 2; ++bar) {
            testing::WhenNextDialogShows();
            testing::TypeInWindow(&m_view, "Ctrl+Shift+B");
            m_keys->setFocus();
            Record("bar");
        }
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F}) {
            Press(key);
            Record("note");
        }
    }

    bool UnderTitle(const CStaff& staff) const {
        const CStaff* above = nullptr;
        for (const auto& each : m_doc.m_staffs) {
            if (each.get() == &staff) return above != nullptr && above->IsTitleStaff();
            above = each.get();
        }
        return false;
    }

    // ---------------------------------------------------------------- every edit

    void AnyEdit() {
        using Edit = void (RandomEdits::*)();
        static constexpr Edit kEdits[] = {
            &RandomEdits::Delete,          &RandomEdits::TypeNote,       &RandomEdits::RetypeNote,
            &RandomEdits::DragHandle,      &RandomEdits::DragHandle,     &RandomEdits::DeleteTool,
            &RandomEdits::CutAndPaste,     &RandomEdits::InsertFromMenu, &RandomEdits::InsertBar,
            &RandomEdits::SheetOk,         &RandomEdits::ManualBeam,     &RandomEdits::EnterModes,
            &RandomEdits::RetypeTwiceThenDrag, &RandomEdits::SaveAs,
        };
        (this->*kEdits[Pick(static_cast<int>(std::size(kEdits)))])();
    }

    // A letter typed after a note: a new note of that pitch.
    void TypeNote() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        CaretOn(note);
        TypeLetter("type ");
    }

    // A note clicked and a letter typed over it.
    void RetypeNote() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        Press(Qt::Key_Escape);
        testing::ClickNoteHead(m_view, *note);
        TypeLetter("retype ");
    }

    // A pitch letter from A to G pressed, the step recorded as what did it.
    void TypeLetter(const std::string& did) {
        const int letter = Pick(7);
        Press(static_cast<Qt::Key>(Qt::Key_A + letter));
        Record(did + static_cast<char>('A' + letter));
    }

    // A note clicked and typed over, the new note clicked and typed over
    // again, then another note's head dragged a step: three steps, each
    // taken back and given again on its own.
    void RetypeTwiceThenDrag() {
        RetypeNote();
        CNote* typed = m_view.View().CurrentNote();
        if (typed == nullptr || Failed()) return;
        m_view.viewport()->repaint();
        testing::Settle();
        if (typed->m_hotSpots[0].Normalized().IsRectEmpty() || !Shows(typed->m_hotSpots[0])) return;
        Press(Qt::Key_Escape);
        testing::ClickNoteHead(m_view, *typed);
        TypeLetter("retype again ");
        if (Failed()) return;
        CNote* other = PickShownNote(true);
        if (other != nullptr && other != m_view.View().CurrentNote()) DragHandle(other, 0, 1);
    }

    // File > Save As under a new name: the score and its history stay as
    // they were.
    void SaveAs() {
        // A name of this run's own: a file another tune's run saved is not
        // there to be replaced, whichever tunes ran before.
        const fs::path path =
            m_h.folder / ("Saved as " + std::to_string(m_seed) + "-" + std::to_string(++m_saves) + ".vt3");
        m_h.dialogs.saveAnswers.push_back({path.string(), testing::ScriptedFileDialogs::kProposedType});
        if (!testing::ClickMenuItem(m_h.App().Frame()->menuBar(), "&File", "Save &As...")) return;
        testing::Settle();
        m_keys->setFocus();
        m_log += " Save As";
        Record("(the Save As)");
    }

    // A note's head or stem dragged up or down, or a tuplet's end dragged
    // along its bar, with the mouse: over the handle (it lights), press,
    // move in steps, release.
    void DragHandle() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        int spot = Pick(3);
        DragHandle(note, spot, 1 + Pick(2));
    }

    // The handle spot (0 the head, 1 the stem, 2 a tuplet's end) of note
    // dragged by steps of the staff.
    void DragHandle(CNote* note, int spot, int steps) {
        if (note->m_hotSpots[static_cast<size_t>(spot)].Normalized().IsRectEmpty()) spot = 0;
        Press(Qt::Key_Escape);
        m_view.viewport()->repaint();
        const Rect handle = note->m_hotSpots[static_cast<size_t>(spot)];
        if (!Shows(handle)) return;
        const QPoint from = CentreOf(handle);
        const int line = std::max(2, m_view.View().LogicalToDevice(Rect(0, 0, 0, -static_cast<int>(note->GetBar()->GetStaff()->m_lineSpace))).Normalized().Height() / 8);
        const int by = steps * line * (Pick(2) == 0 ? 1 : -1);
        const QPoint to = spot == 2 ? from + QPoint(by * 3, 0) : from + QPoint(0, by);
        QTest::mouseMove(m_keys, from + QPoint(1, 0));
        QTest::mouseMove(m_keys, from);
        testing::Settle();
        QTest::mousePress(m_keys, Qt::LeftButton, Qt::NoModifier, from);
        testing::Settle();
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = QPointF(from) + QPointF(to - from) * step / 4.0;
            QMouseEvent move(QEvent::MouseMove, at, m_keys->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_keys, &move);
            testing::Settle();
        }
        QTest::mouseRelease(m_keys, Qt::LeftButton, Qt::NoModifier, to);
        testing::Settle();
        static const char* const kNames[] = {"drag head", "drag stem", "drag tuplet end"};
        Record(kNames[spot]);
    }

    // The Delete tool of the Tools bar, a click on a note, the pointer back.
    void DeleteTool() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        Press(Qt::Key_Escape);
        testing::ChooseTool(m_h, "Delete");
        testing::ClickNoteHead(m_view, *note);
        Record("Delete tool");
        testing::ChooseTool(m_h, "Pointer");
    }

    // A run of notes cut (Ctrl+X) or copied (Ctrl+C), pasted after
    // another note (Ctrl+V).
    void CutAndPaste() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        Press(Qt::Key_Escape);
        m_view.View().SelectNoteRun(note, 1 + Pick(3));
        const bool cut = Pick(2) == 0;
        Press(cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
        if (cut) Record("cut");
        CNote* at = PickShownNote();
        if (at == nullptr || Failed()) return;
        CaretOn(at);
        Press(Qt::Key_V, Qt::ControlModifier);
        Record("paste");
    }

    // Insert > Staff (its sheet's OK), Direct Staff or Title (its sheet's OK)
    // with the caret on a staff, from the menu bar.
    void InsertFromMenu() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        CaretOn(note);
        static const char* const kItems[] = {"&Staff", "Direct St&aff", "&Title"};
        const int which = Pick(3);
        QPointer<QTimer> watch;
        if (which != 1) watch = testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                                                   [](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
        const bool clicked = testing::ClickMenuItem(m_h.App().Frame()->menuBar(), "&Insert", kItems[which]);
        testing::Settle();
        if (watch) watch->stop();
        m_keys->setFocus();
        if (clicked) Record(std::string("Insert ") + kItems[which]);
    }

    // Insert > Bar (Ctrl+Shift+B and its sheet's OK) with the caret on a note.
    void InsertBar() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        CaretOn(note);
        QPointer<QTimer> watch = testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                                                    [](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
        testing::TypeInWindow(&m_view, "Ctrl+Shift+B");
        if (watch) watch->stop();
        m_keys->setFocus();
        Record("Insert Bar");
    }

    // Alt+Enter on a selected note, bar, staff or title, and OK: unchanged,
    // or a title given another line space.
    void SheetOk() {
        CStaff* staff = PickMusicStaff();
        if (staff == nullptr) return;
        Press(Qt::Key_Escape);
        std::string did;
        std::function<void(QDialog&)> change;
        const int what = Pick(4);
        if (what == 0) {
            CNote* note = PickShownNote();
            if (note == nullptr) return;
            testing::ClickNoteHead(m_view, *note);
            did = "Note Properties OK";
        } else if (what == 1) {
            if (!SelectBars(*staff, *PickFrom(staff->m_bars), 1)) return;
            did = "Bar Properties OK";
        } else if (what == 2) {
            if (!SelectStaff(*staff)) return;
            did = "Staff Properties OK";
        } else {
            CStaff* title = m_doc.m_staffs.GetHead();
            if (title == nullptr || !title->IsTitleStaff() || !SelectStaff(*title)) return;
            const int space = 25 + Pick(20);
            change = [space](QDialog& sheet) {
                if (auto* page = sheet.findChild<TitlePage*>()) page->HeightEdit()->setText(QString::number(space));
            };
            did = "Title line space " + std::to_string(space);
        }
        QPointer<QTimer> watch = testing::WhenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                                                    [change](QWidget* shown) {
                                                        auto* sheet = static_cast<QDialog*>(shown);
                                                        if (change) change(*sheet);
                                                        sheet->accept();
                                                    });
        QTest::keyClick(m_keys, Qt::Key_Return, Qt::AltModifier);
        testing::Settle();
        if (watch) watch->stop();
        m_keys->setFocus();
        // The staff sheet's OK also gives the score's format for new staffs
        // the shown staff's settings, which its step keeps and Undo gives
        // back, though the staffs stay as they were.
        Record(did);
    }

    // Ctrl+M on a run of notes.
    void ManualBeam() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        Press(Qt::Key_Escape);
        m_view.View().SelectNoteRun(note, 1 + Pick(4));
        Press(Qt::Key_M, Qt::ControlModifier);
        Record("Ctrl+M");
    }

    // Shift+Enter (equal width bars) or Ctrl+Enter (invisible notes shown)
    // with the caret on a note.
    void EnterModes() {
        CNote* note = PickShownNote();
        if (note == nullptr) return;
        CaretOn(note);
        const bool shift = Pick(2) == 0;
        Press(Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::ControlModifier);
        Record(shift ? "Shift+Enter" : "Ctrl+Enter");
    }

    // ---------------------------------------------------------------- the history

    // The steps in the history that an Undo takes back one by one (blocks
    // joined to the one before them go with it).
    int Steps() const { return UndoSteps(m_view); }

    // The settings the sheets give the whole score (the format for new
    // staffs the staff sheet's OK takes from the staff shown): no file
    // keeps them, a step does.
    CEditBlock::ScoreSettings Settings() const {
        return {m_doc.m_defaultFormat, m_doc.m_formatFlags, m_doc.m_notationsText, m_doc.m_staffFonts};
    }

    // The step just taken: an edit that changed the score, where a staff or
    // bar stands, a bar line drawn or the settings for the whole score is
    // one step more in the history, whatever the edit and however many
    // layout steps it caused; one that changed none of them (a sheet's OK
    // with nothing touched, a note typed over with itself) leaves the
    // history as it was, so that no Undo takes back nothing. The states
    // after the undone steps are forgotten, as Redo forgets them.
    void Record(const std::string& did) {
        if (Failed()) return;
        Idle();
        const std::string now = Saved();
        const int steps = Steps();
        // What moved, when the edit moved anything, names where to look.
        const std::string moved = PlacesDifference(m_places[static_cast<size_t>(m_done)], Places());
        const std::vector<DrawnBarLine> drawn = Drawn();
        const std::string redrawn = testing::DrawnBarLinesDifference(m_drawn[static_cast<size_t>(m_done)], drawn);
        const bool changed = now != m_states[static_cast<size_t>(m_done)] || !moved.empty() || !redrawn.empty() ||
                             !(Settings() == m_settings[static_cast<size_t>(m_done)]);
        if (steps == m_done && !changed) return;  // nothing happened
        m_log += " " + did;
        if (steps != m_done + (changed ? 1 : 0)) {
            const std::string& before = m_states[static_cast<size_t>(m_done)];
            Fail(std::to_string(steps - m_done) + " undo steps for one edit" +
                 (changed ? "" : ", which changed nothing") +
                 (now == before ? "" : " (" + SavedBytesDifference(before, now) + ")") +
                 (moved.empty() ? "" : " (" + moved + ")") + (redrawn.empty() ? "" : " (" + redrawn + ")"));
            if (changed) Dump(m_states[static_cast<size_t>(m_done)], now);
            return;
        }
        m_states.resize(static_cast<size_t>(m_done) + 1);
        m_states.push_back(now);
        m_places.resize(static_cast<size_t>(m_done) + 1);
        m_places.push_back(Places());
        m_drawn.resize(static_cast<size_t>(m_done) + 1);
        m_drawn.push_back(drawn);
        m_settings.resize(static_cast<size_t>(m_done) + 1);
        m_settings.push_back(Settings());
        ++m_done;
        ExpectNumbersKept();
    }

    // Several steps at once from the toolbar's Undo or Redo list: it shows
    // one line a step, and the line chosen takes back or gives again that
    // many steps, each whole.
    void FromList(bool redo, int wanted) {
        const int available = redo ? static_cast<int>(m_states.size()) - 1 - m_done : m_done;
        if (available <= 0) return;
        auto* button = m_h.App().Frame()->findChild<QToolButton*>(redo ? "RedoButton" : "UndoButton");
        if (button == nullptr || button->menu() == nullptr) return Fail("no history list on the toolbar");
        QMenu* list = button->menu();
        emit list->aboutToShow();
        const QList<QAction*> lines = list->actions();
        if (lines.size() != available) {
            return Fail(std::string(redo ? "the Redo" : "the Undo") + " list shows " + std::to_string(lines.size()) +
                        " lines for " + std::to_string(available) + " steps");
        }
        const int count = std::min(available, wanted);
        lines[count - 1]->trigger();
        testing::Settle();
        m_keys->setFocus();
        m_done += redo ? count : -count;
        m_log += std::string(redo ? " redo " : " undo ") + std::to_string(count) + " from the list";
        Check();
    }

    void Undo() {
        Press(Qt::Key_Z, Qt::ControlModifier);
        --m_done;
        m_log += " undo";
        Check();
    }

    void Redo() {
        Press(Qt::Key_Y, Qt::ControlModifier);
        ++m_done;
        m_log += " redo";
        Check();
    }

    void Check() {
        const std::string now = Saved();
        const std::string& expected = m_states[static_cast<size_t>(m_done)];
        const std::string moved = PlacesDifference(m_places[static_cast<size_t>(m_done)], Places());
        if (now != expected) {
            // Where the staffs and bars stand tells which edit's layout came back wrong.
            Fail(SavedBytesDifference(expected, now) + (moved.empty() ? "" : "; " + moved));
            Dump(expected, now);
        } else if (!moved.empty()) {
            Fail(moved);
        } else if (const std::string redrawn = testing::DrawnBarLinesDifference(m_drawn[static_cast<size_t>(m_done)], Drawn());
                   !redrawn.empty()) {
            Fail(redrawn);
        } else if (Steps() != m_done) {
            Fail(std::to_string(Steps()) + " steps left to undo, " + std::to_string(m_done) + " expected");
        }
        ExpectNumbersKept();
    }

    // The bar numbers the score keeps after an edit, an Undo or a Redo are
    // those a numbering of the whole score gives.
    void ExpectNumbersKept() {
        if (const std::string numbers = testing::KeptNumbersDifference(m_doc); !numbers.empty()) {
            Fail("the bar numbers kept are not a whole renumbering's: " + numbers);
        }
    }

    // With VANTRA_UNDO_DUMP naming a folder, the two scores of a failed
    // comparison are written there (expected.vt3, actual.vt3) to be opened.
    static void Dump(const std::string& expected, const std::string& actual) {
        const char* folder = std::getenv("VANTRA_UNDO_DUMP");
        if (folder == nullptr || *folder == 0) return;
        std::ofstream(fs::path(folder) / "expected.vt3", std::ios::binary) << expected;
        std::ofstream(fs::path(folder) / "actual.vt3", std::ios::binary) << actual;
    }

    void Fail(const std::string& what) {
        if (!Failed()) m_failure = "after" + m_log + ": " + what;
    }

    AppHarness& m_h;
    CVantraDoc& m_doc;
    ScoreViewWidget& m_view;
    QWidget* m_keys;
    std::mt19937 m_random;
    Vocabulary m_vocabulary;
    std::vector<std::string> m_states;  // the saved score after 0, 1, ... steps
    std::vector<std::vector<Place>> m_places;  // where its staffs and bars stood then
    std::vector<std::vector<DrawnBarLine>> m_drawn;  // the bar lines the window drew then
    std::vector<CEditBlock::ScoreSettings> m_settings;  // the settings for the whole score then
    int m_done = 0;                     // the steps done and not undone
    std::string m_log;                  // what was done, for the failure's message
    std::string m_failure;              // the first failure; empty while none
    int m_saves = 0;                    // the scores saved under new names
    unsigned m_seed;
    int m_idleMs;
};

std::vector<fs::path> Fixtures() {
    const fs::path render = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
    return {render / "pipe-march-2-4.bww", render / "pipe-march-2-4.vt3", render / "drum-march-2-4.vt3"};
}

// Every n-th tune of the corpus, so that a bounded run still reaches over
// all of it.
std::vector<fs::path> CorpusSample(int wanted) {
    const std::vector<fs::path> tunes = testing::CorpusBwwTunes();
    std::vector<fs::path> sample;
    if (tunes.empty()) return sample;
    const size_t step = std::max<size_t>(1, tunes.size() / static_cast<size_t>(wanted));
    for (size_t i = 0; i < tunes.size() && static_cast<int>(sample.size()) < wanted; i += step) sample.push_back(tunes[i]);
    return sample;
}

// One tune's run in the harness's window: the path of edits it took and
// its failure (empty when none).
struct TuneRun {
    std::string path;
    std::string failure;
};

// Runs a copy of tune (closing the edited score may save it) at seed and
// closes it. The run starts from the same state whichever tunes ran before
// it in the harness and however fast the machine is: no start-up splash
// (until its timer closes it, it takes the first key and the first click
// for itself), the window active with the score's view in focus, every
// event the opening posted handled, the clipboard empty.
// folder: where the copy goes (a score opened again from the same place
// comes back where it was left).
TuneRun RunTune(AppHarness& h, const fs::path& folder, const fs::path& tune, unsigned seed, int steps,
                Vocabulary vocabulary, int idleMs = 0) {
    fs::create_directories(folder);
    const fs::path copy = folder / tune.filename();
    testing::CopyAsOwnFile(tune, copy);
    AppDocument* doc = h.App().OpenDocumentFile(copy.string());
    ChildFrame* child = doc != nullptr ? h.App().Frame()->Documents()->ActiveFrame() : nullptr;
    if (child == nullptr) return {{}, "does not open"};
    QApplication::clipboard()->clear();
    SplashWnd::HideSplashScreen();
    EXPECT_NE(testing::FocusViewWindow(child->ScoreView()), nullptr) << "the window does not become active";
    testing::Settle();
    RandomEdits run(h, *doc->Score(), *child->ScoreView(), seed, vocabulary, idleMs);
    run.Run(steps);
    h.App().CloseDocument(doc);
    testing::Settle();
    return {run.Log(), run.Failure()};
}

// Runs each tune and reports every tune whose run failed, each with its
// seed and the steps that led to the failure. seed0: the first tune's seed;
// VANTRA_UNDO_SEED's, or 71, when not given.
void RunOver(const std::vector<fs::path>& tunes, int steps, Vocabulary vocabulary = Vocabulary::Deletions,
             int seed0 = 0) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    frame->resize(1000, 700);
    unsigned seed = static_cast<unsigned>(seed0 > 0 ? seed0 : EnvCount("VANTRA_UNDO_SEED", 71));
    std::vector<std::string> failures;
    int runs = 0;
    const char* only = std::getenv("VANTRA_UNDO_ONLY");
    for (const fs::path& tune : tunes) {
        const std::string name = tune.filename().string() + ", seed " + std::to_string(seed);
        if (only != nullptr && *only != 0 && tune.filename().string().find(only) == std::string::npos) {
            ++seed;  // the other tunes keep the seeds of the whole run
            continue;
        }
        ++runs;
        const TuneRun run = RunTune(h, h.folder.Path(), tune, seed++, steps, vocabulary);
        // With VANTRA_UNDO_PATHS set every run's path is written out, to
        // compare two runs of the same seed.
        if (std::getenv("VANTRA_UNDO_PATHS") != nullptr) std::cerr << name << ":" << run.path << "\n";
        if (!run.failure.empty()) failures.push_back(name + ": " + run.failure);
    }
    // tools/undo-seeds.sh counts the tune runs from the test report.
    ::testing::Test::RecordProperty("tune_runs", runs);
    std::string all;
    for (const std::string& failure : failures) all += "\n  " + failure;
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << runs << " tunes fail:" << all;
}

// The path of edits a seed gives a tune is the seed's and the tune's
// alone: the tune's run as the first in a new window, its run after
// another tune's in the same window (which left its clipboard, its saved
// files and its events behind) and its run with the program left to its
// timers before every key and after every edit (the caret's blink, the idle
// update of menus and toolbars, as on a loaded machine) take the same path,
// and each undoes to the same bytes.
TEST(UndoFidelityTest, ASeedGivesATuneOneAndTheSamePathWhateverRanBeforeAndHoweverFast) {
    struct Case {
        fs::path tune;
        unsigned seed;
        int steps;
        int idleMs;  // the run left to its timers: so long before each key; none when 0
    };
    const fs::path render = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
    // The first step of these: a drag; Save As from the File menu.
    std::vector<Case> cases = {{render / "pipe-march-2-4.bww", 4125, 30, 300},
                               {render / "pipe-march-2-4.vt3", 4109, 30, 0}};
    // A corpus tune whose first step, a drag, once came to nothing when it
    // ran first in its window and moved a head after other tunes.
    for (const fs::path& tune : testing::CorpusBwwTunes()) {
        if (tune.filename() == "Monymusk.bww") cases.push_back({tune, 4125, 60, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tune.filename().string());
        AppHarness h;
        ASSERT_TRUE(h.Start({}));
        h.App().Frame()->resize(1000, 700);
        const TuneRun first = RunTune(h, h.folder / "first", c.tune, c.seed, c.steps, Vocabulary::Everything);
        EXPECT_EQ(first.failure, "");
        RunTune(h, h.folder / "between", render / "drum-march-2-4.vt3", c.seed + 1, c.steps, Vocabulary::Everything);
        const TuneRun after = RunTune(h, h.folder / "after", c.tune, c.seed, c.steps, Vocabulary::Everything);
        EXPECT_EQ(after.path, first.path) << "run after another tune";
        EXPECT_EQ(after.failure, "");
        if (c.idleMs > 0) {
            const TuneRun slow =
                RunTune(h, h.folder / "slow", c.tune, c.seed, c.steps, Vocabulary::Everything, c.idleMs);
            EXPECT_EQ(slow.path, first.path) << "run left to its timers";
            EXPECT_EQ(slow.failure, "");
        }
    }
}

TEST(UndoFidelityTest, RandomDeletionsOfFixturesUndoToTheSameBytes) {
    RunOver(Fixtures(), EnvCount("VANTRA_UNDO_STEPS", 30));
}

// Bars added at the ends of lines and filled, full lines broken to make
// room for them, among the deletions: Undo and Redo still give back the
// same bytes step for step.
TEST(UndoFidelityTest, BarsAddedAtLineEndsAmongDeletionsUndoToTheSameBytes) {
    RunOver(Fixtures(), EnvCount("VANTRA_UNDO_STEPS", 30), Vocabulary::DeletionsAndBars);
}

// The drum march's second drum staff follows the bars of the first. This
// run deletes the first, so that the second opens the tune and shows the
// time signature, then deletes bars after its first bar, which widens and
// lays its notes out after the time signature; undone, the notes of that
// first bar stand where they stood, after no time signature.
TEST(UndoFidelityTest, AFollowingDrumStaffThatOpenedTheTuneForAStepUndoesToTheSameBytes) {
    const fs::path render = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
    RunOver({render / "drum-march-2-4.vt3"}, 30, Vocabulary::Deletions, 73);
}

// A title made taller or shorter by hand, by dragging its bottom edge or
// through the line space on its sheet: Undo gives back the title's height
// and the score's bytes, Redo the edited ones.
TEST(UndoFidelityTest, ATitlesHeightChangedByHandUndoesAndRedoesToTheSameBytes) {
    enum class How { Drag, Sheet };
    struct Case {
        const char* name;
        How how;
        int pixels;          // how far the edge is dragged down
        const char* height;  // the line space typed on the sheet, mm
        const char* first;   // typed on the sheet before, to start from a taller title
    };
    const Case cases[] = {
        {"dragged taller", How::Drag, 40, "", ""},
        {"sheet taller", How::Sheet, 0, "40", ""},
        {"sheet shorter", How::Sheet, 0, "25", "40"},
        {"dragged shorter", How::Drag, -60, "", "40"},
    };
    const fs::path tune = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" / "pipe-march-2-4.vt3";
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    frame->resize(1000, 700);
    frame->show();
    SplashWnd::HideSplashScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = h.folder / tune.filename();
        testing::CopyAsOwnFile(tune, copy);
        AppDocument* doc = h.App().OpenDocumentFile(copy.string());
        ASSERT_NE(doc, nullptr);
        ScoreViewWidget& view = *frame->Documents()->ActiveFrame()->ScoreView();
        CVantraDoc& score = *doc->Score();
        QWidget* keys = view.viewport();
        const auto saved = [&] {
            frame->grab();
            return score.SaveNativeBytes(SaveType::Current);
        };
        CStaff* title = score.m_staffs.GetHead();
        ASSERT_TRUE(title->IsTitleStaff());
        const auto select = [&] {
            const Rect box = view.View().LogicalToDevice(title->m_rect).Normalized();
            const QPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, centre);
            testing::Settle();
            return centre;
        };
        const auto typeLineSpace = [&](const char* height) {
            testing::Properties(view, [&](QDialog& sheet) {
                auto* page = sheet.findChild<TitlePage*>();
                ASSERT_NE(page, nullptr);
                page->HeightEdit()->setText(height);
            });
        };
        if (*c.first != 0) {
            select();
            typeLineSpace(c.first);
        }
        const std::string before = saved();
        const int heightBefore = title->m_rect.top - title->m_rect.bottom;

        const QPoint centre = select();
        ASSERT_EQ(view.View().Selection().kind, CVantraView::kKindTitle);
        if (c.how == How::Drag) {
            const Rect selected = view.View().SelectionDeviceRect();
            const QPoint edge(centre.x(), selected.bottom);
            QTest::mouseMove(keys, edge);
            testing::Settle();
            QTest::mousePress(keys, Qt::LeftButton, Qt::NoModifier, edge);
            testing::Settle();
            ASSERT_TRUE(view.View().IsResizing()) << "the title's bottom edge takes the press";
            const QPoint to(edge.x(), edge.y() + c.pixels);
            QMouseEvent move(QEvent::MouseMove, to, keys->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(keys, &move);
            QTest::mouseRelease(keys, Qt::LeftButton, Qt::NoModifier, to);
        } else {
            typeLineSpace(c.height);
        }
        testing::Settle();
        const std::string edited = saved();
        const int heightEdited = title->m_rect.top - title->m_rect.bottom;
        ASSERT_EQ(c.pixels > 0 || (c.how == How::Sheet && *c.first == 0), heightEdited > heightBefore)
            << "height " << heightBefore << " became " << heightEdited;
        ASSERT_NE(heightEdited, heightBefore);

        ASSERT_TRUE(view.View().CanUndo());
        testing::Key(keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(title->m_rect.top - title->m_rect.bottom, heightBefore);
        EXPECT_TRUE(saved() == before) << "Undo: " << SavedBytesDifference(before, saved());
        testing::Key(keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(title->m_rect.top - title->m_rect.bottom, heightEdited);
        EXPECT_TRUE(saved() == edited) << "Redo: " << SavedBytesDifference(edited, saved());
        h.App().CloseDocument(doc);
        if (::testing::Test::HasFailure()) return;
    }
}

// A line of piobaireachd notes written as abbreviations (a crunluath and
// its kin after their melody notes): its first note clicked, Shift+Right,
// Delete. Ctrl+Z gives the line back, Ctrl+Y takes out the very notes the
// Delete took, not others, and Ctrl+Z again gives the line back.
TEST(UndoFidelityTest, AbbreviatedNotesDeletedAreRedoneAsTheyWereDeleted) {
    AppHarness h;
    const fs::path tune = testing::WriteBwwTune(h.folder / "Crunluaths.bww", "Crunluaths",
                                                {"& LA_4 crunl E_4 D_4 crunlb E_4 !t",
                                                 "& HA_4 pc D_4 pcb LG_4 phcla !t"});
    ASSERT_TRUE(h.Start({tune.string()}));
    MainFrame* frame = h.App().Frame();
    frame->resize(1100, 800);
    frame->show();
    SplashWnd::HideSplashScreen();
    testing::Settle();
    auto* view = frame->findChild<ScoreViewWidget*>();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QWidget* keys = view->viewport();
    CVantraDoc& doc = view->View().GetDocument();
    const std::vector<const CStaff*> music = testing::MusicStaffs(doc);
    ASSERT_EQ(music.size(), 2u);
    const auto saved = [&] {
        frame->grab();
        return doc.SaveNativeBytes(SaveType::Current);
    };
    const std::string before = saved();
    // The first note drawn: the notes an abbreviation stands for are not.
    view->viewport()->repaint();
    const CNote* first = nullptr;
    for (const auto& note : music[1]->GetFirstBar()->m_notes) {
        if (!note->m_hotSpots[0].Normalized().IsRectEmpty()) {
            first = note.get();
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    testing::ClickNoteHead(*view, *first);
    testing::TypeKeys(keys, "Shift+Right");
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
    testing::TypeKeys(keys, "Delete");
    const std::string deleted = saved();
    ASSERT_TRUE(deleted != before);
    testing::TypeKeys(keys, "Ctrl+Z");
    EXPECT_TRUE(saved() == before) << "Undo: " << SavedBytesDifference(before, saved());
    testing::TypeKeys(keys, "Ctrl+Y");
    EXPECT_TRUE(saved() == deleted) << "Redo: " << SavedBytesDifference(deleted, saved());
    testing::TypeKeys(keys, "Ctrl+Z");
    EXPECT_TRUE(saved() == before) << "Undo again: " << SavedBytesDifference(before, saved());
}

// A band score typed here: two pipe lines, drum staffs put under them with
// Insert > Drum Staffs under the Pipes and taps typed into their bars,
// saved as a native score.
fs::path TypedBandScore(const fs::path& folder) {
    const fs::path path = folder / "Typed Band.vt3";
    AppHarness h;
    const fs::path tune = testing::WriteBwwTune(
        h.folder / "Band Tune.bww", "Band Tune",
        {"& sharpf sharpc 2_4 LAr_8 ! gg LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t",
         "& sharpf sharpc LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t"});
    if (!h.Start({tune.string()})) return {};
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    testing::Settle();
    auto* view = h.App().Frame()->findChild<ScoreViewWidget*>();
    if (view == nullptr) return {};
    h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
    testing::Settle();
    view->setFocus();
    QWidget* keys = view->viewport();
    testing::Key(keys, Qt::Key_8, Qt::ControlModifier);
    for (int i = 0; i < 9; ++i) testing::Key(keys, i % 2 == 0 ? Qt::Key_R : Qt::Key_L);
    testing::TypeKeys(keys, "Ctrl+6 R L R L R L");
    h.App().Frame()->grab();
    std::ofstream(path, std::ios::binary) << view->View().GetDocument().SaveNativeBytes(SaveType::Current);
    return path;
}

// Every kind of edit the window offers, at random, over the fixtures and
// a band score typed here: each Undo and Redo gives back the bytes of its
// side of the step.
TEST(UndoFidelityTest, EveryKindOfEditOfFixturesAndABandScoreUndoesToTheSameBytes) {
    testing::TestFolder folder;
    const fs::path band = TypedBandScore(folder.Path());
    ASSERT_FALSE(band.empty()) << "the band score could not be typed";
    std::vector<fs::path> scores = Fixtures();
    scores.push_back(band);
    // What an action changes is measured from its first block: no edit may
    // change the score before it begins one.
    CVantraView::s_checkFirstChange = true;
    CVantraView::s_changedBeforeFirstBlock = 0;
    RunOver(scores, EnvCount("VANTRA_UNDO_STEPS", 40), Vocabulary::Everything);
    CVantraView::s_checkFirstChange = false;
    EXPECT_EQ(CVantraView::s_changedBeforeFirstBlock, 0) << "actions that changed the score before their first block";
}

// A score open in a window of 1000 by 700 pixels, as the random runs open
// theirs: its saved bytes, the places of its staffs and bars, its history.
class OpenScore {
public:
    explicit OpenScore(const fs::path& file) {
        if (!h.Start({})) return;
        frame = h.App().Frame();
        frame->resize(1000, 700);
        frame->show();
        SplashWnd::HideSplashScreen();
        const fs::path copy = h.folder / file.filename();
        testing::CopyAsOwnFile(file, copy);
        doc = h.App().OpenDocumentFile(copy.string());
        if (doc == nullptr) return;
        view = frame->Documents()->ActiveFrame()->ScoreView();
        keys = view->viewport();
        view->setFocus();
        testing::Settle();
    }
    bool Opened() const { return view != nullptr; }
    CVantraDoc& Score() { return *doc->Score(); }
    std::string Saved() {
        frame->grab();
        return Score().SaveNativeBytes(SaveType::Current);
    }
    std::vector<Rect> Places() {
        std::vector<Rect> places;
        for (const auto& staff : Score().m_staffs) {
            places.push_back(staff->m_rect);
            for (const auto& bar : staff->m_bars) places.push_back(bar->m_rect);
        }
        return places;
    }
    std::vector<CStaff*> Music() {
        std::vector<CStaff*> staffs;
        for (const auto& staff : Score().m_staffs) {
            if (!staff->IsTitleStaff()) staffs.push_back(staff.get());
        }
        return staffs;
    }
    // The caret on a staff's first note, as a click on it leaves it.
    void CaretOnFirstNote(CStaff& staff) {
        testing::Key(keys, Qt::Key_Escape);
        view->View().SetCurrentStaff(&staff);
        view->View().SetCurrentBar(staff.GetFirstBar());
        view->View().SetCurrentNote(staff.GetFirstBar()->m_notes.GetHead());
        testing::Settle();
    }

    AppHarness h;
    MainFrame* frame = nullptr;
    AppDocument* doc = nullptr;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
};

// The band score typed in a folder of its own and open in a window as
// OpenScore opens a score; no window when it could not be typed.
struct OpenTypedBand {
    OpenTypedBand() {
        if (const fs::path band = TypedBandScore(folder.Path()); !band.empty()) open.emplace(band);
    }
    bool Opened() const { return open && open->Opened(); }

    testing::TestFolder folder;
    std::optional<OpenScore> open;
};

// The pipe march saved with its first line showing its invisible notes, as
// Ctrl+Enter leaves a line, its bars where the file has them.
fs::path MarchShowingInvisibleNotes(const fs::path& folder) {
    const fs::path path = folder / "Invisible Notes Shown.vt3";
    OpenScore open(fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" / "pipe-march-2-4.vt3");
    if (!open.Opened()) return {};
    CStaff* line = open.Music().front();
    line->m_flags = static_cast<uint16_t>(line->m_flags | CStaff::kFlagShowInvisible);
    std::ofstream(path, std::ios::binary) << open.Score().SaveNativeBytes(SaveType::Current);
    return path;
}

// A score read as it was saved into a window whose zoom sets its bars
// otherwise: Enter on a line lays it out afresh and moves its bars, and
// so does Shift+Enter on a line that shows its invisible notes (its bars
// cannot take equal widths then). That is one step: Ctrl+Z gives back the
// bytes and places read, Ctrl+Y those laid out. The same key again moves
// nothing, makes no step and changes no byte.
TEST(UndoFidelityTest, ALineLaidOutAfreshWithEnterIsOneStepAndOneThatMovesNothingNone) {
    testing::TestFolder folder;
    const fs::path render = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
    struct Case {
        const char* name;
        fs::path file;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Enter", render / "pipe-march-2-4.vt3", Qt::NoModifier},
        {"Shift+Enter, invisible notes shown", MarchShowingInvisibleNotes(folder.Path()), Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        OpenScore open(c.file);
        ASSERT_TRUE(open.Opened());
        CStaff* line = open.Music().front();
        ASSERT_EQ((line->m_flags & CStaff::kFlagShowInvisible) != 0, c.modifiers == Qt::ShiftModifier);
        open.CaretOnFirstNote(*line);
        const std::string read = open.Saved();
        const std::vector<Rect> readPlaces = open.Places();
        const int steps = UndoSteps(*open.view);

        testing::Key(open.keys, Qt::Key_Return, c.modifiers);
        const std::string laidOut = open.Saved();
        const std::vector<Rect> laidOutPlaces = open.Places();
        ASSERT_TRUE(laidOut != read) << "the line stands as it was read";
        EXPECT_EQ(UndoSteps(*open.view), steps + 1);
        EXPECT_FALSE(line->HasEqualWidthBars());

        testing::Key(open.keys, Qt::Key_Return, c.modifiers);
        EXPECT_TRUE(open.Saved() == laidOut) << "again: " << SavedBytesDifference(laidOut, open.Saved());
        EXPECT_EQ(UndoSteps(*open.view), steps + 1) << "a key that moved nothing made a step";

        testing::Key(open.keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(open.Saved() == read) << "Undo: " << SavedBytesDifference(read, open.Saved());
        EXPECT_EQ(open.Places(), readPlaces) << "Undo leaves the staffs elsewhere";
        testing::Key(open.keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(open.Saved() == laidOut) << "Redo: " << SavedBytesDifference(laidOut, open.Saved());
        EXPECT_EQ(open.Places(), laidOutPlaces) << "Redo leaves the staffs elsewhere";
        if (::testing::Test::HasFailure()) return;
    }
}

// Alt+Enter on what is selected and OK in the sheet that opens, nothing
// changed on it: no byte changes, no step is made for Ctrl+Z to take back,
// the redo history stays, and a score that was not modified is not now:
// its tab shows no "*".
void ExpectSheetOkChangesNothing(OpenScore& open) {
    const std::string before = open.Saved();
    const int steps = UndoSteps(*open.view);
    const bool modified = open.Score().IsModified();
    const size_t redo = open.view->View().History()->redo.Blocks().size();
    testing::Properties(*open.view, [](QDialog&) {});
    testing::Settle();
    open.h.App().UpdateUi();
    EXPECT_TRUE(open.Saved() == before) << "OK: " << SavedBytesDifference(before, open.Saved());
    EXPECT_EQ(UndoSteps(*open.view), steps) << "OK with nothing changed made an undo step";
    EXPECT_EQ(open.view->View().History()->redo.Blocks().size(), redo) << "OK with nothing changed ended Redo";
    EXPECT_EQ(open.Score().IsModified(), modified);
    if (!modified) EXPECT_EQ(open.doc->Title().find("* "), std::string::npos) << open.doc->Title();
}

// A line of piobaireachd notes written as abbreviations, shown with the
// gracenotes they stand for (Ctrl+Enter): the bar's sheet opened on its
// first bar (Ctrl+click) and closed with OK changes nothing, though the
// line counts its gracenotes otherwise on the screen than on paper.
TEST(UndoFidelityTest, BarPropertiesOkOnALineShowingItsInvisibleNotesMakesNoStep) {
    testing::TestFolder folder;
    const fs::path tune = testing::WriteBwwTune(folder / "Crunluaths.bww", "Crunluaths",
                                                {"& LA_4 crunl E_4 D_4 crunlb E_4 !t",
                                                 "& HA_4 pc D_4 pcb LG_4 phcla !t"});
    OpenScore open(tune);
    ASSERT_TRUE(open.Opened());
    // The second line's embellishments are written as abbreviations, the
    // gracenotes they stand for hidden.
    CStaff& line = *open.Music()[1];
    const auto& notes = line.GetFirstBar()->m_notes;
    ASSERT_TRUE(std::any_of(notes.begin(), notes.end(), [](const auto& note) { return note->IsInvisible() != 0; }));
    open.CaretOnFirstNote(line);
    testing::Key(open.keys, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(line.ShowsInvisibleNotes());

    testing::Key(open.keys, Qt::Key_Escape);
    const CBar* bar = line.GetFirstBar();
    const Rect box = open.view->View().LogicalToDevice(bar->m_rect).Normalized();
    QTest::mouseClick(open.keys, Qt::LeftButton, Qt::ControlModifier, QPoint((box.left + box.right) / 2, box.top + 3));
    testing::Settle();
    ASSERT_EQ(open.view->View().Selection().kind, CVantraView::kKindBars);
    ASSERT_EQ(open.view->View().Selection().first, bar);
    ExpectSheetOkChangesNothing(open);
}

// A note of a triplet, clicked: its sheet shows its length as a plain
// quaver's, the triplet plays it two thirds as long. OK in the sheet,
// nothing changed, changes nothing.
TEST(UndoFidelityTest, NotePropertiesOkOnATripletsNoteMakesNoStep) {
    testing::TestFolder folder;
    const fs::path tune = testing::WriteBwwTune(folder / "Triplets.bww", "Triplets",
                                                {"& sharpf sharpc 2_4 LA_8 B_8 C_8 ^3c LA_8 B_8 C_8 ^3c !t"});
    OpenScore open(tune);
    ASSERT_TRUE(open.Opened());
    const CNote* second = open.Music().front()->GetFirstBar()->m_notes.GetAt(
        open.Music().front()->GetFirstBar()->m_notes.FindIndex(1));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->m_playLength, 333) << "a triplet's quaver plays a third of the beat";
    open.view->viewport()->repaint();
    testing::ClickNoteHead(*open.view, *second);
    ASSERT_EQ(open.view->View().CurrentNote(), second);
    ExpectSheetOkChangesNothing(open);
}

// A note written as an abbreviation (a piobaireachd darodo after its
// melody note) is not timed with its bar: its play length stays as the
// file gave it, 0. Its sheet, shown on its note page and closed with OK,
// nothing touched, changes nothing: no byte, no step, no "*". (The page
// gave it the length of its plain value as it showed.) A note of the tune
// the sheet shows and OK leaves as it found it too, Redo kept.
TEST(UndoFidelityTest, NotePropertiesOkOnAnAbbreviatedNoteChangesNothing) {
    testing::TestFolder folder;
    const fs::path tune = testing::WriteBwwTune(folder / "Darodo.bww", "Darodo", {"& C_4 pdarodo B_4 LG_4 !t"});
    OpenScore open(tune);
    ASSERT_TRUE(open.Opened());
    open.view->viewport()->repaint();
    const CNote* abbreviated = nullptr;
    for (const auto& note : open.Music().front()->GetFirstBar()->m_notes) {
        if (note->HasAbbreviation() && !note->m_hotSpots[0].Normalized().IsRectEmpty()) {
            abbreviated = note.get();
            break;
        }
    }
    ASSERT_NE(abbreviated, nullptr);
    ASSERT_EQ(abbreviated->m_playLength, 0);
    // The caret walks to it with the arrow keys: a click on it would select
    // the notes it stands for with it.
    open.CaretOnFirstNote(*open.Music().front());
    for (int i = 0; i < 12 && open.view->View().CurrentNote() != abbreviated; ++i) {
        testing::Key(open.keys, Qt::Key_Right);
    }
    ASSERT_EQ(open.view->View().CurrentNote(), abbreviated);
    ASSERT_FALSE(open.view->View().Selection().IsActive());
    ExpectSheetOkChangesNothing(open);
    EXPECT_EQ(abbreviated->m_playLength, 0);

    // A step to redo: the last note typed over and taken back.
    const CNote* last = open.Music().front()->GetFirstBar()->m_notes.GetTail();
    testing::ClickNoteHead(*open.view, *last);
    testing::Key(open.keys, Qt::Key_D);
    testing::Key(open.keys, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(open.view->View().History()->redo.IsEmpty());
    testing::ClickNoteHead(*open.view, *open.Music().front()->GetFirstBar()->m_notes.GetHead());
    ExpectSheetOkChangesNothing(open);
}

// The band score read back: the last drum bar of its second line holds no
// taps. Ctrl+click on it and Delete take nothing away: the saved bytes stay
// as they were, no step is made and the score is not marked modified.
TEST(UndoFidelityTest, DeletingDrumBarsThatHoldNoTapsChangesNothing) {
    OpenTypedBand band;
    ASSERT_TRUE(band.Opened()) << "the band score could not be typed and opened";
    OpenScore& open = *band.open;
    const std::vector<CStaff*> music = open.Music();
    ASSERT_EQ(music.size(), 4u);
    CStaff& drums = *music[3];
    ASSERT_TRUE(drums.IsDrumStaff());
    CBar* empty = drums.GetLastBar();
    ASSERT_TRUE(empty->HasNoNotes());
    const std::string read = open.Saved();
    ASSERT_FALSE(open.Score().IsModified());

    open.view->viewport()->repaint();
    const Rect box = open.view->View().LogicalToDevice(empty->m_rect).Normalized();
    QTest::mouseClick(open.keys, Qt::LeftButton, Qt::ControlModifier,
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    testing::Settle();
    ASSERT_EQ(open.view->View().Selection().kind, CVantraView::kKindBars);
    ASSERT_EQ(open.view->View().Selection().first, empty);
    testing::Key(open.keys, Qt::Key_Delete);

    EXPECT_TRUE(open.Saved() == read) << SavedBytesDifference(read, open.Saved());
    EXPECT_EQ(UndoSteps(*open.view), 0);
    EXPECT_FALSE(open.Score().IsModified());
}

// The blocks in a history against the steps in it.
size_t HistoryBlocks(ScoreViewWidget& view) { return view.View().History()->undo.Blocks().size(); }

// The band score, edited with keys and clicks, among them a tap at the
// drums' start that puts a roll-in bar in, a step of several blocks: the
// toolbar's Undo list shows one
// line a step, and its third line chosen with the mouse gives the very
// score three Ctrl+Z give, its staffs and bars where they give them. The
// Redo list then shows the three steps, and its third line gives back the
// score before.
TEST(UndoFidelityTest, TheUndoListsThirdLineTakesBackWhatThreeCtrlZTakeBack) {
    OpenTypedBand band;
    ASSERT_TRUE(band.Opened()) << "the band score could not be typed and opened";
    OpenScore& open = *band.open;
    const std::vector<CStaff*> music = open.Music();
    ASSERT_EQ(music.size(), 4u);
    // Notes typed at the end of the first pipe line until it shares out.
    CStaff& pipes = *music[0];
    open.view->viewport()->repaint();
    testing::ClickNoteHead(*open.view, *pipes.GetLastBar()->m_notes.GetTail());
    for (const char* keys : {"C D E F", "G A B C", "D E F G"}) testing::TypeKeys(open.keys, keys);
    // A tap at the first drum staff's start: a roll-in bar put in before
    // the pipes start, in several blocks.
    testing::Key(open.keys, Qt::Key_Escape);
    open.view->viewport()->repaint();
    testing::ClickNoteHead(*open.view, *open.Music()[1]->GetFirstBar()->m_notes.GetHead());
    testing::TypeKeys(open.keys, "Home R");
    // A bar of the second pipe line deleted, with the drums' under it.
    testing::Key(open.keys, Qt::Key_Escape);
    open.view->viewport()->repaint();
    CStaff& second = *open.Music()[2];
    ASSERT_TRUE(second.IsPipeStaff());
    testing::ClickInBar(*open.view, *second.GetFirstBar());
    testing::Key(open.keys, Qt::Key_Escape);
    const Rect box = open.view->View().LogicalToDevice(second.GetFirstBar()->m_rect).Normalized();
    QTest::mouseClick(open.keys, Qt::LeftButton, Qt::ControlModifier,
                      QPoint((box.left + box.right) / 2, box.top + 3));
    testing::Settle();
    testing::Key(open.keys, Qt::Key_Delete);

    const int steps = UndoSteps(*open.view);
    ASSERT_GE(steps, 4);
    ASSERT_GT(HistoryBlocks(*open.view), static_cast<size_t>(steps)) << "no step of several blocks to try";
    const std::string edited = open.Saved();
    open.view->View().EndTracking(false);

    auto* undo = open.frame->findChild<QToolButton*>("UndoButton");
    auto* redo = open.frame->findChild<QToolButton*>("RedoButton");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    open.h.App().UpdateUi();
    int lines = 0;
    ASSERT_TRUE(testing::ChooseFromHistoryList(undo, 3, [&](QMenu& list) { lines = static_cast<int>(list.actions().size()); }));
    EXPECT_EQ(lines, steps) << "one line a step";
    const std::string listed = open.Saved();
    const std::vector<Rect> listedPlaces = open.Places();
    EXPECT_EQ(UndoSteps(*open.view), steps - 3);

    open.h.App().UpdateUi();
    ASSERT_TRUE(testing::ChooseFromHistoryList(redo, 3, [&](QMenu& list) { lines = static_cast<int>(list.actions().size()); }));
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(open.Saved() == edited) << "Redo list: " << SavedBytesDifference(edited, open.Saved());

    for (int i = 0; i < 3; ++i) testing::Key(open.keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(open.Saved() == listed) << "three Ctrl+Z: " << SavedBytesDifference(listed, open.Saved());
    EXPECT_EQ(open.Places(), listedPlaces);
}

// A note typed after the caret's note, taken back with Ctrl+Z and given
// again with Ctrl+Y: the caret stands on it again, as after the typing, so
// the dot typed next goes to it and not to the note before it.
TEST(UndoFidelityTest, AfterCtrlYTheCaretStandsWhereTheEditLeftIt) {
    testing::TestFolder folder;
    const fs::path tune = testing::WriteBwwTune(folder / "Quavers.bww", "Quavers",
                                                {"& sharpf sharpc 2_4 LA_4 B_8 C_8 ! D_4 E_4 !t"});
    OpenScore open(tune);
    ASSERT_TRUE(open.Opened());
    CStaff& line = *open.Music().front();
    open.view->viewport()->repaint();
    CBar& bar = *line.GetFirstBar();
    const CNote* first = bar.m_notes.GetHead();
    ASSERT_NE(first, nullptr);
    testing::ClickNoteHead(*open.view, *first);
    ASSERT_EQ(open.view->View().CurrentNote(), first);
    testing::Key(open.keys, Qt::Key_E);
    const CNote* typed = open.view->View().CurrentNote();
    ASSERT_NE(typed, first);
    ASSERT_TRUE(bar.m_notes.Contains(typed));
    testing::Key(open.keys, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(bar.m_notes.Contains(typed));
    testing::Key(open.keys, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(bar.m_notes.Contains(typed));
    EXPECT_EQ(open.view->View().CurrentNote(), typed) << "the caret is not on the note given again";
    const bool firstDotted = first->IsDotted() != 0;
    testing::Key(open.keys, Qt::Key_Period);
    EXPECT_TRUE(typed->IsDotted()) << "the dot went elsewhere";
    EXPECT_EQ(first->IsDotted() != 0, firstDotted) << "the dot went to the note before";
}

// Every corpus tune at least once under every kind of edit, the tunes
// dealt out over the shards so that each test stays short.
constexpr int kCorpusShards = 8;

class UndoFidelityOfCorpus : public ::testing::TestWithParam<int> {};

TEST_P(UndoFidelityOfCorpus, EveryKindOfEditUndoesToTheSameBytes) {
    const std::vector<fs::path> all = testing::CorpusBwwTunes();
    if (all.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    std::vector<fs::path> tunes;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kCorpusShards) tunes.push_back(all[i]);
    RunOver(tunes, EnvCount("VANTRA_UNDO_STEPS", 12), Vocabulary::Everything,
            EnvCount("VANTRA_UNDO_SEED", 1000 + 100 * GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shards, UndoFidelityOfCorpus, ::testing::Range(0, kCorpusShards));

// The staff sheet's OK on a drum staff of a band line makes its settings
// the format for new staffs; Insert > Direct Staff then puts a staff in
// above the band line, after a title. The new staff plays in no group (it
// went in where no group is), and the bar numbers the score keeps after
// the step, its Undo and its Redo are those a numbering of the whole score
// gives: the band line's first bar starts no part of its own after the
// empty bars of the staff above it.
TEST(UndoFidelityTest, AStaffPutInWithTheFormatOfABandLinesDrumsPlaysInNoGroup) {
    OpenTypedBand band;
    ASSERT_TRUE(band.Opened()) << "the band score could not be typed and opened";
    OpenScore& open = *band.open;
    const std::vector<CStaff*> music = open.Music();
    ASSERT_GE(music.size(), 2u);
    CStaff& pipes = *music[0];
    CStaff& drums = *music[1];
    ASSERT_TRUE(drums.IsDrumStaff() && drums.ContinuesPartGroup()) << "no band line to start from";
    testing::Key(open.keys, Qt::Key_Escape);
    open.view->viewport()->repaint();
    const Rect box = open.view->View().LogicalToDevice(drums.m_rect).Normalized();
    open.view->View().SelectStaffAt(Point(box.left + 2, (box.top + box.bottom) / 2));
    ASSERT_TRUE(open.view->View().Selection().IsActive());
    bool sheet = false;
    testing::WhenNextDialogShows([&](QDialog&) { sheet = true; });
    QTest::keyClick(open.keys, Qt::Key_Return, Qt::AltModifier);
    testing::Settle();
    ASSERT_TRUE(sheet) << "no staff sheet";
    open.CaretOnFirstNote(pipes);
    const size_t staffs = open.Score().m_staffs.GetCount();
    ASSERT_TRUE(testing::ClickMenuItem(open.frame->menuBar(), "&Insert", "Direct St&aff"));
    testing::Settle();
    ASSERT_EQ(open.Score().m_staffs.GetCount(), staffs + 1);
    const CStaff* made = nullptr;
    for (const auto& staff : open.Score().m_staffs) {
        if (staff.get() == &pipes) break;
        made = staff.get();
    }
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsInPartGroup()) << "the new staff took the drums' place in their group";
    open.frame->grab();
    EXPECT_EQ(testing::KeptNumbersDifference(open.Score()), "") << "after the insertion";
    testing::Key(open.keys, Qt::Key_Z, Qt::ControlModifier);
    open.frame->grab();
    EXPECT_EQ(testing::KeptNumbersDifference(open.Score()), "") << "after Undo";
    testing::Key(open.keys, Qt::Key_Y, Qt::ControlModifier);
    open.frame->grab();
    EXPECT_EQ(testing::KeptNumbersDifference(open.Score()), "") << "after Redo";
}

// Runs of the typed band score that once failed, each at its seed and
// length: a staff put in with the format the staff sheet took from a drum
// staff of a band line, which the bar numbering took for a part of a group.
TEST(UndoFidelityTest, BandScoreRunsThatOnceFailedUndoToTheSameBytes) {
    testing::TestFolder folder;
    const fs::path band = TypedBandScore(folder.Path());
    ASSERT_FALSE(band.empty()) << "the band score could not be typed";
    struct Case {
        int seed;
        int steps;
    };
    for (const Case& c : {Case{1618037, 100}, Case{1732054, 100}}) {
        SCOPED_TRACE(c.seed);
        RunOver({band}, c.steps, Vocabulary::Everything, c.seed);
    }
}

// Runs of the corpus that once failed, each at its seed and length: a
// no-op Note Properties OK after which the line breaking shared a tune's
// part back and forth, ending where it began in a step that changed
// nothing.
TEST(UndoFidelityTest, CorpusRunsThatOnceFailedUndoToTheSameBytes) {
    struct Case {
        const char* tune;
        int seed;
        int steps;
    };
    const Case cases[] = {{"Set 5 Scotland the brave-wings-rowan tree.bww", 2718304, 60}};
    const std::vector<fs::path> all = testing::CorpusBwwTunes();
    if (all.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tune);
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const fs::path& p) { return p.filename() == c.tune; });
        ASSERT_NE(found, all.end());
        RunOver({*found}, c.steps, Vocabulary::Everything, c.seed);
    }
}

// Tunes of corpus shards that once failed, each run with the seed it has
// in its shard's run, 60 steps: Note Properties OK, nothing touched, and
// Ctrl+M then OK, that made a step which changed nothing (line sharing
// going round, an abbreviated note's length written); a drag of a doubled
// note's head that changed its gracenotes and shared the line's bars anew
// in two steps, one Ctrl+Z taking back only part of it; a note typed before
// a 32nd whose third beam level was set by hand, which the layout turned
// into a hook for good, so that Ctrl+Z gave back another beam state.
TEST(UndoFidelityTest, CorpusShardTunesThatOnceFailedUndoToTheSameBytes) {
    struct Case {
        const char* tune;  // part of the file name
        int shard;
        int runSeed;       // the shard run's first seed
    };
    const Case cases[] = {
        {"78th_highlanders", 6, 20261216},      {"Monymusk.bww", 3, 4099},
        {"cullen bay hmpd", 4, 4099},           {"The Black Bear Hornpipe 2", 6, 2000003},
        {"Cabar Feidh charge.bww", 6, 4000037}, {"78th_highlanders'_walk_round", 2, 1618034},
    };
    const std::vector<fs::path> all = testing::CorpusBwwTunes();
    if (all.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tune);
        bool found = false;
        for (size_t i = static_cast<size_t>(c.shard); i < all.size(); i += kCorpusShards) {
            if (all[i].filename().string().find(c.tune) == std::string::npos) continue;
            found = true;
            RunOver({all[i]}, 60, Vocabulary::Everything, c.runSeed + static_cast<int>(i / kCorpusShards));
        }
        EXPECT_TRUE(found) << "not in shard " << c.shard;
    }
}

TEST(UndoFidelityTest, BarsAddedAtLineEndsOfCorpusTunesUndoToTheSameBytes) {
    const std::vector<fs::path> tunes = CorpusSample(EnvCount("VANTRA_UNDO_TUNES", 4));
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    RunOver(tunes, EnvCount("VANTRA_UNDO_STEPS", 20), Vocabulary::DeletionsAndBars);
}

TEST(UndoFidelityTest, RandomDeletionsOfCorpusTunesUndoToTheSameBytes) {
    const std::vector<fs::path> tunes = CorpusSample(EnvCount("VANTRA_UNDO_TUNES", 6));
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    RunOver(tunes, EnvCount("VANTRA_UNDO_STEPS", 25));
}

}  // namespace
}  // namespace vantra

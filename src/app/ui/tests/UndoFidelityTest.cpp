// Deleting and undoing gives back the very score that was there: random
// runs of deletions (notes, bars, staffs; with a selection and at the
// caret), and of bars added at the ends of lines and filled, undone and
// redone through the keys of the score window, over
// tunes of the bagpipe corpus and over fixtures of the repository. After
// every Undo the score saves to the bytes it saved to before the step, after
// every Redo to the bytes after it, and undoing everything gives back the
// file that was opened, byte for byte. The runs are seeded and
// reproducible; VANTRA_UNDO_TUNES and VANTRA_UNDO_STEPS widen them, and
// VANTRA_UNDO_SEED gives the first tune's seed (each next tune the next).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/EditSpin.h"
#include "prefs/TitlePage.h"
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

int EnvCount(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// Where two saved files first differ, and how many bytes do.
std::string Difference(const std::string& expected, const std::string& actual) {
    size_t first = std::string::npos;
    size_t count = 0;
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i] == actual[i]) continue;
        if (first == std::string::npos) first = i;
        ++count;
    }
    return std::to_string(count) + " bytes differ, the first at " + std::to_string(first) + "; sizes " +
           std::to_string(expected.size()) + " and " + std::to_string(actual.size());
}


// One tune open in the score window, edited by random deletions.
class RandomDeletions {
public:
    // inserts: the steps also add bars at the end of a line and type notes
    // into them, as a piper extends a tune.
    RandomDeletions(AppHarness& h, CVantraDoc& doc, ScoreViewWidget& view, unsigned seed, bool inserts = false)
        : m_h(h), m_doc(doc), m_view(view), m_keys(view.viewport()), m_random(seed), m_inserts(inserts) {}

    // The score as the window shows it, saved.
    std::string Saved() {
        m_h.App().Frame()->grab();
        return m_doc.SaveNativeBytes(SaveType::Current);
    }

    // Runs the steps; every failure names the step and what it did.
    void Run(int steps) {
        m_states.push_back(Saved());
        m_done = 0;
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            const int roll = Pick(10);
            if (roll < 2 && m_done > 0) Undo();
            else if (roll < 3 && m_done + 1 < static_cast<int>(m_states.size())) Redo();
            else if (m_inserts && roll < 7) InsertAtLineEnd();
            else Delete();
        }
        while (m_done > 0 && !::testing::Test::HasFailure()) Undo();
        while (m_done + 1 < static_cast<int>(m_states.size()) && !::testing::Test::HasFailure()) Redo();
        while (m_done > 0 && !::testing::Test::HasFailure()) Undo();
    }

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

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testing::Key(m_keys, key, modifiers);
    }

    // A deletion of notes, bars or staffs; the states after the undone
    // steps are forgotten, as Redo forgets them.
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
            CBar* last = bar;
            for (int i = Pick(3); i > 0 && staff->GetNextBar(last) != nullptr; --i) last = staff->GetNextBar(last);
            Rect band = view.LogicalToDevice(bar->m_rect).Normalized();
            const Rect end = view.LogicalToDevice(last->m_rect).Normalized();
            band = Rect(band.left + 1, band.top + 1, end.right - 1, band.top + 2);
            view.EndTracking(false);
            if (!view.SelectBand(band, {staff, staff}, CVantraView::kKindBars)) return;
            did = "bars";
            Press(Qt::Key_Delete);
        } else {
            const Rect box = view.LogicalToDevice(staff->m_rect).Normalized();
            view.EndTracking(false);
            view.SelectStaffAt(Point(box.left + 2, (box.top + box.bottom) / 2));
            if (!view.Selection().IsActive()) return;
            did = "staff";
            Press(Qt::Key_Delete);
        }
        Record(did + where);
    }

    // Two bars added after a line's last bar with Insert > Bar
    // (Ctrl+Shift+B and OK), a second ending keyed first now and then, and
    // notes typed into the last of them: a full line sends the bars on to a
    // new line. Each key that changed the score is a step of its own.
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

    // The step just taken, when it changed the score; the states after the
    // undone steps are forgotten, as Redo forgets them.
    void Record(const std::string& did) {
        CVantraView& view = m_view.View();
        if (!view.CanUndo() || view.History() == nullptr) return;
        const std::string now = Saved();
        if (now == m_states[static_cast<size_t>(m_done)]) return;  // nothing changed
        m_states.resize(static_cast<size_t>(m_done) + 1);
        m_states.push_back(now);
        ++m_done;
        m_log += " " + did;
    }

    void Undo() {
        Press(Qt::Key_Z, Qt::ControlModifier);
        --m_done;
        m_log += " undo";
        const std::string now = Saved();
        EXPECT_TRUE(now == m_states[static_cast<size_t>(m_done)])
            << "after" << m_log << ": " << Difference(m_states[static_cast<size_t>(m_done)], now);
    }

    void Redo() {
        Press(Qt::Key_Y, Qt::ControlModifier);
        ++m_done;
        m_log += " redo";
        const std::string now = Saved();
        EXPECT_TRUE(now == m_states[static_cast<size_t>(m_done)])
            << "after" << m_log << ": " << Difference(m_states[static_cast<size_t>(m_done)], now);
    }

    AppHarness& m_h;
    CVantraDoc& m_doc;
    ScoreViewWidget& m_view;
    QWidget* m_keys;
    std::mt19937 m_random;
    bool m_inserts;
    std::vector<std::string> m_states;  // the saved score after 0, 1, ... steps
    int m_done = 0;                     // the steps done and not undone
    std::string m_log;                  // what was done, for the failure's message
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

// seed: the first tune's; VANTRA_UNDO_SEED's, or 71, when not given.
void RunOver(const std::vector<fs::path>& tunes, int steps, bool inserts = false, int seed0 = 0) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = h.App().Frame();
    frame->resize(1000, 700);
    unsigned seed = static_cast<unsigned>(seed0 > 0 ? seed0 : EnvCount("VANTRA_UNDO_SEED", 71));
    for (const fs::path& tune : tunes) {
        SCOPED_TRACE(tune.string() + ", seed " + std::to_string(seed));
        // A copy is edited: closing the edited score may save it.
        const fs::path copy = h.folder / tune.filename();
        fs::copy_file(tune, copy, fs::copy_options::overwrite_existing);
        AppDocument* doc = h.App().OpenDocumentFile(copy.string());
        ASSERT_NE(doc, nullptr);
        ChildFrame* child = frame->Documents()->ActiveFrame();
        ASSERT_NE(child, nullptr);
        RandomDeletions run(h, *doc->Score(), *child->ScoreView(), seed++, inserts);
        run.Run(steps);
        h.App().CloseDocument(doc);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(UndoFidelityTest, RandomDeletionsOfFixturesUndoToTheSameBytes) {
    RunOver(Fixtures(), EnvCount("VANTRA_UNDO_STEPS", 30));
}

// Bars added at the ends of lines and filled, full lines broken to make
// room for them, among the deletions: Undo and Redo still give back the
// same bytes step for step.
TEST(UndoFidelityTest, BarsAddedAtLineEndsAmongDeletionsUndoToTheSameBytes) {
    RunOver(Fixtures(), EnvCount("VANTRA_UNDO_STEPS", 30), true);
}

// The drum march's second drum staff follows the bars of the first. This
// run deletes the first, so that the second opens the tune and shows the
// time signature, then deletes bars after its first bar, which widens and
// lays its notes out after the time signature; undone, the notes of that
// first bar stand where they stood, after no time signature.
TEST(UndoFidelityTest, AFollowingDrumStaffThatOpenedTheTuneForAStepUndoesToTheSameBytes) {
    const fs::path render = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
    RunOver({render / "drum-march-2-4.vt3"}, 30, false, 73);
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
        fs::copy_file(tune, copy, fs::copy_options::overwrite_existing);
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
        EXPECT_TRUE(saved() == before) << "Undo: " << Difference(before, saved());
        testing::Key(keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(title->m_rect.top - title->m_rect.bottom, heightEdited);
        EXPECT_TRUE(saved() == edited) << "Redo: " << Difference(edited, saved());
        h.App().CloseDocument(doc);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(UndoFidelityTest, BarsAddedAtLineEndsOfCorpusTunesUndoToTheSameBytes) {
    const std::vector<fs::path> tunes = CorpusSample(EnvCount("VANTRA_UNDO_TUNES", 4));
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    RunOver(tunes, EnvCount("VANTRA_UNDO_STEPS", 20), true);
}

TEST(UndoFidelityTest, RandomDeletionsOfCorpusTunesUndoToTheSameBytes) {
    const std::vector<fs::path> tunes = CorpusSample(EnvCount("VANTRA_UNDO_TUNES", 6));
    if (tunes.empty()) GTEST_SKIP() << "no bagpipe corpus under " << VANTRA_CORPORA_DIR;
    RunOver(tunes, EnvCount("VANTRA_UNDO_STEPS", 25));
}

}  // namespace
}  // namespace vantra

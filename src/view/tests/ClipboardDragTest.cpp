/*
 * Tests the view's transfer paths: copy and paste of staffs, bars and notes; drops of collection
 * rows; and drags within one score and between two. It also tests mouse drags on note heads, stems
 * and span handles, the context menu, and the instrument-filtered keymap submenus. The Score
 * fixture gives each view a DragHost whose DoDragDrop calls a test callback at once. So a drag
 * started by OnMouseMove runs its drop-effect checks and OnDrop calls before OnMouseMove returns.
 * Results are read as pitch marks on staffs and bars, and as the name of the latest undo block, to
 * show that each action is one undo step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/KeyBindingTable.h"
#include "score/archive/ClipboardPayload.h"
#include "score/model/CEditBlock.h"
#include "view/UndoActions.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::RecordingHost;
using testing::ViewTestScore;

// A window that measures the staff font and hands a drag to a callback,
// as the toolkit's drag loop hands it to the window it is dropped on.
class DragHost : public RecordingHost {
public:
    // A fixed text height makes the layout the same on every machine, so the device points worked
    // out below stay stable.
    int TextHeight(const LogFont&) override { return 200; }
    int DoDragDrop(const TransferData& data) override {
        ++drags;
        // Each drag is counted. With no callback set the drag reports effect 0, as a drop nobody
        // took.
        return drop ? drop(data) : 0;
    }
    std::function<int(const TransferData&)> drop;
    int drags = 0;
};

// A score whose staffs are told apart by their first note's pitch.
struct Score {
    explicit Score(int staffs, int notesPerBar = 2) {
        // The view is made on this fixture's host before any staff exists, so every drag and caret
        // call goes to the DragHost.
        s.view = std::make_unique<CVantraView>(s.doc, s.app, host);
        s.view->Port().SetClientSize({1000, 800});
        for (int i = 0; i < staffs; ++i) {
            CStaff* staff = s.AddMusicStaff(notesPerBar);
            // Staff i's first note gets pitch 4 + i, so StaffMarks on three staffs reads {4, 5,
            // 6}. A staff with no notes per bar stays unmarked.
            if (notesPerBar > 0) ViewTestScore::Note(ViewTestScore::Bar(staff, 0), 0)->m_pitch = static_cast<uint8_t>(4 + i);
        }
        s.Show();
        for (const auto& staff : s.doc.m_staffs) {
            // Show lays the score out first. After it, every bar's note boxes are overwritten so
            // hit tests can find notes at known places.
            for (const auto& bar : staff->m_bars) PlaceNotes(*bar);
        }
        View().m_pCurStaff = s.Staff(0);
        View().m_pCurBar = ViewTestScore::Bar(s.Staff(0), 0);
        // The caret starts on the first bar of staff 0 with no note, which is where a paste with
        // no selection goes.
        View().m_pCurNote = nullptr;
    }
    CVantraView& View() { return *s.view; }
    // Boxes for the notes across the bar's middle, as the bar drawing
    // measures them.
    static void PlaceNotes(CBar& bar) {
        const Rect r = bar.m_rect.Normalized();
        // Notes are 25 wide with 35 between starts, and sit in the middle third of the bar's
        // height. For a bar starting at x = 100 they cover 120 to 145 and 155 to 180.
        int x = r.left + 20;
        for (const auto& note : bar.m_notes) {
            note->m_rect = Rect(x, bar.m_rect.top - (bar.m_rect.top - bar.m_rect.bottom) / 3, x + 25,
                                bar.m_rect.bottom + (bar.m_rect.top - bar.m_rect.bottom) / 3);
            x += 35;
        }
    }
    Point Centre(const Rect& logical) {
        const Rect r = View().LogicalToDevice(logical).Normalized();
        return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Just below a bar's top edge, clear of its notes.
    Point BarTop(const CBar* bar, int dx = 0) {
        const Rect r = View().LogicalToDevice(bar->m_rect).Normalized();
        return Point(r.left + r.Width() / 2 + dx, r.top + 2);
    }
    std::vector<int> StaffMarks() {
        std::vector<int> marks;
        for (const auto& staff : s.doc.m_staffs) {
            const CBar* bar = staff->GetFirstBar();
            // A staff with no first bar, or a first bar with no notes, is marked -1.
            marks.push_back(bar != nullptr && !bar->m_notes.IsEmpty() ? bar->m_notes.GetHead()->m_pitch : -1);
        }
        return marks;
    }
    // Each bar of a staff by its first note's pitch.
    static std::vector<int> BarMarks(const CStaff* staff) {
        std::vector<int> marks;
        for (const auto& bar : staff->m_bars) marks.push_back(bar->m_notes.IsEmpty() ? -1 : bar->m_notes.GetHead()->m_pitch);
        return marks;
    }
    std::string UndoName() {
        const CEditBlock* top = View().LatestUndoBlock();
        // An empty name means there is nothing to undo.
        return top != nullptr ? UndoActions::Name(top->m_nCommand) : std::string();
    }
    DragHost host;
    ViewTestScore s;
};

void SelectBars(Score& score, CBar* first, CBar* last) {
    const Rect a = score.View().LogicalToDevice(first->m_rect).Normalized();
    const Rect b = score.View().LogicalToDevice(last->m_rect).Normalized();
    // The band starts 3 in and 1 down from the first bar's top-left and ends 3 into the last bar,
    // 3 down. It is a thin strip along the tops that takes in every bar from first to last.
    ASSERT_TRUE(score.View().SelectBand(Rect(a.left + 3, a.top + 1, b.left + 3, a.top + 3)));
    ASSERT_EQ(score.View().Selection().kind, CVantraView::kKindBars);
}

TEST(PasteTest, ThreeStaffsOverOneSelectedStaffAreOneUndoStep) {
    Score source(3);
    source.View().SelectStaffRun(false);
    const TransferData copied = source.View().CopySelection();
    ASSERT_TRUE(copied.Has(TransferData::kStaff));

    Score target(2);
    // All target staffs get pitch 11, then the last gets 12, so the result shows which staff the
    // paste replaced.
    for (const auto& staff : target.s.doc.m_staffs) staff->GetFirstBar()->m_notes.GetHead()->m_pitch = 11;
    target.s.doc.m_staffs.GetTail()->GetFirstBar()->m_notes.GetHead()->m_pitch = 12;
    target.View().SelectStaffAt(target.Centre(target.s.Staff(1)->m_rect));
    // The modified flag is cleared first, so IsModified afterwards shows the paste itself set it.
    target.s.doc.SetModifiedFlag(false);
    const PasteOutcome outcome = target.View().OnPaste(copied);
    EXPECT_TRUE(outcome.done);
    // Staff 1 (mark 12) is gone and the three copied staffs (4, 5, 6) stand in its place after
    // staff 0.
    EXPECT_EQ(target.StaffMarks(), (std::vector<int>{11, 4, 5, 6})) << "the three come in where the selected staff was";
    EXPECT_EQ(target.UndoName(), "Paste Staff");
    EXPECT_TRUE(target.s.doc.IsModified());

    target.View().OnEditUndo();
    EXPECT_EQ(target.StaffMarks(), (std::vector<int>{11, 12}));
    // After one undo nothing is left to undo, so the three staffs went in as a single step.
    EXPECT_FALSE(target.View().CanUndo());
    target.View().OnEditRedo();
    EXPECT_EQ(target.StaffMarks().size(), 4u);
}

TEST(PasteTest, BarsAndNotesGoInAtTheCaretAndUndoTakesThemOut) {
    Score source(1);
    CStaff* from = source.s.Staff(0);
    // The copied head bar shows both signatures, to check the paste does not carry them into the
    // middle of the target staff.
    ViewTestScore::Bar(from, 0)->SetShowTimeSignature(true);
    ViewTestScore::Bar(from, 0)->SetShowKeySignature(true);
    SelectBars(source, ViewTestScore::Bar(from, 0), ViewTestScore::Bar(from, 1));
    const TransferData bars = source.View().CopySelection();
    source.View().SelectNoteRun(ViewTestScore::Note(ViewTestScore::Bar(from, 0), 0), 2);
    const TransferData notes = source.View().CopySelection();

    Score target(1);
    CStaff* staff = target.s.Staff(0);
    const std::vector<int> before = Score::BarMarks(staff);
    ASSERT_TRUE(target.View().CanPaste(bars));
    ASSERT_TRUE(target.View().OnPaste(bars).done);
    // The target staff's four bars plus the two copied bars.
    EXPECT_EQ(staff->m_bars.GetCount(), 6u);
    EXPECT_EQ(target.UndoName(), "Paste Bar");
    for (const auto& bar : staff->m_bars) {
        EXPECT_FALSE(bar.get() != staff->m_bars.GetHead() && (bar->ShowsTimeSignature() || bar->ShowsKeySignature()))
            << "a copied head bar does not repeat the signatures mid-staff";
    }
    target.View().OnEditUndo();
    EXPECT_EQ(Score::BarMarks(staff), before);

    CBar* last = ViewTestScore::Bar(staff, 3);
    last->m_capacity = 64;
    // The caret is put on the tail note of bar 3, and the two copied notes go into that bar.
    target.View().m_pCurBar = last;
    target.View().m_pCurNote = last->m_notes.GetTail();
    const size_t notesBefore = last->m_notes.GetCount();
    ASSERT_TRUE(target.View().OnPaste(notes).done);
    EXPECT_EQ(last->m_notes.GetCount(), notesBefore + 2);
    EXPECT_EQ(target.UndoName(), "Paste Note");
    target.View().OnEditUndo();
    EXPECT_EQ(last->m_notes.GetCount(), notesBefore);
}

TEST(PasteTest, WhatThePasteItemOffersDependsOnTheSelection) {
    Score score(2);
    CStaff* staff = score.s.Staff(0);
    TransferData staffs, bars, notes;
    staffs.formats.emplace(TransferData::kStaff, "x");
    bars.formats.emplace(TransferData::kBar, "x");
    notes.formats.emplace(TransferData::kNote, "x");
    // Each case first ends tracking to clear the selection and puts the caret back on the first
    // bar, then makes its own selection. The payload "x" cannot be read, yet CanPaste still gives
    // true where the format fits, so the answer depends only on format, selection and playback.
    const std::function<void()> none = [&] { score.View().EndTracking(false); };
    const std::function<void()> aStaff = [&] { score.View().SelectStaffAt(score.Centre(staff->m_rect)); };
    const std::function<void()> aBar = [&] { SelectBars(score, staff->GetFirstBar(), staff->GetFirstBar()); };
    const std::function<void()> aNote = [&] { score.View().SelectNoteRun(staff->GetFirstBar()->m_notes.GetHead(), 1); };
    struct Case {
        const char* what;
        const std::function<void()>* select;
        const TransferData* offered;
        bool expected;
    } const cases[] = {
        {"staffs, nothing selected", &none, &staffs, true},   {"staffs over a staff", &aStaff, &staffs, true},
        {"staffs over a bar", &aBar, &staffs, false},         {"bars over bars", &aBar, &bars, true},
        {"bars while a note is selected", &aNote, &bars, false}, {"notes over notes", &aNote, &notes, true},
        {"notes over a staff", &aStaff, &notes, false},       {"bars at the caret", &none, &bars, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        score.View().EndTracking(false);
        score.View().m_pCurStaff = staff;
        score.View().m_pCurBar = staff->GetFirstBar();
        (*k.select)();
        EXPECT_EQ(score.View().CanPaste(*k.offered), k.expected);
    }
    score.View().EndTracking(false);
    score.s.app.m_bPlaying = 1;
    EXPECT_FALSE(score.View().CanPaste(staffs)) << "nothing goes in while a playback runs";
}

TEST(PasteTest, ADamagedPayloadChangesNothingAndSaysSo) {
    Score source(1);
    source.View().SelectNoteRun(source.s.Staff(0)->GetFirstBar()->m_notes.GetHead(), 2);
    const std::string good = source.View().CopySelection().formats.begin()->second;
    std::string hugeCount = good;
    // Byte 3 of the good payload is overwritten so it counts more objects than the payload holds,
    // as the case's name says.
    hugeCount[3] = '\x7f';
    struct Case {
        const char* what;
        std::string_view format;
        std::string bytes;
    } const cases[] = {
        {"cut short", TransferData::kNote, good.substr(0, good.size() - 3)},
        {"counts more objects than it holds", TransferData::kNote, hugeCount},
        {"notes offered as staffs", TransferData::kStaff, good},
        {"bars offered as garbage", TransferData::kBar, std::string("\x02\x00\x00\x00\xff\xff\x01\x00", 8)},
    };
    Score target(1);
    const std::string before = target.s.Bytes();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TransferData data;
        data.formats.emplace(k.format, k.bytes);
        target.s.doc.SetModifiedFlag(false);
        const PasteOutcome outcome = target.View().OnPaste(data);
        EXPECT_FALSE(outcome.done);
        EXPECT_NE(outcome.error.find("could not be read"), std::string::npos);
        // Every damaged case leaves the saved bytes the same, the document unmodified and nothing
        // to undo, and the outcome's error says the payload could not be read.
        EXPECT_EQ(target.s.Bytes(), before);
        EXPECT_FALSE(target.s.doc.IsModified());
        EXPECT_FALSE(target.View().CanUndo());
    }
}

TEST(DropTest, CollectionRowsOpenTheirScoresAndLeaveThisOneUnchanged) {
    // Rows are tab-separated and end in CR LF, with the file path in the sixth field. The row with
    // an empty path gives no file, and nothing after the NUL is read.
    const std::string rows = std::string("Tune\tMarch\t2/4\t\t4\t/music/a.vt3\t\t\t\r\n") +
                             "Other\tReel\t2/2\t\t4\t/music/b tune.bww\t\t\t\r\n" + "No file\tx\tx\tx\tx\t\t\t\t\r\n" +
                             std::string(1, '\0') + "After\tx\tx\tx\tx\t/ignored.vt3\r\n";
    EXPECT_EQ(TransferData::CollectionRowFiles(rows), (std::vector<std::string>{"/music/a.vt3", "/music/b tune.bww"}));

    Score score(1);
    TransferData data;
    data.formats.emplace(TransferData::kCollection, rows);
    score.s.doc.SetModifiedFlag(false);
    const Point inside = score.Centre(score.s.Staff(0)->m_rect);
    // Rows dropped with Shift held are taken as a copy. They are not pasted: the two files go back
    // in filesToOpen, and the score, its modified flag and its undo list are left alone.
    EXPECT_EQ(score.View().DragOverEffect(data, true, false, inside), CVantraView::kDropCopy);
    const PasteOutcome outcome = score.View().OnDrop(data, CVantraView::kDropCopy, inside);
    EXPECT_EQ(outcome.filesToOpen.size(), 2u);
    EXPECT_FALSE(score.s.doc.IsModified());
    EXPECT_FALSE(score.View().CanUndo());
}

TEST(DragTest, DropEffectsFollowTheKeysAndRefuseTheDraggedObjects) {
    Score score(3);
    CStaff* dragged = score.s.Staff(0);
    score.View().SelectStaffAt(score.Centre(dragged->m_rect));
    const Point onItself = score.Centre(dragged->m_rect);
    const Point onOther = score.Centre(score.s.Staff(2)->m_rect);
    struct Case {
        const char* what;
        Point at;
        bool shift, ctrl, playing;
        int expected;
    };
    std::vector<Case> cases = {
        {"Shift moves", onOther, true, false, false, CVantraView::kDropMove},
        {"Ctrl copies", onOther, false, true, false, CVantraView::kDropCopy},
        {"no key: no drop", onOther, false, false, false, CVantraView::kDropNone},
        {"onto itself", onItself, true, false, false, CVantraView::kDropNone},
        {"outside the page", Point(-50, -50), true, false, false, CVantraView::kDropNone},
        {"while a playback runs", onOther, true, false, true, CVantraView::kDropNone},
    };
    std::vector<int> effects;
    // The callback runs inside the drag, so every case is checked against the live drag source.
    // Each case sets playback as it needs and leaves it off afterwards. It returns 0, so no drop
    // happens and the staffs must keep their order.
    score.host.drop = [&](const TransferData& data) {
        for (const Case& k : cases) {
            score.s.app.m_bPlaying = k.playing ? 1 : 0;
            effects.push_back(score.View().DragOverEffect(data, k.shift, k.ctrl, k.at));
        }
        score.s.app.m_bPlaying = 0;
        return 0;
    };
    const std::vector<int> marks = score.StaffMarks();
    // Pressing with Shift on the selected staff and moving 20 pixels starts the drag, which calls
    // DoDragDrop once.
    score.View().OnLButtonDown(1 | CVantraView::kMouseShift, onItself);
    score.View().OnMouseMove(true, Point(onItself.x + 20, onItself.y));
    ASSERT_EQ(score.host.drags, 1);
    ASSERT_EQ(effects.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(effects[i], cases[i].expected) << cases[i].what;
    EXPECT_EQ(score.StaffMarks(), marks);
    EXPECT_EQ(CVantraView::DragSource(), nullptr) << "the drag source is cleared after the drag";
}

TEST(DragTest, MovingTwoBarsIsOneMoveBarStep) {
    Score score(1);
    CStaff* staff = score.s.Staff(0);
    int pitch = 4;
    // Bars 0 to 3 get pitches 4 to 7 on their first notes, so bar order can be read from BarMarks.
    for (const auto& bar : staff->m_bars) bar->m_notes.GetHead()->m_pitch = static_cast<uint8_t>(pitch++);
    const std::vector<int> before = Score::BarMarks(staff);
    SelectBars(score, ViewTestScore::Bar(staff, 0), ViewTestScore::Bar(staff, 1));
    const Point target = score.BarTop(ViewTestScore::Bar(staff, 3), 10);
    const Rect selected = score.View().SelectionDeviceRect();
    const Point start = score.BarTop(ViewTestScore::Bar(staff, 0));
    score.host.drop = [&](const TransferData& data) {
        EXPECT_EQ(score.View().DragOverEffect(data, true, false, target), CVantraView::kDropMove);
        const Rect shown = score.View().DropFeedbackRect(target);
        EXPECT_EQ(shown.Width(), selected.Width()) << "the outline of the dragged bars follows the mouse";
        // The feedback outline keeps the selection's width and moves left by as much as the mouse
        // moved from the press point to the target.
        EXPECT_EQ(shown.left - selected.left, target.x - start.x);
        return score.View().OnDrop(data, CVantraView::kDropMove, target).done ? CVantraView::kDropMove : 0;
    };
    score.View().OnLButtonDown(1 | CVantraView::kMouseShift, start);
    score.View().OnMouseMove(true, Point(start.x + 40, start.y));
    // Bars 0 and 1 are dropped just past the middle of bar 3. They come out after it: 4, 5, 6, 7
    // becomes 6, 7, 4, 5.
    EXPECT_EQ(Score::BarMarks(staff), (std::vector<int>{6, 7, 4, 5}));
    EXPECT_EQ(score.UndoName(), "Move Bar");
    score.View().OnEditUndo();
    EXPECT_EQ(Score::BarMarks(staff), before);
    EXPECT_FALSE(score.View().CanUndo()) << "the move was one step";
}

TEST(DragTest, NotesMovedIntoAnotherBarAreOneMoveNoteStep) {
    Score score(1);
    CStaff* staff = score.s.Staff(0);
    CBar* from = ViewTestScore::Bar(staff, 2);
    CBar* to = ViewTestScore::Bar(staff, 0);
    // Bar 0's m_capacity is raised to 64 before the two notes from bar 2 are dropped into it.
    to->m_capacity = 64;
    const std::vector<int> fromPitches = {ViewTestScore::Note(from, 0)->m_pitch, ViewTestScore::Note(from, 1)->m_pitch};
    score.View().SelectNoteRun(ViewTestScore::Note(from, 0), 2);
    const Point target = score.Centre(ViewTestScore::Note(to, 0)->m_rect);
    score.host.drop = [&](const TransferData& data) {
        return score.View().OnDrop(data, CVantraView::kDropMove, target).done ? CVantraView::kDropMove : 0;
    };
    const Point start = score.Centre(ViewTestScore::Note(from, 0)->m_rect);
    score.View().OnLButtonDown(1 | CVantraView::kMouseShift, start);
    score.View().OnMouseMove(true, Point(start.x - 40, start.y));
    EXPECT_TRUE(from->m_notes.IsEmpty());
    ASSERT_EQ(to->m_notes.GetCount(), 4u);
    // Dropped on the centre of bar 0's first note, the moved notes go in right after it, at
    // indexes 1 and 2. Bar 2 is left empty.
    EXPECT_EQ(ViewTestScore::Note(to, 1)->m_pitch, fromPitches[0]) << "after the note under the mouse";
    EXPECT_EQ(ViewTestScore::Note(to, 2)->m_pitch, fromPitches[1]);
    EXPECT_EQ(score.UndoName(), "Move Note");
    score.View().OnEditUndo();
    EXPECT_EQ(from->m_notes.GetCount(), 2u);
    EXPECT_EQ(to->m_notes.GetCount(), 2u);
    EXPECT_FALSE(score.View().CanUndo());
}

TEST(DragTest, BarsMovedIntoAnotherScoreLeaveTheirOwn) {
    Score source(1);
    Score target(1);
    CStaff* from = source.s.Staff(0);
    CStaff* to = target.s.Staff(0);
    SelectBars(source, ViewTestScore::Bar(from, 1), ViewTestScore::Bar(from, 2));
    const Point drop = target.BarTop(ViewTestScore::Bar(to, 3), 10);
    source.host.drop = [&](const TransferData& data) {
        // The source's callback drops into the other score, as a drag between two windows would.
        return target.View().OnDrop(data, CVantraView::kDropMove, drop).done ? CVantraView::kDropMove : 0;
    };
    const Point start = source.BarTop(ViewTestScore::Bar(from, 1));
    source.View().OnLButtonDown(1 | CVantraView::kMouseShift, start);
    source.View().OnMouseMove(true, Point(start.x + 40, start.y));
    EXPECT_EQ(from->m_bars.GetCount(), 2u);
    EXPECT_EQ(to->m_bars.GetCount(), 6u);
    EXPECT_EQ(source.UndoName(), "Delete Bar");
    // Each score keeps its own undo list: the source records a delete and the target a paste. Undo
    // in the source brings back its own two bars.
    EXPECT_EQ(target.UndoName(), "Paste Bar");
    source.View().OnEditUndo();
    EXPECT_EQ(from->m_bars.GetCount(), 4u);
}

// Lights the head of a note, as the mouse passing over it does.
Point LightHead(Score& score, CNote* note) {
    score.View().m_pHoverNote = note;
    score.View().m_nDragHandle = 3;
    score.View().m_rectDrag = note->m_rect;
    return score.Centre(note->m_rect);
}

// Moves up from a point until the pitch under the mouse is the one given.
Point PointForPitch(Score& score, Point from, int pitch) {
    // Walks up one pixel at a time for at most 400 pixels. If no point gives the pitch, the test
    // fails and the start point is returned.
    for (Point p = from; p.y > from.y - 400; --p.y) {
        if (score.View().PitchAtPoint(p) == pitch) return p;
    }
    ADD_FAILURE() << "no point for pitch " << pitch;
    return from;
}

TEST(NoteDragTest, AHeadDraggedUpTwoStepsIsOneModifyNoteStep) {
    Score score(1);
    CNote* note = ViewTestScore::Note(score.s.Staff(0)->GetFirstBar(), 1);
    note->m_pitch = 6;  // B
    const Point start = LightHead(score, note);
    score.View().OnLButtonDown(1, start);
    ASSERT_TRUE(score.View().IsDraggingNote());
    const Point c = PointForPitch(score, start, 7);
    score.View().OnMouseMove(true, c);
    EXPECT_EQ(note->m_pitch, 7);
    // Going from pitch 6 to 7 sets flag bit 0x4000 on the note.
    EXPECT_TRUE(note->m_flags & 0x4000) << "C comes out sharp";
    score.View().OnMouseMove(true, PointForPitch(score, c, 8));
    score.View().OnLButtonUp(PointForPitch(score, c, 8));
    EXPECT_EQ(note->m_pitch, 8);
    // At pitch 8 neither of the two top flag bits is left set.
    EXPECT_EQ(note->m_flags & 0xC000u, 0u);
    // Two moves and a release make one Modify Note step, and undo returns the pitch to 6.
    EXPECT_EQ(score.UndoName(), "Modify Note");
    score.View().OnEditUndo();
    EXPECT_EQ(note->m_pitch, 6);
    EXPECT_FALSE(score.View().CanUndo());
}

TEST(NoteDragTest, PipeHeadsStepOnceAMoveAndStayOnTheChanter) {
    Score score(1);
    CNote* note = ViewTestScore::Note(score.s.Staff(0)->GetFirstBar(), 0);
    note->m_pitch = 11;
    const Point start = LightHead(score, note);
    score.View().OnLButtonDown(1, start);
    // Even a move 300 pixels up changes the pitch by one. A later move above pitch 12 leaves it at
    // 12.
    score.View().OnMouseMove(true, Point(start.x, start.y - 300));  // far above the staff
    EXPECT_EQ(note->m_pitch, 12) << "one step per move";
    score.View().OnMouseMove(true, Point(start.x, start.y - 301));
    EXPECT_EQ(note->m_pitch, 12) << "high A is the top";
    score.View().OnLButtonUp(Point(start.x, start.y - 301));
}

TEST(NoteDragTest, AClickWithoutMovingLeavesNoStepAndALostCaptureCommits) {
    Score score(1);
    CNote* note = ViewTestScore::Note(score.s.Staff(0)->GetFirstBar(), 0);
    note->m_pitch = 6;
    Point start = LightHead(score, note);
    score.View().OnLButtonDown(1, start);
    score.View().OnLButtonUp(start);
    // A press and release at the same point changes nothing and records no step, but it does
    // select the note.
    EXPECT_FALSE(score.View().CanUndo());
    EXPECT_EQ(score.View().Selection().kind, CVantraView::kKindNotes) << "the click selects the note";

    score.View().EndTracking(false);
    start = LightHead(score, note);
    score.View().OnLButtonDown(1, start);
    score.View().OnMouseMove(true, PointForPitch(score, start, 7));
    // Losing the mouse capture in the middle of a drag ends it and keeps the change made so far as
    // one step.
    score.View().OnCaptureLost();
    EXPECT_FALSE(score.View().IsDraggingNote());
    EXPECT_EQ(score.UndoName(), "Modify Note");
    score.View().OnEditUndo();
    EXPECT_EQ(note->m_pitch, 6);
}

TEST(NoteDragTest, AltFreesTheHeadCtrlTakesItsValueAndTheStemFollowsTheMouse) {
    Score score(1);
    CBar* bar = score.s.Staff(0)->GetFirstBar();
    CNote* note = ViewTestScore::Note(bar, 0);
    note->m_pitch = 6;
    LightHead(score, note);
    // The drag rectangle is widened to the whole bar before the start point is looked for, the
    // spot that still gives pitch 6.
    score.View().m_rectDrag = bar->m_rect;
    Point start = PointForPitch(score, Point(score.Centre(note->m_rect).x, score.BarTop(bar).y + 150), 6);
    score.View().OnLButtonDown(1 | CVantraView::kMouseAlt, start);
    // A sideways Alt drag of 15 pixels keeps the pitch and records a manual head offset. It still
    // counts as a change, so it makes an undo step.
    score.View().OnMouseMove(true, Point(start.x + 15, start.y), CVantraView::kMouseAlt);
    score.View().OnLButtonUp(Point(start.x + 15, start.y));
    EXPECT_EQ(note->m_pitch, 6);
    EXPECT_TRUE(note->HasManualHeadOffset()) << "the head's place is kept";
    EXPECT_EQ(score.UndoName(), "Modify Note") << "an Alt drag is a change though the pitch stays";
    score.View().OnEditUndo();
    EXPECT_FALSE(note->HasManualHeadOffset());

    start = LightHead(score, note);
    score.View().OnLButtonDown(1 | CVantraView::kMouseCtrl, start);
    // A Ctrl press takes the note's duration into the tool command and makes no change. The check
    // against 32772 shows the tool did change, before OnCommand(32772) is sent.
    EXPECT_EQ(score.View().ToolCommand(), CVantraView::ToolForDuration(note->m_duration));
    EXPECT_NE(score.View().ToolCommand(), 32772);
    EXPECT_FALSE(score.View().CanUndo()) << "taking the value changes nothing";
    score.View().OnCommand(32772);

    score.View().m_pHoverNote = note;
    score.View().m_nDragHandle = 4;
    // Handle 4 with hot spot 1 over the note's box turns the press into a stem drag. Moving 30 up
    // sets the tail offset and leaves the pitch alone.
    note->m_hotSpots[1] = note->m_rect;
    score.View().m_rectDrag = note->m_rect;
    start = score.Centre(note->m_rect);
    score.View().OnLButtonDown(1, start);
    score.View().OnMouseMove(true, Point(start.x, start.y - 30));
    score.View().OnLButtonUp(Point(start.x, start.y - 30));
    EXPECT_TRUE(note->HasManualTailOffset());
    EXPECT_EQ(note->m_pitch, 6) << "a stem drag leaves the pitch";
    score.View().OnEditUndo();
    EXPECT_FALSE(note->HasManualTailOffset());
}

TEST(NoteDragTest, ADrumNoteOnlyChangesHands) {
    Score score(1);
    CStaff* staff = score.s.Staff(0);
    staff->m_kind = CStaff::kKindDrum;
    CNote* note = ViewTestScore::Note(staff->GetFirstBar(), 0);
    note->m_pitch = 5;
    const Point start = LightHead(score, note);
    score.View().OnLButtonDown(1, start);
    std::vector<int> seen;
    for (int dy = 0; dy < 300; dy += 3) {
        score.View().OnMouseMove(true, Point(start.x, start.y - dy));
        if (seen.empty() || seen.back() != note->m_pitch) seen.push_back(note->m_pitch);
    }
    score.View().OnLButtonUp(Point(start.x, start.y - 300));
    // On a drum staff, dragging 300 pixels up in 3-pixel steps only ever gives pitch 5 or 7, and
    // the drag ends on 7.
    for (int pitch : seen) EXPECT_TRUE(pitch == 5 || pitch == 7) << pitch;
    EXPECT_EQ(note->m_pitch, 7);
}

// Lights a span handle of a kind on a note, as the mouse passing over it does.
Point LightHandle(Score& score, CNote* note, int kind) {
    score.View().m_pHoverNote = note;
    score.View().m_nDragHandle = kind;
    score.View().m_rectDrag = note->m_rect;
    return score.Centre(note->m_rect);
}

TEST(SpanDragTest, EndsOfChipLinesAndDynamicsMoveFromNoteToNote) {
    Score score(1);
    CStaff* staff = score.s.Staff(0);
    CBar* first = ViewTestScore::Bar(staff, 0);
    CBar* second = ViewTestScore::Bar(staff, 1);
    CNote* owner = ViewTestScore::Note(first, 0);
    owner->SetChipSpan(2);  // to the bar's second note

    // The end, dragged to the first note of the next bar: three notes.
    Point at = LightHandle(score, ViewTestScore::Note(first, 1), 8);
    score.View().OnLButtonDown(1, at);
    ASSERT_TRUE(score.View().IsDraggingNote());
    at = score.Centre(ViewTestScore::Note(second, 0)->m_rect);
    score.View().OnMouseMove(true, at);
    score.View().OnLButtonUp(at);
    EXPECT_EQ(owner->GetChipSpan(), 3);
    EXPECT_EQ(score.UndoName(), "Modify Note");

    // The start, dragged to the bar's second note: the line moves there and
    // still ends where it did.
    at = LightHandle(score, owner, 9);
    score.View().OnLButtonDown(1, at);
    at = score.Centre(ViewTestScore::Note(first, 1)->m_rect);
    score.View().OnMouseMove(true, at);
    score.View().OnLButtonUp(at);
    EXPECT_FALSE(owner->HasChip());
    EXPECT_EQ(ViewTestScore::Note(first, 1)->GetChipSpan(), 2);
    score.View().OnEditUndo();
    EXPECT_EQ(owner->GetChipSpan(), 3);
    EXPECT_FALSE(ViewTestScore::Note(first, 1)->HasChip());
    score.View().OnEditUndo();
    EXPECT_EQ(owner->GetChipSpan(), 2);

    // A dynamics end cannot go before its start.
    CNote* loud = ViewTestScore::Note(second, 0);
    loud->SetDynamicsKind(1);
    loud->SetDynamicSpan(2);
    // Handle 7 on the dynamic's end note is dragged back to a note before its start. The span
    // stays 2 and no step is recorded.
    at = LightHandle(score, ViewTestScore::Note(second, 1), 7);
    score.View().OnLButtonDown(1, at);
    at = score.Centre(ViewTestScore::Note(first, 0)->m_rect);
    score.View().OnMouseMove(true, at);
    score.View().OnLButtonUp(at);
    EXPECT_EQ(loud->GetDynamicsSpan(), 2);
    EXPECT_FALSE(score.View().CanUndo()) << "a refused drag leaves no step";
}

TEST(SpanDragTest, ATupletEndStaysInItsBarAndNeverFallsShortOfItsKind) {
    Score score(1, 4);
    CBar* bar = score.s.Staff(0)->GetFirstBar();
    CNote* owner = ViewTestScore::Note(bar, 0);
    owner->SetTuplet(3, 2, 3, 0);
    auto tupletCount = [&] {
        int p = 0, q = 0, r = 0;
        // GetTuplet's third value is the count of notes the tuplet takes.
        owner->GetTuplet(p, q, r);
        return r;
    };
    struct Case {
        const char* what;
        Point to;
        int expected;
    } const cases[] = {
        {"one note further", score.Centre(ViewTestScore::Note(bar, 3)->m_rect), 4},
        {"shorter than a triplet", score.Centre(ViewTestScore::Note(bar, 1)->m_rect), 3},
        {"into the next bar", score.Centre(ViewTestScore::Note(ViewTestScore::Bar(score.s.Staff(0), 1), 0)->m_rect), 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        owner->SetTuplet(3, 2, 3, 0);
        // Each case resets a triplet from note 0 and drags its end handle (5) on note 2. Dragging
        // to note 3 widens it to 4. Dragging back to note 1 or into the next bar leaves it at 3.
        const Point at = LightHandle(score, ViewTestScore::Note(bar, 2), 5);
        score.View().OnLButtonDown(1, at);
        ASSERT_TRUE(score.View().IsDraggingNote());
        score.View().OnMouseMove(true, k.to);
        score.View().OnLButtonUp(k.to);
        EXPECT_EQ(tupletCount(), k.expected);
    }
}

TEST(ContextMenuTest, ItemsFollowWhatIsUnderTheMouse) {
    Score score(1);
    CNote* note = ViewTestScore::Note(score.s.Staff(0)->GetFirstBar(), 0);
    TransferData empty;
    auto ids = [](const std::vector<CVantraView::MenuItem>& items) {
        std::vector<int> out;
        for (const auto& item : items) out.push_back(item.id);
        return out;
    };
    score.View().SelectNoteRun(note, 1);
    const auto onNote = score.View().ContextMenuItems(score.Centre(note->m_rect), empty);
    EXPECT_EQ(ids(onNote), (std::vector<int>{32864, 57635, 57634, 57637, 57646}));
    EXPECT_TRUE(onNote[1].enabled && onNote[2].enabled);
    // The transfer data offered is empty, so the paste item is disabled even though the other item
    // states come from the note selection.
    EXPECT_FALSE(onNote[3].enabled) << "nothing to paste";

    score.View().EndTracking(false);
    const auto onStaff = score.View().ContextMenuItems(score.Centre(score.s.Staff(0)->m_rect), empty);
    EXPECT_EQ(ids(onStaff), (std::vector<int>{57643, 57644, 57635, 57634, 57637, 57646, 32849, 32850, 32851, 32949, 32950}));
    EXPECT_TRUE(onStaff[7].enabled) << "Insert Bar on a music staff";

    note->SetHeadOffset(0.4f);
    score.View().m_pHoverNote = note;
    score.View().m_nDragHandle = 3;
    // Over a lit head that has a manual offset, the menu is one item only. kResetManualFormat
    // clears the offset as a single undo step.
    EXPECT_EQ(ids(score.View().ContextMenuItems(score.Centre(note->m_rect), empty)), (std::vector<int>{32848}));
    score.View().OnContextCommand(CVantraView::kResetManualFormat);
    EXPECT_FALSE(note->HasManualHeadOffset());
    score.View().OnEditUndo();
    EXPECT_TRUE(note->HasManualHeadOffset()) << "the reset is one undo step";

    const size_t bars = score.s.Staff(0)->m_bars.GetCount();
    score.View().m_pCurStaff = score.s.Staff(0);
    // kDirectBar adds one bar to the current staff.
    score.View().OnContextCommand(CVantraView::kDirectBar);
    EXPECT_EQ(score.s.Staff(0)->m_bars.GetCount(), bars + 1);

    note->m_chipWord = 2;  // over the bar's two notes
    CNote* end = ViewTestScore::Note(note->GetBar(), 1);
    score.View().m_pHoverNote = end;
    score.View().m_nDragHandle = 8;
    EXPECT_TRUE(score.View().ContextMenuItems(score.Centre(end->m_rect), empty).empty());
    // A right click over the chip's end handle returns no menu and opens that end. A second right
    // click gives back the chip word as it was, 2.
    EXPECT_TRUE(note->IsChipOpenEnd()) << "a right click on the chip's end opens it";
    score.View().m_nDragHandle = 8;
    score.View().ContextMenuItems(score.Centre(end->m_rect), empty);
    EXPECT_EQ(note->m_chipWord, 2u) << "twice gives back the line as it was";

    score.View().OnCommand(32788);  // a note tool
    // While a note tool is chosen, the context menu is empty.
    EXPECT_TRUE(score.View().ContextMenuItems(score.Centre(note->m_rect), empty).empty());
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(KeymapMenuTest, SubmenusHoldTheCommandsOfTheStaffsInstrument) {
    // Entries carry a category before the dot, an optional instrument tag in parentheses, and
    // either key names in braces or a hex id.
    KeyBindingTable keys({
        {"Note.A", 0, "{NoteLowA}"},
        {"Bar.Single", 0, "{BarSingle}"},
        {"Gracenote.g (Pipes)", 0, "{GracenoteLowG}"},
        {"Symbol.Flam (Drums)", 0, "0x7123"},
        {"Symbol.Roll (Pipes)", 0, "0x7124"},
        {"Collection.Open (Colln)", 0, "0x8001"},
        {"Symbol.Flourish (Other)", 0, "0x7125"},
        {"UserDefined.Two_notes", 0, "{NoteLowA}{NoteB}"},
        {"UserDefined.Other", 0, "{NoteB}"},
    });
    auto titles = [](const std::vector<KeymapMenu::Submenu>& menus) {
        std::vector<std::string> out;
        for (const auto& m : menus) out.push_back(m.title + ":" + std::to_string(m.items.size()));
        return out;
    };
    const auto drums = KeymapMenu::Build(keys, 1);
    // On instrument 1 there are no Gracenote, (Pipes), (Colln) or (Other) entries, and Note.A
    // gives no submenu. Each UserDefined entry is kept.
    EXPECT_EQ(titles(drums), (std::vector<std::string>{"Bar:1", "Symbol:1", "UserDefined:2"}))
        << "no gracenotes on drums; pipe and collection commands left out";
    EXPECT_EQ(drums[1].items[0].id, 0x7123);
    EXPECT_EQ(drums[1].items[0].label, "Flam");
    EXPECT_EQ(drums[2].items[0].id, 0x7500);
    // Labels drop the category and the tag and turn underscores into spaces. User-defined items
    // are numbered from 0x7500 in table order, and the others keep their hex id.
    EXPECT_EQ(drums[2].items[0].label, "Two notes");
    EXPECT_EQ(drums[2].items[1].id, 0x7501);
    const auto pipes = KeymapMenu::Build(keys, 0);
    // Instrument 0 adds back the Gracenote submenu and takes the (Pipes) symbol instead of the
    // (Drums) one.
    EXPECT_EQ(titles(pipes),
              (std::vector<std::string>{"Bar:1", "Gracenote:1", "Symbol:1", "UserDefined:2"}));
}

}  // namespace
}  // namespace vantra

/*
 * Tests the view's undo history by running each kind of editing command against a fixed score and
 * comparing the score's saved native bytes before and after each Undo and Redo. Each EditScore
 * helper does what an editing command does: it makes the change, opens a block with
 * BeginUndoBlock, gives the block saved copies and targets, relayouts, and marks the document
 * modified. Deletes and moves hand the removed objects to the block through DeleteItems. Other
 * tests cover undoing several blocks at once, Redo being emptied by a new edit, the current note,
 * zoom-free snapshots, the lock while playing and discarded blocks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "score/model/CEditBlock.h"
#include "view/UndoActions.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

// A score of three music staffs between two titles, laid out in page view.
struct EditScore {
    // Staff indices the helpers depend on: 0 title, 1 to 3 music, 4 title, 5 music. Show runs the
    // first layout so rectangles and bytes are settled before any edit.
    explicit EditScore(uint16_t scaleWord = 100 | ScaleWord::kPageView) : score(scaleWord) {
        score.AddTitleStaff("First tune");
        score.AddMusicStaffs(3);
        score.AddTitleStaff("Second tune");
        score.AddMusicStaff();
        score.Show();
    }

    // The view is owned by the score's unique_ptr and lives as long as this EditScore.
    CVantraView& View() { return *score.view; }

    // What the editing commands do around their change: the block first,
    // the change, then the layout and the modified mark.
    CStaff* NewStaffAt(int index) {
        // The staff is built from the document's default format at position 0,0. The list takes
        // ownership; the raw pointer stays valid while the staff is in the list or held by a
        // block.
        StaffBuildContext context = score.doc.MakeStaffBuildContext();
        context.format = &score.doc.m_defaultFormat;
        auto staff = std::make_unique<CStaff>(context, 0, 0);
        staff->m_tempo = 99;
        CStaff* raw = staff.get();
        // Inserting before the node at index makes the new staff staff index. With index 2 it
        // lands between staffs 1 and 2, and the old staff 2 becomes staff 3.
        score.doc.m_staffs.InsertBefore(score.doc.m_staffs.FindIndex(static_cast<size_t>(index)), std::move(staff));
        return raw;
    }

    // Used for inserting and pasting both staffs and titles; only the command id differs, so the
    // undo list name is the only thing that tells the cases apart.
    void InsertStaff(int command) {
        CStaff* previous = score.Staff(1);
        CStaff* added = NewStaffAt(2);
        // The block is anchored on the staff before the new one, and the new staff is its target.
        // BeginUndoBlock returns the block, so AddTarget can be chained.
        View().BeginUndoBlock(command, previous)->AddTarget(added);
        View().MarkModified(true);
    }

    // The new bar is a copy of bar 1 of staff 2, inserted right after it, so it becomes bar 2. The
    // owned-by-redo test reads it back at that index.
    void InsertBar(int command) {
        CStaff* staff = score.Staff(2);
        CBar* previous = ViewTestScore::Bar(staff, 1);
        auto bar = std::make_unique<CBar>(*previous, staff);
        bar->SetBarLineType(CBar::kBarLineDouble);
        CBar* raw = bar.get();
        staff->InsertBarAfter(staff->m_bars.Find(previous), std::move(bar));
        // The current staff is set to the edited staff before the block is opened and before
        // ReformatStaffs runs.
        View().m_pCurStaff = staff;
        View().BeginUndoBlock(command, previous)->AddTarget(raw);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    // A note of pitch 9 and duration 4 goes into bar 2 of staff 2, after note 0. Its pointer
    // becomes the current note.
    void InsertNote(int command) {
        CBar* bar = ViewTestScore::Bar(score.Staff(2), 2);
        CNote* previous = ViewTestScore::Note(bar, 0);
        auto note = std::make_unique<CNote>(static_cast<uint8_t>(9), static_cast<uint16_t>(4), bar);
        // The bar's note count is raised before the insert, as ViewTestScore::AddNote does, so the
        // counts match the notes the bar holds.
        NoteEditRules::CountNote(*bar, 4, +1);
        CNote* raw = note.get();
        bar->InsertNoteAfter(bar->m_notes.Find(previous), std::move(note));
        View().m_pCurStaff = score.Staff(2);
        View().m_pCurBar = bar;
        View().m_pCurNote = raw;
        View().BeginUndoBlock(command, previous)->AddTarget(raw);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    // The command id is the item kind plus 201. The cases expect this to name kDeleteStaff for
    // kKindStaffs and kDeleteTitle for kKindTitle. The anchor is null, and DeleteItems puts count
    // staffs, starting at index, into the block.
    void DeleteStaffs(int kind, int index, int count) {
        CStaff* first = score.Staff(index);
        CEditBlock* block = View().BeginUndoBlock(kind + 201, nullptr);
        View().DeleteItems(kind, first, first->m_rect, count, block, false);
        View().MarkModified(true);
    }

    // Deletes count bars of staff 3, starting at bar index. With index 0 and the full bar count,
    // the one-bar rule shown further down comes into play.
    void DeleteBars(int index, int count) {
        CStaff* staff = score.Staff(3);
        CBar* first = ViewTestScore::Bar(staff, index);
        View().m_pCurStaff = staff;
        CEditBlock* block = View().BeginUndoBlock(CVantraView::kKindBars + 201, nullptr);
        View().DeleteItems(CVantraView::kKindBars, first, first->m_rect, count, block, false);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    // Deletes count notes of bar 3 of staff 1, starting at note index. The first deleted note is
    // made current, and the undo test checks which note is current afterwards.
    void DeleteNotes(int index, int count) {
        CStaff* staff = score.Staff(1);
        CBar* bar = ViewTestScore::Bar(staff, 3);
        CNote* first = ViewTestScore::Note(bar, index);
        View().m_pCurStaff = staff;
        View().m_pCurBar = bar;
        View().m_pCurNote = first;
        CEditBlock* block = View().BeginUndoBlock(CVantraView::kKindNotes + 201, nullptr);
        View().DeleteItems(CVantraView::kKindNotes, first, first->m_rect, count, block, false);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    void ModifyStaff(int index, int command) {
        CStaff* staff = score.Staff(index);
        // The snapshot is taken with MakeStaffSnapshot before any field changes, so Undo can
        // restore the old tempo, text and key. The live staff is the target that Redo works on.
        CEditBlock* block = View().BeginUndoBlock(command, staff);
        block->AddSaved(View().MakeStaffSnapshot(*staff));
        block->AddTarget(staff);
        staff->m_tempo = 77;
        staff->m_titleText = "Changed";
        staff->SetKeySignature(3);
        View().MarkModified(true);
    }

    // The copy of bar 1 of staff 2 is saved before the bar line becomes a right repeat and the
    // segno flag is set.
    void ModifyBar() {
        CBar* bar = ViewTestScore::Bar(score.Staff(2), 1);
        View().m_pCurStaff = score.Staff(2);
        CEditBlock* block = View().BeginUndoBlock(UndoActions::kModifyBar, bar);
        block->AddSaved(std::make_unique<CBar>(*bar, bar->GetStaff()));
        block->AddTarget(bar);
        bar->SetBarLineType(CBar::kBarLineRightRepeat);
        bar->m_flags |= CBar::kFlagSegno;
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    // Works on note 1 of bar 0 of staff 3. The pitch, the dotted flag and the mark word change
    // after the copy is saved. The pitch is a parameter, so several tests can make differing
    // edits.
    void ModifyNote(int pitch) {
        CBar* bar = ViewTestScore::Bar(score.Staff(3), 0);
        CNote* note = ViewTestScore::Note(bar, 1);
        View().m_pCurStaff = score.Staff(3);
        CEditBlock* block = View().BeginUndoBlock(UndoActions::kModifyNote, note);
        block->AddSaved(std::make_unique<CNote>(*note, bar));
        block->AddTarget(note);
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_flags |= CNote::kFlagDotted;
        note->m_markWord = 0x0801;
        // AdjustMarkedNoteCounts is passed 0 and the new mark word, and it runs after m_markWord
        // has been set.
        note->AdjustMarkedNoteCounts(0, note->m_markWord);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    // A move takes the object out into the block and puts a copy of it in
    // its new place as the block's target.
    void MoveStaff() {
        // Staff 1 is copied first, because DeleteItems hands the original to the block. The copy
        // is appended at the end of the list, so the music staffs 2, 3 and the title move up one
        // place each.
        CStaff* moved = score.Staff(1);
        auto copy = std::make_unique<CStaff>(*moved);
        CEditBlock* block = View().BeginUndoBlock(UndoActions::kMoveStaff, nullptr);
        View().DeleteItems(CVantraView::kKindStaffs, moved, moved->m_rect, 1, block, false);
        CStaff* raw = copy.get();
        score.doc.m_staffs.AddTail(std::move(copy));
        block->AddTarget(raw);
        View().MarkModified(true);
    }

    // Bar 0 of staff 1 goes to the end of the same staff. This is the only helper that passes true
    // as the last DeleteItems argument.
    void MoveBar() {
        CStaff* staff = score.Staff(1);
        CBar* moved = ViewTestScore::Bar(staff, 0);
        auto copy = std::make_unique<CBar>(*moved, staff);
        View().m_pCurStaff = staff;
        CEditBlock* block = View().BeginUndoBlock(UndoActions::kMoveBar, nullptr);
        View().DeleteItems(CVantraView::kKindBars, moved, moved->m_rect, 1, block, true);
        CBar* raw = copy.get();
        staff->AddBar(std::move(copy));
        block->AddTarget(raw);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    // Note 0 of bar 0 of staff 2 moves to the end of bar 3 of staff 3. Only the destination bar's
    // count is raised here, with the copy's duration.
    void MoveNote() {
        CBar* from = ViewTestScore::Bar(score.Staff(2), 0);
        CBar* to = ViewTestScore::Bar(score.Staff(3), 3);
        CNote* moved = ViewTestScore::Note(from, 0);
        auto copy = std::make_unique<CNote>(*moved, to);
        View().m_pCurStaff = score.Staff(2);
        View().m_pCurBar = from;
        View().m_pCurNote = moved;
        CEditBlock* block = View().BeginUndoBlock(UndoActions::kMoveNote, nullptr);
        View().DeleteItems(CVantraView::kKindNotes, moved, moved->m_rect, 1, block, false);
        NoteEditRules::CountNote(*to, copy->m_duration, +1);
        CNote* raw = copy.get();
        to->AddNote(std::move(copy));
        block->AddTarget(raw);
        View().ReformatStaffs();
        View().MarkModified(true);
    }

    ViewTestScore score;
};

// Each test gets its own shown EditScore and can call the helpers directly.
class UndoRedoTest : public ::testing::Test, public EditScore {};

// name labels failure messages; command is the id whose name must head the undo list and then the
// redo list.
struct EditCase {
    const char* name;
    int command;
    std::function<void(EditScore&)> edit;
};

// Every edit kind: after Undo the saved score is byte for byte the score
// before the edit, after Redo the score after it, twice over.
TEST_F(UndoRedoTest, UndoAndRedoOfEveryEditKindRestoreTheScoreExactly) {
    // The delete-staff cases cover the first staff (0), two middle staffs (2 and 3) and the last
    // staff (5). The title cases use the titles at 0 and 4.
    const EditCase cases[] = {
        {"insert staff", UndoActions::kInsertStaff, [](EditScore& t) { t.InsertStaff(UndoActions::kInsertStaff); }},
        {"insert title", UndoActions::kInsertTitle, [](EditScore& t) { t.InsertStaff(UndoActions::kInsertTitle); }},
        {"insert bar", UndoActions::kInsertBar, [](EditScore& t) { t.InsertBar(UndoActions::kInsertBar); }},
        {"insert note", UndoActions::kInsertNote, [](EditScore& t) { t.InsertNote(UndoActions::kInsertNote); }},
        {"paste staff", UndoActions::kPasteStaff, [](EditScore& t) { t.InsertStaff(UndoActions::kPasteStaff); }},
        {"paste title", UndoActions::kPasteTitle, [](EditScore& t) { t.InsertStaff(UndoActions::kPasteTitle); }},
        {"paste bar", UndoActions::kPasteBar, [](EditScore& t) { t.InsertBar(UndoActions::kPasteBar); }},
        {"paste note", UndoActions::kPasteNote, [](EditScore& t) { t.InsertNote(UndoActions::kPasteNote); }},
        {"delete first staff", UndoActions::kDeleteStaff,
         [](EditScore& t) { t.DeleteStaffs(CVantraView::kKindStaffs, 0, 1); }},
        {"delete two staffs", UndoActions::kDeleteStaff,
         [](EditScore& t) { t.DeleteStaffs(CVantraView::kKindStaffs, 2, 2); }},
        {"delete last staff", UndoActions::kDeleteStaff,
         [](EditScore& t) { t.DeleteStaffs(CVantraView::kKindStaffs, 5, 1); }},
        {"delete title", UndoActions::kDeleteTitle, [](EditScore& t) { t.DeleteStaffs(CVantraView::kKindTitle, 4, 1); }},
        {"delete bar", UndoActions::kDeleteBar, [](EditScore& t) { t.DeleteBars(1, 1); }},
        {"delete first bars", UndoActions::kDeleteBar, [](EditScore& t) { t.DeleteBars(0, 2); }},
        {"delete notes", UndoActions::kDeleteNote, [](EditScore& t) { t.DeleteNotes(0, 2); }},
        {"delete second note", UndoActions::kDeleteNote, [](EditScore& t) { t.DeleteNotes(1, 1); }},
        {"modify staff", UndoActions::kModifyStaff, [](EditScore& t) { t.ModifyStaff(2, UndoActions::kModifyStaff); }},
        {"modify title", UndoActions::kModifyTitle, [](EditScore& t) { t.ModifyStaff(0, UndoActions::kModifyTitle); }},
        {"modify bar", UndoActions::kModifyBar, [](EditScore& t) { t.ModifyBar(); }},
        {"modify note", UndoActions::kModifyNote, [](EditScore& t) { t.ModifyNote(11); }},
        {"move staff", UndoActions::kMoveStaff, [](EditScore& t) { t.MoveStaff(); }},
        {"move bar", UndoActions::kMoveBar, [](EditScore& t) { t.MoveBar(); }},
        {"move note", UndoActions::kMoveNote, [](EditScore& t) { t.MoveNote(); }},
    };
    // A fresh EditScore per case keeps the histories apart, so each case holds exactly one block
    // and CanUndo and CanRedo must flip on every step.
    for (const EditCase& c : cases) {
        EditScore fresh;
        CVantraView& view = fresh.View();
        const std::string before = fresh.score.Bytes();
        c.edit(fresh);
        const std::string after = fresh.score.Bytes();
        // If an edit left the bytes unchanged, the undo and redo comparisons below would prove
        // nothing, so the case stops here.
        ASSERT_NE(before, after) << c.name;
        ASSERT_TRUE(view.CanUndo()) << c.name;
        EXPECT_EQ(view.HistoryNames(CVantraView::kUndo).front(), UndoActions::Name(c.command)) << c.name;
        // Two rounds check that a block undone and then redone can be undone again to the same
        // bytes.
        for (int round = 0; round < 2; ++round) {
            view.OnEditUndo();
            EXPECT_EQ(fresh.score.Bytes(), before) << c.name << ", undo " << round;
            EXPECT_FALSE(view.CanUndo()) << c.name;
            EXPECT_TRUE(view.CanRedo()) << c.name;
            EXPECT_EQ(view.HistoryNames(CVantraView::kRedo).front(), UndoActions::Name(c.command)) << c.name;
            view.OnEditRedo();
            EXPECT_EQ(fresh.score.Bytes(), after) << c.name << ", redo " << round;
            EXPECT_TRUE(view.CanUndo()) << c.name;
            EXPECT_FALSE(view.CanRedo()) << c.name;
        }
    }
}

// Three blocks are recorded; afterFirst is the bytes once only the bar insert remains.
TEST_F(UndoRedoTest, SeveralBlocksUndoneFromTheListMostRecentFirst) {
    const std::string original = score.Bytes();
    InsertBar(UndoActions::kInsertBar);
    const std::string afterFirst = score.Bytes();
    ModifyNote(12);
    DeleteStaffs(CVantraView::kKindStaffs, 1, 1);
    const std::string afterAll = score.Bytes();

    const std::vector<std::string> names = View().HistoryNames(CVantraView::kUndo);
    // HistoryNames lists the most recent block first.
    ASSERT_EQ(names, (std::vector<std::string>{"Delete Staff", "Modify Note", "Insert Bar"}));
    // ListCaption takes a count and a redo flag, and uses the singular "Action" only for a count
    // of 1.
    EXPECT_EQ(UndoActions::ListCaption(3, false), "Undo 3 Actions");
    EXPECT_EQ(UndoActions::ListCaption(2, true), "Redo 2 Actions");
    EXPECT_EQ(UndoActions::ListCaption(1, true), "Redo 1 Action");

    // Undoing 2 removes Delete Staff and then Modify Note. The redo list then starts with the
    // block undone last.
    View().ReplayMany(CVantraView::kUndo, 2);
    EXPECT_EQ(score.Bytes(), afterFirst);
    EXPECT_EQ(View().HistoryNames(CVantraView::kRedo), (std::vector<std::string>{"Modify Note", "Delete Staff"}));
    View().ReplayMany(CVantraView::kUndo, 5);  // more than there are: the rest does nothing
    EXPECT_EQ(score.Bytes(), original);
    EXPECT_FALSE(View().CanUndo());
    View().ReplayMany(CVantraView::kRedo, 3);
    EXPECT_EQ(score.Bytes(), afterAll);
}

// After two undos Redo holds two blocks. One new edit must drop both of them.
TEST_F(UndoRedoTest, AnyNewEditEmptiesRedo) {
    InsertNote(UndoActions::kInsertNote);
    ModifyBar();
    View().OnEditUndo();
    View().OnEditUndo();
    ASSERT_TRUE(View().CanRedo());
    ModifyNote(10);
    EXPECT_FALSE(View().CanRedo());
    EXPECT_TRUE(View().HistoryNames(CVantraView::kRedo).empty());
    const std::string now = score.Bytes();
    View().OnEditRedo();  // nothing to redo
    EXPECT_EQ(score.Bytes(), now);
}

TEST_F(UndoRedoTest, UndoOfDeleteNoteMakesTheNoteBeforeItCurrentAgain) {
    CBar* bar = ViewTestScore::Bar(score.Staff(1), 3);
    CNote* before = ViewTestScore::Note(bar, 0);
    DeleteNotes(1, 1);
    // Deleting note 1 leaves note 0 current. It is cleared here so the check after Undo shows that
    // Undo sets it again.
    EXPECT_EQ(View().m_pCurNote, before);
    View().m_pCurNote = nullptr;
    View().OnEditUndo();
    EXPECT_EQ(View().m_pCurNote, before);
    // Bars start with two notes each, the ViewTestScore default, so Undo must bring the count back
    // to 2.
    EXPECT_EQ(bar->m_notes.GetCount(), 2u);
}

// Staff 0 is the first title. After it is deleted, the old staff 1 takes index 0 and the old top
// edge.
TEST_F(UndoRedoTest, DeletingTheFirstStaffMovesTheNextOneUpToItsTop) {
    const int top = score.Staff(0)->m_rect.top;
    CStaff* second = score.Staff(1);
    DeleteStaffs(CVantraView::kKindTitle, 0, 1);
    EXPECT_EQ(score.Staff(0), second);
    EXPECT_EQ(second->m_rect.top, top);
}

// A title staff's height comes from its texts (the layout carries it as the
// staff's line spacing); the unzoomed undo snapshot must bring it back
// unchanged at any zoom.
TEST(UndoRedoZoomTest, DeletedTitleComesBackWithItsHeight) {
    // Rectangles run downward into negative y, so a staff with height has a negative Height. Staff
    // 4 is the second title.
    for (uint16_t zoom : {100, 150, 75}) {
        SCOPED_TRACE(zoom);
        EditScore edit(static_cast<uint16_t>(ScaleWord::kPageView | zoom));
        const Rect title = edit.score.Staff(4)->m_rect;
        ASSERT_LT(title.Height(), 0);
        edit.DeleteStaffs(CVantraView::kKindTitle, 4, 1);
        edit.View().OnEditUndo();
        ASSERT_TRUE(edit.score.Staff(4)->IsTitleStaff());
        EXPECT_EQ(edit.score.Staff(4)->m_rect, title);
    }
}

// Deleting every bar of staff 3 still leaves one bar, and Undo brings all of them back.
TEST_F(UndoRedoTest, AStaffNeverLosesItsLastBar) {
    CStaff* staff = score.Staff(3);
    const size_t bars = staff->m_bars.GetCount();
    DeleteBars(0, static_cast<int>(bars));
    EXPECT_EQ(staff->m_bars.GetCount(), 1u);
    View().OnEditUndo();
    EXPECT_EQ(staff->m_bars.GetCount(), bars);

    while (staff->m_bars.GetCount() > 1) staff->m_bars.RemoveTail();
    // The staff is cut to one bar outside the history. A delete with no block and an empty
    // rectangle must still keep that bar.
    View().m_pCurStaff = staff;
    View().DeleteItems(CVantraView::kKindBars, staff->GetFirstBar(), Rect(), 1, nullptr, false);
    EXPECT_EQ(staff->m_bars.GetCount(), 1u);
}

// While m_bPlaying is nonzero, CanUndo reports false, and both Undo and a delete leave the bytes
// unchanged. The history is kept, because CanUndo is true again once playing stops.
TEST_F(UndoRedoTest, NothingChangesWhilePlaying) {
    InsertNote(UndoActions::kInsertNote);
    const std::string now = score.Bytes();
    score.app.m_bPlaying = 1;
    EXPECT_FALSE(View().CanUndo());
    View().OnEditUndo();
    CStaff* first = score.Staff(0);
    View().DeleteItems(CVantraView::kKindTitle, first, first->m_rect, 1, nullptr, false);
    EXPECT_EQ(score.Bytes(), now);
    score.app.m_bPlaying = 0;
    EXPECT_TRUE(View().CanUndo());
}

TEST_F(UndoRedoTest, DiscardedBlockLeavesTheHistoryAsItWas) {
    InsertNote(UndoActions::kInsertNote);
    CEditBlock* block = View().BeginUndoBlock(UndoActions::kModifyBar, nullptr);
    // A discarded block must not reach the list, and a null block may be passed as well.
    View().DiscardUndoBlock(block);
    EXPECT_EQ(View().HistoryNames(CVantraView::kUndo), (std::vector<std::string>{"Insert Note"}));
    View().DiscardUndoBlock(nullptr);
    EXPECT_TRUE(View().CanUndo());
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// Snapshots are kept without the zoom: a staff deleted at 150 % and put
// back comes back at 150 %, also after the zoom changed in between.
TEST(UndoRedoZoomTest, StaffSnapshotsFollowTheZoom) {
    // At 150 % the stored snapshot holds the unzoomed line spacing. For example, a shown spacing
    // of 375 is saved as 375 / 1.5 = 250, the 100 % value.
    testing::ViewTestScore score(ScaleWord::kPageView | 150);
    score.AddTitleStaff("Tune");
    score.AddMusicStaffs(3);
    score.Show();
    const std::string before = score.Bytes();
    CStaff* second = score.Staff(2);
    const float lineSpace = second->m_lineSpace;
    CEditBlock* block = score.view->BeginUndoBlock(UndoActions::kDeleteStaff, nullptr);
    score.view->DeleteItems(CVantraView::kKindStaffs, second, second->m_rect, 1, block, false);
    score.view->MarkModified(true);
    EXPECT_FLOAT_EQ(static_cast<const CStaff*>(block->m_saved.front().get())->m_lineSpace, lineSpace / 1.5f);
    score.view->OnEditUndo();
    EXPECT_EQ(score.Bytes(), before);
    EXPECT_FLOAT_EQ(score.Staff(2)->m_lineSpace, lineSpace);

    // The staff is deleted again and the zoom set to 200 % before the Undo. The restored staff
    // must take the new zoom, about 250 × 2 = 500, and sit directly below staff 1.
    score.view->OnEditRedo();
    score.doc.m_scaleWord = ScaleWord::kPageView | 200;
    score.view->OnUpdate();
    score.view->OnEditUndo();
    EXPECT_NEAR(score.Staff(2)->m_lineSpace, ViewTestScore::kLineSpace * 2.0f, 0.01);
    EXPECT_EQ(score.Staff(2)->m_rect.top, score.Staff(1)->m_rect.bottom);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// The bar inserted at index 2 of staff 2 is followed by pointer: Undo takes that object out of the
// staff, and Redo must put the same object back at index 2, not a copy.
TEST_F(UndoRedoTest, UndoneInsertedBarIsOwnedByTheRedoBlockUntilRedone) {
    InsertBar(UndoActions::kInsertBar);
    CStaff* staff = score.Staff(2);
    CBar* inserted = ViewTestScore::Bar(staff, 2);
    const size_t bars = staff->m_bars.GetCount();
    View().OnEditUndo();
    EXPECT_FALSE(staff->m_bars.Contains(inserted));
    EXPECT_EQ(staff->m_bars.GetCount(), bars - 1);
    EXPECT_EQ(View().HistoryNames(CVantraView::kRedo), (std::vector<std::string>{"Insert Bar"}));
    View().OnEditRedo();
    EXPECT_TRUE(staff->m_bars.Contains(inserted));
    EXPECT_EQ(ViewTestScore::Bar(staff, 2), inserted);
    EXPECT_EQ(View().HistoryNames(CVantraView::kUndo), (std::vector<std::string>{"Insert Bar"}));
}

}  // namespace
}  // namespace vantra

// A line that an edit leaves too full: the bars that no longer fit it at
// their tightest go on to a new line below it, in undo steps joined to the
// edit. A staff whose layout keeps its line whole (not laid out by its
// content, or lined up with other staffs) keeps its bars, narrowed to the
// page's width by the bar distribution.
#include <memory>
#include <utility>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/layout/LineBreak.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

int MarkedNotesOf(const CStaff& staff) {
    int marked = 0;
    for (const auto& bar : staff.m_bars) marked += bar->m_markedNotes;
    return marked;
}

}  // namespace

void CVantraView::AskLineBreak(bool joinsEdit) {
    if (m_lineBreakHolds > 0) {
        m_lineBreakAsked = true;
        return;
    }
    BreakOverfullLines(joinsEdit);
}

const CEditBlock* CVantraView::HoldLineBreaks() {
    ++m_lineBreakHolds;
    return m_undoStack.GetTop();
}

// The action done, a break asked for joins the step the action left on top
// of the history; an action that recorded none (Enter) breaks in steps of
// their own.
void CVantraView::ReleaseLineBreaks(const CEditBlock* top) {
    if (--m_lineBreakHolds > 0 || !std::exchange(m_lineBreakAsked, false)) return;
    BreakOverfullLines(m_undoStack.GetTop() != nullptr && m_undoStack.GetTop() != top);
}

void CVantraView::BreakOverfullLines(bool joinsEdit) {
    if (m_app->m_bPlaying != 0 || OpenUndoBlock() != nullptr || m_painter == nullptr || m_pCurStaff == nullptr) return;
    CStaff* staff = m_pCurStaff;
    bool joins = joinsEdit;
    // A line made may overflow in turn (bars pasted by the dozen): each goes
    // on until the last fits.
    bool broken = false;
    for (size_t lines = m_doc->m_staffs.GetCount() + staff->m_bars.GetCount(); staff != nullptr && lines > 0; --lines) {
        staff = BreakLine(*staff, joins);
        broken = broken || staff != nullptr;
        joins = true;
    }
    if (!broken) return;
    m_editReach.clear();
    HideEditCaret(false);
    ShowEditCaret();
    UpdateStatusText();
}

// The bars from the first that overflows on leave the staff (kept in a
// step, so that Undo puts these very bars back) and their copies open a
// line of their own under it. Returns the new line; null when the staff
// keeps its bars.
CStaff* CVantraView::BreakLine(CStaff& staff, bool joinsEdit) {
    CStaffList& staffs = m_doc->m_staffs;
    const auto at = staffs.Find(&staff);
    if (!at) return nullptr;
    auto after = at;
    staffs.GetNext(after);
    CStaff* next = staffs.GetAt(after);
    if (!LineBreak::MayBreak(staff, next)) return nullptr;
    const int first = LineBreak::FirstOverflowing(staff, m_doc->m_scaleY);
    if (first <= 0) return nullptr;

    auto line = std::make_unique<CStaff>(staff);
    line->m_bars.RemoveAll();
    LineBreak::MakeContinuation(*line);
    bool opened = false;
    CEditBlock* moved = EditBlock(UndoActions::kMoveBar, nullptr, opened);
    moved->m_bJoinsPrevious = joinsEdit;
    std::vector<CBar*> leaving;
    for (auto pos = staff.m_bars.FindIndex(static_cast<size_t>(first)); pos;) {
        const auto here = pos;
        CBar* bar = staff.m_bars.GetNext(pos);
        leaving.push_back(bar);
        line->m_bars.AddTail(std::make_unique<CBar>(*bar, line.get()));
        moved->AddSaved(staff.m_bars.RemoveAt(here));
    }
    line->m_markedNotes = MarkedNotesOf(*line);
    staff.m_markedNotes = MarkedNotesOf(staff);
    CStaff* made = line.get();
    CEditBlock* insertion = EditBlock(UndoActions::kInsertStaff, next, opened);
    insertion->AddTarget(made);
    insertion->m_bJoinsPrevious = true;
    // The line's bars start at its left, to be spread over it from there.
    made->GetFirstBar()->m_rect.left = made->m_rect.left;
    staffs.InsertAfter(at, std::move(line));
    m_redoStack.Clear();
    FollowMovedBars(leaving, *made);

    // The score is laid out again with the new line, and both lines share
    // their widths by what their notes need now.
    LayoutStaffs(nullptr, m_doc->m_printRect, m_doc->m_printRect, static_cast<int>(staffs.GetCount()), false,
                 IsPageView());
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    for (CStaff* set : {&staff, made}) {
        m_painter->MeasureStaff(*m_doc, *set);
        layout.SpreadBars(*set);
        set->InvalidateLayout();
    }
    m_doc->NumberBars();
    m_numberedKey = m_doc->NumberingKey();
    MarkModified(true);
    return made;
}

// What the view holds of the bars that left (the caret, the bar an ending
// key marked) goes to their copies on the new line; what it only pointed
// at on the way (hover, bands, the loop mark) is let go.
void CVantraView::FollowMovedBars(const std::vector<CBar*>& moved, const CStaff& line) {
    std::vector<CBar*> copies;
    for (const auto& bar : line.m_bars) copies.push_back(bar.get());
    const auto copyOf = [&](const CBar* bar) -> CBar* {
        for (size_t i = 0; i < moved.size() && i < copies.size(); ++i) {
            if (moved[i] == bar) return copies[i];
        }
        return nullptr;
    };
    const auto noteCopyOf = [&](const CNote* note) -> CNote* {
        CBar* copy = note != nullptr ? copyOf(note->GetBar()) : nullptr;
        if (copy == nullptr) return nullptr;
        size_t index = 0;
        for (const auto& each : note->GetBar()->m_notes) {
            if (each.get() == note) break;
            ++index;
        }
        return copy->m_notes.GetAt(copy->m_notes.FindIndex(index));
    };
    if (CBar* copy = copyOf(m_pCurBar)) {
        m_pCurNote = noteCopyOf(m_pCurNote);
        m_pCurStaff = copy->GetStaff();
        m_pCurBar = copy;
    }
    if (CBar* copy = copyOf(m_pKeyedEndingBar)) m_pKeyedEndingBar = copy;
    if (copyOf(m_caretBar) != nullptr) m_caretBar = copyOf(m_caretBar);
    ClearHover();
    m_pReportedNote = nullptr;
    m_pBandStaff = nullptr;
    m_pBandBar = nullptr;
    m_pBandNote = nullptr;
    m_pBandRunFirst = nullptr;
    if (m_loopMarks.Note() != nullptr && copyOf(m_loopMarks.Note()->GetBar()) != nullptr) m_loopMarks.Clear();
    m_host->ScoreObjectsRemoved();
}

}  // namespace vantra

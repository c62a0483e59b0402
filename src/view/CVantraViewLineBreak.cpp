// A line that an edit leaves too full: the bars that no longer fit it at
// their tightest go on to a new line below it, in undo steps joined to the
// edit; a band's drum bars go on with the pipe bars above them. A staff
// whose layout keeps its line whole (not laid out by its content, or lined
// up with staffs otherwise than bar for bar) keeps its bars, narrowed to
// the page's width by the bar distribution.
#include <memory>
#include <utility>
#include <vector>

#include "score/document/BarRenumbering.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/LineBreak.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PartGroups.h"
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
        // An edit that ended inside the held action (a drag released) says
        // itself whether its step is there to join.
        m_lineBreakJoinsAsked = m_lineBreakJoinsAsked || joinsEdit;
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
    const bool joinsAsked = std::exchange(m_lineBreakJoinsAsked, false);
    BreakOverfullLines(m_undoStack.GetTop() != nullptr && (joinsAsked || m_undoStack.GetTop() != top));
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

// The columns of bars from the first that overflows on leave the line's
// staffs (kept in a step, so that Undo puts these very bars back) and
// their copies open a line of their own under it: a band's drum bars go on
// with the pipe bars they stand under. Returns the new line's first staff;
// null when the line keeps its bars.
CStaff* CVantraView::BreakLine(CStaff& staff, bool joinsEdit) {
    CStaffList& staffs = m_doc->m_staffs;
    if (!staffs.Find(&staff)) return nullptr;
    const std::vector<CStaff*> run = AlignedRunOf(staff);
    auto at = staffs.Find(run.back());
    auto after = at;
    staffs.GetNext(after);
    CStaff* next = after ? staffs.GetAt(after) : nullptr;
    const std::vector<const CStaff*> line(run.begin(), run.end());
    if (!LineBreak::MayBreak(line, next)) return nullptr;
    const int first = LineBreak::FirstOverflowing(line, m_doc->m_scaleY);
    if (first <= 0) return nullptr;

    bool opened = false;
    CEditBlock* moved = EditBlock(UndoActions::kMoveBar, nullptr, opened);
    moved->m_bJoinsPrevious = joinsEdit;
    std::vector<CBar*> leaving;
    std::vector<CBar*> copies;
    std::vector<std::unique_ptr<CStaff>> made;
    for (CStaff* from : run) {
        auto continuation = std::make_unique<CStaff>(*from);
        continuation->m_bars.RemoveAll();
        LineBreak::MakeContinuation(*continuation);
        for (auto pos = from->m_bars.FindIndex(static_cast<size_t>(first)); pos;) {
            const auto here = pos;
            CBar* bar = from->m_bars.GetNext(pos);
            leaving.push_back(bar);
            continuation->m_bars.AddTail(std::make_unique<CBar>(*bar, continuation.get()));
            copies.push_back(continuation->GetLastBar());
            moved->AddSaved(from->m_bars.RemoveAt(here));
        }
        LineBreak::ShowOpeningOf(*continuation, *from->GetFirstBar());
        continuation->m_markedNotes = MarkedNotesOf(*continuation);
        from->m_markedNotes = MarkedNotesOf(*from);
        // The line's bars start at its left, to be spread over it from there.
        continuation->GetFirstBar()->m_rect.left = continuation->m_rect.left;
        made.push_back(std::move(continuation));
    }
    CEditBlock* insertion = EditBlock(UndoActions::kInsertStaff, next, opened);
    insertion->m_bJoinsPrevious = true;
    std::vector<CStaff*> newLine;
    for (auto& continuation : made) {
        insertion->AddTarget(continuation.get());
        newLine.push_back(continuation.get());
        at = staffs.InsertAfter(at, std::move(continuation));
    }
    PartGroups::Relink(staffs);
    m_redoStack.Clear();
    FollowMovedBars(leaving, copies);

    // The score is laid out again with the new line, and both lines share
    // their widths by what their notes need now, each column as wide as
    // the widest of its bars needs.
    LayoutStaffs(nullptr, m_doc->m_printRect, m_doc->m_printRect, static_cast<int>(staffs.GetCount()), false,
                 IsPageView());
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    for (const std::vector<CStaff*>* set : std::initializer_list<const std::vector<CStaff*>*>{&run, &newLine}) {
        for (CStaff* each : *set) m_painter->MeasureStaff(*m_doc, *each);
        for (CStaff* each : *set) {
            layout.SpreadBars(*each);
            each->InvalidateLayout();
        }
    }
    RenumberBars(*m_doc, m_numberingMemo);
    MarkModified(true);
    return newLine.front();
}

// What the view holds of the bars that left (the caret, the bar an ending
// key marked) goes to their copies on the new line; what it only pointed
// at on the way (hover, bands, the loop mark) is let go.
void CVantraView::FollowMovedBars(const std::vector<CBar*>& moved, const std::vector<CBar*>& copies) {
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

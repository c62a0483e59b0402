// A line that an edit leaves too full: the bars that no longer fit it at
// their tightest go on to a new line below it, in undo steps joined to the
// edit; a band's drum bars go on with the pipe bars above them. A staff
// whose layout keeps its line whole (not laid out by its content, or lined
// up with staffs otherwise than bar for bar) keeps its bars, narrowed to
// the page's width by the bar distribution.
#include <algorithm>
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
#include "view/DocumentPainter.h"
#include "view/UndoActions.h"

namespace vantra {
namespace {

int MarkedNotesOf(const CStaff& staff) {
    int marked = 0;
    for (const auto& bar : staff.m_bars) marked += bar->m_markedNotes;
    return marked;
}

// The staff after the staff in the score; null after the last.
CStaff* StaffAfter(const CStaffList& staffs, const CStaff& staff) {
    auto pos = staffs.Find(&staff);
    if (!pos) return nullptr;
    staffs.GetNext(pos);
    return pos ? staffs.GetAt(pos) : nullptr;
}

// Measures the line's staffs on paper as their notes stand now. Each is
// measured on its own, which lays its notes out alone: the next drawing
// lays them out again, lined up with the staffs they stand over or under.
void MeasureLine(DocumentPainter& painter, CVantraDoc& doc, const std::vector<CStaff*>& line) {
    for (CStaff* each : line) painter.MeasureStaff(doc, *each);
    for (CStaff* each : line) each->InvalidateLayout();
}

std::vector<const CStaff*> ConstLine(const std::vector<CStaff*>& line) { return {line.begin(), line.end()}; }

// A line's opening bar shows the clef and key the line's opening showed
// (on a staff formatted by hand; one laid out by its content is marked as
// it is drawn); a bar that opened a line and now stands within one shows no
// clef, nor a key or time its bar before shows. Only the copies of bars that
// came to stand where they stand change (originals and copies, one for one):
// a bar that kept its place keeps what it shows. first: the bar that opens
// the line once the bars before it have left.
void SettleOpenings(CStaff& line, CBar* first, const CBar& opening, const std::vector<CBar*>& openings,
                    const std::vector<CBar*>& originals, const std::vector<CBar*>& copies) {
    const auto originalOf = [&](const CBar* copy) -> const CBar* {
        for (size_t i = 0; i < copies.size(); ++i) {
            if (copies[i] == copy) return originals[i];
        }
        return nullptr;
    };
    if (first != nullptr && originalOf(first) != nullptr && originalOf(first) != &opening) {
        LineBreak::ShowOpeningOf(line, *first, opening);
    }
    bool within = false;
    for (auto& bar : line.m_bars) {
        within = within || bar.get() == first;
        const CBar* original = originalOf(bar.get());
        if (!within || bar.get() == first || original == nullptr ||
            std::find(openings.begin(), openings.end(), original) == openings.end()) {
            continue;
        }
        bar->SetShowClef(false);
        line.SettleSignatures(*bar);
    }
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
    const bool everywhere = std::exchange(m_lineBreakEverywhere, false);
    if (m_app->m_bPlaying != 0 || OpenUndoBlock() != nullptr || m_painter == nullptr || m_pCurStaff == nullptr) return;
    CStaff* staff = m_pCurStaff;
    bool joins = joinsEdit;
    // A line shared out may overflow still (bars pasted by the dozen): it is
    // shared again until it fits; after Enter, every line of the score.
    bool broken = false;
    std::vector<const CStaff*> tried;
    m_linesLeft.clear();
    for (size_t lines = 2 * m_doc->m_staffs.GetCount() + staff->m_bars.GetCount(); lines > 0; --lines) {
        if (staff == nullptr && everywhere) staff = FirstOverflowingLine(tried);
        if (staff == nullptr) break;
        tried.push_back(staff);
        CStaff* overflowing = nullptr;
        if (BreakLine(*staff, joins, overflowing)) {
            broken = true;
            joins = true;
        }
        staff = overflowing;
    }
    if (!broken) return;
    m_editReach.clear();
    HideEditCaret(false);
    ShowEditCaret();
    UpdateStatusText();
}

// The first line of the score, from its head, that overflows and may send
// bars on, leaving out those tried; null when none does.
CStaff* CVantraView::FirstOverflowingLine(const std::vector<const CStaff*>& tried) {
    for (auto pos = m_doc->m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = m_doc->m_staffs.GetNext(pos);
        if (staff->IsTitleStaff() || staff->IsAlignBars()) continue;
        if (std::find(tried.begin(), tried.end(), staff) != tried.end()) continue;
        const std::vector<CStaff*> run = AlignedRunOf(*staff);
        if (!LineBreak::MayBreak(ConstLine(run), StaffAfter(m_doc->m_staffs, *run.back()))) continue;
        // Measured as its notes stand now (edits to the score that left it
        // unmeasured, a drum part pasted in whole).
        MeasureLine(*m_painter, *m_doc, run);
        if (LineBreak::FirstOverflowing(ConstLine(run), m_doc->m_scaleY) > 0) return staff;
    }
    return nullptr;
}

// A line that overflows shares the bars of its part (the lines above and
// below it that go on with the same part of the tune) among the part's
// lines again: as many as it has, or as few more as the bars need, as
// evenly filled as the bars allow, never three bars and one before a line
// of four. Returns whether it did; overflowing: the first of the new lines
// that still overflows, or null.
bool CVantraView::BreakLine(CStaff& staff, bool joinsEdit, CStaff*& overflowing) {
    overflowing = nullptr;
    if (!m_doc->m_staffs.Find(&staff)) return false;
    const std::vector<CStaff*> run = AlignedRunOf(staff);
    if (!LineBreak::MayBreak(ConstLine(run), StaffAfter(m_doc->m_staffs, *run.back()))) return false;
    if (LineBreak::FirstOverflowing(ConstLine(run), m_doc->m_scaleY) <= 0) return false;
    const std::vector<std::vector<CStaff*>> part = PartLinesOf(run);
    std::vector<std::vector<const CStaff*>> lines;
    for (const auto& line : part) {
        // The lines beside it weigh in by what their notes need now.
        if (line != run) MeasureLine(*m_painter, *m_doc, line);
        lines.push_back(ConstLine(line));
    }
    const std::vector<int> starts = LineBreak::SharePart(lines, m_doc->m_scaleY);
    if (starts.empty()) return false;
    return ShareLines(part, starts, joinsEdit, overflowing);
}

// The runs of lines above and below the run that go on with its part of the
// tune, with the run, in order.
std::vector<std::vector<CStaff*>> CVantraView::PartLinesOf(const std::vector<CStaff*>& run) const {
    const CStaffList& staffs = m_doc->m_staffs;
    std::vector<std::vector<CStaff*>> part{run};
    for (;;) {
        auto pos = staffs.Find(part.front().front());
        staffs.GetPrev(pos);
        CStaff* above = pos ? staffs.GetAt(pos) : nullptr;
        if (above == nullptr || above->IsTitleStaff()) break;
        std::vector<CStaff*> line = AlignedRunOf(*above);
        if (!LineBreak::MayShare(ConstLine(line), part.front().front()) ||
            !LineBreak::ContinuesPart(ConstLine(line), ConstLine(part.front()))) {
            break;
        }
        part.insert(part.begin(), std::move(line));
    }
    for (CStaff* below = StaffAfter(m_doc->m_staffs, *part.back().back()); below != nullptr && !below->IsTitleStaff();
         below = StaffAfter(m_doc->m_staffs, *part.back().back())) {
        std::vector<CStaff*> line = AlignedRunOf(*below);
        if (line.front() != below || !LineBreak::MayShare(ConstLine(line), StaffAfter(m_doc->m_staffs, *line.back())) ||
            !LineBreak::ContinuesPart(ConstLine(part.back()), ConstLine(line))) {
            break;
        }
        part.push_back(std::move(line));
    }
    return part;
}

// The part's lines take the bars they hold as shared out, each line on its
// own staffs: a line's bars that stay on it stay where they are, the bars
// that come to it are copies of those that leave the line they stood on
// (kept in a step, so that Undo puts these very bars back), and a bar that
// comes to open the line, or that opened it and no longer does, is such a
// copy too, so that it shows what its new place shows. Lines the part needs
// more continue its last line, on staffs of their own put under it; the
// lines it needs no more leave the score with their staffs, once their bars
// stand on the lines before. Returns whether the lines changed;
// overflowing: the first line set anew that still overflows, or null.
bool CVantraView::ShareLines(const std::vector<std::vector<CStaff*>>& part, const std::vector<int>& starts,
                             bool joinsEdit, CStaff*& overflowing) {
    CStaffList& staffs = m_doc->m_staffs;
    const size_t height = part.front().size();
    // The part's bars staff by staff (pipes, drums), column after column.
    std::vector<std::vector<CBar*>> columns(height);
    std::vector<int> oldStarts;
    std::vector<CBar*> openings;
    for (const auto& line : part) {
        oldStarts.push_back(static_cast<int>(columns.front().size()));
        for (size_t s = 0; s < height; ++s) {
            openings.push_back(line[s]->GetFirstBar());
            for (const auto& bar : line[s]->m_bars) columns[s].push_back(bar.get());
        }
    }
    if (starts.empty() || starts == oldStarts) return false;
    // Measured again once shared, a line may overflow still where the
    // lines it left overflowed too: the part is not shared back to what it
    // held before, which would undo the sharing step by step and leave a
    // step that changes nothing.
    const CStaff* head = part.front().front();
    for (const auto& [left, counts] : m_linesLeft) {
        if (left == head && counts == starts) return false;
    }
    m_linesLeft.emplace_back(head, oldStarts);
    const int total = static_cast<int>(columns.front().size());
    const auto endOf = [total](const std::vector<int>& at, size_t line) {
        return line + 1 < at.size() ? at[line + 1] : total;
    };

    CStaff* const currentStaff = m_pCurStaff;
    CBar* const currentBar = m_pCurBar;
    CNote* const currentNote = m_pCurNote;
    CStaff* next = StaffAfter(staffs, *part.back().back());
    // The staffs the sharing reaches: the part's lines and those it puts
    // in. Each step reports them before it settles where the staffs and bars
    // stand, as the bars the step before moved between them stand there now.
    std::vector<const CStaff*> reached;
    for (const auto& line : part) reached.insert(reached.end(), line.begin(), line.end());
    bool stepped = false;
    const auto step = [&](int command, ArchiveObject* data) {
        m_doc->m_layoutReach.Report(reached, m_doc->ChangeCount());
        bool opened = false;
        CEditBlock* block = EditBlock(command, data, opened);
        block->m_bJoinsPrevious = stepped || joinsEdit;
        stepped = true;
        return block;
    };
    // The bars that left their place and the copies that stand for them.
    std::vector<CBar*> leaving;
    std::vector<CBar*> copies;
    const auto copyOf = [&](size_t s, int column, CStaff& into) {
        CBar* bar = columns[s][static_cast<size_t>(column)];
        auto copy = std::make_unique<CBar>(*bar, &into);
        leaving.push_back(bar);
        copies.push_back(copy.get());
        return copy;
    };
    // Takes count bars from first out of the staff into a step of its own.
    const auto takeOut = [&](CStaff& staff, CBar* first, int count) {
        if (count <= 0) return;
        CEditBlock* moved = step(UndoActions::kMoveBar, nullptr);
        m_pCurStaff = &staff;
        DeleteItems(kKindBars, first, first->m_rect, count, moved, true);
    };

    std::vector<std::vector<CStaff*>> setAnew;
    const size_t stay = std::min(part.size(), starts.size());
    for (size_t line = 0; line < stay; ++line) {
        const int oldFirst = oldStarts[line];
        const int oldEnd = endOf(oldStarts, line);
        const int newFirst = starts[line];
        const int newEnd = endOf(starts, line);
        if (oldFirst == newFirst && oldEnd == newEnd) continue;
        setAnew.push_back(part[line]);
        // The bars that keep their place: those the line holds before and
        // after, but for one that comes to open it or no longer does.
        const int keptFirst = std::max(oldFirst, newFirst) + (oldFirst != newFirst ? 1 : 0);
        const int keptEnd = std::min(oldEnd, newEnd);
        for (size_t s = 0; s < height; ++s) {
            CStaff& staff = *part[line][s];
            CBar* const opening = staff.GetFirstBar();
            // The copy that comes first to this staff of the line.
            const size_t firstCopy = copies.size();
            if (keptFirst < keptEnd) {
                // The bars that come before the kept ones and after them.
                CBar* const anchor = columns[s][static_cast<size_t>(keptFirst)];
                if (newFirst < keptFirst) {
                    CEditBlock* taken = step(UndoActions::kInsertBar, nullptr);
                    for (int column = newFirst; column < keptFirst; ++column) {
                        std::unique_ptr<CBar> copy = copyOf(s, column, staff);
                        taken->AddTarget(copy.get());
                        staff.m_bars.InsertBefore(staff.m_bars.Find(anchor), std::move(copy));
                    }
                }
                if (newEnd > keptEnd) {
                    CEditBlock* taken = step(UndoActions::kInsertBar, nullptr);
                    for (int column = keptEnd; column < newEnd; ++column) {
                        std::unique_ptr<CBar> copy = copyOf(s, column, staff);
                        taken->AddTarget(copy.get());
                        staff.m_bars.AddTail(std::move(copy));
                    }
                }
                // What the bars that come show is settled before the bars
                // that leave go, so that the steps keep it.
                SettleOpenings(staff, newFirst == oldFirst ? opening : copies[firstCopy], *opening, openings,
                               leaving, copies);
                takeOut(staff, columns[s][static_cast<size_t>(oldFirst)], keptFirst - oldFirst);
                if (keptEnd < oldEnd) takeOut(staff, columns[s][static_cast<size_t>(keptEnd)], oldEnd - keptEnd);
            } else {
                // None keeps its place: the line's new bars go in after its
                // old ones, which then leave.
                CEditBlock* taken = step(UndoActions::kInsertBar, nullptr);
                for (int column = newFirst; column < newEnd; ++column) {
                    std::unique_ptr<CBar> copy = copyOf(s, column, staff);
                    taken->AddTarget(copy.get());
                    staff.m_bars.AddTail(std::move(copy));
                }
                SettleOpenings(staff, copies[firstCopy], *opening, openings, leaving, copies);
                takeOut(staff, columns[s][static_cast<size_t>(oldFirst)], oldEnd - oldFirst);
            }
            staff.m_markedNotes = MarkedNotesOf(staff);
            staff.InvalidateLayout();
        }
    }

    // The lines the part needs more, each a continuation of its last line
    // with copies of the bars it holds.
    std::vector<std::unique_ptr<CStaff>> made;
    for (size_t line = part.size(); line < starts.size(); ++line) {
        const std::vector<CStaff*>& from = part.back();
        std::vector<CStaff*> newLine;
        for (size_t s = 0; s < height; ++s) {
            auto continuation = std::make_unique<CStaff>(*from[s]);
            continuation->m_bars.RemoveAll();
            LineBreak::MakeContinuation(*continuation);
            for (int column = starts[line]; column < endOf(starts, line); ++column) {
                continuation->m_bars.AddTail(copyOf(s, column, *continuation));
            }
            SettleOpenings(*continuation, continuation->GetFirstBar(), *from[s]->GetFirstBar(), openings, leaving,
                           copies);
            continuation->m_markedNotes = MarkedNotesOf(*continuation);
            newLine.push_back(continuation.get());
            made.push_back(std::move(continuation));
        }
        setAnew.push_back(std::move(newLine));
    }
    if (!made.empty()) {
        CEditBlock* insertion = step(UndoActions::kInsertStaff, next);
        for (auto& staff : made) {
            insertion->AddTarget(staff.get());
            reached.push_back(staff.get());
            if (next != nullptr) {
                staffs.InsertBefore(staffs.Find(next), std::move(staff));
            } else {
                staffs.AddTail(std::move(staff));
            }
        }
    }
    // The lines the part needs no more leave, their bars shared out.
    if (starts.size() < part.size()) {
        CEditBlock* removal = step(UndoActions::kDeleteStaff, nullptr);
        CStaff* firstLeaving = part[starts.size()].front();
        DeleteItems(kKindStaffs, firstLeaving, firstLeaving->m_rect,
                    static_cast<int>((part.size() - starts.size()) * height), removal, false);
    }
    PartGroups::Relink(staffs);
    EndRedoHistory();
    m_pCurStaff = currentStaff;
    m_pCurBar = currentBar;
    m_pCurNote = currentNote;
    if (!staffs.Contains(m_pCurStaff) && std::find(leaving.begin(), leaving.end(), m_pCurBar) == leaving.end()) {
        // A caret at the start of a line that left stands at the start of
        // the part's last line, which took its bars.
        size_t s = 0;
        for (const auto& line : part) {
            const auto at = std::find(line.begin(), line.end(), currentStaff);
            if (at != line.end()) s = static_cast<size_t>(at - line.begin());
        }
        m_pCurStaff = part[starts.size() - 1][s];
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
    }
    FollowMovedBars(leaving, copies);

    // The score is laid out again with the lines set anew, and each shares
    // its width by what its notes need now, each column as wide as the
    // widest of its bars needs.
    LayoutStaffs(nullptr, m_doc->m_printRect, m_doc->m_printRect, static_cast<int>(staffs.GetCount()), false,
                 IsPageView());
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    for (const auto& line : setAnew) {
        for (CStaff* each : line) m_painter->MeasureStaff(*m_doc, *each);
        for (CStaff* each : line) {
            layout.SpreadBars(*each);
            each->InvalidateLayout();
        }
    }
    RenumberBars(*m_doc, m_numberingMemo);
    MarkModified(true);
    for (const auto& line : setAnew) {
        if (LineBreak::FirstOverflowing(ConstLine(line), m_doc->m_scaleY) > 0) {
            overflowing = line.front();
            break;
        }
    }
    return true;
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

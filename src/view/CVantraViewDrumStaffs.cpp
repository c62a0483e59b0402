// Drums under the pipes. Insert > Drum Staffs under the Pipes sets up a
// band's score in one command: every line of pipes of the tune at the caret
// that has no drum staff gets one under it, inserted as Insert > Staff
// inserts a drum staff there (its bars one for one with the line's, played
// with it as a part), and one Undo takes them all out again. A drum bar is
// full when it lasts as long as the pipe bar above it.
#include <string>

#include "score/document/CVantraDoc.h"
#include "score/draw/AlignedStaffs.h"
#include "score/model/CBar.h"
#include "score/edit/StaffInsertion.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

bool StartsTune(const CStaff& staff) { return staff.IsTitleStaff() && !staff.m_titleText.empty(); }

}  // namespace

// The last staff of each line of the tune at the caret (a staff on its own,
// or the parts played together) that holds pipes and no drums. Without a
// caret the first tune counts.
std::vector<CStaff*> CVantraView::PipeLinesWithoutDrums() const {
    const auto& staffs = m_doc->m_staffs;
    auto pos = m_pCurStaff != nullptr ? staffs.Find(m_pCurStaff) : staffs.GetHeadPosition();
    // Back to the title that opens the tune, or the score's start.
    if (pos && !StartsTune(*staffs.GetAt(pos))) {
        for (auto back = pos; back;) {
            staffs.GetPrev(back);
            if (!back) break;
            pos = back;
            if (StartsTune(*staffs.GetAt(back))) break;
        }
    }
    std::vector<CStaff*> lines;
    bool pipes = false;
    bool drums = false;
    bool first = true;
    while (pos) {
        CStaff* staff = staffs.GetNext(pos);
        if (!first && StartsTune(*staff)) break;
        first = false;
        if (staff->IsTitleStaff()) continue;
        pipes = pipes || staff->IsPipeStaff();
        drums = drums || staff->IsDrumStaff();
        if (!staff->EndsPartGroup()) continue;
        if (pipes && !drums) lines.push_back(staff);
        pipes = drums = false;
    }
    return lines;
}

bool CVantraView::CanInsertDrumStaffs() const {
    return m_app->m_bPlaying == 0 && m_doc->m_printState == 0 && !PipeLinesWithoutDrums().empty();
}

int CVantraView::InsertDrumStaffs(int instrument) {
    if (!CanInsertDrumStaffs()) return 0;
    const std::vector<CStaff*> lines = PipeLinesWithoutDrums();
    // Each staff goes in as a direct insertion of a drum staff; the user's
    // own settings for the next new staff stay as they were.
    const DefaultStaffFormat kept = m_doc->m_defaultFormat;
    DefaultStaffFormat& format = m_doc->m_defaultFormat;
    format.kind = CStaff::kKindDrum;
    format.key = 0;
    format.instrument = static_cast<uint8_t>(instrument);
    format.staffFlags = CStaff::kFlagManualFormat | CStaff::kFlagAlignBars;
    format.staffsPerInsert = 1;
    CStaff* firstDrums = nullptr;
    CBar* firstBar = nullptr;
    int inserted = 0;
    for (CStaff* line : lines) {
        m_pCurStaff = line;
        m_pCurBar = nullptr;
        m_pCurNote = nullptr;
        const int depth = m_undoStack.GetDepth();
        OnInsertStaff(StaffInsertion::kInsertStaffDirect);
        if (m_undoStack.GetDepth() == depth || m_pCurStaff == line) break;
        if (inserted > 0) m_undoStack.GetTop()->m_bJoinsPrevious = true;
        if (firstDrums == nullptr) {
            firstDrums = m_pCurStaff;
            firstBar = m_pCurBar;
        }
        ++inserted;
    }
    m_doc->m_defaultFormat = kept;
    if (firstDrums != nullptr) {
        // The caret waits in the first drum line, ready for its taps.
        HideEditCaret(false);
        m_pCurStaff = firstDrums;
        m_pCurBar = firstBar;
        m_pCurNote = nullptr;
        ShowEditCaret();
        UpdateStatusText();
        m_host->SetStatusPane(0, inserted == 1 ? "A drum staff stands under the pipes, played with them: type the taps "
                                                 "(R, L, B)."
                                               : std::to_string(inserted) +
                                                     " drum staffs stand under the lines of pipes, each played with "
                                                     "its line: type the taps (R, L, B); Tab goes to the next bar.");
    }
    return inserted;
}

// A bar of a staff that follows the bars of the staff above (the drums
// under the pipes) is full when it holds what its partner holds: under a
// pickup, or a bar the tune's lines split, the taps go on to the next bar
// once they last as long as the pipe notes there.
int CVantraView::FullAt(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    const CStaff* above = staff != nullptr ? NeighbourStaff(staff, false) : nullptr;
    if (above == nullptr || !AlignedStaffs::Follows(*staff, above)) return bar.m_capacity;
    auto mine = staff->m_bars.GetHeadPosition();
    auto theirs = above->m_bars.GetHeadPosition();
    while (mine && theirs) {
        const CBar* own = staff->m_bars.GetNext(mine);
        const CBar* partner = above->m_bars.GetNext(theirs);
        if (own != &bar) continue;
        const bool shorter = partner->m_capacity == bar.m_capacity && partner->m_filledTicks > 0 &&
                             partner->m_filledTicks < partner->m_capacity;
        return shorter ? partner->m_filledTicks : bar.m_capacity;
    }
    return bar.m_capacity;
}

// A free staff's first bar with notes (a pickup) and a bar that ends a part
// or a repeat (the rest of the pickup's bar) are short by design; under a
// staff whose bars it follows a bar is short of the bar above it.
int CVantraView::ShortBy(const CBar& bar) const {
    const int full = FullAt(bar);
    if (bar.m_filledTicks <= 0 || bar.m_filledTicks >= full) return 0;
    const CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return 0;
    const CStaff* above = NeighbourStaff(staff, false);
    if (above == nullptr || !AlignedStaffs::Follows(*staff, above)) {
        const int line = bar.GetBarLineType();
        const bool endsPart = line == CBar::kBarLineThinThick || line == CBar::kBarLineDouble ||
                              line == CBar::kBarLineRightRepeat || line == CBar::kBarLineRightLeftRepeat;
        if (endsPart || &bar == staff->GetLastBar()) return 0;
        for (const auto& each : staff->m_bars) {
            if (each.get() == &bar) return 0;  // no bar before it has notes
            if (each->m_filledTicks > 0) break;
        }
    }
    return full - bar.m_filledTicks;
}

}  // namespace vantra

// Drums under the pipes. Insert > Drum Staffs under the Pipes sets up a
// band's score in one command: every line of pipes of the tune at the caret
// that has no drum staff gets one under it, inserted as Insert > Staff
// inserts a drum staff there (its bars one for one with the line's, played
// with it as a part), and one Undo takes them all out again. A drum bar is
// full when it lasts as long as the pipe bar above it. A roll-in, the taps
// before the pipes come in, goes into a drum bar before the pipes' first
// bar with notes: it is as long as its taps.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/draw/AlignedStaffs.h"
#include "score/model/CBar.h"
#include "score/edit/StaffInsertion.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/RollIn.h"
#include "score/model/TextHelpers.h"
#include "view/CVantraView.h"
#include "view/StatusText.h"

namespace vantra {
namespace {

constexpr int kInsertBarDirect = 32951;

bool StartsTune(const CStaff& staff) { return staff.IsTitleStaff() && !staff.m_titleText.empty(); }

}  // namespace

// The last staff of each line of the tune at the caret (a staff on its own,
// or the parts played together) that holds pipes and no drums. Without a
// caret the first tune counts. The walk stops at the most-th line found:
// the command's state, asked after every key, needs one, not the tune.
std::vector<CStaff*> CVantraView::PipeLinesWithoutDrums(size_t most) const {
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
        if (lines.size() >= most) break;
        pipes = drums = false;
    }
    return lines;
}

bool CVantraView::CanInsertDrumStaffs() const {
    return m_app->m_bPlaying == 0 && m_doc->m_printState == 0 && !PipeLinesWithoutDrums(1).empty();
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
        OnInsertStaff(StaffInsertion::kInsertStaffDirect, line);
        if (m_undoStack.GetDepth() == depth || m_pCurStaff == line) break;
        CEditBlock* step = m_undoStack.GetTop();
        if (inserted > 0) step->m_bJoinsPrevious = true;
        // The drum format set here lasts only for this command: Undo gives
        // back the user's own.
        if (step->m_defaults) step->m_defaults->format = kept;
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
        // Short enough for the status bar to show it whole, the roll-in's
        // keys included.
        const std::string staffs = inserted == 1 ? "A drum staff stands under the pipes, played with them"
                                                 : std::to_string(inserted) + " drum staffs stand under the pipes";
        m_host->SetStatusPane(0, staffs + ": type the taps (R, L, B). A roll-in before the pipes: Home, its taps, Tab.");
    }
    return inserted;
}

bool CVantraView::IsRollInBar(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    const CStaff* above = staff != nullptr ? NeighbourStaff(staff, false) : nullptr;
    return above != nullptr && staff->IsDrumStaff() && AlignedStaffs::Follows(*staff, above) &&
           RollIn::InColumn(*above, bar);
}

int CVantraView::OpenRollIn() {
    CStaff* staff = m_pCurStaff;
    if (m_pCurBar != nullptr || staff == nullptr || !staff->IsDrumStaff()) return 0;
    CBar* first = staff->GetFirstBar();
    const CStaff* above = NeighbourStaff(staff, false);
    if (first == nullptr || above == nullptr || !AlignedStaffs::Follows(*staff, above) ||
        RollIn::FirstPlayingBar(*above) < 0) {
        return 0;
    }
    if (IsRollInBar(*first)) {
        m_pCurBar = first;
        m_pCurNote = nullptr;
        return 1;
    }
    OnInsertBar(kInsertBarDirect);
    return m_pCurBar != nullptr && m_pCurBar == staff->GetFirstBar() && IsRollInBar(*m_pCurBar) ? 2 : 0;
}

// The roll-in's length so far and the way on to the music, short enough for
// the status bar to show it whole.
std::string CVantraView::RollInText(const CBar& bar) const {
    if (bar.m_filledTicks <= 0) {
        return "A roll-in bar before the pipes come in: type its taps, then Tab to their first bar.";
    }
    return "A roll-in, " + StatusText::LengthText(bar.m_filledTicks) +
           " so far, played before the pipes come in: Tab goes on to their first bar.";
}

// A bar of a staff that follows the bars of the staff above (the drums
// under the pipes) is full when it holds what its partner holds: under a
// pickup, or a bar the tune's lines split, the taps go on to the next bar
// once they last as long as the pipe notes there.
int CVantraView::FullAt(const CBar& bar) const { return AlignedStaffs::FullTicks(*m_doc, bar); }

// A free staff's first bar with notes (a pickup) and a bar that ends a part
// or a repeat (the rest of the pickup's bar) are short by design; under a
// staff whose bars it follows a bar is short of the bar above it.
int CVantraView::ShortBy(const CBar& bar) const {
    if (IsRollInBar(bar)) return 0;  // as long as its taps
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
        if (PickupMakesUp(bar, full - bar.m_filledTicks)) return 0;
    }
    return full - bar.m_filledTicks;
}

namespace {

// Whether the notes of bars[0..last] leave a first ending just closed in
// bars[last]: its first note opens it alone, or a later note closes it
// (in that bar or in a bar after the one it opened on), or it runs on to
// a second ending opening in the next bar.
bool EndsFirstEnding(const std::vector<const CBar*>& bars, size_t last) {
    const auto numbers = static_cast<uint16_t>(kEndingFirst | kEndingSecond);
    const auto close = static_cast<uint16_t>(CNote::kMarkOpenStart);
    const auto runsOn = static_cast<uint16_t>(CNote::kMarkOpenEnd);
    uint16_t open = 0;
    uint16_t ended = 0;
    for (size_t i = 0; i <= last; ++i) {
        ended = 0;
        for (const auto& note : bars[i]->m_notes) {
            const auto half = static_cast<uint16_t>(note->m_markWord & 0xFFFF);
            if ((half & numbers) != 0) open = half & numbers;
            if ((half & numbers) != 0 && (half & runsOn) != 0) continue;
            if (open != 0 && ((half & numbers) != 0 || (half & close) != 0)) ended = std::exchange(open, 0);
        }
    }
    if (ended == 0 && open != 0 && last + 1 < bars.size() && !bars[last + 1]->HasNoNotes() &&
        (bars[last + 1]->m_notes.GetHead()->m_markWord & kEndingSecond) != 0) {
        ended = open;
    }
    return (ended & kEndingFirst) != 0;
}

// The first bar with notes that the repeat before bars[last] goes back to:
// after its start repeat, else after the part's end before it, else the
// first of the bars.
const CBar* RepeatedFrom(const std::vector<const CBar*>& bars, size_t last) {
    size_t start = 0;
    for (size_t j = last; j-- > 0;) {
        const int line = bars[j]->GetBarLineType();
        if (line == CBar::kBarLineLeftRepeat || line == CBar::kBarLineRightLeftRepeat ||
            line == CBar::kBarLineThinThick || line == CBar::kBarLineDouble) {
            start = j + 1;
            break;
        }
    }
    for (size_t k = start; k < last; ++k) {
        if (!bars[k]->HasNoNotes()) return bars[k];
    }
    return nullptr;
}

}  // namespace

// The last bar of a first ending leads back into the repeat: when the
// pickup there holds just what the bar lacks, the two are played as one
// bar, short by design.
bool CVantraView::PickupMakesUp(const CBar& bar, int missing) const {
    std::vector<const CBar*> bars;
    for (const auto& staff : m_doc->m_staffs) {
        const CStaff* above = NeighbourStaff(staff.get(), false);
        if (staff->IsTitleStaff() || (above != nullptr && AlignedStaffs::Follows(*staff, above))) continue;
        for (const auto& each : staff->m_bars) bars.push_back(each.get());
    }
    const auto at = std::find(bars.begin(), bars.end(), &bar);
    if (at == bars.end()) return false;
    const auto last = static_cast<size_t>(at - bars.begin());
    if (!EndsFirstEnding(bars, last)) return false;
    const CBar* pickup = RepeatedFrom(bars, last);
    return pickup != nullptr && pickup->m_filledTicks == missing && pickup->m_filledTicks < pickup->m_capacity;
}

}  // namespace vantra

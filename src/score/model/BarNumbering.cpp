#include "score/model/BarNumbering.h"

#include <algorithm>

#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

int BarNumbering::NumberBars(std::span<CStaff* const> staffs, bool suspended) {
    if (suspended) return 0;
    BarNumbering numbering;
    for (CStaff* staff : staffs) {
        if (staff != nullptr) numbering.NumberStaff(*staff);
    }
    return numbering.m_maxPartIndex;
}

namespace {

void Mix(uint64_t& key, uint64_t word) {
    key = ((key ^ word) * 0x9E3779B97F4A7C15ull);
    key ^= key >> 29;
}

// The numbers a bar carries, in one word.
uint64_t NumbersWord(const CBar& bar) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(bar.GetBarNumber())) << 32) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(bar.GetPartNumber())) << 1) ^
           static_cast<uint64_t>(bar.GetPartStart() != 0);
}

}  // namespace

uint64_t BarNumbering::StaffKey(const CStaff& staff) {
    uint64_t key = 0;
    // Only what the numbering reads: the drawing sets other marks on the
    // bars (a variation running on, the line's end) that change no number.
    Mix(key, staff.m_flags & (CStaff::kMaskPartGroup | CStaff::kFlagTitle));
    Mix(key, staff.IsTitleStaff() ? (staff.m_titleText.empty() ? 1 : 2) : 0);
    Mix(key, staff.m_bars.GetCount());
    Mix(key, static_cast<uint32_t>(staff.GetFirstBarNumber()));
    for (const auto& bar : staff.m_bars) {
        Mix(key, reinterpret_cast<uintptr_t>(bar.get()));
        Mix(key, static_cast<uint64_t>(bar->GetBarLineType()));
        Mix(key, bar->HasNoNotes());
        Mix(key, (static_cast<uint64_t>(bar->m_capacity) << 32) | static_cast<uint32_t>(bar->m_filledTicks));
        // The numbers it carries: a bar whose numbers were given by no
        // numbering (a copy of a bar assigned in its place starts at 0) is
        // numbered again, though nothing the numbering reads changed.
        Mix(key, NumbersWord(*bar));
    }
    return key;
}

uint64_t BarNumbering::NumbersKey(const CStaff& staff) {
    uint64_t key = 0;
    Mix(key, static_cast<uint32_t>(staff.GetFirstBarNumber()));
    Mix(key, staff.m_bars.GetCount());
    for (const auto& bar : staff.m_bars) Mix(key, NumbersWord(*bar));
    return key;
}

bool BarNumbering::SameState(const BarNumbering& other) const {
    return m_part == other.m_part && m_barNumber == other.m_barNumber && m_groupBar == other.m_groupBar &&
           m_barsInPart == other.m_barsInPart && m_pendingRepeat == other.m_pendingRepeat &&
           m_lastPart == other.m_lastPart && m_previousType == other.m_previousType && m_leadBars == other.m_leadBars;
}

int BarNumbering::NumberBars(std::span<CStaff* const> staffs, bool suspended, Memo& memo) {
    memo.m_renumbered.clear();
    if (suspended) {
        memo.Clear();
        return 0;
    }
    // Staffs may have come, gone or changed places: the index is made again
    // when next asked.
    memo.m_index.clear();
    std::vector<CStaff*> present;
    present.reserve(staffs.size());
    for (CStaff* staff : staffs) {
        if (staff != nullptr) present.push_back(staff);
    }
    const size_t count = present.size();
    std::vector<uint64_t> keys(count);
    for (size_t i = 0; i < count; ++i) keys[i] = StaffKey(*present[i]);
    // The first and the last staff that changed; after a staff came or went
    // every staff from there on counts as changed.
    const bool sameStaffs = memo.m_staffs.size() == count;
    size_t first = count;
    size_t last = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool changed =
            i >= memo.m_staffs.size() || memo.m_staffs[i].staff != present[i] || memo.m_staffs[i].key != keys[i];
        if (!changed) continue;
        first = std::min(first, i);
        last = sameStaffs ? i : count - 1;
        if (!sameStaffs) break;
    }
    int maxPartIndex = 0;
    for (const CStaff* staff : present) maxPartIndex = std::max(maxPartIndex, staff->GetPartIndex());
    if (first == count) {
        // Staffs taken off the end leave the rest as it was.
        if (memo.m_staffs.size() > count) memo.m_after = memo.m_staffs[count].entered;
        memo.m_staffs.resize(count);
        return maxPartIndex;
    }

    // The staffs before the first changed one are those the memo numbered:
    // the walk enters it as the memo's walk entered the staff there, or left
    // its last staff.
    BarNumbering numbering = first < memo.m_staffs.size() ? memo.m_staffs[first].entered : memo.m_after;
    memo.m_staffs.resize(sameStaffs ? count : first);
    size_t i = first;
    for (; i < count; ++i) {
        if (sameStaffs && i > last && numbering.SameState(memo.m_staffs[i].entered)) break;
        const BarNumbering entered = numbering;
        const uint64_t numbersBefore = NumbersKey(*present[i]);
        numbering.NumberStaff(*present[i]);
        if (NumbersKey(*present[i]) != numbersBefore) memo.m_renumbered.push_back(present[i]);
        // The fingerprint of the staff as numbered now, with its numbers.
        const uint64_t key = StaffKey(*present[i]);
        if (i < memo.m_staffs.size()) {
            memo.m_staffs[i] = {present[i], key, entered};
        } else {
            memo.m_staffs.push_back({present[i], key, entered});
        }
    }
    if (i == count) memo.m_after = numbering;
    return maxPartIndex;
}

const std::unordered_map<const CStaff*, size_t>& BarNumbering::Memo::Index() {
    if (m_index.size() != m_staffs.size()) {
        m_index.clear();
        m_index.reserve(m_staffs.size());
        for (size_t i = 0; i < m_staffs.size(); ++i) m_index.emplace(m_staffs[i].staff, i);
    }
    return m_index;
}

bool BarNumbering::NumberTouched(std::span<CStaff* const> touched, size_t staffCount, Memo& memo) {
    memo.m_renumbered.clear();
    const size_t count = memo.m_staffs.size();
    if (count != staffCount || count == 0) return false;
    const auto& index = memo.Index();
    // The first and the last touched staff whose fingerprint changed.
    size_t first = count;
    size_t last = 0;
    for (CStaff* staff : touched) {
        const auto found = index.find(staff);
        if (found == index.end()) return false;
        const size_t i = found->second;
        const uint64_t key = StaffKey(*staff);
        if (key == memo.m_staffs[i].key) continue;
        first = std::min(first, i);
        last = std::max(last, i);
    }
    if (first == count) return true;
    BarNumbering numbering = memo.m_staffs[first].entered;
    size_t i = first;
    for (; i < count; ++i) {
        Memo::Staff& kept = memo.m_staffs[i];
        if (i > last && numbering.SameState(kept.entered)) break;
        const BarNumbering entered = numbering;
        const uint64_t numbersBefore = NumbersKey(*kept.staff);
        numbering.NumberStaff(*kept.staff);
        if (NumbersKey(*kept.staff) != numbersBefore) memo.m_renumbered.push_back(kept.staff);
        // The fingerprint of the staff as numbered now, with its numbers, as
        // a whole numbering keeps it.
        kept.key = StaffKey(*kept.staff);
        kept.entered = entered;
    }
    if (i == count) memo.m_after = numbering;
    return true;
}

bool BarNumbering::MemoMatches(std::span<CStaff* const> staffs, const Memo& memo) {
    if (staffs.size() != memo.m_staffs.size()) return false;
    for (size_t i = 0; i < staffs.size(); ++i) {
        if (staffs[i] != memo.m_staffs[i].staff || StaffKey(*staffs[i]) != memo.m_staffs[i].key) return false;
    }
    return true;
}

void BarNumbering::NumberStaff(CStaff& staff) {
    m_maxPartIndex = std::max(m_maxPartIndex, staff.GetPartIndex());
    if (staff.IsTitleStaff() && !staff.m_titleText.empty()) {
        StartTune();
        return;
    }
    if (staff.ContinuesPartGroup() != 0) {
        NumberFurtherStaff(staff);
        return;
    }
    // A staff alone or leading a group of parts played together: a further
    // staff under it takes its numbers, bar for bar.
    m_groupBar = m_barNumber;
    staff.SetFirstBarNumber(m_groupBar);
    CloseRepeatAtStaffStart(staff);
    m_leadBars.clear();
    m_leadBars.reserve(staff.m_bars.GetCount());
    for (const auto& bar : staff.m_bars) {
        NumberBar(*bar);
        m_leadBars.push_back({bar->GetBarNumber(), bar->GetPartNumber()});
    }
}

void BarNumbering::StartTune() {
    m_barsInPart = 0;
    m_part = 1;
    m_barNumber = 1;
    m_groupBar = 1;
    m_pendingRepeat = 0;
    m_leadBars.clear();
}

// A further staff of a group (the drums under the pipes) is played with the
// group's first staff: each of its bars takes the numbers of the lead's bar
// it stands under, at the same place in the line; a bar past the lead's
// last takes the last one's. Whatever it holds (empty drum bars, bar lines
// of its own, more or fewer bars), the count stays where the lead left it,
// so the next line goes on from the lead's numbers.
void BarNumbering::NumberFurtherStaff(CStaff& staff) {
    staff.SetFirstBarNumber(m_groupBar);
    const int lastPart = m_lastPart;
    size_t place = 0;
    for (const auto& bar : staff.m_bars) {
        const LeadBar lead = m_leadBars.empty() ? LeadBar{m_barNumber, m_part}
                                                : m_leadBars[std::min(place, m_leadBars.size() - 1)];
        bar->ResetPlayCount();
        bar->SetBarNumber(lead.bar);
        bar->SetPartNumber(lead.part, lead.part != m_lastPart);
        m_lastPart = lead.part;
        ++place;
    }
    m_lastPart = lastPart;
}

// A right repeat that ended the staff before closes at the start of this
// one. A staff without bars leaves it pending.
void BarNumbering::CloseRepeatAtStaffStart(const CStaff& staff) {
    if (m_pendingRepeat == 0 || staff.IsTitleStaff() || staff.m_bars.IsEmpty()) return;
    const int firstType = staff.GetFirstBar()->GetBarLineType();
    const int lastType = staff.GetLastBar()->GetBarLineType();
    if (firstType > CBar::kBarLineThinThick || lastType < CBar::kBarLineThinThick || lastType == m_pendingRepeat) {
        ++m_part;
    }
    m_pendingRepeat = 0;
}

void BarNumbering::NumberBar(CBar& bar) {
    const int type = bar.GetBarLineType();
    const int barsBefore = m_barsInPart;
    bar.ResetPlayCount();
    bar.SetBarNumber(m_barNumber);
    bar.SetPartNumber(m_part, m_part != m_lastPart);
    m_lastPart = m_part;
    // A counting bar line on a bar more than half full takes a number of its
    // own; a pickup shares its number with the bar after it.
    if (m_pendingRepeat == 0 && type > CBar::kBarLineDotted && !bar.HasNoNotes() &&
        bar.m_capacity / 2 < bar.m_filledTicks) {
        ++m_barNumber;
    }
    m_barsInPart = barsBefore + 1;
    ApplyBarLine(bar, type, barsBefore);
    m_previousType = type;
}

void BarNumbering::ApplyBarLine(CBar& bar, int type, int barsBefore) {
    switch (type) {
        case CBar::kBarLineNone:
            m_barsInPart = barsBefore;
            [[fallthrough]];
        case CBar::kBarLineDotted:
        case CBar::kBarLineSingle:
            if (m_pendingRepeat == CBar::kBarLineRightRepeat) {
                // The bar after a right repeat opens the next part.
                m_pendingRepeat = 0;
                ++m_part;
                m_barsInPart = 0;
                bar.SetBarNumber(m_barNumber++);
                GivePartStart(bar);
            }
            break;
        case CBar::kBarLineThinThick:
            m_barsInPart = 0;
            m_pendingRepeat = 0;
            ++m_part;
            break;
        case CBar::kBarLineDouble:
            ApplyDoubleBar(bar, barsBefore);
            break;
        case CBar::kBarLineThickThin:
        case CBar::kBarLineLeftRepeat:
            if (m_pendingRepeat != 0 && barsBefore == 0) {
                m_pendingRepeat = 0;
                ++m_part;
                GivePartStart(bar);
            }
            m_barsInPart = 0;
            break;
        case CBar::kBarLineRightRepeat:
            m_barsInPart = 0;
            m_pendingRepeat = CBar::kBarLineRightRepeat;
            break;
        case CBar::kBarLineRightLeftRepeat:
            m_barsInPart = 0;
            ++m_part;
            break;
        default:
            break;
    }
}

void BarNumbering::ApplyDoubleBar(CBar& bar, int barsBefore) {
    const bool hasNotes = !bar.HasNoNotes();
    if (barsBefore >= 1 || m_previousType > CBar::kBarLineSingle) {
        m_pendingRepeat = 0;
        if (hasNotes) ++m_part;
    } else if (!hasNotes && m_pendingRepeat != 0) {
        m_pendingRepeat = 0;
        ++m_part;
        GivePartStart(bar);
    }
    m_barsInPart = 0;
}

void BarNumbering::GivePartStart(CBar& bar) {
    bar.SetPartNumber(m_part, true);
    m_lastPart = m_part;
}

}  // namespace vantra

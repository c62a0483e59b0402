#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace vantra {

class CBar;
class CStaff;

// Gives every bar of a score its part number (1 = part A), bar number and
// part-start mark, walking the staffs in document order once. Numbering
// restarts at each title staff with a title; repeats, final and double bar
// lines start new parts; pickup bars, empty bars and bars without a counting
// line share their number with the next bar. The further staffs of a part
// group (the drums under the pipes) take the numbers of the group's first
// staff bar for bar and leave the count where that staff left it.
class BarNumbering {
public:
    // Numbers the bars and returns the largest index of a staff within its
    // part group (0 without groups). While suspended (the generated
    // keyboard-map score) nothing is numbered and the result is 0.
    static int NumberBars(std::span<CStaff* const> staffs, bool suspended = false);

    // What a numbering leaves for the next one: each staff it numbered, the
    // fingerprint of what it read there and the state it entered it with.
    class Memo;
    // Numbers the bars as NumberBars does, from the first staff that came,
    // went, changed what the numbering reads or lost the numbers it was
    // given since the numbering that left the memo: the staffs before it keep their numbers, and the walk
    // stops at a staff after the last changed one that it enters as it did
    // before, since from there on it would number every bar as it stands.
    static int NumberBars(std::span<CStaff* const> staffs, bool suspended, Memo& memo);
    // Numbers the bars as the memo's numbering would after an edit that
    // reached only the staffs touched, none coming or going (staffCount
    // staffs in all): only their fingerprints are taken again, and the walk
    // goes from the first of them that changed on until the numbers settle.
    // False, with nothing numbered, when the memo does not hold every staff
    // touched or holds another count of staffs: the caller then numbers with
    // the whole list.
    static bool NumberTouched(std::span<CStaff* const> touched, size_t staffCount, Memo& memo);
    // Whether every staff of the list has the fingerprint the memo keeps of
    // it, in the memo's order: what an edit left out of its reach would
    // show here.
    static bool MemoMatches(std::span<CStaff* const> staffs, const Memo& memo);

private:
    // The numbers a bar of a group's first staff (or a staff alone) was
    // given, for the further staffs under it.
    struct LeadBar {
        int bar = 0;
        int part = 0;
        bool operator==(const LeadBar&) const = default;
    };

    // A fingerprint of everything the numbering reads of a staff: its bars
    // themselves, its group flags and title, each bar's line and how full
    // it is; and of the numbers it carries. Entered in the same state, a
    // staff of the same fingerprint numbers its bars the same, and carries
    // the numbers it was given: numbers changed by anything but the
    // numbering (a bar assigned a copy in its place) count as a change.
    static uint64_t StaffKey(const CStaff& staff);
    // The numbers a staff and its bars carry, and nothing else.
    static uint64_t NumbersKey(const CStaff& staff);
    // The same numbering state, leaving aside the largest part index met.
    bool SameState(const BarNumbering& other) const;
    void NumberStaff(CStaff& staff);
    void StartTune();
    void NumberFurtherStaff(CStaff& staff);
    void CloseRepeatAtStaffStart(const CStaff& staff);
    void NumberBar(CBar& bar);
    void ApplyBarLine(CBar& bar, int type, int barsBefore);
    void ApplyDoubleBar(CBar& bar, int barsBefore);
    void GivePartStart(CBar& bar);

    int m_part = 1;           // P
    int m_barNumber = 1;      // B
    int m_groupBar = 1;       // G: bar number at the group's first staff
    int m_barsInPart = 0;     // C
    int m_pendingRepeat = 0;  // R: the right repeat waiting to be closed, or 0
    int m_lastPart = 0;       // L: part given to the bar before
    int m_maxPartIndex = 0;   // M
    int m_previousType = 0;   // bar-line type of the bar numbered just before
    std::vector<LeadBar> m_leadBars;  // the last staff alone or leading a group
};

class BarNumbering::Memo {
public:
    void Clear() {
        m_staffs.clear();
        m_after = BarNumbering();
        m_index.clear();
        m_renumbered.clear();
    }
    // Whether the last numbering through this memo gave any bar or staff
    // other numbers than it carried.
    bool NumbersChanged() const { return !m_renumbered.empty(); }
    // The staffs it gave other numbers, in score order: the drawing shows
    // them anew.
    const std::vector<CStaff*>& Renumbered() const { return m_renumbered; }

private:
    friend class BarNumbering;
    struct Staff {
        CStaff* staff = nullptr;
        uint64_t key = 0;
        BarNumbering entered;
    };
    // Where each staff stands in m_staffs; made when first asked after the
    // list changed.
    const std::unordered_map<const CStaff*, size_t>& Index();
    std::vector<Staff> m_staffs;
    BarNumbering m_after;  // the state the walk left the last staff with
    std::unordered_map<const CStaff*, size_t> m_index;
    std::vector<CStaff*> m_renumbered;
};

}  // namespace vantra

#pragma once

#include <cstdint>
#include <span>

namespace vantra {

class CBar;
class CStaff;

// Gives every bar of a score its part number (1 = part A), bar number and
// part-start mark, walking the staffs in document order once. Numbering
// restarts at each title staff with a title; repeats, final and double bar
// lines start new parts; pickup bars, empty bars and bars without a counting
// line share their number with the next bar; the further staffs of a part
// group repeat the numbering of the group's first staff.
class BarNumbering {
public:
    // Numbers the bars and returns the largest index of a staff within its
    // part group (0 without groups). While suspended (the generated
    // keyboard-map score) nothing is numbered and the result is 0.
    static int NumberBars(std::span<CStaff* const> staffs, bool suspended = false);
    // A fingerprint of everything the numbering reads: the staffs and bars
    // themselves, the staffs' group flags and titles, each bar's line and
    // how full it is. The same fingerprint numbers the bars the same, so an
    // edit that leaves it as it was needs no new numbering.
    static uint64_t InputKey(std::span<CStaff* const> staffs);

private:
    struct StaffRole {
        bool groupFirst = false;  // first staff of a part group
        bool further = false;     // a further staff of a part group
    };

    void NumberStaff(CStaff& staff);
    void StartTune();
    StaffRole EnterStaff(CStaff& staff);
    void CloseRepeatAtStaffStart(const CStaff& staff);
    void NumberBar(CBar& bar, const StaffRole& role);
    void ApplyBarLine(CBar& bar, int type, int barsBefore, const StaffRole& role);
    void ApplyDoubleBar(CBar& bar, int barsBefore);
    void GivePartStart(CBar& bar);

    int m_part = 1;           // P
    int m_barNumber = 1;      // B
    int m_groupBar = 1;       // G: bar number at the group's first staff
    int m_groupPart = 1;      // Q: part at the group's first staff
    int m_barsInPart = 0;     // C
    int m_pendingRepeat = 0;  // R: the right repeat waiting to be closed, or 0
    int m_lastPart = 0;       // L: part given to the bar before
    int m_maxPartIndex = 0;   // M
    int m_previousType = 0;   // bar-line type of the bar numbered just before
};

}  // namespace vantra

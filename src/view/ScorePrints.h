#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Point.h"
#include "score/model/CEditBlock.h"
#include "score/model/LayoutReach.h"

namespace vantra {

class CStaff;
class CVantraDoc;

// Where a staff and its bars stand, the staff first.
void AddPlacesOf(const CStaff& staff, std::vector<CEditBlock::Place>& layout);

// What a user action compares to tell whether it changed the score: the
// score as its file keeps it, where every staff and bar stands, which
// objects hold the notes and the settings for the whole score. The staffs'
// parts are kept from one print to the next; a print takes again only the
// staffs the score's reach names since the last (every staff when the
// score changed unreported, or its first staff moved, which all the
// file's places are measured from), so a key costs what its lines cost
// and not what the score does. A staff's part is also taken again when
// its count of bars is not the one it was taken with.
class ScorePrints {
public:
    // One staff: its record as the file keeps it, its places and its bars'
    // (staff first), the notes of its bars in order.
    struct StaffPrint {
        std::string bytes;
        std::vector<CEditBlock::Place> places;
        std::vector<const void*> notes;  // compared, never read
        // The same record standing in the same places.
        bool SameStaff(const StaffPrint& other) const;
        // Made of the very same staff, bars and notes.
        bool SameObjects(const StaffPrint& other) const;
    };
    using StaffPart = std::shared_ptr<const StaffPrint>;
    // The staffs' parts go in runs of a fixed length, shared by the prints
    // that have all of a run's staffs as they were: a print after a key
    // copies the runs of the staffs the key reached, not a part a staff.
    static constexpr size_t kRun = 64;
    using Run = std::vector<StaffPart>;

    struct Print {
        std::string head;  // the file before its staffs, with their count
        CEditBlock::ScoreSettings settings;
        std::vector<std::shared_ptr<const Run>> runs;
        size_t StaffCount() const;
        const StaffPrint& Staff(size_t i) const { return *(*runs[i / kRun])[i % kRun]; }
        // The same score, staffs and bars standing in the same places.
        bool SameScore(const Print& other) const;
        // Made of the very same staffs, bars and notes.
        bool SameObjects(const Print& other) const;
    };

    // The score's print now, with settings the whole score's.
    Print Take(const CVantraDoc& doc, CEditBlock::ScoreSettings settings);
    // The staffs' parts of the last print, as kept for the next.
    Print Kept() const;
    // Every staff's part taken anew, nothing kept: what Take must equal.
    static Print TakeWhole(const CVantraDoc& doc, CEditBlock::ScoreSettings settings);

private:
    static StaffPart PrintStaff(const CVantraDoc& doc, const CStaff& staff);
    // Whether a kept part was taken of this staff with as many bars.
    static bool StillFits(const CStaff& staff, const StaffPrint& kept);
    static std::vector<std::shared_ptr<const Run>> InRuns(std::vector<StaffPart> parts);
    // Each pair of the staffs' parts alike, a run shared being alike.
    template <class Alike>
    static bool EveryStaff(const Print& a, const Print& b, Alike alike);

    uint64_t m_readAt = 0;  // the generation of the score's reach last read
    Point m_origin;
    // The staffs of the last print in score order, where each stands in
    // it, and its runs of parts.
    KeptOrder m_kept;
    std::vector<std::shared_ptr<const Run>> m_runs;
};

}  // namespace vantra

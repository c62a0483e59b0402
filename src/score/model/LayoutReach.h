#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "score/model/ObjectList.h"

namespace vantra {

class CStaff;

// The staffs of a score in the order a reader of the reach kept them, and
// where each stands in it.
struct KeptOrder {
    std::vector<const CStaff*> staffs;  // compared, read only while in the score
    std::unordered_map<const CStaff*, size_t> index;

    void Keep(std::vector<const CStaff*> order);
    // The places of the staffs named when the list still holds as many
    // staffs and each named stands at its place, between the staffs it
    // stood between: an edit that puts a staff in, takes one out or moves
    // one names it, so the staffs it does not name stand where they stood.
    // None when a staff named is not at its place (or not kept at all).
    std::optional<std::vector<size_t>> PlacesOf(const ObjectList<CStaff>& list,
                                                const std::vector<const CStaff*>& named) const;
    // Whether the list is the kept order, staff for staff: the tests' check.
    bool Same(const ObjectList<CStaff>& list) const;
};

// What the edits of a score reached: the staffs whose places, heights or
// what the bar numbering reads may have changed, in the order reported,
// each report a generation. The work done again after each key (where the
// staffs and bars stand for the undo history, the bar numbers) reads only
// what changed since the generation it last read, instead of walking every
// staff and bar. Whatever cannot say what it reached (a zoom, a layout of
// the whole score, a replayed step) reports the whole score, as does every
// change of the score no report accounts for: a reader that finds the
// score modified since the last report takes the whole score.
class LayoutReach {
public:
    // The staffs an edit reached; changeCount is the score's count of
    // changes once the edit has marked it changed.
    void Report(const std::vector<const CStaff*>& staffs, uint64_t changeCount);
    void Report(const CStaff* staff, uint64_t changeCount);
    // A staff whose bars the drawing counted again and found otherwise
    // filled than they were (a bar read from a file counts its notes in
    // full until it is laid out): what the numbering reads there changed
    // without an edit, so the score's count of changes stays as reported.
    void ReportRecounted(const CStaff* staff);
    // Whether the drawing counted a bar anew after the generation given.
    bool RecountedSince(uint64_t generation) const { return m_recountedAt > generation; }
    // Everything may have moved.
    void ReportWhole(uint64_t changeCount);
    // The same where the score's count of changes is not known: the next
    // report of an edit gives it.
    void ReportWhole();

    uint64_t Generation() const { return m_generation; }

    struct Changes {
        bool whole = false;
        std::vector<const CStaff*> staffs;  // each once, in the order first reported
    };
    // What changed after the reader's generation since; changeCount is the
    // score's count now: a change after the last report reaches the whole
    // score. A reader that never read (since 0) takes the whole score.
    Changes Since(uint64_t since, uint64_t changeCount) const;

    // Tests set this: every reader then also does the whole walk and
    // reports, through Mismatch, any difference from what the reports gave.
    static bool& Checked();
    using MismatchHandler = void (*)(const char* what);
    static void SetMismatchHandler(MismatchHandler handler);
    static void Mismatch(const char* what);

private:
    // Past this many staffs reported, the log starts again from a report of
    // the whole score: a reader that far behind walks the score anyway.
    static constexpr size_t kMostKept = 4096;

    struct Entry {
        uint64_t generation;
        const CStaff* staff;  // compared, never read: it may be gone
    };
    std::vector<Entry> m_log;
    uint64_t m_generation = 1;
    uint64_t m_wholeAt = 1;  // the generation of the last report of the whole score
    uint64_t m_reportedCount = 0;
    uint64_t m_recountedAt = 0;  // the generation of the last recount reported
};

}  // namespace vantra

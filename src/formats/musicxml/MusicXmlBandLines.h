#pragma once

#include <map>
#include <vector>

namespace vantra {

class CBar;
class CStaff;

// The lines of a score read from several parts played together (a band's
// pipes and drums): the first part makes the lines, one staff each, as a
// score of one part is read; every later part gets a staff in each line it
// plays in, under the staffs of the parts before it, and each of its
// measures goes into the bar of that staff that stands under the bar the
// first part's measure of the same place went into. So the drums come
// back under the pipes, bar for bar, as the program writes them.
class MusicXmlBandLines {
public:
    // Where a measure goes: the line, and the bar's index in its staffs.
    struct Place {
        int line = -1;
        int bar = 0;
    };

    // The first part's measure at the given place in its part (counted from
    // 0) went into the bar of the staff (either may be null: a measure that
    // made nothing).
    void Record(int measure, CStaff* staff, const CBar* bar);
    // Whether the first part made lines that later parts can follow.
    bool Any() const { return !m_lines.empty(); }
    // The place of a later part's measure: that of the first part's measure
    // at the same place; past the first part's last measure, the bars after
    // its last one; before its first, its first.
    Place PlaceOf(int measure) const;

    // The staff a part has in a line (the part counted from 0), or null.
    CStaff* StaffOf(int line, int part) const;
    // The last staff of a line, which a new one goes under.
    CStaff* Last(int line) const;
    // A later part's staff, made in the line under the staffs there.
    void Add(int line, int part, CStaff* staff);
    // Takes a later part's staff, the line's last, out again.
    void Remove(int line, CStaff* staff);
    void Clear();

private:
    struct Line {
        std::vector<CStaff*> staffs;  // top to bottom
        std::vector<int> parts;       // the part of each
    };
    int LineOf(CStaff* staff);

    std::vector<Line> m_lines;
    std::map<const CStaff*, int> m_lineOf;  // a first part's staff -> its line
    std::vector<Place> m_places;  // of the first part's measures, in order
};

}  // namespace vantra

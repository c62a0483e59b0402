#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <pugixml.hpp>

namespace vantra {

class CStaff;
class CVantraDoc;
struct MusicXmlImportState;

// The room between the staffs of a system that a file the program wrote
// gives: the distance from the bottom line of one staff to the top line of
// the next (the defaults' staff-distance: the drums under the pipes). A
// staff's lines stand in its middle, so two staffs' lines stand half of
// each one's height apart, less the height of the lines: each staff of a
// part played with the first takes back the height that puts its lines as
// far under the staff above as the file says, the staffs under it moving
// with it, and the next system stands as far under it as it stood. (The
// distances between systems hold the room the layout keeps above a staff
// for its ending brackets, which it makes again: they are not read.)
// The distances between the systems of a score of one part say how high
// its staffs were: lines centred in staffs of one height stand that height
// less their own apart, once the title staffs between (which the program's
// remark gives) are taken off. When every system of such a file gives the
// same distance, the staffs take that height, so that a program whose
// staffs are higher or lower writes the file's distances back.
// Where the distances cannot say how high each staff was (the staffs of
// several parts share each system, or the staffs differ), the program's
// remark in the layout of each part's system gives the height of the staff
// that starts there and the room it keeps above its lines (which place the
// lines in it): that staff takes them, and the other readings pass it over.
class MusicXmlStaffDistances {
public:
    void ReadDefaults(pugi::xml_node defaults, const MusicXmlImportState& s);
    // A system layout of the first part: its distance from the system above.
    void ReadSystem(pugi::xml_node layout, const MusicXmlImportState& s);
    // A system layout of any part: the height of the staff it starts, when
    // the program's remark gives one; the next staff made takes it.
    void ReadStaffHeight(pugi::xml_node layout, const MusicXmlImportState& s);
    // A staff just made for the part's system.
    void TakeStaff(const CStaff& staff);
    // A staff of a part played with the first stands under the staff above.
    void TakeBandStaff(const CStaff& staff) { m_bandStaffs.insert(&staff); }
    // A staff taken out again.
    void Forget(const CStaff& staff) {
        m_bandStaffs.erase(&staff);
        m_given.erase(&staff);
    }
    // Gives the document's music staffs their heights; linesHeight: the
    // height of five staff lines.
    void Apply(CVantraDoc& doc, int linesHeight) const;

private:
    // The staffs' height the systems' distances give (units on paper).
    std::optional<int> StaffHeight(int linesHeight) const;

    std::optional<int> m_staffDistance;
    std::vector<int> m_systemDistances;  // units, the title staffs between taken off
    std::set<const CStaff*> m_bandStaffs;
    // A staff's height and the least room above its lines, units on paper.
    struct Given {
        double height = 0.0;
        double roomAbove = 0.0;
    };
    std::optional<Given> m_pending;  // for the next staff made
    std::map<const CStaff*, Given> m_given;  // from the program's remark
};

}  // namespace vantra

#pragma once

#include <map>
#include <optional>
#include <set>

#include <pugixml.hpp>

namespace vantra {

class CStaff;
class CVantraDoc;
struct MusicXmlImportState;

// The room between staffs that a file the program wrote gives: the
// distance from the bottom line of one staff to the top line of the next,
// between the staffs of a system (the defaults' staff-distance: the drums
// under the pipes) and between systems (a system's system-distance). A
// staff's lines stand in its middle, so two staffs' lines stand half of
// each one's height apart, less the height of the lines: each staff takes
// back the height that puts its lines as far under the staff above as the
// file says, the staffs under it moving with it.
class MusicXmlStaffDistances {
public:
    void ReadDefaults(pugi::xml_node defaults, const MusicXmlImportState& s);
    // A print of the first part: the distance of the system it starts,
    // unless the system opens a page (whose distance is from the margin).
    void ReadPrint(pugi::xml_node print, const MusicXmlImportState& s);
    // The staff just made opens the system whose print was read last; a
    // staff of a part played with the first stands under the staff above.
    void TakeSystemStaff(const CStaff& staff);
    void TakeBandStaff(const CStaff& staff) { m_bandStaffs.insert(&staff); }
    // A staff taken out again.
    void Forget(const CStaff& staff) {
        m_systems.erase(&staff);
        m_bandStaffs.erase(&staff);
    }
    // Gives the document's music staffs their heights; linesHeight: the
    // height of five staff lines.
    void Apply(CVantraDoc& doc, int linesHeight) const;

private:
    std::optional<int> DistanceAbove(const CStaff& staff) const;

    std::optional<int> m_staffDistance;
    std::optional<int> m_pendingSystem;
    std::map<const CStaff*, int> m_systems;
    std::set<const CStaff*> m_bandStaffs;
};

}  // namespace vantra

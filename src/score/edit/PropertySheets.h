#pragma once

namespace vantra {

class CBar;
class CStaff;

// The property sheets that the edits open: each returns false when the
// user cancels.
class PropertySheets {
public:
    virtual ~PropertySheets() = default;
    virtual bool EditBarProperties(CBar& bar) = 0;
    virtual bool EditDefaultStaffProperties() = 0;
    virtual bool EditTitleProperties(CStaff& staff) = 0;
    // The sheet of a staff whose values it shows; severalSelected tells
    // whether two or more staffs are selected (the sheet's values then go
    // to all of them). Without a sheet to show nothing changes.
    virtual bool EditStaffProperties(CStaff& staff, bool severalSelected) {
        (void)staff;
        (void)severalSelected;
        return false;
    }
};

}  // namespace vantra

#pragma once

namespace vantra {

class CBar;
class CStaff;

// Whether a new staff is to be played together with the staff above it, as
// a part of that staff's group (drums under the pipes): offered when a music
// staff stands above the new one; a sheet that shows the choice answers it.
struct NewStaffPart {
    bool offered = false;
    bool answered = false;
    bool chosen = false;
};

// The property sheets that the edits open: each returns false when the
// user cancels.
class PropertySheets {
public:
    virtual ~PropertySheets() = default;
    virtual bool EditBarProperties(CBar& bar) = 0;
    virtual bool EditDefaultStaffProperties() = 0;
    // The sheet for new staffs when it can also answer whether they are
    // played together with the staff above; by default it cannot.
    virtual bool EditNewStaffProperties(NewStaffPart& part) {
        (void)part;
        return EditDefaultStaffProperties();
    }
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

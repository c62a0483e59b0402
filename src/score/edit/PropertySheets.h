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
};

}  // namespace vantra

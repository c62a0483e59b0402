#pragma once

#include <string>

#include "score/edit/PropertySheets.h"

class QWidget;

namespace vantra {

class CVantraDoc;
class SheetSettings;
struct StaffSheetValues;

// The document's property commands: the "Title Properties", "Staff
// Properties" (for selected staffs or for the defaults of new staffs) and
// "Bar Properties" sheets. Each fills its pages from the object, runs the
// sheet and, after OK only, writes the results back and marks the document
// modified; Cancel leaves the document as it was.
class DocumentSheets : public PropertySheets {
public:
    // settings may be null (no remembered pages, an empty time list).
    DocumentSheets(CVantraDoc& doc, SheetSettings* settings, QWidget* parent);

    bool EditBarProperties(CBar& bar) override;
    bool EditDefaultStaffProperties() override;
    bool EditTitleProperties(CStaff& staff) override;
    bool EditStaffProperties(CStaff& staff, bool severalSelected) override;

private:
    // Runs the "Staff Properties" sheet on values; true for OK.
    bool RunStaffSheet(StaffSheetValues& values);
    std::string TimeList() const;
    void StoreTimeList(const std::string& list);

    CVantraDoc& m_doc;
    SheetSettings* m_settings;
    QWidget* m_parent;
};

}  // namespace vantra

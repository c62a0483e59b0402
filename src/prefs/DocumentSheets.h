#pragma once

#include <memory>
#include <string>
#include <vector>

#include "score/edit/PropertySheets.h"

class QWidget;

namespace vantra {

class ConfigSettingsTable;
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
    ~DocumentSheets() override;

    // The sample descriptions the staff sheets' Sound page offers ("P", "D"
    // or another first letter for pipes, drums or other, the name after the
    // first tab); without them the page lists no samples.
    void SetSampleDescriptions(std::vector<std::string> samples) { m_samples = std::move(samples); }
    // The application's settings the font pages read: the font-preview
    // option and each font category's colour. Without them the built-in
    // defaults serve.
    void SetSettingsTable(ConfigSettingsTable* table) { m_table = table; }

    bool EditBarProperties(CBar& bar) override;
    bool EditDefaultStaffProperties() override;
    bool EditNewStaffProperties(NewStaffPart& part) override;
    bool EditTitleProperties(CStaff& staff) override;
    bool EditStaffProperties(CStaff& staff, bool severalSelected) override;

private:
    // Runs the "Staff Properties" sheet on values; true for OK.
    bool RunStaffSheet(StaffSheetValues& values);
    std::string TimeList() const;
    void StoreTimeList(const std::string& list);

    CVantraDoc& m_doc;
    SheetSettings* m_settings;
    ConfigSettingsTable& Table();

    QWidget* m_parent;
    std::vector<std::string> m_samples;
    ConfigSettingsTable* m_table = nullptr;
    std::unique_ptr<ConfigSettingsTable> m_defaultTable;
};

}  // namespace vantra

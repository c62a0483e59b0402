#pragma once

#include <memory>

#include "prefs/logic/HeadingsPageValues.h"
#include "score/model/FontRecord.h"

class QWidget;

namespace vantra {

class ConfigSettingsTable;
class CVantraDoc;
class SettingsStore;
class TreePropertySheet;

// A score's "Header & Footer Properties": its header and footer texts and
// their fonts. OK puts them into the document (marked modified, fields
// brought up to date); the remembered heading lists are shown but not kept.
// Whatever the result, the page last shown and the tree width are remembered.
class HeaderFooterSheet {
public:
    HeaderFooterSheet(CVantraDoc& doc, ConfigSettingsTable& table, SettingsStore* store, QWidget* parent = nullptr);
    ~HeaderFooterSheet();

    TreePropertySheet& Sheet() { return *m_sheet; }
    // Shows the sheet modally; true when the document was changed.
    bool Run();

private:
    CVantraDoc& m_doc;
    ConfigSettingsTable& m_table;
    HeadingsPageValues m_values;
    FontSpec m_headerFont;
    FontSpec m_footerFont;
    std::unique_ptr<TreePropertySheet> m_sheet;
};

}  // namespace vantra

/*
 * Edits one document's header and footer texts and fonts in a modal tree sheet. The constructor
 * copies the texts (through HeadingsPageValues::ForDocument) and both fonts into members, and the
 * pages are given those copies. Nothing therefore reaches the document until Run sees OK. Run
 * records the active page and tree width in the settings table whatever the result. On OK it
 * writes the texts and fonts back, marks the document modified and refreshes its header and footer
 * fields.
 */
#include "prefs/HeaderFooterSheet.h"

#include "prefs/FontPages.h"
#include "prefs/HeadingsPage.h"
#include "prefs/TreePropertySheet.h"
#include "prefs/logic/PreferencesValues.h"
#include "score/document/CVantraDoc.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

HeaderFooterSheet::HeaderFooterSheet(CVantraDoc& doc, ConfigSettingsTable& table, SettingsStore* store,
                                     QWidget* parent)
    : m_doc(doc),
      m_table(table),
      m_values(HeadingsPageValues::ForDocument(table, doc.m_headerText, doc.m_footerText)),
      m_headerFont(doc.m_headerFont),
      m_footerFont(doc.m_footerFont),
      m_sheet(std::make_unique<TreePropertySheet>(QStringLiteral("Header & Footer Properties"), parent)) {
    const PageSettings& page = doc.m_pageSettings;
    // The headings page gets pointers to the same font copies the two font pages edit, so its
    // previews draw with the fonts being chosen.
    auto* headings = new HeadingsPage(853, m_values, &doc, &m_headerFont, &m_footerFont, page.margins, page.paperSize);
    headings->SetSettingsStore(store);
    m_sheet->AddPage(headings);
    m_sheet->AddPage(new FontTablePage(813, table));
    m_sheet->AddPage(new FontPage(812, QStringLiteral("Header"), m_headerFont,
                                  PreferencesValues::CategoryColour(table, PreferencesValues::kHeaderFont), table));
    m_sheet->AddPage(new FontPage(812, QStringLiteral("Footer"), m_footerFont,
                                  PreferencesValues::CategoryColour(table, PreferencesValues::kFooterFont), table));
    // With no Apply button, changes land only when Run sees OK.
    m_sheet->SetApplyButtonShown(false);
    m_sheet->resize(600, 520);
    m_sheet->SetActivePage(SheetMemory::StartPage(table, SheetMemory::kHeaderFooterPage, m_sheet->PageCount()));
    m_sheet->SetTreeWidth(SheetMemory::TreeWidth(table));
    m_sheet->FollowSettings(table);
}

HeaderFooterSheet::~HeaderFooterSheet() = default;

bool HeaderFooterSheet::Run() {
    const bool ok = m_sheet->exec() == QDialog::Accepted;
    // Stored before the result is checked, so a cancelled sheet still reopens where it was left.
    SheetMemory::Store(m_table, SheetMemory::kHeaderFooterPage, m_sheet->ActivePage(), m_sheet->TreeWidth());
    if (!ok) return false;
    // The texts are taken from the heading lists as they stand at OK. The fonts are the copies the
    // font pages edited.
    m_doc.m_headerText = m_values.header.CurrentForApply();
    m_doc.m_footerText = m_values.footer.CurrentForApply();
    m_doc.m_headerFont = m_headerFont;
    m_doc.m_footerFont = m_footerFont;
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateHeaderFooterFields();
    return true;
}

}  // namespace vantra

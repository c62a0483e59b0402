/*
 * Assembles the Note Properties sheet's pages in tree order and chooses the page it opens on. The
 * Properties, Settings, Tuplet and Symbols pages are always added. The Variation page is added
 * only for the first note of a group, and the font table and two font pages only when a settings
 * table is given. With a table, the start page and tree width come from its remembered values;
 * without one, data.page decides.
 */
#include "prefs/NotePropertiesSheet.h"

#include "prefs/FontPages.h"
#include "prefs/NotePropertiesPageWidget.h"
#include "prefs/NoteSettingsPageWidget.h"
#include "prefs/NoteSymbolsPageWidget.h"
#include "prefs/NoteTupletPageWidget.h"
#include "prefs/NoteVariationPageWidget.h"
#include "prefs/logic/PreferencesValues.h"
#include "score/model/CStaff.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {
namespace {

constexpr int kFontTableHelp = 801;
constexpr int kFontPageHelp = 802;

}  // namespace

NotePropertiesSheet::NotePropertiesSheet(NoteSheetData& data, bool americanNames, ConfigSettingsTable* table,
                                         QWidget* parent)
    : TreePropertySheet(QStringLiteral("Note Properties"), parent) {
    resize(640, 660);
    SetApplyButtonShown(false);
    // The font pages get references into the staff copy held in data, so their edits land on that
    // copy.
    CStaff& staff = *data.staffCopy;
    AddPage(m_properties = new NotePropertiesPageWidget(data, americanNames));
    if (table != nullptr) AddPage(new FontTablePage(kFontTableHelp, *table));
    if (data.firstOfGroup) AddPage(m_variation = new NoteVariationPageWidget(data));
    if (table != nullptr) {
        AddPage(new FontPage(kFontPageHelp, QStringLiteral("Annotation"), staff.m_fonts[CStaff::kFontAnnotation],
                             PreferencesValues::CategoryColour(*table, PreferencesValues::kAnnotationFont), *table));
        AddPage(new FontPage(kFontPageHelp, QStringLiteral("Chord"), staff.m_fonts[CStaff::kFontChord],
                             PreferencesValues::CategoryColour(*table, PreferencesValues::kChordFont), *table));
    }
    AddPage(m_settings = new NoteSettingsPageWidget(data));
    AddPage(m_tuplet = new NoteTupletPageWidget(data));
    AddPage(m_symbols = new NoteSymbolsPageWidget(data));
    if (table != nullptr) {
        // PageCount is read only after every page is added, because the count varies with the
        // table and firstOfGroup.
        SetActivePage(SheetMemory::StartPage(*table, kPageSetting, PageCount()));
        SetTreeWidth(SheetMemory::TreeWidth(*table));
    } else {
        SetActivePage(data.page);
    }
}

}  // namespace vantra

#pragma once

#include "prefs/TreePropertySheet.h"
#include "score/edit/NoteSheetData.h"

namespace vantra {

class ConfigSettingsTable;
class NotePropertiesPageWidget;
class NoteSettingsPageWidget;
class NoteSymbolsPageWidget;
class NoteTupletPageWidget;
class NoteVariationPageWidget;

// The "Note Properties" sheet: the Properties page, the fonts of the note's
// staff (annotation and chord), the Variation page for the first note of a
// group, then the Settings, Tuplet/Dynamics and Symbols pages. The pages
// edit the working note in data; on OK every page writes its final values
// and the caller applies them. Without a settings table the font pages are
// left out.
class NotePropertiesSheet : public TreePropertySheet {
    Q_OBJECT
public:
    // The setting that remembers the page the sheet closed on.
    static constexpr int kPageSetting = 267;

    NotePropertiesSheet(NoteSheetData& data, bool americanNames, ConfigSettingsTable* table, QWidget* parent = nullptr);

    NotePropertiesPageWidget* PropertiesPage() const { return m_properties; }
    NoteVariationPageWidget* VariationPage() const { return m_variation; }
    NoteSettingsPageWidget* SettingsPage() const { return m_settings; }
    NoteTupletPageWidget* TupletPage() const { return m_tuplet; }
    NoteSymbolsPageWidget* SymbolsPage() const { return m_symbols; }

private:
    NotePropertiesPageWidget* m_properties = nullptr;
    NoteVariationPageWidget* m_variation = nullptr;
    NoteSettingsPageWidget* m_settings = nullptr;
    NoteTupletPageWidget* m_tuplet = nullptr;
    NoteSymbolsPageWidget* m_symbols = nullptr;
};

}  // namespace vantra

#pragma once

#include <vector>

#include <QDialog>

#include "score/edit/NoteSheetData.h"

class QSplitter;
class QStackedWidget;
class QTreeWidget;

namespace vantra {

class NotePageWidget;
class NotePropertiesPageWidget;
class NoteSettingsPageWidget;
class NoteSymbolsPageWidget;
class NoteTupletPageWidget;
class NoteVariationPageWidget;
class PreviewControl;

// The "Note Properties" sheet: a tree of the note pages beside the page
// shown, the preview of the note's bar above it (repainted on every edit),
// and OK and Cancel. The pages edit the working note in data; on OK every
// page writes its final values, and the caller applies them.
class NotePropertiesSheet : public QDialog {
    Q_OBJECT
public:
    NotePropertiesSheet(NoteSheetData& data, bool americanNames, QWidget* parent = nullptr);

    // The pages in tree order (the Variation page only for the first note of
    // its group).
    const std::vector<NotePageWidget*>& Pages() const { return m_pages; }
    QTreeWidget* Tree() const { return m_tree; }
    PreviewControl* Preview() const { return m_preview; }
    NotePropertiesPageWidget* PropertiesPage() const { return m_properties; }
    NoteVariationPageWidget* VariationPage() const { return m_variation; }
    NoteSettingsPageWidget* SettingsPage() const { return m_settings; }
    NoteTupletPageWidget* TupletPage() const { return m_tuplet; }
    NoteSymbolsPageWidget* SymbolsPage() const { return m_symbols; }
    // Shows the page at index (in tree order).
    void ShowPage(int index);
    // The width of the tree of pages, in pixels.
    void SetTreeWidth(int width);
    int TreeWidth() const;

    void accept() override;

private:
    void AddPage(NotePageWidget* page, const QString& caption);

    NoteSheetData& m_data;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    PreviewControl* m_preview = nullptr;
    std::vector<NotePageWidget*> m_pages;
    NotePropertiesPageWidget* m_properties = nullptr;
    NoteVariationPageWidget* m_variation = nullptr;
    NoteSettingsPageWidget* m_settings = nullptr;
    NoteTupletPageWidget* m_tuplet = nullptr;
    NoteSymbolsPageWidget* m_symbols = nullptr;
};

}  // namespace vantra

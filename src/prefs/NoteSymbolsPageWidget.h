/*
 * Declares the Symbols note page, a NotePageWidget that pairs a NoteSymbolsPage rules object,
 * built from the shared NoteSheetData, with Qt controls for the chip line, flourishing and
 * abbreviation symbol. The page overrides the base's activate, apply and refresh hooks. It exposes
 * its rules and two of its controls to callers.
 */
#pragma once

#include "prefs/NotePageWidget.h"
#include "prefs/logic/NoteSymbolsPage.h"

class QCheckBox;
class QLineEdit;

namespace vantra {

class ComboBoxSuper;
class EditSpin;
struct NoteSheetData;

// The "Symbols" page: chip line, flourishing and abbreviation symbol.
class NoteSymbolsPageWidget : public NotePageWidget {
    Q_OBJECT
public:
    explicit NoteSymbolsPageWidget(NoteSheetData& data, QWidget* parent = nullptr);

    void OnSetActive() override;
    void OnApply() override;
    // Returns the rules by reference, so a caller changes the same state that the page's controls
    // show.
    NoteSymbolsPage& Rules() { return m_rules; }
    QCheckBox* ChipBox() const { return m_chip; }
    ComboBoxSuper* AbbreviationCombo() const { return m_abbreviation; }

private:
    void Refresh() override;

    NoteSymbolsPage m_rules;
    QCheckBox* m_chip = nullptr;
    EditSpin* m_span = nullptr;
    QCheckBox* m_openStart = nullptr;
    QCheckBox* m_openEnd = nullptr;
    ComboBoxSuper* m_midline = nullptr;
    QLineEdit* m_userText = nullptr;
    QCheckBox* m_flourish = nullptr;
    ComboBoxSuper* m_symbol = nullptr;
    ComboBoxSuper* m_top = nullptr;
    ComboBoxSuper* m_bottom = nullptr;
    QCheckBox* m_double = nullptr;
    QCheckBox* m_flicks = nullptr;
    ComboBoxSuper* m_abbreviation = nullptr;
};

}  // namespace vantra

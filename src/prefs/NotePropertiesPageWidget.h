/*
 * Declares the Properties page widget. It owns its NotePropertiesPage rules by value, keeps a
 * reference to the sheet data shared with the other pages, and exposes the rules and each control
 * through accessors. The control pointers stay null until the constructor creates the controls.
 */
#pragma once

#include <array>

#include "prefs/NotePageWidget.h"
#include "prefs/logic/NotePropertiesPage.h"

class QCheckBox;
class QComboBox;

namespace vantra {

class EditSpin;
class NoteShapeCombo;
struct NoteSheetData;

// The "Properties" page: note value, note shape, length in units and
// milliseconds, and the eight option boxes.
class NotePropertiesPageWidget : public NotePageWidget {
    Q_OBJECT
public:
    NotePropertiesPageWidget(NoteSheetData& data, bool americanNames, QWidget* parent = nullptr);

    void OnSetActive() override;
    void OnApply() override;
    NotePropertiesPage& Rules() { return m_rules; }
    QComboBox* ValueCombo() const { return m_value; }
    NoteShapeCombo* ShapeCombo() const { return m_shape; }
    EditSpin* UnitsEdit() const { return m_units; }
    EditSpin* MsecsEdit() const { return m_msecs; }
    // box must lie within 0 to kBoxCount - 1; the index is not checked.
    QCheckBox* OptionBox(int box) const { return m_boxes[static_cast<size_t>(box)]; }

private:
    void Refresh() override;

    NoteSheetData& m_data;
    bool m_american;
    // Declared after m_data and m_american, so it is initialised after them.
    NotePropertiesPage m_rules;
    QComboBox* m_value = nullptr;
    NoteShapeCombo* m_shape = nullptr;
    EditSpin* m_units = nullptr;
    EditSpin* m_msecs = nullptr;
    // Indexed by box number, the same order as the box text table.
    std::array<QCheckBox*, NotePropertiesPage::kBoxCount> m_boxes{};
};

}  // namespace vantra

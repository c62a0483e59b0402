/*
 * Declares the Tuplet/Dynamics note page: a NotePageWidget holding a NoteTupletPage rules object
 * and its controls, including fixed arrays of three tuplet combos (P, Q, R), three dynamics kind
 * radios and two side radios. The int-indexed accessors hand out those array entries for callers
 * working with the page.
 */
#pragma once

#include <array>

#include "prefs/NotePageWidget.h"
#include "prefs/logic/NoteTupletPage.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace vantra {

class ComboBoxSuper;
class EditSpin;
struct NoteSheetData;

// The "Tuplet/Dynamics" page: the tuplet P:Q:R and the dynamics mark.
class NoteTupletPageWidget : public NotePageWidget {
    Q_OBJECT
public:
    explicit NoteTupletPageWidget(NoteSheetData& data, QWidget* parent = nullptr);

    void OnSetActive() override;
    void OnApply() override;
    NoteTupletPage& Rules() { return m_rules; }
    QComboBox* TupletCombo(int i) const { return m_tuplet[static_cast<size_t>(i)]; }
    QRadioButton* KindRadio(int i) const { return m_kinds[static_cast<size_t>(i)]; }
    QRadioButton* SideRadio(int i) const { return m_sides[static_cast<size_t>(i)]; }

private:
    void Refresh() override;

    NoteTupletPage m_rules;
    // All pointers start null; the constructor fills every slot of each array.
    std::array<QComboBox*, 3> m_tuplet{};
    std::array<QRadioButton*, 3> m_kinds{};
    std::array<QRadioButton*, 2> m_sides{};
    EditSpin* m_span = nullptr;
    QCheckBox* m_reflected = nullptr;
    ComboBoxSuper* m_begin = nullptr;
    ComboBoxSuper* m_end = nullptr;
};

}  // namespace vantra

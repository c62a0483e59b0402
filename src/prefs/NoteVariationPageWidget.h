#pragma once

#include <array>

#include "prefs/NotePageWidget.h"
#include "prefs/logic/NoteVariationPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vantra {

struct NoteSheetData;

// The "Variation" page: major or minor variation, its repeats and parts,
// its open ends, and the note's annotation with its side.
class NoteVariationPageWidget : public NotePageWidget {
    Q_OBJECT
public:
    explicit NoteVariationPageWidget(NoteSheetData& data, QWidget* parent = nullptr);

    void OnSetActive() override { Refresh(); }
    NoteVariationPage& Rules() { return m_rules; }
    QRadioButton* VariationRadio(int i) const { return m_variations[static_cast<size_t>(i)]; }
    QCheckBox* Box(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    QLineEdit* AnnotationEdit() const { return m_annotation; }
    QRadioButton* SideRadio(int i) const { return m_sides[static_cast<size_t>(i)]; }

private:
    void Refresh() override;
    void InsertCode(const char* code);

    NoteVariationPage m_rules;
    std::array<QRadioButton*, 2> m_variations{};
    std::array<QCheckBox*, NoteVariationPage::kBoxCount> m_boxes{};
    QLineEdit* m_annotation = nullptr;
    std::array<QRadioButton*, 2> m_sides{};
};

}  // namespace vantra

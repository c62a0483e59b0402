#pragma once

#include <array>

#include "prefs/PropertyPage.h"
#include "prefs/logic/TitleSheet.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QToolButton;

namespace vantra {

class CVantraDoc;
class EditSpin;
class PreviewControl;

// The "Properties" page of the "Title Properties" sheet: the title,
// composer and category texts, the height of the title block, the page
// break and the alignment of the text that has the focus, with a preview
// of the title block.
class TitlePage : public PropertyPage {
    Q_OBJECT
public:
    TitlePage(TitleSheetValues& values, CVantraDoc* doc, QWidget* parent = nullptr);

    // The font pages may have changed an alignment or a font meanwhile.
    void OnSetActive() override;

    QPlainTextEdit* TitleEdit() const { return m_title; }
    QPlainTextEdit* ComposerEdit() const { return m_composer; }
    QComboBox* CategoryCombo() const { return m_category; }
    EditSpin* HeightEdit() const { return m_height; }
    QCheckBox* PageBreakBox() const { return m_pageBreak; }
    QToolButton* AlignmentButton(int alignment) const { return m_align.at(static_cast<size_t>(alignment)); }
    PreviewControl* Preview() const { return m_preview; }
    // The font record the alignment buttons set (TitleSheet's font index).
    int CurrentFont() const { return m_currentFont; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildAlignmentButtons(QWidget* box);
    void MakeCurrent(int font);
    void OnAlignment(int alignment);
    void ReadTexts();
    void UpdatePreview();

    TitleSheetValues& m_values;
    CVantraDoc* m_doc;
    PreviewControl* m_preview;
    QPlainTextEdit* m_title;
    QPlainTextEdit* m_composer;
    QComboBox* m_category;
    EditSpin* m_height;
    QCheckBox* m_pageBreak;
    std::array<QToolButton*, 9> m_align{};
    int m_currentFont = TitleSheet::kTitleFont;
};

}  // namespace vantra

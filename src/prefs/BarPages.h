#pragma once

#include <string>
#include <vector>

#include "prefs/PropertyPage.h"

class QCheckBox;
class QComboBox;

namespace vantra {

class BarSheet;
class ComboBoxSuper;
class CVantraDoc;
class PreviewControl;

// Where the bar previews draw: the document's page and the staff's fonts.
struct BarPreviewSetup {
    CVantraDoc* doc = nullptr;
    std::string* timeList = nullptr;  // the user's time signatures
};

// The "Properties" page of the "Bar Properties" sheet: time and key
// signature, bar line and the bar's layout options, with a preview of the
// bar as edited.
class BarPage : public PropertyPage {
    Q_OBJECT
public:
    BarPage(BarSheet& sheet, const BarPreviewSetup& setup, QWidget* parent = nullptr);

    void OnApply() override;

    ComboBoxSuper* TimeCombo() const { return m_time; }
    QComboBox* KeyCombo() const { return m_key; }
    QComboBox* BarLineCombo() const { return m_barLine; }
    QCheckBox* Box(int controlId) const;
    PreviewControl* Preview() const { return m_preview; }

private:
    void ShowFlags();

    BarSheet& m_sheet;
    PreviewControl* m_preview;
    ComboBoxSuper* m_time;
    QComboBox* m_key;
    QComboBox* m_barLine;
    std::vector<std::pair<int, QCheckBox*>> m_boxes;
};

// The "Symbols" page: the repeat and navigation signs of the bar.
class BarSymbolsPage : public PropertyPage {
    Q_OBJECT
public:
    BarSymbolsPage(BarSheet& sheet, const BarPreviewSetup& setup, QWidget* parent = nullptr);

    void OnSetActive() override;
    void OnApply() override;

    QCheckBox* Box(int index) const { return m_boxes.at(static_cast<size_t>(index)); }
    PreviewControl* Preview() const { return m_preview; }

private:
    void ShowSymbols();

    BarSheet& m_sheet;
    PreviewControl* m_preview;
    std::vector<QCheckBox*> m_boxes;
};

}  // namespace vantra

#pragma once

#include <string>

#include "prefs/PropertyPage.h"
#include "prefs/logic/StaffSheet.h"

class QCheckBox;
class QComboBox;

namespace vantra {

class ComboBoxSuper;
class EditSpin;

// The "Properties" page of the "Staff Properties" sheets: time and key
// signature, line space, minimum space above and the staff options.
class StaffPage : public PropertyPage {
    Q_OBJECT
public:
    // values: the sheet's values, read and written by the page; timeList:
    // the user's list of time signatures (a missing current one is added).
    StaffPage(StaffSheetValues& values, std::string& timeList, QWidget* parent = nullptr);

    void OnSetActive() override;

    ComboBoxSuper* TimeCombo() const { return m_time; }
    QComboBox* KeyCombo() const { return m_key; }
    EditSpin* LineSpaceEdit() const { return m_lineSpace; }
    EditSpin* MinSpaceEdit() const { return m_minSpace; }
    QCheckBox* Box(int controlId) const;

private:
    void FillKeys();
    void ReadControls();

    StaffSheetValues& m_values;
    ComboBoxSuper* m_time;
    QComboBox* m_key;
    EditSpin* m_lineSpace;
    EditSpin* m_minSpace;
    std::vector<std::pair<int, QCheckBox*>> m_boxes;
    bool m_filling = false;
};

}  // namespace vantra

#pragma once

#include <functional>

#include "prefs/PropertyPage.h"
#include "prefs/logic/FormatPageValues.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vantra {

class ComboBoxSuper;
class EditSpin;
class NewTimeSignatureDialog;

// Preferences: the page layout and the defaults of new documents and new
// staff lines. The key list follows the score kind the Sound page chose
// (pipes: D, fixed; drums: none; other: free).
class FormatPage : public PropertyPage {
    Q_OBJECT
public:
    // scoreKind: the sheet's live score kind (0 pipes, 1 drums, 2 other).
    FormatPage(FormatPageValues& values, const int* scoreKind, QWidget* parent = nullptr);
    ~FormatPage() override;

    void OnSetActive() override;
    void OnApply() override;

    QComboBox* ScaleBox() const { return m_scale; }
    ComboBoxSuper* TimeSignatureBox() const { return m_timeSig; }
    QComboBox* KeyBox() const { return m_key; }
    EditSpin* LineSpaceEdit() const { return m_lineSpace; }
    // Runs the new time signature dialog (tests may answer it first).
    std::function<int(NewTimeSignatureDialog&)> runNewTimeSignature;

private:
    void TimeSignatureChosen(int index);
    void FillKeys(int kind);
    void FinishScale();

    FormatPageValues& m_values;
    const int* m_scoreKind;
    int m_lastKind;
    int m_timeSigIndex = -1;
    QComboBox* m_scale;
    ComboBoxSuper* m_timeSig;
    QComboBox* m_key;
    EditSpin* m_lineSpace;
    EditSpin* m_minSpace;
    QLabel* m_insideLabel;
    QLabel* m_outsideLabel;
};

}  // namespace vantra

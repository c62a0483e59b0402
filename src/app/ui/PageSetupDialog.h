#pragma once

#include <QDialog>

#include "score/document/PageSettings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace vantra {

// Page Setup of a score: paper, orientation, the four margins and the
// "&Mirror Margins" option, which renames the left and right margins
// "Inside" and "Outside" while it is ticked. Nothing reaches the score
// before OK: Settings() gives the settings the dialog shows.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    struct Paper {
        const char* name;
        uint16_t code;  // the printer's paper code
        Size size;      // portrait, 0.1 mm
    };
    static const std::vector<Paper>& Papers();

    static int PaperIndexOf(const PageSettings& settings);

    explicit PageSetupDialog(const PageSettings& current, QWidget* parent = nullptr);

    PageSettings Settings() const;

    // Controls, for the tests.
    QCheckBox* MirrorBox() const { return m_mirror; }
    QLabel* LeftLabel() const { return m_leftLabel; }
    QLabel* RightLabel() const { return m_rightLabel; }
    QComboBox* PaperBox() const { return m_paper; }
    QComboBox* OrientationBox() const { return m_orientation; }
    QDoubleSpinBox* MarginBox(int side) const { return m_margins[side]; }

private:
    void Relabel(bool mirrored);
    QDoubleSpinBox* MakeMarginBox(int tenthsOfMm);

    PageSettings m_initial;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_margins[4];  // left, top, right, bottom (mm)
    QCheckBox* m_mirror;
    QLabel* m_leftLabel;
    QLabel* m_rightLabel;
};

}  // namespace vantra

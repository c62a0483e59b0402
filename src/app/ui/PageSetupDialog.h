#pragma once

#include <QDialog>

#include <optional>
#include <string>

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

    // The listed paper of the settings' size (either way round, within half
    // a millimetre), or -1 for a paper of the score's own.
    static int PaperIndexOf(const PageSettings& settings);
    // The list entry of a paper of the score's own: "Custom (w x h mm)".
    static std::string CustomPaperName(Size size);

    explicit PageSetupDialog(const PageSettings& current, QWidget* parent = nullptr);

    PageSettings Settings() const;

    // The least width and height (0.1 mm) the margins must leave for the music.
    static constexpr int kMinimumBody = 300;
    // Why settings cannot be taken (the margins leave too little room), or
    // nothing when they can.
    static std::optional<std::string> MarginProblem(const PageSettings& settings);

    // OK: refused with a message while the margins leave no room.
    void accept() override;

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
    int m_initialPaper = 0;        // list index shown at first
    int m_initialOrientation = 0;  // orientation index shown at first
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_margins[4];  // left, top, right, bottom (mm)
    QCheckBox* m_mirror;
    QLabel* m_leftLabel;
    QLabel* m_rightLabel;
};

}  // namespace vantra

#include "app/ui/PageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vantra {

const std::vector<PageSetupDialog::Paper>& PageSetupDialog::Papers() {
    static const std::vector<Paper> papers = {
        {"A4", 9, {2100, 2970}},     {"Letter", 1, {2159, 2794}}, {"Legal", 5, {2159, 3556}},
        {"A3", 8, {2970, 4200}},     {"A5", 11, {1480, 2100}},
    };
    return papers;
}

// The paper the score's size names (either way round); else the one of its
// paper code; else A4.
int PageSetupDialog::PaperIndexOf(const PageSettings& settings) {
    const Size size = settings.paperSize;
    for (size_t i = 0; i < Papers().size(); ++i) {
        const Size p = Papers()[i].size;
        if ((p.cx == size.cx && p.cy == size.cy) || (p.cx == size.cy && p.cy == size.cx)) return static_cast<int>(i);
    }
    for (size_t i = 0; i < Papers().size(); ++i) {
        if (Papers()[i].code == settings.paperCode) return static_cast<int>(i);
    }
    return 0;
}

QDoubleSpinBox* PageSetupDialog::MakeMarginBox(int tenthsOfMm) {
    auto* box = new QDoubleSpinBox(this);
    box->setRange(0.0, 200.0);
    box->setDecimals(1);
    box->setSuffix(" mm");
    box->setValue(tenthsOfMm / 10.0);
    return box;
}

PageSetupDialog::PageSetupDialog(const PageSettings& current, QWidget* parent)
    : QDialog(parent), m_initial(current) {
    setWindowTitle("Page Setup");
    auto* paperGroup = new QGroupBox("Paper", this);
    auto* paperForm = new QFormLayout(paperGroup);
    m_paper = new QComboBox(paperGroup);
    for (const Paper& p : Papers()) m_paper->addItem(p.name, p.code);
    m_paper->setCurrentIndex(PaperIndexOf(current));
    m_orientation = new QComboBox(paperGroup);
    m_orientation->addItem("Portrait", PageSettings::kPortrait);
    m_orientation->addItem("Landscape", PageSettings::kLandscape);
    m_orientation->setCurrentIndex(current.orientation == PageSettings::kLandscape ? 1 : 0);
    paperForm->addRow("Si&ze:", m_paper);
    paperForm->addRow("&Orientation:", m_orientation);

    auto* marginGroup = new QGroupBox("Margins", this);
    auto* grid = new QGridLayout(marginGroup);
    const Rect& m = current.margins;
    m_margins[0] = MakeMarginBox(m.left);
    m_margins[1] = MakeMarginBox(m.top);
    m_margins[2] = MakeMarginBox(m.right);
    m_margins[3] = MakeMarginBox(m.bottom);
    m_leftLabel = new QLabel(marginGroup);
    m_rightLabel = new QLabel(marginGroup);
    auto* topLabel = new QLabel("&Top:", marginGroup);
    auto* bottomLabel = new QLabel("&Bottom:", marginGroup);
    m_leftLabel->setBuddy(m_margins[0]);
    topLabel->setBuddy(m_margins[1]);
    m_rightLabel->setBuddy(m_margins[2]);
    bottomLabel->setBuddy(m_margins[3]);
    grid->addWidget(m_leftLabel, 0, 0);
    grid->addWidget(m_margins[0], 0, 1);
    grid->addWidget(m_rightLabel, 0, 2);
    grid->addWidget(m_margins[2], 0, 3);
    grid->addWidget(topLabel, 1, 0);
    grid->addWidget(m_margins[1], 1, 1);
    grid->addWidget(bottomLabel, 1, 2);
    grid->addWidget(m_margins[3], 1, 3);
    m_mirror = new QCheckBox("&Mirror Margins", marginGroup);
    m_mirror->setChecked(current.HasMirrorMargins());
    grid->addWidget(m_mirror, 2, 0, 1, 4);
    Relabel(current.HasMirrorMargins());
    connect(m_mirror, &QCheckBox::toggled, this, [this](bool on) { Relabel(on); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperGroup);
    layout->addWidget(marginGroup);
    layout->addWidget(buttons);
}

void PageSetupDialog::Relabel(bool mirrored) {
    m_leftLabel->setText(mirrored ? "Inside" : "&Left:");
    m_rightLabel->setText(mirrored ? "Outside" : "&Right:");
}

PageSettings PageSetupDialog::Settings() const {
    PageSettings s = m_initial;
    const Paper& paper = Papers()[static_cast<size_t>(std::max(0, m_paper->currentIndex()))];
    s.paperCode = paper.code;
    s.orientation = static_cast<uint16_t>(m_orientation->currentData().toInt());
    s.paperSize = s.orientation == PageSettings::kLandscape ? Size{paper.size.cy, paper.size.cx} : paper.size;
    auto tenths = [](const QDoubleSpinBox* box) { return static_cast<int>(box->value() * 10.0 + 0.5); };
    s.margins = {tenths(m_margins[0]), tenths(m_margins[1]), tenths(m_margins[2]), tenths(m_margins[3])};
    s.SetMirrorMargins(m_mirror->isChecked());
    return s;
}

}  // namespace vantra

#include "app/ui/PageSetupDialog.h"

#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace vantra {

const std::vector<PageSetupDialog::Paper>& PageSetupDialog::Papers() {
    static const std::vector<Paper> papers = {
        {"A4", 9, {2100, 2970}},     {"Letter", 1, {2159, 2794}}, {"Legal", 5, {2159, 3556}},
        {"A3", 8, {2970, 4200}},     {"A5", 11, {1480, 2100}},
    };
    return papers;
}

namespace {

// Sizes read from other programs' files are rounded in their own units:
// within half a millimetre a size is taken for the paper it names.
constexpr int kSizeTolerance = 5;

bool NearSize(Size a, Size b) {
    return std::abs(a.cx - b.cx) <= kSizeTolerance && std::abs(a.cy - b.cy) <= kSizeTolerance;
}

}  // namespace

// The paper the score's size names (either way round), or -1 when the size
// is none of the papers offered.
int PageSetupDialog::PaperIndexOf(const PageSettings& settings) {
    const Size size = settings.paperSize;
    for (size_t i = 0; i < Papers().size(); ++i) {
        const Size p = Papers()[i].size;
        if (NearSize(p, size) || NearSize(p, Size{size.cy, size.cx})) return static_cast<int>(i);
    }
    return -1;
}

std::string PageSetupDialog::CustomPaperName(Size size) {
    auto mm = [](int tenths) { return QString::number(tenths / 10.0, 'f', tenths % 10 == 0 ? 0 : 1); };
    return QString("Custom (%1 x %2 mm)").arg(mm(size.cx), mm(size.cy)).toStdString();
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
    // A score on paper of its own (read from a file, or set up on a printer
    // with other papers) is offered that paper, so that OK keeps it.
    int paper = PaperIndexOf(current);
    if (paper < 0) {
        m_paper->addItem(QString::fromStdString(CustomPaperName(current.paperSize)), current.paperCode);
        paper = m_paper->count() - 1;
    }
    m_paper->setCurrentIndex(paper);
    m_initialPaper = paper;
    m_orientation = new QComboBox(paperGroup);
    m_orientation->addItem("Portrait", PageSettings::kPortrait);
    m_orientation->addItem("Landscape", PageSettings::kLandscape);
    m_orientation->setCurrentIndex(current.orientation == PageSettings::kLandscape ? 1 : 0);
    m_initialOrientation = m_orientation->currentIndex();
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

// The paper less the margins must leave room for the music; OK is refused,
// with the room that is left, while it does not.
std::optional<std::string> PageSetupDialog::MarginProblem(const PageSettings& s) {
    const int across = s.paperSize.cx - s.margins.left - s.margins.right;
    const int down = s.paperSize.cy - s.margins.top - s.margins.bottom;
    if (across >= kMinimumBody && down >= kMinimumBody) return std::nullopt;
    auto mm = [](int tenths) { return QString::number(tenths / 10.0, 'f', tenths % 10 == 0 ? 0 : 1); };
    return QString("The margins leave too little room for the music: %1 mm across and %2 mm down are left "
                   "on this paper, and at least %3 mm are needed each way.\nMake the margins smaller.")
        .arg(mm(across), mm(down), mm(kMinimumBody))
        .toStdString();
}

void PageSetupDialog::accept() {
    if (const auto problem = MarginProblem(Settings())) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(*problem));
        return;
    }
    QDialog::accept();
}

void PageSetupDialog::Relabel(bool mirrored) {
    m_leftLabel->setText(mirrored ? "Inside" : "&Left:");
    m_rightLabel->setText(mirrored ? "Outside" : "&Right:");
}

// The score's own paper stays exactly as it was unless the user chose
// another paper or turned it: a size near a listed paper is not rounded to
// it, and a paper of its own is kept (turned when the orientation changes).
PageSettings PageSetupDialog::Settings() const {
    PageSettings s = m_initial;
    const int paperIndex = m_paper->currentIndex();
    const bool turned = m_orientation->currentIndex() != m_initialOrientation;
    s.orientation = static_cast<uint16_t>(m_orientation->currentData().toInt());
    if (paperIndex >= 0 && paperIndex < static_cast<int>(Papers().size()) && paperIndex != m_initialPaper) {
        const Paper& paper = Papers()[static_cast<size_t>(paperIndex)];
        s.paperCode = paper.code;
        s.paperSize = s.orientation == PageSettings::kLandscape ? Size{paper.size.cy, paper.size.cx} : paper.size;
    } else if (turned) {
        const bool landscape = s.orientation == PageSettings::kLandscape;
        const Size size = m_initial.paperSize;
        if ((size.cx > size.cy) != landscape) s.paperSize = Size{size.cy, size.cx};
    }
    auto tenths = [](const QDoubleSpinBox* box) { return static_cast<int>(box->value() * 10.0 + 0.5); };
    s.margins = {tenths(m_margins[0]), tenths(m_margins[1]), tenths(m_margins[2]), tenths(m_margins[3])};
    s.SetMirrorMargins(m_mirror->isChecked());
    return s;
}

}  // namespace vantra

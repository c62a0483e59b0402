/*
 * Builds the dialog that edits a custom heading as three sections (left or inside, centre, right
 * or outside), with tool buttons that insert field codes or a font tag at the caret of the section
 * that last had focus. SetHeading splits a heading into the sections through HeadingSections; as a
 * section changes, its text may be spread over all three again; accept joins them back into
 * m_heading. The constructor wires up layout, tooltips and help; SetSettingsStore then restores
 * the tiling and the window placement, and done saves them. HeadingEditDialog is a separate
 * frameless popup with a single line edit for a caption.
 */
#include "controls/ContextHelp.h"
#include "controls/CustomHeadingDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/PreviewControl.h"
#include "controls/SuperTooltip.h"
#include "controls/logic/DialogPlacement.h"
#include "platform/SettingsStore.h"
#include "score/document/CVantraDoc.h"

namespace vantra {

namespace {

// One entry per tool button; a null insert marks the font button, which inserts the current font's
// tag instead of fixed text.
struct SectionButton {
    const char* label;    // the picture's text
    const char* insert;   // the text inserted; null for the font tag
    const char* tooltip;
};

// The order of the entries fixes each button's object name and tooltip id, kFontButton + index.
constexpr SectionButton kButtons[] = {
    {"A", nullptr, "Change Font"},
    {"#", "&[Page]", "Insert page number"},
    {"##", "&[Pages]", "Insert number of pages"},
    {"D", "&[Date]", "Insert date"},
    {"T", "&[Time]", "Insert time"},
    {"F", "&[Dir]&[File] &[FileDate]", "Insert file name"},
};

// The tips of the three sections, from left to right.
constexpr const char* kSectionTips[] = {
    "Enter text that will be aligned to the left of the page",
    "Enter text that will be aligned to the centre of the page",
    "Enter text that will be aligned to the right of the page",
};

// An 18 x 18 picture of a button: its letters in a small frame.
QIcon ButtonIcon(const QString& text, const QFont& base) {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
    QFont font = base;
    // Two-letter labels get a smaller 8-pixel font so they fit inside the 18-pixel frame.
    font.setPixelSize(text.size() > 1 ? 8 : 11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QString ToQ(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

CustomHeadingDialog::CustomHeadingDialog(const QString& kind, bool mirroredMargins, QWidget* parent)
    : QDialog(parent), m_mirrored(mirroredMargins) {
    setWindowTitle(QString("Custom %1").arg(kind));
    setObjectName("customHeading");
    auto* column = new QVBoxLayout(this);
    BuildButtons();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    for (QToolButton* button : m_buttons) buttonRow->addWidget(button);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    // With mirrored margins the outer sections are labelled inside and outside instead of left and
    // right.
    const char* const outer[] = {m_mirrored ? "&Inside :" : "&Left :", "&Centre :",
                                 m_mirrored ? "&Outside :" : "&Right :"};
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = new QPlainTextEdit(this);
        m_edits[i]->setObjectName(QString("section%1").arg(i));
        m_edits[i]->setTabChangesFocus(true);
        // The filter records which section last had focus, which is where the buttons insert.
        m_edits[i]->installEventFilter(this);
        m_labels[i] = new QLabel(outer[i], this);
        m_labels[i]->setBuddy(m_edits[i]);
        // Each section passes its own index to SectionChanged.
        connect(m_edits[i], &QPlainTextEdit::textChanged, this, [this, i] { SectionChanged(i); });
    }
    m_sections = new QGridLayout;
    column->addLayout(m_sections, 1);
    m_stackBox = new QCheckBox("Tile sections horizontally", this);
    // Toggling the box lays the sections out again.
    connect(m_stackBox, &QCheckBox::toggled, this, &CustomHeadingDialog::SetStacked);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::helpRequested, this, [this] { emit helpRequested(kHelpContext); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_stackBox);
    bottom->addStretch(1);
    bottom->addWidget(box);
    column->addLayout(bottom);
    // Runs only after the grid and the box exist, because it uses both.
    TileSections();
    resize(560, 230);

    m_tooltip = new SuperTooltip(this);
    connect(m_tooltip, &SuperTooltip::helpRequested, this, [this] { emit helpRequested(kHelpContext); });
    // Every way of asking (F1, the Help button, the tip's link) opens the guide.
    connect(this, &CustomHeadingDialog::helpRequested, this,
            [](quint32 context) { ContextHelp::Request(static_cast<int>(kHelpContext), context); });
    // Sets a 500 ms delay and style 0 until the caller sets others.
    SetTooltipSettings(500, 0);
}

CustomHeadingDialog::~CustomHeadingDialog() = default;

void CustomHeadingDialog::BuildButtons() {
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(ButtonIcon(kButtons[i].label, font()));
        button->setIconSize(QSize(18, 18));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);  // the caret stays in the section
        button->setObjectName(QString("button%1").arg(kFontButton + i));
        m_buttons[i] = button;
        connect(button, &QToolButton::clicked, this, [this, i] {
            // The font button inserts nothing while no font is set.
            if (kButtons[i].insert != nullptr) {
                Insert(kButtons[i].insert);
            } else if (m_font != nullptr) {
                Insert(ToQ(HeadingSections::FontTag(*m_font)));
            }
        });
    }
}

void CustomHeadingDialog::SetTooltipSettings(int delayMs, int style) {
    m_tooltip->Setup(delayMs, SuperTipStyleFromSetting(style));
    // Each call registers the tips of all nine controls with the tooltip.
    for (int i = 0; i < 6; ++i) m_tooltip->AddControlTooltip(m_buttons[i], kFontButton + i, kButtons[i].tooltip);
    for (int i = 0; i < 3; ++i) m_tooltip->AddControlTooltip(m_edits[i], 1539 + i, kSectionTips[i]);
}

void CustomHeadingDialog::SetSettingsStore(SettingsStore* store) {
    m_store = store;
    if (m_store == nullptr) return;
    // A nonzero stored Horiz means stacked; the value is kept so that cancelling can store it
    // back.
    m_startStacked = m_store->GetInt(kProfileSection, "Horiz", 0) != 0;
    SetStacked(m_startStacked);
    // If the placement string fails to parse, the dialog keeps the size the constructor gave it.
    if (const auto text = m_store->GetString(kProfileSection, "Placement")) {
        if (const auto placement = DialogPlacement::Parse(*text)) {
            const Rect& r = placement->normal;
            setGeometry(r.left, r.top, r.Width(), r.Height());
        }
    }
}

void CustomHeadingDialog::SetStacked(bool stacked) {
    m_stacked = stacked;
    // The signal blocker stops the box's toggled signal from calling SetStacked again; when the
    // user toggled the box, its state already matches and nothing is set.
    if (m_stackBox->isChecked() != stacked) {
        const QSignalBlocker block(m_stackBox);
        m_stackBox->setChecked(stacked);
    }
    TileSections();
}

// The widgets are taken out and put back so switching between the two layouts leaves no stale
// cells; the stretches of the first four rows and columns are cleared first because the other
// layout used different ones.
void CustomHeadingDialog::TileSections() {
    for (int i = 0; i < 3; ++i) {
        m_sections->removeWidget(m_labels[i]);
        m_sections->removeWidget(m_edits[i]);
    }
    for (int i = 0; i < 4; ++i) {
        m_sections->setRowStretch(i, 0);
        m_sections->setColumnStretch(i, 0);
    }
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        // Stacked puts each section on its own row with its label beside it; otherwise the labels
        // form row 0 and the edits row 1, one column per section.
        if (m_stacked) {
            m_sections->addWidget(m_labels[i], i, 0, Qt::AlignTop);
            m_sections->addWidget(m_edits[i], i, 1);
            m_sections->setRowStretch(i, 1);
        } else {
            m_sections->addWidget(m_labels[i], 0, i, aligns[i]);
            m_sections->addWidget(m_edits[i], 1, i);
            m_sections->setColumnStretch(i, 1);
        }
        QTextOption option = m_edits[i]->document()->defaultTextOption();
        // Tiled across, each section's text takes that section's alignment; stacked, every section
        // is left-aligned.
        option.setAlignment(m_stacked ? Qt::AlignLeft : aligns[i]);
        m_edits[i]->document()->setDefaultTextOption(option);
    }
    // The row of edits takes the spare height.
    if (!m_stacked) m_sections->setRowStretch(1, 1);
    m_stackBox->setText(m_stacked ? "Tile sections Vertically" : "Tile sections Horizontally");
}

void CustomHeadingDialog::SetHeading(const std::string& heading) {
    m_heading = heading;
    // The font's alignment, or 0 when there is no font, is passed on to ForEditing.
    const HeadingSections::Texts texts = HeadingSections::ForEditing(heading, m_font != nullptr ? m_font->alignment : 0);
    // m_distributing stops the textChanged of each setPlainText from running SectionChanged.
    m_distributing = true;
    for (int i = 0; i < 3; ++i) m_edits[i]->setPlainText(ToQ(texts[i]));
    m_distributing = false;
}

HeadingSections::Texts CustomHeadingDialog::Texts() const {
    HeadingSections::Texts texts;
    for (int i = 0; i < 3; ++i) texts[i] = m_edits[i]->toPlainText().toStdString();
    return texts;
}

void CustomHeadingDialog::Insert(const QString& text) {
    // Nothing is inserted before any section has had focus.
    if (m_lastFocused == nullptr) return;
    // Focus is given back first so the text goes in at the caret that section had.
    m_lastFocused->setFocus();
    m_lastFocused->insertPlainText(text);
}

void CustomHeadingDialog::SectionChanged(int section) {
    if (m_distributing) return;
    const std::string text = m_edits[section]->toPlainText().toStdString();
    // When Distribute returns texts, all three sections are rewritten under the guard so the
    // rewrite does not start another spread.
    if (const auto spread = HeadingSections::Distribute(text)) {
        m_distributing = true;
        for (int i = 0; i < 3; ++i) m_edits[i]->setPlainText(ToQ((*spread)[i]));
        m_distributing = false;
    }
    if (m_preview == nullptr) return;
    const std::string preview = HeadingSections::PreviewText(Texts());
    // Field codes are expanded by the document when one is set; otherwise the raw text is shown.
    m_preview->SetCaption(ToQ(m_doc != nullptr ? m_doc->ExpandFieldCodes(preview, 1) : preview), true);
}

bool CustomHeadingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (QPlainTextEdit* edit : m_edits) {
            // Only focus entering one of the three sections is recorded; every event is still
            // passed on to the base filter.
            if (watched == edit) m_lastFocused = edit;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomHeadingDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // F1 is handled here and is not passed to the base.
        emit helpRequested(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CustomHeadingDialog::accept() {
    // The heading is rebuilt before the base accept closes the dialog, so m_heading holds the
    // edited text once the dialog returns.
    m_heading = HeadingSections::FromEditing(Texts());
    QDialog::accept();
}

void CustomHeadingDialog::done(int result) {
    if (m_store != nullptr) {
        const QRect g = geometry();
        // QRect's right and bottom are inclusive, so one is added to each: a 560-wide window at
        // left 100 has right() 659 and is stored as 100 to 660.
        m_store->SetString(kProfileSection, "Placement",
                           DialogPlacement::FromRect(Rect(g.left(), g.top(), g.right() + 1, g.bottom() + 1)).Format());
        // Cancelling stores the tiling the dialog opened with, not any change made while it was
        // open.
        const bool stacked = result == QDialog::Accepted ? m_stacked : m_startStacked;
        m_store->SetInt(kProfileSection, "Horiz", stacked ? 1 : 0);
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- column caption

HeadingEditDialog::HeadingEditDialog(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint) {
    // The popup holds only a line edit, which fills it with no margins.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    layout->addWidget(m_edit);
    // Pressing Return accepts the popup.
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    resize(220, m_edit->sizeHint().height());
}

void HeadingEditDialog::SetText(const QString& text) {
    m_edit->setText(text);
    // The text is selected so that typing replaces it.
    m_edit->selectAll();
}

QString HeadingEditDialog::Text() const {
    return m_edit->text();
}

}  // namespace vantra

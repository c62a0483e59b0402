/*
 * Provides the Fonts heading page and one page for each font category. A FontPage converts its
 * FontSpec record to FontPageValues and shows them. On each user change it reads the controls back
 * into both the values and the record, marks itself changed and redraws the sample from a copy of
 * the record. OnSetActive rereads the record every time the page shows, since other pages of the
 * same sheet edit it too. The staff kind locks face and style and swaps the text effects for plain
 * tails. The aligned kind adds an alignment list and lets a click on the sample pick the
 * alignment.
 */
#include "prefs/FontPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "controls/ComboBoxSuper.h"
#include "controls/SampleBox.h"
#include "prefs/ColourButton.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

// ---------------------------------------------------------------- FontTablePage

FontTablePage::FontTablePage(int helpId, ConfigSettingsTable& table, QWidget* parent)
    : PropertyPage(helpId, QStringLiteral("Fonts"), parent), m_table(table) {
    auto* layout = new QVBoxLayout(this);
    QCheckBox* preview = Check("Use Font preview in Font category list box  ", table.GetSettingInt(kPreviewSetting) != 0);
    Tip(preview, 1741, "Font Preview",
        "Set this option to view font names in the font dialog windows, using the named font");
    connect(preview, &QCheckBox::toggled, this, [this](bool on) {
        m_table.SetSettingInt(kPreviewSetting, on, 0);
        // The setting is already written to the table, yet the sheet is still marked modified.
        SetModified();
    });
    layout->addWidget(preview);
    auto* note = new QLabel(tr("Expand the Font list by clicking on the '+' image opposite the 'Font' heading. The "
                               "font categories will appear below the heading. Now click on the category that "
                               "appears to make changes to that font."),
                            this);
    note->setWordWrap(true);
    Tip(note, 1742, "Font List", "Choose a font category below the Fonts heading to change that font.");
    layout->addWidget(note);
    layout->addStretch(1);
}

// ---------------------------------------------------------------- FontPage

FontPage::FontPage(int helpId, const QString& category, FontSpec& record, std::uint32_t defaultColour,
                   const ConfigSettingsTable& table, QWidget* parent)
    : PropertyPage(helpId, QStringLiteral("Fonts::") + category, parent),
      m_values(FontPageValues::FromRecord(record, FontPageValues::KindForCategory(category.toStdString()))),
      m_record(record),
      m_table(table),
      m_face(new ComboBoxSuper(this)),
      m_style(new QComboBox(this)),
      m_size(new QComboBox(this)),
      m_strike(Check("Stri&kethrough", m_values.strikeOut)),
      m_underline(Check("&Underline", m_values.underline)),
      m_plainTails(Check("&Plain Tails", m_values.plainTails)),
      m_colour(new ColourButton(this)),
      m_alignment(new QComboBox(this)),
      m_sample(new SampleBox(this)) {
    // Stays set until the end of construction, so nothing done while the controls are filled
    // counts as an edit.
    m_filling = true;
    const bool staff = m_values.kind == FontPageValues::Kind::Staff;
    const bool aligned = m_values.kind == FontPageValues::Kind::Aligned;
    m_face->setEditable(true);
    m_face->setObjectName(QStringLiteral("face"));
    if (staff) {
        // The staff page lists only the record's own face and a single Regular style, both locked.
        m_face->addItem(QString::fromStdString(m_values.face));
        m_face->setEnabled(false);
        m_style->addItem(QStringLiteral("Regular"));
        m_style->setEnabled(false);
    } else {
        m_face->addItems(QFontDatabase::families());
        m_style->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                           QStringLiteral("Bold Italic")});
    }
    for (int points : FontPageValues::kSizes) m_size->addItem(QString::number(points));
    m_size->setEditable(true);
    // Caps what can be typed as a size, independent of the listed sizes.
    m_size->lineEdit()->setMaxLength(static_cast<int>(FontPageValues::kMaxSizeChars));
    for (const char* name : FontPageValues::kAlignmentNames) m_alignment->addItem(QString::fromUtf8(name));
    m_colour->SetDefaultColour(defaultColour);
    // ShowValues runs before the signals below are connected, so filling the controls never
    // reaches Changed.
    ShowValues();
    m_strike->setVisible(!staff);
    m_underline->setVisible(!staff);
    m_plainTails->setVisible(staff);

    Tip(m_face, 1732, "Font Name", "Select font from list");
    Tip(m_size, 1733, "Font Size", "Select a point size from this list");
    Tip(m_style, 1734, "Font Style", "Select one of the styles from this list");
    Tip(m_strike, 1735, "Strikethrough", "Set this option to display text with a strikethrough line");
    Tip(m_plainTails, 1736, "Plain Tails",
        "Set this option to produce plain tails on single notes quavers (eighth notes) and smaller");
    Tip(m_underline, 1737, "Underline", "Set this option to display text with an underline");
    Tip(m_colour, 1738, "Font Colour", "Select the colour to be used when using the selected font");
    Tip(m_sample, 1739, "Font Sample",
        "This area displays a sample of text that will be displayed using the selected settings");
    Tip(m_alignment, 1740, "Text Alignment",
        "Select one of the possible alignments for text to be displayed using the selected font");

    auto* grid = new QGridLayout(this);
    // Each label's mnemonic takes the focus to its list.
    const std::pair<QString, QWidget*> labels[] = {
        {tr("&Font:"), m_face}, {tr("Font st&yle:"), m_style}, {tr("&Size:"), m_size}};
    for (int column = 0; column < 3; ++column) {
        auto* label = new QLabel(labels[column].first, this);
        label->setBuddy(labels[column].second);
        grid->addWidget(label, 0, column);
    }
    grid->addWidget(m_face, 1, 0);
    grid->addWidget(m_style, 1, 1);
    grid->addWidget(m_size, 1, 2);
    auto* effects = new QGroupBox(tr("Effects"), this);
    auto* effectsLayout = new QFormLayout(effects);
    effectsLayout->addRow(m_strike);
    effectsLayout->addRow(m_underline);
    effectsLayout->addRow(m_plainTails);
    effectsLayout->addRow(tr("&Color:"), m_colour);
    grid->addWidget(effects, 2, 0);
    auto* sampleGroup = new QGroupBox(tr("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(m_sample);
    grid->addWidget(sampleGroup, 2, 1, 1, 2);
    auto* alignLabel = new QLabel(tr("&Alignment:"), this);
    alignLabel->setBuddy(m_alignment);
    grid->addWidget(alignLabel, 3, 0);
    grid->addWidget(m_alignment, 3, 1, 1, 2);
    alignLabel->setVisible(aligned);
    m_alignment->setVisible(aligned);
    grid->setRowStretch(2, 1);

    // The grid is drawn only for the aligned kind, which is also the only kind whose clicks the
    // event filter takes.
    m_sample->SetGrid(aligned);
    m_sample->installEventFilter(this);
    // The sample draws from m_sampleRecord, a copy refreshed by RedrawSample, so its alignment can
    // differ from the record's.
    m_sample->SetFontSpec(&m_sampleRecord);
    if (staff) {
        // Clef, a note with a tail (plain or flagged), a gracenote and bar symbols of the music face.
        m_sample->SetSampleText(QString(), false);
    } else {
        m_sample->SetSampleText(QStringLiteral("AaBbYyZz"), false);
    }
    auto changed = [this] { Changed(); };
    connect(m_face, &QComboBox::currentTextChanged, this, changed);
    connect(m_style, &QComboBox::currentIndexChanged, this, changed);
    connect(m_size, &QComboBox::currentTextChanged, this, changed);
    connect(m_alignment, &QComboBox::currentIndexChanged, this, changed);
    connect(m_strike, &QCheckBox::toggled, this, changed);
    connect(m_underline, &QCheckBox::toggled, this, changed);
    connect(m_plainTails, &QCheckBox::toggled, this, changed);
    connect(m_colour, &ColourButton::colourChosen, this, changed);
    m_filling = false;
    // Draws the first sample once all controls hold their values.
    RedrawSample();
}

QComboBox* FontPage::FaceBox() const { return m_face; }

void FontPage::ShowValues() {
    // The flag is saved and restored, so a call made while the constructor has it set leaves it
    // set.
    const bool was = m_filling;
    m_filling = true;
    // A face the system lacks is still shown (and kept) as the record names it.
    m_face->setCurrentIndex(m_face->findText(QString::fromStdString(m_values.face)));
    m_face->setEditText(QString::fromStdString(m_values.face));
    m_style->setCurrentText(QString::fromStdString(m_values.style));
    // A size missing from the list is kept in the edit field in the same way.
    m_size->setCurrentIndex(m_size->findText(QString::fromStdString(m_values.size)));
    m_size->setEditText(QString::fromStdString(m_values.size));
    m_alignment->setCurrentIndex(m_values.alignment);
    m_colour->SetColour(m_values.colour);
    m_strike->setChecked(m_values.strikeOut);
    m_underline->setChecked(m_values.underline);
    m_plainTails->setChecked(m_values.plainTails);
    m_filling = was;
}

void FontPage::OnSetActive() {
    // Another page of the sheet may have changed the record since (the
    // title page sets the alignments).
    m_values = FontPageValues::FromRecord(m_record, m_values.kind);
    ShowValues();
    RedrawSample();
    // Previews apply only when kPreviewSetting is nonzero and the page is not the staff page,
    // whose face is fixed.
    const bool previews = m_table.GetSettingInt(FontTablePage::kPreviewSetting) != 0 &&
                          m_values.kind != FontPageValues::Kind::Staff;
    m_face->SetDrawMode(previews ? ComboBoxSuper::kFacePreview : ComboBoxSuper::kText);
    // With previews each style is drawn as it looks: "Italic" italic,
    // "Bold" bold, "Bold Italic" both.
    for (int i = 0; i < m_style->count(); ++i) {
        // Every item starts from the box's own font, so turning previews off resets each style to
        // plain.
        QFont font = m_style->font();
        if (previews) {
            const QString style = m_style->itemText(i);
            font.setItalic(style.contains(QLatin1String("Italic")));
            font.setBold(style.contains(QLatin1String("Bold")));
        }
        m_style->setItemData(i, font, Qt::FontRole);
    }
}

void FontPage::Take() {
    // An alignment the page's list did not change since it showed it may
    // have been set on another page of the sheet (the title page's buttons).
    const bool alignmentKept = m_values.kind == FontPageValues::Kind::Aligned &&
                               std::max(m_alignment->currentIndex(), 0) == m_values.alignment;
    // The record's alignment is read before ToRecord overwrites it. When the list still shows what
    // the page last showed, that record value is written back. For example, the page showed 2, the
    // title page then set the record to 5 and the list still reads 2, so 5 is kept.
    const int recordAlignment = m_record.alignment;
    // The edit text is read, not the selected item, so a typed face or size is taken exactly as
    // typed.
    m_values.face = m_face->currentText().toStdString();
    m_values.style = m_style->currentText().toStdString();
    m_values.size = m_size->currentText().toStdString();
    m_values.strikeOut = m_strike->isChecked();
    m_values.underline = m_underline->isChecked();
    m_values.plainTails = m_plainTails->isChecked();
    m_values.colour = m_colour->Colour();
    // A current index of -1, meaning nothing is selected, is taken as 0.
    m_values.alignment = alignmentKept ? recordAlignment : std::max(m_alignment->currentIndex(), 0);
    m_values.ToRecord(m_record);
}

void FontPage::Changed() {
    // Ignores signals raised while ShowValues fills the controls.
    if (m_filling) return;
    Take();
    m_changed = true;
    SetModified();
    RedrawSample();
}

void FontPage::RedrawSample() {
    // The copy gets the sample alignment from the values, so the preview can place its text
    // without touching the record.
    m_sampleRecord = m_record;
    m_sampleRecord.alignment = m_values.SampleAlignment();
    if (m_values.kind == FontPageValues::Kind::Staff) {
        // Only the tail glyph follows the plain-tails box; the rest of the staff sample text is
        // fixed.
        const QChar tail(m_values.plainTails ? 138 : 74);
        m_sample->SetSampleText(QStringLiteral("&") + tail + QStringLiteral("k") + QChar(145) +
                                    QStringLiteral("BN>4"),
                                false);
    }
    m_sample->update();
}

bool FontPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sample && event->type() == QEvent::MouseButtonPress &&
        m_values.kind == FontPageValues::Kind::Aligned) {
        // The click point and the sample's size go to AlignmentAt, which chooses the index.
        // Setting that index on the list reaches Changed when it differs from the current one, as
        // a user choice would. The press is consumed.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_alignment->setCurrentIndex(FontPageValues::AlignmentAt(at.x(), at.y(), m_sample->width(), m_sample->height()));
        return true;
    }
    // All other events, and every event on a non-aligned page, go on to the base page.
    return PropertyPage::eventFilter(watched, event);
}

}  // namespace vantra

/*
 * Builds the title sheet's Properties page: title, composer and category texts, a line space spin,
 * a page-break box and a three-by-three grid of alignment buttons, above a preview of the title
 * block. Text edits go through ReadTexts, which converts them to stored form and rebuilds the
 * preview caption. Height and page-break changes go straight into the values and the preview.
 * Focus entering a text field makes that field's font current, and the alignment buttons read and
 * set the current font's alignment; eventFilter, MakeCurrent and OnAlignment all share
 * m_currentFont.
 */
#include "prefs/TitlePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "prefs/PageRows.h"
#include "controls/EditSpin.h"
#include "controls/PreviewControl.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

constexpr int kTemplateId = 855;
// The alignment buttons' arrows, top left to bottom right.
const char* const kAlignmentArrows[9] = {"\u2196", "\u2191", "\u2197", "\u2190", "\u25CF",
                                         "\u2192", "\u2199", "\u2193", "\u2198"};
// These are indexed like kAlignmentArrows and the stored alignment: index 4 is middle centre,
// whose button gets id 1435.
const char* const kAlignmentTips[9] = {"top left", "top centre", "top right", "middle left", "middle centre",
                                       "middle right", "bottom left", "bottom centre", "bottom right"};

// TitleSheet converts stored texts into the form the edit fields show; ReadTexts turns them back
// with FromEditText.
QString EditText(const std::string& stored) { return QString::fromStdString(TitleSheet::ToEditText(stored)); }

}  // namespace

TitlePage::TitlePage(TitleSheetValues& values, CVantraDoc* doc, QWidget* parent)
    : PropertyPage(kTemplateId, QStringLiteral("Properties"), parent),
      m_values(values),
      m_doc(doc),
      m_preview(new PreviewControl(1663, this)),
      m_title(new QPlainTextEdit(this)),
      m_composer(new QPlainTextEdit(this)),
      m_category(new QComboBox(this)),
      m_height(new EditSpin(this)),
      m_pageBreak(new QCheckBox(QStringLiteral(" &Page Break"), this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_preview, 0, 0, 1, 3);
    AddControl(m_preview, 1663,
               QStringLiteral("Title Display\nThis window displays the effects of changes made to the tune title "
                              "within this property dialog"));
    int row = AddFieldRows(*this, grid, 1, {
        {m_title, 1053, " &Title", "Title\nEnter the tune title"},
        {m_composer, 1054, " C&omposer", "Composer\nEnter the name of the tune composer"},
        {m_category, 1664, " &Category", "Category\nSelect a command category from the list or enter a category"},
        {m_height, 1445, " &Line Space", "Line Space\nSpecify in milli-metres the height of this title text block"},
    }, 2);
    // The page break sits in columns 1 and 2 on the row after the field rows.
    grid->addWidget(m_pageBreak, row++, 1, 1, 2);
    AddControl(m_pageBreak, 1189,
               QStringLiteral("Page Break\nCheck this option to force this title object to print at the top of a new page"));
    grid->addWidget(new QLabel(QStringLiteral("Text Alignment"), this), row, 0);
    auto* alignBox = new QWidget(this);
    BuildAlignmentButtons(alignBox);
    grid->addWidget(alignBox, row++, 1, 1, 2, Qt::AlignLeft);
    // Row 0, the preview, takes all extra height, and column 2 takes the extra width.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // Tab moves the focus instead of inserting a tab into the texts.
    m_title->setTabChangesFocus(true);
    m_composer->setTabChangesFocus(true);
    m_title->setMaximumHeight(70);
    m_composer->setMaximumHeight(46);
    m_title->setPlainText(EditText(m_values.title));
    m_composer->setPlainText(EditText(m_values.composer));
    m_category->setEditable(true);
    const TitleSheet::CategoryChoice choice = TitleSheet::CategoryChoices(m_values.category);
    for (const std::string& item : choice.items) m_category->addItem(QString::fromStdString(item));
    // CategoryChoices supplies both the list and the index of the entry to select for the stored
    // category.
    m_category->setCurrentIndex(choice.selected);
    m_height->SetupSpin(kEditDecimal, 0.5f, 300.0f, 0.5f);
    m_height->setText(QString::number(static_cast<double>(m_values.height), 'f', 1));
    m_pageBreak->setChecked(m_values.pageBreak);
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_composer),
                       static_cast<QWidget*>(m_category)}) {
        w->installEventFilter(this);
    }
    // The editable combo's line edit takes the focus itself, so it is filtered too; eventFilter
    // treats it as the category field.
    m_category->lineEdit()->installEventFilter(this);

    // Page margins and paper extent are passed to the preview only when a document is given.
    if (m_doc != nullptr) {
        const PageSettings& page = m_doc->m_pageSettings;
        m_preview->SetPreviewMargins(page.margins.left, page.margins.top, page.margins.right, page.margins.bottom);
        m_preview->SetPreviewExtent(page.paperSize.cx, page.paperSize.cy);
    }
    m_preview->SetPreviewFonts(&m_values.fonts[TitleSheet::kTitleFont], &m_values.fonts[TitleSheet::kCategoryFont],
                               &m_values.fonts[TitleSheet::kComposerFont]);
    // The preview takes the height times ten: a line space of 5.5 becomes 55.
    m_preview->SetPreviewLineHeight(m_values.height * 10.0f, false);
    m_preview->SetPreviewMode(m_values.pageBreak, false);
    // Called before the signals below are connected, so filling the fields never triggers
    // ReadTexts.
    UpdatePreview();

    connect(m_title, &QPlainTextEdit::textChanged, this, [this] { ReadTexts(); });
    connect(m_composer, &QPlainTextEdit::textChanged, this, [this] { ReadTexts(); });
    connect(m_category, &QComboBox::editTextChanged, this, [this] { ReadTexts(); });
    connect(m_pageBreak, &QCheckBox::toggled, this, [this](bool on) {
        m_values.pageBreak = on;
        m_preview->SetPreviewMode(on, true);
    });
    connect(m_height, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_values.height = text.toFloat();
        m_preview->SetPreviewLineHeight(m_values.height * 10.0f, true);
    });
    m_title->selectAll();
    m_title->setFocus();
    // The page starts with the title's font current, matching the focused title field, and that
    // font's alignment button is checked.
    MakeCurrent(TitleSheet::kTitleFont);
}

void TitlePage::OnSetActive() {
    MakeCurrent(m_currentFont);
    m_preview->update();
}

void TitlePage::BuildAlignmentButtons(QWidget* box) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    for (int i = 0; i < 9; ++i) {
        auto* button = new QToolButton(box);
        button->setText(QString::fromUtf8(kAlignmentArrows[i]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(24, 22);
        // Button i sits at row i/3, column i%3: i = 5 is row 1, column 2, which is middle right.
        grid->addWidget(button, i / 3, i % 3);
        AddControl(button, 1431 + i,
                   QStringLiteral("Text Alignment\nAlign the selected text in the %1 of the print field")
                       .arg(QString::fromUtf8(kAlignmentTips[i])));
        m_align[static_cast<size_t>(i)] = button;
        // i is captured by value, so each button passes its own alignment index.
        connect(button, &QToolButton::clicked, this, [this, i] { OnAlignment(i); });
    }
}

bool TitlePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_title) MakeCurrent(TitleSheet::kTitleFont);
        if (watched == m_composer) MakeCurrent(TitleSheet::kComposerFont);
        // Either the combo or its line edit can receive the focus, and both select the category
        // font.
        if (watched == m_category || watched == m_category->lineEdit()) MakeCurrent(TitleSheet::kCategoryFont);
    }
    if (watched == m_composer && event->type() == QEvent::KeyPress) {
        // Enter in the composer's field goes to the sheet, not into the text.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
            // The key is consumed even when the window is not a QDialog.
            return true;
        }
    }
    return PropertyPage::eventFilter(watched, event);
}

void TitlePage::MakeCurrent(int font) {
    m_currentFont = font;
    const int alignment = m_values.fonts[static_cast<size_t>(font)].alignment;
    // Only the button whose index equals the font's alignment is checked; an alignment outside 0
    // to 8 leaves them all unchecked.
    for (int i = 0; i < 9; ++i) m_align[static_cast<size_t>(i)]->setChecked(i == alignment);
}

void TitlePage::OnAlignment(int alignment) {
    m_values.fonts[static_cast<size_t>(m_currentFont)].alignment = alignment;
    // The font record is marked as edited along with its new alignment.
    m_values.fontChanged[static_cast<size_t>(m_currentFont)] = true;
    // The buttons are re-checked because nothing makes them exclusive: the clicked button stays
    // checked and the others clear.
    MakeCurrent(m_currentFont);
    m_preview->update();
    QWidget* text = m_currentFont == TitleSheet::kTitleFont      ? static_cast<QWidget*>(m_title)
                    : m_currentFont == TitleSheet::kComposerFont ? static_cast<QWidget*>(m_composer)
                                                                 : static_cast<QWidget*>(m_category);
    // Focus returns to the text whose font was changed, since the buttons take no focus.
    text->setFocus();
}

void TitlePage::ReadTexts() {
    m_values.title = TitleSheet::FromEditText(m_title->toPlainText().toStdString());
    m_values.composer = TitleSheet::FromEditText(m_composer->toPlainText().toStdString());
    // The category is kept as typed, with no FromEditText conversion.
    m_values.category = m_category->currentText().toStdString();
    UpdatePreview();
}

void TitlePage::UpdatePreview() {
    // Working on a copy means the expansions change only what the preview shows, never the stored
    // texts.
    TitleSheetValues shown = m_values;
    for (std::string* text : {&shown.title, &shown.category, &shown.composer}) {
        *text = TitleSheet::ExpandTitleFields(*text, m_values);
        // Title fields are expanded first, then the document's field codes.
        if (m_doc != nullptr) *text = m_doc->ExpandFieldCodes(*text, 1);
    }
    m_preview->SetCaption(QString::fromStdString(TitleSheet::PreviewText(shown)), true);
}

}  // namespace vantra

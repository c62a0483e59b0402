/*
 * Builds the Headings page: for the header and the footer (index 0 and 1 in every array), an
 * editable list, a Custom button and a preview. Each heading's list, selection and current text
 * live in a HeadingCombo inside the shared values. Fill copies that state into the box, Typed
 * pushes keystrokes into it, and StoreTyped saves typed text when editing ends or the page
 * applies. Preview redraws after each change with field codes expanded. m_filling stops Fill's own
 * changes from counting as typing, and m_edited marks a heading typed since its last store.
 */
#include "prefs/HeadingsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "controls/CustomHeadingDialog.h"
#include "controls/SuperTooltip.h"
#include "controls/PreviewControl.h"
#include "score/document/CVantraDoc.h"
#include "score/document/FieldCodes.h"

namespace vantra {

namespace {
constexpr int kHeader = 0;
constexpr int kFooter = 1;

// The 16 x 16 picture of a Custom button: a page with its heading's band
// across its top (the header) or its foot (the footer).
QIcon HeadingPicture(int which) {
    // Draws a page outline over x 2..13 and y 0..15. The header picture has its band on rows 2..4
    // and grey rules at y 7, 9 and 11. The footer picture has the rules at 3, 5 and 7 and the band
    // on rows 11..13.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The outline takes the palette's button text colour, so it follows the current theme.
    const QColor ink = QApplication::palette().color(QPalette::ButtonText);
    painter.setPen(ink);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 0, 11, 15);
    painter.fillRect(QRect(4, which == kHeader ? 2 : 11, 8, 3), QColor(40, 90, 200));
    painter.setPen(QColor(150, 150, 150));
    for (int y = which == kHeader ? 7 : 3; y <= (which == kHeader ? 12 : 8); y += 2) painter.drawLine(4, y, 11, y);
    return QIcon(picture);
}
}  // namespace

HeadingsPage::HeadingsPage(int helpId, HeadingsPageValues& values, const CVantraDoc* doc, const FontSpec* headerFont,
                           const FontSpec* footerFont, Rect margins, Size paper, QWidget* parent)
    : PropertyPage(helpId, QStringLiteral("Headings"), parent),
      m_values(values),
      m_doc(doc),
      m_fonts{headerFont, footerFont},
      m_combos{new QComboBox(this), new QComboBox(this)},
      m_previews{new PreviewControl(1619, this), new PreviewControl(1618, this)} {
    const char* kinds[] = {"Header", "Footer"};
    // Each heading in a box of its own: its list and its Custom button on
    // one line, the page's edge with the heading drawn below them, so that
    // no field lies over a preview.
    auto* layout = new QVBoxLayout(this);
    for (int which : {kHeader, kFooter}) {
        PreviewControl* preview = m_previews[which];
        // The preview keeps the pointer to the font page's record, so a font changed there shows
        // on the next Preview.
        preview->SetPreviewFonts(m_fonts[which], nullptr, nullptr);
        preview->SetPreviewExtent(paper.cx, paper.cy);
        preview->SetPreviewMargins(margins.left, margins.top, margins.right, margins.bottom);
        preview->setMinimumSize(260, 70);
        QComboBox* combo = m_combos[which];
        combo->setEditable(true);
        // NoInsert keeps Qt from adding typed text to the list. The list changes only through
        // HeadingCombo::Store followed by Fill.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setObjectName(QString::fromUtf8(kinds[which]).toLower());
        // Filled before any handler is connected, so building the list does not mark the page
        // modified.
        Fill(which);
        // activated fires only on a user's choice. The edit text is reset to the combo's Current,
        // which can differ from the item as listed.
        connect(combo, &QComboBox::activated, this, [this, which](int index) {
            Combo(which).Select(index);
            m_combos[which]->setEditText(QString::fromStdString(Combo(which).Current()));
            Preview(which);
            SetModified();
        });
        // textEdited reports only the user's keystrokes, not the text set by Fill or Typed itself.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, which](const QString& t) { Typed(which, t); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, which] { StoreTyped(which); });
        auto* custom = new QPushButton(which == kHeader ? tr("&Custom Header") : tr("C&ustom Footer"), this);
        custom->setObjectName(which == kHeader ? QStringLiteral("customHeader") : QStringLiteral("customFooter"));
        custom->setIcon(HeadingPicture(which));
        custom->setIconSize(QSize(16, 16));
        connect(custom, &QPushButton::clicked, this, [this, which] { Custom(which); });
        if (which == kHeader) {
            Tip(custom, 1614, "Custom Header",
                "Click this button to open a dialog box to help setup a custom page header");
        } else {
            Tip(custom, 1615, "Custom Footer",
                "Click this button to open a dialog box to help setup a custom page footer");
        }
        Preview(which);
        auto* box = new QGroupBox(which == kHeader ? tr("&Header") : tr("&Footer"), this);
        box->setObjectName(QString::fromUtf8(kinds[which]) + QStringLiteral("Box"));
        auto* row = new QHBoxLayout;
        row->addWidget(combo, 1);
        row->addWidget(custom);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addLayout(row);
        boxLayout->addWidget(preview, 1);
        layout->addWidget(box, 1);
    }
    Tip(m_previews[kHeader], 1619, "Header Display",
        "This field displays the page header that will result from the options that have been selected in this dialog");
    Tip(m_combos[kHeader], 1616, "Predefined Header", "Select a header template from the list of a predefined headers");
    Tip(m_combos[kFooter], 1617, "Predefined Footer", "Select a footer template from the list of a predefined footers");
    Tip(m_previews[kFooter], 1618, "Footer Display",
        "This field displays the page footer that will result from the options that have been selected in this dialog");
}

// m_filling is held up while the box is cleared and refilled. Typed returns at once while it is
// set.
void HeadingsPage::Fill(int which) {
    m_filling = true;
    QComboBox* combo = m_combos[which];
    combo->clear();
    for (const std::string& item : Combo(which).Items()) combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(Combo(which).Selection());
    combo->setEditText(QString::fromStdString(Combo(which).Current()));
    m_filling = false;
}

void HeadingsPage::Typed(int which, const QString& text) {
    if (m_filling) return;
    m_edited[which] = true;
    // A non-negative result means the heading's text was replaced. The caret is given as a byte
    // offset into the UTF-8 Current. It is turned into a QString length by converting the prefix,
    // so in "Día" offset 3 lands after "í", which is position 2.
    const int caret = Combo(which).Type(text.toStdString());
    if (caret >= 0) {
        QLineEdit* edit = m_combos[which]->lineEdit();
        const QString replaced = QString::fromStdString(Combo(which).Current());
        edit->setText(replaced);
        edit->setCursorPosition(static_cast<int>(QString::fromStdString(Combo(which).Current().substr(0, caret)).size()));
    }
    Preview(which);
    SetModified();
}

// Only text typed since the last store is saved, so a later editingFinished or OnApply does not
// store it again. Fill then shows the list as Store left it.
void HeadingsPage::StoreTyped(int which) {
    if (!m_edited[which]) return;
    m_edited[which] = false;
    const std::string text = m_combos[which]->currentText().toStdString();
    if (Combo(which).Store(text)) SetModified();
    Fill(which);
    Preview(which);
}

// The editor works on the current text, the heading's font, the document and this page's own
// preview.
void HeadingsPage::Custom(int which) {
    CustomHeadingDialog editor(which == kHeader ? QStringLiteral("Header") : QStringLiteral("Footer"),
                               m_doc && m_doc->HasMirrorMargins(), this);
    editor.SetHeading(Combo(which).Current());
    editor.SetHeadingFont(m_fonts[which]);
    editor.SetDocument(m_doc);
    editor.SetPreview(m_previews[which]);
    editor.SetSettingsStore(m_store);
    // The editor's tips follow the user's settings as the page's own do.
    editor.SetTooltipSettings(Tooltip()->Delay(), static_cast<int>(Tooltip()->Style()));
    // On cancel the preview is redrawn from the unchanged Current, because the editor was handed
    // this preview.
    if (editor.exec() != QDialog::Accepted) {
        Preview(which);
        return;
    }
    // The edited heading is stored like typed text, and the page is marked modified only if Store
    // reports a change.
    if (Combo(which).Store(editor.Heading())) SetModified();
    Fill(which);
    Preview(which);
    m_combos[which]->setFocus();
}

void HeadingsPage::Preview(int which) {
    // With a document, its own field expansion is used. In Preferences there is no document, so
    // the codes are expanded against a context for the present moment.
    const std::string& text = Combo(which).Current();
    const std::string expanded =
        m_doc ? m_doc->ExpandFieldCodes(text, 1) : FieldCodes::Expand(text, FieldCodeContext::ForNow(1, std::nullopt), 1);
    m_previews[which]->SetCaption(QString::fromStdString(expanded), true);
}

// A page closed as a window of its own loses the focus while it is
// destroyed, and an editable box then reports its text; by then this page's
// members are gone, so the boxes stop reporting first.
HeadingsPage::~HeadingsPage() {
    // Both the line edit and the box drop every connection to this page before the members are
    // destroyed.
    for (QComboBox* combo : m_combos) {
        combo->lineEdit()->disconnect(this);
        combo->disconnect(this);
    }
}

// Both previews are redrawn each time the page is shown, so font changes made on the font pages
// sharing these records appear.
void HeadingsPage::OnSetActive() {
    Preview(kHeader);
    Preview(kFooter);
}

// Saves any heading text still being typed when Apply or OK is pressed.
void HeadingsPage::OnApply() {
    StoreTyped(kHeader);
    StoreTyped(kFooter);
}

}  // namespace vantra

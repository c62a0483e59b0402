/*
 * Serves as a base for note property pages: a vertical layout with a bar preview on top, drawing
 * the staff and bar held by the shared NoteSheetData. Controls are kept by id in m_controls.
 * ShowStates enables or hides each of them from a NotePageState, and Control looks one up. The Set
 * helpers change a control with its signals blocked, so updates made by code are not taken as user
 * edits. The edited signal repaints the preview.
 */
#include "prefs/NotePageWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/PreviewControl.h"

#include "prefs/logic/NotePageState.h"
#include "score/document/CVantraDoc.h"
#include "score/edit/NoteSheetData.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

constexpr int kPreviewId = 1635;

}  // namespace

NotePageWidget::NotePageWidget(int helpId, const QString& caption, NoteSheetData& data, QWidget* parent)
    : PropertyPage(helpId, caption, parent), m_layout(new QVBoxLayout(this)), m_preview(new PreviewControl(kPreviewId, this)) {
    // Tall enough to show the bar's notes a little larger than the window at
    // 100 % does (a preview 100 pixels high drew them smaller).
    m_preview->setMinimumHeight(140);
    m_preview->SetTooltipText("Bar Display\nThis window displays the effects of changes made within this property dialog",
                              true);
    // The preview draws with the staff's own staff, annotation and chord font records.
    CStaff& staff = *data.staffCopy;
    m_preview->SetPreviewFonts(&staff.m_fonts[CStaff::kFontStaff], &staff.m_fonts[CStaff::kFontAnnotation],
                               &staff.m_fonts[CStaff::kFontChord]);
    // Without a document, the preview's margins are left as they are.
    if (data.doc != nullptr) {
        const Rect& m = data.doc->m_pageSettings.margins;
        m_preview->SetPreviewMargins(m.left, m.top, m.right, m.bottom);
    }
    // A width or height of zero or less falls back to 600 by 250, and a zero or negative scale
    // falls back to 250.
    m_preview->SetPreviewExtent(data.previewWidth > 0 ? data.previewWidth : 600,
                                data.previewHeight > 0 ? data.previewHeight : 250);
    m_preview->SetPreviewLineHeight(data.previewScale > 0 ? data.previewScale : 250.0f, false);
    m_preview->AttachPreviewObjects(data.doc, data.staffCopy.get(), data.bar, 0);
    m_preview->SetEditedNote(data.note);
    m_layout->addWidget(m_preview);
    // m_preview is the context object, so the connection ends if the preview is destroyed.
    connect(this, &NotePageWidget::edited, m_preview, [this] { m_preview->update(); });
}

// Returns nullptr for an id with no registered control.
QWidget* NotePageWidget::Control(int id) const {
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

QGroupBox* NotePageWidget::Section(const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    // The colour is printed as six zero-padded hex digits, so 0x80 becomes "#000080".
    box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: #%1; }").arg(kHeadingColour, 6, 16, QChar('0')));
    return box;
}

// Every registered control is both enabled or disabled and shown or hidden by the state's rule for
// its id.
void NotePageWidget::ShowStates(const NotePageState& state) {
    for (const auto& [id, control] : m_controls) {
        control->setEnabled(state.IsEnabled(id));
        control->setHidden(state.IsHidden(id));
    }
}

void NotePageWidget::SetChecked(QAbstractButton* button, bool checked) {
    const QSignalBlocker hold(button);
    button->setChecked(checked);
}

void NotePageWidget::SetIndex(QComboBox* combo, int index) {
    const QSignalBlocker hold(combo);
    combo->setCurrentIndex(index);
}

// Unchanged text is left alone, because setText would move the cursor to the end and drop a
// selection.
void NotePageWidget::SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker hold(edit);
    edit->setText(text);
}

// Joins names with tabs: {"a", "b", "c"} gives "a\tb\tc", and an empty list gives "".
std::string NotePageWidget::TabJoined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "\t") + name;
    return joined;
}

}  // namespace vantra

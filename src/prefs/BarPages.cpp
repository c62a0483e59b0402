/*
 * Builds the two pages of the bar property sheet over a BarSheet that holds working copies of a
 * bar and its staff. Each page has its own PreviewControl bound to those copies, so a change
 * handed to BarSheet shows once the preview is updated. The controls are filled from the sheet's
 * page data and write back through its setters. After each click, ShowFlags and ShowSymbols
 * re-read the sheet with the boxes' signals blocked, so the boxes show what the sheet holds.
 * OnApply passes each page's result to the matching Finish call.
 */
#include "prefs/BarPages.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "prefs/PageRows.h"
#include "controls/BarLinePictures.h"
#include "controls/ComboBoxSuper.h"
#include "controls/PreviewControl.h"
#include "prefs/logic/BarSheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr int kBarTemplate = 884;
constexpr int kSymbolsTemplate = 885;
const char* const kPreviewTip = "Bar Display\nThis window displays the effects of changes made within this property dialog";

// The bar preview on the working copies, on the document's page.
PreviewControl* MakeBarPreview(BarSheet& sheet, const BarPreviewSetup& setup, QWidget* parent) {
    auto* preview = new PreviewControl(1635, parent);
    CStaff& staff = sheet.WorkingStaff();
    // The staff, annotation and chord fonts of the working staff, by address, so the preview draws
    // with the staff's current fonts.
    preview->SetPreviewFonts(&staff.m_fonts[CStaff::kFontStaff], &staff.m_fonts[CStaff::kFontAnnotation],
                             &staff.m_fonts[CStaff::kFontChord]);
    // The preview reads the working bar's flags through this pointer, so option changes reach it
    // without being copied.
    preview->SetPreviewFlagsRef(&sheet.WorkingBar().m_flags, false);
    // The preview shows the bar itself: its width and the staff's height,
    // in 0.1 mm without the zoom.
    const float zoom = setup.doc != nullptr && setup.doc->m_scaleY > 0 ? setup.doc->m_scaleY : 1.0f;
    const CBar& bar = sheet.WorkingBar();
    const float lineSpace = staff.m_lineSpace / zoom;
    preview->SetPreviewExtent(static_cast<int>(static_cast<float>(bar.m_rect.Width()) / zoom),
                              static_cast<int>(lineSpace));
    preview->SetPreviewLineHeight(lineSpace, false);
    preview->AttachPreviewObjects(setup.doc, &staff, &sheet.WorkingBar(), 0);
    preview->setMinimumSize(260, 90);
    return preview;
}

}  // namespace

BarPage::BarPage(BarSheet& sheet, const BarPreviewSetup& setup, QWidget* parent)
    : PropertyPage(kBarTemplate, QStringLiteral("Properties"), parent),
      m_sheet(sheet),
      m_preview(MakeBarPreview(sheet, setup, this)),
      m_time(new ComboBoxSuper(this)),
      m_key(new QComboBox(this)),
      m_barLine(new QComboBox(this)) {
    const BarSheet::BarPage& page = m_sheet.Page();
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_preview, 0, 0, 1, 2);
    AddControl(m_preview, 1635, QString::fromUtf8(kPreviewTip));
    grid->addWidget(Heading(QStringLiteral("General")), 1, 0, 1, 2);
    // Field rows start at grid row 2; the returned number is taken as the next free row, where the
    // Options heading goes.
    int row = AddFieldRows(*this, grid, 2, {
        {m_time, 1636, " &Time signature", "Time Signature\nSelect the time signature from the list to be applied to this bar"},
        {m_key, 1320, " &Key signature", "Key Signature\nSelect the key signature from the list to be applied to this bar"},
        {m_barLine, 1637, " &Bar endings", "Bar Line\nSelect a bar line from this list to end this bar"},
    });
    // FillTimeSignatures takes the list by reference; without a user's list, a local string is
    // passed instead.
    std::string scratch;
    std::string& list = setup.timeList != nullptr ? *setup.timeList : scratch;
    m_time->FillTimeSignatures(list, page.timeText, false, true);
    // The eight keys from C through C#; the page's keyIndex is a position in this list.
    for (const char* key : {"C", "G", "D", "A", "E", "B", "F#", "C#"}) m_key->addItem(QString::fromUtf8(key));
    // An index past the list leaves nothing selected.
    m_key->setCurrentIndex(page.keyIndex < m_key->count() ? page.keyIndex : -1);
    m_key->setEnabled(page.keyListEnabled);
    // Each bar line with its picture.
    m_barLine->setIconSize(BarLinePictures::kSize);
    // The counter gives each name its position as the picture index, so the names and
    // BarLinePictures' pictures must be in the same order.
    int type = 0;
    for (const std::string& name : BarSheet::BarLineNames()) {
        m_barLine->addItem(BarLinePictures::Icon(type++), QString::fromStdString("  " + name));
    }
    m_barLine->setCurrentIndex(page.barLine < m_barLine->count() ? page.barLine : -1);

    grid->addWidget(Heading(QStringLiteral("Options")), row++, 0, 1, 2);
    // The option boxes: control id, label, the BarSheet setter a click calls, and tip. ShowFlags
    // fills them by position, so this order must match its values array.
    const struct {
        int id;
        const char* label;
        void (BarSheet::*set)(bool);
        const char* tip;
    } boxes[] = {
        {1638, " &Automatic bar size", &BarSheet::SetAutoSize,
         "Automatic Bar Size\nSet this option to have Vantra3 automatically calculate the bar size based on its content"},
        {1639, " K&eep bars together", &BarSheet::SetKeepTogether,
         "Sticky Bars\nSet this option to keep bars on the staff line together.  Turn this option off if manual placing "
         "of bars is required"},
        {1640, " Show &clef", &BarSheet::SetShowClef,
         "Show Clef\nSet this option to display the clef at the beginning of this bar"},
        {1641, " &Show time signature", &BarSheet::SetShowTime,
         "Show Time Signature\nSet this option to display the time signature at the beginning of this bar"},
        {1642, " Sho&w key signature", &BarSheet::SetShowKey,
         "Show Key Signature\nSet this option to dsiplay the key signature at the beginning of this bar"},
    };
    for (const auto& box : boxes) {
        QCheckBox* check = AddCheckRow(*this, grid, row++, box.id, box.label, box.tip);
        m_boxes.emplace_back(box.id, check);
        connect(check, &QCheckBox::clicked, this, [this, set = box.set](bool on) {
            // Through std::invoke: GCC 12's address and undefined-behaviour
            // checks misplace the type check of a member-pointer call made
            // in a lambda, and report a stack underflow that is not there.
            std::invoke(set, m_sheet, on);
            ShowFlags();
        });
    }
    ShowFlags();
    // Box finds these by control id; they are enabled after ShowFlags has set every box.
    Box(1642)->setEnabled(page.showKeyEnabled);
    Box(1639)->setEnabled(page.keepTogetherEnabled);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(m_time, &QComboBox::currentIndexChanged, this, [this] {
        // The text of the chosen entry goes to the sheet, and the preview is drawn again.
        m_sheet.SetTimeText(m_time->currentText().toStdString());
        m_preview->update();
    });
    connect(m_key, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, with nothing selected, is not written, but the preview is still redrawn.
        if (index >= 0) m_sheet.SetKeyIndex(index);
        m_preview->update();
    });
    connect(m_barLine, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) m_sheet.SetBarLine(index);
        m_preview->update();
    });
}

QCheckBox* BarPage::Box(int controlId) const {
    // Linear search over the five boxes; an unknown id gives nullptr.
    for (const auto& [id, box] : m_boxes) {
        if (id == controlId) return box;
    }
    return nullptr;
}

void BarPage::ShowFlags() {
    const BarSheet::BarPage& page = m_sheet.Page();
    // Same order as the boxes table: values[i] belongs to m_boxes[i].
    const bool values[] = {page.autoSize, page.keepTogether, page.showClef, page.showTime, page.showKey};
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        QSignalBlocker block(m_boxes[i].second);
        m_boxes[i].second->setChecked(values[i]);
    }
    m_preview->update();
}

void BarPage::OnApply() { m_sheet.FinishBarPage(); }

BarSymbolsPage::BarSymbolsPage(BarSheet& sheet, const BarPreviewSetup& setup, QWidget* parent)
    : PropertyPage(kSymbolsTemplate, QStringLiteral("Symbols"), parent),
      m_sheet(sheet),
      m_preview(MakeBarPreview(sheet, setup, this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_preview, 0, 0);
    AddControl(m_preview, 1635, QString::fromUtf8(kPreviewTip));
    grid->addWidget(Heading(QStringLiteral("Options")), 1, 0);
    // One tip per symbol index; the loop reads kSymbolCount of them.
    static const char* const kTips[] = {
        "Segno\nUsed to mark the start of a music passage to be repeated.",
        "Coda\nUsed to mark the start of a new music passage",
        "Fine\nUsed to mark when to stop playing",
        "Coda Section\nMarks the coda section",
        "Dal Segno\nMarks the Dal Segno (from the sign)",
        "Da Capo\nUsed to mark the Da Capo (from the beginning)",
        "Al Fine\nMarks the Al Fine (to the end)",
        "Al Coda\nMarks the Al Coda",
    };
    for (int i = 0; i < BarSheet::kSymbolCount; ++i) {
        auto* check = new QCheckBox(QString::fromStdString(BarSheet::SymbolLabels()[static_cast<size_t>(i)]), this);
        grid->addWidget(check, 2 + i, 0);
        // Control ids run upward from 1643: symbol 0 is 1643, symbol 1 is 1644.
        AddControl(check, 1643 + i, QString::fromUtf8(kTips[i]));
        m_boxes.push_back(check);
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
            // A click is applied and the page finished at once, then every box is re-read from the
            // sheet.
            m_sheet.ClickSymbol(i, on);
            m_sheet.FinishSymbolsPage();
            ShowSymbols();
        });
    }
    grid->setRowStretch(0, 1);
    ShowSymbols();
}

// Each time the page is shown, the boxes are set from the sheet again.
void BarSymbolsPage::OnSetActive() { ShowSymbols(); }

void BarSymbolsPage::ShowSymbols() {
    const unsigned symbols = m_sheet.Symbols();
    for (int i = 0; i < BarSheet::kSymbolCount; ++i) {
        QSignalBlocker block(m_boxes[static_cast<size_t>(i)]);
        // Bit i of the mask checks box i: a mask of 0b101 checks boxes 0 and 2.
        m_boxes[static_cast<size_t>(i)]->setChecked((symbols & (1u << i)) != 0);
    }
    m_preview->update();
}

void BarSymbolsPage::OnApply() { m_sheet.FinishSymbolsPage(); }

}  // namespace vantra

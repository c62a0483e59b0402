/*
 * Builds a single window that shows the program's custom controls filled with sample data in a
 * grid: filtered and spin edits, an editable list with its button strip, combos with their lists
 * held open, heading, title and bar previews with a sample box, a rich tooltip and an embedded
 * heading editor. The font specs, m_barFlags and the one-bar Tune are members whose addresses the
 * previews, sample box and editor keep, so they live as long as the window. The editor is linked
 * to the header preview and redraws it as the heading text changes.
 */
#include "controls-gallery/ControlsGallery.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "controls/ComboBoxSuper.h"
#include "controls/CustomHeadingDialog.h"
#include "controls/EditSpin.h"
#include "controls/EditSuper.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "controls/NoteShapeCombo.h"
#include "controls/PreviewControl.h"
#include "controls/SampleBox.h"
#include "controls/SuperTooltip.h"
#include "controls/SurfacePicture.h"
#include "controls/logic/HeadingSections.h"
#include "controls/logic/MusicPictures.h"
#include "controls/logic/NoteShapeList.h"
#include "controls/logic/TimeSignatureList.h"
#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Wraps one control in a titled group box; the box takes ownership through its layout.
QGroupBox* Box(const QString& title, QWidget* content) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// Stacks several controls in one titled box, spaced 10 pixels apart.
QGroupBox* Box(const QString& title, std::initializer_list<QWidget*> contents) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(10);
    for (QWidget* w : contents) layout->addWidget(w);
    return box;
}

// A combo with its drop-down list shown open beside it.
QWidget* OpenCombo(ComboBoxSuper* combo, int rows) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo);
    auto* list = new QListView;
    // The list shares the combo's model and delegate, so it shows the same rows drawn the same way
    // as the combo's own drop-down.
    list->setModel(combo->model());
    list->setIconSize(combo->iconSize());
    list->setItemDelegate(combo->itemDelegate());
    // Sized to show rows entries; e.g. with a 16-pixel icon height and 6 rows it is 6 * (16 + 4) +
    // 4 = 124 pixels high.
    list->setFixedHeight(rows * (combo->iconSize().height() + 4) + 4);
    layout->addWidget(list);
    return holder;
}

}  // namespace

ControlsGallery::Tune::Tune() {
    staff = std::make_unique<CStaff>();
    // The bar preview draws with this font spec, taken below by address from the staff's font
    // table.
    FontSpec& symbols = staff->m_fonts[CStaff::kFontStaff];
    symbols.logFont.faceName = "VantraSymbols";
    symbols.logFont.height = -20;
    symbols.colour = 0;
    staff->m_lineSpace = 250;
    auto made = std::make_unique<CBar>();
    made->m_flags = CBar::kBarLineSingle | CBar::kFlagLineStart;
    made->m_capacity = 64;
    // bar keeps a raw pointer before ownership moves to the staff, which holds the bar as long as
    // Tune lives.
    bar = made.get();
    staff->AddBar(std::move(made));
    // Five notes given as pitch and duration pairs, enough to fill the preview's single bar.
    for (auto [pitch, duration] : {std::pair{3, 16}, {5, 8}, {6, 8}, {7, 16}, {4, 16}}) {
        auto note = std::make_unique<CNote>();
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_duration = static_cast<uint16_t>(duration);
        bar->AddNote(std::move(note));
    }
}

ControlsGallery::Tune::~Tune() = default;

ControlsGallery::ControlsGallery()
    : m_doc(std::make_unique<CVantraDoc>()), m_barFlags(PreviewPainter::kLineStartFlag) {
    heading.logFont.faceName = "Times New Roman";
    heading.logFont.height = -14;
    heading.logFont.weight = 700;
    heading.alignment = 4;
    heading.colour = 0x800000;
    // The other specs start as copies of heading and then change size, weight and alignment, so
    // they share its face and colour.
    small = heading;
    small.logFont.height = -10;
    small.logFont.weight = 400;
    small.alignment = 0;
    category = small;
    category.alignment = 6;  // bottom left
    composer = small;
    composer.alignment = 8;  // bottom right

    // The gallery's background colour comes from this callback.
    SetColourSource([] { return QColor(0xF4, 0xF6, 0xFA); });
    auto* grid = new QGridLayout(this);

    // Edits.
    auto* decimal = new EditSuper;
    decimal->SetCharClasses(kEditDecimal);
    decimal->setText("12.5");
    auto* spin = new EditSpin;
    // Decimal input limited to 0 through 10, stepping by 0.2.
    spin->SetupSpin(kEditDecimal, 0.0f, 10.0f, 0.2f);
    spin->setText("1.4");
    auto* disabledSpin = new EditSpin;
    disabledSpin->setText("80");
    disabledSpin->setEnabled(false);
    grid->addWidget(Box("Filtered edit, spin edits", {decimal, spin, disabledSpin}), 0, 0);

    // List with strip and an edit running.
    auto* listHolder = new QWidget;
    auto* listLayout = new QVBoxLayout(listHolder);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new ListBoxButtonStrip;
    list = new ListBoxEx;
    strip->SetListBox(list);
    strip->SetHeading("       Type      Description");
    strip->AddButtons(kListNewRow | kListDeleted | kListMovedUp | kListMovedDown);
    std::vector<QPixmap> icons;
    for (int picture : {2, 9, NoteShapeList::kRestPictureBase + 2}) {
        // Each icon is a 14 x 18 note shape rendered off screen, indexed by the number passed with
        // each item below.
        icons.push_back(SurfacePicture::Render(QSize(14, 18), [picture](Surface& s) {
            MusicPictures::DrawNoteShape(s, Rect(0, 0, 14, 18), picture);
        }));
    }
    list->SetImageList(icons);
    list->SetColumnCount(2);
    list->SetColumnWidth(0, 70);
    list->SetGridLines(true);
    list->SetColumnEditable(1, true);
    list->EnableInPlaceEditor(1, ListBoxEx::kEditorEdit);
    list->EnableInPlaceEditor(1, ListBoxEx::kEditorButton);
    list->SetEditingEnabled(true);
    // A tab separates the first column's text from the second's.
    list->AddItem("Pipes\tChanter with drones", 0);
    list->AddItem("Drums\tSide drum\t(default)", 1);
    list->AddItem("Other\tMetronome", 2);
    // The bold mark is set on the model and shown after Refresh.
    list->Model().SetItemBold(1, true);
    list->Refresh();
    listLayout->addWidget(strip);
    listLayout->addWidget(list);
    listHolder->setMinimumHeight(150);
    grid->addWidget(Box("Editable list and button strip", listHolder), 1, 0);

    // Combos, open.
    std::string signatures = "C|" + std::string(TimeSignatureList::kSeparator) + "C " +
                             std::string(TimeSignatureList::kSeparator) + "2/4" +
                             std::string(TimeSignatureList::kSeparator) + "6/8" +
                             std::string(TimeSignatureList::kSeparator) + "12/8" +
                             std::string(TimeSignatureList::kSeparator) + "Add new";
    auto* times = new ComboBoxSuper;
    times->FillTimeSignatures(signatures, "6/8", true);
    auto* shapes = new NoteShapeCombo;
    shapes->FillShapes(0, 5, false, {32, 40, 48, 56, 64, 72, 80, 88, 96, 104});
    shapes->setCurrentIndex(2);
    auto* symbols = new ComboBoxSuper;
    symbols->FillSymbolList("None\tCrescendo\tFortissimo\tForte\tMezzo-forte\tPiano\tDiminuendo", 2, 144);
    auto* marks = new ComboBoxSuper;
    marks->FillSymbolList("None\tUpper Dot\tUpper Mordent\tTrill\tTurn\tCee\tFallen Cee\tInverted Cee\tEl\tTee",
                          3, 104);
    auto* faces = new ComboBoxSuper;
    for (const char* face : {"Times New Roman", "Arial", "Courier New"}) faces->addItem(face);
    faces->SetDrawMode(ComboBoxSuper::kFacePreview);
    auto* combos = new QWidget;
    auto* comboRow = new QGridLayout(combos);
    comboRow->setContentsMargins(0, 0, 0, 0);
    comboRow->addWidget(OpenCombo(times, 6), 0, 0, Qt::AlignTop);
    comboRow->addWidget(OpenCombo(shapes, 9), 0, 1, Qt::AlignTop);
    comboRow->addWidget(OpenCombo(symbols, 7), 0, 2, Qt::AlignTop);
    comboRow->addWidget(OpenCombo(faces, 3), 1, 0, Qt::AlignTop);
    comboRow->addWidget(OpenCombo(marks, 10), 1, 1, 1, 2, Qt::AlignTop);
    grid->addWidget(Box("Time-signature, note-shape, symbol and face combos", combos), 0, 1, 2, 1);

    // Previews and sample box.
    const std::string sep(HeadingSections::kSeparator);
    auto* header = new PreviewControl(1619);
    header->SetPreviewFonts(&small, nullptr, nullptr);
    header->SetPreviewExtent(2100, 2970);
    header->SetPreviewMargins(150, 120, 150, 120);
    // Heading sections are joined with HeadingSections' separator; the footer's caption starts
    // with it, so its first section is empty.
    header->SetCaption(QString::fromStdString("Highland Tunes" + sep + "Page 1" + sep + "12 Dec 2026"), false);
    auto* footer = new PreviewControl(1618);
    footer->SetPreviewFonts(&small, nullptr, nullptr);
    footer->SetPreviewExtent(2100, 2970);
    footer->SetPreviewMargins(150, 120, 150, 120);
    footer->SetCaption(QString::fromStdString(sep + "- 1 -"), false);
    auto* title = new PreviewControl(1663);
    title->SetPreviewFonts(&heading, &category, &composer);
    title->SetPreviewExtent(2100, 2970);
    title->SetPreviewMargins(150, 100, 150, 100);
    title->SetPreviewLineHeight(250, false);
    title->SetPreviewMode(true, false);
    title->SetCaption(QString::fromStdString("Scotland the Brave" + sep + "March" + sep + "Trad."), false);
    barPreview = new PreviewControl(1635);
    // The bar preview draws with the tune's staff font, staff and bar, and reads its flags through
    // the pointer to m_barFlags.
    barPreview->SetPreviewFonts(&m_tune.staff->m_fonts[CStaff::kFontStaff], nullptr, nullptr);
    barPreview->SetPreviewExtent(1000, 250);
    barPreview->SetPreviewLineHeight(250, false);
    barPreview->SetPreviewFlagsRef(&m_barFlags, false);
    barPreview->AttachPreviewObjects(nullptr, m_tune.staff.get(), m_tune.bar, 0);
    for (PreviewControl* p : {header, footer, title, barPreview}) p->setMinimumSize(260, 80);
    auto* sample = new SampleBox;
    sample->SetFontSpec(&heading);
    sample->SetGrid(true);
    sample->SetSampleText("AaBbYyZz", false);
    sample->setMinimumSize(260, 80);
    grid->addWidget(Box("Header, footer, title and bar previews; sample box",
                        {header, footer, title, barPreview, sample}),
                    0, 2, 2, 1);

    // Rich tip and the custom heading editor, inside the window.
    auto* tip = new SuperTipFrame(
        SuperTipMarkup::ForControl(1635, "Bar Display\nThis window displays the effects of changes made within "
                                         "this property dialog"),
        SuperTipStyle::Rich);
    auto* tipHolder = new QWidget;
    auto* tipLayout = new QVBoxLayout(tipHolder);
    tipLayout->addWidget(tip);
    tipLayout->addStretch(1);
    grid->addWidget(Box("Rich tooltip", tipHolder), 2, 0);
    // Cleared to a plain widget so the dialog sits inside the grid instead of opening its own
    // window.
    auto* editor = new CustomHeadingDialog("Header", false);
    editor->setWindowFlags(Qt::Widget);
    editor->SetHeadingFont(&small);
    editor->SetHeading("Highland Tunes" + sep + "Page &[Page]" + sep + "&[Date]");
    editor->SetDocument(m_doc.get());
    editor->SetPreview(header);  // typing in the editor redraws the header preview
    grid->addWidget(Box("Custom heading editor", editor), 2, 1, 1, 2);

    // Tooltips are set up before the controls' tips are added through Tooltip().
    SetupTooltips(400, 0);
    Tooltip()->AddControlTooltip(spin, 1001, "Line Space\nThe distance from one staff to the next, in tenths of a millimetre");
    Tooltip()->AddControlTooltip(list, 1002, "Samples\nDouble-click a description to change it; drag a row to move it");
    Tooltip()->AddControlTooltip(barPreview, 1635,
                                 "Bar Display\nThis window displays the effects of changes made within this property dialog");
    resize(1180, 860);
}

ControlsGallery::~ControlsGallery() = default;

}  // namespace vantra

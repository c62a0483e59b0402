#include "prefs/NotePropertiesSheet.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/PreviewControl.h"
#include "prefs/NotePropertiesPageWidget.h"
#include "prefs/NoteSettingsPageWidget.h"
#include "prefs/NoteSymbolsPageWidget.h"
#include "prefs/NoteTupletPageWidget.h"
#include "prefs/NoteVariationPageWidget.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr int kPreviewId = 1635;

}  // namespace

NotePropertiesSheet::NotePropertiesSheet(NoteSheetData& data, bool americanNames, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle("Note Properties");
    resize(620, 640);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = m_splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setHeaderLabel("Select a sub-page");
    m_tree->setRootIsDecorated(false);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new PreviewControl(kPreviewId, right);
    m_preview->setMinimumHeight(110);
    m_preview->SetTooltipText("Bar Display\nThis window displays the effects of changes made within this property dialog",
                              true);
    CStaff& staff = *data.staffCopy;
    m_preview->SetPreviewFonts(&staff.m_fonts[CStaff::kFontStaff], &staff.m_fonts[CStaff::kFontAnnotation],
                               &staff.m_fonts[CStaff::kFontChord]);
    if (data.doc != nullptr) {
        const Rect& m = data.doc->m_pageSettings.margins;
        m_preview->SetPreviewMargins(m.left, m.top, m.right, m.bottom);
    }
    m_preview->SetPreviewExtent(data.previewWidth > 0 ? data.previewWidth : 600,
                                data.previewHeight > 0 ? data.previewHeight : 250);
    m_preview->SetPreviewLineHeight(data.previewScale > 0 ? data.previewScale : 250.0f, false);
    m_preview->AttachPreviewObjects(data.doc, data.staffCopy.get(), data.bar, 0);
    rightLayout->addWidget(m_preview);
    m_stack = new QStackedWidget(right);
    rightLayout->addWidget(m_stack, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 470});
    layout->addWidget(splitter, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    AddPage(m_properties = new NotePropertiesPageWidget(data, americanNames), "Properties");
    if (data.firstOfGroup) AddPage(m_variation = new NoteVariationPageWidget(data), "Variation");
    AddPage(m_settings = new NoteSettingsPageWidget(data), "Settings");
    AddPage(m_tuplet = new NoteTupletPageWidget(data), "Tuplet/Dynamics");
    AddPage(m_symbols = new NoteSymbolsPageWidget(data), "Symbols");
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr) ShowPage(m_tree->indexOfTopLevelItem(item));
    });
    const int start = data.page >= 0 && data.page < static_cast<int>(m_pages.size()) ? data.page : 0;
    m_tree->setCurrentItem(m_tree->topLevelItem(start));
    ShowPage(start);
}

void NotePropertiesSheet::AddPage(NotePageWidget* page, const QString& caption) {
    m_pages.push_back(page);
    m_stack->addWidget(page);
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{caption}));
    connect(page, &NotePageWidget::edited, m_preview, [this] { m_preview->update(); });
}

void NotePropertiesSheet::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    NotePageWidget* page = m_pages[static_cast<size_t>(index)];
    if (m_tree->currentItem() != m_tree->topLevelItem(index)) m_tree->setCurrentItem(m_tree->topLevelItem(index));
    page->Activate();
    m_stack->setCurrentWidget(page);
    m_data.page = index;
    m_preview->update();
}

void NotePropertiesSheet::SetTreeWidth(int width) {
    if (width <= 0) return;
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 620;
    m_splitter->setSizes({width, std::max(total - width, 200)});
}

int NotePropertiesSheet::TreeWidth() const { return m_splitter->sizes().value(0); }

void NotePropertiesSheet::accept() {
    for (NotePageWidget* page : m_pages) page->Accept();
    QDialog::accept();
}

}  // namespace vantra

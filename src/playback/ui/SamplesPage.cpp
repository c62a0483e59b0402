#include "playback/ui/SamplesPage.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/UiServices.h"

namespace vantra {
namespace {

QToolButton* StripButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

bool IsTypeWord(const std::string& type) { return type == "Pipes" || type == "Drums" || type == "Other"; }

}  // namespace

SamplesPage::SamplesPage(Context context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_library(m_context.programFolder, m_context.userFolder) {
    setObjectName("SamplesPage");
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel("Sound samples", this));
    strip->addStretch();
    QToolButton* insert = StripButton("Insert", "Insert new sample into list", this);
    QToolButton* remove = StripButton("Delete", "Delete sample from list", this);
    QToolButton* up = StripButton("Up", "Move sample up in the list", this);
    QToolButton* down = StripButton("Down", "Move sample down in the list", this);
    QToolButton* makeDefault = StripButton("Default", "Make the selected sample the default one", this);
    for (QToolButton* button : {insert, remove, up, down, makeDefault}) strip->addWidget(button);
    connect(insert, &QToolButton::clicked, this, &SamplesPage::InsertSample);
    connect(remove, &QToolButton::clicked, this, &SamplesPage::DeleteSample);
    connect(up, &QToolButton::clicked, this, [this] { MoveSample(-1); });
    connect(down, &QToolButton::clicked, this, [this] { MoveSample(1); });
    connect(makeDefault, &QToolButton::clicked, this, &SamplesPage::MakeDefault);

    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"Type", "Description"});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_list->setToolTip("The samples of the sample library. Double-click a type or description to change it; "
                       "the buttons above insert, delete and move samples.");
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeWidget::itemChanged, this, &SamplesPage::OnItemChanged);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { UpdateStatus(); });

    m_format = new QLabel(this);
    m_format->setToolTip("The sound sample specifications of the open sample file");
    m_status = new QLabel(this);
    m_status->setStyleSheet("QLabel { color: rgb(153, 84, 10); }");
    m_path = new QLineEdit(this);
    m_path->setReadOnly(true);
    m_path->setToolTip("The sample file in use; the File button opens or saves another one");
    auto* browse = new QToolButton(this);
    browse->setText("File");
    browse->setToolTip("Open or save a sample file");
    browse->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(browse);
    menu->addAction("&Open", this, [this] { Open(); });
    menu->addAction("&Save", this, [this] { Save(); });
    menu->addAction("Save &As", this, [this] { SaveAs(); });
    browse->setMenu(menu);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_format);
    layout->addWidget(m_status);
    layout->addLayout(pathRow);

    std::string error;
    if (!m_library.Load(m_context.libraryPath, &error)) Tell(error);
    m_library.SetDefault(m_context.defaultSample);
    Fill(m_library.DefaultSample());
}

int SamplesPage::CurrentIndex() const {
    QTreeWidgetItem* item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

void SamplesPage::Fill(int select) {
    m_filling = true;
    m_list->clear();
    const auto& items = m_library.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* row = new QTreeWidgetItem(m_list, {QString::fromStdString(items[i].type),
                                                 QString::fromStdString(items[i].description)});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        QFont font = row->font(0);
        font.setBold(static_cast<int>(i) == m_library.DefaultSample());
        row->setFont(0, font);
        row->setFont(1, font);
    }
    m_list->resizeColumnToContents(0);
    if (select >= 0 && select < m_list->topLevelItemCount()) m_list->setCurrentItem(m_list->topLevelItem(select));
    m_path->setText(QString::fromStdString(m_library.Path().string()));
    m_filling = false;
    UpdateStatus();
}

void SamplesPage::ShowEdit(int select) {
    Fill(select);
    emit edited();
}

void SamplesPage::UpdateStatus() {
    m_status->setText(QString("Current file in use : %1").arg(m_library.Unsaved() ? '*' : ' '));
    m_format->setText(QString::fromStdString(m_library.FormatLine()));
}

void SamplesPage::OnItemChanged(QTreeWidgetItem* item, int) {
    if (m_filling) return;
    const int index = m_list->indexOfTopLevelItem(item);
    const std::string type = item->text(0).trimmed().toStdString();
    if (!IsTypeWord(type) || !m_library.SetText(index, type, item->text(1).toStdString())) {
        Tell("The type of a sample is Pipes, Drums or Other.");
        Fill(index);
        return;
    }
    ShowEdit(index);
}

void SamplesPage::InsertSample() {
    if (!m_context.chooseWave) return;
    const std::optional<std::string> wave = m_context.chooseWave();
    if (!wave) return;
    std::string error;
    const std::string name = std::filesystem::path(*wave).stem().string();
    if (!m_library.AddFromWave("Other", name, *wave, &error)) {
        Tell(error);
        return;
    }
    ShowEdit(m_library.Count() - 1);
}

void SamplesPage::DeleteSample() {
    const int index = CurrentIndex();
    if (!m_library.Remove(index)) return;
    ShowEdit(std::min(index, m_library.Count() - 1));
}

void SamplesPage::MoveSample(int delta) {
    const int index = CurrentIndex();
    if (!(delta < 0 ? m_library.MoveUp(index) : m_library.MoveDown(index))) return;
    ShowEdit(index + delta);
}

void SamplesPage::MakeDefault() {
    const int index = CurrentIndex();
    if (!m_library.SetDefault(index)) return;
    ShowEdit(index);
    emit defaultChanged(index);
}

bool SamplesPage::Open() {
    if (!m_context.chooseLibrary) return false;
    if (m_library.Unsaved() && m_context.ui &&
        m_context.ui->MessageBox("The sample list has changes that are not saved. Open another library anyway?",
                                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return false;
    }
    const std::optional<std::string> path = m_context.chooseLibrary();
    if (!path) return false;
    std::string error;
    if (!m_library.Load(*path, &error)) {
        Tell(error);
        return false;
    }
    Fill(m_library.Count() - 1);
    emit libraryChanged();
    return true;
}

bool SamplesPage::Save() {
    std::string error;
    if (!m_library.Save(&error)) {
        Tell(error);
        return false;
    }
    Fill(CurrentIndex());
    emit libraryChanged();
    return true;
}

bool SamplesPage::SaveAs() {
    if (!m_context.chooseSaveAs) return false;
    const std::optional<std::string> path = m_context.chooseSaveAs();
    if (!path) return false;
    std::string error;
    if (!m_library.SaveAs(*path, &error)) {
        Tell(error);
        return false;
    }
    Fill(CurrentIndex());
    emit libraryChanged();
    return true;
}

void SamplesPage::Tell(const std::string& text) {
    if (m_context.ui) m_context.ui->MessageBox(text, MB_OK | MB_ICONWARNING);
}

}  // namespace vantra

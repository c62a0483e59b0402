/*
 * Shows a sample library as a two-column list of type and description. Around it are list buttons,
 * a Default button, labels for the format and the unsaved state, and the file path with an
 * Open/Save/Save As menu. The list changes its own rows first and reports each change as a notice.
 * OnListNotice applies that change to the SampleLibraryEdit and refills the list when the library
 * refuses. Fill rebuilds every row and records the listed items, which FollowRows compares after
 * each edit to report renumbered samples.
 */
#include "playback/ui/SamplesPage.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "controls/ContextIcons.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "platform/UiServices.h"

namespace vantra {
namespace {

// The kind of a type word: its picture in the list (Pipes, Drums, else Other).
int KindOf(const std::string& type) {
    // Only the first letter counts: any word starting with P is Pipes, any starting with D is
    // Drums, and a word such as Metronome is Other.
    if (!type.empty() && type[0] == 'P') return ContextIcons::kPipes;
    if (!type.empty() && type[0] == 'D') return ContextIcons::kDrums;
    return ContextIcons::kOther;
}

}  // namespace

SamplesPage::SamplesPage(Context context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_library(m_context.programFolder, m_context.userFolder) {
    setObjectName("SamplesPage");
    m_list = new ListBoxEx(this);
    m_list->setObjectName("SampleList");
    m_list->SetImageList(ContextIcons::Pictures(3));
    m_list->SetColumnCount(2);
    m_list->SetColumnEditable(1, true);
    // Column 1 takes free text; column 0 offers the three type names, separated by |.
    m_list->EnableInPlaceEditor(1, ListBoxEx::kEditorEdit);
    m_list->EnableInPlaceEditor(0, ListBoxEx::kEditorCombo, "Pipes|Drums|Other");
    m_list->SetEditingEnabled(true);
    m_list->setToolTip("Sound Samples\nThis list displays the samples that have been loaded. The descriptions and "
                       "order of this list can be changed using the mouse to drag an item to a new position or "
                       "double-clicking to edit the description (the type is chosen from the list over its "
                       "column); Alt and the arrow keys move the selected sample. The buttons to the top right "
                       "of this list can also be used to change its contents");
    // Every change the user makes to the list arrives here, and OnListNotice brings the library
    // along.
    connect(m_list, &ListBoxEx::notice, this, &SamplesPage::OnListNotice);

    m_strip = new ListBoxButtonStrip(this);
    m_strip->setObjectName("SampleStrip");
    m_strip->SetListBox(m_list);
    m_strip->SetHeading("       Type      Description");
    m_strip->AddButtons(kListNewRow | kListDeleted | kListMovedUp | kListMovedDown);
    m_strip->SetRowNoun("sample");
    auto* makeDefault = new QToolButton(this);
    makeDefault->setObjectName("SampleDefault");
    makeDefault->setText("Default");
    makeDefault->setToolTip("Make the selected sample the default one");
    connect(makeDefault, &QToolButton::clicked, this, &SamplesPage::MakeDefault);
    auto* strip = new QHBoxLayout;
    strip->addWidget(m_strip, 1);
    strip->addWidget(makeDefault);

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
    // The bool results of Open, Save and SaveAs are not used when they are called from the menu.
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
    // A library that fails to load is reported, but the page is still built, with the default
    // sample taken from the context.
    if (!m_library.Load(m_context.libraryPath, &error)) Tell(error);
    m_library.SetDefault(m_context.defaultSample);
    // Selects the default sample's row.
    Fill(m_library.DefaultSample());
}

int SamplesPage::CurrentIndex() const { return m_list->CurrentRow(); }

void SamplesPage::Fill(int select) {
    // The snapshot that FollowRows compares against after the next edit.
    m_listed = m_library.Items();
    ListBoxModel& rows = m_list->Model();
    rows.Clear();
    for (const SampleLibraryEdit::Item& item : m_library.Items()) {
        // The tab splits the text into the two columns; the picture follows the type's first
        // letter.
        rows.AddItem(item.type + '\t' + item.description, KindOf(item.type));
    }
    // The type column holds the widest type word, its picture and, while
    // a row is edited, the drop-down's arrow.
    int typeWidth = 0;
    for (const char* type : {"Pipes", "Drums", "Other"}) typeWidth = std::max(typeWidth, fontMetrics().horizontalAdvance(type));
    for (const SampleLibraryEdit::Item& item : m_library.Items()) {
        typeWidth = std::max(typeWidth, fontMetrics().horizontalAdvance(QString::fromStdString(item.type)));
    }
    // 48 pixels beyond the widest word leave room for the picture and the drop-down arrow.
    m_list->SetColumnWidth(0, typeWidth + 48);
    MarkDefault();
    m_list->SetCurrentRow(select);
    m_path->setText(QString::fromStdString(m_library.Path().string()));
    UpdateStatus();
}

void SamplesPage::MarkDefault() {
    ListBoxModel& rows = m_list->Model();
    for (int i = 0; i < rows.Count(); ++i) {
        // Only the default row is bold, and each row's parameter is its index in the library.
        rows.SetItemBold(i, i == m_library.DefaultSample());
        rows.SetItemParam(i, i);
    }
    m_list->Refresh();
}

void SamplesPage::ShowEdit(int select) {
    Fill(select);
    emit edited();
}

void SamplesPage::UpdateStatus() {
    // An asterisk marks a library with unsaved changes; a space marks one without.
    m_status->setText(QString("Current file in use : %1").arg(m_library.Unsaved() ? '*' : ' '));
    m_format->setText(QString::fromStdString(m_library.FormatLine()));
}

// The list has already changed its rows as the user asked; the library
// follows, and the list is only drawn again when the library refused.
void SamplesPage::OnListNotice(const ListBoxNotice& notice) {
    bool done = false;
    switch (notice.id) {
    case kListMovedUp: done = m_library.MoveUp(notice.oldRow); break;
    case kListMovedDown: done = m_library.MoveDown(notice.oldRow); break;
    case kListDeleted: done = m_library.Remove(notice.oldRow); break;
    case kListNewRow: return;  // told again once the new row is described
    case kListChanged:
        // A change with no old row means the new row has just been described.
        if (notice.oldRow < 0) {
            AddDescribedRow(notice.newRow);
            return;
        }
        if (notice.oldRow == notice.newRow) {
            const int row = notice.newRow;
            std::string type = m_list->GetItemText(row, 0).toStdString();
            // A type word of the library's own (Metronome, say) is not among
            // the drop-down's names; it stays while the drop-down is left
            // at the entry of its kind, so that editing the description
            // alone never renames the type.
            const std::string old = row < m_library.Count() ? m_library.Items()[static_cast<size_t>(row)].type : "";
            // Example: an old type of Metronome is of kind Other. With the drop-down left at
            // Other, the type stays Metronome; choosing Pipes changes the kind, and so the type.
            if (old != "Pipes" && old != "Drums" && old != "Other" && !old.empty() && KindOf(old) == KindOf(type)) {
                type = old;
                m_list->SetItemText(row, 0, QString::fromStdString(old));
            }
            done = m_library.SetText(row, type, m_list->GetItemText(row, 1).toStdString());
        } else {
            // A drag: the sample goes from its place to the new one step by
            // step, so that the default sample keeps its mark.
            const int from = notice.oldRow;
            const int to = notice.newRow;
            done = true;
            // From 2 to 5 this calls MoveDown at 2, 3 and 4; from 5 to 2 it calls MoveUp at 5, 4
            // and 3. The first refusal stops the walk.
            for (int i = from; done && i < to; ++i) done = m_library.MoveDown(i);
            for (int i = from; done && i > to; --i) done = m_library.MoveUp(i);
        }
        break;
    default: return;
    }
    if (!done) {
        // Refilling from the library undoes the list's own change.
        Fill(CurrentIndex());
        return;
    }
    MarkDefault();
    UpdateStatus();
    // Runs after the library changed, comparing against the rows listed before it.
    FollowRows();
    emit edited();
}

void SamplesPage::FollowRows() {
    const std::vector<int> numbers = m_library.NumbersSince(m_listed);
    m_listed = m_library.Items();
    // Entry 0 is not compared. Any later entry other than its own index means a sample now has a
    // different number, and the default is passed one-based.
    for (std::size_t n = 1; n < numbers.size(); ++n) {
        if (numbers[n] != static_cast<int>(n)) {
            emit rowsRenumbered(numbers, m_library.DefaultSample() + 1);
            return;
        }
    }
}

void SamplesPage::AddDescribedRow(int row) {
    const std::string type = m_list->GetItemText(row, 0).toStdString();
    const std::string description = m_list->GetItemText(row, 1).toStdString();
    // With no chooser, or with the choice cancelled, no wave is given and the row is dropped.
    const std::optional<std::string> wave = m_context.chooseWave ? m_context.chooseWave() : std::nullopt;
    std::string error;
    // An empty type word becomes Pipes.
    if (!wave || !m_library.AddFromWave(type.empty() ? std::string("Pipes") : type, description, *wave, &error)) {
        // A cancelled choice leaves no error, so nothing is shown.
        if (!error.empty()) Tell(error);
        // No sample behind it: the row goes again.
        Fill(std::min(row, m_library.Count() - 1));
        return;
    }
    if (m_context.waveAdded) m_context.waveAdded(*wave);
    // Selects the last row and tells the owner of the edit.
    ShowEdit(m_library.Count() - 1);
}

void SamplesPage::InsertSample() {
    m_list->setFocus();
    // OnListNotice takes a change with no old row as the described new row and asks for its wave.
    m_list->BeginEditNew();
}

// Only the list is changed here; its notice then brings the library along, as with the moves
// below.
void SamplesPage::DeleteSample() { m_list->RemoveItem(CurrentIndex()); }

void SamplesPage::MoveSample(int delta) {
    const int index = CurrentIndex();
    if (delta < 0) {
        m_list->MoveItemUp(index);
    } else {
        m_list->MoveItemDown(index);
    }
}

void SamplesPage::MakeDefault() {
    const int index = CurrentIndex();
    // If the library refuses the index, nothing else changes and no signal is sent.
    if (!m_library.SetDefault(index)) return;
    ShowEdit(index);
    emit defaultChanged(index);
}

bool SamplesPage::Open() {
    if (!m_context.chooseLibrary) return false;
    // Without a UI to ask, unsaved changes are given up without a question.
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
    // Selects the last row of the loaded library.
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
    Saved();
    return true;
}

// The file now holds the list in its order: the default sample is where
// the list moved it, and the samples the scores play by number are where
// the list moved them.
void SamplesPage::Saved() {
    Fill(CurrentIndex());
    // The default's number is passed one-based.
    if (m_library.Renumbers()) emit samplesRenumbered(m_library.Renumbered(), m_library.DefaultSample() + 1);
    emit libraryChanged();
    emit defaultChanged(m_library.DefaultSample());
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
    Saved();
    return true;
}

bool SamplesPage::SaveModified() {
    // With nothing to save, or no UI to ask, closing may go on.
    if (!m_library.Unsaved() || m_context.ui == nullptr) return true;
    const std::string name = m_library.Path().filename().string();
    const int answer = m_context.ui->MessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    // The close goes on only if the save succeeds.
    if (answer == IDYES) return Save();
    // No: the list as the library file holds it again.
    std::string error;
    // A failed reload is not reported, and the close still goes on.
    if (m_library.Load(m_library.Path(), &error)) Fill(m_library.DefaultSample());
    return true;
}

void SamplesPage::closeEvent(QCloseEvent* event) {
    if (!SaveModified()) {
        // Keeps the page open.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void SamplesPage::Tell(const std::string& text) {
    // Without a UI, the text is dropped.
    if (m_context.ui) m_context.ui->MessageBox(text, MB_OK | MB_ICONWARNING);
}

}  // namespace vantra

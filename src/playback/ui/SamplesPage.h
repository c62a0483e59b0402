#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playback/SampleLibraryEdit.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantra {

class ListBoxButtonStrip;
class ListBoxEx;
struct ListBoxNotice;
class UiServices;

// The "Samples" page: the samples of the library in use as a list of type
// and description, each with the picture of its kind. The user reorders
// samples by dragging them, with Alt and the arrow keys or the strip's
// arrows, edits a description in place (double click or F2) with the type
// chosen from a drop-down over its column, deletes and adds samples (a new
// row is described first, then its wave file chosen), chooses the default
// one, and opens or saves library files. A page on its own, so that the
// Preferences sheet can host it; SampleLibraryEdit decides everything, the
// page shows it.
class SamplesPage : public QWidget {
    Q_OBJECT
public:
    struct Context {
        std::filesystem::path libraryPath;
        std::filesystem::path programFolder;  // holds the program's default library
        std::filesystem::path userFolder;     // receives the copy the user changes
        int defaultSample = 0;
        UiServices* ui = nullptr;
        // File choosers: a wave file to add, a library to open, a path to
        // save as (nullopt: cancelled).
        std::function<std::optional<std::string>()> chooseWave;
        std::function<std::optional<std::string>()> chooseLibrary;
        std::function<std::optional<std::string>()> chooseSaveAs;
        // Told the wave file of each sample added, so that the next one is
        // looked for in the same folder.
        std::function<void(const std::string&)> waveAdded;
    };

    SamplesPage(Context context, QWidget* parent = nullptr);

    SampleLibraryEdit& Library() { return m_library; }
    ListBoxEx* List() const { return m_list; }
    ListBoxButtonStrip* Strip() const { return m_strip; }
    QLabel* StatusLine() const { return m_status; }
    QLabel* FormatLine() const { return m_format; }

    // The Browse menu's commands and the list buttons, also for a hosting
    // sheet's Apply (Save).
    bool Open();
    bool Save();
    bool SaveAs();
    // Starts a new row; the wave file is asked for once it is described.
    void InsertSample();
    void DeleteSample();
    void MoveSample(int delta);
    void MakeDefault();
    // Before the list's changes would be lost: asks whether to save them,
    // as every editor of the program asks; false when the user stays
    // (Cancel, or a save that failed).
    bool SaveModified();

signals:
    // The library file in use was written or another one opened.
    void libraryChanged();
    // The default sample is at another list position: the user chose it, or
    // the list saved moved it.
    void defaultChanged(int index);
    // The list was changed and is not saved yet (a sheet's Apply lights up).
    void edited();
    // The library was saved with samples of its file moved or deleted:
    // numbers gives each old sample number (1-based) its new one, 0 for a
    // deleted sample, whose staffs play fallback (the default sample's
    // number) instead. The scores that play samples by number follow.
    void samplesRenumbered(const std::vector<int>& numbers, int fallback);
    // Rows of the list were moved or deleted (nothing saved yet): numbers
    // gives each row's earlier number (1-based) its number now, 0 for a
    // deleted row, whose choosers take fallback (the default sample's
    // number). A sample chosen by its place in the list follows.
    void rowsRenumbered(const std::vector<int>& numbers, int fallback);

protected:
    // The page in a window of its own asks before its window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void Fill(int select);
    // Shows the list after an edit and says it changed.
    void ShowEdit(int select);
    void UpdateStatus();
    void Saved();
    // What the list tells of the user's changes, carried into the library.
    void OnListNotice(const ListBoxNotice& notice);
    // A described new row at the end: its wave file is chosen and added.
    void AddDescribedRow(int row);
    // Shows the default sample bold after the list's own rows moved.
    void MarkDefault();
    // Tells rowsRenumbered when the last edit moved or deleted rows.
    void FollowRows();
    int CurrentIndex() const;
    void Tell(const std::string& text);

    Context m_context;
    SampleLibraryEdit m_library;
    std::vector<SampleLibraryEdit::Item> m_listed;  // the list as rowsRenumbered last told it
    ListBoxEx* m_list = nullptr;
    ListBoxButtonStrip* m_strip = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_format = nullptr;
    QLineEdit* m_path = nullptr;
};

}  // namespace vantra

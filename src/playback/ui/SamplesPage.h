#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "playback/SampleLibraryEdit.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace vantra {

class UiServices;

// The "Samples" page: the samples of the library in use as a list of type
// and description. The user reorders, describes, deletes and adds samples,
// chooses the default one, and opens or saves library files. A page on its
// own, so that the Preferences sheet can host it; SampleLibraryEdit decides
// everything, the page shows it.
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
    };

    SamplesPage(Context context, QWidget* parent = nullptr);

    SampleLibraryEdit& Library() { return m_library; }
    QTreeWidget* List() const { return m_list; }
    QLabel* StatusLine() const { return m_status; }
    QLabel* FormatLine() const { return m_format; }

    // The Browse menu's commands and the list buttons, also for a hosting
    // sheet's Apply (Save).
    bool Open();
    bool Save();
    bool SaveAs();
    void InsertSample();
    void DeleteSample();
    void MoveSample(int delta);
    void MakeDefault();

signals:
    // The library file in use was written or another one opened.
    void libraryChanged();
    // The user chose another default sample (a list position).
    void defaultChanged(int index);
    // The list was changed and is not saved yet (a sheet's Apply lights up).
    void edited();

private:
    void Fill(int select);
    // Shows the list after an edit and says it changed.
    void ShowEdit(int select);
    void UpdateStatus();
    void OnItemChanged(QTreeWidgetItem* item, int column);
    int CurrentIndex() const;
    void Tell(const std::string& text);

    Context m_context;
    SampleLibraryEdit m_library;
    QTreeWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_format = nullptr;
    QLineEdit* m_path = nullptr;
    bool m_filling = false;
};

}  // namespace vantra

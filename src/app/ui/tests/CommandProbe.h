#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <string>
#include <vector>

namespace vantra::testing {

class AppHarness;

// What a user can see change when a command runs, one bit a kind.
enum Effect : unsigned {
    kDocument = 1u << 0,   // a document's contents, the documents open or their modified marks
    kSelection = 1u << 1,  // the score's selection or caret; the collection's current or selected rows
    kEntry = 1u << 2,      // what the next note takes (tool, forced value) and the commands' check marks
    kWindow = 1u << 3,     // windows, panels, toolbars, tab groups, the active window, zoom, pointer
    kStatus = 1u << 4,     // the status bar's texts
    kMessage = 1u << 5,    // a message box or a beep
    kDialog = 1u << 6,     // a dialog shown (a file dialog included), closed again by the probe
    kPlayback = 1u << 7,   // a playback started or stopped
    kClipboard = 1u << 8,  // what the clipboard holds
    kLeave = 1u << 9,      // the main window asked to close (the probe keeps it open)
    kExternal = 1u << 10,  // a web page or another program asked to open
};

std::string EffectNames(unsigned effects);

// Everything of the program a command may change, as text to compare.
struct Observed {
    std::string document;
    std::string selection;
    std::string entry;
    std::string window;
    std::string status;
    std::string clipboard;
    std::size_t messages = 0;
    int beeps = 0;
    int dialogs = 0;
    int plays = 0;
    int stops = 0;
    int leaves = 0;
    int externals = 0;
};

// Runs commands through the program's own dispatch and tells what they
// changed. Made before the harness starts (it hands the harness stand-ins
// for the browser, the mail program, the update answer and the New Project
// dialog, each counted); Attach once it runs. Every modal dialog and popup
// menu a command opens is counted and closed again; a close of the main
// window is counted and refused, so Exit leaves the program running.
class CommandProbe : public QObject {
public:
    explicit CommandProbe(AppHarness& h);
    ~CommandProbe() override;

    void Attach();
    // The ids whose check marks count as part of the entry state.
    void WatchChecks(std::vector<int> ids) { m_checked = std::move(ids); }

    Observed Look() const;
    static unsigned Changed(const Observed& before, const Observed& after);

    // Runs id as its menu item or toolbar button does when it has one and it
    // is on; otherwise as the context menu and the keys do (a command that is
    // off says why in the status bar). Waits until one of the expected
    // effects shows (five seconds at most) and returns every effect seen.
    unsigned Run(int id, unsigned expected);
    // Closes the dialogs, menus and windows a command left open, and every
    // document without saving.
    void CloseEverything();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseModalAndPopups();

    AppHarness& m_h;
    QPointer<QTimer> m_closer;
    std::vector<int> m_checked;
    int m_dialogs = 0;
    int m_leaves = 0;
    int m_externals = 0;
};

}  // namespace vantra::testing

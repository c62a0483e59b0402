#pragma once

#include <QWidget>
#include <memory>

#include "input/MacroRecorder.h"

class QPushButton;

namespace vantra {

// The small window that is open while keys are recorded into a macro: Stop
// (its button, or Play > Stop Recording) ends the recording and keeps it,
// Pause holds it, closing the window drops it. It does not take the focus,
// so the keys go on to the score.
class MacroRecorderWindow : public QWidget {
    Q_OBJECT
public:
    MacroRecorderWindow(const KeyBindingTable& table, QWidget* parent = nullptr);
    ~MacroRecorderWindow() override;

    MacroRecorder& Recorder() { return *m_recorder; }
    void SetPaused(bool paused);
    // Ends the recording and keeps it, as the Stop button does.
    void Stop() { Finish(true); }

signals:
    // The recording ended; keep is false when it was dropped or is empty.
    void finished(bool keep, const std::string& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish(bool keep);

    std::unique_ptr<MacroRecorder> m_recorder;
    QPushButton* m_stop = nullptr;
    QPushButton* m_pause = nullptr;
    bool m_finished = false;
};

}  // namespace vantra

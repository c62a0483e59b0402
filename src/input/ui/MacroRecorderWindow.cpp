#include "input/ui/MacroRecorderWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace vantra {

MacroRecorderWindow::MacroRecorderWindow(const KeyBindingTable& table, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_recorder(std::make_unique<MacroRecorder>(table)) {
    setObjectName("MacroRecorder");
    setWindowTitle("Record");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    m_stop = new QPushButton("Stop", this);
    m_stop->setObjectName("MacroStop");
    m_stop->setToolTip("Stop recording keyboard commands");
    m_pause = new QPushButton("Pause", this);
    m_pause->setObjectName("MacroPause");
    m_pause->setToolTip("Pause recording keyboard commands");
    m_pause->setCheckable(true);
    for (QPushButton* b : {m_stop, m_pause}) {
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(m_stop, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(m_pause, &QPushButton::toggled, this, &MacroRecorderWindow::SetPaused);
}

MacroRecorderWindow::~MacroRecorderWindow() = default;

void MacroRecorderWindow::SetPaused(bool paused) {
    m_recorder->SetPaused(paused);
    {
        const QSignalBlocker block(m_pause);
        m_pause->setChecked(paused);
    }
    setWindowTitle(paused ? "Pause" : "Record");
}

void MacroRecorderWindow::closeEvent(QCloseEvent* event) {
    Finish(false);
    event->accept();
}

void MacroRecorderWindow::Finish(bool keep) {
    if (m_finished) return;
    m_finished = true;
    setWindowTitle("Stop");
    emit finished(keep && !m_recorder->Text().empty(), m_recorder->Text());
}

}  // namespace vantra

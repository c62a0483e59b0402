#pragma once

#include <QWidget>
#include <array>

#include "playback/SoundPanelState.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

namespace vantra {

// The sound panel: play buttons, volume sliders (seconds, melody, drones,
// master), performance sliders (tempo, gracing, pointing, beating), the
// beat-emphasis toggles, the play clock and a display of the value of the
// slider touched last, and a button that starts the desktop's sound mixer.
// It plays nothing itself: its buttons ask for the main window's play
// commands, and its values are handed on as a snapshot
// (valuesChanged) that the sound thread reads. It is a small window of its
// own without a caption, skinned as the program's panels are (PanelSkin):
// a left press on its face moves it.
class SoundPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::FramelessWindowHint;

    explicit SoundPanel(QWidget* parent = nullptr);

    SoundPanelState& State() { return m_state; }
    // Shows the state's values again (after it was changed from outside).
    void Refresh();
    // Which play buttons are on: a loop of the selection possible, a
    // playback running.
    void SetPlayState(bool loopPossible, bool playing);
    // From the sound thread, through the GUI queue.
    void ShowClock(const std::string& glyphs);
    void ShowTempo(int effectiveTempo);
    // The mixer button: on when the desktop has a sound mixer to start, and
    // its tooltip (what it starts, or why it is off).
    void SetMixer(bool available, const QString& toolTip);

    QPushButton* PlayButton() const { return m_play; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* LoopButton() const { return m_loop; }
    QPushButton* MixerButton() const { return m_mixer; }
    QSlider* Slider(SoundPanelState::Slider which) const { return m_sliders[which]; }
    QLabel* Clock() const { return m_clock; }
    QLabel* ValueDisplay() const { return m_value; }

signals:
    void playRequested();
    void stopRequested();
    void loopRequested();
    void closeRequested();
    void mixerRequested();
    void valuesChanged();

protected:
    // Keys pressed in the panel: keypad + and - step the tempo before the
    // main window's key bindings see them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeSlider(SoundPanelState::Slider which, const QString& name);
    void OnSliderMoved(SoundPanelState::Slider which, int value);
    void ShowValue();

    SoundPanelState m_state;
    std::array<QSlider*, SoundPanelState::kSliderCount> m_sliders{};
    std::array<QAbstractButton*, 4> m_beats{};
    QPushButton* m_play = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_loop = nullptr;
    QPushButton* m_mixer = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_value = nullptr;
    bool m_refreshing = false;
};

}  // namespace vantra

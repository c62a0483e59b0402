#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "playback/SoundControls.h"

namespace vantra {

class PostTarget;

// The sound panel as the sound thread sees it: the GUI publishes a snapshot
// of the panel's values, the thread reads it under a lock, and the clock and
// tempo the thread shows are posted to the GUI thread, so the thread never
// calls a widget.
class SharedSoundControls : public SoundControls {
public:
    // gui: where the clock and tempo handlers run (null: they are dropped).
    explicit SharedSoundControls(PostTarget* gui) : m_gui(gui) {}

    // GUI thread: the panel's values now.
    void Publish(const SoundControlValues& values);
    // GUI thread, before a playback starts: what receives the clock text and
    // the effective tempo.
    void SetClockHandler(std::function<void(const std::string&)> handler);
    void SetTempoHandler(std::function<void(int)> handler);

    // Sound thread.
    SoundControlValues Values() const override;
    void ShowClock(const std::string& text) override;
    void ShowTempo(int tempo) override;

private:
    PostTarget* m_gui;
    mutable std::mutex m_mutex;
    SoundControlValues m_values;
    std::function<void(const std::string&)> m_onClock;
    std::function<void(int)> m_onTempo;
    int m_lastTempo = -1;
};

}  // namespace vantra

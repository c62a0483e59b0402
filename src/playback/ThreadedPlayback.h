#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/MessageBus.h"
#include "playback/CSoundThread.h"
#include "playback/PlaybackEngine.h"
#include "playback/PostedUiServices.h"
#include "playback/SharedSoundControls.h"
#include "playback/TimerThread.h"

namespace vantra {

class AudioOutput;
class Clock;
class PostTarget;
class UiServices;

// The playback engine of the program: a CSoundThread per playback over an
// output device the factory makes (ALSA, or the silent output paced by the
// clock on a machine without a sound card). Progress and end notices are
// posted on Bus() to the GUI thread; the sound thread's messages to the
// user are posted there too.
class ThreadedPlayback : public PlaybackEngine {
public:
    struct Setup {
        Clock* clock = nullptr;  // required
        PostTarget* gui = nullptr;  // required: the GUI thread
        UiServices* ui = nullptr;   // message boxes on the GUI thread
        std::function<std::unique_ptr<AudioOutput>()> makeOutput;  // required
        std::filesystem::path sampleLibrary;
        int outputDevice = -1;
        // Empty when playback is possible; otherwise why it is not (the
        // sample library is missing, say).
        std::string unavailableReason;
        // Empty when the outputs sound; otherwise why they do not. Asked
        // when wanted, as finding it out may mean opening the sound device.
        std::function<std::string()> silentReason;
    };

    explicit ThreadedPlayback(Setup setup);
    ~ThreadedPlayback() override;

    // PlaybackControl
    bool IsAvailable() const override { return m_setup.unavailableReason.empty(); }
    std::string UnavailableReason() const override { return m_setup.unavailableReason; }
    bool IsPlaying() const override { return m_thread != nullptr; }
    bool StopAndWait() override;

    // PlaybackEngine
    bool Play(PlaybackRequest request, std::string* error) override;
    void Restart() override;
    void Finish() override;
    void SetControlValues(const SoundControlValues& values) override { m_controls.Publish(values); }
    std::string SilentReason() const override { return m_setup.silentReason ? m_setup.silentReason() : std::string(); }
    void SetDisplayHandlers(std::function<void(const std::string&)> clock, std::function<void(int)> tempo) override {
        m_controls.SetClockHandler(std::move(clock));
        m_controls.SetTempoHandler(std::move(tempo));
    }
    MessageBus* Notices() override { return &m_bus; }
    std::unique_ptr<AudioOutput> MakeOutput() override;

    void SetSampleLibrary(const std::filesystem::path& path, std::string unavailableReason);
    void SetOutputDevice(int device) { m_setup.outputDevice = device; }
    MessageBus& Bus() { return m_bus; }
    SharedSoundControls& Controls() { return m_controls; }

private:
    PlaybackEnvironment MakeEnvironment();

    Setup m_setup;
    MessageBus m_bus;
    TimerThread m_timers;
    SharedSoundControls m_controls;
    std::unique_ptr<PostedUiServices> m_postedUi;
    std::unique_ptr<CSoundThread> m_thread;
};

}  // namespace vantra

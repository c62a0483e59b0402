#pragma once

#include <functional>
#include <memory>
#include <string>

#include "playback/PlaybackControl.h"
#include "playback/AudioOutput.h"
#include "playback/PlaybackRequest.h"
#include "playback/SoundControls.h"

namespace vantra {

// The program's playback: one playback at a time, on a sound thread of its
// own that plays copies of the scores (the request). Called on the GUI
// thread; progress and the end of a playback come back as posted notices.
class MessageBus;

class PlaybackEngine : public PlaybackControl {
public:
    // Starts a playback; false with a reason when none can start (no sound
    // samples, one already runs).
    virtual bool Play(PlaybackRequest request, std::string* error) = 0;
    // Play while playing: the streams start again on the blocks built.
    virtual void Restart() = 0;
    // The thread reported its end: waits for it and frees it. A late notice
    // of an earlier playback leaves a running one alone (IsPlaying stays).
    virtual void Finish() = 0;
    // The panel values the sound thread reads every tick.
    virtual void SetControlValues(const SoundControlValues& values) = 0;
    // Where the clock text and the effective tempo of a running playback
    // go; they run on the GUI thread.
    virtual void SetDisplayHandlers(std::function<void(const std::string&)> /*clock*/,
                                    std::function<void(int)> /*tempo*/) {}
    // The bus the progress and end notices come on (null: none come).
    virtual MessageBus* Notices() { return nullptr; }
    // An output device like the ones a playback opens (null: none), for
    // playing single notes while composing.
    virtual std::unique_ptr<AudioOutput> MakeOutput() { return nullptr; }
    // Why a playback makes no sound on this machine (no sound device could
    // be opened, so it runs on a silent output); empty when it sounds.
    virtual std::string SilentReason() const { return {}; }
};

}  // namespace vantra

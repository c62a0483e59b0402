#pragma once

#include <string>

namespace vantra {

// What the main window needs of playback: whether a playback runs (Exit and
// closing wait for it, or are refused while it runs) and a way to stop it.
// The playback engine implements it.
class PlaybackControl {
public:
    virtual ~PlaybackControl() = default;
    // False when this build or machine cannot play; the play commands are
    // then disabled and UnavailableReason() says why.
    virtual bool IsAvailable() const = 0;
    virtual std::string UnavailableReason() const = 0;
    virtual bool IsPlaying() const = 0;
    // Asks the playback to stop and waits for its thread to end, so that
    // nothing it uses is freed while it runs; true when it has ended.
    virtual bool StopAndWait() = 0;
};

}  // namespace vantra

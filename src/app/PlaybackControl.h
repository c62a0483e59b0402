#pragma once

#include <string>

namespace vantra {

// What the main window needs of playback: whether a playback runs (Exit and
// closing wait for it, or are refused while it runs) and a way to stop it.
// The playback engine implements it; until then NoPlayback says why the
// playback commands are off.
class PlaybackControl {
public:
    virtual ~PlaybackControl() = default;
    // False when this build or machine cannot play; the play commands are
    // then disabled and UnavailableReason() says why.
    virtual bool IsAvailable() const = 0;
    virtual std::string UnavailableReason() const = 0;
    virtual bool IsPlaying() const = 0;
    // Asks the playback to stop and waits up to about a second for it to
    // end; true when it has ended.
    virtual bool StopAndWait() = 0;
};

class NoPlayback : public PlaybackControl {
public:
    bool IsAvailable() const override { return false; }
    std::string UnavailableReason() const override { return "Playback is not available in this version."; }
    bool IsPlaying() const override { return false; }
    bool StopAndWait() override { return true; }
};

}  // namespace vantra

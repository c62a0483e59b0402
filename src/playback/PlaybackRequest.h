#pragma once

#include <memory>
#include <string>
#include <vector>

#include "playback/PcmMix.h"
#include "playback/PlayScore.h"
#include "playback/PlaybackOptions.h"
#include "playback/WaveCapturePath.h"

namespace vantra {

// Everything one playback is started with: copies of the scores to play (the
// start score first, then the following ones in tab order), where to start,
// the loop mode and the recording request.
struct PlaybackRequest {
    std::vector<std::unique_ptr<PlayScore>> scores;
    // The start position in the first score's copy; all null: its first staff.
    CStaff* startStaff = nullptr;
    CBar* startBar = nullptr;
    CNote* startNote = nullptr;
    bool startAtSelection = false;  // begin exactly there, not at the next playable note
    CVantraView* startView = nullptr;
    int loopMode = 0;               // 0 play, 1 loop, 2 loop ignoring repeats
    // The loop mark ends the playback instead of turning it back (a
    // recording holds the loop once, never an endless one).
    bool loopOnce = false;
    bool recordToWave = false;
    WaveCapturePath wavePath;        // each stream records to wavePath.For(its number)
    // When set, what every output device plays is also mixed into it (one
    // track per device), for a recording written as one file at the end.
    std::shared_ptr<MixedRecording> recording;
    PlaybackOptions options;
};

}  // namespace vantra

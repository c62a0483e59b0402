#pragma once

#include <cstdint>
#include <string>

namespace vantra {

// The application values a score view reads and writes: the playback flags,
// the note-name style, the spacing of new staffs, the cursor's stepping
// option and the three drawing colours. The application owns one and hands
// it to every view; tests fill one by hand.
struct ViewAppState {
    // A playback is running: Undo, Redo and deletions do nothing meanwhile.
    int m_bPlaying = 0;
    // Why edits wait while a playback runs, naming the key that ends it:
    // said whenever one is refused.
    std::string m_playingRefusal;
    // "Scroll current bar being played into view": the caret stays hidden.
    int m_bFollowPlayback = 0;
    // 0 British note-value names, 1 American names.
    int m_nNoteNameBase = 0;
    // Line spacing and minimum space above of new staffs, unscaled (0.1 mm).
    float m_fLineSpace = 80.0f;
    float m_fMinSpaceAbove = 0.0f;
    // The cursor steps over whole gracenote groups.
    bool m_bGroupStepping = false;
    // "Remember last note shape modifier": a shape command sets the forced
    // entry duration.
    bool m_bRememberShape = false;
    // "Disable Manual Beam hot spot handles" and "Disable Staff && Bar hot
    // spot handles".
    bool m_bNoBeamHandles = false;
    bool m_bNoStaffBarHandles = false;
    // "Bouncing Note", "Highlight beat" and "Modified position".
    uint32_t m_crBouncingNote = 0;
    uint32_t m_crHighlightBeat = 0;
    uint32_t m_crModifiedPosition = 0;
};

}  // namespace vantra

/*
 * Copies the Sound page's settings into the options a playback starts with, and turns the stored
 * output device into a device index.
 */
#include "playback/PlaybackSettings.h"

#include <algorithm>

namespace vantra {

PlaybackOptions PlaybackOptionsFrom(const AppFields& fields, int voiceCount) {
    PlaybackOptions options;
    options.continuePlaying = fields.m_bContinuePlaying != 0;
    options.tabGroupsAsParts = fields.m_bPlayGroupsAsParts != 0;
    options.graceFollowsTempo = fields.m_bGraceByTempo != 0;
    options.strictTempo = fields.m_bStrictTempo != 0;
    options.metronome = fields.m_bMetronome != 0;
    // Negative stored values count as 0.
    options.metronomeSample = std::max(0, fields.m_nMetronomeSample);
    options.leadInBeats = std::max(0, fields.m_nLeadInBeats);
    options.voiceCount = voiceCount;
    for (std::size_t i = 0; i < options.gracenoteLengths.size(); ++i) {
        const int value = fields.m_graceTable[i];
        // Table entries outside 1 to 65535 keep their built-in length.
        if (value > 0 && value <= 0xFFFF) options.gracenoteLengths[i] = static_cast<std::uint16_t>(value);
    }
    return options;
}

// A stored 3 gives device 2; 0 or a negative value gives -1.
int OutputDeviceFrom(const AppFields& fields) { return fields.m_nOutputDevice > 0 ? fields.m_nOutputDevice - 1 : -1; }

}  // namespace vantra

#pragma once

#include "settings/AppFields.h"
#include "playback/PlaybackOptions.h"

namespace vantra {

// The Sound page's options as a playback reads them when it starts, from the
// application's typed settings; voiceCount is the registry's "MaxVoices".
PlaybackOptions PlaybackOptionsFrom(const AppFields& fields, int voiceCount = 20);

// The output device a playback opens: setting 107 holds the device number
// plus one, 0 the default device (-1 here).
int OutputDeviceFrom(const AppFields& fields);

}  // namespace vantra

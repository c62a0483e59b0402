#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Clock.h"

namespace vantra {

class AudioOutput;
class MessageBus;
class PostTarget;
class TimerService;
class UiServices;

// What a playback uses from the program around it: time, timers, output
// devices, the sample library, the user's attention and the thread that
// shows progress. The program, the renderer and the tests each fill one.
struct PlaybackEnvironment {
    Clock* clock = nullptr;
    TimerService* timers = nullptr;
    // Makes one output device (the program: ALSA, or the silent output when
    // there is no sound card; rendering and tests: stepped or silent).
    std::function<std::unique_ptr<AudioOutput>()> makeOutput;
    std::filesystem::path sampleLibrary;
    int outputDevice = -1;  // -1: the default device
    UiServices* ui = nullptr;          // message boxes; none: messages are dropped
    MessageBus* bus = nullptr;         // progress and end notices go through it...
    PostTarget* guiThread = nullptr;   // ...to this thread; none: no notices
};

}  // namespace vantra

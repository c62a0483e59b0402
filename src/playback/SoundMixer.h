#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The desktop's sound mixer that the sound panel's mixer button starts.
struct SoundMixer {
    std::string name;               // the program's bare name, for messages
    std::string path;               // where it is installed
    std::vector<std::string> args;  // handed to it as they stand, never through a shell

    // pavucontrol first (it serves every PulseAudio and PipeWire desktop),
    // then the mixer of each desktop XDG_CURRENT_DESKTOP names (a list
    // separated by colons), then the mixers other desktops bring, when one
    // of them is installed. findProgram answers a program's full path, or
    // nothing when it is not installed. Nothing when no mixer is found.
    static std::optional<SoundMixer> Find(std::string_view desktops,
                                          const std::function<std::string(const std::string& program)>& findProgram);
    // Why the mixer button is off: the programs looked for.
    static std::string NotFoundReason();
};

}  // namespace vantra

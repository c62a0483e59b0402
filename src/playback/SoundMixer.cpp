/*
 * Picks a sound mixer program to launch from a fixed table of candidates, using a caller-supplied
 * lookup that returns a program's path, or an empty string when the program is absent. Find makes
 * three passes. It first tries the table's first entry. Next it tries the entries matching each
 * desktop in a colon-separated list, in the list's order. Last it tries every entry in table
 * order. NotFoundReason builds the message for when no pass finds a program.
 */
#include "playback/SoundMixer.h"

#include <algorithm>
#include <cctype>

namespace vantra {
namespace {

struct Candidate {
    const char* desktop;  // XDG_CURRENT_DESKTOP's name for it, lower case; "" for any desktop
    const char* program;
    std::vector<std::string> args;
};

// Each desktop's own mixer (or its sound settings), in the order they are tried.
const std::vector<Candidate>& Candidates() {
    // Entries with an empty desktop never match a named desktop, because DesktopNames drops empty
    // names, so Find reaches them only in its first and last passes.
    static const std::vector<Candidate> candidates = {
        {"", "pavucontrol", {}},
        {"gnome", "gnome-control-center", {"sound"}},
        {"unity", "gnome-control-center", {"sound"}},
        {"budgie", "gnome-control-center", {"sound"}},
        {"kde", "kcmshell6", {"kcm_pulseaudio"}},
        {"kde", "kcmshell5", {"kcm_pulseaudio"}},
        {"xfce", "xfce4-mixer", {}},
        {"mate", "mate-volume-control", {}},
        {"x-cinnamon", "cinnamon-settings", {"sound"}},
        {"cinnamon", "cinnamon-settings", {"sound"}},
        {"lxqt", "pavucontrol-qt", {}},
        {"", "pavucontrol-qt", {}},
        {"", "pwvucontrol", {}},
    };
    return candidates;
}

std::vector<std::string> DesktopNames(std::string_view desktops) {
    std::vector<std::string> names;
    size_t start = 0;
    // The <= lets the piece after the last colon be read: "GNOME:Unity" gives gnome, then unity,
    // then start 12 ends the loop; an empty input or "::" yields no names.
    while (start <= desktops.size()) {
        const size_t end = std::min(desktops.find(':', start), desktops.size());
        std::string name(desktops.substr(start, end - start));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

std::optional<SoundMixer> Try(const Candidate& candidate,
                              const std::function<std::string(const std::string&)>& findProgram) {
    const std::string path = findProgram(candidate.program);
    // An empty path means the lookup did not find the program, so this candidate is passed over.
    if (path.empty()) return std::nullopt;
    return SoundMixer{candidate.program, path, candidate.args};
}

}  // namespace

std::optional<SoundMixer> SoundMixer::Find(std::string_view desktops,
                                           const std::function<std::string(const std::string&)>& findProgram) {
    const std::vector<Candidate>& candidates = Candidates();
    if (auto mixer = Try(candidates.front(), findProgram)) return mixer;
    for (const std::string& desktop : DesktopNames(desktops)) {
        for (const Candidate& candidate : candidates) {
            if (desktop != candidate.desktop) continue;
            if (auto mixer = Try(candidate, findProgram)) return mixer;
        }
    }
    // A program found here is used even though it matches none of the named desktops.
    for (const Candidate& candidate : candidates) {
        if (auto mixer = Try(candidate, findProgram)) return mixer;
    }
    return std::nullopt;
}

std::string SoundMixer::NotFoundReason() {
    std::vector<std::string> programs;
    for (const Candidate& candidate : Candidates()) {
        // Keeps each program once, in table order, so the message names the first entry's program
        // as the one to install.
        if (std::find(programs.begin(), programs.end(), candidate.program) == programs.end()) {
            programs.emplace_back(candidate.program);
        }
    }
    std::string text = "No sound mixer is installed: install " + programs.front() + " to use this button.\nLooked for ";
    for (size_t i = 0; i < programs.size(); ++i) text += (i > 0 ? ", " : "") + programs[i];
    return text + ".";
}

}  // namespace vantra

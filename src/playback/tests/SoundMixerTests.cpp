/*
 * Tests SoundMixer::Find, which picks a mixer program from a desktop string and a lookup function
 * that returns an installed program's path or an empty string. The fake lookup records every name
 * asked and answers only for the case's installed set. A second test runs a search that finds
 * nothing and checks that NotFoundReason names each program asked for.
 */
#include <gtest/gtest.h>

#include <set>

#include "playback/SoundMixer.h"

namespace vantra {
namespace {

// Per the cases: pavucontrol wins whenever installed, then the desktop's own mixer with its
// arguments, then any other known mixer; alsamixer and sh never count.
TEST(SoundMixerTest, PavucontrolThenTheDesktopsOwnThenAnyInstalled) {
    const struct {
        const char* desktops;
        std::set<std::string> installed;
        // A null program means Find must return no mixer.
        const char* program;  // nullptr: no mixer
        std::vector<std::string> args;
    } cases[] = {
        {"GNOME", {"pavucontrol", "gnome-control-center"}, "pavucontrol", {}},
        {"GNOME", {"gnome-control-center", "mate-volume-control"}, "gnome-control-center", {"sound"}},
        {"ubuntu:GNOME", {"gnome-control-center"}, "gnome-control-center", {"sound"}},
        {"KDE", {"kcmshell5", "gnome-control-center"}, "kcmshell5", {"kcm_pulseaudio"}},
        {"KDE", {"kcmshell6", "kcmshell5"}, "kcmshell6", {"kcm_pulseaudio"}},
        {"X-Cinnamon", {"cinnamon-settings", "pavucontrol-qt"}, "cinnamon-settings", {"sound"}},
        {"XFCE", {"mate-volume-control"}, "mate-volume-control", {}},  // another desktop's mixer serves
        {"", {"pwvucontrol"}, "pwvucontrol", {}},
        {"MATE", {"cinnamon-settings", "mate-volume-control"}, "mate-volume-control", {}},
        {"GNOME", {"alsamixer", "sh"}, nullptr, {}},
        {"", {}, nullptr, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const auto find = [&](const std::string& program) {
            asked.push_back(program);
            // An empty path tells Find the program is not installed.
            return c.installed.count(program) ? "/usr/bin/" + program : std::string();
        };
        const std::optional<SoundMixer> mixer = SoundMixer::Find(c.desktops, find);
        const std::string label = std::string(c.desktops) + " / " + (c.program ? c.program : "none");
        ASSERT_EQ(mixer.has_value(), c.program != nullptr) << label;
        // Even with an empty desktop string or nothing installed, pavucontrol is the first name
        // asked.
        EXPECT_EQ(asked.front(), "pavucontrol") << label;
        if (!mixer) continue;
        EXPECT_EQ(mixer->name, c.program) << label;
        EXPECT_EQ(mixer->path, "/usr/bin/" + std::string(c.program)) << label;
        EXPECT_EQ(mixer->args, c.args) << label;
    }
}

TEST(SoundMixerTest, TheReasonNamesEveryProgramLookedFor) {
    std::set<std::string> asked;
    // Two desktops separated by a colon; the lookup answers nothing, so the search fails.
    SoundMixer::Find("GNOME:KDE", [&](const std::string& program) {
        asked.insert(program);
        return std::string();
    });
    // Called without arguments after the failed Find, the reason is expected to start with the
    // fixed text and name every program asked.
    const std::string reason = SoundMixer::NotFoundReason();
    EXPECT_EQ(reason.rfind("No sound mixer is installed", 0), 0u) << reason;
    for (const std::string& program : asked) EXPECT_NE(reason.find(program), std::string::npos) << program;
    // Requiring at least eight names asked keeps the loop above from passing on an empty set.
    EXPECT_GE(asked.size(), 8u);
}

}  // namespace
}  // namespace vantra

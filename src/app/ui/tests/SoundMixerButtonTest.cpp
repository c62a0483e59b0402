// The sound panel's mixer button starts the desktop's sound mixer, without a
// shell; with none installed it is off and its tooltip says why.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "playback/ui/SoundPanel.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

using testing::ReadAll;

// A stand-in mixer: writes the arguments it was given, one a line, into a
// file that appears whole.
fs::path WriteMixer(const fs::path& folder, const std::string& name, bool executable) {
    const fs::path program = folder / name;
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n";
    fs::permissions(program, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return program;
}

TEST(SoundMixerButtonTest, TheButtonStartsTheDesktopsMixerOrSaysWhyItCannot) {
    const struct {
        const char* what;
        const char* installed;  // the one program findProgram knows, "" for none
        bool executable;
        bool enabled;
        const char* toolTip;    // the start of the tooltip
        const char* args;       // what the mixer was handed; nullptr: not started
        bool message;
    } cases[] = {
        {"the desktop's own mixer", "gnome-control-center", true, true,
         "Open the system sound mixer (gnome-control-center)", "sound\n", false},
        {"pavucontrol", "pavucontrol", true, true, "Open the system sound mixer (pavucontrol)", "\n", false},
        {"no mixer", "", true, false, "No sound mixer is installed: install pavucontrol", nullptr, false},
        {"a mixer that will not start", "pavucontrol", false, true, "Open the system sound mixer", nullptr, true},
    };
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        const std::string installed = c.installed;
        const fs::path mixer = installed.empty() ? fs::path() : WriteMixer(h.folder.Path(), installed, c.executable);
        h.findProgram = [&](const std::string& program) { return program == installed ? mixer.string() : ""; };
        ASSERT_TRUE(h.Start({}));
        SplashWnd::HideSplashScreen();
        h.App().Frame()->show();
        h.App().Router().Action(appcmd::kSoundPanel)->trigger();  // View > Sound Panel
        Settle();
        QPushButton* button = h.App().SoundPanelWidget()->MixerButton();
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_TRUE(button->toolTip().startsWith(c.toolTip)) << button->toolTip().toStdString();
        if (!c.enabled) continue;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
        const fs::path args = mixer.string() + ".args";
        if (c.args != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(args); }, testing::kPatienceMs)) << "no mixer started";
            EXPECT_EQ(ReadAll(args), c.args);
        } else {
            // A mixer that cannot start is known at once, before anything runs.
            EXPECT_FALSE(fs::exists(args));
        }
        EXPECT_EQ(h.ui.Messages().size(), c.message ? 1u : 0u) << h.ui.LastText();
        if (c.message) {
            EXPECT_NE(h.ui.LastText().find("could not be started"), std::string::npos) << h.ui.LastText();
        }
    }
    qunsetenv("XDG_CURRENT_DESKTOP");
}

}  // namespace
}  // namespace vantra

// Names the save dialogs propose for a score never saved: its title without
// the window's modified mark, in the folder used last or else at home.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;

class ProposedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreView(h);
        ASSERT_NE(view, nullptr);
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
        h.App().UpdateUi();
        ASSERT_EQ(view->View().GetDocument().GetTitle(), "* Vantra1") << "a modified new score";
    }
    std::string Proposed(int command) {
        h.dialogs.proposedSaveNames.clear();
        EXPECT_TRUE(h.App().ExecuteCommand(command));  // the dialog is cancelled
        return h.dialogs.proposedSaveNames.empty() ? std::string() : h.dialogs.proposedSaveNames.front();
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

TEST_F(ProposedNamesTest, AWaveFileIsNamedByTheTitleInTheFolderUsedLastElseAtHome) {
    ASSERT_TRUE(h.App().QueryCommand(appcmd::kRecordWave).enabled);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Proposed(appcmd::kRecordWave), (std::filesystem::path(home) / "Vantra1.wav").string());
    h.store.SetString("Settings", "SaveDir", h.folder.Path().string());
    EXPECT_EQ(Proposed(appcmd::kRecordWave), (h.folder / "Vantra1.wav").string());
}

TEST_F(ProposedNamesTest, SaveAsProposesTheTitleWithoutTheMark) {
    const std::string proposed = Proposed(appcmd::kFileSaveAs);
    EXPECT_EQ(std::filesystem::path(proposed).filename(), "Vantra1.vt3");
}

}  // namespace
}  // namespace vantra

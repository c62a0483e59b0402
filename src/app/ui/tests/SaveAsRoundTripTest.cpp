#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/RecordingSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PageDrawing.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::ScriptedFileDialogs;

// The same drawing call, its numbers allowed to differ by two units: the
// screen layout scales staffs by the zoom and back, truncating each time,
// and a clip adds a bar's width to its edge.
bool SameCall(const std::string& a, const std::string& b) {
    static const std::regex number("-?[0-9]+");
    if (std::regex_replace(a, number, "#") != std::regex_replace(b, number, "#")) return false;
    std::sregex_iterator x(a.begin(), a.end(), number), y(b.begin(), b.end(), number), end;
    for (; x != end && y != end; ++x, ++y) {
        if (std::abs(std::stoll(x->str()) - std::stoll(y->str())) > 2) return false;
    }
    return true;
}

// A corpus tune opened in the program, saved with File > Save As and opened
// again: the reopened score draws exactly the page it drew before.
class SaveAsRoundTripTest : public ::testing::Test {
protected:
    // The score as the window shows it, after the window has painted (the
    // view lays a score out when it first draws it), recorded.
    std::vector<std::string> DrawnPage(AppDocument* doc, const std::string& shot) {
        h.App().Frame()->resize(1000, 700);
        const QImage image = h.App().Frame()->grab().toImage();
        image.save(QString::fromStdString((testing::ArtefactFolder() / shot).string()));
        RecordingSurface surface;
        PageDrawing(*doc->Score()).DrawPages(surface);
        return surface.Calls();
    }

    AppHarness h;
};

TEST_F(SaveAsRoundTripTest, ReopenedScoreDrawsThePageItDrewBefore) {
    const fs::path tune = fs::path(VANTRA_CORPORA_DIR) / "bww/pipeband-music/6-8_marches/Cock of the North The.bww";
    if (!fs::exists(tune)) GTEST_SKIP() << "no corpus at " << tune;
    const fs::path copy = h.folder / "CockOfTheNorth.bww";
    fs::copy_file(tune, copy);
    ASSERT_TRUE(h.Start({copy.string()}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    AppDocument* doc = h.App().Documents()[0];
    const std::vector<std::string> before = DrawnPage(doc, "save-as-before.png");
    ASSERT_GT(before.size(), 100u);

    // Save As with the type the dialog proposes for the name.
    h.dialogs.saveAnswers.push_back({(h.folder / "CockOfTheNorth.vt3").string(), ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    const fs::path saved = h.folder / "CockOfTheNorth.vt3";
    ASSERT_TRUE(fs::exists(saved)) << h.ui.LastText();
    ASSERT_TRUE(h.App().CloseDocument(doc));

    AppDocument* again = h.App().OpenDocumentFile(saved.string());
    ASSERT_NE(again, nullptr) << h.ui.LastText();
    const std::vector<std::string> after = DrawnPage(again, "save-as-after.png");
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        ASSERT_TRUE(SameCall(after[i], before[i])) << "call " << i << ": " << after[i] << " drawn for " << before[i];
    }
    EXPECT_EQ(after.size(), before.size());
}

TEST(SaveAsProposal, AVt3NameProposesTheCurrentFileVersion) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    h.dialogs.saveAnswers.push_back({(h.folder / "Tune.vt3").string(), ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    ASSERT_EQ(h.dialogs.proposedFilterIndexes.size(), 1u);
    EXPECT_EQ(ScoreDocument::SaveChoices()[static_cast<size_t>(h.dialogs.proposedFilterIndexes[0])].type,
              SaveType::Current);
    EXPECT_EQ(doc->Score()->GetSaveType(), SaveType::Current);
}

}  // namespace
}  // namespace vantra

// The folders the program's dialogs propose and take: a location typed into
// New Project, the folder of the file in hand for a collection's Save and
// Print; and whether a collection keeps its filter bar showing. Real keys
// and clicks on the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/SaveProposal.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NewProjectDialog.h"
#include "app/ui/SplashWnd.h"
#include "collection/ui/CollectionPanes.h"
#include "collection/ui/CollectionView.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::Key;
using testing::Settle;
using testing::TestFolder;
using testing::TypeKeys;

// Types a location and a name into the New Project dialog and presses
// Enter: the dialog takes them, with the folder expected.
void TypeLocation(const TestFolder& proposed, const std::string& typed, const std::string& expected) {
    SCOPED_TRACE(typed);
    NewProjectDialog dialog({proposed.Path().string()});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing::kPatienceMs));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testing::kPatienceMs));
    auto* location = dialog.findChild<QComboBox*>("location");
    auto* name = dialog.findChild<QLineEdit*>("name");
    ASSERT_NE(location, nullptr);
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(location->lineEdit(), Qt::LeftButton);
    Key(location->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(location->lineEdit(), QString::fromStdString(typed));
    Settle();
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "Band");
    // A refusal's message box is closed, so that the test goes on.
    bool refused = false;
    testing::WhenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                       [&refused](QWidget* box) {
                           refused = true;
                           static_cast<QMessageBox*>(box)->reject();
                       });
    Key(name, Qt::Key_Return);
    EXPECT_FALSE(refused) << "the location was refused";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().folder, expected);
    EXPECT_EQ(dialog.Choice().name, "Band");
}

// A folder typed into the location box is the project's folder, whichever
// folder the box proposed.
TEST(NewProjectDialogTest, ATypedLocationIsTheProjectsFolder) {
    TestFolder proposed;
    TestFolder typed;
    ASSERT_NO_FATAL_FAILURE(TypeLocation(proposed, typed.Path().string(), typed.Path().string()));
    // "~/" is the home folder, as a shell reads it (it was refused as a
    // folder that does not exist).
    const std::string relative = typed.Path().lexically_relative(QDir::homePath().toStdString()).string();
    ASSERT_NO_FATAL_FAILURE(TypeLocation(proposed, "~/" + relative, QDir::homePath().toStdString() + "/" + relative));
}

// The folder the New Project dialog proposes; with a name, the dialog
// then takes it and the project is made there, else it is cancelled.
std::string ProposedProjectFolder(testing::AppHarness& h, const std::string& typedName = "") {
    std::string location;
    testing::WhenShown([] { return qobject_cast<NewProjectDialog*>(QApplication::activeModalWidget()); },
                       [&](QWidget* shown) {
                           auto* dialog = static_cast<NewProjectDialog*>(shown);
                           if (auto* box = dialog->findChild<QComboBox*>("location"))
                               location = box->currentText().toStdString();
                           auto* name = dialog->findChild<QLineEdit*>("name");
                           if (typedName.empty() || name == nullptr) {
                               dialog->reject();
                               return;
                           }
                           dialog->activateWindow();
                           QTest::keyClicks(name, QString::fromStdString(typedName));
                           Key(name, Qt::Key_Return);
                       });
    h.App().Router().Action(appcmd::kNewProject)->trigger();
    Settle();
    return location;
}

// File > New Project proposes the folder used last, as the other dialogs
// do (it proposed the home folder): home before anything was opened or
// saved, the folder a tune was opened from after that, and once a project
// was made, the folder of the latest project. A tune opened from the
// command line gives its folder.
TEST(NewProjectDialogTest, ProposesTheFolderUsedLast) {
    {
        testing::AppHarness h;
        ASSERT_TRUE(h.Start({}));
        SplashWnd::HideSplashScreen();
        h.App().Frame()->show();
        Settle();
        EXPECT_EQ(ProposedProjectFolder(h), QDir::homePath().toStdString()) << "nothing used yet";

        const std::filesystem::path band = h.folder / "band";
        std::filesystem::create_directories(band);
        h.dialogs.openAnswers.push_back(
            {testing::WriteBwwTune(band / "March.bww", "March", {"& sharpf sharpc 2_4 LAr_8 Bl_8 !t"})
                 .string()});
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
        EXPECT_EQ(ProposedProjectFolder(h, "Band"), band.string()) << "the folder a tune was opened from";
        EXPECT_EQ(h.App().ProjectPath(), (band / "Band.vtj").string());

        std::filesystem::create_directories(h.folder / "sets");
        h.store.SetString("Settings", "SaveDir", (h.folder / "sets").string());
        EXPECT_EQ(ProposedProjectFolder(h), band.string()) << "the latest project's folder";
    }
    testing::AppHarness started;
    const std::filesystem::path reels = started.folder / "reels";
    std::filesystem::create_directories(reels);
    ASSERT_TRUE(started.Start(
        {testing::WriteBwwTune(reels / "Reel.bww", "Reel", {"& sharpf sharpc 2_4 LAr_8 Bl_8 !t"}).string()}));
    SplashWnd::HideSplashScreen();
    Settle();
    EXPECT_EQ(ProposedProjectFolder(started), reels.string()) << "the folder of the tune opened at the start";
}

// A collection's Save As proposes the file in hand, and its Print the
// collection's own name as a PDF beside it (they proposed the collection's
// title in the home folder and print.pdf there); a collection never saved
// is proposed in the folder used last.
TEST(CollectionFoldersTest, SaveAsAndPrintProposeTheCollectionsFolder) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    h.store.SetString("Settings", "SaveDir", h.folder.Path().string());
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewCollection));
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Collection(), nullptr);
    const std::string title = SaveProposal::CleanTitle(frame->Document()->Title());

    const std::filesystem::path band = h.folder / "band" / "Band.col";
    std::filesystem::create_directories(band.parent_path());
    h.dialogs.saveAnswers.push_back({band.string(), 0});
    TypeKeys(frame->Collection(), "Ctrl+S");
    ASSERT_FALSE(h.dialogs.proposedSaveNames.empty());
    EXPECT_EQ(h.dialogs.proposedSaveNames.back(), (h.folder / title).string()) << "in the folder used last";
    ASSERT_TRUE(std::filesystem::exists(band));

    h.dialogs.saveAnswers.push_back({std::nullopt, 0});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    EXPECT_EQ(h.dialogs.proposedSaveNames.back(), band.string()) << "Save As proposes the file in hand";

    QString proposedPdf;
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        if (auto* file = dialog.findChild<QLineEdit*>("filename")) proposedPdf = file->text();
        dialog.reject();
    });
    h.App().Router().Action(appcmd::kPrint)->trigger();
    Settle();
    EXPECT_EQ(proposedPdf.toStdString(), (band.parent_path() / "Band.pdf").string());
}

// A new tune's Save As and Export, before anything was saved, propose the
// folder a tune was last opened from (they proposed the home folder).
TEST(ScoreFoldersTest, ANewTunesSaveAsAndExportProposeTheFolderUsedLast) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    const std::filesystem::path band = h.folder / "band";
    std::filesystem::create_directories(band);
    const std::filesystem::path tune =
        testing::WriteBwwTune(band / "March.bww", "March", {"& sharpf sharpc 2_4 LAr_8 Bl_8 !t"});
    h.dialogs.openAnswers.push_back({tune.string()});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
    ASSERT_EQ(h.App().GetDocumentCount(), 1);
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileNew));
    ASSERT_EQ(h.App().GetDocumentCount(), 2);

    struct Case {
        const char* name;
        int command;
    };
    for (const Case& c : {Case{"Save As", appcmd::kFileSaveAs}, Case{"Export", appcmd::kExport}}) {
        SCOPED_TRACE(c.name);
        h.dialogs.saveAnswers.push_back({std::nullopt, 0});
        const size_t asked = h.dialogs.proposedSaveNames.size();
        h.App().ExecuteCommand(c.command);
        ASSERT_EQ(h.dialogs.proposedSaveNames.size(), asked + 1);
        EXPECT_EQ(std::filesystem::path(h.dialogs.proposedSaveNames.back()).parent_path(), band)
            << h.dialogs.proposedSaveNames.back();
    }
}

// A collection keeps whether the filter bar showed for it, not the bar's
// text, which is the main window's: saved with the bar up, closed (which
// hides the bar) and opened again, the bar is up with the text it kept.
TEST(CollectionFoldersTest, ACollectionKeepsWhetherTheFilterBarShowedNotItsText) {
    testing::AppHarness h;
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewCollection));
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFilterWindow));
    CollectionPanes* panes = h.App().SharedCollectionPanes();
    ASSERT_TRUE(panes->FilterShown());
    QTest::mouseClick(panes->FilterEdit(), Qt::LeftButton);
    QTest::keyClicks(panes->FilterEdit(), "walrus");
    Settle();

    const std::filesystem::path band = h.folder / "Band.col";
    h.dialogs.saveAnswers.push_back({band.string(), 0});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSave));
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileClose));
    ASSERT_EQ(h.App().GetDocumentCount(), 0);
    EXPECT_FALSE(panes->FilterShown()) << "closing the collection hid the bar";
    std::ifstream file(band, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("walrus"), std::string::npos) << "the text is not the collection's";

    ASSERT_NE(h.App().OpenDocumentFile(band.string()), nullptr);
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(panes->FilterShown());
    EXPECT_EQ(panes->FilterEdit()->text(), "walrus");
    EXPECT_EQ(frame->Document()->Title().rfind("* ", 0), std::string::npos) << "opening it changed nothing";
}

}  // namespace
}  // namespace vantra

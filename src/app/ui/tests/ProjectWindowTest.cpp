/*
 * Tests drive a started application through an AppHarness and check project files, the update
 * check, the Web Page command and message boxes. The ProjectWindowTest fixture writes three score
 * files and answers the new-project prompt from a field each test sets. The project tests open
 * scores into tab groups, then save, close and reopen projects and compare the groups, the active
 * document, window titles and recent lists. The update tests point the "WebAddress" setting at a
 * LoopbackServer or a closed port and read back the dialog outcome and the stored update-check
 * word. The MessageBoxTest cases call QtUiServices directly and inspect the QMessageBox while it
 * is shown.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>

#include "app/ProjectLayout.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QtUiServices.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/UiServices.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::WriteNativeScore;

// Lists the document titles group by group, in the order DocumentArea gives them. The result holds
// one inner vector per group, so "Reel and Jig above March" compares as {{"Reel.vt3", "Jig.vt3"},
// {"March.vt3"}}.
std::vector<std::vector<std::string>> GroupTitles(VantraApp& app) {
    DocumentArea* area = app.Frame()->Documents();
    std::vector<std::vector<std::string>> groups;
    for (int g = 0; g < area->GroupCount(); ++g) {
        groups.emplace_back();
        for (ChildFrame* frame : area->FramesOfGroup(g)) groups.back().push_back(frame->Document()->Title());
    }
    return groups;
}

using testing::ReadAll;

// The fixture gives each test a harness with three score files in its folder. It also lets the
// test choose what the new-project prompt answers.
class ProjectWindowTest : public ::testing::Test {
protected:
    // The prompt ignores its argument and returns nextProject. Its value is read when the prompt
    // is called, so a test can set it just before the command runs. The score files are written
    // before Start, so they are there once the application comes up.
    void SetUp() override {
        h.newProjectPrompt = [this](const std::string&) { return nextProject; };
        for (const char* name : {"Reel.vt3", "Jig.vt3", "March.vt3"}) {
            paths.push_back(WriteNativeScore(h.folder / name).string());
        }
    }
    // Three scores in two groups, one above the other: Reel and Jig in the
    // first (Jig selected and active), March in the second.
    void OpenThreeInTwoGroups() {
        VantraApp& app = h.App();
        for (const std::string& path : paths) ASSERT_NE(app.OpenDocumentFile(path), nullptr);
        // The new group takes the active document. That is March, the last one opened, so Reel and
        // Jig stay in the first group.
        ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewHorizontalTabGroup));
        DocumentArea* area = app.Frame()->Documents();
        // Documents() keeps the order the files were opened in, so index 1 is Jig.
        area->Activate(app.FrameOf(app.Documents()[1]));
    }
    // The project both new-project tests expect: the name "Games" and "Games.vtj" give the same
    // file here.
    std::string ProjectFile() const { return (h.folder / "Games.vtj").string(); }

    AppHarness h;
    std::vector<std::string> paths;
    // What the new-project prompt returns. It stays empty until a test sets it.
    std::optional<NewProjectChoice> nextProject;
};

// Takes one project through new, close, reopen by file, and reopen from the File menu's recent
// list. Each reopen must rebuild the same two groups and make Jig active again.
TEST_F(ProjectWindowTest, AProjectBringsBackItsTabsGroupsAndCurrentView) {
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    // The frame gets a fixed size so the split layout and the saved screenshot do not depend on
    // the default window size.
    app.Frame()->resize(1000, 800);
    OpenThreeInTwoGroups();
    const auto groups = std::vector<std::vector<std::string>>{{"Reel.vt3", "Jig.vt3"}, {"March.vt3"}};
    ASSERT_EQ(GroupTitles(app), groups);

    nextProject = NewProjectChoice{h.folder.Path().string(), "Games", false};
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewProject));
    EXPECT_EQ(app.ProjectPath(), ProjectFile());
    EXPECT_EQ(app.Frame()->windowTitle(), "Vantra3 Project [Games.vtj] - Jig.vt3");
    EXPECT_FALSE(std::filesystem::exists(ProjectFile())) << "a new project is written when it is saved or closed";

    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCloseProject));
    ASSERT_TRUE(std::filesystem::exists(ProjectFile()));
    EXPECT_EQ(app.ProjectPath(), "");
    EXPECT_EQ(app.Frame()->windowTitle(), "Vantra3 - Jig.vt3");
    EXPECT_EQ(app.GetDocumentCount(), 3) << "closing the project leaves the documents open";
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCloseAll));
    ASSERT_EQ(app.GetDocumentCount(), 0);

    // OpenDocumentFile also accepts a project file. It returns no document, yet it loads the
    // project's layout into the frame.
    ASSERT_EQ(app.OpenDocumentFile(ProjectFile()), nullptr) << "a project opens no document of its own";
    EXPECT_EQ(app.ProjectPath(), ProjectFile());
    EXPECT_EQ(GroupTitles(app), groups);
    EXPECT_TRUE(app.Frame()->Documents()->IsHorizontalSplit());
    ASSERT_NE(app.ActiveDocument(), nullptr);
    EXPECT_EQ(app.ActiveDocument()->Title(), "Jig.vt3");
    EXPECT_EQ(app.Frame()->windowTitle(), "Vantra3 Project [Games.vtj] - Jig.vt3");
    EXPECT_EQ(app.RecentProjects().Entry(0), ProjectFile());

    // Closed again, then opened from the File menu's recent projects.
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCloseProject));
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCloseAll));
    QMenu* file = app.Frame()->TopMenu("&File");
    // The test relies on the File menu filling in its recent-project entries when the menu is
    // about to show. Emitting the signal by hand does this without opening the menu.
    emit file->aboutToShow();
    QAction* recent = nullptr;
    for (QAction* action : file->actions()) {
        // "&1 " is the first numbered entry of the recent list. The entry must also end with the
        // project's file name, so another entry that starts the same way is not taken.
        if (action->text().startsWith("&1 ") && action->text().endsWith("Games.vtj")) recent = action;
    }
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(recent->isEnabled());
    recent->trigger();
    EXPECT_EQ(GroupTitles(app), groups);
    EXPECT_EQ(app.ActiveDocument()->Title(), "Jig.vt3");
    // Every question the application asked must have been answered by the harness.
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);
    // The screenshot lands in the artefact folder for a person to look at. Nothing asserts on it.
    app.Frame()->grab().save(QString::fromStdString((testing::ArtefactFolder() / "project-reopened.png").string()));
}

TEST_F(ProjectWindowTest, ClosingTheWindowSavesTheProjectAndTheNextStartReopensIt) {
    // Both harnesses start with the same settings entry, so the second start runs under the same
    // conditions as the first.
    h.settings = {{266, "1"}};
    ASSERT_TRUE(h.Start({}));
    OpenThreeInTwoGroups();
    nextProject = NewProjectChoice{h.folder.Path().string(), "Games.vtj", false};
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewProject));
    ASSERT_TRUE(h.App().Frame()->close());
    // Closing the frame must write the project; ExitInstance then ends the first application
    // before the second one starts.
    h.App().ExitInstance();
    ASSERT_TRUE(std::filesystem::exists(ProjectFile()));

    AppHarness again;
    // The second harness takes over the first one's store, including its recent-project list. That
    // is how the second start can find the project.
    again.store = h.store;
    again.settings = {{266, "1"}};
    ASSERT_TRUE(again.Start({}));
    EXPECT_EQ(again.App().ProjectPath(), ProjectFile());
    // The layout is rebuilt from the saved file alone, since the first application has already
    // exited.
    EXPECT_EQ(GroupTitles(again.App()), (std::vector<std::vector<std::string>>{{"Reel.vt3", "Jig.vt3"}, {"March.vt3"}}));
    EXPECT_EQ(again.App().ActiveDocument()->Title(), "Jig.vt3");
}

TEST_F(ProjectWindowTest, ADamagedProjectIsRefusedAndTheOpenProjectIsKept) {
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    ASSERT_NE(app.OpenDocumentFile(paths[0]), nullptr);
    nextProject = NewProjectChoice{h.folder.Path().string(), "Games", false};
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kNewProject));
    const std::filesystem::path broken = h.folder / "Broken.vtj";
    {
        std::ofstream out(broken, std::ios::binary);
        // The content begins nested elements and stops, so the project reader must fail on it. The
        // inner block closes the stream before the file is opened.
        out << "<DockingPaneLayouts><ProjectList><Workspace><File>";
    }
    EXPECT_EQ(app.OpenDocumentFile(broken.string()), nullptr);
    // The refusal names the file's full path in its message.
    EXPECT_NE(h.ui.LastText().find("The project file " + broken.string() + " could not be opened."), std::string::npos)
        << h.ui.LastText();
    EXPECT_EQ(app.ProjectPath(), ProjectFile()) << "the open project stays";
    EXPECT_EQ(app.GetDocumentCount(), 1);
    ASSERT_TRUE(app.ExecuteCommand(appcmd::kCloseProject));
    // Closing the current project writes only its own file; the refused file keeps its bytes
    // unchanged.
    EXPECT_EQ(ReadAll(broken), "<DockingPaneLayouts><ProjectList><Workspace><File>") << "never written over";
    EXPECT_TRUE(std::filesystem::exists(ProjectFile()));
}

TEST_F(ProjectWindowTest, OpeningAProjectAsksToSaveFirstAndCancelKeepsEverything) {
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    ProjectLayout layout;
    // The file list holds an existing path, an absolute path to a file that does not exist, and a
    // bare name.
    layout.workspaces.push_back({0, -1, 0, {paths[1], (h.folder / "gone.vt3").string(), "March.vt3"}});
    layout.SaveToFile(ProjectFile());

    AppDocument* changed = app.OpenDocumentFile(paths[0]);
    ASSERT_NE(changed, nullptr);
    // The modified document makes OpenProject ask whether to save before it goes on.
    changed->SetModified(true);
    std::string error;
    // Cancel on that question stops the open: no project is set, and the one document stays open.
    h.ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(app.OpenProject(ProjectFile(), error), VantraApp::ProjectOpen::Cancelled);
    EXPECT_EQ(app.ProjectPath(), "");
    EXPECT_EQ(app.GetDocumentCount(), 1);

    // No means go on without saving. The resulting single group holds only Jig and March, so the
    // modified Reel is closed and the missing file is skipped.
    h.ui.QueueAnswer(IDNO);
    ASSERT_EQ(app.OpenProject(ProjectFile(), error), VantraApp::ProjectOpen::Opened) << error;
    // The missing file is named; a bare name is found beside the project.
    EXPECT_NE(h.ui.LastText().find("gone.vt3 does not exist. This file will be ignored."), std::string::npos);
    EXPECT_EQ(GroupTitles(app), (std::vector<std::vector<std::string>>{{"Jig.vt3", "March.vt3"}}));
    EXPECT_EQ(app.ActiveDocument()->Title(), "Jig.vt3");
}

TEST_F(ProjectWindowTest, ShiftAtStartUpOpensTheLastProjectWithoutItsDocuments) {
    ProjectLayout layout;
    // The saved layout names two scores and carries its own recent files and a stored position.
    // This lets the test show that these are taken over even though no score is opened.
    layout.workspaces.push_back({0, 1, 1, {paths[0], paths[1]}});
    layout.mruFiles = {paths[1], paths[0]};
    layout.positions = {{paths[1], {40, -70}}};
    layout.SaveToFile(ProjectFile());
    // Makes the project the first entry of the stored recent-project list, the one start-up looks
    // at.
    h.store.SetString("Recent Project List", "Project-1", ProjectFile());
    h.settings = {{266, "1"}};
    ASSERT_TRUE(h.Start({}, /*shiftHeld=*/true));
    EXPECT_EQ(h.App().ProjectPath(), ProjectFile());
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
    EXPECT_EQ(h.App().RecentFiles().Entries(), layout.mruFiles) << "the project's recent files are taken over";
    EXPECT_EQ(h.App().Positions().Find(paths[1]), (Point{40, -70}));
    // Later in the session a project opens with its documents again.
    std::string error;
    // Once running, opening the same project brings both of its scores.
    ASSERT_EQ(h.App().OpenProject(ProjectFile(), error), VantraApp::ProjectOpen::Opened) << error;
    EXPECT_EQ(h.App().GetDocumentCount(), 2);
}

// ---------------------------------------------------------------- update check

// A one-shot HTTP server on the loopback address: answers every request
// with the status and body given, and notes the request it got.
class LoopbackServer {
public:
    // Port 0 lets the system choose a free port. Address reads back the one it chose.
    LoopbackServer(int status, std::string body) : m_status(status), m_body(std::move(body)) {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        // Each new connection is served on its own. All of them add to the one m_request and get
        // the same reply.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Serve(m_server.nextPendingConnection()); });
    }
    // Every test URL ends in "/vt/", so the request checks can expect paths under "/vt/".
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/vt/"; }
    const std::string& Request() const { return m_request; }
    void Close() { m_server.close(); }

private:
    // A request may arrive in several readyRead chunks. These are added up until the blank line
    // that ends the headers appears, and only then is the reply sent. The reply carries
    // Content-Length and "Connection: close", and the socket is closed after writing, so the
    // client sees the whole body and the end of the answer.
    void Serve(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll().toStdString();
            if (m_request.find("\r\n\r\n") == std::string::npos) return;
            const std::string reply = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Type: text/plain\r\n"
                                      "Content-Length: " + std::to_string(m_body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + m_body;
            socket->write(reply.data(), static_cast<qint64>(reply.size()));
            socket->disconnectFromHost();
        });
    }
    QTcpServer m_server;
    int m_status;
    std::string m_body;
    std::string m_request;
};

TEST_F(ProjectWindowTest, UpdateCheckAgainstALoopbackServer) {
    // Each case gives what the server answers, or no server at all. It then states the outcome the
    // dialog hook must see, whether automatic checks stay on afterwards, and which page, relative
    // to the server address, must be opened in the browser.
    const struct {
        const char* what;
        int status;
        std::string body;
        bool serverUp;
        UpdateDialogAnswer answer;
        UpdateCheck::Result result;
        bool autoOnAfter;
        std::string browserPage;
    } cases[] = {
        {"newer release, OK downloads", 200, "3|1|8|5|get/v32.htm|<b>Faster</b>", true, UpdateDialogAnswer::Ok,
         UpdateCheck::Result::NewerRelease, true, "get/v32.htm"},
        {"same release, OK keeps checking", 200, "3|1|8|4|get.htm|none", true, UpdateDialogAnswer::RemindLater,
         UpdateCheck::Result::UpToDate, true, ""},
        {"newer, but the page leaves the site", 200, "3|2|0|0|https://elsewhere.example/x|x", true,
         UpdateDialogAnswer::Ok, UpdateCheck::Result::NewerRelease, true, ""},
        {"error page, Cancel stops checking", 404, "<html>Not Found</html>", true, UpdateDialogAnswer::Cancel,
         UpdateCheck::Result::NoAccess, false, ""},
        {"no server", 200, "", false, UpdateDialogAnswer::RemindLater, UpdateCheck::Result::NoAccess, true, ""},
    };
    // The hooks write into these locals. They are reset for each case, and the answer is set from
    // the case before the check starts.
    std::optional<UpdateCheckOutcome> seen;
    UpdateDialogAnswer answer = UpdateDialogAnswer::Cancel;
    std::vector<std::string> opened;
    h.updateAnswer = [&](const UpdateCheckOutcome& outcome) {
        seen = outcome;
        return answer;
    };
    h.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    ASSERT_TRUE(h.Start({}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new server on a new port. A closed server leaves a port with no
        // listener, so the check fails to connect and reports NoAccess.
        LoopbackServer server(c.status, c.body);
        if (!c.serverUp) server.Close();
        h.store.SetString("Settings", "WebAddress", server.Address());
        seen.reset();
        opened.clear();
        answer = c.answer;
        bool done = false;
        // The callback only marks completion. The dialog hook above has already recorded the
        // outcome by then.
        h.App().CheckForUpdates(false, [&] { done = true; });
        EXPECT_FALSE(done) << "the check runs in the background";
        // While a check is under way, the command that starts one is disabled.
        EXPECT_FALSE(h.App().QueryCommand(appcmd::kCheckForUpdates).enabled) << "one check at a time";
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, testing::kPatienceMs));
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->result, c.result);
        if (c.serverUp) {
            // rfind at position 0 is a starts-with test: the request line must be the first line
            // of the request.
            EXPECT_EQ(server.Request().rfind("GET /vt/VTUpdtTxt84.txt HTTP/1.1\r\n", 0), 0u) << server.Request();
            EXPECT_NE(server.Request().find("User-Agent: Update search\r\n"), std::string::npos) << server.Request();
        }
        if (c.result == UpdateCheck::Result::NoAccess) {
            EXPECT_FALSE(seen->detail.empty());
        }
        // The update state is read back from the stored integer setting to see what the answer did
        // to automatic checking.
        const UpdateCheckWord word(static_cast<uint32_t>(h.App().Settings().GetSettingInt(UpdateCheckWord::kSetting)));
        EXPECT_EQ(word.IsAutoOn(), c.autoOnAfter);
        if (c.browserPage.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            // The download page from the server's answer is relative, so it is joined onto the
            // server address. For example "get/v32.htm" becomes the address ending in
            // "/vt/get/v32.htm".
            EXPECT_EQ(opened, (std::vector<std::string>{server.Address() + c.browserPage}));
        }
    }
    // This is checked after the loop. It relies on the later cases leaving the off-site case's
    // warning as the last message text.
    EXPECT_NE(h.ui.LastText().find("download page that is not under"), std::string::npos);
}

// File > New > Vantra Project names a project that is written only when it
// is saved or closed: until then the recent-project list does not offer it
// (it could not be opened). Close Project writes it, says so and leaves
// its scores open, as the project commands are meant to.
TEST_F(ProjectWindowTest, ANewProjectIsOfferedAmongTheRecentOnesOnlyOnceItIsWritten) {
    ASSERT_TRUE(h.Start({}));
    VantraApp& app = h.App();
    OpenThreeInTwoGroups();
    QMenu* file = app.Frame()->TopMenu("&File");
    ASSERT_NE(file, nullptr);
    // The File menu is rebuilt before each look. Only a visible entry counts, so a hidden recent
    // slot naming the file is not taken as offered.
    const auto offered = [&] {
        emit file->aboutToShow();
        for (QAction* action : file->actions()) {
            if (action->text().endsWith("Games.vtj") && action->isVisible()) return true;
        }
        return false;
    };
    nextProject = NewProjectChoice{h.folder.Path().string(), "Games", false};
    // The command is triggered through its menu action, as a user would choose it, rather than
    // through ExecuteCommand.
    app.Router().Action(appcmd::kNewProject)->trigger();
    ASSERT_EQ(app.ProjectPath(), ProjectFile());
    ASSERT_FALSE(std::filesystem::exists(ProjectFile()));
    EXPECT_FALSE(offered()) << "a project not yet written is not a recent project";

    app.Router().Action(appcmd::kCloseProject)->trigger();
    ASSERT_TRUE(std::filesystem::exists(ProjectFile()));
    EXPECT_TRUE(offered());
    EXPECT_EQ(app.GetDocumentCount(), 3) << "its scores stay open";
    // The first status pane reports the close of the project.
    const QString said = app.Frame()->StatusPane(0)->text();
    EXPECT_TRUE(said.contains("Games.vtj saved and closed")) << said.toStdString();
    EXPECT_EQ(h.ui.UnscriptedCount(), 0u);
}

// Help > Check for Updates shows the answer in the update window, whose
// action line names a button it has ("Click OK ..."); "Remind me later",
// or the OK that stands in its place when there is nothing to download,
// opens no page, keeps the automatic check and puts it a few days ahead.
TEST_F(ProjectWindowTest, RemindMeLaterInTheUpdateWindowChecksAgainInAFewDays) {
    const struct {
        const char* what;
        std::string body;
        bool serverUp;
        // Each case lists the visible button texts in order, compared whole.
        std::vector<QString> buttons;  // the buttons shown; "later" is clicked
    } cases[] = {
        {"newer release", "3|1|8|5|get/v32.htm|<b>Faster</b>", true, {"OK", "Remind me later", "Cancel"}},
        {"up to date", "3|1|8|4|get.htm|same", true, {"OK", "Cancel"}},
        {"no server", "", false, {"OK", "Cancel"}},
    };
    std::vector<std::string> opened;
    h.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    ASSERT_TRUE(h.Start({}));
    // The splash screen would take the first click.
    SplashWnd::HideSplashScreen();
    // Delivers pending DeferredDelete events now, so any objects queued for deletion are gone
    // before a click is simulated.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int64_t now = 1'800'000'000;  // the harness's clock
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(200, c.body);
        if (!c.serverUp) server.Close();
        h.store.SetString("Settings", "WebAddress", server.Address());
        // The update word is cleared for each case, so the earlier case's next time and switch do
        // not carry into this one.
        h.App().Settings().SetSettingInt(UpdateCheckWord::kSetting, 0, 0);
        std::vector<QString> buttons;
        QString action;
        bool shown = false;
        // The handler runs once the dialog appears. It records the visible buttons and the text of
        // the label named "action", then clicks the button named "later". That button is shown as
        // "Remind me later", or as "OK" when there is nothing to download.
        testing::WhenNextDialogShows([&](QDialog& dialog) {
            shown = true;
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->isVisible()) buttons.push_back(button->text());
            }
            if (auto* label = dialog.findChild<QLabel*>("action")) action = label->text();
            QPushButton* later = dialog.findChild<QPushButton*>("later");
            ASSERT_NE(later, nullptr);
            QTest::mouseClick(later, Qt::LeftButton);
        });
        h.App().Router().Action(appcmd::kCheckForUpdates)->trigger();
        // Shown alone is not enough: the command is enabled again only after the check has
        // finished and stored its new word.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown && h.App().QueryCommand(appcmd::kCheckForUpdates).enabled; },
                                    testing::kPatienceMs));
        EXPECT_EQ(buttons, c.buttons);
        // "Click OK to ...", "Click OK below to continue.": the button named is there.
        const QString named = action.section(' ', 1, 1);
        EXPECT_TRUE(action.startsWith("Click ") && std::count(buttons.begin(), buttons.end(), named) == 1)
            << action.toStdString();
        EXPECT_TRUE(opened.empty()) << "no download page";
        const UpdateCheckWord word(static_cast<uint32_t>(h.App().Settings().GetSettingInt(UpdateCheckWord::kSetting)));
        EXPECT_TRUE(word.IsAutoOn());
        EXPECT_GE(word.NextTime(), now + UpdateCheckWord::kMinDelay);
    }
}

TEST_F(ProjectWindowTest, ADueCheckRunsAfterStartUpAndSetsTheNextTime) {
    LoopbackServer server(200, "3|1|8|4|get.htm|same");
    h.store.SetString("Settings", "WebAddress", server.Address());
    const int64_t now = 1'800'000'000;  // the harness's clock
    // The next check was due an hour before the harness's clock, so start-up finds a check to run.
    UpdateCheckWord due;
    due.SetNextTime(now - 3600);
    h.settings = {{UpdateCheckWord::kSetting, std::to_string(due.Word())}};
    std::optional<UpdateCheckOutcome> seen;
    h.updateAnswer = [&](const UpdateCheckOutcome& outcome) {
        seen = outcome;
        return UpdateDialogAnswer::RemindLater;
    };
    ASSERT_TRUE(h.Start({}));
    // Start returns before the server is asked; the outcome arrives later through the event loop.
    EXPECT_FALSE(seen) << "start-up does not wait for the server";
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.has_value(); }, testing::kPatienceMs));
    EXPECT_EQ(seen->result, UpdateCheck::Result::UpToDate);
    const UpdateCheckWord word(static_cast<uint32_t>(h.App().Settings().GetSettingInt(UpdateCheckWord::kSetting)));
    EXPECT_TRUE(word.IsAutoOn());
    EXPECT_GE(word.NextTime(), now + UpdateCheckWord::kMinDelay);
}

TEST_F(ProjectWindowTest, WebPageOpensTheProgramsPageInTheBrowser) {
    std::vector<std::string> opened;
    h.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    ASSERT_TRUE(h.Start({}));
    h.store.SetString("Settings", "WebAddress", "https://tunes.example.org/vantra");
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kWebPage));
    // The page is the configured address with "/Vantrel.htm" added after a slash.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tunes.example.org/vantra/Vantrel.htm"}));
}

// Help > Web Page, chosen in the menu with the mouse, where no browser can
// be started: the desktop's opener is missing, or it finds no browser (its
// exit code 3). The user is told so, with the address on a line of its own.
TEST_F(ProjectWindowTest, WebPageWithoutABrowserSaysSoWithTheAddress) {
    const struct {
        const char* what;
        // The helper that findProgram finds; every other name is reported as not installed.
        const char* installed;  // the helper findProgram knows, "" for none
        int exitCode;
        const char* cause;
    } cases[] = {
        {"xdg-open finds no browser", "xdg-open", 3, "xdg-open found no web browser to start"},
        {"only sensible-browser, which fails", "sensible-browser", 1, "sensible-browser ended with code 1"},
        {"no helper at all", "", 0, "neither xdg-open (package xdg-utils) nor a web browser is installed"},
    };
    std::string installed;
    int exitCode = 0;
    std::vector<std::vector<std::string>> started;
    h.findProgram = [&](const std::string& program) {
        // Found helpers are reported under /usr/bin, which the expected calls below reuse.
        return program == installed ? "/usr/bin/" + program : "";
    };
    h.startProgram = [&](const std::string& program, const std::vector<std::string>& args,
                         std::function<void(int)> finished) {
        std::vector<std::string> call = {program};
        call.insert(call.end(), args.begin(), args.end());
        started.push_back(call);
        // The exit code is copied when the program starts. finished is called from the event loop
        // after startProgram returns, as a real child process would finish later.
        QTimer::singleShot(0, [finished, code = exitCode] { finished(code); });
        return true;
    };
    ASSERT_TRUE(h.Start({}));
    SplashWnd::HideSplashScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    h.store.SetString("Settings", "WebAddress", "https://tunes.example.org/vantra");
    const std::string address = "https://tunes.example.org/vantra/Vantrel.htm";
    QMenuBar* bar = h.App().Frame()->menuBar();
    QMenu* help = h.App().Frame()->TopMenu("&Help");
    ASSERT_NE(help, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        installed = c.installed;
        exitCode = c.exitCode;
        started.clear();
        // The count of messages shown so far. The wait below passes only when this command adds
        // one.
        const size_t before = h.ui.Messages().size();
        // Making the Help menu's action active opens its popup as a click on the menu bar would.
        // The wait makes sure the popup is the active one before clicking inside it.
        bar->setActiveAction(help->menuAction());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activePopupWidget() == help; }, testing::kPatienceMs));
        QAction* webPage = nullptr;
        for (QAction* action : help->actions()) {
            if (action->text().startsWith("Web Page")) webPage = action;
        }
        ASSERT_NE(webPage, nullptr);
        // The click lands in the middle of the Web Page entry's rectangle, so the command is
        // chosen with the mouse as in the case description.
        QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(webPage).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.ui.Messages().size() > before; }, testing::kPatienceMs))
            << "nothing was shown";
        // A non-empty helper name means the opener was run once, with the address as its only
        // argument.
        if (*c.installed != '\0') {
            EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"/usr/bin/" + installed, address}}));
        } else {
            EXPECT_TRUE(started.empty());
        }
        const std::string text = h.ui.LastText();
        EXPECT_EQ(text.rfind("No web browser could be started: " + std::string(c.cause) + ".", 0), 0u)
            << text;
        // If the text had no newline, rfind would give npos, +1 gives 0, and the whole text would
        // be compared; with one, only the last line is.
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), address) << "the address stands alone, to be copied";
    }
}

// The program's message boxes let their text be selected and copied: an
// address or a path in a message can be taken into another program.
TEST(MessageBoxTest, TheTextOfAMessageCanBeSelectedAndCopied) {
    QtUiServices ui;
    Qt::TextInteractionFlags flags;
    QString shown;
    testing::WhenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                       [&](QWidget* box) {
                           auto* message = static_cast<QMessageBox*>(box);
                           // As when the box is restyled on its way to the screen.
                           QEvent restyled(QEvent::StyleChange);
                           QApplication::sendEvent(message, &restyled);
                           flags = message->textInteractionFlags();
                           shown = message->text();
                           // Clicking OK closes the box, so MessageBox returns and the comparison
                           // below can run.
                           message->button(QMessageBox::Ok)->click();
                       });
    EXPECT_EQ(
        ui.MessageBox("The page is at\nhttps://tunes.example.org/vantra/Vantrel.htm", MB_OK | MB_ICONWARNING),
        IDOK);
    EXPECT_TRUE(shown.endsWith("Vantrel.htm"));
    EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
}

// However long a message (a file's bytes quoted whole, hundreds of
// problems), its box fits the screen with its OK button on it; the whole
// text stays under the box's details.
TEST(MessageBoxTest, ALongMessageFitsTheScreenAndKeepsItsWholeTextInTheDetails) {
    std::string binary;
    // Builds 33000 printable characters with no blank between them. The values stay from 0x21 up
    // to 0x7A: i = 0 gives 0x21 and i = 1 gives 0x46.
    for (int i = 0; i < 33000; ++i) binary += static_cast<char>(0x21 + (i * 37) % 90);
    std::string manyLines;
    for (int i = 0; i < 600; ++i)
        manyLines += "Line " + std::to_string(i + 1) + ", column 3: Unknown token \"x\" (ignored)\n";
    struct Case {
        const char* what;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"33 KB without a blank", "Cannot open \"tune.vt3\": unknown class \"" + binary + "\"", true},
        {"600 lines", "Some of the file was skipped:\n" + manyLines, true},
        {"a short message", "Cannot open \"tune.vt3\": the file is damaged.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtUiServices ui;
        QRect box, screen, ok;
        QString details, shown;
        testing::WhenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                           [&](QWidget* widget) {
                               auto* message = static_cast<QMessageBox*>(widget);
                               box = message->frameGeometry();
                               screen = message->screen()->availableGeometry();
                               QAbstractButton* button = message->button(QMessageBox::Ok);
                               // The button's rectangle is taken in global coordinates, the same
                               // ones as the screen's available geometry it is checked against.
                               ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
                               details = message->detailedText();
                               shown = message->text();
                               QTest::mouseClick(button, Qt::LeftButton);
                           });
        EXPECT_EQ(ui.MessageBox(c.text, MB_OK | MB_ICONERROR), IDOK) << "the OK button was clicked";
        EXPECT_LE(box.width(), screen.width());
        EXPECT_LE(box.height(), screen.height());
        EXPECT_TRUE(screen.contains(ok)) << "the OK button stands on the screen";
        // A text that is cut must be whole in the details; a short one is shown unchanged with
        // empty details.
        EXPECT_EQ(details.isEmpty(), !c.cut);
        if (c.cut) EXPECT_EQ(details.toStdString(), c.text);
        if (!c.cut) EXPECT_EQ(shown.toStdString(), c.text);
    }
}

}  // namespace
}  // namespace vantra

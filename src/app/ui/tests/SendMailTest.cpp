// File > Send: a copy of the score as it is now goes to the mail program;
// the user's file is never written, and a hand-over that fails is told.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramLauncher.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

using testing::ReadAll;

// The "Send" item of the File menu, as the user finds it there.
QAction* SendItem(VantraApp& app) {
    QMenu* file = app.Frame()->TopMenu("&File");
    emit file->aboutToShow();
    for (QAction* action : file->actions()) {
        if (action->text() == "Sen&d") return action;
    }
    return nullptr;
}

class SendMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        reel = testing::WriteNativeScore(h.folder / "Reel.vt3");
        h.findProgram = [this](const std::string& program) { return program == "xdg-email" ? mailProgram : ""; };
        h.startProgram = [this](const std::string& program, const std::vector<std::string>& args,
                                std::function<void(int)> finished) {
            started.push_back(args);
            started.back().insert(started.back().begin(), program);
            if (!startable) return false;
            finished(exitCode);
            return true;
        };
    }

    // Starts the program with its window shown and opens the score.
    AppDocument* OpenReel() {
        if (!h.Start({})) return nullptr;
        SplashWnd::HideSplashScreen();
        h.App().Frame()->show();
        AppDocument* doc = h.App().OpenDocumentFile(reel.string());
        Settle();
        return doc;
    }

    // Sends with File > Send; the path handed over as the attachment, if any.
    std::optional<fs::path> Send() {
        QAction* send = SendItem(h.App());
        if (send == nullptr || !send->isEnabled()) return std::nullopt;
        const size_t before = started.size();
        send->trigger();
        Settle();
        if (started.size() != before + 1 || started.back().size() != 5) return std::nullopt;
        return fs::path(started.back()[4]);
    }

    AppHarness h;
    fs::path reel;
    std::string mailProgram = "/usr/bin/xdg-email";
    bool startable = true;
    int exitCode = 0;
    std::vector<std::vector<std::string>> started;
};

TEST_F(SendMailTest, SendAttachesTheScoreAsItIsNowAndNeverWritesTheUsersFile) {
    AppDocument* doc = OpenReel();
    ASSERT_NE(doc, nullptr);
    const std::string onDisk = ReadAll(reel);
    // A change not saved: a staff inserted with Insert > Staff.
    testing::WhenNextDialogShows();
    h.App().Router().Action(appcmd::kInsertStaff)->trigger();
    Settle();
    ASSERT_TRUE(doc->IsModified());
    const size_t staffs = doc->Score()->m_staffs.GetCount();

    const std::optional<fs::path> attached = Send();
    ASSERT_TRUE(attached);
    EXPECT_EQ(started.back(), (std::vector<std::string>{"/usr/bin/xdg-email", "--subject", "Reel.vt3", "--attach",
                                                         attached->string()}));
    EXPECT_NE(attached->parent_path(), reel.parent_path()) << "the attachment is a copy, not the user's file";
    EXPECT_EQ(attached->filename(), "Reel.vt3");
    EXPECT_EQ(ReadAll(reel), onDisk) << "the user's file was written";
    EXPECT_TRUE(doc->IsModified()) << "the changes are still the user's to save";
    EXPECT_TRUE(h.dialogs.proposedSaveNames.empty()) << "Send asks for no file name";
    EXPECT_EQ(h.ui.Messages().size(), 0u) << h.ui.LastText();

    CVantraDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(*attached)) << copy.LastError();
    EXPECT_EQ(copy.m_staffs.GetCount(), staffs) << "the copy holds the inserted staff";
    fs::remove_all(attached->parent_path());
}

TEST_F(SendMailTest, ANewScoreIsSentWithoutBeingSaved) {
    ASSERT_TRUE(h.Start({}));
    ASSERT_NE(testing::NewScoreView(h), nullptr);
    const std::optional<fs::path> attached = Send();
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->filename(), h.App().ActiveDocument()->Title() + ".vt3");
    EXPECT_TRUE(fs::is_regular_file(*attached));
    EXPECT_TRUE(h.dialogs.proposedSaveNames.empty());
    EXPECT_TRUE(h.App().ActiveDocument()->PathName().empty()) << "the score is still unsaved";
    fs::remove_all(attached->parent_path());
}

TEST_F(SendMailTest, AHandOverThatFailsIsToldWithWhereTheCopyIs) {
    const struct {
        const char* what;
        std::string program;
        bool startable;
        int exitCode;
        const char* cause;
    } cases[] = {
        {"no mail program set up", "/usr/bin/xdg-email", true, 3, "no mail program is set up on this desktop"},
        {"the mail program refused", "/usr/bin/xdg-email", true, 4, "the mail program did not take the message"},
        {"xdg-email gone from the path", "/usr/bin/xdg-email", true, 127, "xdg-email was not found"},
        {"xdg-email not installed", "", true, 0, "xdg-email was not found"},
        {"the helper could not start", "/usr/bin/xdg-email", false, 0, "xdg-email could not be started"},
    };
    ASSERT_NE(OpenReel(), nullptr);
    const std::string onDisk = ReadAll(reel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mailProgram = c.program;
        startable = c.startable;
        exitCode = c.exitCode;
        const size_t shown = h.ui.Messages().size();
        SendItem(h.App())->trigger();
        Settle();
        ASSERT_EQ(h.ui.Messages().size(), shown + 1) << "the failure is told once";
        const std::string text = h.ui.LastText();
        EXPECT_NE(text.find("Reel.vt3 could not be handed to a mail program: " + std::string(c.cause)),
                  std::string::npos)
            << text;
        const size_t at = text.find("attach by hand is ");
        ASSERT_NE(at, std::string::npos) << text;
        const fs::path copy = text.substr(at + 18);
        EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
        fs::remove_all(copy.parent_path());
    }
    EXPECT_EQ(ReadAll(reel), onDisk);
}

// The desktop can take seconds to find the mail program (7.7 s under load
// here): the status line says the score is on its way until the answer
// comes, and a failure told then is the program's own message box in front
// of the main window, a modal child of it that has the keys, closed with a
// click on OK. File > Send is chosen from the menu bar with the mouse.
TEST_F(SendMailTest, TheAnswerThatComesLaterIsToldInFrontOfTheMainWindow) {
    std::function<void(int)> answer;
    h.startProgram = [&](const std::string& program, const std::vector<std::string>& args,
                         std::function<void(int)> finished) {
        started.push_back(args);
        started.back().insert(started.back().begin(), program);
        answer = std::move(finished);
        return true;
    };
    h.realMessages = true;
    ASSERT_NE(OpenReel(), nullptr);
    MainFrame* window = h.App().Frame();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto status = [&] { return window->StatusPane(0)->text().toStdString(); };
    struct Seen {
        bool shown = false;
        QWidget* parent = nullptr;
        QWindow* transientParent = nullptr;
        bool modal = false, visible = false, active = false;
        std::string text;
    };
    const struct {
        int exitCode;
        const char* after;
        bool told;
    } cases[] = {{3, "Reel.vt3 was not sent.", true}, {0, "Reel.vt3 was handed to the mail program.", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        const size_t before = started.size();
        ASSERT_TRUE(testing::ClickMenuItem(window->menuBar(), "&File", "Sen&d"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() == before + 1; }, testing::kPatienceMs));
        EXPECT_EQ(status(), "Handing Reel.vt3 to the mail program...");

        Seen seen;
        const QPointer<QTimer> watch = testing::WhenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                           [&](QWidget* shown) {
                               seen.shown = true;
                               seen.parent = shown->parentWidget();
                               seen.transientParent = shown->windowHandle()->transientParent();
                               seen.modal = shown->isModal();
                               seen.visible = shown->isVisible();
                               seen.active = QTest::qWaitForWindowActive(shown);
                               seen.text = static_cast<QMessageBox*>(shown)->text().toStdString();
                               auto* ok = static_cast<QMessageBox*>(shown)->button(QMessageBox::Ok);
                               if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
                           });
        // The helper ends later, from the event loop, as the real one does.
        QTimer::singleShot(0, [&answer, code = c.exitCode] { answer(code); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return status() == c.after; }, testing::kPatienceMs)) << status();
        EXPECT_EQ(seen.shown, c.told);
        if (c.told) {
            EXPECT_EQ(seen.parent, window);
            EXPECT_EQ(seen.transientParent, window->windowHandle());
            EXPECT_TRUE(seen.modal);
            EXPECT_TRUE(seen.visible);
            EXPECT_TRUE(seen.active) << "the message does not have the keys";
            EXPECT_NE(seen.text.find("no mail program is set up"), std::string::npos) << seen.text;
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "OK closed the message";
        }
        Settle();
        // No message comes when the score was handed over: the watch for one
        // ends here, before `seen` does.
        if (watch) watch->deleteLater();
        fs::remove_all(fs::path(started.back()[4]).parent_path());
    }
}

// The program's own launcher with a real shell: the helper's exit code comes
// back once it ends, without waiting for it.
TEST(ProgramLauncherTest, TheExitCodeOfTheHelperComesBack) {
    const struct {
        std::string program;
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {"true", {}, 0},
        {"sh", {"-c", "exit 3"}, 3},
        {"sh", {"-c", "exit 4", "with 'quotes' and $dollars"}, 4},
        {"/nonexistent/xdg-email", {"--attach", "x"}, 127},
    };
    for (const auto& c : cases) {
        std::optional<int> code;
        ASSERT_TRUE(ProgramLauncher::Start(c.program, c.args, [&code](int exit) { code = exit; })) << c.program;
        EXPECT_FALSE(code) << "Start waits for nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return code.has_value(); }, testing::kPatienceMs)) << c.program;
        EXPECT_EQ(*code, c.code) << c.program;
    }
}

}  // namespace
}  // namespace vantra

// Files that are not score files, write-protected files and names that are
// not UTF-8, met through the program's window as a user meets them: each is
// answered at once with a message naming the file and the cause, and
// nothing is opened, written or lost.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QtFileDialogs.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/tests/EventWaits.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;

using testing::ReadAll;

// What a write past the file-size limit (or a file system's largest file) says.
const std::string kTooLarge =
    "The file would be larger than the disk or the system's file-size limit allows.";

class FileKindsWindowTest : public ::testing::Test {
protected:
    bool Start(const std::vector<std::string>& args = {}) {
        if (!h.Start(args)) return false;
        SplashWnd::HideSplashScreen();
        h.App().Frame()->show();
        testing::Settle();
        return true;
    }
    // The program started on a copy of the drawing's 2/4 march, Reel.bww:
    // its document, or null.
    AppDocument* StartWithTheMarch() {
        const fs::path score = h.folder / "Reel.bww";
        testing::CopyAsOwnFile(fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" / "pipe-march-2-4.bww", score);
        return Start({score.string()}) ? h.App().ActiveDocument() : nullptr;
    }
    // Plays a tune at once, so that Create Wave File and Stop record it whole.
    void PlayWholeTunes() { h.engine = &m_engine; }

    testing::SteppedEngine m_engine;  // outlives the program that uses it
    AppHarness h;
};

// File > Open on what is no score file: /dev/zero behind the name, a FIFO,
// a folder, a 50 MB file and a missing file, as .bww and as native .vt3.
TEST_F(FileKindsWindowTest, FileOpenRefusesWhatIsNoScoreFileWithTheCause) {
    ASSERT_TRUE(Start());
    for (const std::string ext : {"bww", "vt3"}) {
        const fs::path folder = h.folder / ext;
        fs::create_directories(folder);
        for (const auto& c : vantra::testing::MakeUnreadablePaths(folder, ext, 50u << 20)) {
            SCOPED_TRACE(c.what + " as ." + ext);
            const size_t before = h.ui.Messages().size();
            h.dialogs.openAnswers.push_back({c.path.string()});
            ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
            ASSERT_EQ(h.ui.Messages().size(), before + 1) << "one message: " << h.ui.Messages()[0].text << " / " << h.ui.LastText();
            const std::string text = h.ui.LastText();
            EXPECT_NE(text.find(c.path.string()), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_EQ(h.App().GetDocumentCount(), 0);
            EXPECT_TRUE(h.App().RecentFiles().IsEmpty());
        }
    }
}

// A score in the recent list that has since become what is no score file
// (a FIFO, /dev/zero behind its name, a folder, a 50 MB file) is refused
// from the list as from File > Open: one message with the name and the
// cause, nothing opened.
TEST_F(FileKindsWindowTest, TheRecentListRefusesWhatIsNoLongerAScoreFile) {
    ASSERT_TRUE(Start());
    const fs::path made = h.folder / "made";
    fs::create_directories(made);
    for (const auto& c : vantra::testing::MakeUnreadablePaths(made, "vt3", 50u << 20)) {
        SCOPED_TRACE(c.what);
        // The name was a score when it was opened.
        const fs::path score = h.folder / c.path.filename();
        testing::WriteNativeScore(score);
        h.dialogs.openAnswers.push_back({score.string()});
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
        ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
        ASSERT_TRUE(h.App().CloseDocument(h.App().Documents()[0]));
        ASSERT_EQ(h.App().RecentFiles().Entry(0), score.string());
        fs::remove(score);
        if (fs::exists(fs::symlink_status(c.path))) fs::rename(c.path, score);

        const size_t before = h.ui.Messages().size();
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kRecentFileFirst));
        ASSERT_EQ(h.ui.Messages().size(), before + 1);
        EXPECT_NE(h.ui.LastText().find(score.string()), std::string::npos) << h.ui.LastText();
        EXPECT_NE(h.ui.LastText().find(c.reason), std::string::npos) << h.ui.LastText();
        EXPECT_EQ(h.App().GetDocumentCount(), 0);
    }
}

// A name that is not UTF-8 is the file's own: it opens from the command
// line and File > Open, enters the recent list as it is and opens from
// there after a restart.
TEST_F(FileKindsWindowTest, ANameThatIsNotUtf8OpensFromEveryWayIn) {
    const fs::path score = testing::WriteNativeScore(h.folder / vantra::testing::NonUtf8Name("vt3"));
    ASSERT_TRUE(Start({score.string()}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    EXPECT_EQ(h.App().Documents()[0]->PathName(), score.string());
    EXPECT_EQ(h.App().RecentFiles().Entry(0), score.string());
    ASSERT_TRUE(h.App().CloseDocument(h.App().Documents()[0]));

    h.dialogs.openAnswers.push_back({score.string()});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    ASSERT_TRUE(h.App().CloseDocument(h.App().Documents()[0]));

    ASSERT_TRUE(h.Restart());
    ASSERT_EQ(h.App().RecentFiles().Entry(0), score.string());
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kRecentFileFirst));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    EXPECT_EQ(h.App().Documents()[0]->PathName(), score.string());
}

// A dropped file's URL carries the name percent-encoded: its bytes arrive
// whole, also when they are not UTF-8.
TEST(FileNames, ADroppedNameThatIsNotUtf8KeepsItsBytes) {
    const std::string path = "/tmp/" + vantra::testing::NonUtf8Name("bww");
    const QUrl url = QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(path).toPercentEncoding("/"));
    EXPECT_EQ(LocalFileBytes(url), path);
    EXPECT_EQ(LocalFileBytes(QUrl::fromLocalFile("/tmp/Reel of Tulloch.bww")), "/tmp/Reel of Tulloch.bww");
}

// Save on a write-protected score goes to Save As; choosing the protected
// file there is refused with a message naming it and the dialog comes back
// for another name. Save As onto another protected file is refused alike.
// The protected files keep their bytes.
TEST_F(FileKindsWindowTest, SaveAndSaveAsLeaveAWriteProtectedFileAlone) {
    const fs::path score = testing::WriteNativeScore(h.folder / "Reel.vt3");
    const fs::path other = testing::WriteNativeScore(h.folder / "Other.vt3");
    const std::string before = ReadAll(score);
    ASSERT_EQ(::chmod(score.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(other.c_str(), 0444), 0);
    ASSERT_TRUE(Start({score.string()}));
    AppDocument* doc = h.App().ActiveDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModified(true);

    struct Case {
        int command;
        fs::path protectedTarget;
    } cases[] = {{appcmd::kFileSave, score}, {appcmd::kFileSaveAs, other}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protectedTarget.filename().string());
        const size_t dialogs = h.dialogs.proposedSaveNames.size();
        const size_t messages = h.ui.Messages().size();
        h.dialogs.saveAnswers.push_back({c.protectedTarget.string(), testing::ScriptedFileDialogs::kProposedType});
        h.dialogs.saveAnswers.push_back({std::nullopt, 0});  // then cancelled
        ASSERT_TRUE(h.App().ExecuteCommand(c.command));
        EXPECT_EQ(h.dialogs.proposedSaveNames.size(), dialogs + 2) << "the dialog came back";
        ASSERT_EQ(h.ui.Messages().size(), messages + 1);
        EXPECT_EQ(h.ui.LastText(), "Cannot save \"" + c.protectedTarget.string() +
                                       "\": It is write-protected. Choose another name, or remove the protection "
                                       "first.");
        EXPECT_TRUE(doc->IsModified());
    }
    EXPECT_EQ(ReadAll(score), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(h.folder.Path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0)
        << "no temporary file left";

    // Another name saves.
    h.dialogs.saveAnswers.push_back({(h.folder / "Reel copy.vt3").string(), testing::ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    EXPECT_TRUE(fs::exists(h.folder / "Reel copy.vt3"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadAll(score), before);
}

// The outputs beside Save: File > Export and Create wave file refuse a
// write-protected file with a message naming it, and Create wave file does
// so before the tune is played, also when the name was chosen without its
// extension. The protected files keep their bytes; the score stays as it was.
TEST_F(FileKindsWindowTest, ExportAndCreateWaveFileLeaveAWriteProtectedFileAlone) {
    AppDocument* doc = StartWithTheMarch();
    ASSERT_NE(doc, nullptr);
    struct Case {
        int command;
        std::string chosen;
        std::string locked;
    } cases[] = {{appcmd::kExport, "Reel.xml", "Reel.xml"},
                 {appcmd::kRecordWave, "Reel.wav", "Reel.wav"},
                 {appcmd::kRecordWave, "Reel", "Reel.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const fs::path locked = h.folder / c.locked;
        if (!fs::exists(locked)) std::ofstream(locked) << "kept";
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        const size_t messages = h.ui.Messages().size();
        h.dialogs.saveAnswers.push_back({(h.folder / c.chosen).string(), testing::ScriptedFileDialogs::kProposedType});
        ASSERT_TRUE(h.App().ExecuteCommand(c.command));
        testing::Settle();
        ASSERT_EQ(h.ui.Messages().size(), messages + 1);
        EXPECT_NE(h.ui.LastText().find(locked.string()), std::string::npos) << h.ui.LastText();
        EXPECT_NE(h.ui.LastText().find("It is write-protected."), std::string::npos) << h.ui.LastText();
        EXPECT_EQ(ReadAll(locked), "kept");
        EXPECT_EQ(h.playback.plays, 0) << "nothing played into a file that cannot be written";
        EXPECT_FALSE(doc->IsModified());
    }
}

// File > Print to a PDF file, from a tune and from a collection, where the
// whole PDF cannot be written (here past the file-size limit, as on a full
// disk): the message names the file and says why, and the PDF that was
// there is kept byte for byte. With room again, the print replaces it.
TEST_F(FileKindsWindowTest, AFailedPrintToAPdfFileKeepsTheOldOneAndSaysWhy) {
    const fs::path score = h.folder / "Reel.bww";
    testing::CopyAsOwnFile(fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render" / "pipe-march-2-4.bww", score);
    ASSERT_TRUE(Start({score.string()}));
    for (const char* window : {"tune", "collection"}) {
        SCOPED_TRACE(window);
        if (std::string(window) == "collection") { ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kNewCollection)); }
        const fs::path pdf = h.folder / (std::string(window) + ".pdf");
        std::ofstream(pdf) << "the old PDF";
        for (const bool roomy : {false, true}) {
            SCOPED_TRACE(roomy ? "with room" : "without room");
            const size_t messages = h.ui.Messages().size();
            testing::WhenNextDialogShows([&](QDialog& dialog) {
                if (QLineEdit* file = testing::ChoosePrintToFile(dialog))
                    file->setText(QString::fromStdString(pdf.string()));
            });
            {
                std::optional<testing::FileSizeLimit> limit;
                if (!roomy) limit.emplace(4096);
                // The window takes its commands up again once the last print's
                // dialogs are gone, which a loaded machine may take a while for.
                QAction* print = h.App().Router().Action(appcmd::kPrint);
                ASSERT_TRUE(QTest::qWaitFor([print] { return print->isEnabled(); }, testing::kPatienceMs));
                print->trigger();
                testing::Settle();
            }
            if (roomy) {
                EXPECT_EQ(h.ui.Messages().size(), messages) << h.ui.LastText();
                // A loaded machine may finish the file after the dialog closed.
                static_cast<void>(QTest::qWaitFor([&] { return ReadAll(pdf).rfind("%PDF-", 0) == 0; }, testing::kPatienceMs));
                EXPECT_EQ(ReadAll(pdf).substr(0, 5), "%PDF-");
                continue;
            }
            ASSERT_EQ(h.ui.Messages().size(), messages + 1);
            EXPECT_EQ(h.ui.LastText(), "Cannot write \"" + pdf.string() + "\": " + kTooLarge);
            EXPECT_EQ(ReadAll(pdf), "the old PDF");
            for (const auto& entry : fs::directory_iterator(h.folder.Path())) {
                EXPECT_EQ(entry.path().filename().string().rfind("." + pdf.filename().string(), 0),
                          std::string::npos)
                    << "a temporary left: " << entry.path();
            }
        }
    }
}

// Save As, Save, Export and Create wave file past the file-size limit
// (ulimit -f), the limit's signal left as the program sets it: each says
// why as on a full disk, the file that was there keeps its
// bytes and no temporary stays. Before, the system's signal for it ended
// the program without a word.
TEST_F(FileKindsWindowTest, SavesPastTheFileSizeLimitSayWhyAndKeepTheOldFile) {
    PlayWholeTunes();
    AppDocument* doc = StartWithTheMarch();
    ASSERT_NE(doc, nullptr);
    const fs::path native = h.folder / "Reel.vt3";
    h.dialogs.saveAnswers.push_back({native.string(), testing::ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    ASSERT_TRUE(fs::exists(native)) << h.ui.LastText();
    // Each says it as it says a full disk: a save "Cannot save", the wave
    // file, written as the tune plays, "Cannot write" after its own word
    // that it was not written.
    struct Case {
        int command;
        std::string name;
        std::string said;
    } cases[] = {{appcmd::kFileSaveAs, "Other.vt3", "Cannot save"},
                 {appcmd::kFileSave, "Reel.vt3", "Cannot save"},
                 {appcmd::kExport, "Reel.xml", "Cannot save"},
                 {appcmd::kRecordWave, "Reel.wav", "Cannot write"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = h.folder / c.name;
        if (!fs::exists(target)) std::ofstream(target) << "the old file";
        const std::string old = ReadAll(target);
        const size_t messages = h.ui.Messages().size();
        doc->SetModified(true);
        if (c.command != appcmd::kFileSave) {
            h.dialogs.saveAnswers.push_back({target.string(), testing::ScriptedFileDialogs::kProposedType});
        }
        {
            const testing::FileSizeLimit limit(1024, false);
            ASSERT_TRUE(h.App().ExecuteCommand(c.command));
            if (c.command == appcmd::kRecordWave) {
                ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kStop));
            }
            testing::Settle();
        }
        h.dialogs.saveAnswers.clear();
        ASSERT_EQ(h.ui.Messages().size(), messages + 1);
        const std::string said = h.ui.LastText();
        EXPECT_NE(said.find(c.said + " \"" + target.string() + "\": " + kTooLarge), std::string::npos)
            << said;
        EXPECT_EQ(ReadAll(target), old);
        for (const auto& entry : fs::directory_iterator(h.folder.Path())) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary left: " << entry.path();
        }
    }
    EXPECT_TRUE(doc->IsModified()) << "the failed saves left the score unsaved";
}

// What the program's own save dialog did with a name typed into it and
// Enter pressed: the warning it showed over itself (closed with Enter),
// whether it then stayed open (it is closed with Escape) and what it
// returned.
struct DialogRefusal {
    std::string warning;
    bool stayedOpen = false;
    std::optional<std::string> chosen;
};

// yes: the warning's Yes button is clicked, where it has one; else Enter
// takes its default.
DialogRefusal TypeIntoTheSaveDialog(QWidget* parent, const fs::path& typed, bool yes = false) {
    QtFileDialogs dialogs(parent);
    DialogRefusal result;
    QTimer::singleShot(50, [&] {
        QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (name == nullptr) name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) return;
        // The warning is modal over the dialog: read it, then close it.
        QTimer::singleShot(50, [&, dialog] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                result.warning = box->text().toStdString();
                if (yes && box->button(QMessageBox::Yes) != nullptr) {
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                } else {
                    QTest::keyClick(box, Qt::Key_Return);
                }
            }
            QTimer::singleShot(50, [&, dialog] {
                if (dialog == nullptr) return;
                result.stayedOpen = dialog->isVisible();
                if (result.stayedOpen) QTest::keyClick(dialog, Qt::Key_Escape);
            });
        });
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(typed.filename().string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    int filter = 0;
    result.chosen =
        dialogs.SaveFile("Save As", {"Vantra3 Files (*.vt3)"}, (typed.parent_path() / "Reel.vt3").string(), filter);
    return result;
}

// The program's own save dialog refuses a write-protected file before its
// question whether to replace it: the message names the file and the dialog
// stays open.
TEST_F(FileKindsWindowTest, TheSaveDialogStaysOpenOnAWriteProtectedFile) {
    ASSERT_TRUE(Start());
    const fs::path locked = h.folder / "Locked.vt3";
    std::ofstream(locked) << "kept";
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const DialogRefusal refusal = TypeIntoTheSaveDialog(h.App().Frame(), locked);
    EXPECT_FALSE(refusal.chosen.has_value());
    EXPECT_EQ(refusal.warning, "Cannot save \"" + locked.string() +
                                   "\": It is write-protected. Choose another name, or remove the protection first.");
    EXPECT_TRUE(refusal.stayedOpen);
    EXPECT_EQ(ReadAll(locked), "kept");
}

// A FIFO, a device and a link to a device chosen as the file to save to:
// Save As, Export and Create wave file each refuse it with a message naming
// it, and the node is left as it was (a save used to rename a regular file
// over it). Save As onto a link to a regular file saves through the link:
// the file it points to takes the score and the link stays.
TEST_F(FileKindsWindowTest, SavesToWhatIsNotARegularFileAreRefusedAndALinkIsSavedThrough) {
    AppDocument* doc = StartWithTheMarch();
    ASSERT_NE(doc, nullptr);
    struct Case {
        int command;
        std::string suffix;
    } cases[] = {{appcmd::kFileSaveAs, ".vt3"}, {appcmd::kExport, ".xml"}, {appcmd::kRecordWave, ".wav"}};
    for (const auto& c : cases) {
        fs::create_directories(h.folder / "nodes");
        for (const auto& node : testing::MakeSpecialOutputs(h.folder / "nodes", c.suffix)) {
            SCOPED_TRACE(node.what + " as " + c.suffix);
            const std::string before = testing::NodeKind(node.path);
            const size_t messages = h.ui.Messages().size();
            h.dialogs.saveAnswers.push_back({node.path.string(), testing::ScriptedFileDialogs::kProposedType});
            h.dialogs.saveAnswers.push_back({std::nullopt, 0});  // Save As asks again: cancelled
            ASSERT_TRUE(h.App().ExecuteCommand(c.command));
            testing::Settle();
            h.dialogs.saveAnswers.clear();
            ASSERT_EQ(h.ui.Messages().size(), messages + 1);
            EXPECT_EQ(h.ui.LastText(), "Cannot save \"" + node.path.string() + "\": It is not a regular file.");
            EXPECT_EQ(testing::NodeKind(node.path), before);
            EXPECT_EQ(h.playback.plays, 0) << "nothing played into a file that cannot be written";
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(h.folder / "nodes"), fs::directory_iterator()), 3)
            << "nothing written beside the nodes";
        fs::remove_all(h.folder / "nodes");
    }

    fs::create_directories(h.folder / "real");
    std::ofstream(h.folder / "real" / "Saved.vt3") << "the old score";
    fs::create_symlink(fs::path("real") / "Saved.vt3", h.folder / "Link.vt3");
    h.dialogs.saveAnswers.push_back({(h.folder / "Link.vt3").string(), testing::ScriptedFileDialogs::kProposedType});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    EXPECT_EQ(testing::NodeKind(h.folder / "Link.vt3"), "link to real/Saved.vt3");
    const std::string saved = ReadAll(h.folder / "real" / "Saved.vt3");
    EXPECT_NE(saved, "the old score");
    EXPECT_GT(saved.size(), 100u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(h.folder / "real")) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Saved.vt3"});
    EXPECT_FALSE(doc->IsModified());
}

// The program's own save dialog, with the name typed into it and Enter
// pressed: a FIFO or a device is refused before the dialog's question
// whether to replace it, the message names it and the dialog stays open;
// the node is left as it was.
TEST_F(FileKindsWindowTest, TheSaveDialogStaysOpenOnAFifoOrADeviceTypedIntoIt) {
    ASSERT_TRUE(Start());
    for (const auto& node : testing::MakeSpecialOutputs(h.folder.Path(), ".vt3")) {
        SCOPED_TRACE(node.what);
        const std::string before = testing::NodeKind(node.path);
        const DialogRefusal refusal = TypeIntoTheSaveDialog(h.App().Frame(), node.path);
        EXPECT_FALSE(refusal.chosen.has_value());
        EXPECT_EQ(refusal.warning, "Cannot save \"" + node.path.string() + "\": It is not a regular file.");
        EXPECT_TRUE(refusal.stayedOpen);
        EXPECT_EQ(testing::NodeKind(node.path), before);
    }
}

// A link whose file is not there yet, a loop of links and a link into a
// folder that does not exist, chosen as the file to save to: Save As,
// Export and Create wave file write the file the link leads to and keep the
// link, or refuse it with a message naming it and write nothing (the link
// itself used to become the file, and the file it named was never made).
TEST_F(FileKindsWindowTest, SavesToALinkToNoFileWriteThroughItOrAreRefused) {
    PlayWholeTunes();
    AppDocument* doc = StartWithTheMarch();
    ASSERT_NE(doc, nullptr);
    struct Case {
        int command;
        std::string suffix;
    } cases[] = {{appcmd::kFileSaveAs, ".vt3"}, {appcmd::kExport, ".xml"}, {appcmd::kRecordWave, ".wav"}};
    for (const auto& c : cases) {
        const fs::path folder = h.folder / ("links" + c.suffix);
        for (const auto& output : testing::MakeLinkOutputs(folder, c.suffix)) {
            SCOPED_TRACE(output.what + " as " + c.suffix);
            const std::string link = testing::NodeKind(output.path);
            std::vector<std::string> before;
            for (const auto& entry : fs::directory_iterator(folder))
                before.push_back(entry.path().filename().string());
            const size_t messages = h.ui.Messages().size();
            const int plays = h.playback.plays;
            h.dialogs.saveAnswers.push_back(
                {output.path.string(), testing::ScriptedFileDialogs::kProposedType});
            h.dialogs.saveAnswers.push_back({std::nullopt, 0});  // Save As asks again: cancelled
            doc->SetModified(true);
            ASSERT_TRUE(h.App().ExecuteCommand(c.command));
            if (c.command == appcmd::kRecordWave && output.reason.empty()) {
                ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kStop));
            }
            testing::Settle();
            h.dialogs.saveAnswers.clear();
            EXPECT_EQ(testing::NodeKind(output.path), link);
            if (output.reason.empty()) {
                EXPECT_EQ(h.ui.Messages().size(), messages) << h.ui.LastText();
                EXPECT_GT(ReadAll(output.written).size(), 100u);
                continue;
            }
            ASSERT_EQ(h.ui.Messages().size(), messages + 1);
            EXPECT_EQ(h.ui.LastText(), "Cannot save \"" + output.path.string() + "\": " + output.reason);
            std::vector<std::string> after;
            for (const auto& entry : fs::directory_iterator(folder))
                after.push_back(entry.path().filename().string());
            EXPECT_EQ(after, before) << "nothing written";
            EXPECT_EQ(h.playback.plays, plays) << "nothing played into a file that cannot be written";
        }
    }
}

// The program's own save dialog, with the name of a link whose file is not
// there yet typed into it: the name is in the folder, so the dialog asks
// whether to replace it as for an existing file (the toolkit's dialog took
// it as a new name without a word). No keeps the dialog open; Yes chooses
// the link, which a save then writes through. A loop of links is refused
// with a message, as a FIFO is.
TEST_F(FileKindsWindowTest, TheSaveDialogAsksBeforeALinkToNoFileAndRefusesALoop) {
    ASSERT_TRUE(Start());
    const fs::path dangling = h.folder / "Dangling.vt3";
    const fs::path loop = h.folder / "Loop.vt3";
    fs::create_symlink("Nothere.vt3", dangling);
    fs::create_symlink("Loop.vt3", loop);
    const std::string question = "Dangling.vt3 already exists.\nDo you want to replace it?";

    const DialogRefusal no = TypeIntoTheSaveDialog(h.App().Frame(), dangling);
    EXPECT_EQ(no.warning, question);
    EXPECT_TRUE(no.stayedOpen);
    EXPECT_FALSE(no.chosen.has_value());

    const DialogRefusal yes = TypeIntoTheSaveDialog(h.App().Frame(), dangling, true);
    EXPECT_EQ(yes.warning, question);
    EXPECT_FALSE(yes.stayedOpen);
    EXPECT_EQ(yes.chosen, std::optional<std::string>(dangling.string()));

    const DialogRefusal refused = TypeIntoTheSaveDialog(h.App().Frame(), loop);
    EXPECT_EQ(refused.warning, "Cannot save \"" + loop.string() +
                                   "\": It is a link in a loop of links, which leads to no file.");
    EXPECT_TRUE(refused.stayedOpen);
    EXPECT_FALSE(refused.chosen.has_value());
    EXPECT_EQ(testing::NodeKind(dangling), "link to Nothere.vt3");
    EXPECT_EQ(testing::NodeKind(loop), "link to Loop.vt3");
    EXPECT_FALSE(fs::exists(h.folder / "Nothere.vt3"));
}

}  // namespace
}  // namespace vantra

/*
 * Drives the running program through opening, saving and closing documents and checks what a user
 * would see: tabs, titles, icons, messages, the recent-file list and the stored settings.
 * OpenSaveTest covers native scores named on the command line, held in the recent list or picked
 * in File Open, then Save As, Save All, closing with unsaved changes, tab colours and the
 * integrity-check modes. ForeignOpenTest covers files handed to other readers (BWW, BGP, ABC,
 * MusicXML) and damaged native files, skipping a case when its corpus file is absent. Each test
 * owns one AppHarness whose store, settings and queued dialog or message answers are filled before
 * Start or before the command that uses them, and whose folder receives every file written.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>
#include <fstream>
#include <optional>

#include "app/ReadSize.h"
#include "app/TabColor.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/CorruptScore.h"
#include "formats/common/BagpipeDocumentImport.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"
#include "platform/GzipFile.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::WriteNativeScore;

// One harness per test; a test primes h.store, h.settings or h.dialogs first and only then calls
// h.Start, as the recent-file tests below rely on.
class OpenSaveTest : public ::testing::Test {
protected:
    // Writes a native score under the given name into the harness folder and returns its full
    // path, ready for a command line or OpenDocumentFile.
    std::string Score(const std::string& name) { return WriteNativeScore(h.folder / name).string(); }
    // Titles of the open documents in the application's own list order, so a test can compare it
    // with the order the files were named or opened.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (AppDocument* doc : h.App().Documents()) titles.push_back(doc->Title());
        return titles;
    }
    AppHarness h;
};

TEST_F(OpenSaveTest, NativeScoreOnTheCommandLineOpensInATabWithItsPages) {
    const std::string path = Score("Reel.vt3");
    ASSERT_TRUE(h.Start({path}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1);
    ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Document()->Title(), "Reel.vt3");
    EXPECT_EQ(frame->IconId(), 6);
    ASSERT_NE(frame->ScoreView(), nullptr);
    // Height over width is compared with 2970/2100 within 0.01, so the check holds in whatever
    // unit paperSize is kept.
    const Size paper = frame->Document()->Score()->m_pageSettings.paperSize;
    EXPECT_NEAR(static_cast<double>(paper.cy) / paper.cx, 2970.0 / 2100.0, 0.01) << "A4 paper";
    EXPECT_EQ(h.App().Frame()->windowTitle(), "Vantra3 - Reel.vt3");
    EXPECT_EQ(h.App().RecentFiles().Entry(0), path);
    // A fixed 1000 by 700 window makes the saved picture comparable between runs; the test only
    // demands that the save succeeds.
    h.App().Frame()->resize(1000, 700);
    const QImage shot = h.App().Frame()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((testing::ArtefactFolder() / "main-window.png").string())));
}

TEST_F(OpenSaveTest, FOnItsOwnOpensNothingButFWithAFileOpensIt) {
    const std::string a = Score("a.vt3");
    // A recent file is listed and setting 3 is "1", yet "-F" with no file after it still leaves
    // the program with no document.
    h.store.SetString("Recent File List", "File1", a);
    h.settings = {{3, "1"}};
    ASSERT_TRUE(h.Start({"-F"}));
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
}

TEST_F(OpenSaveTest, SlashFFollowedByAFileOpensTheFile) {
    const std::string tune = Score("tune.vt3");
    // The lower-case "/f" form takes the next argument as the file to open.
    ASSERT_TRUE(h.Start({"/f", tune}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_EQ(h.App().Documents()[0]->PathName(), tune);
}

// A file manager's "Open with" names every file chosen: each opens in its
// tab, in the order named, the last one in front; one that cannot be read
// is named in a message and the others still open.
TEST_F(OpenSaveTest, EveryScoreNamedOnTheCommandLineOpensInItsOwnTab) {
    const std::string reel = Score("Reel.vt3"), jig = Score("Jig.vt3");
    const std::string march =
        testing::WriteBwwTune(h.folder / "March.bww", "March", {"& sharpf sharpc 2_4 LA_4 B_4 !t"}).string();
    // Gone.vt3 is never written, so of the four names only three can open.
    const std::string gone = (h.folder / "Gone.vt3").string();
    ASSERT_TRUE(h.Start({"-nosplash", reel, gone, march, jig}));
    // The BWW tune opens through its reader between the two native scores, keeping the order the
    // names were given in.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Reel.vt3", "March.bww", "Jig.vt3"}));
    const std::vector<ChildFrame*> tabs = h.App().Frame()->Documents()->FramesInTabOrder();
    ASSERT_EQ(tabs.size(), 3u);
    for (ChildFrame* tab : tabs) EXPECT_NE(tab->ScoreView(), nullptr) << tab->Document()->Title();
    ASSERT_NE(h.App().Frame()->Documents()->ActiveFrame(), nullptr);
    // The last name on the line, Jig.vt3, ends up as the active tab.
    EXPECT_EQ(h.App().Frame()->Documents()->ActiveFrame()->Document()->PathName(), jig);
    // Exactly one message, and it names the missing file.
    ASSERT_EQ(h.ui.Messages().size(), 1u) << h.ui.LastText();
    EXPECT_NE(h.ui.LastText().find("Gone.vt3"), std::string::npos) << h.ui.LastText();
}

TEST_F(OpenSaveTest, RecentFilesOpenOldestFirstAndTheListKeepsItsOrder) {
    const std::string a = Score("A.vt3"), b = Score("B.vt3"), c = Score("C.vt3");
    h.store.SetString("Recent File List", "File1", a);
    h.store.SetString("Recent File List", "File2", b);
    h.store.SetString("Recent File List", "File3", c);
    // With setting 3 at "2", only the first two list entries open: B then A, so A (File1) is
    // opened last and stays active while C is left closed.
    h.settings = {{3, "2"}};
    ASSERT_TRUE(h.Start({}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"B.vt3", "A.vt3"}));
    EXPECT_EQ(h.App().ActiveDocument()->Title(), "A.vt3") << "the most recent ends up active";
    // Opening files from the list does not reorder it: a, b, c stay as stored.
    EXPECT_EQ(h.App().RecentFiles().Entries(), (std::vector<std::string>{a, b, c}));
}

TEST_F(OpenSaveTest, ShiftAtStartOpensNoRecentFile) {
    h.store.SetString("Recent File List", "File1", Score("A.vt3"));
    h.settings = {{3, "2"}};
    // The true second argument to Start, with the same stored list and setting that open a file in
    // the test above, leaves no document open.
    ASSERT_TRUE(h.Start({}, true));
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
}

TEST_F(OpenSaveTest, MissingRecentFileIsReportedAndTheOthersOpen) {
    const std::string a = Score("A.vt3");
    h.store.SetString("Recent File List", "File1", a);
    // The second list entry points at a file that was never written.
    h.store.SetString("Recent File List", "File2", (h.folder / "gone.vt3").string());
    h.settings = {{3, "2"}};
    ASSERT_TRUE(h.Start({}));
    // Only A opens; the missing entry costs a message that names it, not the whole start.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A.vt3"}));
    ASSERT_FALSE(h.ui.Messages().empty());
    EXPECT_NE(h.ui.LastText().find("gone.vt3"), std::string::npos);
}

TEST_F(OpenSaveTest, OpenChecksExtensionsAndProjects) {
    ASSERT_TRUE(h.Start({}));
    // The dot is in a folder name, so the file itself counts as having no extension.
    const std::string noExtension = (h.folder / "a.b/tune").string();
    EXPECT_EQ(h.App().OpenDocumentFile(noExtension), nullptr);
    ASSERT_EQ(h.ui.Messages().size(), 1u) << "refused with a message that says why";
    // rfind with position 0 only checks that the message starts with the path and the reason;
    // anything may follow.
    EXPECT_EQ(h.ui.LastText().rfind(noExtension + " was not opened: its name has no file extension", 0), 0u)
        << h.ui.LastText();
    // Neither this file nor the project file exists, yet both messages are about the extension, so
    // the name is judged before any reading.
    EXPECT_EQ(h.App().OpenDocumentFile((h.folder / "tune.vt").string()), nullptr);
    EXPECT_EQ(h.ui.LastText(), "The file extension .vt is not supported.");
    EXPECT_EQ(h.App().OpenDocumentFile((h.folder / "Proj.VTJ").string()), nullptr);
    EXPECT_NE(h.ui.LastText().find("The project file"), std::string::npos);
    // An upper-case .VT3 name opens, so extensions match regardless of case.
    const std::string upper = Score("Tune.VT3");
    EXPECT_NE(h.App().OpenDocumentFile(upper), nullptr);
}

TEST_F(OpenSaveTest, OpeningAnOpenFileActivatesIt) {
    const std::string a = Score("A.vt3"), b = Score("B.vt3");
    ASSERT_TRUE(h.Start({}));
    AppDocument* first = h.App().OpenDocumentFile(a);
    h.App().OpenDocumentFile(b);
    // Opening A again hands back the same document instead of a second copy, and makes it active.
    EXPECT_EQ(h.App().OpenDocumentFile(a), first);
    EXPECT_EQ(h.App().GetDocumentCount(), 2);
    EXPECT_EQ(h.App().ActiveDocument(), first);
}

TEST_F(OpenSaveTest, FileOpenRefusesUnknownExtensionsAndOpensTheRest) {
    const std::string a = Score("A.vt3");
    ASSERT_TRUE(h.Start({}));
    // One File Open answer naming two files: the .txt is refused with a message while A still
    // opens.
    h.dialogs.openAnswers.push_back({(h.folder / "notes.txt").string(), a});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileOpen));
    EXPECT_EQ(h.ui.LastText(), "The file extension .txt is not supported.");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A.vt3"}));
    // The folder of the chosen files is stored as OpenDir.
    EXPECT_EQ(h.store.GetString("Settings", "OpenDir"), h.folder.Path().string());
}

TEST_F(OpenSaveTest, RecentFileMenuListsEntriesAndOpensThem) {
    const std::string a = Score("A.vt3"), b = Score("B.vt3");
    ASSERT_TRUE(h.Start({}));
    h.App().OpenDocumentFile(a);
    h.App().OpenDocumentFile(b);
    // Closing A, the first opened, leaves B at the head of the recent list; closing does not move
    // A to the top.
    ASSERT_TRUE(h.App().CloseDocument(h.App().Documents()[0]));
    QMenu* file = h.App().Frame()->TopMenu("&File");
    // The menu's aboutToShow is emitted so the recent-file actions are refreshed before their
    // texts are read.
    emit file->aboutToShow();
    QAction* first = h.App().Router().Action(appcmd::kRecentFileFirst);
    // Entries carry a numbered mnemonic, "&1 " for the first, before the file name.
    EXPECT_TRUE(first->text().startsWith("&1 ")) << first->text().toStdString();
    EXPECT_TRUE(first->text().endsWith("B.vt3"));
    EXPECT_TRUE(first->isEnabled());
    // The command after kRecentFileFirst is the second entry, A, and running it reopens A as the
    // active document.
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kRecentFileFirst + 1));
    EXPECT_EQ(h.App().ActiveDocument()->Title(), "A.vt3");
}

TEST_F(OpenSaveTest, RecentFilesAndPositionsReachTheStoreAtExit) {
    const std::string a = Score("A.vt3");
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().OpenDocumentFile(a);
    // The remembered cursor set before closing is what the store holds after exit, written as
    // "x,y" with its sign kept.
    doc->Score()->m_rememberedCursor = {120, -340};
    ASSERT_TRUE(h.App().CloseDocument(doc));
    h.App().ExitInstance();
    EXPECT_EQ(h.store.GetString("Recent File List", "File1"), a);
    EXPECT_EQ(h.store.GetString("Recent File Position", "File1"), "120,-340");
}

TEST_F(OpenSaveTest, CloseAsksToSaveAModifiedScoreAndCancelKeepsIt) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    doc->SetModified(true);
    // The queued IDCANCEL answers the "Save changes to" question, so the modified document stays
    // open.
    h.ui.QueueAnswer(IDCANCEL);
    EXPECT_TRUE(h.App().ExecuteCommand(appcmd::kFileClose));
    EXPECT_EQ(h.App().GetDocumentCount(), 1);
    EXPECT_NE(h.ui.LastText().find("Save changes to"), std::string::npos);
    // Answering IDNO closes the document without saving it.
    h.ui.QueueAnswer(IDNO);
    h.App().ExecuteCommand(appcmd::kFileClose);
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
}

TEST_F(OpenSaveTest, SaveAsWritesTheChosenTypeAndChangesTheIcon) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    ChildFrame* frame = h.App().FrameOf(doc);
    EXPECT_EQ(frame->IconId(), 6);
    // The target has no extension; Save As appends the one of the chosen filter.
    const std::string target = (h.folder / "Old").string();
    h.dialogs.saveAnswers.push_back({target, 2});  // "Vantra2 Files (*.vtm)"
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSaveAs));
    EXPECT_EQ(doc->PathName(), target + ".vtm");
    EXPECT_TRUE(std::filesystem::exists(target + ".vtm"));
    // The .vtm filter also switches the score's save type to Legacy, its frame icon from 6 to 7
    // and its template's filter to .VTM.
    EXPECT_EQ(doc->Score()->GetSaveType(), SaveType::Legacy);
    EXPECT_EQ(frame->IconId(), 7);
    EXPECT_EQ(doc->Template().filterExt, ".VTM");
    EXPECT_EQ(h.App().RecentFiles().Entry(0), target + ".vtm");
    // One save dialog was shown, offering as many filters as ScoreDocument::SaveChoices lists.
    ASSERT_EQ(h.dialogs.saveFilters.size(), 1u);
    EXPECT_EQ(h.dialogs.saveFilters[0].size(), ScoreDocument::SaveChoices().size());
}

TEST_F(OpenSaveTest, SaveAllKeepsTheMarkOfAFailedSave) {
    const std::string a = Score("A.vt3");
    ASSERT_TRUE(h.Start({}));
    AppDocument* docA = h.App().OpenDocumentFile(a);
    AppDocument* docB = h.App().NewDocument(DocumentKind::Score);
    docA->SetModified(true);
    docB->SetModified(true);
    // UpdateUi runs before the titles are read; a modified document's title then starts with "* ".
    h.App().UpdateUi();
    EXPECT_EQ(docA->Title(), "* A.vt3");
    // B has no file yet: its save asks for a path, and the one given lies in
    // a folder that does not exist, so the write fails.
    h.dialogs.saveAnswers.push_back({(h.folder / "missing/B.vt3").string(), 0});
    // The command reports true although B's write failed; A's save clears its mark while B keeps
    // both its mark and its modified state.
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kSaveAll));
    EXPECT_EQ(docA->Title(), "A.vt3");
    EXPECT_FALSE(docA->IsModified());
    EXPECT_EQ(docB->Title().rfind("* ", 0), 0u) << docB->Title();
    EXPECT_TRUE(docB->IsModified());
    EXPECT_FALSE(h.ui.Messages().empty()) << "the failed save is reported";
}

TEST_F(OpenSaveTest, SaveAllKeepsTheMarkWhenSaveAsIsCancelled) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().NewDocument(DocumentKind::Score);
    doc->SetModified(true);
    h.App().UpdateUi();
    ASSERT_EQ(doc->Title().rfind("* ", 0), 0u);
    // No path yet: Save All goes through Save As, whose dialog is cancelled.
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kSaveAll));
    // Cancelling the Save As dialog leaves the document modified and its title still marked.
    EXPECT_EQ(doc->Title().rfind("* ", 0), 0u);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(OpenSaveTest, CloseAllButThisAsksEachModifiedDocumentAndCancelStops) {
    ASSERT_TRUE(h.Start({}));
    AppDocument* one = h.App().NewDocument(DocumentKind::Score);
    AppDocument* two = h.App().NewDocument(DocumentKind::Score);
    AppDocument* three = h.App().NewDocument(DocumentKind::Score);
    AppDocument* kept = h.App().NewDocument(DocumentKind::Score);
    one->SetModified(true);
    two->SetModified(true);
    (void)three;
    // Answers are used in order: IDNO closes one unsaved, IDCANCEL at two stops the command, and
    // three is never reached; kept is active, the last created.
    h.ui.QueueAnswers({IDNO, IDCANCEL});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kCloseAllButThis));
    EXPECT_EQ(h.ui.Messages().size(), 2u);
    // Two questions were asked and one document closed, leaving two, three and kept.
    EXPECT_EQ(h.App().GetDocumentCount(), 3) << "one closed, Cancel stopped at two";
    // two is now first in the document list.
    EXPECT_EQ(h.App().Documents()[0], two);
    // On the second run only two is modified and asks; three closes without a question, leaving
    // kept alone.
    h.ui.QueueAnswer(IDNO);
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kCloseAllButThis));
    EXPECT_EQ(h.App().Documents(), std::vector<AppDocument*>{kept});
    // With a single document left, the command is disabled.
    EXPECT_FALSE(h.App().QueryCommand(appcmd::kCloseAllButThis).enabled);
}

TEST_F(OpenSaveTest, TabColoursFollowOneSequenceAndTheMenuChangesThem) {
    ASSERT_TRUE(h.Start({}));
    // The colour sequence is reset so the values below start from its first one.
    TabColor::ResetSequence();
    std::vector<uint32_t> colours;
    for (int i = 0; i < 9; ++i) {
        AppDocument* doc =
            h.App().NewDocument(i == 4 ? DocumentKind::Collection : DocumentKind::Score);
        colours.push_back(h.App().FrameOf(doc)->TabColor());
    }
    // Nine new documents take eight values in turn and the ninth wraps to the first; the
    // collection opened fifth takes its place in the same sequence as a score.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0x1000000, 0x1000001, 0x1000002, 0x1000003, 0x1000004, 0x1000005,
                                              0x1000006, 0x1000007, 0x1000000}));
    ChildFrame* active = h.App().Frame()->Documents()->ActiveFrame();
    // For the active tab, command 950 reads checked before any colour is changed.
    EXPECT_TRUE(h.App().QueryCommand(950).checked);
    // The tab's context menu offers the colourMenu with the active one checked.
    QMenu* colourMenu = nullptr;
    for (QAction* a : h.App().Frame()->TabMenu()->actions()) {
        if (a->menu() && a->text() == "Se&lection Color") colourMenu = a->menu();
    }
    ASSERT_NE(colourMenu, nullptr);
    // The submenu is filled when it is about to show, so the signal is emitted before its nine
    // actions are counted.
    emit colourMenu->aboutToShow();
    ASSERT_EQ(colourMenu->actions().size(), 9);
    EXPECT_EQ(colourMenu->actions()[0]->text(), "&Blue");
    EXPECT_TRUE(colourMenu->actions()[0]->isChecked());
    EXPECT_FALSE(colourMenu->actions()[1]->isChecked());
    // After command 958 runs, the active tab's colour is TabColor::kNone and 958, not 950, reads
    // checked.
    ASSERT_TRUE(h.App().ExecuteCommand(958));
    EXPECT_EQ(active->TabColor(), TabColor::kNone);
    EXPECT_TRUE(h.App().QueryCommand(958).checked);
    EXPECT_FALSE(h.App().QueryCommand(950).checked);
}

TEST_F(OpenSaveTest, IntegrityCheckModesCycleAndAreStored) {
    ASSERT_TRUE(h.Start({}));
    h.App().NewDocument(DocumentKind::Score);
    std::vector<int> modes;
    // From mode 0, Form gives 1 and Form again gives 0, so it toggles; Parts gives 2, and Form
    // from Parts gives 1; each mode reaches setting 189 at once.
    for (int id : {appcmd::kIntegrityForm, appcmd::kIntegrityForm, appcmd::kIntegrityParts, appcmd::kIntegrityForm}) {
        ASSERT_TRUE(h.App().ExecuteCommand(id));
        modes.push_back(h.App().IntegrityMode());
        EXPECT_EQ(h.App().Settings().GetSettingInt(189), modes.back());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 0, 2, 1}));
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

// Foreign files open through the score template and read by extension.
class ForeignOpenTest : public ::testing::Test {
protected:
    // Corpus files are found under the folder given by the VANTRA_CORPORA_DIR macro; tests skip
    // when a file is not there.
    std::filesystem::path Corpus(const std::string& relative) {
        return std::filesystem::path(VANTRA_CORPORA_DIR) / relative;
    }
    testing::AppHarness h;
};

TEST_F(ForeignOpenTest, BwwOpensAsAScoreAndSavesThroughSaveAs) {
    const std::filesystem::path bww = Corpus("bww/musescore-bww-tests/testHello.bww");
    if (!std::filesystem::exists(bww)) GTEST_SKIP() << "no corpus at " << bww;
    // The corpus file is copied under an upper-case .BWW name into the harness folder, so the test
    // only ever writes its copy.
    const std::filesystem::path copy = h.folder / "Hello.BWW";
    testing::CopyAsOwnFile(bww, copy);
    ASSERT_TRUE(h.Start({copy.string()}));
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    AppDocument* doc = h.App().Documents()[0];
    EXPECT_GT(doc->Score()->m_staffs.GetCount(), 0u);
    // The imported tune takes the native score template, filter .VT3 and the native icon.
    EXPECT_EQ(doc->Template().filterExt, ".VT3");
    EXPECT_EQ(h.App().FrameOf(doc)->IconId(), 6);
    h.App().Frame()->resize(1000, 700);
    EXPECT_TRUE(h.App().Frame()->grab().save(
        QString::fromStdString((testing::ArtefactFolder() / "imported-bww-window.png").string())));
    // The Save As answer "Hello" with filter 0 becomes Hello.vt3 beside the copy.
    h.dialogs.saveAnswers.push_back({(h.folder / "Hello").string(), 0});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileSave));
    // Plain Save on a score read from .bww shows the save dialog once rather than writing over the
    // .bww.
    ASSERT_EQ(h.dialogs.proposedSaveNames.size(), 1u) << "a .bww score is saved through Save As";
    EXPECT_EQ(doc->PathName(), (h.folder / "Hello.vt3").string()) << h.ui.LastText();
    EXPECT_TRUE(std::filesystem::exists(copy)) << "the original file is untouched";
    // The saved native score reads back with the same staffs.
    const size_t staffs = doc->Score()->m_staffs.GetCount();
    ASSERT_TRUE(h.App().CloseDocument(doc));
    AppDocument* again = h.App().OpenDocumentFile((h.folder / "Hello.vt3").string());
    ASSERT_NE(again, nullptr) << h.ui.LastText();
    EXPECT_EQ(again->Score()->m_staffs.GetCount(), staffs);
}

TEST_F(ForeignOpenTest, MusicXmlOpensWithoutItsExtensionInThePath) {
    const std::filesystem::path xml = Corpus("musicxml/lilypond-regression/03f-Rhythm-Forward.xml");
    if (!std::filesystem::exists(xml)) GTEST_SKIP() << "no corpus at " << xml;
    const std::filesystem::path copy = h.folder / "tune.xml";
    testing::CopyAsOwnFile(xml, copy);
    ASSERT_TRUE(h.Start({}));
    AppDocument* doc = h.App().OpenDocumentFile(copy.string());
    ASSERT_NE(doc, nullptr) << h.ui.LastText();
    // The document's path drops ".xml", so the opened file is recorded under its name without an
    // extension.
    EXPECT_EQ(doc->PathName(), (h.folder / "tune").string());
    EXPECT_EQ(h.App().FrameOf(doc)->IconId(), 6);
}

// A score that takes a while to read, named on the command line, waits for
// the window: the window stands drawn, its message pane says what it opens
// (a compressed file by the size it inflates to), then the score is read and
// the message goes. A small score opens before the window shows.
TEST_F(ForeignOpenTest, ALargeScoreOpensOnceTheWindowStandsAndSaysSoFirst) {
    const std::filesystem::path large = h.folder / "long tune.xml";
    // The generated MusicXML is over ReadSize::kLarge by 1 MiB, and Gzip makes the file on disk
    // under a tenth of that limit.
    const std::string xml = testing::MusicXmlOfBars(ReadSize::kLarge + (1 << 20), 4);
    std::ofstream(large, std::ios::binary) << testing::Gzip(xml);
    ASSERT_LT(std::filesystem::file_size(large), ReadSize::kLarge / 10) << "compressed, it is small on disk";
    ASSERT_TRUE(h.Start({large.string()}));
    MainFrame* window = h.App().Frame();
    // Start has returned with no document, so the read is left for later and the test can connect
    // to its signal first.
    EXPECT_EQ(h.App().GetDocumentCount(), 0) << "nothing is read before the window stands";
    struct Seen {
        bool visible = false;
        int documents = -1;
        QString message;
    };
    std::optional<Seen> seen;
    // The handler records, at the moment the long read is announced, whether the window shows, how
    // many documents are open and the first status pane's text.
    QObject::connect(&h.App(), &VantraApp::LongReadBegins, [&] {
        seen = Seen{window->isVisible(), h.App().GetDocumentCount(), window->StatusPane(0)->text()};
    });
    // The pane's text before the read, to check that the announcement is taken away afterwards.
    const QString before = window->StatusPane(0)->text();
    // A watchdog, not a measure: the score reads in about a second.
    QTRY_COMPARE_WITH_TIMEOUT(h.App().GetDocumentCount(), 1, 300'000);
    ASSERT_TRUE(seen.has_value()) << "the long read was not announced";
    EXPECT_TRUE(seen->visible);
    EXPECT_EQ(seen->documents, 0);
    // The announced size is the inflated one, not the small compressed size on disk.
    EXPECT_EQ(seen->message, "Opening a large file (5 MB): long tune.xml...");
    EXPECT_EQ(window->StatusPane(0)->text(), before) << "the message goes with the read";
    const CVantraDoc* score = h.App().Documents()[0]->Score();
    ASSERT_NE(score, nullptr);
    std::size_t bars = 0;
    for (const auto& staff : score->m_staffs) bars += staff->m_bars.GetCount();
    std::size_t measures = 0;
    // Each "<measure " in the generated XML must come back as one bar over all staffs, so a
    // partial read fails.
    for (std::size_t at = xml.find("<measure "); at != std::string::npos; at = xml.find("<measure ", at + 1)) ++measures;
    EXPECT_EQ(bars, measures) << "the whole score is read";
}

TEST_F(ForeignOpenTest, ImportLeavesNoXmlEntryInTheRecentList) {
    const std::filesystem::path xml = Corpus("musicxml/lilypond-regression/03f-Rhythm-Forward.xml");
    if (!std::filesystem::exists(xml)) GTEST_SKIP() << "no corpus at " << xml;
    const std::filesystem::path copy = h.folder / "tune.xml";
    testing::CopyAsOwnFile(xml, copy);
    const std::string other = WriteNativeScore(h.folder / "other.vt3").string();
    ASSERT_TRUE(h.Start({}));
    h.App().OpenDocumentFile(other);
    h.dialogs.openAnswers.push_back({copy.string()});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kImportMusicXml));
    EXPECT_EQ(h.App().GetDocumentCount(), 2);
    EXPECT_EQ(h.App().RecentFiles().Entries(), std::vector<std::string>{other});
    // A second import (the first copy carries the path without .xml) opens
    // another copy and still leaves the list alone.
    h.dialogs.openAnswers.push_back({copy.string()});
    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kImportMusicXml));
    EXPECT_EQ(h.App().RecentFiles().Entries(), std::vector<std::string>{other});
}

// A bagpipe file with a spot its reader cannot take (a BWW time signature
// 6_0, a BGP triplet with no note before it) opens without that spot, and
// one message names the file and says where the spot was and what it was.
TEST_F(ForeignOpenTest, WhatAReaderSkippedIsToldOnceWithItsLineAndColumn) {
    struct Case {
        const char* name;
        const char* content;
        const char* where;
        const char* what;
        // Pitches of all notes read from the file, in staff, bar and note order.
        std::vector<int> pitches;  // of the notes read around the spot
    } const cases[] = {
        {"gap.bww",
         "\"Gap Tune\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n& sharpf sharpc 6_0 LA_4 B_4 !I\n",
         "Line 3, column 17",
         "6_0",
         {5, 6}},
        {"gap.bgp", "Gap Tune - March\n{$24 3A4B4}\n", "Line 2, column 6", "triplet without a note", {5, 6}},
        {"gap.abc", "X:1\nT:Gap Tune\nK:HP\nA B/0 |\n", "Line 4, column 3", "divided by 0", {5, 6}},
    };
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = h.folder / c.name;
        std::ofstream(file, std::ios::binary) << c.content;
        const size_t before = h.ui.Messages().size();
        const int documents = h.App().GetDocumentCount();
        h.dialogs.openAnswers.push_back({file.string()});
        // Ctrl+O goes through the window's key handling, which consumes the queued open answer.
        QTest::keyClick(h.App().Frame(), Qt::Key_O, Qt::ControlModifier);
        testing::Settle();
        // Each case adds one document and exactly one message naming the file, the line and
        // column, and what was skipped.
        ASSERT_EQ(h.App().GetDocumentCount(), documents + 1) << "the score opens: " << h.ui.LastText();
        ASSERT_EQ(h.ui.Messages().size(), before + 1) << "one message";
        const std::string text = h.ui.LastText();
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.where), std::string::npos) << text;
        EXPECT_NE(text.find(c.what), std::string::npos) << text;
        // The notes around the spot are in the score.
        std::vector<int> pitches;
        // Notes are gathered from the newest document only, the one this case opened.
        for (const auto& staff : h.App().Documents().back()->Score()->m_staffs) {
            for (const auto& bar : staff->m_bars) {
                for (const auto& note : bar->m_notes) pitches.push_back(note->m_pitch);
            }
        }
        EXPECT_EQ(pitches, c.pitches);
    }
}

// A MusicXML file from MuseScore 3 opened with Ctrl+O: its tempo mark over
// the first system (a title line) and one inside the music (a note's text)
// read "\u2669 = 90" and "\u2669. = 60", not the names of the symbols
// MuseScore wrote into them ("metNoteQuarterUp = 90").
TEST_F(ForeignOpenTest, ATempoMarkWrittenByMuseScoreReadsAsItsNotes) {
    const std::string tempo = "<direction placement=\"above\"><direction-type><words font-weight=\"bold\">"
                              "&lt;sym&gt;metNoteQuarterUp&lt;/sym&gt; = 90</words></direction-type>"
                              "<sound tempo=\"90\"/></direction>";
    const std::string slower = "<direction placement=\"above\"><direction-type><words>"
                               "&lt;sym&gt;metNoteQuarterUp&lt;/sym&gt;&lt;sym&gt;metAugmentationDot&lt;/sym&gt; = 60"
                               "</words></direction-type></direction>";
    const std::string note = "<note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration>"
                             "<type>quarter</type></note>";
    const std::filesystem::path file = h.folder / "From MuseScore.musicxml";
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.1\"><identification>"
           "<encoding><software>MuseScore 3.2.3</software></encoding></identification><part-list>"
           "<score-part id=\"P1\"><part-name>Bagpipe</part-name></score-part></part-list><part id=\"P1\">"
           "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>2</fifths></key><time>"
           "<beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
        << tempo << note << note << "</measure><measure number=\"2\">" << note << slower << note
        << "</measure></part></score-partwise>";
    ASSERT_TRUE(h.Start({}));
    MainFrame* window = testing::ShowActiveMainWindow(h);
    h.dialogs.openAnswers.push_back({file.string()});
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    testing::Settle();
    ASSERT_EQ(h.App().GetDocumentCount(), 1) << h.ui.LastText();
    std::string titles;
    std::vector<std::string> noteTexts;
    for (const auto& staff : h.App().ActiveDocument()->Score()->m_staffs) {
        // Title, category and composer of every staff are joined, so the first tempo mark must be
        // the only text in those fields.
        titles += staff->m_titleText + staff->m_categoryText + staff->m_composerText;
        for (const auto& bar : staff->m_bars) {
            for (const auto& n : bar->m_notes) {
                // Only notes carrying text count; the second tempo mark must land on exactly one
                // of them.
                if (!n->m_text.empty()) noteTexts.push_back(n->m_text.str());
            }
        }
    }
    EXPECT_EQ(titles, "\u2669 = 90");
    ASSERT_EQ(noteTexts.size(), 1u);
    EXPECT_NE(noteTexts[0].find("\u2669. = 60"), std::string::npos) << noteTexts[0];
}

// A damaged score whose class name is read with its length word hands the
// reader 33 KB of binary as the name: it is refused in one short message
// that quotes a printable excerpt of the name, and nothing opens.
TEST_F(ForeignOpenTest, AScoreWithALongBinaryClassNameIsRefusedInAShortPrintableMessage) {
    CVantraDoc tune;
    const std::array<std::uint16_t, 10> grace{};
    // A small score is built in memory through the BWW import, then WithLongClassName writes it
    // out with the damaged class name.
    ASSERT_TRUE(BagpipeDocumentImport::Import(tune, "bww", "& sharpf sharpc 2_4 LA_4 B_4 !I\n", grace).Ok());
    const std::string damaged = testing::WithLongClassName(tune);
    ASSERT_FALSE(damaged.empty());
    const std::filesystem::path file = h.folder / "damaged.vt3";
    std::ofstream(file, std::ios::binary) << damaged;
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->show();
    h.dialogs.openAnswers.push_back({file.string()});
    QTest::keyClick(h.App().Frame(), Qt::Key_O, Qt::ControlModifier);
    testing::Settle();
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
    const std::string text = h.ui.LastText();
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("unknown class \""), std::string::npos) << text.substr(0, 300);
    // The message may be at most 200 characters longer than the file's path, so the 33 KB name
    // cannot be quoted whole.
    EXPECT_LT(text.size(), file.string().size() + 200) << text.substr(0, 300);
    // Counts bytes below 0x20 other than newline; where char is signed, bytes from 0x80 up are
    // negative and not counted, so UTF-8 text passes.
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return c >= 0 && c < 0x20 && c != '\n'; }),
              0)
        << "no control byte in the message";
}

TEST_F(ForeignOpenTest, BrokenFileIsReportedAndNothingOpens) {
    const std::filesystem::path bad = h.folder / "broken.vt3";
    // A text file with a native extension, so the native reader is the one that fails.
    std::ofstream(bad) << "this is not a score";
    ASSERT_TRUE(h.Start({}));
    EXPECT_EQ(h.App().OpenDocumentFile(bad.string()), nullptr);
    EXPECT_EQ(h.App().GetDocumentCount(), 0);
    EXPECT_NE(h.ui.LastText().find("broken.vt3"), std::string::npos);
    // A file that failed to open is not added to the recent list.
    EXPECT_TRUE(h.App().RecentFiles().IsEmpty());
}

}  // namespace
}  // namespace vantra

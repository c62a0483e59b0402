/*
 * Tests the file type notice in two ways: first the dialog alone, then inside the application's
 * Save As. On its own, the dialog is checked for its texts, its single default OK button and its
 * cleared box, and Ask's answer is checked for each of the four ways the dialog can end. In the
 * application, AppHarness scripts the save dialog's answers and the notice's answers and counts
 * how often the notice is shown. With these, the tests check which filters and typed extensions
 * bring the notice up, and that only OK with the box ticked writes the setting off. They also
 * check that the file is written whatever the answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/FileTypeNoticeDialog.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

using testing::AppHarness;

// Runs act on the notice dialog as soon as it is shown (from the event
// loop of its exec), so that nothing waits for a person.
void WhenNoticeShows(std::function<void(FileTypeNoticeDialog&)> act) {
    // The zero-delay timer fires only once an event loop runs, which is the loop inside the
    // dialog's exec. So it must be queued before the call that blocks; if no visible notice is
    // found, nothing ends the exec.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<FileTypeNoticeDialog*>(w);
            // Only a shown dialog counts, so a notice that was built but never shown is passed
            // over.
            if (dialog && dialog->isVisible()) act(*dialog);
        }
    });
}

void PressEscape(QDialog& dialog) {
    // QDialog takes Escape as reject, so this ends the dialog the way the window's Escape key
    // would.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
}

QStringList LabelTexts(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Empty labels are skipped, so the three notice texts can be indexed in child order.
        if (!label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

TEST(FileTypeNoticeDialogTest, ShowsTheNoticeTextsWithOkAsDefaultAndTheBoxClear) {
    FileTypeNoticeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "File Type Deprecation");
    const QStringList texts = LabelTexts(dialog);
    // ASSERT rather than EXPECT, so the indexing below never reads past the list.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0].toStdString(), FileTypeNotice::kMessage);
    EXPECT_EQ(texts[1], "We recommend that you switch to using the default VT3 format.");
    // The ampersand shows once, as a plain character.
    EXPECT_EQ(texts[2], "Reading ABC & VTM format will continue to be supported however.");
    EXPECT_EQ(dialog.DoNotTellBox()->text(), "Do not tell me this again.");
    EXPECT_FALSE(dialog.DoNotTellBox()->isChecked());
    EXPECT_EQ(dialog.OkButton()->text(), "OK");
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    // OK is the only button: the notice offers no way to stop the save.
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
}

// The name becomes the instantiated test's suffix. When tick is set, the box is clicked before the
// dialog ends; escape chooses Escape over OK.
struct DialogCase {
    const char* name;
    bool tick;
    bool escape;
    FileTypeNoticeAnswer expected;
};

class FileTypeNoticeAnswerTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(FileTypeNoticeAnswerTest, AnswerFollowsHowTheDialogEnded) {
    const DialogCase c = GetParam();
    WhenNoticeShows([c](FileTypeNoticeDialog& dialog) {
        if (c.tick) dialog.DoNotTellBox()->click();
        if (c.escape) {
            PressEscape(dialog);
        } else {
            dialog.OkButton()->click();
        }
    });
    // Blocks in exec until the act queued above ends the dialog; the parent is null because no
    // main window exists here.
    const FileTypeNoticeAnswer answer = FileTypeNoticeDialog::Ask(nullptr);
    EXPECT_EQ(answer.ok, c.expected.ok);
    EXPECT_EQ(answer.doNotTellAgain, c.expected.doNotTellAgain);
    // TurnsOff holds only for OK with the box ticked. EscapeTicked, for example, answers {false,
    // true} and leaves the notice on.
    EXPECT_EQ(FileTypeNotice::TurnsOff(answer), c.expected.ok && c.expected.doNotTellAgain);
}

INSTANTIATE_TEST_SUITE_P(Endings, FileTypeNoticeAnswerTest,
                         ::testing::Values(DialogCase{"OkTicked", true, false, {true, true}},
                                           DialogCase{"OkClear", false, false, {true, false}},
                                           DialogCase{"EscapeTicked", true, true, {false, true}},
                                           DialogCase{"EscapeClear", false, true, {false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The notice in the application: Save As with the save dialog's filter
// (0 and 1 VT3, 2 .vtm, 3 ABC, 4 MusicXML).
class FileTypeNoticeAppTest : public ::testing::Test {
protected:
    static constexpr int kVtm = 2;
    static constexpr int kAbc = 3;

    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
    AppDocument* Start() {
        EXPECT_TRUE(h.Start({}));
        return h.App().NewDocument(DocumentKind::Score);
    }
    void SaveAs(const std::string& name, int filter) {
        // A scripted answer of the full path and filter index, taken by the next Save As dialog.
        h.dialogs.saveAnswers.push_back({(h.folder / name).string(), filter});
        h.App().ExecuteCommand(appcmd::kFileSaveAs);
    }
    // The notice's setting as text: "1" while it is on, "0" once it is turned off.
    std::string Setting10() { return h.App().Settings().GetSettingString(FileTypeNotice::kSetting); }

    AppHarness h;
};

TEST_F(FileTypeNoticeAppTest, ShowsOnlyBeforeVtmAndAbcSaves) {
    Start();
    const struct {
        int filter;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {kVtm, true}, {kAbc, true}, {4, false}};
    for (const auto& c : cases) {
        // Counting the difference keeps the earlier saves in the loop from affecting each case.
        const int before = h.noticesShown;
        SaveAs("Tune" + std::to_string(c.filter), c.filter);
        EXPECT_EQ(h.noticesShown - before, c.shown ? 1 : 0) << "filter " << c.filter;
    }
}

TEST_F(FileTypeNoticeAppTest, OkWithTheBoxTickedTurnsItOffAndTheSaveGoesOn) {
    AppDocument* doc = Start();
    h.noticeAnswers.push_back({true, true});
    SaveAs("Old", kVtm);
    EXPECT_EQ(h.noticesShown, 1);
    EXPECT_EQ(Setting10(), "0");
    EXPECT_TRUE(std::filesystem::exists(h.folder / "Old.vtm"));
    EXPECT_EQ(doc->Score()->GetSaveType(), SaveType::Legacy);
    // Once the setting is "0", neither ABC nor .vtm saves bring the notice up again, so the count
    // stays at 1.
    SaveAs("Again", kAbc);
    SaveAs("Older", kVtm);
    EXPECT_EQ(h.noticesShown, 1);
}

TEST_F(FileTypeNoticeAppTest, AnyOtherAnswerLeavesItOnAndNeverStopsTheSave) {
    Start();
    // The three answers other than OK with the box ticked, each tried on a save of its own.
    const FileTypeNoticeAnswer answers[] = {{true, false}, {false, true}, {false, false}};
    int shown = 0;
    for (const FileTypeNoticeAnswer& answer : answers) {
        h.noticeAnswers.push_back(answer);
        const std::string name = "Old" + std::to_string(shown);
        SaveAs(name, kVtm);
        // Every one of them shows the notice once more: the counts go 1, 2, 3.
        EXPECT_EQ(h.noticesShown, ++shown);
        EXPECT_EQ(Setting10(), "1");
        EXPECT_TRUE(std::filesystem::exists(h.folder / (name + ".vtm")));
    }
}

TEST_F(FileTypeNoticeAppTest, TurnedOffInTheSettingsItNeverShows) {
    // Set before Start, so the application reads the off setting when it starts.
    h.settings = {{FileTypeNotice::kSetting, "0"}};
    Start();
    SaveAs("Old", kVtm);
    SaveAs("Tune", kAbc);
    EXPECT_EQ(h.noticesShown, 0);
    EXPECT_TRUE(std::filesystem::exists(h.folder / "Old.vtm"));
}

// A name typed with the extension of a type the program writes chooses
// that type, whatever type the dialog's list shows, with the notice that
// choosing it in the list gives; the name keeps its extension. A name with
// no extension, or one of no such type, gets the listed type's.
TEST_F(FileTypeNoticeAppTest, ATypedExtensionChoosesItsType) {
    AppDocument* doc = Start();
    const struct {
        const char* typed;
        int filter;
        const char* written;
        SaveType type;
        bool notice;
    } cases[] = {
        {"march.abc", 0, "march.abc", SaveType::Abc, true},
        {"Reel.ABC", 0, "Reel.ABC", SaveType::Abc, true},
        {"jig.xml", 0, "jig.xml", SaveType::MusicXml, false},
        {"old.vtm", 1, "old.vtm", SaveType::Legacy, true},
        {"strath.vt3", kAbc, "strath.vt3", SaveType::Current, false},
        {"slow air", kAbc, "slow air.abc", SaveType::Abc, true},
        {"notes.txt", 0, "notes.txt.vt3", SaveType::Current, false},
    };
    // For example, "slow air" with the ABC filter is written as "slow air.abc" with the notice,
    // and "notes.txt" with filter 0 becomes "notes.txt.vt3" with no notice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = h.noticesShown;
        SaveAs(c.typed, c.filter);
        EXPECT_TRUE(std::filesystem::exists(h.folder / c.written));
        // Where the typed name is kept, no second file may appear with the default extension
        // added.
        if (std::string(c.written) == c.typed) {
            EXPECT_FALSE(std::filesystem::exists(h.folder / (std::string(c.typed) + ".vt3")));
        }
        EXPECT_EQ(doc->Score()->GetSaveType(), c.type);
        EXPECT_EQ(h.noticesShown - before, c.notice ? 1 : 0);
    }
    const std::string abc = testing::ReadAll(h.folder / "march.abc");
    // X: is the field an ABC tune begins with, so finding it shows that the file holds ABC and not
    // VT3 under an .abc name.
    EXPECT_NE(abc.find("X:"), std::string::npos) << "march.abc is written as ABC";
}

// Without a scripted answer the application shows its own dialog, over
// the main window.
TEST_F(FileTypeNoticeAppTest, TheApplicationShowsItsDialogAndTakesItsAnswer) {
    // With no scripted answers, the harness lets the application show its real
    // FileTypeNoticeDialog.
    h.realNoticeDialog = true;
    Start();
    QWidget* parent = nullptr;
    WhenNoticeShows([&parent](FileTypeNoticeDialog& dialog) {
        parent = dialog.parentWidget();
        dialog.DoNotTellBox()->click();
        dialog.OkButton()->click();
    });
    SaveAs("Old", kVtm);
    EXPECT_EQ(parent, static_cast<QWidget*>(h.App().Frame()));
    EXPECT_EQ(Setting10(), "0");
    EXPECT_TRUE(std::filesystem::exists(h.folder / "Old.vtm"));
    // The harness's count covers only scripted answers, so it stays at 0 while the real dialog
    // does the work.
    EXPECT_EQ(h.noticesShown, 0);
}

}  // namespace
}  // namespace vantra

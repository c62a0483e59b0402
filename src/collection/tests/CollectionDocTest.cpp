/*
 * Tests of CCollectionDoc saving, opening, exporting, importing and prompting, driven through a
 * FakeChooser that answers file dialogs and a MemorySettingsStore that keeps the MusicFile
 * setting. Most tests start from MakeSavedCollection, which saves five rows with different kinds
 * of Musicfile values into Music/Tunes.col and leaves one dialog question recorded. They check
 * file and document state after success, cancel and failure, and compare resolved score paths so
 * that rewritten relative values are judged by the file they name.
 */
#include "TempFolder.h"
#include "collection/CCollectionDoc.h"
#include "collection/CollectionFile.h"
#include "collection/CollectionLines.h"
#include "collection/TabTextFile.h"
#include "platform/GzipFile.h"
#include "platform/ScriptedUiServices.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

using namespace std::string_literals;

// Answers file dialogs from a list and records what they were asked.
class FakeChooser {
public:
    // Answers are used first in, first out, one per question.
    void Answer(std::optional<std::filesystem::path> path) { m_answers.push_back(std::move(path)); }

    ColFileChooser Function() {
        return [this](ColSaveMode mode, const std::string& proposed) -> std::optional<std::filesystem::path> {
            // Every question is recorded, even when no answer is left.
            m_asked.push_back({mode, proposed});
            // Running out of answers acts like the user cancelling.
            if (m_answers.empty()) return std::nullopt;
            auto answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        };
    }

    struct Question {
        ColSaveMode mode;
        std::string proposed;
    };
    // Public so tests can check how many dialogs were shown and what they proposed.
    std::vector<Question> m_asked;

private:
    std::vector<std::optional<std::filesystem::path>> m_answers;
};

class CollectionDocTest : public testing::Test {
protected:
    // Gives the document a store so saves and exports can record the MusicFile setting checked
    // below.
    void SetUp() override { m_doc.SetSettingsStore(&m_settings); }

    // A collection saved at Music/Tunes.col with tunes linked in every way a
    // file can link them.
    void MakeSavedCollection() {
        // An absolute path outside the collection folder, on the same root.
        const std::string outside = (m_folder / "Elsewhere/Hornpipe.vt3").string();
        CollectionModel& model = m_doc.Model();
        model.AddRecord({"JIG", "6/8", "Jig", "Trad", 2, "Jig.vt3", false, "", ""});
        // Backslash separators, a set check and a user value.
        model.AddRecord({"REEL", "2/2", "Reel", "", 4, "Reels\\Reel1.vt3", true, "u", ""});
        // Climbs out of the collection folder.
        model.AddRecord({"MARCH", "2/4", "Up", "", 4, "../Pipes/Set.vt3", false, "", ""});
        model.AddRecord({"HORNPIPE", "2/4", "Far", "", 2, outside, false, "", ""});
        // No music file, so no score path.
        model.AddRecord({"AIR", "3/4", "No file", "", 1, "", false, "", ""});
        m_doc.SetTitle("Collection1");
        // Queued so the Save As of the untitled collection gets a path; this leaves one entry in
        // m_asked.
        m_chooser.Answer(m_folder / "Music/Tunes.col");
        // The folder must exist, or the save fails as CancelledOrFailedSaveChangesNothing shows.
        std::filesystem::create_directories(m_folder / "Music");
        ASSERT_TRUE(m_doc.DoSave("", true, m_chooser.Function()));
    }

    // The resolved score file of each record, so links can be compared across folders whatever
    // their spelling.
    std::vector<std::optional<std::filesystem::path>> ScorePaths(const CCollectionDoc& doc) const {
        std::vector<std::optional<std::filesystem::path>> paths;
        for (const auto& record : doc.Model().Records()) paths.push_back(doc.ScorePathOf(*record));
        return paths;
    }

    static std::vector<std::string> RowLines(const CCollectionDoc& doc) {
        return doc.Model().RecordsToLines(false);
    }

    test::TempFolder m_folder;
    MemorySettingsStore m_settings;
    FakeChooser m_chooser;
    CCollectionDoc m_doc;
};

TEST_F(CollectionDocTest, SaveAsIntoAnotherFolderKeepsEveryLink) {
    MakeSavedCollection();
    const auto before = ScorePaths(m_doc);
    // "Jig.vt3" resolves against Music; "../Pipes/Set.vt3" climbs to m_folder/Pipes.
    ASSERT_EQ(before[0]->generic_string(), (m_folder / "Music/Jig.vt3").generic_string());
    ASSERT_EQ(before[2]->generic_string(), (m_folder / "Pipes/Set.vt3").generic_string());

    const auto target = m_folder / "Other/Deep/Copy.col";
    std::filesystem::create_directories(target.parent_path());
    m_chooser.Answer(target);
    std::string error;
    ASSERT_TRUE(m_doc.DoSave("", true, m_chooser.Function(), &error)) << error;

    EXPECT_EQ(m_doc.GetPathName(), target);
    EXPECT_EQ(m_doc.GetTitle(), "Copy.col");
    EXPECT_EQ(ScorePaths(m_doc), before);
    // Values are rewritten for a folder two levels below m_folder, so "Jig.vt3" becomes
    // "../../Music/Jig.vt3".
    EXPECT_EQ(m_doc.Model().Records()[0]->m_musicFile, "../../Music/Jig.vt3");
    // Backslashes become "/" in the rewritten value.
    EXPECT_EQ(m_doc.Model().Records()[1]->m_musicFile, "../../Music/Reels/Reel1.vt3");

    // A fresh document must resolve the stored values to the same files.
    CCollectionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(target, &error)) << error;
    EXPECT_EQ(ScorePaths(reopened), before);
}

TEST_F(CollectionDocTest, SavedAndReopenedIsEqual) {
    MakeSavedCollection();
    // Layout changes that must survive the save and the reopen.
    m_doc.Model().Layout().m_groupOrder = {2};
    m_doc.Model().Layout().m_columns[4].m_width = 99;
    std::string error;
    ASSERT_TRUE(m_doc.DoFileSave(m_chooser.Function(), &error)) << error;
    // The single recorded question is the one from MakeSavedCollection.
    EXPECT_TRUE(m_chooser.m_asked.size() == 1) << "a save to an existing file asks nothing";

    CCollectionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(m_doc.GetPathName(), &error)) << error;
    EXPECT_EQ(RowLines(reopened), RowLines(m_doc));
    EXPECT_EQ(reopened.Model().Layout(), m_doc.Model().Layout());
    // The reopened title carries no modified mark.
    EXPECT_EQ(reopened.GetTitle(), "Tunes.col");
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_TRUE(reopened.Model().Selection().empty());
}

TEST_F(CollectionDocTest, FirstTuneNamingCategoryAndTitleIsARowNotAHeader) {
    // The title mentions both category and title; the row must still be read back as a row.
    m_doc.Model().AddRecord({"SONG", "3/4", "Title of the Category", "", 1, "s.vt3", false, "", ""});
    m_doc.Model().AddRecord({"JIG", "6/8", "J", "", 1, "j.vt3", false, "", ""});
    std::string error;
    // No answer is queued, so a save to a given path needs no dialog answer.
    ASSERT_TRUE(m_doc.DoSave((m_folder / "Odd.col").string(), true, m_chooser.Function(), &error)) << error;
    // Checks the rows rebuilt by the save itself, before any reopening.
    ASSERT_EQ(m_doc.Model().RecordCount(), 2u) << "rows made again after the save";
    CCollectionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(m_folder / "Odd.col", &error)) << error;
    EXPECT_EQ(RowLines(reopened), RowLines(m_doc));
    EXPECT_EQ(reopened.Model().RecordCount(), 2u);
}

TEST_F(CollectionDocTest, PlainFileOpens) {
    // A lower-case category and a backslash relative path.
    const std::string row = "reel\t2/4\tT\tC\t3\tReels\\R.vt3\t1\t\t";
    const auto path =
        m_folder.WriteFile("Old/Plain.col", CollectionFile::Encode(CollectionLayout::Default(), {row}));
    std::string error;
    ASSERT_TRUE(m_doc.OnOpenDocument(path, &error)) << error;
    ASSERT_EQ(m_doc.Model().RecordCount(), 1u);
    // Categories are upper-cased when read.
    EXPECT_EQ(m_doc.Model().Records()[0]->m_category, "REEL");
    // The relative value resolves against Old, the folder the file was opened from.
    EXPECT_EQ(m_doc.ScorePathOf(*m_doc.Model().Records()[0])->generic_string(),
              (m_folder / "Old/Reels/R.vt3").generic_string());
}

struct CorruptCase {
    const char* name;
    std::string bytes;  // empty: no file at all
};

class CorruptFileTest : public CollectionDocTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, GivesAClearErrorAndLeavesTheDocumentUnchanged) {
    MakeSavedCollection();
    // State a failed open must leave alone: selection, modified mark, path, title, layout and
    // rows.
    m_doc.Model().SetSelection({m_doc.Model().Records()[1].get()});
    m_doc.SetModifiedFlag(true);
    const auto pathBefore = m_doc.GetPathName();
    const auto titleBefore = m_doc.GetTitle();
    const auto layoutBefore = m_doc.Model().Layout();
    const auto linesBefore = RowLines(m_doc);
    // Record identity is kept to prove the rows are not rebuilt.
    const CCollectionRecord* firstBefore = m_doc.Model().Records()[0].get();

    const std::string bytes = GetParam().bytes;
    // Nothing is written for the missing case, so the open sees a path with no file.
    const auto bad = bytes.empty() ? m_folder / "Missing.col" : m_folder.WriteFile("Bad.col", bytes);
    std::string error;
    EXPECT_FALSE(m_doc.OnOpenDocument(bad, &error));
    // The message names the file and adds a reason more than 30 characters long.
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    EXPECT_GT(error.size(), bad.string().size() + 30) << "the reason is given: " << error;

    EXPECT_EQ(m_doc.GetPathName(), pathBefore);
    EXPECT_EQ(m_doc.GetTitle(), titleBefore);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.Model().Layout(), layoutBefore);
    EXPECT_EQ(RowLines(m_doc), linesBefore);
    EXPECT_EQ(m_doc.Model().Records()[0].get(), firstBefore);
    ASSERT_EQ(m_doc.Model().Selection().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptFileTest,
                         testing::Values(CorruptCase{"Missing", ""},
                                         CorruptCase{
                                             "BrokenGzip",
                                             "\x1f\x8b\x08\0\0\0\0\0\0\x03garbage that is not deflate data"s},
                                         CorruptCase{"CutGzip", "\x1f\x8b\x08\0\0\0\0\0\0\x03"s},
                                         CorruptCase{"DamagedLayout", "\0\0\0\0VCLS\x01\0\xFF\0\0\0\x02"s},
                                         CorruptCase{"NotACollection",
                                                     "\x7f"
                                                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0"s}),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(CollectionDocTest, TitleMarkFollowsTheModifiedState) {
    m_doc.SetPathName("/Music/Tunes.col");
    m_doc.SetModifiedFlag(true);
    // Setting the flag twice still gives one mark.
    m_doc.SetModifiedFlag(true);
    EXPECT_EQ(m_doc.GetTitle(), "* Tunes.col");
    m_doc.SetModifiedFlag(false);
    EXPECT_EQ(m_doc.GetTitle(), "Tunes.col");
    EXPECT_FALSE(m_doc.IsModified());

    CCollectionDoc untitled;
    untitled.SetModifiedFlag(true);
    EXPECT_FALSE(untitled.IsModified()) << "no title, no modified state";

    // In keyboard-map mode the modified flag is ignored.
    m_doc.LeaveCollectionMode();
    m_doc.SetModifiedFlag(true);
    EXPECT_EQ(m_doc.GetTitle(), "Tunes.col");
    EXPECT_FALSE(m_doc.IsModified());
    m_chooser.Answer(m_folder / "x.col");
    // An answer is queued, yet the chooser is never asked.
    EXPECT_FALSE(m_doc.DoSave("", true, m_chooser.Function())) << "the keyboard map is never saved";
    EXPECT_TRUE(m_chooser.m_asked.empty());
}

TEST_F(CollectionDocTest, SaveAsOfAnUntitledCollectionProposesTheNameWithoutMark) {
    m_doc.SetTitle("Collection1");
    m_doc.Model().AddRecord({"JIG", "6/8", "J", "", 1, "", false, "", ""});
    m_doc.SetModifiedFlag(true);
    ASSERT_EQ(m_doc.GetTitle(), "* Collection1");
    // A name without an extension; the save adds ".col".
    m_chooser.Answer(m_folder / "Mine");
    std::string error;
    ASSERT_TRUE(m_doc.DoFileSave(m_chooser.Function(), &error)) << error;
    ASSERT_EQ(m_chooser.m_asked.size(), 1u);
    EXPECT_EQ(m_chooser.m_asked[0].mode, kColSaveAs);
    // The proposed name is the title without its "* " mark.
    EXPECT_EQ(m_chooser.m_asked[0].proposed, "Collection1");
    EXPECT_EQ(m_doc.GetTitle(), "Mine.col");
    EXPECT_FALSE(m_doc.IsModified());
    // A successful save records the file in the MusicFile setting.
    EXPECT_EQ(m_settings.GetString("Settings", "MusicFile"), (m_folder / "Mine.col").string());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Mine.col"));
}

TEST_F(CollectionDocTest, SaveToAMissingFileAsksForAName) {
    // A path where no file exists.
    m_doc.SetPathName(m_folder / "Gone.col");
    m_chooser.Answer(std::nullopt);
    // The save turns into Save As, and the cancel makes it fail.
    EXPECT_FALSE(m_doc.DoFileSave(m_chooser.Function()));
    ASSERT_EQ(m_chooser.m_asked.size(), 1u);
    EXPECT_EQ(m_chooser.m_asked[0].proposed, (m_folder / "Gone.col").string()) << "the file in hand, in its folder";
}

TEST_F(CollectionDocTest, CancelledOrFailedSaveChangesNothing) {
    MakeSavedCollection();
    // Removed so the test can show that no failed save writes the setting.
    m_settings.DeleteEntry("Settings", "MusicFile");
    m_doc.SetModifiedFlag(true);
    const std::string fileBefore = test::TempFolder::ReadFile(m_doc.GetPathName());
    const CCollectionRecord* first = m_doc.Model().Records()[0].get();

    // Pre-filled to show that a cancel clears the error text.
    std::string error = "stale";
    m_chooser.Answer(std::nullopt);
    EXPECT_FALSE(m_doc.DoSave("", true, m_chooser.Function(), &error));
    EXPECT_EQ(error, "") << "a cancel is no error";

    // The chosen folder does not exist, so the write fails and the error names it.
    m_chooser.Answer(m_folder / "No such folder/x.col");
    EXPECT_FALSE(m_doc.DoSave("", true, m_chooser.Function(), &error));
    EXPECT_NE(error.find("No such folder"), std::string::npos) << error;

    // A given path below an existing file: no dialog, and the write cannot succeed.
    EXPECT_FALSE(
        m_doc.DoSave((m_folder / "Music/Tunes.col/inside.col").string(), true, m_chooser.Function(), &error));

    // After all three failures the document, the setting and the file on disk are as before.
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetPathName(), m_folder / "Music/Tunes.col");
    EXPECT_EQ(m_doc.Model().Records()[0].get(), first);
    EXPECT_FALSE(m_settings.GetString("Settings", "MusicFile").has_value());
    EXPECT_EQ(test::TempFolder::ReadFile(m_doc.GetPathName()), fileBefore);
}

TEST_F(CollectionDocTest, ExportWritesHeaderAndRowsAndLeavesTheDocumentAlone) {
    MakeSavedCollection();
    // Swapping the first and third columns puts Title before Category in the exported fields.
    std::swap(m_doc.Model().Layout().m_columns[0], m_doc.Model().Layout().m_columns[2]);
    m_doc.SetModifiedFlag(true);
    const auto target = m_folder / "Export/tunes.txt";
    std::filesystem::create_directories(target.parent_path());
    m_chooser.Answer(target);
    std::string error;
    ASSERT_TRUE(m_doc.Export(m_chooser.Function(), &error)) << error;

    EXPECT_EQ(m_chooser.m_asked.back().mode, kColExport);
    // The proposed name is the collection path with ".txt".
    EXPECT_EQ(m_chooser.m_asked.back().proposed, (m_folder / "Music/Tunes.txt").string());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTitle(), "* Tunes.col");
    EXPECT_EQ(m_doc.GetPathName(), m_folder / "Music/Tunes.col");
    // Export records its text file in the MusicFile setting but keeps path, title and modified
    // state.
    EXPECT_EQ(m_settings.GetString("Settings", "MusicFile"), target.string());

    const std::vector<std::string> written = TabTextFile::Read(target);
    // One header line and five rows.
    ASSERT_EQ(written.size(), 6u);
    // The header lists the fields in the swapped display order, each caption led by "<".
    EXPECT_EQ(written[0],
              "<Title\t<Signature\t<Category\t<Composer\t<Parts\t<Musicfile\t<Check\t<User1\t<User2");
    EXPECT_EQ(written[1], "Jig\t6/8\tJIG\tTrad\t2\t../Music/Jig.vt3\t0\t\t") << "named from the text's folder";

    // The exported text imports into another collection as the same rows
    // naming the same tunes, not selected because they follow a header.
    CCollectionDoc other;
    other.SetTitle("Collection2");
    m_chooser.Answer(target);
    ASSERT_TRUE(other.Import(m_chooser.Function(), &error)) << error;
    EXPECT_EQ(m_chooser.m_asked.back().mode, kColImport);
    ASSERT_EQ(other.Model().RecordCount(), m_doc.Model().RecordCount());
    for (size_t i = 0; i < other.Model().RecordCount(); ++i) {
        CCollectionRecord imported = *other.Model().Records()[i];
        // Music file values may differ because they are spelled for another folder; the resolved
        // paths are compared instead.
        imported.m_musicFile = m_doc.Model().Records()[i]->m_musicFile;
        EXPECT_EQ(imported, *m_doc.Model().Records()[i]) << "row " << i;
    }
    EXPECT_EQ(ScorePaths(other), ScorePaths(m_doc));
    EXPECT_TRUE(other.Model().Selection().empty());
    EXPECT_TRUE(other.IsModified());
}

TEST_F(CollectionDocTest, ImportOfPlainLinesSelectsThem) {
    m_doc.SetTitle("Collection1");
    // One existing row, so the imported rows become the second and third.
    m_doc.Model().AddRecord({"JIG", "6/8", "Old", "", 1, "", false, "", ""});
    // Windows-1252 text with CR LF line ends, a blank line and a short line.
    const auto text = m_folder.WriteFile("in.txt",
                                         "reel\t2/4\tCaf\xE9\tX\t3\tr.vt3\t0\t\t\r\n\r\nshort\tline\r\n"
                                         "march\t2/4\tM\t\t4\tm.vt3\t1\t\t\r\n");
    m_chooser.Answer(text);
    std::string error;
    ASSERT_TRUE(m_doc.Import(m_chooser.Function(), &error)) << error;
    // The short line and the blank line give no rows.
    ASSERT_EQ(m_doc.Model().RecordCount(), 3u);
    // The Windows-1252 byte is read as é.
    EXPECT_EQ(m_doc.Model().Records()[1]->m_title, "Café");
    const auto& selection = m_doc.Model().Selection();
    // Only the imported rows are selected, in file order.
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0], m_doc.Model().Records()[1].get());
    EXPECT_EQ(selection[1], m_doc.Model().Records()[2].get());
    EXPECT_TRUE(m_doc.IsModified());

    // A file that does not exist: the import fails, names it and adds no row.
    m_chooser.Answer(m_folder / "absent.txt");
    EXPECT_FALSE(m_doc.Import(m_chooser.Function(), &error));
    EXPECT_NE(error.find("absent.txt"), std::string::npos);
    EXPECT_EQ(m_doc.Model().RecordCount(), 3u);
}

TEST_F(CollectionDocTest, DeleteRemovesExactlyTheGivenRecords) {
    CollectionModel& model = m_doc.Model();
    std::vector<CCollectionRecord*> added;
    // Four records with equal content, so removal must go by pointer.
    for (int i = 0; i < 4; ++i)
        added.push_back(model.AddRecord({"JIG", "6/8", "Same title", "", 1, "", false, "", ""}));
    // The selection holds a record that will be removed and two that stay.
    model.SetSelection({added[0], added[1], added[3]});
    model.RemoveRecords({added[0], added[2]});
    ASSERT_EQ(model.RecordCount(), 2u);
    EXPECT_EQ(model.Records()[0].get(), added[1]);
    EXPECT_EQ(model.Records()[1].get(), added[3]);
    // Removed records leave the selection; the others keep their order.
    EXPECT_EQ(model.Selection(), (std::vector<CCollectionRecord*>{added[1], added[3]}));
    model.RemoveRecords({added[0]});  // already gone: nothing happens
    EXPECT_EQ(model.RecordCount(), 2u);
}

TEST_F(CollectionDocTest, SaveModifiedAsksAndActsOnTheAnswer) {
    ScriptedUiServices ui;
    MakeSavedCollection();
    // An unmodified document needs no question and counts as handled.
    EXPECT_TRUE(m_doc.SaveModified(ui, m_chooser.Function()));
    EXPECT_TRUE(ui.Messages().empty()) << "nothing to ask about";

    m_doc.Model().Records()[0]->m_parts = 7;
    m_doc.SetModifiedFlag(true);
    // One answer per SaveModified call below: cancel, then no, then yes.
    ui.QueueAnswers({IDCANCEL, IDNO, IDYES});
    // Cancel stops the close.
    EXPECT_FALSE(m_doc.SaveModified(ui, m_chooser.Function()));
    EXPECT_EQ(ui.LastText(), "Save changes to Tunes.col?");
    // No allows the close without saving, so the document stays modified.
    EXPECT_TRUE(m_doc.SaveModified(ui, m_chooser.Function()));
    EXPECT_TRUE(m_doc.IsModified());
    // Yes saves to the existing path; no answer is queued, so no dialog is needed.
    EXPECT_TRUE(m_doc.SaveModified(ui, m_chooser.Function()));
    EXPECT_FALSE(m_doc.IsModified());

    CCollectionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(m_doc.GetPathName()));
    // The saved file holds the changed part count.
    EXPECT_EQ(reopened.Model().Records()[0]->m_parts, 7);
}

TEST_F(CollectionDocTest, SaveModifiedOfAnUntitledCollectionStopsWhenSaveAsIsCancelled) {
    ScriptedUiServices ui;
    m_doc.SetTitle("Collection3");
    m_doc.SetModifiedFlag(true);
    ui.QueueAnswer(IDYES);
    m_chooser.Answer(std::nullopt);
    // Yes leads to Save As for the untitled collection, and the cancelled dialog stops the close.
    EXPECT_FALSE(m_doc.SaveModified(ui, m_chooser.Function()));
    EXPECT_EQ(ui.LastText(), "Save changes to Collection3?");
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(CollectionDocTest, TransferDataHoldsAbsoluteLinks) {
    MakeSavedCollection();
    const auto& records = m_doc.Model().Records();
    // Rows 1 and 4: a relative backslash value and an empty one.
    const std::string data = m_doc.TransferData({records[1].get(), records[4].get()});
    const std::string folder = (m_folder / "Music").generic_string();
    // The relative value becomes absolute from the Music folder, the empty value stays empty, the
    // check shows as 1, each line ends in CR LF and the data ends in a NUL byte.
    EXPECT_EQ(data, "REEL\t2/2\tReel\t\t4\t" + folder +
                        "/Reels/Reel1.vt3\t1\tu\t\r\n"
                        "AIR\t3/4\tNo file\t\t1\t\t0\t\t\r\n\0"s);
}

}  // namespace
}  // namespace vantra

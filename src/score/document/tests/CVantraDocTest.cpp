/*
 * Tests CVantraDoc against scripted services: fixed document defaults, a UI that queues
 * message-box answers and records every message, an in-memory settings store, a fake
 * foreign-format reader and writer, and a save dialog whose answers are set in advance. Each test
 * builds its own document in a temporary folder named for the process and copies fixture scores
 * into it. The tests cover page setup, choosing a reader by extension, native and foreign saves,
 * the questions asked before a save, and the title mark and modified flag. Defaults and services
 * are set before a document is constructed, because the checks show the constructor already takes
 * the zoom and heading texts from them.
 */
#include "score/document/CVantraDoc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/GzipFile.h"
#include "platform/ScriptedUiServices.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "score/archive/ScoreClasses.h"
#include "score/archive/tests/ArchiveTestSupport.h"
#include "score/document/ForeignFormats.h"
#include "score/document/HeadingText.h"
#include "score/document/SaveQuestions.h"
#include "score/document/ScaleWord.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
// The separator that splits a heading into its left, centre and right parts; the heading tests
// build their texts with it.
const std::string kSep(HeadingText::kSeparator);

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string,
    // because the failed stream yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testing::FixturePath;

// Records what the document asks of the foreign formats.
class FakeForeignFormats : public ForeignFormats {
public:
    // Keeps the extension and content it was given so tests can check what the document passed. On
    // success it adds one staff holding one bar with one note, which the tests see as a staff
    // count of 1.
    bool Import(CVantraDoc& doc, const fs::path&, std::string_view extension, std::string& content,
                std::string& error) override {
        importedExtension = std::string(extension);
        importedContent = std::string(content);
        if (!importSucceeds) {
            error = "broken tune";
            return false;
        }
        auto bar = std::make_unique<CBar>();
        bar->AddNote(std::make_unique<CNote>());
        doc.AddStaff(std::make_unique<CStaff>())->AddBar(std::move(bar));
        return true;
    }
    // The returned text becomes the file's content, so a test can read "exported" back from the
    // written file.
    std::optional<std::string> Export(const CVantraDoc&, SaveType type, std::string& error) override {
        exportedType = type;
        if (!exportSucceeds) {
            error = "cannot write";
            return std::nullopt;
        }
        return std::string("exported");
    }

    bool importSucceeds = true;
    bool exportSucceeds = true;
    std::string importedExtension;
    std::string importedContent;
    SaveType exportedType = SaveType::None;
};

class CVantraDocTest : public ::testing::Test {
protected:
    // Score classes are registered before any archive is read so that the fixtures can be loaded.
    // The folder carries the process id, and TearDown deletes it with everything in it.
    void SetUp() override {
        RegisterScoreClasses();
        m_folder = fs::temp_directory_path() / ("vantra-doc-test-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        m_defaults.margins = {150, 120, 130, 110};
        // Fit width with 134 units in the percent bits, a zoom factor of 1.34, which the new-score
        // test expects to find scaled into the line space.
        m_defaults.scaleWord = 0x4000 | 134;
        m_defaults.staffFormat.lineSpace = 500.0f;
        m_defaults.headerText = "&[Title]";
        m_defaults.footerText = kSep + "Page &[Page]" + kSep;
        m_defaults.notationsText = "&[Tempo]";
        m_services.defaults = &m_defaults;
        m_services.ui = &m_ui;
        m_services.store = &m_store;
        m_services.foreignFormats = &m_foreign;
        // The save dialog hook forwards to Prompt, which records the path and both flags it was
        // called with.
        m_services.promptSave = [this](std::string& path, int nonPipe, int noPath) {
            return Prompt(path, nonPipe, noPath);
        };
        // The staff fonts of the fixtures, so that saved fixtures stay byte-identical.
        m_defaults.fonts = testing::FixtureDefaults().fonts;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path CopyFixture(const std::string& fixture, const std::string& name) {
        fs::path target = m_folder / name;
        fs::create_directories(target.parent_path());
        fs::copy_file(FixturePath(fixture), target, fs::copy_options::overwrite_existing);
        return target;
    }
    // The save dialog's next answer.
    void PromptAnswers(SaveType type, std::string newPath = {}) {
        m_answerType = type;
        m_answerPath = std::move(newPath);
    }
    // Returns the answer set for this call, then moves the next pair from m_laterAnswers into
    // place, so a test can script several dialogs in a row. An empty answer path leaves the
    // proposed path unchanged.
    SaveType Prompt(std::string& path, int nonPipe, int noPath) {
        m_promptedPath = path;
        m_promptNonPipe = nonPipe;
        m_promptNoPath = noPath;
        if (!m_answerPath.empty()) path = m_answerPath;
        const SaveType answer = m_answerType;
        if (!m_laterAnswers.empty()) {
            m_answerType = m_laterAnswers.front().first;
            m_answerPath = m_laterAnswers.front().second;
            m_laterAnswers.erase(m_laterAnswers.begin());
        }
        return answer;
    }

    fs::path m_folder;
    DocumentDefaults m_defaults;
    ScriptedUiServices m_ui;
    MemorySettingsStore m_store;
    FakeForeignFormats m_foreign;
    DocumentServices m_services;
    SaveType m_answerType = SaveType::None;
    std::string m_answerPath;
    // The dialog's answers after the next one, in order.
    std::vector<std::pair<SaveType, std::string>> m_laterAnswers;
    std::string m_promptedPath;
    // -2 is never passed by the document, so a value still at -2 shows that the dialog was not
    // opened.
    int m_promptNonPipe = -2;
    int m_promptNoPath = -2;
};

// ---------------------------------------------------------------- new scores

TEST_F(CVantraDocTest, NewScoreWithoutPrinterIsA4PortraitWithConfiguredMargins) {
    CVantraDoc doc(m_services);
    doc.m_newDocument = true;
    doc.InitPageFromDefaultPrinter();
    const PageSettings& p = doc.m_pageSettings;
    EXPECT_EQ(p.paperSize, Size(2100, 2970));
    EXPECT_EQ(p.paperCode, PageSettings::kPaperA4);
    EXPECT_EQ(p.orientation, PageSettings::kPortrait);
    EXPECT_EQ(p.margins, Rect(150, 120, 130, 110));
    // Worked through: left is 50+150 = 200, top is -(50+120) = -170, right is 50+2100-130 = 2020,
    // and bottom is -(50+2970)+110 = -2910. The print rectangle lies 50 units in from the paper's
    // origin, with y values negative downward.
    EXPECT_EQ(doc.m_printRect, Rect(50 + 150, -50 - 120, 50 + 2100 - 130, -(50 + 2970) + 110));
    EXPECT_EQ(doc.m_printRectOrigin.TopLeft(), Point(0, 0));
    EXPECT_EQ(doc.m_scaleWord, 0x4000 | 134);
    // The scale word's 134 gives a factor of 1.34, and the configured line space of 500 is
    // multiplied by it.
    EXPECT_FLOAT_EQ(doc.m_scaleY, 1.34f);
    EXPECT_FLOAT_EQ(doc.m_defaultFormat.lineSpace, 500.0f * 1.34f);
    EXPECT_FALSE(doc.m_newDocument);
    EXPECT_TRUE(m_ui.Messages().empty());  // a missing printer is not reported here
}

TEST_F(CVantraDocTest, NewScoreTakesThePrinterPaperAndPageView) {
    // The printer reports paper code 1, orientation 2 and a size of 2159 by 2794, the values the
    // checks below expect to find in the new score.
    m_services.defaultPrinter = [] { return PrinterPaper{1, 2, {2159, 2794}}; };
    m_defaults.formatFlags = DocumentDefaults::kFormatPageViewForNew;
    m_defaults.mirrorMargins = true;
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_pageSettings.paperSize, Size(2159, 2794));
    EXPECT_EQ(doc.m_pageSettings.paperCode, 1);
    EXPECT_EQ(doc.m_pageSettings.orientation, 2);
    EXPECT_TRUE(doc.HasMirrorMargins());
    EXPECT_TRUE(ScaleWord::IsPageView(doc.m_scaleWord));
}

TEST_F(CVantraDocTest, UnusableZoomBecomesFitWidthAtHundredPercent) {
    // A percent of 5 is under kMinimumUsable (10), so the percent bits are replaced by kDefault
    // while the page-view bit 0x8000 is kept.
    m_defaults.scaleWord = 0x8000 | 5;
    CVantraDoc doc(m_services);
    EXPECT_EQ(doc.m_scaleWord, 0x8000 | ScaleWord::kDefault);
    EXPECT_FLOAT_EQ(doc.m_scaleX, 1.0f);
}

TEST_F(CVantraDocTest, HeadingTextsComeFromTheConfigurationOnlyWhenEmpty) {
    CVantraDoc doc(m_services);
    EXPECT_EQ(doc.m_headerText, "&[Title]");
    EXPECT_EQ(doc.m_notationsText, "&[Tempo]");
    // An own text set before InitPageFromDefaultPrinter shows that a non-empty heading is not
    // overwritten by the configuration.
    doc.m_headerText = "Own";
    doc.InitPageFromDefaultPrinter();
    EXPECT_EQ(doc.m_headerText, "Own");
}

TEST_F(CVantraDocTest, EvenPagesSwapHeadingPartsWhenMarginsAreMirrored) {
    CVantraDoc doc(m_services);
    // A last page index of 2 means three pages, which &[Pages] shows as 3.
    doc.m_lastPageIndex = 2;
    std::string text = "L" + kSep + "C" + kSep + "R &[Page]/&[Pages]";
    // Without mirror margins, page 2 keeps its parts in order. With them, the even page swaps L
    // and R while the odd page 3 stays as written.
    EXPECT_EQ(doc.HeadingForPage(text, 2), "L" + kSep + "C" + kSep + "R 2/3");
    doc.SetMirrorMargins(true);
    EXPECT_EQ(doc.HeadingForPage(text, 2), "R 2/3" + kSep + "C" + kSep + "L");
    EXPECT_EQ(doc.HeadingForPage(text, 3), "L" + kSep + "C" + kSep + "R 3/3");
}

TEST_F(CVantraDocTest, MarginsFollowADraggedFrameOnlyInPageView) {
    CVantraDoc doc(m_services);
    Rect frame = doc.m_pageRect;
    frame.left += 270;  // 201.49 at the zoom of 1.34
    // Outside page view the margins ignore the frame. After OnViewPageView, the 270 units on the
    // left give 270 / 1.34 = 201.49, stored as 201, and the other margins come out as 0.
    doc.SetMarginsFromPrinterRect(frame);
    EXPECT_EQ(doc.m_pageSettings.margins, Rect(150, 120, 130, 110));
    doc.OnViewPageView();
    doc.SetMarginsFromPrinterRect(frame);
    EXPECT_EQ(doc.m_pageSettings.margins, Rect(201, 0, 0, 0));
}

// ---------------------------------------------------------------- opening

struct OpenCase {
    const char* name;
    const char* file;  // relative to the test folder
    // Whether the document is expected to open the file; type is checked only when it does.
    bool opens;
    SaveType type;
};

class OpenByExtensionTest : public CVantraDocTest, public ::testing::WithParamInterface<OpenCase> {};

// Every case copies the same native fixture under a new name, so only the name decides the
// outcome. A refused name leaves the staffs empty and shows one message, starting with "The file
// extension " and naming the path.
TEST_P(OpenByExtensionTest, ChoosesTheReaderByExactExtension) {
    const OpenCase& c = GetParam();
    fs::path path = CopyFixture("minimal-3011.vt3", c.file);
    CVantraDoc doc(m_services);
    EXPECT_EQ(doc.OnOpenDocument(path), c.opens) << doc.LastError();
    if (c.opens) {
        EXPECT_EQ(doc.GetSaveType(), c.type);
        EXPECT_EQ(doc.GetPathName(), path.string());
        EXPECT_FALSE(doc.m_staffs.IsEmpty());
        EXPECT_TRUE(m_ui.Messages().empty());
    } else {
        EXPECT_TRUE(doc.m_staffs.IsEmpty());
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_EQ(m_ui.LastText().rfind("The file extension ", 0), 0u) << m_ui.LastText();
        EXPECT_NE(m_ui.LastText().find(path.string()), std::string::npos);
        EXPECT_NE(doc.LastError().find(path.string()), std::string::npos);
    }
}

// Extensions match whatever their case, a .vtm name still opens this fixture as Current, and a dot
// in a folder name is not taken as the file's extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenByExtensionTest,
    ::testing::Values(OpenCase{"upperVt3", "TUNE.VT3", true, SaveType::Current},
                      OpenCase{"mixedVtm", "tune.Vtm", true, SaveType::Current},
                      OpenCase{"col", "tune.col", false, SaveType::None},
                      OpenCase{"vtj", "tune.vtj", false, SaveType::None},
                      OpenCase{"prefixOfKnown", "tune.vt", false, SaveType::None},
                      OpenCase{"noExtension", "tune", false, SaveType::None},
                      OpenCase{"dotInFolderOnly", "folder.vt3/tune", false, SaveType::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CVantraDocTest, PaperCodeAndOrientationOfAFileAreKept) {
    m_services.defaultPrinter = [] { return PrinterPaper{1, 2, {2159, 2794}}; };
    CVantraDoc doc(m_services);
    EXPECT_EQ(doc.m_pageSettings.paperCode, 1);  // a new document follows the printer
    // The file's own paper (code 9, orientation 1, 2100 by 2970) replaces the printer's paper that
    // the new document started with.
    ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "a4.vt3")));
    EXPECT_EQ(doc.m_pageSettings.paperCode, 9);
    EXPECT_EQ(doc.m_pageSettings.orientation, 1);
    EXPECT_EQ(doc.m_pageSettings.paperSize, Size(2100, 2970));
}

TEST_F(CVantraDocTest, ForeignFilesGoToTheForeignReaders) {
    struct Case {
        const char* file;
        SaveType type;
    };
    // ABC and XML files keep their foreign save type, while .bww, .bmw and .bgp imports become
    // Current. The extension passed to the reader is lower-cased and has no dot.
    for (Case c : {Case{"a.ABC", SaveType::Abc}, {"b.xml", SaveType::MusicXml}, {"c.bww", SaveType::Current},
                   {"d.bmw", SaveType::Current}, {"e.bgp", SaveType::Current}}) {
        fs::path path = m_folder / c.file;
        std::ofstream(path) << "tune text";
        CVantraDoc doc(m_services);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << c.file << doc.LastError();
        EXPECT_EQ(m_foreign.importedExtension, text::ToLower(path.extension().string().substr(1)));
        EXPECT_EQ(m_foreign.importedContent, "tune text");
        EXPECT_EQ(doc.GetSaveType(), c.type) << c.file;
        EXPECT_EQ(doc.m_staffs.GetCount(), 1u);
    }
}

TEST_F(CVantraDocTest, ForeignFileWithoutReadersOrWithAFailingReaderLeavesTheDocument) {
    fs::path path = m_folder / "tune.abc";
    std::ofstream(path) << "X:1";
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "keep.vt3")));
    // The failing import follows a successful native open, so the test can see the earlier file's
    // three staffs and Current type survive it. The message shown to the user equals LastError.
    m_foreign.importSucceeds = false;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_NE(doc.LastError().find("broken tune"), std::string::npos);
    EXPECT_EQ(m_ui.LastText(), doc.LastError());
    EXPECT_EQ(doc.m_staffs.GetCount(), 3u);
    EXPECT_EQ(doc.GetSaveType(), SaveType::Current);

    // With no foreign-format service at all, the open fails and the error names the path.
    m_services.foreignFormats = nullptr;
    CVantraDoc alone(m_services);
    EXPECT_FALSE(alone.OnOpenDocument(path));
    EXPECT_NE(alone.LastError().find(path.string()), std::string::npos);
}

// ---------------------------------------------------------------- saving

TEST_F(CVantraDocTest, NativeSavesAreGzipOfTheArchive) {
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "in.vt3")));
    fs::path out = m_folder / "out.vt3";
    ASSERT_TRUE(doc.OnSaveDocument(out)) << doc.LastError();
    std::string written = ReadBytes(out);
    // 1F 8B are the gzip magic bytes. Unpacked, the file equals the fixture byte for byte, which
    // relies on the fixture fonts set in SetUp.
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\x1F\x8B");
    EXPECT_EQ(GzipFile::ReadAll(out), ReadBytes(FixturePath("minimal-3011.vt3")));
}

// A save of the score killed before its end left a hidden temporary file
// beside it: opening the score removes it (before, it stayed until the
// next completed save); a file that failed to open leaves its folder alone.
TEST_F(CVantraDocTest, OpeningAScoreRemovesWhatAKilledSaveOfItLeft) {
    const fs::path score = CopyFixture("minimal-3011.vt3", "tune.vt3");
    // The leftover sits beside the score, named with a leading dot and a suffix after the score's
    // full name. The broken score's leftover must survive both opens.
    const fs::path leftover = m_folder / ".tune.vt3.a1B2c3";
    std::ofstream(leftover) << "half a score";
    std::ofstream(m_folder / "broken.vt3") << "no score";
    std::ofstream(m_folder / ".broken.vt3.a1B2c3") << "half a score";
    CVantraDoc doc(m_services);
    EXPECT_FALSE(doc.OnOpenDocument(m_folder / "broken.vt3"));
    EXPECT_TRUE(fs::exists(m_folder / ".broken.vt3.a1B2c3"));
    ASSERT_TRUE(doc.OnOpenDocument(score)) << doc.LastError();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(m_folder / ".broken.vt3.a1B2c3"));
}

TEST_F(CVantraDocTest, SaveAsWithAnotherTypeChangesTypePathAndIcon) {
    SaveType announced = SaveType::None;
    // Records the type the document announces when the save changes it.
    m_services.saveTypeChanged = [&](SaveType type, const std::string&) { announced = type; };
    fs::path target = m_folder / "out.vtm";
    PromptAnswers(SaveType::Legacy, target.string());
    m_ui.QueueAnswer(IDNO);  // save the .vtm file without the drum staff
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "in.vt3")));
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(std::nullopt, true)) << doc.LastError();
    EXPECT_EQ(m_promptNonPipe, 1);  // the drum staff cannot go into .vtm
    EXPECT_EQ(m_ui.Messages().at(0).text, kPipeStaffsOnlyQuestion);
    EXPECT_EQ(m_promptNoPath, 1);
    EXPECT_EQ(doc.GetSaveType(), SaveType::Legacy);
    EXPECT_EQ(announced, SaveType::Legacy);
    EXPECT_EQ(doc.GetIconId(), 8);
    EXPECT_EQ(doc.GetPathName(), target.string());
    EXPECT_FALSE(doc.IsModified());
    // The folder of the last save is stored under Settings/SaveDir with a trailing slash.
    EXPECT_EQ(m_store.GetString("Settings", "SaveDir"), m_folder.string() + "/");
    CVantraDoc back(m_services);
    ASSERT_TRUE(back.OnOpenDocument(target));
    // The reopened .vtm holds two staffs, one fewer than the three of the fixture, because the
    // drum staff was left out.
    EXPECT_EQ(back.m_staffs.GetCount(), 2u);
}

// A score with a drum staff is about to lose it to a .vtm file: Save As and
// a plain Save of a .vtm score ask first. Yes brings the save dialog back
// with the .vt3 name (nothing written yet), Cancel saves nothing.
TEST_F(CVantraDocTest, SavingDrumStaffsAsVtmAsksAndYesSavesAVt3File) {
    const fs::path vtm = m_folder / "out.vtm";
    const fs::path vt3 = m_folder / "out.vt3";
    PromptAnswers(SaveType::Legacy, vtm.string());
    // The second dialog, shown after Yes, answers Current with no path, which keeps the .vt3 name
    // that the dialog proposes.
    m_laterAnswers = {{SaveType::Current, {}}};
    m_ui.QueueAnswer(IDYES);
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "in.vt3")));
    const size_t staffs = doc.m_staffs.GetCount();
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(std::nullopt, true)) << doc.LastError();
    EXPECT_EQ(m_promptedPath, vt3.string()) << "the dialog comes back with the .vt3 name";
    EXPECT_EQ(m_promptNoPath, 1);
    EXPECT_FALSE(fs::exists(vtm));
    EXPECT_EQ(doc.GetPathName(), vt3.string());
    EXPECT_EQ(doc.GetSaveType(), SaveType::Current);
    CVantraDoc back(m_services);
    ASSERT_TRUE(back.OnOpenDocument(vt3));
    EXPECT_EQ(back.m_staffs.GetCount(), staffs) << "every staff kept";
}

// A plain Save of a .vtm score to which a drum staff was added: the save
// keeps the file's type without the dialog, so the question is all that
// stands between the user and the lost staff.
TEST_F(CVantraDocTest, PlainSaveOfAVtmScoreWithADrumStaffAsksAndCancelWritesNothing) {
    struct Case {
        int answer;
        bool saved;
    };
    // Cancel must write nothing and keep the modified flag; No saves the .vtm without the drum
    // staff. Before each case the file is rewritten with known bytes, so its content shows whether
    // a save happened.
    for (const Case c : {Case{IDCANCEL, false}, Case{IDNO, true}}) {
        const fs::path vtm = m_folder / "tune.vtm";
        std::ofstream(vtm, std::ios::binary | std::ios::trunc) << "the old file";
        PromptAnswers(SaveType::Legacy);  // the type of the score's own file
        CVantraDoc doc(m_services);
        ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "in.vt3")));
        // The path is set after opening, so the plain save targets a .vtm file while the score
        // still holds its drum staff.
        doc.SetPathName(vtm.string());
        doc.SetModifiedFlag();
        const size_t asked = m_ui.Messages().size();
        m_ui.QueueAnswer(c.answer);
        EXPECT_EQ(doc.DoSave(vtm.string(), true), c.saved);
        ASSERT_GT(m_ui.Messages().size(), asked);
        EXPECT_EQ(m_ui.Messages().at(asked).text, kPipeStaffsOnlyQuestion);
        EXPECT_EQ(doc.IsModified(), !c.saved);
        EXPECT_EQ(ReadBytes(vtm) == "the old file", !c.saved);
    }
}

TEST_F(CVantraDocTest, FailedSaveKeepsTheOldFileTheTypeAndTheModifiedFlag) {
    fs::path target = m_folder / "tune.abc";
    std::ofstream(target) << "old content";
    // The foreign writer fails, so the old file, the save type, the path and the modified flag
    // must all stay as they were before the save.
    m_foreign.exportSucceeds = false;
    PromptAnswers(SaveType::Abc, target.string());
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(CopyFixture("minimal-3011.vt3", "in.vt3")));
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.DoSave(std::nullopt, true));
    EXPECT_EQ(ReadBytes(target), "old content");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetSaveType(), SaveType::Current);
    EXPECT_EQ(doc.GetPathName(), (m_folder / "in.vt3").string());
    EXPECT_NE(m_ui.LastText().find("cannot write"), std::string::npos);
}

TEST_F(CVantraDocTest, FailedNativeSaveIntoAMissingFolderTellsTheUser) {
    // The folder does not exist. The failed save must not create it, and the message shown must
    // name the file.
    PromptAnswers(SaveType::Current, (m_folder / "missing" / "x.vt3").string());
    CVantraDoc doc(m_services);
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.DoSave(std::nullopt, true));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
    EXPECT_NE(m_ui.LastText().find("x.vt3"), std::string::npos);
}

TEST_F(CVantraDocTest, ExportWritesAnotherFileAndChangesNothingOfTheDocument) {
    fs::path in = CopyFixture("minimal-3011.vt3", "in.vt3");
    fs::path xml = m_folder / "in.xml";
    PromptAnswers(SaveType::MusicXml, xml.string());
    bool announced = false;
    m_services.saveTypeChanged = [&](SaveType, const std::string&) { announced = true; };
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(in));
    doc.SetModifiedFlag();
    // The dialog answers MusicXml. The export leaves the type, path and modified flag untouched
    // and announces nothing, and the dialog was opened with -1 for nonPipe.
    ASSERT_TRUE(doc.OnExportMusicXml()) << doc.LastError();
    EXPECT_EQ(ReadBytes(xml), "exported");
    EXPECT_EQ(m_foreign.exportedType, SaveType::MusicXml);
    EXPECT_EQ(doc.GetSaveType(), SaveType::Current);
    EXPECT_EQ(doc.GetPathName(), in.string());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(announced);
    EXPECT_EQ(m_promptNonPipe, -1);
}

TEST_F(CVantraDocTest, ExportAsAbcAnsweredYesWritesANativeFile) {
    fs::path in = CopyFixture("minimal-3011.vt3", "in.vt3");
    PromptAnswers(SaveType::Abc, (m_folder / "copy.abc").string());
    // Yes to the keep-formatting question writes a native .vt3 file under the chosen name with the
    // .vt3 extension, instead of the .abc file.
    m_ui.QueueAnswer(IDYES);
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(in));
    ASSERT_TRUE(doc.OnExportMusicXml());
    EXPECT_EQ(m_ui.Messages().at(0).text, CVantraDoc::kKeepFormattingQuestion);
    EXPECT_FALSE(fs::exists(m_folder / "copy.abc"));
    EXPECT_EQ(GzipFile::ReadAll(m_folder / "copy.vt3"), ReadBytes(FixturePath("minimal-3011.vt3")));
    EXPECT_EQ(doc.GetSaveType(), SaveType::Current);
}

// The question's default answer keeps the type the user chose: Enter
// exports the ABC file.
TEST_F(CVantraDocTest, ExportAsAbcWithTheDefaultAnswerWritesAbc) {
    fs::path in = CopyFixture("minimal-3011.vt3", "in.vt3");
    PromptAnswers(SaveType::Abc, (m_folder / "copy.abc").string());
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(in));
    ASSERT_TRUE(doc.OnExportMusicXml());
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    // MB_DEFMASK isolates the default-button bits of the message-box type; MB_DEFBUTTON2 makes the
    // second button, No, the default.
    EXPECT_EQ(m_ui.Messages().at(0).type & MB_DEFMASK, MB_DEFBUTTON2) << "No is the default";
    EXPECT_TRUE(fs::exists(m_folder / "copy.abc"));
    EXPECT_FALSE(fs::exists(m_folder / "copy.vt3"));
}

struct NameCase {
    const char* name;
    const char* title;
    bool ctrl;
    const char* expected;
};

class DefaultSaveNameTest : public CVantraDocTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DefaultSaveNameTest, ProposesATitleBasedName) {
    m_store.SetString("Settings", "SaveDir", "/music/");
    // The scripted Ctrl state for this case; held down, it makes the name come from the document
    // title instead of the title staff.
    m_services.isCtrlDown = [ctrl = GetParam().ctrl] { return ctrl; };
    CVantraDoc doc(m_services);
    doc.SetTitle("Untitled1");
    auto title = std::make_unique<CStaff>();
    title->m_flags = CStaff::kFlagTitle;
    title->m_titleText = GetParam().title;
    doc.AddStaff(std::move(title));
    EXPECT_EQ(doc.BuildDefaultSaveName(true), GetParam().expected);
}

// Tags become blanks and punctuation is dropped. The old \t and \n forms and the quotes go too, so
// "Jig\tof\n "Slurs"?" becomes "Jigof Slurs".
INSTANTIATE_TEST_SUITE_P(Cases, DefaultSaveNameTest,
                         ::testing::Values(NameCase{"tagsBecomeBlanks", "A<br>B<br>C", false, "/music/A B C.vt3"},
                                           NameCase{"punctuationRemoved", "Reel: Tune.", false, "/music/Reel Tune.vt3"},
                                           NameCase{"oldForms", "Jig\\tof\\n \"Slurs\"?", false, "/music/Jigof Slurs.vt3"},
                                           NameCase{"ctrlSkipsTitle", "Reel", true, "/music/Untitled1.vt3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CVantraDocTest, DefaultNameStaysInTheFolderOfTheScore) {
    CVantraDoc doc(m_services);
    doc.SetPathName("/tunes/old name.vt3");
    auto title = std::make_unique<CStaff>();
    title->m_flags = CStaff::kFlagTitle;
    title->m_titleText = "Reel";
    doc.AddStaff(std::move(title));
    // With a path, the proposed name goes into the score's folder. With no title staff left, the
    // name falls back to the current path.
    EXPECT_EQ(doc.BuildDefaultSaveName(true), "/tunes/Reel.vt3");
    doc.m_staffs.RemoveAll();
    EXPECT_EQ(doc.BuildDefaultSaveName(true), "/tunes/old name.vt3");
}

TEST_F(CVantraDocTest, SaveOnImportedOrReadOnlyFilesGoesThroughSaveAs) {
    PromptAnswers(SaveType::None);
    // An imported .bww file and a .vt3 path with no file behind it both send DoFileSave through
    // the dialog with noPath 1. The None answer cancels, so DoFileSave returns false.
    for (const char* name : {"tune.bww", "gone.vt3"}) {
        CVantraDoc doc(m_services);
        doc.SetPathName((m_folder / name).string());
        if (std::string(name) == "tune.bww") std::ofstream(m_folder / name) << "x";
        m_promptNoPath = -2;
        EXPECT_FALSE(doc.DoFileSave());
        EXPECT_EQ(m_promptNoPath, 1) << name;
    }
    fs::path vt3 = CopyFixture("minimal-3011.vt3", "here.vt3");
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(vt3));
    PromptAnswers(SaveType::Current);
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.DoFileSave());
    // An existing native file is saved in place: the prompt is called with noPath 0 and the
    // modified flag is cleared.
    EXPECT_EQ(m_promptNoPath, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CVantraDocTest, SaveModifiedAsksAndFollowsTheAnswer) {
    CVantraDoc doc(m_services);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(m_ui.Messages().empty());
    doc.SetTitle("* Reel");
    doc.SetModifiedFlag();
    // An unmodified document returns true without asking. Cancel returns false, and No returns
    // true without saving. The question shows the title without its "* " mark.
    m_ui.QueueAnswers({IDCANCEL, IDNO});
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(m_ui.LastText(), "Save changes to Reel?");
    EXPECT_TRUE(doc.SaveModified());
}

TEST_F(CVantraDocTest, ModifiedTitleGetsItsMarkOnceAndLosesItWithASave) {
    fs::path path = CopyFixture("minimal-3011.vt3", "reel.vt3");
    PromptAnswers(SaveType::Current);
    CVantraDoc doc(m_services);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.OnUpdateFileSave());
    EXPECT_EQ(doc.GetTitle(), "reel.vt3");
    doc.SetModifiedFlag();
    // Called twice, to show that the "* " mark is added only once; a save removes it, and a print
    // state of 2 makes OnUpdateFileSave report false.
    doc.OnUpdateFileSave();
    doc.OnUpdateFileSave();
    EXPECT_EQ(doc.GetTitle(), "* reel.vt3");
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(doc.GetTitle(), "reel.vt3");
    doc.m_printState = 2;
    EXPECT_FALSE(doc.OnUpdateFileSave());
}

TEST_F(CVantraDocTest, PageViewMarksOnlyNativeScoresModified) {
    // The page-view bit toggles for every title, but only the .vtm and .vt3 names, in any case,
    // set the modified flag; the .abc title does not.
    for (auto [title, modified] : {std::pair{"tune.abc", false}, {"tune.vtm", true}, {"tune.VT3", true}}) {
        CVantraDoc doc(m_services);
        doc.SetTitle(title);
        uint16_t before = doc.m_scaleWord;
        doc.OnViewPageView();
        EXPECT_EQ(doc.m_scaleWord, before ^ ScaleWord::kPageView);
        EXPECT_EQ(doc.IsModified(), modified) << title;
    }
}

}  // namespace
}  // namespace vantra

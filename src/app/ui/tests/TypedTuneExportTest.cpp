// A piper types a march in the program and exports it with File > Export as
// MusicXML and ABC: what other programs read must be what the page shows,
// and the program must read each file back as it was typed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QDialog>
#include <QKeySequence>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/ComboBoxSuper.h"
#include "formats/common/ForeignFormatDispatcher.h"
#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "platform/ReadFile.h"
#include "platform/qt/tests/EventWaits.h"
#include "playback/PlayScore.h"
#include "playback/ScoreScanner.h"
#include "prefs/StaffPage.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"
#include "view/ShortcutPanels.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Settle;

// Command ids of the keys a piper presses.
constexpr int kA = 24662, kB = 24663, kC = 24664, kE = 24666, kF = 24667, kHighG = 24668;
constexpr int kForceQuarter = 28948, kForceEighth = 28952;
constexpr int kTie = 28704, kTriplet = 28698, kSharp = 28701;
constexpr int kDoubling = 29696, kGrip = 29702, kTaorluath = 29717, kBirl = 29719;
constexpr int kBarEndPart = 28675, kBarEndRepeat = 28678, kBarBeginRepeat = 28679;
constexpr int kNextBar = 0x5009;  // Tab
constexpr int kInsertBar = 32850;
constexpr int kBars = 6;

bool HasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs a command in a folder; its output (both streams) and whether it succeeded.
std::string RunTool(const fs::path& folder, const std::string& command, bool& ok) {
    const fs::path log = folder / "tool.log";
    ok = std::system(("cd '" + folder.string() + "' && " + command + " > tool.log 2>&1").c_str()) == 0;
    return ReadWholeFile(log);
}

// What a reader of the music sees in each bar: its notes (pitch and value,
// gracenotes included), a tie, the ending that starts there (on its first
// note or on that note's gracenotes), the bar line.
std::vector<std::string> Bars(const CVantraDoc& doc) {
    std::vector<std::string> bars;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            std::ostringstream line;
            for (const auto& n : bar->m_notes) {
                if (n->m_markWord != 0) line << "[" << (n->m_markWord & 3) << " ";
            }
            for (const auto& n : bar->m_notes) {
                line << int(n->m_pitch) << "/" << n->m_duration << (n->IsTied() ? "-" : "") << " ";
            }
            line << "|" << bar->GetBarLineType();
            bars.push_back(line.str());
        }
    }
    return bars;
}

class TypedTuneExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        m_view = testing::NewScoreView(h);
        ASSERT_NE(m_view, nullptr);
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
    }

    CVantraView& View() { return m_view->View(); }

    // The keys go in through the window, past the menus' shortcuts, as the
    // keyboard's do.
    void TypeKeys(const char* keys) {
        QWindow* window = testing::FocusViewWindow(m_view);
        ASSERT_NE(window, nullptr);
        for (const QString& word : QString(keys).split(' ', Qt::SkipEmptyParts)) {
            const QKeyCombination key = QKeySequence::fromString(word)[0];
            QTest::keyClick(window, key.key(), key.keyboardModifiers());
            Settle();
        }
    }

    // Presses the keys of the commands; a note value is chosen only when it
    // is not the one in force (choosing it again would turn it off).
    void Type(std::initializer_list<int> ids) {
        for (int id : ids) {
            if ((id == kForceQuarter || id == kForceEighth) && View().QueryCommand(id).checked) continue;
            if (id == kInsertBar) testing::WhenNextDialogShows();  // its Bar Properties sheet: OK
            View().OnCommand(id);
        }
        Settle();
    }

    // Ticks the first or second ending box of the note panel for the
    // current note.
    void MarkEnding(int number) {
        NotePanel panel;
        panel.Load(View().CurrentNote(), 0);
        NotePanel::Marks marks;
        marks.repeat1 = number == 1;
        marks.repeat2 = number == 2;
        View().OnNotePanelEdit(panel.SetMarks(0, marks));
        Settle();
    }

    // A 2/4 march: a pickup, doublings, a grip, a triplet (made on its first
    // note, as the command takes it), a taorluath, a
    // tie over the bar line, a birl, a C natural, a first ending closed by
    // a repeat and a second ending on a bar that starts with a doubling.
    void TypeMarch() {
        Type({kForceEighth, kE, kBarBeginRepeat, kNextBar});
        Type({kForceQuarter, kDoubling, kA, kForceEighth, kGrip, kB, kC, kNextBar});
        Type({kE, kTriplet, kF, kHighG, kForceQuarter, kTaorluath, kB, kTie, kNextBar});
        Type({kForceEighth, kB, kBirl, kForceQuarter, kC, kSharp, kInsertBar});
        Type({kA});
        MarkEnding(1);
        Type({kB, kBarEndRepeat, kInsertBar});
        Type({kDoubling, kHighG});
        MarkEnding(2);
        Type({kA, kBarEndPart});
    }

    // File > Export, the type chosen in the file dialog by its filter.
    fs::path Export(const std::string& name, int filter) {
        const fs::path path = h.folder / name;
        h.dialogs.saveAnswers.push_back({path.string(), filter});
        h.App().ExecuteCommand(appcmd::kExport);
        Settle();
        return path;
    }

    // File > Export as ABC: the file's text, where the first ending opens
    // and where the first repeat sign after it stands (npos when there is
    // none; a missing file or ending fails the calling test).
    std::string ExportAbcEnding(const std::string& name, size_t& opening, size_t& repeat) {
        const fs::path abc = Export(name, 3);
        EXPECT_TRUE(fs::exists(abc));
        const std::string text = ReadWholeFile(abc);
        opening = text.find("[1 ");
        EXPECT_NE(opening, std::string::npos) << text;
        repeat = opening == std::string::npos ? opening : text.find(":|", opening);
        return text;
    }

    // File > Export as MusicXML: the file's text, valid against the 2.0 DTD,
    // and its tree.
    fs::path ExportMusicXml(const std::string& name, std::string& text, pugi::xml_document& tree) {
        const fs::path xml = Export(name, 4);
        text = ReadWholeFile(xml);
        if (musicxmltest::DtdFolder() && musicxmltest::HaveXmllint()) {
            EXPECT_EQ(musicxmltest::ValidateAgainstDtd(text), "");
        }
        EXPECT_TRUE(tree.load_string(text.c_str()));
        return xml;
    }

    // The exported stem.abc through abc2midi, which must read it without a
    // warning or an error, and abcm2ps, which must typeset it without an
    // error; the PostScript page, or nothing without the tools.
    std::string PlayAndTypeset(const std::string& stem, const std::string& abcText) {
        if (!HasTool("abc2midi") || !HasTool("abcm2ps")) return {};
        bool ok = false;
        const std::string midi =
            RunTool(h.folder.Path(), "abc2midi " + stem + ".abc -o " + stem + ".mid", ok);
        EXPECT_TRUE(ok) << midi;
        EXPECT_EQ(midi.find("Warning"), std::string::npos) << midi << abcText;
        EXPECT_EQ(midi.find("Error"), std::string::npos) << midi << abcText;
        const std::string typeset =
            RunTool(h.folder.Path(), "abcm2ps -O " + stem + ".ps " + stem + ".abc", ok);
        EXPECT_TRUE(ok) << typeset;
        EXPECT_EQ(typeset.find("rror"), std::string::npos) << typeset << abcText;
        return ReadWholeFile(h.folder.Path() / (stem + ".ps"));
    }

    std::unique_ptr<CVantraDoc> ReadBack(const fs::path& path) {
        RegisterScoreClasses();
        m_services.foreignFormats = &m_formats;
        auto doc = std::make_unique<CVantraDoc>(m_services);
        EXPECT_TRUE(doc->OnOpenDocument(path)) << doc->LastError();
        return doc;
    }

    AppHarness h;
    ScoreViewWidget* m_view = nullptr;
    ForeignFormatDispatcher m_formats{{40, 30, 35, 40, 45, 50, 55, 60, 80, 100}};
    DocumentServices m_services;
};

TEST_F(TypedTuneExportTest, AMarchTypedInTheProgramExportsAsOtherProgramsReadIt) {
    TypeMarch();
    const CVantraDoc& typed = View().GetDocument();
    const std::vector<std::string> bars = Bars(typed);
    ASSERT_EQ(bars.size(), static_cast<size_t>(kBars)) << ::testing::PrintToString(bars);
    // The bar of the second ending starts with the doubling's gracenotes.
    const CStaff* staff = typed.m_staffs.GetTail();
    ASSERT_TRUE(staff->GetLastBar()->m_notes.GetHead()->IsGraceNote()) << bars[5];

    // MusicXML: valid against the 2.0 DTD, no accents (none was typed), the
    // pickup as measure 0, an accidental only on the C natural, both endings.
    std::string xmlText;
    pugi::xml_document tree;
    const fs::path xml = ExportMusicXml("march.xml", xmlText, tree);
    ASSERT_TRUE(fs::exists(xml));
    const pugi::xml_node part = tree.child("score-partwise").child("part");
    EXPECT_TRUE(part.select_nodes(".//accent | .//strong-accent").empty());
    std::vector<int> numbers;
    std::vector<std::string> endings;
    for (pugi::xml_node measure : part.children("measure")) {
        numbers.push_back(measure.attribute("number").as_int());
        for (pugi::xpath_node ending : measure.select_nodes("barline/ending")) {
            endings.push_back(std::string(ending.node().attribute("number").value()) + " " +
                              ending.node().attribute("type").value() + " " +
                              measure.attribute("number").value());
        }
    }
    EXPECT_EQ(numbers.front(), 0) << "the pickup is measure 0";
    EXPECT_EQ(numbers.size(), bars.size()) << "one measure a bar\n" << xmlText;
    // Each ending over its one bar: the first over measure 4, the second
    // (its bar opening with a doubling) over measure 5.
    EXPECT_EQ(endings, (std::vector<std::string>{"1 start 4", "1 stop 4", "2 start 5", "2 stop 5"}));
    const pugi::xpath_node_set accidentals = part.select_nodes(".//accidental");
    ASSERT_EQ(accidentals.size(), 1u);
    EXPECT_STREQ(accidentals.first().node().child_value(), "natural");
    EXPECT_STREQ(accidentals.first().node().parent().child("pitch").child_value("step"), "C");

    // ABC: the standard endings and the tempo's beat, read by abc2midi
    // without a warning and typeset by abcm2ps without an error. Export
    // asks whether to save as .vt3 instead; its default keeps ABC.
    const size_t messages = h.ui.Messages().size();
    const fs::path abc = Export("march.abc", 3);
    ASSERT_EQ(h.ui.Messages().size(), messages + 1);
    EXPECT_EQ(h.ui.Messages().back().type & MB_DEFMASK, MB_DEFBUTTON2);
    EXPECT_EQ(h.noticesShown, 1) << "the file-type notice";
    ASSERT_TRUE(fs::exists(abc)) << "the default answers lead to the ABC file";
    EXPECT_FALSE(fs::exists(h.folder / "march.vt3"));
    const std::string abcText = ReadWholeFile(abc);
    EXPECT_NE(abcText.find("Q:1/4="), std::string::npos) << abcText;
    EXPECT_NE(abcText.find("[1 "), std::string::npos) << abcText;
    const size_t repeat = abcText.find(":|");
    ASSERT_NE(repeat, std::string::npos) << abcText;
    EXPECT_NE(abcText.find("[2 ", repeat), std::string::npos) << "the second ending after the repeat\n"
                                                              << abcText;
    PlayAndTypeset("march", abcText);

    // Each file read back by the program: the same notes, ties, endings and
    // bar lines in the same bars.
    for (const fs::path& file : {xml, abc}) {
        auto read = ReadBack(file);
        EXPECT_EQ(Bars(*read), bars) << file.filename();
    }
}

// ---------------------------------------------------------------- endings typed with the guide's keys

// The tune of one case, typed with the keys in the window as a piper types
// it: note letters, "Ctrl+E B" (a birl, with its low A at once), "Ctrl+E
// D" (a doubling on the next note), "Ctrl+B Shift+!" and "Ctrl+B Shift+@"
// (the endings), "Ctrl+B 6" (the end repeat).
struct KeyedTune {
    const char* name;
    const char* time;
    const char* keys;
    int firstEnding;  // the bars the endings stand over
    int secondEnding;
};

const KeyedTune kKeyedTunes[] = {
    // Adjacent endings in 2/4, the first ending on a birl at its end, the
    // second on a doubling, the first ending keyed after its bar was begun.
    {"2/4, birl and doubling, adjacent", "2/4",
     "Ctrl+8 A B C D  E F Shift+G F  E Ctrl+B Shift+! C B Ctrl+E B  Ctrl+B Shift+@ C E A Ctrl+E D B  Ctrl+B "
     "6",
     2, 3},
    // A bar between the endings in 6/8, taken out of the first ending by
    // its key after the bar's first note: a plain note ends the first
    // ending, a birl the second.
    {"6/8, plain note and birl, a bar between", "6/8",
     "Ctrl+8 A B C D E F  Ctrl+B Shift+! E C A B C D  C Ctrl+B Shift+! B A B C D  Ctrl+B Shift+@ E F E C B "
     "Ctrl+E B  Ctrl+B 6",
     1, 3},
    // 6/8 again, the first ending on a doubling and the second on a plain
    // note, each keyed before its first note.
    {"6/8, doubling and plain note, adjacent", "6/8",
     "Ctrl+8 E F E C B A  Ctrl+B Shift+! A B C D Ctrl+E D E F  Ctrl+B Shift+@ E C A B C A  Ctrl+B 6", 1, 2},
};

class KeyedEndingsExportTest : public TypedTuneExportTest, public ::testing::WithParamInterface<KeyedTune> {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        m_view = testing::NewScoreView(h);
        ASSERT_NE(m_view, nullptr);
        testing::InsertStaffWithTime(h, GetParam().time);
    }
};

std::vector<const CBar*> TuneBars(const CVantraDoc& doc) {
    std::vector<const CBar*> bars;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    }
    return bars;
}

// The pitches of bars [from, to), gracenotes included.
std::vector<int> PitchesOf(const std::vector<const CBar*>& bars, int from, int to) {
    std::vector<int> pitches;
    for (int i = from; i < to; ++i) {
        for (const auto& note : bars[static_cast<size_t>(i)]->m_notes) pitches.push_back(note->m_pitch);
    }
    return pitches;
}

std::vector<int> PlayedPitches(const CVantraDoc& doc) {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : doc.m_staffs) staffs.push_back(staff.get());
    PlayScore copy(staffs, nullptr);
    ScoreScanner scanner(copy.Staffs(), copy.NumberBars(), [](const std::string&) {});
    std::vector<int> pitches;
    for (int steps = 0; steps < 10000 && !scanner.Ended(); ++steps) {
        if (const CNote* note = scanner.ScanNext(false)) pitches.push_back(note->m_pitch);
    }
    return pitches;
}

// Endings typed as the guide says cover their whole bars, whatever their
// last notes are (a birl's low A, a doubled note, a plain note): the bar's
// first note opens the ending and its last note closes it, the first
// ending plays the first time and the second the second time. Exported,
// MusicXML is valid against the 2.0 DTD with one measure a bar and only
// endings 1 and 2, each over its bar; ABC has "[1" and "[2" with the
// repeat between them, abc2midi reads it without a warning and abcm2ps
// draws both brackets; the program reads both files back as typed. (The
// close stayed before the birl and before the last note, and MusicXML
// wrote that note as a measure of its own under an ending "0".)
TEST_P(KeyedEndingsExportTest, EndingsCoverTheirBarsAndExportAsOtherProgramsReadThem) {
    const KeyedTune& tune = GetParam();
    TypeKeys(tune.keys);
    const CVantraDoc& typed = View().GetDocument();
    const std::vector<const CBar*> bars = TuneBars(typed);
    const int first = tune.firstEnding, second = tune.secondEnding;
    ASSERT_GT(bars.size(), static_cast<size_t>(second));
    for (int i = 0; i <= second; ++i) {
        const CBar& bar = *bars[static_cast<size_t>(i)];
        ASSERT_TRUE(bar.m_filledTicks >= bar.m_capacity && !bar.m_notes.IsEmpty())
            << "bar " << i << " is full";
        std::vector<uint32_t> marks;
        for (const auto& note : bar.m_notes) marks.push_back(note->m_markWord);
        std::vector<uint32_t> expected(marks.size(), 0u);
        if (i == first || i == second) {
            expected.front() = (i == first ? kEndingFirst : kEndingSecond) | CNote::kMarkOpenEnd;
            expected.back() = CNote::kMarkOpenStart;
        }
        EXPECT_EQ(marks, expected) << "bar " << i << ": its first note opens the ending, its last closes it";
    }
    EXPECT_EQ(bars[static_cast<size_t>(second)]->GetBarLineType(), CBar::kBarLineRightRepeat);
    std::vector<int> played = PitchesOf(bars, 0, second);
    for (int pitch : PitchesOf(bars, 0, first)) played.push_back(pitch);
    // A bar between the endings, taken out of the first, plays both times.
    for (int pitch : PitchesOf(bars, first + 1, second + 1)) played.push_back(pitch);
    EXPECT_EQ(PlayedPitches(typed), played) << "the first ending the first time, the second the second time";
    const std::vector<std::string> written = Bars(typed);

    // MusicXML.
    std::string xmlText;
    pugi::xml_document tree;
    const fs::path xml = ExportMusicXml("endings.xml", xmlText, tree);
    ASSERT_TRUE(fs::exists(xml));
    const pugi::xml_node part = tree.child("score-partwise").child("part");
    std::vector<std::string> endings;
    size_t measures = 0;
    for (pugi::xml_node measure : part.children("measure")) {
        ++measures;
        for (pugi::xpath_node ending : measure.select_nodes("barline/ending")) {
            endings.push_back(std::string(ending.node().attribute("number").value()) + " " +
                              ending.node().attribute("type").value() + " " + std::to_string(measures - 1));
        }
    }
    EXPECT_EQ(measures, written.size()) << "one measure a bar\n" << xmlText;
    const std::string one = std::to_string(first), two = std::to_string(second);
    EXPECT_EQ(endings, (std::vector<std::string>{"1 start " + one, "1 stop " + one, "2 start " + two,
                                                 "2 stop " + two}))
        << xmlText;

    // ABC.
    size_t opening = 0, repeat = 0;
    const std::string abcText = ExportAbcEnding("endings.abc", opening, repeat);
    ASSERT_NE(repeat, std::string::npos) << abcText;
    EXPECT_NE(abcText.find("[2 ", repeat), std::string::npos) << "the second ending after the repeat\n"
                                                              << abcText;
    const std::string page = PlayAndTypeset("endings", abcText);
    if (!page.empty()) {
        for (const char* label : {"(1)", "(2)"}) {
            bool drawn = false;
            for (size_t at = page.find(label); at != std::string::npos && !drawn;
                 at = page.find(label, at + 1)) {
                const size_t end = page.find('\n', at);
                drawn = page.substr(at, end - at).find("repbra") != std::string::npos;
            }
            EXPECT_TRUE(drawn) << "abcm2ps draws the bracket " << label << "\n" << abcText;
        }
    }

    for (const fs::path& file : {xml, h.folder / "endings.abc"}) {
        auto read = ReadBack(file);
        EXPECT_EQ(Bars(*read), written) << file.filename();
    }
}

// ---------------------------------------------------------------- notes of an ending typed over

// A 2/4 tune with adjacent endings typed by the guide: bar 1 opens the
// first ending with a D that has a doubling, bar 2 the second ending, which
// ends on a B with a doubling.
class RetypedEndingTest : public TypedTuneExportTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        m_view = testing::NewScoreView(h);
        ASSERT_NE(m_view, nullptr);
        testing::InsertStaffWithTime(h, "2/4");
        TypeKeys("Ctrl+8 A B C D  Ctrl+B Shift+! Ctrl+E D D E F Shift+G  Ctrl+B Shift+@ E C A Ctrl+E D B  Ctrl+B 6");
        bars = TuneBars(View().GetDocument());
        ASSERT_GE(bars.size(), 3u);
    }

    // Clicks a note's head with the pointer, which selects the note with
    // its gracenotes, and types a letter over it (the quaver chosen first
    // stays the value of the notes typed).
    void TypeOver(const CNote& note, const char* key) {
        ClickHead(note);
        TypeKeys(key);
    }

    // Clicks a note's head with the tool in hand, the mouse coming to it
    // from the window's edge (so its head lights, as under a real mouse).
    void ClickHead(const CNote& note) {
        QWidget* area = m_view->viewport();
        area->repaint();
        const Rect head = View().LogicalToDevice(note.m_hotSpots[0]).Normalized();
        const QPoint at((head.left + head.right) / 2, (head.top + head.bottom) / 2);
        QTest::mouseMove(area, QPoint(2, area->height() - 2));
        QTest::mouseMove(area, at);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }

    std::vector<const CBar*> bars;
};

// Each note of a bar as "pitch/value" with its marks.
std::vector<std::string> Written(const CBar& bar) {
    std::vector<std::string> notes;
    for (const auto& n : bar.m_notes) {
        notes.push_back(std::to_string(n->m_pitch) + "/" + std::to_string(n->m_duration) +
                        (n->m_markWord != 0 ? " mark " + std::to_string(n->m_markWord) : std::string()));
    }
    return notes;
}

// A note of an ending clicked and typed over takes the new pitch and keeps
// what is written on it: the first ending's D becomes an E with a doubling
// on E and still opens the ending, its last note and the second ending's
// doubled B still close theirs; one Undo gives back what was there. The
// ABC export then closes the first ending at the end repeat, and abc2midi
// reads it without a warning. (The ending went with the D, with its
// doubling, and a last note typed over lost its close.)
TEST_F(RetypedEndingTest, ANoteOfAnEndingTypedOverKeepsTheEndingAndItsEmbellishment) {
    const std::string opensFirst = " mark " + std::to_string(kEndingFirst | CNote::kMarkOpenEnd);
    const std::string opensSecond = " mark " + std::to_string(kEndingSecond | CNote::kMarkOpenEnd);
    const std::string closes = " mark " + std::to_string(CNote::kMarkOpenStart);
    ASSERT_EQ(Written(*bars[1]), (std::vector<std::string>{"11/1" + opensFirst, "8/1", "9/1", "8/8", "9/8", "10/8",
                                                          "11/8" + closes}));
    ASSERT_EQ(Written(*bars[2]).back(), "6/8" + closes);
    struct Case {
        const char* what;
        int bar;
        int note;  // the melody note typed over, counted with the gracenotes
        const char* key;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"the first ending's doubled D as E", 1, 3, "E",
         {"11/1" + opensFirst, "9/1", "10/1", "9/8", "9/8", "10/8", "11/8" + closes}},
        {"the first ending's last note, high G as F", 1, 6, "F",
         {"11/1" + opensFirst, "9/1", "10/1", "9/8", "9/8", "10/8", "10/8" + closes}},
        {"the second ending's doubled B as C", 2, 6, "C",
         {"9/8" + opensSecond, "7/8", "5/8", "11/1", "7/1", "8/1", "7/8" + closes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CBar& bar = *bars[static_cast<size_t>(c.bar)];
        const std::vector<std::string> before = Written(bar);
        const CNote& note = *bar.m_notes.GetAt(bar.m_notes.FindIndex(c.note));
        TypeOver(note, c.key);
        EXPECT_EQ(Written(bar), c.after);
        TypeKeys("Ctrl+Z");
        EXPECT_EQ(Written(bar), before) << "one Undo";
        TypeKeys("Ctrl+Y");
        EXPECT_EQ(Written(bar), c.after) << "Redo";
    }

    size_t opening = 0, repeat = 0;
    const std::string abcText = ExportAbcEnding("retyped.abc", opening, repeat);
    ASSERT_NE(repeat, std::string::npos) << abcText;
    EXPECT_NE(abcText.find("[2 ", repeat), std::string::npos) << abcText;
    EXPECT_EQ(abcText.find("[2 ", opening), abcText.find("[2 ", repeat))
        << "the first ending ends at the repeat, before the second opens\n" << abcText;
    PlayAndTypeset("retyped", abcText);
}

// The doubled B that ends the second ending, deleted with the Delete tool
// or with Delete after a click on it, goes with its doubling, and the A
// before it closes the ending, which stays over its bar; one Undo gives
// back what was there. (The ending ran on over the bars after it.)
TEST_F(RetypedEndingTest, AnEndingsLastNoteDeletedLeavesTheEndingClosedOnItsBar) {
    const std::string opens = " mark " + std::to_string(kEndingSecond | CNote::kMarkOpenEnd);
    const std::string closes = " mark " + std::to_string(CNote::kMarkOpenStart);
    const CBar& bar = *bars[2];
    const std::vector<std::string> typed = Written(bar);
    ASSERT_EQ(typed.size(), 7u);
    const std::vector<std::string> left = {"9/8" + opens, "7/8", "5/8" + closes};
    struct Way {
        const char* what;
        bool tool;
    };
    for (const Way way : {Way{"the Delete tool", true}, Way{"Delete after a click", false}}) {
        SCOPED_TRACE(way.what);
        if (way.tool) testing::ChooseTool(h, "Delete");
        ClickHead(*bar.m_notes.GetTail());
        if (!way.tool) TypeKeys("Delete");
        EXPECT_EQ(Written(bar), left);
        TypeKeys("Ctrl+Z");
        EXPECT_EQ(Written(bar), typed) << "one Undo";
        TypeKeys("Escape");
    }
}

INSTANTIATE_TEST_SUITE_P(GuideKeys, KeyedEndingsExportTest, ::testing::ValuesIn(kKeyedTunes),
                         [](const ::testing::TestParamInfo<KeyedTune>& info) {
                             return "Tune" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vantra

// The drummers' roll-in typed as the guide says, key for key. After Insert >
// Drum Staffs under the Pipes, Home and its taps put it in front of the
// pipes' first notes: into the drum bar under the pipes' opening bar (their
// clef, key and time alone, before a start repeat), or into a bar put at
// the drums' head (by the first tap, or by Insert > Bar). It is as long as
// its taps, and Tab goes on to the bar under the pipes' first notes, which
// takes bar 1's taps.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/RollIn.h"
#include "view/CVantraView.h"
#include "view/PrintJob.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::MusicStaffs;
using testing::Settle;
using testing::TypeKeys;

// Two bars of quavers of a 2/4 hornpipe, typed in the pipes.
constexpr const char* kTypedPipes = "Ctrl+8 A B C D E F G A";

// The same two bars in a bagpipe file, opening with a start repeat after
// the clef, key and time (the pipes then open with an empty bar that holds
// them alone), or without one.
std::filesystem::path WriteHornpipe(const std::filesystem::path& folder, bool startRepeat) {
    const std::string repeat = startRepeat ? "I!'' " : "";
    return testing::WriteBwwTune(folder / "Hornpipe.bww", "Hornpipe",
                                 {"& sharpf sharpc 2_4 " + repeat + "LA_8 B_8 C_8 D_8 ! E_8 F_8 HG_8 LA_8 " +
                                  (startRepeat ? "''!I" : "!t")});
}

std::string StatusText(AppHarness& h) { return h.App().Frame()->StatusPane(0)->text().toStdString(); }

// Each bar's taps as "hand/ticks", bar by bar.
std::vector<std::string> Taps(const CStaff& staff) {
    std::vector<std::string> bars;
    for (const auto& bar : staff.m_bars) {
        std::string taps;
        for (const auto& note : bar->m_notes) {
            taps += (taps.empty() ? "" : " ") + std::string(note->m_pitch == 7 ? "R" : note->m_pitch == 5 ? "L" : "?") +
                    std::to_string(note->m_duration);
        }
        bars.push_back(taps);
    }
    return bars;
}

struct Way {
    const char* name;
    bool openingBar;         // the tune opened from its file with the pipes' opening bar
    const char* keys;        // the roll-in's keys after Insert > Drum Staffs under the Pipes
    bool insertBar;          // Home and Insert > Bar (Ctrl+Shift+B, OK) before them
};

class DrumRollInTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        const Way& way = GetParam();
        if (way.openingBar) {
            ASSERT_TRUE(h.Start({WriteHornpipe(h.folder.Path(), true).string()}));
            h.App().Frame()->resize(1100, 800);
            h.App().Frame()->show();
            SplashWnd::HideSplashScreen();
            Settle();
            view = h.App().Frame()->findChild<ScoreViewWidget*>();
        } else {
            ASSERT_TRUE(h.Start({}));
            view = testing::NewScoreView(h);
            ASSERT_NE(view, nullptr);
            testing::InsertStaffWithTime(h, "2/4");
            testing::TypeInWindow(view, kTypedPipes, {});
        }
        ASSERT_NE(view, nullptr);
        view->setFocus();
    }

    CVantraDoc& Doc() { return view->View().GetDocument(); }
    std::string Saved() { return Doc().SaveNativeBytes(SaveType::Current); }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

// The roll-in of two semiquavers, then Tab and bar 1's taps: the roll-in
// stands alone in the drum bar before the pipes' first notes, with nothing
// over it in the pipes; every drum bar after it under its pipe bar, the
// first starting with bar 1's taps. The status bar says where a roll-in
// goes after Insert > Drum Staffs, what the roll-in holds while it is
// typed, and Tab finds nothing short. Home and a tap put the roll-in's bar
// (and the pipes' empty bar over it), and one Undo takes both out again.
// Before, the caret stood in drum bar 1, so a roll-in typed there fell on
// its first beat; Home and a tap typed nothing; and Tab after the roll-in
// said "Bar 1 is a dotted crotchet short of the bar above it".
TEST_P(DrumRollInTest, ARollInIsTypedInFrontOfThePipesFirstNotes) {
    const Way& way = GetParam();
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "&Drum Staffs under the Pipes"));
    Settle();
    view->setFocus();
    const std::vector<const CStaff*> staffs = MusicStaffs(Doc());
    ASSERT_EQ(staffs.size(), 2u);
    const CStaff& pipes = *staffs[0];
    const CStaff& drums = *staffs[1];
    ASSERT_TRUE(drums.IsDrumStaff());
    EXPECT_EQ(StatusText(h), "A drum staff stands under the pipes, played with them: type the taps (R, L, B). A "
                             "roll-in before the pipes: Home, its taps, Tab.");

    if (way.insertBar) {
        TypeKeys(view->viewport(), "Home");
        testing::WhenNextDialogShows();
        testing::TypeInWindow(view, "Ctrl+Shift+B");
        view->setFocus();
    } else if (!way.openingBar) {
        // Home and the first tap put the roll-in's bar; one Undo takes it
        // out with the tap, and Redo puts both back.
        const std::string before = Saved();
        TypeKeys(view->viewport(), "Home Ctrl+6 R");
        ASSERT_EQ(drums.m_bars.GetCount(), pipes.m_bars.GetCount());
        ASSERT_EQ(Taps(drums).front(), "R4");
        TypeKeys(view->viewport(), "Ctrl+Z");
        EXPECT_TRUE(Saved() == before) << "one Undo takes out the tap and the bar it put";
        TypeKeys(view->viewport(), "Ctrl+Y");
        EXPECT_EQ(Taps(drums).front(), "R4") << "Redo puts them back";
    }
    TypeKeys(view->viewport(), way.keys);
    EXPECT_NE(StatusText(h).find("A roll-in, a quaver so far, played before the pipes come in"), std::string::npos)
        << StatusText(h);
    TypeKeys(view->viewport(), "Tab");
    EXPECT_EQ(StatusText(h).find("short"), std::string::npos) << "Tab: " << StatusText(h);
    TypeKeys(view->viewport(), "Ctrl+8 R L R L R L R L");
    view->viewport()->repaint();
    Settle();

    // The pipes' two bars of music, after one empty bar over the roll-in.
    ASSERT_EQ(pipes.m_bars.GetCount(), drums.m_bars.GetCount());
    ASSERT_GE(pipes.m_bars.GetCount(), 3u);
    std::vector<std::string> drumBars = Taps(drums);
    drumBars.resize(3);
    EXPECT_EQ(drumBars, (std::vector<std::string>{"R4 L4", "R8 L8 R8 L8", "R8 L8 R8 L8"}));
    EXPECT_TRUE(pipes.GetFirstBar()->HasNoNotes()) << "nothing over the roll-in in the pipes";
    EXPECT_EQ(pipes.GetNextBar(pipes.GetFirstBar())->m_notes.GetCount(), 4u) << "bar 1 of the pipes over the drums' bar 1";
    EXPECT_TRUE(RollIn::InColumn(pipes, *drums.GetFirstBar()));
    EXPECT_EQ(view->View().ShortBy(*drums.GetFirstBar()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    TheGuidesWays, DrumRollInTest,
    ::testing::Values(Way{"HomeThenTheTaps", false, "L", false},
                      Way{"HomeAndInsertBar", false, "Ctrl+6 R L", true},
                      Way{"HomeThenTheTapsUnderThePipesOpeningBar", true, "Home Ctrl+6 R L", false}),
    [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

// The roll-in column's width in paper units (0.1 mm), on the screen (the
// window's layout over its zoom) or on paper (the print's layout); and
// what its notes need there at their natural setting.
struct ColumnWidth {
    double shown = 0.0;
    int natural = 0;
};

ColumnWidth RollInColumn(CVantraView& view, bool onPaper) {
    CVantraDoc& doc = view.GetDocument();
    PrintInfo info;
    const Size paper = doc.m_pageSettings.paperSize;
    if (onPaper) view.OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
    const std::vector<const CStaff*> staffs = MusicStaffs(doc);
    ColumnWidth width;
    if (staffs.size() >= 2) {
        const CBar& pipes = *staffs[0]->GetFirstBar();
        const CBar& drums = *staffs[1]->GetFirstBar();
        width.shown = pipes.m_rect.Width() / doc.m_scaleX;
        const BarSpacing drumNotes = drums.m_spacing.Unpacked();
        width.natural = pipes.m_spacing.Unpacked().InColumnWith({&drumNotes}).Natural();
    }
    if (onPaper) view.OnEndPrinting();
    return width;
}

// A new score of two bars of pipes with drums under them, and a roll-in of
// one crotchet roll typed the guide's way (Home, Ctrl+4 R, Ctrl+R for the
// roll, Tab, then bar 1's taps); its window, or null.
ScoreViewWidget* TypeRollInScore(AppHarness& h) {
    if (!h.Start({})) return nullptr;
    ScoreViewWidget* view = testing::NewScoreView(h);
    if (view == nullptr) return nullptr;
    testing::InsertStaffWithTime(h, "2/4");
    testing::TypeInWindow(view, kTypedPipes, {});
    if (!testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "&Drum Staffs under the Pipes")) return nullptr;
    Settle();
    view->setFocus();
    TypeKeys(view->viewport(), "Home Ctrl+4 R Ctrl+R Tab Ctrl+8 R L R L R L R L");
    view->viewport()->repaint();
    Settle();
    return view;
}

// A roll-in of one crotchet roll typed the guide's way (Home, Ctrl+4 R,
// Ctrl+R for the roll, Tab, then bar 1's taps) stands in a column as wide
// as its notes need, not widened as the music's crotchets are: the same on
// the screen and on paper, and so again after Save and Open. Before, the
// column took the line's spacing as the bars of music do (456 units for a
// crotchet, where its notes need 347), squeezing the line after it.
TEST(DrumRollInWidth, ARollInColumnIsAsWideAsItsNotesOnScreenAndOnPaper) {
    const auto expectAsItsNotes = [](CVantraView& shown, const char* when) {
        SCOPED_TRACE(when);
        const ColumnWidth screen = RollInColumn(shown, false);
        const ColumnWidth paper = RollInColumn(shown, true);
        ASSERT_GT(paper.natural, 0);
        EXPECT_NEAR(paper.shown, paper.natural, 1.0) << "on paper";
        EXPECT_NEAR(screen.shown, paper.shown, 2.0) << "on the screen as on paper";
    };
    testing::TestFolder folder;
    const std::filesystem::path saved = folder / "Roll-in.vt3";
    {
        AppHarness h;
        ScoreViewWidget* view = TypeRollInScore(h);
        ASSERT_NE(view, nullptr);
        const std::vector<const CStaff*> staffs = MusicStaffs(view->View().GetDocument());
        ASSERT_EQ(staffs.size(), 2u);
        ASSERT_TRUE(RollIn::InColumn(*staffs[0], *staffs[1]->GetFirstBar()));
        ASSERT_EQ(Taps(*staffs[1]).front(), "R16");
        expectAsItsNotes(view->View(), "typed");
        h.dialogs.saveAnswers.push_back({saved.string(), testing::ScriptedFileDialogs::kProposedType});
        testing::Key(view->viewport(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(std::filesystem::exists(saved)) << h.ui.LastText();
    }
    AppHarness h;
    ASSERT_TRUE(h.Start({saved.string()}));
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    Settle();
    ScoreViewWidget* opened = testing::ActiveScoreView(h);
    ASSERT_NE(opened, nullptr);
    opened->viewport()->repaint();
    Settle();
    expectAsItsNotes(opened->View(), "saved and opened again");
}

// A roll-in typed the guide's way, then another score opened in a tab of
// its own and Ctrl+Tab back to the roll-in's: the roll-in's column is as
// wide on the screen as on paper and as when it was typed. Saved as
// MusicXML (Save As, an .xml name) and opened again, it comes back within a
// millimetre of that width, on the screen and on paper.
TEST(DrumRollInWidth, ARollInKeepsItsColumnAcrossATabSwitchAndAMusicXmlRoundTrip) {
    AppHarness h;
    ScoreViewWidget* view = TypeRollInScore(h);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(MusicStaffs(view->View().GetDocument()).size(), 2u);
    const ColumnWidth typed = RollInColumn(view->View(), true);
    ASSERT_GT(typed.natural, 0);

    const std::filesystem::path other = WriteHornpipe(h.folder.Path(), false);
    ASSERT_NE(h.App().OpenDocumentFile(other.string()), nullptr);
    Settle();
    ScoreViewWidget* shown = testing::ActiveScoreView(h);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, view) << "the other score has the keys";
    shown->setFocus();
    QTest::keyClick(shown->viewport(), Qt::Key_Tab, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(testing::ActiveScoreView(h), view) << "Ctrl+Tab went back to the roll-in's score";
    view->viewport()->repaint();
    Settle();
    {
        SCOPED_TRACE("after the tab switch");
        const ColumnWidth screen = RollInColumn(view->View(), false);
        const ColumnWidth paper = RollInColumn(view->View(), true);
        EXPECT_NEAR(paper.shown, typed.shown, 1.0) << "on paper as when typed";
        EXPECT_NEAR(screen.shown, paper.shown, 2.0) << "on the screen as on paper";
    }

    const std::filesystem::path xml = h.folder.Path() / "Roll-in.xml";
    h.dialogs.saveAnswers.push_back({xml.string(), testing::ScriptedFileDialogs::kProposedType});
    view->setFocus();
    testing::Key(view->viewport(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    ASSERT_TRUE(std::filesystem::exists(xml)) << h.ui.LastText();
    // A copy: the file saved is the window's own now.
    const std::filesystem::path copy = h.folder.Path() / "Roll-in read back.xml";
    testing::CopyAsOwnFile(xml, copy);
    ASSERT_NE(h.App().OpenDocumentFile(copy.string()), nullptr);
    Settle();
    ScoreViewWidget* read = testing::ActiveScoreView(h);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read, view);
    read->viewport()->repaint();
    Settle();
    {
        SCOPED_TRACE("read back from MusicXML");
        const std::vector<const CStaff*> staffs = MusicStaffs(read->View().GetDocument());
        ASSERT_EQ(staffs.size(), 2u);
        ASSERT_TRUE(RollIn::InColumn(*staffs[0], *staffs[1]->GetFirstBar()));
        constexpr double kMillimetre = 10.0;
        const ColumnWidth screen = RollInColumn(read->View(), false);
        const ColumnWidth paper = RollInColumn(read->View(), true);
        EXPECT_NEAR(paper.shown, typed.shown, kMillimetre) << "on paper";
        EXPECT_NEAR(screen.shown, typed.shown, kMillimetre) << "on the screen";
    }
}

// Drum taps typed on past the end of a line go on under the pipes' next
// notes: a line that opens a part with the pipes' opening bar (a start
// repeat after their clef, key and time) keeps the drum bar under it empty,
// for a roll-in typed there on purpose. Before, the taps went on into that
// bar, where they stood in front of the pipes' part, a bar ahead of them.
TEST(DrumRollInLines, TapsTypedOnPastALineGoUnderThePipesNextNotes) {
    AppHarness h;
    const std::filesystem::path tune =
        testing::WriteBwwTune(h.folder.Path() / "Two parts.bww", "Two parts",
                              {"& sharpf sharpc 2_4 LA_8 B_8 C_8 D_8 ! E_8 F_8 HG_8 LA_8 ''!I",
                               "& sharpf sharpc I!'' HA_8 HG_8 F_8 E_8 ! D_8 C_8 B_8 LA_8 ''!I"});
    ASSERT_TRUE(h.Start({tune.string()}));
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    Settle();
    ScoreViewWidget* view = h.App().Frame()->findChild<ScoreViewWidget*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "&Drum Staffs under the Pipes"));
    Settle();
    view->setFocus();
    const std::vector<const CStaff*> staffs = MusicStaffs(view->View().GetDocument());
    ASSERT_EQ(staffs.size(), 4u);
    ASSERT_TRUE(staffs[2]->GetFirstBar()->HasNoNotes()) << "the second part opens with the pipes' opening bar";
    TypeKeys(view->viewport(), "Ctrl+8 R L R L R L R L L R L R");
    std::vector<std::string> secondLine = Taps(*staffs[3]);
    secondLine.resize(2);
    EXPECT_EQ(secondLine, (std::vector<std::string>{"", "L8 R8 L8 R8"}));
}

}  // namespace
}  // namespace vantra

// Scores on the screen and on paper as a reader sees them. Marches typed
// in the score window with the guide's keys, as a newcomer types them: a 2/4 march with a start repeat before each part's pickup,
// the second part's first and second endings of a bar each, and empty bars
// left at line ends as a new staff gives them. On the screen (as typed and
// in the page view) and on paper, no text stands on a notehead, every
// ending bracket stands just clear of the music under it (one bracket over
// an ending of several bars), and none comes
// near the staff above: where a bracket over high gracenotes would reach
// the low beams of the line above, the staffs move apart. Numbers over
// the lines of a tune read from a file, and the names over the bars of the
// keyboard map's chart, stand clear of the notes.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPainter>
#include <QTest>
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "engraving/PageChecks.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "prefs/StaffPage.h"
#include "controls/ComboBoxSuper.h"
#include "controls/EditSpin.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

// The endings are drawn in the annotation font's colour: a colour of their
// own tells their brackets and numbers from every other line and text.
constexpr ColorRef kEndingColour = MakeRgb(1, 2, 3);
// A bracket keeps half a millimetre from the staff above.
constexpr double kClearance = 5.0;
// A bracket, or its number's foot, stands no more than a staff space and a
// half over the music under it.
constexpr double kClearSpaces = 1.5;

// A march typed as the guide says ("InsertStaff" is a new line: Insert >
// Staff in the empty score, then Insert Staff from a right click under the
// last staff, its sheet taken with the 2/4 and the line space given).
struct TypedMarch {
    const char* name;
    const char* lineSpace;  // mm typed into the staff sheet; nullptr: as it proposes
    const char* keys;
};

// Bars of quavers: low notes beamed under the staff, middle ones, and bars
// opening with a doubling on high A or high G.
#define LOW " G A G A "
#define MID " B C D B "
#define HIGH_A " Ctrl+E D Shift+A F E C "
#define HIGH_G " Ctrl+E D Shift+G E F E "
#define NEW " Alt+I>R "

const TypedMarch kMarches[] = {
    // Part 1 on three lines, the last left with an empty bar; part 2 on
    // two, its first line left with an empty bar, the endings at the end of
    // the second (the first a bar added with Insert > Direct Bar).
    {"two_parts_endings_in_the_second", nullptr,
     "Home Ctrl+B 7 Ctrl+8 E Tab" MID HIGH_A MID " InsertStaff" LOW MID HIGH_G " InsertStaff" MID LOW
     " Ctrl+B 6 InsertStaff Home Ctrl+B 7 F Tab" HIGH_G MID " InsertStaff" LOW MID NEW " Ctrl+B Shift+! " HIGH_A NEW
     " Ctrl+B Shift+@ " HIGH_G " Ctrl+B 6"},
    // Endings of two bars each at the end of the second part, typed as the
    // guide says (the ending's key before its first bar, the bars typed on
    // after it carrying it): one bracket over each ending, on the screen
    // and on paper, not one over each bar.
    {"two_bar_endings", nullptr,
     "Home Ctrl+B 7 Ctrl+8 E Tab" MID HIGH_A MID " Ctrl+B 6 InsertStaff Home Ctrl+B 7 F Tab" LOW
     " Ctrl+B Shift+! " MID HIGH_A NEW " Ctrl+B Shift+@ " HIGH_G NEW MID " Ctrl+B 6"},
    // The staffs at the least line space the page setup offers, the
    // endings over doublings on high A right under a line of low notes.
    {"endings_under_low_notes_at_the_least_line_space", "21",
     "Home Ctrl+B 7 Ctrl+8 E Tab" MID HIGH_A LOW " Ctrl+B 6 InsertStaff Home Ctrl+B 7 F Tab" LOW LOW LOW
     " InsertStaff" HIGH_A " Ctrl+B Shift+! " HIGH_A " Ctrl+B Shift+@ " HIGH_A " Ctrl+B 6"},
};

class TypedMarchEngravingTest : public ::testing::TestWithParam<TypedMarch> {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        m_view = testing::NewScoreView(h);
        ASSERT_NE(m_view, nullptr);
        InsertStaff();
    }

    // A new line at the end with 2/4 chosen and the line space typed in its
    // sheet.
    void InsertStaff() {
        const char* lineSpace = GetParam().lineSpace;
        testing::WhenNextDialogShows([lineSpace](QDialog& sheet) {
            auto* page = sheet.findChild<StaffPage*>();
            ASSERT_NE(page, nullptr);
            page->TimeCombo()->setCurrentIndex(page->TimeCombo()->findText("2/4"));
            if (lineSpace == nullptr) return;
            page->LineSpaceEdit()->setFocus();
            page->LineSpaceEdit()->selectAll();
            QTest::keyClicks(page->LineSpaceEdit(), lineSpace);
        });
        if (Score().m_staffs.IsEmpty()) h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        else ASSERT_TRUE(testing::InsertUnderStaff(*m_view, "Insert Staff"));
        testing::Settle();
    }

    void TypeKeys(const char* keys) { testing::TypeInWindow(m_view, keys, {{"InsertStaff", [this] { InsertStaff(); }}}); }

    CVantraDoc& Score() { return m_view->View().GetDocument(); }

    AppHarness h;
    ScoreViewWidget* m_view = nullptr;
};

// What a page shows wrong, and how many ending brackets it shows.
struct PageFaults {
    std::string faults;
    size_t endings = 0;
};

PageFaults Check(const corpus::RecordedPage& page, double unit) {
    PageFaults found;
    found.endings = corpus::EndingsOf(page, kEndingColour).size();
    found.faults = corpus::TextsOnNoteheads(page) + corpus::EndingsStandingHigh(page, kEndingColour, kClearSpaces) +
                   corpus::EndingsReachingTheStaffAbove(page, kEndingColour, kClearance * unit);
    return found;
}

// What a check finds on one page; unit: the page's units to 0.1 mm.
using PageCheck = std::function<PageFaults(const corpus::RecordedPage& page, double unit)>;

PageFaults OnScreen(ScoreViewWidget& view, const PageCheck& check = Check) {
    std::optional<corpus::RecordedPage> recorded;
    testing::LookAtShownDrawing(view, [&](MeasuredRecording& screen) { recorded.emplace(screen); });
    return check(*recorded, view.View().GetDocument().m_scaleY);
}

PageFaults OnPaper(CVantraDoc& doc, const PageCheck& check = Check) {
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, SurfaceMapping::Metric(96.0, 96.0), true);
    PrintPreparation preparation(doc);
    const int pages = preparation.Prepare(real);
    PageFaults all;
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(96.0, 96.0), true);
        PageDrawing(doc).PrintPage(record, page);
        const PageFaults own = check(corpus::RecordedPage(record), 1.0);
        all.faults += own.faults;
        all.endings += own.endings;
    }
    preparation.Restore();
    return all;
}

TEST_P(TypedMarchEngravingTest, EndingsStandJustClearOfTheirMusicAndOfTheStaffAbove) {
    TypeKeys(GetParam().keys);
    CVantraDoc& doc = Score();
    for (auto& staff : doc.m_staffs) staff->m_fonts[CStaff::kFontAnnotation].colour = kEndingColour;
    m_view->View().OnUpdate(0);
    testing::Settle();

    const PageFaults typed = OnScreen(*m_view);
    EXPECT_EQ(typed.endings, 2u) << "on the screen, as typed";
    EXPECT_EQ(typed.faults, "") << "on the screen, as typed";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
    testing::Settle();
    ASSERT_TRUE(ScaleWord::IsPageView(doc.m_scaleWord));
    const PageFaults paged = OnScreen(*m_view);
    EXPECT_EQ(paged.endings, 2u) << "in the page view";
    EXPECT_EQ(paged.faults, "") << "in the page view";

    const PageFaults printed = OnPaper(doc);
    EXPECT_EQ(printed.endings, 2u) << "on paper";
    EXPECT_EQ(printed.faults, "") << "on paper";
}

INSTANTIATE_TEST_SUITE_P(Marches, TypedMarchEngravingTest, ::testing::ValuesIn(kMarches),
                         [](const auto& info) { return std::string(info.param.name); });

// A tune opened from a file whose author numbered its lines ("2" over a
// line opening on a high A, "3" over a high G after a start repeat, "4"
// over an F on the top line after one): on the screen, in the view it opens
// in and in the page view, every number stands clear of the first notehead
// of its line, as on paper (before, "2" and "4" stood on their heads).
TEST(LineNumbersOnTheScreen, StandClearOfTheFirstNoteOfTheirLine) {
    AppHarness h;
    std::vector<std::string> lines;
    const char* const firstNotes[] = {"gg LA_4", "HA_4", "I!'' HG_4", "I!'' F_4"};
    int line = 0;
    for (const char* first : firstNotes) {
        ++line;
        const bool repeat = std::string(first).rfind("I!''", 0) == 0;
        lines.push_back("\"" + std::to_string(line) + "\",(I,L,0,0,Times New Roman,10,400,0,0,18,0,0,0)");
        lines.push_back(std::string("& sharpf sharpc ") + (line == 1 ? "4_4 " : "") + first +
                        " B_4 C_4 D_4 ! gg E_4 F_4 HG_4 HA_4 ! dbe E_4 C_4 B_4 LA_4 " + (repeat ? "''!I" : "!I"));
    }
    const auto tune = testing::WriteBwwTune(h.folder.Path() / "Numbered.bww", "Numbered", lines);
    ASSERT_TRUE(h.Start({tune.string()}));
    MainFrame* frame = testing::ShowActiveMainWindow(h);
    ASSERT_NE(frame, nullptr);
    ChildFrame* child = frame->Documents()->ActiveFrame();
    ASSERT_NE(child, nullptr);
    ScoreViewWidget& view = *child->ScoreView();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as opened" : "in the page view");
        if (round == 1) { ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView)); }
        frame->grab();  // the view lays the score out when it first draws it
        std::optional<corpus::RecordedPage> recorded;
        testing::LookAtShownDrawing(view, [&](MeasuredRecording& screen) { recorded.emplace(screen); });
        int numbers = 0;
        for (const corpus::PageText& t : recorded->Texts()) numbers += t.text.size() == 1 && std::isdigit(t.text[0]) ? 1 : 0;
        EXPECT_EQ(numbers, 4);
        EXPECT_EQ(corpus::TextsOnNoteheads(*recorded), "");
    }
}

// View > Keyboard Map Score writes each entry's command name over its bar
// and its key under it. On the screen, in the page view and on paper no
// text of the chart stands on the notes: the names over high G and high A,
// over the notes on the top lines and over the drum taps on their line
// (before, those names were printed on the heads), the keys under the
// stems. No name runs into its neighbour's ("Chip increase (Drums)" once
// ran into "Chip decrease (Drums)", "Headers and Footers" into
// "Preferences"), and none stands on the staff lines, struck through, as
// the names over empty bars and low notes once stood.
TEST(KeyboardMapScore, ItsTextsStandClearOfTheNotes) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    h.App().UpdateUi();
    testing::Settle();
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&View", "Keyboard Map &Score"));
    testing::Settle();
    CVantraDoc& doc = view->View().GetDocument();
    // The labels of the chart: every name and key written on a note.
    std::set<std::string> labels;
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) {
                if (!note->GetUserText().empty()) labels.insert(note->GetUserText());
            }
        }
    }
    ASSERT_GT(labels.size(), 40u);
    // The labels of the highest notes and of a drum tap are among them.
    for (const char* name : {"G'", "A'", "Right (Drums)"}) EXPECT_EQ(labels.count(name), 1u) << name;

    std::set<std::string> shown;
    const PageCheck onTheNotes = [&](const corpus::RecordedPage& page, double) {
        for (const corpus::PageText& t : page.Texts()) {
            if (labels.count(t.text) != 0) shown.insert(t.text);
        }
        const auto isLabel = [&](const corpus::PageText& t) { return labels.count(t.text) != 0; };
        return PageFaults{corpus::TextsOnTheNotes(page) + corpus::TextsOverlapping(page, isLabel) +
                              corpus::TextsOnTheStaffLines(page),
                          0};
    };
    view->viewport()->repaint();
    testing::Settle();
    EXPECT_EQ(OnScreen(*view, onTheNotes).faults, "") << "on the screen";
    EXPECT_EQ(shown, labels) << "every name is drawn on the screen";

    ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
    testing::Settle();
    EXPECT_EQ(OnScreen(*view, onTheNotes).faults, "") << "in the page view";

    shown.clear();
    EXPECT_EQ(OnPaper(doc, onTheNotes).faults, "") << "on paper";
    EXPECT_EQ(shown, labels) << "every name is printed";
}

// A tune typed on a new staff and closed with the final bar line (Ctrl+B
// 3) before the staff's last bar: on paper the staff ends at the final bar
// line, with no empty bar printed after the end; on the screen the spare
// bar stays, to type into.
TEST(TypedTuneOnPaper, TheStaffEndsAtTheFinalBarLine) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreView(h);
    ASSERT_NE(view, nullptr);
    testing::InsertStaffWithTime(h, "2/4");
    testing::TypeInWindow(view, "Ctrl+4 A B C D Ctrl+B 3", {});
    CVantraDoc& doc = view->View().GetDocument();
    const CStaff* staff = doc.m_staffs.GetTail();
    const CBar* final = staff->GetFirstBar();
    while (final != nullptr && final->GetBarLineType() != CBar::kBarLineThinThick) final = staff->GetNextBar(final);
    ASSERT_NE(final, nullptr);
    ASSERT_FALSE(final->m_notes.IsEmpty());
    ASSERT_NE(staff->GetNextBar(final), nullptr) << "a spare bar after the tune";
    for (const CBar* spare = staff->GetNextBar(final); spare != nullptr; spare = staff->GetNextBar(spare)) {
        ASSERT_TRUE(spare->m_notes.IsEmpty());
    }

    // What a page draws right of its final bar line: staff lines and bar lines.
    size_t finals = 0;
    const PageCheck afterTheEnd = [&](const corpus::RecordedPage& page, double) {
        PageFaults found;
        for (const corpus::Glyph& end : page.Glyphs()) {
            if (end.code != 0x2A) continue;
            ++finals;
            for (const corpus::Glyph& g : page.Glyphs()) {
                const bool lines = g.kind == corpus::GlyphKind::StaffLines || g.kind == corpus::GlyphKind::BarLine;
                if (!lines || g.ink.left < end.ink.right - 1 || g.ink.top < end.ink.bottom || g.ink.bottom > end.ink.top)
                    continue;
                found.faults += "    " + corpus::GlyphName(g) + " at " + corpus::Place(g.ink) + "\n";
            }
        }
        return found;
    };
    EXPECT_EQ(OnPaper(doc, afterTheEnd).faults, "") << "on paper";
    EXPECT_EQ(finals, 1u);
    view->viewport()->repaint();
    testing::Settle();
    EXPECT_NE(OnScreen(*view, afterTheEnd).faults, "") << "on the screen the spare bar stays";
}

}  // namespace
}  // namespace vantra

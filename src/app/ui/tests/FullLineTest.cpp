// Bars added at the end of a full line and filled, with real keys on the
// score window: the line never runs past the page, on the screen or on the
// paper. Bars that no longer fit the line at their tightest go on to a new
// line below it when the staff is laid out by its content, the bars of the
// part shared among its lines as evenly as they go; a staff whose layout
// keeps its line whole narrows its bars to the page instead; a band's line
// sends its drum bars on with the pipe bars above them. Undo gives back the
// score byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/PdfStaffs.h"
#include "app/ui/tests/RenderedPrint.h"
#include "engraving/PageChecks.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"
#include "view/CVantraView.h"
#include "view/PrintJob.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;
using testing::TypeKeys;

// The units a bar's width may fall short of its tightest: a line is set on
// paper and cut to whole units at the window's zoom.
constexpr double kRounding = 3.0;

// A bar of four quavers, each with a high G gracenote: the line is filled
// with bars like it, and the bars added at its end get notes like these.
QString QuaverBar(const char* pitches) {
    QString words;
    for (const char* p = pitches; *p != 0; ++p) words += QString("Ctrl+G Shift+G %1 ").arg(QChar(*p));
    return words.trimmed();
}

// The melody notes of a bar, gracenotes left out.
std::vector<int> Melody(const CBar& bar) {
    std::vector<int> pitches;
    for (const auto& note : bar.m_notes) {
        if (!note->IsGraceNote()) pitches.push_back(note->m_pitch);
    }
    return pitches;
}

std::vector<const CStaff*> Lines(const CVantraDoc& doc) { return testing::MusicStaffs(doc); }

std::vector<CBar*> AllBars(const CVantraDoc& doc) {
    std::vector<CBar*> bars;
    for (const CStaff* staff : Lines(doc)) {
        for (const auto& bar : staff->m_bars) bars.push_back(bar.get());
    }
    return bars;
}

// The bars' tightest widths together, on paper, against the room the line
// gives them there.
long long TightestOnPaper(const CStaff& staff) {
    long long sum = 0;
    for (const auto& bar : staff.m_bars) sum += bar->m_spacing.Minimum();
    return sum;
}

// What is wrong with the layout in force (the window's, or the paper's
// while printing): a bar past the page's printable width, bars not edge to
// edge, or (keepsNotesApart) a bar narrower than its notes need.
std::string LayoutFaults(const CVantraDoc& doc, bool keepsNotesApart) {
    const double zoom = doc.m_scaleY;
    const Rect page = doc.m_printRect;
    std::string faults;
    int line = 0;
    for (const CStaff* staff : Lines(doc)) {
        ++line;
        int x = staff->GetFirstBar() != nullptr ? staff->GetFirstBar()->m_rect.left : 0;
        int index = 0;
        for (const auto& bar : staff->m_bars) {
            const std::string where = " (line " + std::to_string(line) + ", bar " + std::to_string(++index) + ")";
            if (bar->m_rect.right > page.right || bar->m_rect.left < page.left) faults += " a bar past the page" + where;
            if (bar->m_rect.left != x) faults += " a gap or an overlap" + where;
            x = bar->m_rect.right;
            const double tightest = bar->m_spacing.Minimum() * zoom;
            if (keepsNotesApart && !bar->HasNoNotes() && bar->m_rect.Width() + kRounding < tightest) {
                faults += " a bar " + std::to_string(bar->m_rect.Width()) + " wide for " +
                          std::to_string(static_cast<int>(tightest)) + where;
            }
        }
    }
    return faults;
}

// The bars of each line, as "4 2".
std::string Shape(const CVantraDoc& doc) {
    std::string shape;
    for (const CStaff* staff : Lines(doc)) shape += std::to_string(staff->m_bars.GetCount()) + " ";
    return shape;
}

// Lines whose bars are alike share them evenly: where a line holds more
// than a bar more than the line beside it (three bars and one before a line
// of four), what is uneven; empty when none does. Only the pipes of a
// band's lines are counted.
std::string Uneven(const CVantraDoc& doc) {
    std::vector<size_t> counts;
    for (const CStaff* staff : Lines(doc)) {
        if (!staff->IsDrumStaff()) counts.push_back(staff->m_bars.GetCount());
    }
    std::string faults;
    for (size_t i = 1; i < counts.size(); ++i) {
        if (counts[i - 1] > counts[i] + 1 || counts[i] > counts[i - 1] + 1) {
            faults += " a line of " + std::to_string(counts[i - 1]) + " bars beside one of " + std::to_string(counts[i]);
        }
    }
    return faults;
}

struct Case {
    const char* what;
    bool pageView;
    bool ending;     // a second ending keyed for the next note before the bars go in
    bool enter;      // Enter (lay the score out again) pressed at the end
    bool wholeLine;  // the staff's " Auto format" off: its line is kept whole
};

class FullLineTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
    }

    CVantraDoc& Doc() { return view->View().GetDocument(); }

    std::string Saved() {
        h.App().Frame()->grab();
        return Doc().SaveNativeBytes(SaveType::Current);
    }

    void InsertBar() {
        testing::WhenNextDialogShows();
        testing::TypeInWindow(view, "Ctrl+Shift+B");
        keys->setFocus();
    }

    // The line's bars filled, and bars like them added at its end up to
    // the last that still fits the line at its tightest.
    void FillLine(const CStaff& staff) {
        const int room = static_cast<int>((staff.m_rect.right - staff.GetFirstBar()->m_rect.left) / Doc().m_scaleY);
        TypeKeys(keys, "Ctrl+8");
        // Each full bar passes the next note on to the bar after it.
        for (size_t bar = 0; bar < staff.m_bars.GetCount(); ++bar) TypeKeys(keys, QuaverBar("ABCD"));
        const long long tightest = staff.GetLastBar()->m_spacing.Minimum();
        ASSERT_GT(tightest, 0) << "the bar was measured";
        while (TightestOnPaper(staff) + tightest <= room && staff.m_bars.GetCount() < 40) {
            InsertBar();
            TypeKeys(keys, QuaverBar("ABCD"));
        }
        ASSERT_EQ(Lines(Doc()).size(), 1u);
        ASSERT_GT(TightestOnPaper(staff) + tightest, room) << "the line is full";
    }

    // Presses the keys one word at a time; the score after each word that
    // changed it is kept.
    void TypeKept(const QString& words) {
        for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
            if (word == "Ctrl+Shift+B") {
                InsertBar();
            } else {
                TypeKeys(keys, word);
            }
            const std::string now = Saved();
            if (now != states.back()) states.push_back(now);
        }
    }

    // Undo a step at a time gives back the score before each step, down to
    // the first state kept, on its lines (one unless said); Redo gives back
    // every step.
    void UndoAndRedoEveryStep(size_t linesAtFirst = 1) {
        for (size_t step = states.size() - 1; step > 0; --step) {
            Key(keys, Qt::Key_Z, Qt::ControlModifier);
            ASSERT_TRUE(Saved() == states[step - 1]) << "Undo of step " << step;
        }
        EXPECT_EQ(Lines(Doc()).size(), linesAtFirst);
        for (size_t step = 1; step < states.size(); ++step) {
            Key(keys, Qt::Key_Y, Qt::ControlModifier);
            ASSERT_TRUE(Saved() == states[step]) << "Redo of step " << step;
        }
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    std::vector<std::string> states;  // the score before the bars, then after each step
};

// At the last bar of a full line, Insert > Bar (Ctrl+Shift+B and OK) twice,
// then notes typed into both new bars: the two bars go on to a new line
// under it, the full line keeps its bars, and every bar stands inside the
// page, as wide as its notes need, on the screen and on the paper. A
// second ending keyed for the next note goes on the first note typed. One
// Undo a step gives back the score before the bars, byte for byte, and
// Redo the score after them.
TEST_P(FullLineTest, BarsAddedAtAFullLinesEndStayInsideThePage) {
    const Case& c = GetParam();
    CVantraDoc& doc = Doc();
    if (ScaleWord::IsPageView(doc.m_scaleWord) != c.pageView) {
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kPageView));
        Settle();
    }
    ASSERT_EQ(ScaleWord::IsPageView(doc.m_scaleWord), c.pageView);
    CStaff* staff = const_cast<CStaff*>(Lines(doc).front());
    if (c.wholeLine) staff->SetAutoFormat(false);
    testing::ChangedWholeScoreDirectly(doc);
    keys->setFocus();
    ASSERT_NO_FATAL_FAILURE(FillLine(*staff));
    const size_t full = staff->m_bars.GetCount();
    states.push_back(Saved());

    if (c.ending) TypeKeys(keys, "Ctrl+B Shift+@");
    TypeKept("Ctrl+Shift+B Ctrl+Shift+B");
    std::vector<CBar*> bars = AllBars(doc);
    ASSERT_EQ(bars.size(), full + 2);
    // The second bar goes in at the caret in the first, an empty bar as
    // narrow as its bar line: before it from its left half, after it from
    // its right half (where the caret stands in it differs by view). The
    // caret waits in the second, where the next notes go; a click puts it
    // in the other.
    const auto waiting = std::find(bars.begin(), bars.end(), view->View().CurrentBar());
    ASSERT_TRUE(waiting == bars.begin() + static_cast<std::ptrdiff_t>(full) || waiting == bars.end() - 1);
    const size_t typedFirst = static_cast<size_t>(waiting - bars.begin());
    const size_t typedNext = typedFirst == full ? full + 1 : full;
    TypeKept(QuaverBar("CDEF"));
    bars = AllBars(doc);
    ASSERT_EQ(bars.size(), full + 2);
    EXPECT_EQ(Melody(*bars[typedFirst]), (std::vector<int>{7, 8, 9, 10}));
    view->viewport()->repaint();
    const Rect box = view->View().LogicalToDevice(bars[typedNext]->m_rect).Normalized();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint((box.left + box.right) / 2, box.bottom - 3));
    Settle();
    TypeKept(QuaverBar("ABAB"));
    if (c.enter) Key(keys, Qt::Key_Return);
    view->viewport()->repaint();

    bars = AllBars(doc);
    ASSERT_EQ(bars.size(), full + 2);
    EXPECT_EQ(Melody(*bars[typedNext]), (std::vector<int>{5, 6, 5, 6}));
    EXPECT_EQ(Melody(*bars[typedFirst]), (std::vector<int>{7, 8, 9, 10}));
    if (c.ending) {
        const CNote* opening = bars[typedFirst]->m_notes.GetHead();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->m_markWord & kEndingSecond, kEndingSecond) << "the ending waited for the first note";
    }
    const std::vector<const CStaff*> lines = Lines(doc);
    if (c.wholeLine) {
        EXPECT_EQ(lines.size(), 1u) << "a line kept whole keeps its bars";
    } else {
        // The bars that overflowed went on to a new line under the full
        // one, the two sharing the bars evenly.
        EXPECT_GE(lines.size(), 2u) << "the bars that no longer fit go on to a new line: " << Shape(doc);
        EXPECT_EQ(Uneven(doc), "") << Shape(doc);
    }
    EXPECT_EQ(LayoutFaults(doc, !c.wholeLine), "") << "on the screen";
    {
        const Size paper = doc.m_pageSettings.paperSize;
        PrintInfo info;
        view->View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        EXPECT_EQ(LayoutFaults(doc, !c.wholeLine), "") << "on the paper";
        view->View().OnEndPrinting();
    }

    // Each Undo gives back the score before its step, the line broken or
    // not, down to the score before the bars; Redo the steps again.
    for (size_t step = states.size() - 1; step > 0; --step) {
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        const std::string now = Saved();
        size_t first = 0;
        while (first < now.size() && first < states[step - 1].size() && now[first] == states[step - 1][first]) ++first;
        ASSERT_TRUE(now == states[step - 1]) << "Undo of step " << step << ": first difference at byte " << first
                                             << " of " << now.size();
    }
    EXPECT_EQ(Lines(doc).size(), 1u);
    for (size_t step = 1; step < states.size(); ++step) {
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        ASSERT_TRUE(Saved() == states[step]) << "Redo of step " << step;
    }
}

// A band's line: the drum bars under the pipes, edge to edge with them.
std::string Misaligned(const std::vector<const CStaff*>& lines) {
    std::string faults;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i]->IsDrumStaff()) continue;
        const CStaff& pipes = *lines[i - 1];
        const CStaff& drums = *lines[i];
        if (pipes.m_bars.GetCount() != drums.m_bars.GetCount()) {
            faults += " line " + std::to_string(i) + ": " + std::to_string(pipes.m_bars.GetCount()) + " pipe bars, " +
                      std::to_string(drums.m_bars.GetCount()) + " drum bars";
            continue;
        }
        auto d = drums.m_bars.GetHeadPosition();
        for (const auto& bar : pipes.m_bars) {
            const CBar* under = drums.m_bars.GetNext(d);
            if (under->m_rect.left != bar->m_rect.left || under->m_rect.right != bar->m_rect.right) {
                faults += " line " + std::to_string(i) + ": a drum bar at " + std::to_string(under->m_rect.left) +
                          " under a pipe bar at " + std::to_string(bar->m_rect.left);
            }
        }
    }
    return faults;
}

class BandFullLineTest : public FullLineTest {
protected:
    // The full line kept, Insert > Drum Staffs under the Pipes, the drums
    // kept; the keys go to the score again.
    void AddDrumsUnderThePipes() {
        states.push_back(Saved());
        h.App().UpdateUi();
        h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
        Settle();
        states.push_back(Saved());
        ASSERT_EQ(Lines(Doc()).size(), 2u);
        ASSERT_TRUE(Lines(Doc())[1]->IsDrumStaff());
        keys->setFocus();
    }

    // Every drum bar under its pipe bar and every bar inside the page, as
    // wide as its notes need, on the screen and on the paper.
    void ExpectLaidOutWell() {
        CVantraDoc& doc = Doc();
        view->viewport()->repaint();
        EXPECT_EQ(Misaligned(Lines(doc)), "") << "on the screen";
        EXPECT_EQ(LayoutFaults(doc, true), "") << "on the screen";
        const Size paper = doc.m_pageSettings.paperSize;
        PrintInfo info;
        view->View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        EXPECT_EQ(Misaligned(Lines(doc)), "") << "on the paper";
        EXPECT_EQ(LayoutFaults(doc, true), "") << "on the paper";
        view->View().OnEndPrinting();
    }
};

// A full line of pipes, Insert > Drum Staffs under the Pipes, and a drum
// bar of semiquaver drags typed under its first bar: once the drum bar
// needs more room than its pipe bar, the columns of the band's line no
// longer fit, and the last bars of the pipes and of the drums go on
// together to a new line of pipes and drums under it, the drums under the
// pipes, every bar inside the page and as wide as its notes need, on the
// screen and on the paper. Undo a step at a time gives back the score
// before each key, byte for byte, down to the pipes alone; Redo all of it.
TEST_F(BandFullLineTest, ADrumBarTypedUnderAFullLineSendsTheBandsLastBarsOnTogether) {
    CVantraDoc& doc = Doc();
    CStaff* pipes = const_cast<CStaff*>(Lines(doc).front());
    keys->setFocus();
    ASSERT_NO_FATAL_FAILURE(FillLine(*pipes));
    const size_t full = pipes->m_bars.GetCount();
    states.push_back(Saved());
    h.App().UpdateUi();
    QAction* insertDrums = h.App().Router().Action(appcmd::kInsertDrumStaffs);
    ASSERT_TRUE(insertDrums->isEnabled());
    insertDrums->trigger();
    Settle();
    states.push_back(Saved());
    ASSERT_EQ(Lines(doc).size(), 2u);
    const CStaff* drums = Lines(doc)[1];
    ASSERT_TRUE(drums->IsDrumStaff());
    ASSERT_EQ(view->View().CurrentStaff(), drums) << "the caret waits in the drums";

    keys->setFocus();
    TypeKept("Ctrl+6");
    size_t typed = 0;
    for (; typed < 8 && Lines(doc).size() == 2; ++typed) TypeKept(typed % 2 == 0 ? "Ctrl+E D R" : "Ctrl+E D L");
    view->viewport()->repaint();

    const std::vector<const CStaff*> lines = Lines(doc);
    ASSERT_EQ(lines.size(), 4u) << "the band's line broke: " << Shape(doc);
    EXPECT_TRUE(lines[2]->IsPipeStaff());
    EXPECT_TRUE(lines[3]->IsDrumStaff());
    EXPECT_TRUE(lines[3]->IsAlignBars());
    EXPECT_TRUE(lines[2]->IsContinuedByNext() && lines[3]->ContinuesPartGroup()) << "the new drums play with the pipes";
    EXPECT_EQ(lines[0]->m_bars.GetCount() + lines[2]->m_bars.GetCount(), full) << Shape(doc);
    EXPECT_GE(lines[2]->m_bars.GetCount(), 1u);
    // The taps went into the first drum bar, which stays on its line.
    size_t taps = 0;
    for (const auto& note : drums->GetFirstBar()->m_notes) taps += note->IsGraceNote() ? 0 : 1;
    EXPECT_EQ(taps, typed);
    ExpectLaidOutWell();

    ASSERT_NO_FATAL_FAILURE(UndoAndRedoEveryStep());
    EXPECT_EQ(Lines(doc).size(), 4u);
}

// A full line of pipes with drums under it (Insert > Drum Staffs under the
// Pipes), a bar of taps typed under its first bar. A click on a pipe bar in
// the middle of the line, Insert > Bar (Ctrl+Shift+B, OK): the drums get an
// empty bar under the new pipe bar, every drum bar stays under its pipe bar
// and inside the page, on the screen and on the paper; the new pipe bar
// takes the room of a bar, so the line no longer fits and its last bars of
// pipes and drums go on together to a new line under it, where a bar of
// quavers is typed into the new bar. The same again with Insert > Direct
// Bar, clicked in the menu, on a pipe bar of the first line, which has
// room for it now, the lines sharing the bars evenly. Undo a step at a
// time gives back the score before each key, byte for byte, and Redo all
// of it. Before, the pipes took a ninth bar and the drums none: the line
// never broke and its drum bars slid out from under their pipe bars,
// cramped, past the page's right edge.
TEST_F(BandFullLineTest, ABarInsertedIntoABandLineTakesADrumBarUnderItAndBreaksTheLineWhole) {
    CVantraDoc& doc = Doc();
    CStaff* pipes = const_cast<CStaff*>(Lines(doc).front());
    keys->setFocus();
    ASSERT_NO_FATAL_FAILURE(FillLine(*pipes));
    const size_t full = pipes->m_bars.GetCount();
    ASSERT_GE(full, 4u);
    ASSERT_NO_FATAL_FAILURE(AddDrumsUnderThePipes());
    // A drum bar no wider than the pipe bar over it: the band's line stays full.
    TypeKept("Ctrl+4 R L R L");
    ASSERT_EQ(Lines(doc).size(), 2u) << Shape(doc);
    const auto laidOutWell = [&](const char* when) {
        SCOPED_TRACE(when);
        ExpectLaidOutWell();
    };
    const auto clickInBar = [&](const CBar& bar) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier,
                          QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        Settle();
    };
    const auto barAt = [](const CStaff& staff, size_t index) {
        return staff.m_bars.GetAt(staff.m_bars.FindIndex(index));
    };

    // Insert > Bar in the middle of the full line.
    clickInBar(*barAt(*pipes, full / 2));
    TypeKept("Ctrl+Shift+B");
    ASSERT_EQ(AllBars(doc).size(), 2 * (full + 1)) << "a drum bar under the new pipe bar: " << Shape(doc);
    const CBar* added = view->View().CurrentBar();
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->GetStaff()->IsPipeStaff() && added->HasNoNotes()) << "the caret waits in the new pipe bar";
    ASSERT_EQ(Lines(doc).size(), 4u) << "the band's line broke: " << Shape(doc);
    laidOutWell("Insert > Bar");
    TypeKept(QuaverBar("CDEF"));
    ASSERT_EQ(Lines(doc).size(), 4u) << Shape(doc);
    EXPECT_TRUE(Lines(doc)[2]->IsPipeStaff() && Lines(doc)[3]->IsDrumStaff());
    EXPECT_EQ(Lines(doc)[0]->m_bars.GetCount() + Lines(doc)[2]->m_bars.GetCount(), full + 1) << Shape(doc);
    laidOutWell("Insert > Bar, then a bar of quavers");

    // Insert > Direct Bar on a pipe bar of the first line, and quavers
    // typed into it.
    const size_t firstLine = Lines(doc)[0]->m_bars.GetCount();
    ASSERT_GE(firstLine, 2u) << Shape(doc);
    const CBar& target = *barAt(*Lines(doc)[0], 1);
    clickInBar(target);
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "Direct Ba&r"));
    Settle();
    if (Saved() != states.back()) states.push_back(Saved());
    ASSERT_EQ(AllBars(doc).size(), 2 * (full + 2)) << "a drum bar under the new pipe bar: " << Shape(doc);
    laidOutWell("Direct Bar");
    keys->setFocus();
    TypeKept(QuaverBar("EFED"));
    EXPECT_GE(Lines(doc).size(), 4u) << Shape(doc);
    EXPECT_GE(Lines(doc)[0]->m_bars.GetCount(), firstLine) << "the first line took the new bar: " << Shape(doc);
    EXPECT_EQ(Uneven(doc), "") << "the lines share the bars evenly: " << Shape(doc);
    laidOutWell("Direct Bar, then a bar of quavers");

    ASSERT_NO_FATAL_FAILURE(UndoAndRedoEveryStep());
    laidOutWell("redone");
}

// A full line of pipes with drums under it (Insert > Drum Staffs under the
// Pipes). Home in the drums, Insert > Bar (Ctrl+Shift+B, OK): a roll-in bar
// opens the drums, an empty pipe bar over it. Taps typed then go into the
// roll-in bar, and no other bar comes: a line laid out by its content, now
// too full, sends its last bars of pipes and drums on together to a new
// line; a line kept whole (" Auto format" off) keeps them all. Every drum
// bar stays under its pipe bar on the screen and on the paper. Undo a step
// at a time gives back the score before each key, byte for byte; Redo all
// of it. (A fault seen before: the first tap brought a second empty pair of
// bars after the roll-in, and the drums stood a bar ahead of the pipes.)
TEST_F(BandFullLineTest, ARollInTypedAtTheHeadOfAFullBandLineStaysUnderItsPipeBar) {
    for (const bool wholeLine : {false, true}) {
        SCOPED_TRACE(wholeLine ? "line kept whole" : "line laid out by its content");
        if (wholeLine) {
            // A fresh score for the second round.
            view->window()->close();
            Settle();
            view = testing::NewScoreWithStaff(h);
            ASSERT_NE(view, nullptr);
            keys = view->viewport();
            states.clear();
        }
        CVantraDoc& doc = Doc();
        CStaff* pipes = const_cast<CStaff*>(Lines(doc).front());
        pipes->SetAutoFormat(!wholeLine);
        testing::ChangedWholeScoreDirectly(doc);
        keys->setFocus();
        ASSERT_NO_FATAL_FAILURE(FillLine(*pipes));
        const size_t full = pipes->m_bars.GetCount();
        ASSERT_NO_FATAL_FAILURE(AddDrumsUnderThePipes());
        const CStaff* drums = Lines(doc)[1];
        TypeKept("Home Ctrl+Shift+B");
        ASSERT_EQ(AllBars(doc).size(), 2 * (full + 1)) << "a roll-in bar and a pipe bar over it: " << Shape(doc);
        const CBar* rollIn = view->View().CurrentBar();
        ASSERT_NE(rollIn, nullptr);
        ASSERT_EQ(rollIn->GetStaff(), drums) << "the caret waits in the roll-in bar";
        ASSERT_EQ(drums->GetFirstBar(), rollIn) << "the roll-in opens the drums";

        TypeKept("Ctrl+8 R L");
        view->viewport()->repaint();
        EXPECT_EQ(AllBars(doc).size(), 2 * (full + 1)) << "no bars but the roll-in's pair: " << Shape(doc);
        const std::vector<const CStaff*> lines = Lines(doc);
        size_t pipeBars = 0, drumBars = 0;
        for (const CStaff* line : lines) (line->IsDrumStaff() ? drumBars : pipeBars) += line->m_bars.GetCount();
        EXPECT_EQ(pipeBars, full + 1) << Shape(doc);
        EXPECT_EQ(drumBars, full + 1) << Shape(doc);
        EXPECT_EQ(lines.size(), wholeLine ? 2u : 4u) << Shape(doc);
        ASSERT_GE(lines.size(), 2u);
        ASSERT_TRUE(lines[1]->IsDrumStaff());
        size_t taps = 0;
        for (const auto& note : lines[1]->GetFirstBar()->m_notes) taps += note->IsGraceNote() ? 0 : 1;
        EXPECT_EQ(taps, 2u) << "the taps went into the roll-in bar";
        EXPECT_TRUE(lines[0]->GetFirstBar()->HasNoNotes()) << "the pipes rest over the roll-in";
        // A line kept whole narrows its bars to the page: only the columns
        // are checked there.
        const auto laidOut = [&] {
            if (!wholeLine) {
                ExpectLaidOutWell();
                return;
            }
            view->viewport()->repaint();
            EXPECT_EQ(Misaligned(Lines(doc)), "") << "on the screen";
            const Size paper = doc.m_pageSettings.paperSize;
            PrintInfo info;
            view->View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
            EXPECT_EQ(Misaligned(Lines(doc)), "") << "on the paper";
            view->View().OnEndPrinting();
        };
        laidOut();

        ASSERT_NO_FATAL_FAILURE(UndoAndRedoEveryStep());
        laidOut();
    }
}

// ---------------------------------------------------------------- a band's score

// Pipe bars of a 4/4 march: a band's line holds four of them over dense drum
// bars, full; the second with a grip on E, fuller still.
const char* const kPipeBar = "gg LAr_8 'la Bl_16 dbc Cr_8 'c El_16 gg Fr_16 El_8 'e thrd D_4";
const char* const kGrippedPipeBar = "gg LAr_8 'la Bl_16 dbc Cr_8 'c grp El_16 Fr_16 El_8 'e thrd D_4";
// Drum bars typed with the drummer's keys: rolls and drags, and a denser
// bar of triplets with flams and drags.
const char* const kRollsAndDrags =
    "Ctrl+8 R Ctrl+R . Ctrl+6 L Ctrl+E D R Ctrl+8 L . Ctrl+E D R Ctrl+R . Ctrl+6 L Ctrl+4 R";
const char* const kTriplets =
    "Ctrl+6 Ctrl+E F R Ctrl+T L R Ctrl+E D L Ctrl+T R L Ctrl+8 Ctrl+E F R Ctrl+T L R R L Ctrl+4 R";

class BandScoreTest : public BandFullLineTest {
protected:
    // A march of two lines, four pipe bars a line, opened from its file in
    // a window of its own; Insert > Drum Staffs under the Pipes puts a drum
    // staff under each line; the keys go to its window.
    void OpenBand(const char* pipeBar) {
        ASSERT_NO_FATAL_FAILURE(OpenPipes(pipeBar));
        h.App().UpdateUi();
        h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
        Settle();
        ASSERT_EQ(Shape(Doc()), "4 4 4 4 ");
        keys->setFocus();
    }

    // The band's score with the triplets typed into its drum bars while
    // its pipes' lines were kept whole (" Auto format" off, then on
    // again): an earlier layout left its lines too full.
    void OpenBandLeftTooFull(const char* pipeBar) {
        ASSERT_NO_FATAL_FAILURE(OpenBand(pipeBar));
        for (const CStaff* staff : Pipes()) const_cast<CStaff*>(staff)->SetAutoFormat(false);
        testing::ChangedWholeScoreDirectly(Doc());
        TypeDrumBars(kTriplets);
        ASSERT_EQ(Shape(Doc()), "4 4 4 4 ") << "the lines kept whole";
        for (const CStaff* staff : Pipes()) const_cast<CStaff*>(staff)->SetAutoFormat(true);
        testing::ChangedWholeScoreDirectly(Doc());
    }

    // Select All and Enter: the score laid out afresh shares the band's
    // bars out among three lines or more, evenly.
    void LayOutAfreshAndShare() {
        keys->setFocus();
        Key(keys, Qt::Key_A, Qt::ControlModifier);
        Key(keys, Qt::Key_Return);
        view->viewport()->repaint();
        EXPECT_GE(Pipes().size(), 3u) << "Enter after Select All shares the bars out: " << Shape(Doc());
        EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    }

    // The march's pipes alone, two lines of four bars.
    void OpenPipes(const char* pipeBar) {
        const std::string line = std::string(pipeBar) + " ! " + pipeBar + " ! " + pipeBar + " ! " + pipeBar + " !t";
        const auto tune = testing::WriteBwwTune(h.folder.Path() / "Band March.bww", "Band March",
                                                {"& sharpf sharpc 4_4 " + line, "& sharpf sharpc " + line});
        ASSERT_NO_FATAL_FAILURE(OpenInWindow(tune));
        ASSERT_EQ(Shape(Doc()), "4 4 ");
    }

    // Opens a score file in a window of its own, which the keys go to.
    void OpenInWindow(const std::filesystem::path& file) {
        ASSERT_NE(h.App().OpenDocumentFile(file.string()), nullptr);
        Settle();
        ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
        ASSERT_NE(frame, nullptr);
        view = frame->ScoreView();
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
    }

    // A grip put on the B of the first bar (which has no gracenotes before
    // it): its head clicked, Ctrl+E G.
    void GripTheFirstB() {
        const CBar& first = *Pipes().front()->GetFirstBar();
        const CNote* b = nullptr;
        const CNote* previous = nullptr;
        for (const auto& note : first.m_notes) {
            if (b == nullptr && note->m_pitch == 6 && previous != nullptr && !previous->IsGraceNote()) b = note.get();
            previous = note.get();
        }
        ASSERT_NE(b, nullptr);
        const size_t notes = first.m_notes.GetCount();
        testing::ClickNoteHead(*view, *b);
        TypeKeys(keys, "Ctrl+E G");
        view->viewport()->repaint();
        ASSERT_EQ(Pipes().front()->GetFirstBar()->m_notes.GetCount(), notes + 3) << "the grip went on";
    }

    // The bar at index of the staff.
    static CBar* BarAt(const CStaff& staff, size_t index) {
        const auto at = staff.m_bars.FindIndex(index);
        return at ? staff.m_bars.GetAt(at) : nullptr;
    }

    // A click on the bar, across it by the share given (a half: its middle).
    void ClickInBar(const CBar& bar, double across = 0.5) {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(bar.m_rect).Normalized();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier,
                          QPoint(box.left + static_cast<int>(across * (box.right - box.left)), (box.top + box.bottom) / 2));
        Settle();
    }

    // Ctrl+Shift+B (and OK) with the caret in the second bar of the first
    // line: the new empty bar, or null.
    const CBar* InsertBarInTheFirstLine() {
        const CBar* second = BarAt(*Pipes().front(), 1);
        if (second == nullptr) return nullptr;
        ClickInBar(*second);
        TypeKept("Ctrl+Shift+B");
        const CBar* added = view->View().CurrentBar();
        return added != nullptr && added->HasNoNotes() ? added : nullptr;
    }

    // The score saved with Save As (Ctrl+Shift+S) to path, its window closed
    // and the file opened again in a window of its own.
    void SaveCloseAndOpen(const std::filesystem::path& path) {
        h.dialogs.saveAnswers.push_back({path.string(), testing::ScriptedFileDialogs::kProposedType});
        Key(keys, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(std::filesystem::exists(path)) << h.ui.LastText();
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kFileClose));
        Settle();
        ASSERT_NO_FATAL_FAILURE(OpenInWindow(path));
    }

    // The same drum bar typed into every drum bar of the score, in order.
    void TypeDrumBars(const char* drumKeys) {
        std::vector<CBar*> drumBars;
        for (const CStaff* staff : Lines(Doc())) {
            if (!staff->IsDrumStaff()) continue;
            for (const auto& bar : staff->m_bars) drumBars.push_back(bar.get());
        }
        for (size_t i = 0; i < drumBars.size(); ++i) {
            // Bars may have moved between lines: the i-th drum bar again.
            size_t seen = 0;
            for (const CStaff* staff : Lines(Doc())) {
                if (!staff->IsDrumStaff()) continue;
                for (const auto& bar : staff->m_bars) {
                    if (seen++ == i) ClickInBar(*bar);
                }
            }
            TypeKeys(keys, drumKeys);
        }
    }

    // The pipe staffs, in order.
    std::vector<const CStaff*> Pipes() {
        std::vector<const CStaff*> pipes;
        for (const CStaff* staff : Lines(Doc())) {
            if (!staff->IsDrumStaff()) pipes.push_back(staff);
        }
        return pipes;
    }

    // The score before a step and after it: one Undo gives back the first,
    // byte for byte, and Redo the second.
    void ExpectOneStep(const std::string& before) {
        const std::string after = Saved();
        Key(keys, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Saved() == before) << "Undo";
        Key(keys, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(Saved() == after) << "Redo";
    }

    // The pipe bar and the drum bar under it at least two thirds as wide
    // as the narrowest bar with notes of their line, in the layout in force
    // (the window's, or the paper's while printing): an empty bar holds
    // the room of a bar.
    std::string Narrow(const CBar& pipeBar) {
        const CStaff& pipes = *pipeBar.GetStaff();
        const std::vector<const CStaff*> lines = Lines(Doc());
        const auto at = std::find(lines.begin(), lines.end(), &pipes);
        if (at == lines.end() || at + 1 == lines.end() || !(*(at + 1))->IsDrumStaff()) return " no drums under the bar";
        size_t index = 0;
        while (BarAt(pipes, index) != &pipeBar) ++index;
        int narrowest = INT_MAX;
        for (const auto& bar : pipes.m_bars) {
            if (!bar->HasNoNotes()) narrowest = std::min(narrowest, bar->m_rect.Width());
        }
        std::string faults;
        for (const CBar* bar : {&pipeBar, static_cast<const CBar*>(BarAt(**(at + 1), index))}) {
            if (3 * bar->m_rect.Width() < 2 * narrowest) {
                faults += " a bar " + std::to_string(bar->m_rect.Width()) + " wide beside bars of " +
                          std::to_string(narrowest);
            }
        }
        return faults;
    }

    void ExpectABarWide(const CBar& pipeBar) {
        view->viewport()->repaint();
        EXPECT_EQ(Narrow(pipeBar), "") << "on the screen";
        const Size paper = Doc().m_pageSettings.paperSize;
        PrintInfo info;
        view->View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        EXPECT_EQ(Narrow(pipeBar), "") << "on the paper";
        view->View().OnEndPrinting();
    }
};

// A band's score whose lines an earlier layout left too full (the pipes
// kept their lines whole while dense drum bars went in under them), then
// laid out afresh with Select All and Enter: the band's eight bars are
// shared evenly among its lines, never three bars and a lone bar before a
// line of four; every drum bar stays under its pipe bar, inside the page
// and as wide as its notes need, on the screen and on the paper. One Undo
// gives back the score before Enter, byte for byte.
TEST_F(BandScoreTest, ABandScoreLaidOutAfreshSharesItsBarsEvenlyAmongItsLines) {
    ASSERT_NO_FATAL_FAILURE(OpenBandLeftTooFull(kPipeBar));
    const std::string before = Saved();
    LayOutAfreshAndShare();
    ExpectLaidOutWell();
    ExpectOneStep(before);
}

// A grip put on a note of a full band line (Ctrl+E G with the note
// clicked) overfills the line: the band's bars are shared evenly among its
// lines, no bar left alone on a line before a line of four, every drum bar
// under its pipe bar, inside the page and as wide as its notes need, on
// the screen and on the paper. One Undo gives back the score before the
// grip, byte for byte.
TEST_F(BandScoreTest, AGripOnANoteOfAFullBandLineSharesTheBarsEvenly) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kGrippedPipeBar));
    TypeDrumBars(kRollsAndDrags);
    ASSERT_EQ(Shape(Doc()), "4 4 4 4 ") << "the band's lines hold their bars";
    const std::string before = Saved();
    ASSERT_NO_FATAL_FAILURE(GripTheFirstB());
    EXPECT_GE(Pipes().size(), 3u) << "the line broke: " << Shape(Doc());
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    ExpectLaidOutWell();
    ExpectOneStep(before);
}

// A march whose first line an earlier layout left too full (laid out by
// hand while a grip went in, then by its content again), then Insert > Drum
// Staffs under the Pipes: the drum staffs go under the pipes' lines as they
// stand, the lines keep their bars, and one Undo gives back the score before
// them, byte for byte. Only Enter after Select All shares the bars out
// again. Before, putting the drum staffs in shared the pipes' bars out among
// three lines.
TEST_F(BandScoreTest, DrumStaffsPutUnderThePipesKeepThePipesLines) {
    ASSERT_NO_FATAL_FAILURE(OpenPipes(kGrippedPipeBar));
    for (const CStaff* staff : Pipes()) const_cast<CStaff*>(staff)->SetAutoFormat(false);
    testing::ChangedWholeScoreDirectly(Doc());
    ASSERT_NO_FATAL_FAILURE(GripTheFirstB());
    for (const CStaff* staff : Pipes()) const_cast<CStaff*>(staff)->SetAutoFormat(true);
    testing::ChangedWholeScoreDirectly(Doc());
    ASSERT_EQ(Shape(Doc()), "4 4 ") << "the lines kept whole";
    const std::string before = Saved();

    h.App().UpdateUi();
    h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
    Settle();
    view->viewport()->repaint();
    EXPECT_EQ(Shape(Doc()), "4 4 4 4 ") << "the drum staffs went under the pipes' lines";
    Key(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Saved() == before) << "one Undo takes the drum staffs out";
    Key(keys, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Shape(Doc()), "4 4 4 4 ");

    LayOutAfreshAndShare();
}

// Insert > Bar (Ctrl+Shift+B, OK) with the caret in a pipe bar of a full
// band line, and Insert > Direct Bar from the menu in the next line: the
// new pipe bar and the drum bar under it are a bar wide, on the screen and
// on the paper (before, they stood 14 pixels apart, like a double bar
// line), and the line sends bars on at once, the band's bars shared evenly
// among its lines; typed full, the new bar keeps them so. Undo a step at a
// time gives back the score before each, byte for byte; Redo all of them.
TEST_F(BandScoreTest, ABarInsertedIntoAFullBandLineIsABarWideAndSendsBarsOn) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    TypeDrumBars(kRollsAndDrags);
    ASSERT_EQ(Shape(Doc()), "4 4 4 4 ") << "the band's lines hold their bars";
    states.push_back(Saved());

    ASSERT_NE(BarAt(*Pipes().front(), 1), nullptr);
    ClickInBar(*BarAt(*Pipes().front(), 1));
    TypeKept("Ctrl+Shift+B");
    const CBar* added = view->View().CurrentBar();
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->HasNoNotes());
    EXPECT_EQ(AllBars(Doc()).size(), 18u) << "a drum bar under the new pipe bar: " << Shape(Doc());
    EXPECT_GE(Pipes().size(), 3u) << "the line sent bars on: " << Shape(Doc());
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    {
        SCOPED_TRACE("Insert > Bar");
        ExpectABarWide(*added);
        ExpectLaidOutWell();
    }
    TypeKept("Ctrl+4 A B C D");
    EXPECT_EQ(Melody(*added), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    {
        SCOPED_TRACE("Insert > Bar, typed full");
        ExpectLaidOutWell();
    }

    ASSERT_GE(Pipes().size(), 2u) << Shape(Doc());
    ASSERT_NE(BarAt(*Pipes()[1], 1), nullptr) << "a bar to insert before on the second line: " << Shape(Doc());
    ClickInBar(*BarAt(*Pipes()[1], 1));
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "Direct Ba&r"));
    Settle();
    if (Saved() != states.back()) states.push_back(Saved());
    const CBar* direct = view->View().CurrentBar();
    ASSERT_NE(direct, nullptr);
    ASSERT_TRUE(direct->HasNoNotes());
    EXPECT_EQ(AllBars(Doc()).size(), 20u) << Shape(Doc());
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    {
        SCOPED_TRACE("Direct Bar");
        ExpectABarWide(*direct);
        ExpectLaidOutWell();
    }
    keys->setFocus();
    TypeKept("Ctrl+4 E F E D");
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    {
        SCOPED_TRACE("Direct Bar, typed full");
        ExpectLaidOutWell();
    }
    ASSERT_NO_FATAL_FAILURE(UndoAndRedoEveryStep(4));
}

// A dense band score typed with the drummer's keys (its lines shared out as
// the drum bars filled them), Insert > Bar on the second bar of its second
// line: the lines share the nine bars again and the new bar opens a line,
// where it stands a bar wide, pipes and drums, on the screen and on the
// paper, not just its clef and key (before, an empty bar opening a line
// took only what it held, as clef, key and time before a start repeat do).
TEST_F(BandScoreTest, ABarInsertedWhereABandLineStartsIsABarWide) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    TypeDrumBars(kTriplets);
    ASSERT_EQ(Uneven(Doc()), "") << Shape(Doc());
    ASSERT_GE(Pipes().size(), 3u) << "the dense drum bars sent bars on: " << Shape(Doc());
    ASSERT_NE(BarAt(*Pipes()[1], 1), nullptr) << Shape(Doc());
    states.push_back(Saved());
    // In its left quarter: the new bar goes before it.
    ClickInBar(*BarAt(*Pipes()[1], 1), 0.25);
    TypeKept("Ctrl+Shift+B");
    const CBar* added = view->View().CurrentBar();
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->HasNoNotes());
    EXPECT_EQ(added->GetStaff()->GetFirstBar(), added) << "the new bar opens a line: " << Shape(Doc());
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
    ExpectABarWide(*added);
    ExpectLaidOutWell();
}

// A bar inserted into a full band line (Ctrl+Shift+B, OK), the score saved
// (Ctrl+Shift+S), closed and opened again, then laid out afresh (Select All,
// Enter): the new pipe bar and the drum bar under it are still a bar wide,
// on the screen and on the paper. Before, the file kept no sign of the room
// the empty bar waits in: laid out again it closed up to its two bar lines.
TEST_F(BandScoreTest, ABarInsertedIntoAFullBandLineKeepsItsRoomAcrossSaveAndOpen) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    TypeDrumBars(kRollsAndDrags);
    ASSERT_EQ(Shape(Doc()), "4 4 4 4 ");
    states.push_back(Saved());
    const CBar* added = InsertBarInTheFirstLine();
    ASSERT_NE(added, nullptr);
    ExpectABarWide(*added);

    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen(h.folder / "Band March.vt3"));
    keys->setFocus();
    Key(keys, Qt::Key_A, Qt::ControlModifier);
    Key(keys, Qt::Key_Return);
    view->viewport()->repaint();
    // The empty bar, wherever the lines now hold it.
    const CBar* reopened = nullptr;
    for (const CStaff* pipes : Pipes()) {
        for (const auto& bar : pipes->m_bars) {
            if (bar->HasNoNotes() && bar.get() != pipes->GetFirstBar()) reopened = bar.get();
        }
    }
    ASSERT_NE(reopened, nullptr) << Shape(Doc());
    ExpectABarWide(*reopened);
    EXPECT_EQ(Uneven(Doc()), "") << Shape(Doc());
}

// What touches on the pages of a document as printed (at the screen's 96
// dots an inch), laid out for the print by prepare and put back by restore:
// heads of a gracenote group, a head with its dots and the next note, a
// gracenote and the head it leads into, each within a hair (a tenth of a
// staff space) of the other; one a line, "" when nothing does.
std::string Touching(CVantraDoc& doc, const std::function<int(Surface&)>& prepare, const std::function<void()>& restore) {
    constexpr double kHair = 0.1;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface real(painter, SurfaceMapping::Metric(96.0, 96.0), true);
    const int pages = prepare(real);
    std::string faults;
    for (int page = 1; page <= pages; ++page) {
        MeasuredRecording record(real, SurfaceMapping::Metric(96.0, 96.0), true);
        PageDrawing(doc).PrintPage(record, page);
        const corpus::RecordedPage recorded(record);
        faults += corpus::ContactLines(corpus::GroupHeadsAgainstEachOther(recorded, kHair)) +
                  corpus::ContactLines(corpus::HeadsAndDotsAgainstTheNextNote(recorded, kHair)) +
                  corpus::GracenotesTouchingTheirMelodyHeads(recorded, kHair);
    }
    restore();
    return faults;
}

// The same for the score of a window, printed as the window prints it.
std::string TouchingInPrint(ScoreViewWidget& view) {
    CVantraDoc& doc = view.View().GetDocument();
    const Size paper = doc.m_pageSettings.paperSize;
    return Touching(
        doc,
        [&](Surface&) {
            PrintInfo info;
            view.View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
            return PageDrawing(doc).NumberPages();
        },
        [&] { view.View().OnEndPrinting(); });
}

// A solo march of two lines of four bars, and seven times Insert > Direct
// Bar from the menu in its first line with three crotchets typed into the
// new bar: once the line's bars no longer fit it with their notes a hair
// apart, it shares the part's bars with the lines after it, evenly, every
// bar as wide as its notes need on the screen and on the paper and nothing
// touching in print (before, the line took all eleven bars, its heads,
// dots and gracenotes touching). Undo a step at a time gives back the
// score before each, byte for byte; Redo all of them.
TEST_F(BandScoreTest, ASoloLineGrownByDirectBarsPastItsRoomSharesItsBars) {
    ASSERT_NO_FATAL_FAILURE(OpenPipes(kPipeBar));
    states.push_back(Saved());
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(BarAt(*Pipes().front(), 1), nullptr) << Shape(Doc());
        ClickInBar(*BarAt(*Pipes().front(), 1));
        ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "Direct Ba&r"));
        Settle();
        if (Saved() != states.back()) states.push_back(Saved());
        keys->setFocus();
        TypeKept("Ctrl+4 A B C");
    }
    EXPECT_EQ(AllBars(Doc()).size(), 15u) << Shape(Doc());
    EXPECT_GE(Pipes().size(), 3u) << "the first line sent bars on: " << Shape(Doc());
    ExpectLaidOutWell();
    EXPECT_EQ(TouchingInPrint(*view), "");
    ASSERT_NO_FATAL_FAILURE(UndoAndRedoEveryStep(2));
    const std::string shared = Shape(Doc());
    Key(keys, Qt::Key_A, Qt::ControlModifier);
    Key(keys, Qt::Key_Return);
    EXPECT_EQ(Shape(Doc()), shared) << "Enter keeps the lines shared";
    EXPECT_EQ(TouchingInPrint(*view), "") << "after Enter";
}

// Where a line does not share its spare width by need, in the layout in
// force (the window's, or the paper's while printing): a bar with notes at
// its tightest width (or under it) while a bar of the same line stands
// wider than its own need. A bar's need is its column's tightest (the
// pipe bar's and the drum bar's under it); an empty bar's is the room of
// a bar, the least a bar with notes of its line needs. A line without a
// bar with notes has nothing to compare. "" when every line shares well.
std::string SqueezedBesideRoom(const CVantraDoc& doc) {
    constexpr double kSpare = 1.03;  // wider than its need by more than rounding
    const double zoom = doc.m_scaleY;
    const std::vector<const CStaff*> lines = Lines(doc);
    std::string faults;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CStaff& pipes = *lines[i];
        if (pipes.IsDrumStaff()) continue;
        const CStaff* drums = i + 1 < lines.size() && lines[i + 1]->IsDrumStaff() &&
                                      lines[i + 1]->m_bars.GetCount() == pipes.m_bars.GetCount()
                                  ? lines[i + 1]
                                  : nullptr;
        std::vector<int> widths;
        std::vector<double> needs;
        std::vector<bool> full;
        std::vector<const CBar*> drumBars;
        if (drums != nullptr) {
            for (const auto& bar : drums->m_bars) drumBars.push_back(bar.get());
        }
        for (const auto& bar : pipes.m_bars) {
            const CBar* drum = drumBars.empty() ? nullptr : drumBars[widths.size()];
            double need = bar->m_spacing.Minimum();
            if (drum != nullptr) need = std::max(need, static_cast<double>(drum->m_spacing.Minimum()));
            widths.push_back(bar->m_rect.Width());
            needs.push_back(need * zoom);
            full.push_back(!bar->HasNoNotes() || (drum != nullptr && !drum->HasNoNotes()));
        }
        double aBar = 0.0;
        for (size_t b = 0; b < needs.size(); ++b) {
            if (full[b]) aBar = aBar == 0.0 ? needs[b] : std::min(aBar, needs[b]);
        }
        if (aBar == 0.0) continue;
        std::string squeezed;
        std::string roomy;
        for (size_t b = 0; b < widths.size(); ++b) {
            const double need = full[b] ? needs[b] : aBar;
            const std::string bar = " bar " + std::to_string(b + 1) + " " + std::to_string(widths[b]) + " for " +
                                    std::to_string(static_cast<int>(need));
            if (full[b] && widths[b] <= need + kRounding) squeezed += bar;
            if (widths[b] > need * kSpare + kRounding) roomy += bar;
        }
        if (!squeezed.empty() && !roomy.empty()) {
            faults += " line " + std::to_string(i + 1) + ": at its tightest" + squeezed + ", beside room in" + roomy + ";";
        }
    }
    return faults;
}

// A march's first line (a band's line, or a solo) grown by Insert > Direct
// Bar from the menu, the caret in its second bar, eight times, the new bar
// left empty or given three crotchets: after every step, on the screen and
// on the paper, no line sets a bar with notes at its tightest while a bar
// beside it has room beyond its need (the report was of a band line's
// three full bars squeezed to their tightest beside four empty bars of
// 115 px), and every bar is laid out well.
class SharedByNeedTest : public BandScoreTest {
protected:
    void ExpectSharedByNeed(const std::string& step) {
        view->viewport()->repaint();
        EXPECT_EQ(SqueezedBesideRoom(Doc()), "") << step << ", on the screen: " << Shape(Doc());
        const Size paper = Doc().m_pageSettings.paperSize;
        PrintInfo info;
        view->View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        EXPECT_EQ(SqueezedBesideRoom(Doc()), "") << step << ", on the paper: " << Shape(Doc());
        view->View().OnEndPrinting();
    }

    void GrowTheFirstLine(const char* typed) {
        states.push_back(Saved());
        ExpectSharedByNeed("as opened");
        for (int i = 1; i <= 8; ++i) {
            const std::string step = "Direct Bar " + std::to_string(i);
            ASSERT_NE(BarAt(*Pipes().front(), 1), nullptr) << Shape(Doc());
            ClickInBar(*BarAt(*Pipes().front(), 1));
            ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "Direct Ba&r"));
            Settle();
            ExpectSharedByNeed(step);
            if (*typed != 0) {
                keys->setFocus();
                TypeKept(typed);
                ExpectSharedByNeed(step + " and notes typed");
            }
        }
        EXPECT_GE(Pipes().size(), 3u) << "the first line sent bars on: " << Shape(Doc());
        ExpectLaidOutWell();
    }
};

TEST_F(SharedByNeedTest, ABandLineGrownByEmptyDirectBars) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    GrowTheFirstLine("");
}

TEST_F(SharedByNeedTest, ABandLineGrownByDirectBarsWithNotes) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    GrowTheFirstLine("Ctrl+4 A B C");
}

TEST_F(SharedByNeedTest, ASoloLineGrownByEmptyDirectBars) {
    ASSERT_NO_FATAL_FAILURE(OpenPipes(kPipeBar));
    GrowTheFirstLine("");
}

TEST_F(SharedByNeedTest, ASoloLineGrownByDirectBarsWithNotes) {
    ASSERT_NO_FATAL_FAILURE(OpenPipes(kPipeBar));
    GrowTheFirstLine("Ctrl+4 A B C");
}

// A strathspey's pipe bar: dotted notes and Scotch snaps, a gracenote and
// a doubling.
const char* const kStrathspeyBar = "gg LAr_8 'la Bl_16 Cr_16 El_8 'e dbf Fr_8 'f El_16 Dr_16 Bl_8 'b";

// What touches as vantra3-render prints a saved file, read and laid out as
// the renderer does it.
std::string TouchingAsRendered(const std::filesystem::path& file) {
    CVantraDoc doc(testing::RendererDocumentServices());
    int pages = 0;
    const std::string faults = Touching(
        doc, [&](Surface&) { return pages = testing::OpenAsRendered(doc, file); }, [] {});
    return pages > 0 ? faults : "the file did not open";
}

// A dense band score: a strathspey of two lines of four pipe bars with
// dense drum bars typed under them while its lines were kept whole, saved
// so, four bars a line. Printed as stored (vantra3-render, the file read
// and not laid out again) and after Select All and Enter, nothing of its
// pipes or drums touches: the lines too full for their bars share them
// out, and in the band's systems no gracenote comes within a hair of the
// melody head before or after it. One Undo gives back the score before
// Enter.
TEST_F(BandScoreTest, ADenseBandScorePrintsWithNothingTouchingStoredAndLaidOutAfresh) {
    ASSERT_NO_FATAL_FAILURE(OpenBandLeftTooFull(kStrathspeyBar));
    const std::string before = Saved();
    const std::filesystem::path stored = h.folder.Path() / "Dense Band.vt3";
    std::ofstream(stored, std::ios::binary) << before;
    EXPECT_EQ(TouchingAsRendered(stored), "") << "printed as stored";

    LayOutAfreshAndShare();
    ExpectLaidOutWell();
    EXPECT_EQ(TouchingInPrint(*view), "") << "laid out afresh";
    ExpectOneStep(before);
}

// Where the bar lines of each staff of the window stand, in tenths of a
// millimetre left of its last bar line, the left edge of its first bar
// last; an empty list for a drum staff, whose bar lines a PDF's drawing is
// not read for.
std::vector<std::vector<double>> BarLinesOnScreen(const CVantraDoc& doc) {
    std::vector<std::vector<double>> staffs;
    for (const CStaff* staff : Lines(doc)) {
        std::vector<double> at;
        if (!staff->IsDrumStaff() && staff->GetLastBar() != nullptr) {
            const int end = staff->GetLastBar()->m_rect.right;
            for (const auto& bar : staff->m_bars) at.push_back((end - bar->m_rect.right) / doc.m_scaleY);
            at.push_back((end - staff->GetFirstBar()->m_rect.left) / doc.m_scaleY);
        }
        staffs.push_back(at);
    }
    return staffs;
}

// Where the window's staffs and the PDF's differ: the number of staffs; a
// bar line of the window with none within half a millimetre of it on paper
// (both measured from the line's last bar line); or another number of bar
// lines on paper from the first bar's end on; "" when they agree.
std::string WindowAgainstPdf(const std::vector<std::vector<double>>& screen,
                             const std::vector<testing::PdfStaff>& pdf) {
    if (screen.size() != pdf.size()) {
        return "the window shows " + std::to_string(screen.size()) + " staffs, the PDF " + std::to_string(pdf.size());
    }
    constexpr double kHalfMillimetre = 5.0;
    std::string faults;
    for (size_t i = 0; i < screen.size(); ++i) {
        if (screen[i].empty()) continue;
        if (pdf[i].barLines.empty()) {
            faults += " staff " + std::to_string(i + 1) + ": no bar lines in the PDF;";
            continue;
        }
        std::vector<double> printed;
        for (const double x : pdf[i].barLines) printed.push_back(pdf[i].barLines.back() - x);
        // From the first bar's closing bar line on (what stands in the
        // first bar before it, a band's bracket and opening line, is left).
        const double first = screen[i].front() + kHalfMillimetre;
        const auto over = std::count_if(printed.begin(), printed.end(), [first](double x) { return x <= first; });
        if (static_cast<size_t>(over) != screen[i].size() - 1) {
            faults += " staff " + std::to_string(i + 1) + ": " + std::to_string(over) + " bar lines in the PDF for " +
                      std::to_string(screen[i].size() - 1) + " bars;";
        }
        for (size_t bar = 0; bar + 1 < screen[i].size(); ++bar) {
            const double x = screen[i][bar];
            if (std::none_of(printed.begin(), printed.end(), [x](double y) { return std::abs(x - y) <= kHalfMillimetre; })) {
                faults += " staff " + std::to_string(i + 1) + ": no bar line " + std::to_string(x) + " before the end;";
            }
        }
    }
    return faults;
}

class StoredBandTest : public BandScoreTest {
protected:
    // The score in the window saved as it stands to a file of the
    // program's own, and that file opened with Ctrl+O in a window of its
    // own, which the keys go to: that window shows it as opened, no edit
    // (no "*" in its title, nothing to undo). Returns the bytes saved.
    std::string StoreAndOpen(const std::string& name) {
        const std::string bytes = Saved();
        stored = h.folder.Path() / (name + ".vt3");
        std::ofstream(stored, std::ios::binary) << bytes;
        h.dialogs.openAnswers.push_back({stored.string()});
        QTest::keyClick(h.App().Frame(), Qt::Key_O, Qt::ControlModifier);
        Settle();
        ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
        EXPECT_NE(frame, nullptr);
        if (frame == nullptr) return bytes;
        view = frame->ScoreView();
        keys = view->viewport();
        EXPECT_EQ(Doc().GetPathName(), stored.string());
        view->viewport()->repaint();
        EXPECT_EQ(Doc().GetTitle().find('*'), std::string::npos) << Doc().GetTitle();
        EXPECT_EQ(frame->windowTitle().indexOf('*'), -1) << frame->windowTitle().toStdString();
        EXPECT_FALSE(view->View().CanUndo()) << "opening is no edit";
        return bytes;
    }

    std::filesystem::path stored;
};

// A band's score saved with lines an earlier layout left too full, opened
// with Ctrl+O: before the window shows it, its lines are shared out as
// Enter shares them (the function vantra3-render prints with), the band's
// bars evenly among its lines, every bar as wide as its notes need, and the
// opening is no edit. File > Print to a PDF file then writes the lines the
// window shows, bar line for bar line, and nothing of the print touches.
// (Before, the window kept the four crowded bars a line that vantra3-render
// would not print, and printed them.)
TEST_F(StoredBandTest, ADenseBandFileOpensAndPrintsToPdfWithTheLinesTheRendererPrints) {
    ASSERT_NO_FATAL_FAILURE(OpenBandLeftTooFull(kStrathspeyBar));
    StoreAndOpen("Dense Band");
    const std::string opened = Shape(Doc());
    EXPECT_GE(Pipes().size(), 3u) << "the crowded lines shared out: " << opened;
    EXPECT_LE(Pipes().size(), 4u) << "no more lines than the bars need: " << opened;
    EXPECT_EQ(Uneven(Doc()), "") << opened;
    ExpectLaidOutWell();
    {
        CVantraDoc rendered(testing::RendererDocumentServices());
        ASSERT_GT(testing::OpenAsRendered(rendered, stored), 0);
        EXPECT_EQ(Shape(rendered), opened) << "vantra3-render prints the lines the window shows";
    }
    const std::vector<std::vector<double>> screen = BarLinesOnScreen(Doc());

    const std::filesystem::path pdf = h.folder.Path() / "Dense Band printed.pdf";
    testing::WhenNextDialogShows([&](QDialog& dialog) {
        if (QLineEdit* file = testing::ChoosePrintToFile(dialog)) file->setText(QString::fromStdString(pdf.string()));
    });
    ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&File", "&Print..."));
    Settle();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << h.ui.LastText();
    EXPECT_EQ(TouchingInPrint(*view), "");
    std::string why;
    const auto printed = testing::StaffsInPdf(pdf, &why);
    if (!printed) GTEST_SKIP() << why;
    EXPECT_EQ(WindowAgainstPdf(screen, *printed), "") << Shape(Doc());

    LayOutAfreshAndShare();
    EXPECT_EQ(Shape(Doc()), opened) << "Enter after Select All keeps the lines the window opened with";
}

// The width of an empty bar on the screen and on paper, in paper units,
// and the empty bar (not opening its line) of the window's pipes.
struct ScreenAndPaper {
    double screen = 0.0;
    double paper = 0.0;
};

class InsertedBarTest : public StoredBandTest {
protected:
    const CBar* EmptyPipeBar() {
        for (const CStaff* pipes : Pipes()) {
            for (const auto& bar : pipes->m_bars) {
                if (bar->HasNoNotes() && bar.get() != pipes->GetFirstBar()) return bar.get();
            }
        }
        return nullptr;
    }

    ScreenAndPaper Widths(const CBar& bar) {
        CVantraDoc& doc = Doc();
        view->viewport()->repaint();
        ScreenAndPaper w;
        w.screen = bar.m_rect.Width() / doc.m_scaleY;
        const Size paper = doc.m_pageSettings.paperSize;
        PrintInfo info;
        view->View().OnBeginPrinting(info, Rect(0, 0, paper.cx, -paper.cy));
        w.paper = bar.m_rect.Width() / doc.m_scaleY;
        view->View().OnEndPrinting();
        return w;
    }

    // Ctrl+Shift+B in the second bar of the first line: the empty bar is as
    // wide on the screen as on paper (to the units a window's zoom rounds
    // to), and so again, and as wide as before, once the score is saved,
    // closed and opened again.
    void ExpectAlikeOnScreenAndPaper() {
        constexpr double kRoundingUnits = 3.0;
        states.push_back(Saved());
        const CBar* added = InsertBarInTheFirstLine();
        ASSERT_NE(added, nullptr);
        const ScreenAndPaper typed = Widths(*added);
        EXPECT_NEAR(typed.screen, typed.paper, kRoundingUnits) << "as put in";
        EXPECT_GT(typed.paper, 0.0);

        ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen(h.folder / "Inserted.vt3"));
        const CBar* reopened = EmptyPipeBar();
        ASSERT_NE(reopened, nullptr) << Shape(Doc());
        const ScreenAndPaper opened = Widths(*reopened);
        EXPECT_NEAR(opened.screen, opened.paper, kRoundingUnits) << "saved and opened again";
        EXPECT_NEAR(opened.paper, typed.paper, kRoundingUnits) << "as wide as before it was saved";
    }
};

TEST_F(InsertedBarTest, AnEmptyBarPutIntoABandLineIsAsWideOnScreenAsOnPaperAcrossSaveAndOpen) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    TypeDrumBars(kRollsAndDrags);
    ASSERT_NO_FATAL_FAILURE(ExpectAlikeOnScreenAndPaper());
}

TEST_F(InsertedBarTest, AnEmptyBarPutIntoASoloLineIsAsWideOnScreenAsOnPaperAcrossSaveAndOpen) {
    ASSERT_NO_FATAL_FAILURE(OpenPipes(kPipeBar));
    ASSERT_NO_FATAL_FAILURE(ExpectAlikeOnScreenAndPaper());
}

// A band's score whose lines do not crowd, saved and opened with Ctrl+O,
// keeps its layout byte for byte.
TEST_F(StoredBandTest, ABandFileWhoseLinesDoNotCrowdOpensAsStored) {
    ASSERT_NO_FATAL_FAILURE(OpenBand(kPipeBar));
    const std::string bytes = StoreAndOpen("Plain Band");
    EXPECT_EQ(Shape(Doc()), "4 4 4 4 ");
    EXPECT_TRUE(Saved() == bytes) << "a score that does not crowd keeps its layout";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullLineTest,
    ::testing::Values(Case{"PageView", true, false, false, false}, Case{"NormalView", false, false, false, false},
                      Case{"PageViewWithEnding", true, true, false, false},
                      Case{"NormalViewWithEnding", false, true, false, false},
                      Case{"PageViewThenEnter", true, false, true, false},
                      Case{"NormalViewWithEndingThenEnter", false, true, true, false},
                      Case{"LineKeptWhole", true, false, false, true},
                      Case{"LineKeptWholeWithEndingThenEnter", false, true, true, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vantra

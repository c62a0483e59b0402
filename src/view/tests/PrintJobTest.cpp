/*
 * These tests run PrintJob over a test score, with FakePrinter standing in for the device and
 * PagePainter recording each page the job asks for. The fixture snapshots the screen layout after
 * Show, and ExpectScreenLayoutBack requires the scales, border, print state, page and print rects
 * and serialized bytes to match that snapshot. This must hold whether the job prints, is cancelled
 * or fails. Print fills the shared PrintInfo and runs a fresh job, so fields the job writes back,
 * such as maxPage and drawRect, can be checked afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/document/PrintedTitle.h"
#include "view/PrintJob.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

// A printer whose printable area leaves 5 mm unprintable on every side; it
// records the job and can be told to have its Cancel pressed after a page.
class FakePrinter : public PrintDevice {
public:
    // The area is 2000 by 2870 with y running negative downwards; against the 2100 by 2970 paper
    // in PaperIsCentredOnThePrintableArea, this leaves 50 on each side.
    Rect PrintableLogical() const override { return Rect(0, 0, 2000, -2870); }
    void SetAuthor(const std::string& name) override { author = name; }
    bool StartDoc(const std::string& name) override {
        jobName = name;
        return startSucceeds;
    }
    bool StartPage() override {
        // The recorded calls are cleared at each page start, so the surface holds only the page
        // being printed.
        surface.ClearCalls();
        // With failStartAfter 1, the first StartPage sees 0 pages ended and succeeds, while the
        // second sees 1 and fails; the default of -1 never matches a count.
        return pagesEnded != failStartAfter;
    }
    bool EndPage() override {
        ++pagesEnded;
        return true;
    }
    void EndDoc() override { ++ended; }
    void AbortDoc() override { ++aborted; }
    Surface& PageSurface() override { return surface; }
    void ShowPage(int page) override { shown.push_back(page); }
    // With cancelAfter 2, printing continues while 0 or 1 pages are ended and stops once page 2
    // has ended.
    bool ContinuePrinting() override { return cancelAfter < 0 || pagesEnded < cancelAfter; }

    RecordingSurface surface{SurfaceMapping::Metric(600.0, 600.0), true};
    bool startSucceeds = true;
    int cancelAfter = -1;
    int failStartAfter = -1;
    std::string jobName;
    std::string author;
    int pagesEnded = 0;
    int ended = 0;
    int aborted = 0;
    std::vector<int> shown;
};

// Records which page was printed and the score's state while it was.
class PagePainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc&, Surface&) override {}
    void PrintPage(CVantraDoc& doc, Surface&, int page) override {
        pages.push_back(page);
        zooms.push_back(doc.m_scaleY);
        // This stays true only if every printed page saw the document in printing state.
        printing = printing && doc.m_printing;
        title = doc.GetTitle();
    }
    std::vector<int> pages;
    std::vector<float> zooms;
    bool printing = true;
    std::string title;
};

class PrintJobTest : public ::testing::Test {
protected:
    // The page view at 150 gives the screen scale of 1.5 that ExpectScreenLayoutBack checks; a
    // title staff plus 29 music staffs fill three paper pages.
    explicit PrintJobTest(uint16_t scaleWord = ScaleWord::kPageView | 150) : score(scaleWord) {
        score.AddTitleStaff("Long tune");
        score.AddMusicStaffs(29);
        score.Show();
        score.view->SetPainter(&painter);
        // The snapshot is taken after Show and SetPainter, so later comparisons are against the
        // laid-out screen state.
        screenBytes = score.Bytes();
        screenPrintRect = score.doc.m_printRect;
        screenPageRect = score.doc.m_pageRect;
    }

    // The default to-page is kAllPages and rangeChosen false means the whole score; either way the
    // job clamps the range to the print layout's page count.
    PrintJob::Result Print(int from = 1, int to = PrintInfo::kAllPages, bool chosen = false) {
        info.fromPage = from;
        info.toPage = to;
        info.rangeChosen = chosen;
        return PrintJob(*score.view, printer).Run(info);
    }

    void ExpectScreenLayoutBack() {
        EXPECT_EQ(score.doc.m_scaleY, 1.5f);
        EXPECT_EQ(score.doc.m_scaleX, 1.5f);
        EXPECT_EQ(score.doc.m_scaleWord, ScaleWord::kPageView | 150);
        EXPECT_EQ(score.doc.m_pageSettings.border, 50);
        EXPECT_FALSE(score.doc.m_printing);
        EXPECT_EQ(score.doc.m_printState, 0);
        EXPECT_EQ(score.doc.m_printRect, screenPrintRect);
        EXPECT_EQ(score.doc.m_pageRect, screenPageRect);
        EXPECT_EQ(score.Bytes(), screenBytes);
    }

    ViewTestScore score;
    FakePrinter printer;
    PagePainter painter;
    PrintInfo info;
    std::string screenBytes;
    Rect screenPrintRect;
    Rect screenPageRect;
};

TEST_F(PrintJobTest, ThreePageScorePrintsThreePagesAtZoomOneAndComesBack) {
    ASSERT_EQ(Print(), PrintJob::Result::Printed);
    EXPECT_EQ(painter.pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(painter.zooms, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(painter.printing);
    EXPECT_EQ(info.maxPage, 3);
    EXPECT_EQ(printer.ended, 1);
    EXPECT_EQ(printer.aborted, 0);
    EXPECT_EQ(printer.shown, (std::vector<int>{1, 2, 3}));
    ExpectScreenLayoutBack();
}

TEST_F(PrintJobTest, PagesThreeToOnePrintInThatOrder) {
    // A chosen range whose start exceeds its end is printed downwards, page by page.
    ASSERT_EQ(Print(3, 1, true), PrintJob::Result::Printed);
    EXPECT_EQ(painter.pages, (std::vector<int>{3, 2, 1}));
    ExpectScreenLayoutBack();
}

TEST_F(PrintJobTest, ChosenRangeIsClampedToTheScore) {
    ASSERT_EQ(Print(2, 2, true), PrintJob::Result::Printed);
    EXPECT_EQ(painter.pages, (std::vector<int>{2}));
    painter.pages.clear();
    // Resetting info keeps the first run's maxPage and drawRect from leaking into the second.
    info = PrintInfo();
    // An unchosen range still honours the from-page, 2, and runs to the last page, 3.
    ASSERT_EQ(Print(2), PrintJob::Result::Printed);
    EXPECT_EQ(painter.pages, (std::vector<int>{2, 3}));
}

TEST_F(PrintJobTest, CancelAfterPageTwoAbortsAndRestoresTheScreenZoom) {
    printer.cancelAfter = 2;
    ASSERT_EQ(Print(), PrintJob::Result::Cancelled);
    EXPECT_EQ(painter.pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(printer.aborted, 1);
    EXPECT_EQ(printer.ended, 0);
    ExpectScreenLayoutBack();
    // The view's own zoom is restored as well as the document's scale.
    EXPECT_EQ(score.view->m_fZoomY, 1.5f);
}

TEST_F(PrintJobTest, APageThatCannotStartAbortsTheJob) {
    // Page 1 prints, then StartPage for page 2 fails, so the job aborts instead of ending the
    // document.
    printer.failStartAfter = 1;
    ASSERT_EQ(Print(), PrintJob::Result::Failed);
    EXPECT_EQ(painter.pages, (std::vector<int>{1}));
    EXPECT_EQ(printer.aborted, 1);
    EXPECT_EQ(printer.ended, 0);
    ExpectScreenLayoutBack();
}

TEST_F(PrintJobTest, ADocumentThatCannotStartPrintsNothingAndComesBack) {
    printer.startSucceeds = false;
    ASSERT_EQ(Print(), PrintJob::Result::Failed);
    // The painter is never reached, yet the screen layout must still come back.
    EXPECT_TRUE(painter.pages.empty());
    ExpectScreenLayoutBack();
}

// The job (a PDF's title) is the tune's title as printed, and a PDF's
// author its composer; a score without a titled tune prints under its
// file's name, without the modified mark.
TEST_F(PrintJobTest, ScorePrintsUnderItsTunesTitleOrItsFileName) {
    // The leading "* " is the modified mark. The job name comes from the title staff, with its
    // markup stripped and the line break turned into a space. The painter still sees the file name
    // without the mark, and the document's title keeps the mark afterwards.
    score.doc.SetTitle("* pipers_cave.vt3");
    score.Staff(0)->m_titleText = "<b>The Piper's</b><br>Cave";
    score.Staff(0)->m_composerText = "J. MacLeod";
    ASSERT_EQ(Print(), PrintJob::Result::Printed);
    EXPECT_EQ(printer.jobName, "The Piper's Cave");
    EXPECT_EQ(printer.author, "J. MacLeod");
    EXPECT_EQ(painter.title, "pipers_cave.vt3") << "the file name for the page's own field codes";
    EXPECT_EQ(score.doc.GetTitle(), "* pipers_cave.vt3");

    // With no title text the job name falls back to the file name.
    score.Staff(0)->m_titleText.clear();
    ASSERT_EQ(Print(), PrintJob::Result::Printed);
    EXPECT_EQ(printer.jobName, "pipers_cave.vt3");
}

TEST_F(PrintJobTest, PaperIsCentredOnThePrintableArea) {
    ASSERT_EQ(Print(1, 1, true), PrintJob::Result::Printed);
    // Worked: (2100-2000)/-2 = -50 and (-2970+2870)/-2 = 50, so the offset is (-50, 50).
    EXPECT_EQ(score.doc.m_printOffset, Point((2100 - 2000) / -2, (-2970 + 2870) / -2));
    EXPECT_EQ(info.drawRect, printer.PrintableLogical());
}

TEST_F(PrintJobTest, PrintLayoutPageCountLeavesTheScreenLayoutAsItWas) {
    // Counting pages lays the score out for paper and must then restore the screen layout.
    EXPECT_EQ(score.view->PrintLayoutPageCount(printer.PrintableLogical()), 3);
    ExpectScreenLayoutBack();
}

// The print dialog offers the pages of the print layout: in continuous view
// the screen has a single page while the paper has three.
TEST(PrintJobContinuousTest, PrintLayoutCountsPaperPagesNotTheScreenStrip) {
    // Scale word 100 without kPageView is the continuous view, where 30 staffs form one screen
    // page but three paper pages.
    ViewTestScore score(100);
    score.AddMusicStaffs(30);
    score.Show();
    ASSERT_EQ(score.doc.PageCount(), 1);
    const std::string screenBytes = score.Bytes();
    FakePrinter printer;
    EXPECT_EQ(score.view->PrintLayoutPageCount(printer.PrintableLogical()), 3);
    EXPECT_EQ(score.doc.PageCount(), 1);
    EXPECT_EQ(score.Bytes(), screenBytes);
    EXPECT_FALSE(score.doc.m_printing);
}

TEST(PrintJobContinuousTest, ContinuousViewPrintsEveryPaperPage) {
    ViewTestScore score(100);
    score.AddMusicStaffs(30);
    score.Show();
    ASSERT_EQ(score.doc.m_lastPageIndex, 0);  // one endless strip on screen
    PagePainter painter;
    score.view->SetPainter(&painter);
    FakePrinter printer;
    PrintInfo info;
    // A default PrintInfo prints every paper page, even though the screen shows only one page.
    ASSERT_EQ(PrintJob(*score.view, printer).Run(info), PrintJob::Result::Printed);
    EXPECT_EQ(painter.pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(score.doc.m_lastPageIndex, 0);
}

}  // namespace
}  // namespace vantra

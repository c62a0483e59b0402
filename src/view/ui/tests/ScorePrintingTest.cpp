/*
 * Tests printing of the score view and the view widget itself. The fixture builds a 30-staff score
 * in page view at 150, shows it in an offscreen widget and installs StaffFramePainter. That
 * painter records which staffs each printed page holds, so the tests can compare them with
 * ScreenPages, check the PDF's page count with PdfPageCount, and use StaffLayout to confirm the
 * screen layout is restored. Further cases cover failed and ranged PDFs, the progress dialog,
 * continuous view, imported-score measuring, painting, scroll bars and status panes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <map>
#include <vector>

#include "platform/Surface.h"
#include "platform/qt/NumericLocale.h"
#include "platform/tests/FileTestSupport.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/edit/NoteEditRules.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"
#include "view/CVantraView.h"
#include "view/ui/PageDrawingPainter.h"
#include "view/ui/ScorePrinting.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

// One QApplication serves every test in the process; it is created on the first call and never
// deleted.
QApplication& App() {
    static int argc = 1;
    static char name[] = "vantra_view_ui_tests";
    static char* argv[] = {name, nullptr};
    // Set before the application is built, so the tests run without a display unless a platform is
    // already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    KeepCNumbers();
    return *app;
}

// Draws each staff of the printed page as a framed rectangle and remembers
// which staffs (by their order in the score) went on which page.
class StaffFramePainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc&, Surface&) override {}
    // Y runs negative down the score: adding (page - 1) * height lifts page p's staffs to where a
    // staff belongs on it exactly when its top is in (-height, 0]. E.g. a staff at top -1.5 *
    // height gives -1.5 * height on page 1 (not kept) and -0.5 * height on page 2 (kept).
    void PrintPage(CVantraDoc& doc, Surface& surface, int page) override {
        const int height = doc.m_pageSettings.paperSize.cy;
        int index = 0;
        for (const auto& staff : doc.m_staffs) {
            const int top = staff->m_rect.top + (page - 1) * height;
            if (top <= 0 && top > -height) {
                pages[page].push_back(index);
                Rect r = staff->m_rect;
                r.OffsetRect(doc.m_printOffset.x, (page - 1) * height + doc.m_printOffset.y);
                surface.Rectangle(r);
            }
            ++index;
        }
    }
    // Page number, from 1, to the indices of the staffs printed on it in score order.
    std::map<int, std::vector<int>> pages;
};

// Where each staff stands: the screen layout the print job must put back.
std::string StaffLayout(const CVantraDoc& doc) {
    std::string out;
    for (const auto& staff : doc.m_staffs) {
        out += std::to_string(staff->m_rect.left) + "," + std::to_string(staff->m_rect.top) + "," +
               std::to_string(staff->m_rect.right) + "," + std::to_string(staff->m_rect.bottom) + " ";
    }
    return out;
}

int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    // "/Type /Page" also matches inside every "/Type /Pages", so those are subtracted to count
    // single pages; -1 means the file could not be opened.
    return static_cast<int>(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
}

class ScorePrintingTest : public ::testing::Test {
protected:
    explicit ScorePrintingTest(uint16_t scaleWord = ScaleWord::kPageView | 150) {
        App();
        RegisterScoreClasses();
        doc.m_defaultFormat.lineSpace = 250.0f;
        doc.m_defaultFormat.barsPerStaff = 4;
        doc.m_defaultFormat.beats = 2;
        doc.m_defaultFormat.beatUnit = 4;
        // With no header or footer, pages hold only staffs, so page counts follow from staff
        // heights alone.
        doc.m_headerHeight = 0;
        doc.m_footerHeight = 0;
        doc.m_scaleWord = scaleWord;
        doc.SetTitle("Three pages");
        for (int i = 0; i < 30; ++i) AddStaff();
        widget = std::make_unique<ScoreViewWidget>(doc, app);
        widget->resize(800, 600);
        widget->show();
        // painter is declared before widget, so the widget is destroyed first and never outlives
        // the painter it points to.
        widget->View().SetPainter(&painter);
        widget->grab();  // the first paint lays the score out
    }

    void AddStaff() {
        StaffBuildContext context = doc.MakeStaffBuildContext();
        context.format = &doc.m_defaultFormat;
        // Each new staff starts at the previous one's bottom, the first at 0, so the 30 staffs
        // stack without gaps.
        const int top = doc.m_staffs.IsEmpty() ? 0 : doc.m_staffs.GetTail()->m_rect.bottom;
        doc.m_staffs.AddTail(std::make_unique<CStaff>(context, top, 0));
    }

    // The staffs of each page as the page view shows them on screen.
    std::map<int, std::vector<int>> ScreenPages() const {
        std::map<int, std::vector<int>> pages;
        const Rect page = doc.m_pageRect;
        int index = 0;
        for (const auto& staff : doc.m_staffs) {
            for (int p = 0; p <= doc.m_lastPageIndex; ++p) {
                // Page p is the page rectangle shifted by p times page.bottom, the same step
                // StaffFramePainter uses; pages are stored from 1 to match PrintPage.
                const int top = page.top + p * page.bottom;
                const int bottom = page.bottom + p * page.bottom;
                if (staff->m_rect.top <= top && staff->m_rect.top > bottom) pages[p + 1].push_back(index);
            }
            ++index;
        }
        return pages;
    }

    CVantraDoc doc;
    ViewAppState app;
    StaffFramePainter painter;
    std::unique_ptr<ScoreViewWidget> widget;
    QTemporaryDir dir;
};

TEST_F(ScorePrintingTest, PrintingToPdfGivesThreePagesLikeTheScreen) {
    ASSERT_EQ(doc.PageCount(), 3);
    const auto screen = ScreenPages();
    const std::string screenLayout = StaffLayout(doc);
    const QString path = dir.filePath("score.pdf");
    ASSERT_EQ(ScorePrinting::PrintToPdf(widget->View(), path), PrintJob::Result::Printed);
    EXPECT_EQ(PdfPageCount(path), 3);
    EXPECT_EQ(painter.pages, screen);
    // The 150 in the scale word is kept by the document as 1.5 after the print.
    EXPECT_EQ(doc.m_scaleY, 1.5f);
    EXPECT_EQ(StaffLayout(doc), screenLayout);
}

// The PDF replaces the file of its name only when complete, through a
// temporary beside it; what a killed print left behind goes with it.
TEST_F(ScorePrintingTest, PdfReplacesAnOldFileWholeAndLeavesNoTemporary) {
    const QString path = dir.filePath("score.pdf");
    // A hidden file beside the target, standing for a temporary left by an interrupted print.
    const QString leftover = dir.filePath(".score.pdf.k1Ll3d");
    for (const QString& name : {path, leftover}) {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    ASSERT_EQ(ScorePrinting::PrintToPdf(widget->View(), path), PrintJob::Result::Printed);
    EXPECT_EQ(PdfPageCount(path), 3);
    // QDir::Hidden is needed for the listing to show the dot-named leftover if it were still
    // there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"score.pdf"});
}

// A print that cannot write its whole PDF (here past the file-size limit,
// as on a full disk, where the toolkit's printer writes on without a word)
// fails, says why, and leaves the PDF that was there as it was.
TEST_F(ScorePrintingTest, AnExistingPdfSurvivesAFailedPrint) {
    // The real drawing is used so the PDF grows past the 4096-byte limit set below.
    PageDrawingPainter drawing;
    widget->View().SetPainter(&drawing);
    const QString path = dir.filePath("score.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    std::string error;
    PrintJob::Result result;
    {
        // The limit lives only in this block, so reading the old file afterwards is not limited.
        const testing::FileSizeLimit limit(4096);
        result = ScorePrinting::PrintToPdf(widget->View(), path, PrintInfo(), &error);
    }
    EXPECT_EQ(result, PrintJob::Result::Failed);
    EXPECT_EQ(error,
              "Cannot write \"" + path.toStdString() +
                  "\": The file would be larger than the disk or the system's file-size limit allows.");
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"score.pdf"});
}

// The test expects this range to yield two PDF pages and two pages recorded by the painter.
TEST_F(ScorePrintingTest, PdfOfAChosenRangeHoldsThosePages) {
    PrintInfo info;
    info.fromPage = 3;
    info.toPage = 2;
    info.rangeChosen = true;
    const QString path = dir.filePath("range.pdf");
    ASSERT_EQ(ScorePrinting::PrintToPdf(widget->View(), path, info), PrintJob::Result::Printed);
    EXPECT_EQ(PdfPageCount(path), 2);
    EXPECT_EQ(painter.pages.size(), 2u);
}

// The progress dialog names the document, the printer and, printing to a
// file, the file, and counts the pages as they print.
TEST_F(ScorePrintingTest, ProgressDialogNamesTheDocumentTheFileAndThePage) {
    QPrinter printer(QPrinter::HighResolution);
    ScorePrinting::SetUpPrinter(printer, widget->View());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("progress.pdf"));
    QStringList shown;
    QTimer watch;
    // A zero-interval timer fires whenever PrintOn lets the event loop run, recording each new
    // dialog label once even if it stays unchanged over several ticks.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (auto* dialog : widget->findChildren<QProgressDialog*>()) {
            if (shown.isEmpty() || shown.back() != dialog->labelText()) shown.push_back(dialog->labelText());
        }
    });
    watch.start(0);
    PrintInfo info;
    ASSERT_EQ(ScorePrinting::PrintOn(widget->View(), printer, info, widget.get()), PrintJob::Result::Printed);
    watch.stop();
    ASSERT_FALSE(shown.isEmpty());
    // The last label counts page 3 and an earlier one page 1, showing the page line advances as
    // pages print.
    EXPECT_EQ(shown.back(), "Printing\nDocument : Three pages\nPrinter : PDF file\nPort : progress.pdf\nPage : 3");
    EXPECT_TRUE(shown.contains("Printing\nDocument : Three pages\nPrinter : PDF file\nPort : progress.pdf\nPage : 1"))
        << shown.join(" | ").toStdString();
}

// The same score in continuous view: the screen is one endless page.
class ContinuousScorePrintingTest : public ScorePrintingTest {
protected:
    // The same 150 scale without kPageView, so the view shows one continuous page.
    ContinuousScorePrintingTest() : ScorePrintingTest(150) {}
};

// The print dialog must still offer every page the score prints on.
TEST_F(ContinuousScorePrintingTest, DialogOffersThePagesOfThePrintLayout) {
    ASSERT_EQ(doc.PageCount(), 1);
    const std::string screenLayout = StaffLayout(doc);
    QPrinter printer(QPrinter::HighResolution);
    ScorePrinting::SetUpPrinter(printer, widget->View());
    // The dialog counts pages of a print layout, while the document still reports one page and its
    // staffs stay where they were.
    EXPECT_EQ(ScorePrinting::DialogPageCount(widget->View(), printer), 3);
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(StaffLayout(doc), screenLayout);
    EXPECT_FALSE(doc.m_printing);
}

// A score just read from a foreign format gets its bars measured with the
// drawing's fonts and spread over the line when the view first lays it out.
TEST_F(ScorePrintingTest, ScreenPainterMeasuresTheBarsOfAnImportedScoreOnce) {
    PageDrawingPainter drawing;
    widget->View().SetPainter(&drawing);
    CStaff* staff = doc.m_staffs.GetHead();
    int left = staff->GetFirstBar()->m_rect.left;
    const int right = staff->GetLastBar()->m_rect.right;
    for (CBar* bar = staff->GetFirstBar(); bar != nullptr; bar = staff->GetNextBar(bar)) {
        // Clearing the fixed width and squeezing the bars into unequal spans makes any
        // re-measuring visible in the widths checked below.
        bar->m_fixedWidth = 0;
        for (uint8_t pitch : {4, 5, 6, 7}) {
            // Each note is counted in the bar before being added, as editing would do.
            NoteEditRules::CountNote(*bar, 8, +1);
            bar->AddNote(std::make_unique<CNote>(pitch, 8, bar));
        }
        bar->m_rect.left = left;
        bar->m_rect.right = staff->GetNextBar(bar) == nullptr ? right : left + (right - left) / 2;
        left = bar->m_rect.right;
    }
    // The imported mark is what SetOpenedOnPaper acts on; it clears the mark, so a second call
    // does nothing and returns false.
    doc.m_imported = 1;
    EXPECT_TRUE(drawing.SetOpenedOnPaper(doc));
    EXPECT_EQ(doc.m_imported, 0);
    std::vector<int> widths;
    for (const auto& bar : staff->m_bars) widths.push_back(bar->m_rect.Width());
    ASSERT_EQ(widths.size(), 4u);
    // Bars with the same notes measure alike; the first also holds clef
    // and signature.
    EXPECT_NEAR(widths[2], widths[1], 2);
    EXPECT_NEAR(widths[3], widths[1], 5);
    EXPECT_GT(widths[0], widths[1]);
    EXPECT_FALSE(drawing.SetOpenedOnPaper(doc)) << "only once";
}

TEST_F(ScorePrintingTest, ScoreDrawingPrintsToPdf) {
    PageDrawingPainter drawing;
    widget->View().SetPainter(&drawing);
    const QString path = dir.filePath("drawn.pdf");
    ASSERT_EQ(ScorePrinting::PrintToPdf(widget->View(), path), PrintJob::Result::Printed);
    EXPECT_EQ(PdfPageCount(path), 3);
}

TEST_F(ScorePrintingTest, WidgetLaysTheScoreOutWhenShownAndPaints) {
    EXPECT_EQ(widget->View().m_fZoomY, 1.5f);
    QImage image(widget->viewport()->size(), QImage::Format_RGB32);
    widget->viewport()->render(&image);
    // The page view's grey surrounds white paper.
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, 40)), QColor(Qt::white));
}

TEST_F(ScorePrintingTest, ScrollBarsCoverTheScoreAndMoveTheView) {
    QScrollBar* bar = widget->verticalScrollBar();
    // The scroll bar's range is the view port's scroll limit, and moving the bar moves the port's
    // position.
    EXPECT_EQ(bar->maximum(), widget->View().Port().ScrollLimit().y);
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    EXPECT_EQ(widget->View().Port().ScrollPosition().y, bar->maximum() / 2);
    EXPECT_TRUE(widget->View().m_bScrolled);
}

TEST_F(ScorePrintingTest, StatusPanesReachTheWindow) {
    std::vector<std::pair<int, QString>> texts;
    QObject::connect(widget.get(), &ScoreViewWidget::statusTextChanged,
                     [&texts](int pane, const QString& text) { texts.emplace_back(pane, text); });
    CVantraView& view = widget->View();
    view.m_pCurStaff = doc.m_staffs.GetHead();
    view.m_pCurBar = view.m_pCurStaff->GetFirstBar();
    view.UpdateStatusText();
    // UpdateStatusText sends two panes, pane 2 first and then pane 1, whose text begins with "Part
    // ".
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].first, 2);
    EXPECT_EQ(texts[1].first, 1);
    EXPECT_TRUE(texts[1].second.startsWith("Part "));
}

}  // namespace
}  // namespace vantra

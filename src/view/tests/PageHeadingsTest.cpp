// The page header and the title block on the screen and on the printed
// page: the header takes a band of its own above the title, and neither
// covers the other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "view/DocumentPainter.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

// Draws with the score drawing and measures with a recording surface's
// fixed metrics, as the screen painter draws and measures with its fonts.
class RecordingPagePainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc& doc, Surface& surface) override { PageDrawing(doc).DrawPages(surface); }
    void PrintPage(CVantraDoc& doc, Surface& surface, int page) override {
        PageDrawing(doc).PrintPage(surface, page, doc.m_printOffset);
    }
    void MeasureHeaderFooter(CVantraDoc& doc) override {
        RecordingSurface measuring(SurfaceMapping::Metric(96.0, 96.0), true);
        HeaderFooter::MeasureHeights(doc, measuring);
    }
};

FontSpec Font(const char* face, int points) {
    FontSpec font;
    font.logFont.faceName = face;
    font.logFont.height = -points;
    font.logFont.weight = 400;
    return font;
}

// The ink box of a recorded text drawn on its baseline (y upwards).
struct TextBox {
    std::string text;
    double top = 0;
    double bottom = 0;
};

TextBox BoxOf(const RecordingSurface::TextCall& call) {
    const double em = std::abs(static_cast<double>(call.font.height));
    const double ascent = std::round(RecordingSurface::kAscent * em);
    return {call.text, call.at.y + ascent, call.at.y - (em - ascent)};
}

const std::vector<std::string> kHeaderTexts = {"Band", "Book", "Second", "line", "Centre", "Page", "1"};
const std::vector<std::string> kTitleTexts = {"The", "Cock", "o'", "the", "North", "MARCH", "Trad."};

bool IsOneOf(const std::string& text, const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

// The room between the lowest header text and the highest title text:
// negative when they overlap.
double HeaderToTitleGap(const RecordingSurface& surface) {
    double headerBottom = 1e9;
    double titleTop = -1e9;
    int headers = 0, titles = 0;
    for (const auto& call : surface.Texts()) {
        const TextBox box = BoxOf(call);
        if (IsOneOf(call.text, kHeaderTexts)) {
            headerBottom = std::min(headerBottom, box.bottom);
            ++headers;
        } else if (IsOneOf(call.text, kTitleTexts)) {
            titleTop = std::max(titleTop, box.top);
            ++titles;
        }
    }
    EXPECT_GT(headers, 0);
    EXPECT_GT(titles, 0);
    return headerBottom - titleTop;
}

class PageHeadingsTest : public ::testing::Test {
protected:
    PageHeadingsTest() {
        score.doc.m_headerText = "Band Book<br>Second line\xC2\xB8" "Centre\xC2\xB8Page &[Page]";
        score.doc.m_headerFont = Font("Arial", 9);
        score.doc.m_footerFont = Font("Arial", 9);
        CStaff* title = score.AddTitleStaff("The Cock o' the North");
        title->m_categoryText = "MARCH";
        title->m_composerText = "Trad.";
        title->m_fonts[CStaff::kFontTitle] = Font("Times New Roman", 18);
        title->m_fonts[CStaff::kFontCategory] = Font("Times New Roman", 11);
        title->m_fonts[CStaff::kFontCategory].alignment = 0;
        title->m_fonts[CStaff::kFontTitle].alignment = 1;
        title->m_fonts[CStaff::kFontComposer] = Font("Times New Roman", 11);
        title->m_fonts[CStaff::kFontComposer].alignment = 2;
        score.AddMusicStaffs(2);
        score.view->SetPainter(&painter);
    }

    RecordingPagePainter painter;
    ViewTestScore score;
};

TEST_F(PageHeadingsTest, HeaderKeepsItsOwnBandAboveTheTitleOnScreen) {
    for (const uint16_t zoom : {uint16_t{100}, uint16_t{200}}) {
        score.doc.m_scaleWord = ScaleWord::kPageView | zoom;
        score.Show();
        ASSERT_GT(score.doc.m_headerHeight, 0);
        RecordingSurface screen(score.view->Port().Mapping());
        score.view->OnPaint(screen);
        EXPECT_GE(HeaderToTitleGap(screen), HeaderFooter::kBandGap * score.doc.m_scaleY - 1) << zoom << " %";
    }
}

TEST_F(PageHeadingsTest, HeaderKeepsItsOwnBandAboveTheTitleInPrint) {
    score.Show();
    RecordingSurface printer(SurfaceMapping::Metric(254.0, 254.0), true, Size(3000, 4000));
    const int pages = PrintPreparation(score.doc).Prepare(printer);
    ASSERT_GE(pages, 1);
    PageDrawing(score.doc).PrintPage(printer, 1);
    EXPECT_GE(HeaderToTitleGap(printer), HeaderFooter::kBandGap - 1);
}

}  // namespace
}  // namespace vantra

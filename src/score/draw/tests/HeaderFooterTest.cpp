#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"

namespace vantra {
namespace {

const std::string kSep = "\xC2\xB8";

// Metric mode at one unit a pixel; a 10-point font is 35 units high with
// characters 21 wide and an ascent of 28. The frame (100, -100)-(1100, -1000)
// narrows to a top of -103 and a bottom of -995.
class HeaderFooterTest : public ::testing::Test {
protected:
    HeaderFooterTest() {
        font.logFont.faceName = "Arial";
        font.logFont.height = -10;
        font.logFont.weight = 400;
        doc.m_lastPageIndex = 2;  // three pages
        doc.m_pageSettings.margins = {300, 100, 100, 100};
    }

    std::vector<std::string> Draw(const std::string& text, int page, bool header) {
        surface.ClearCalls();
        HeaderFooter::Draw(doc, surface, text, frame, font, page, header);
        return surface.CallsStartingWith("TextOut");
    }

    CVantraDoc doc;
    FontSpec font;
    Rect frame{100, -100, 1100, -1000};
    RecordingSurface surface{SurfaceMapping::Metric(254.0, 254.0), false, Size(3000, 3000)};
};

TEST_F(HeaderFooterTest, PartsGoLeftCentreAndRightOfTheNarrowedFrame) {
    std::vector<std::string> header = {"TextOut(100,-131,'L')", "TextOut(589,-131,'C')",
                                       "TextOut(1079,-131,'R')"};
    EXPECT_EQ(Draw("L" + kSep + "C" + kSep + "R", 1, true), header);
    std::vector<std::string> footer = {"TextOut(100,-988,'L')", "TextOut(589,-988,'C')",
                                       "TextOut(1079,-988,'R')"};
    EXPECT_EQ(Draw("L" + kSep + "C" + kSep + "R", 1, false), footer);
}

TEST_F(HeaderFooterTest, EvenPagesWithMirroredMarginsSwapSidesAndShiftLeft) {
    doc.SetMirrorMargins(true);
    // Shifted left by 300 - 100 = 200; right part first.
    std::vector<std::string> even = {"TextOut(-100,-131,'R')", "TextOut(389,-131,'C')",
                                     "TextOut(879,-131,'L')"};
    EXPECT_EQ(Draw("L" + kSep + "C" + kSep + "R", 2, true), even);
    std::vector<std::string> odd = {"TextOut(100,-131,'L')", "TextOut(589,-131,'C')",
                                    "TextOut(1079,-131,'R')"};
    EXPECT_EQ(Draw("L" + kSep + "C" + kSep + "R", 3, true), odd);
    doc.SetMirrorMargins(false);
    EXPECT_EQ(Draw("L" + kSep + "C" + kSep + "R", 2, true), odd);
}

TEST_F(HeaderFooterTest, PageCodesAreExpandedForThePage) {
    std::vector<std::string> calls = {"TextOut(100,-988,'Page 2 of 3')"};
    EXPECT_EQ(Draw("Page &[Page] of &[Pages]", 2, false), calls);
}

TEST_F(HeaderFooterTest, MissingAndEmptyPartsDrawNothing) {
    EXPECT_EQ(Draw("only left", 1, true).size(), 1u);
    EXPECT_EQ(Draw(kSep + kSep + "R", 1, true), std::vector<std::string>{"TextOut(1079,-131,'R')"});
    EXPECT_TRUE(Draw("", 1, true).empty());
    EXPECT_EQ(font.alignment, 0);  // the caller's record is left as it was
}

TEST_F(HeaderFooterTest, ZoomOnScreenAndOneWhenPrinting) {
    doc.m_scaleY = 2.0f;
    surface.ClearCalls();
    HeaderFooter::Draw(doc, surface, "x", frame, font, 1, true);
    ASSERT_EQ(surface.Texts().size(), 1u);
    EXPECT_EQ(surface.Texts()[0].font.height, -71);
    RecordingSurface printer(SurfaceMapping::Metric(254.0, 254.0), true, Size(3000, 3000));
    HeaderFooter::Draw(doc, printer, "x", frame, font, 1, true);
    ASSERT_EQ(printer.Texts().size(), 1u);
    EXPECT_EQ(printer.Texts()[0].font.height, -35);
}

TEST_F(HeaderFooterTest, HeightsAreTheTallestPartAtZoomOne) {
    doc.m_scaleY = 3.0f;  // measuring ignores the zoom
    doc.m_printRect = Rect(0, 0, 1000, -2000);
    doc.m_headerText = "a" + kSep + "b<br>c";
    doc.m_headerFont = font;
    doc.m_footerText = "";
    doc.m_footerFont = font;
    doc.m_footerHeight = 99;
    HeaderFooter::MeasureHeights(doc, surface);
    // Two lines, the clear gap and the room the music reaches up into.
    EXPECT_EQ(doc.m_headerHeight, 70 + HeaderFooter::kBandGap + HeaderFooter::kRoomAboveMusic);
    EXPECT_EQ(doc.m_footerHeight, 0);
}

// A centre and a right part that would come within a line's height of each
// other never stand side by side: the right part takes a line of its own.
// The frame is 1000 wide; a character is 21 wide and a line 35 high.
TEST_F(HeaderFooterTest, PartsOnOneLineKeepAClearGap) {
    struct Case {
        const char* centre;
        const char* right;
        bool sideBySide;
    };
    const Case cases[] = {
        {"Duty tunes 34 centred", "The Seaforths", false},  // 7 apart: a word space
        {"Duty tunes 34 centred", "The Seaforth", false},   // 28 apart
        {"Duty tunes 34 centred", "Highlanders", true},     // 49 apart
        {"Duty tunes 34 centred and more", "Highlanders", false},
        {"24", "Seaforth Highlanders", true},
    };
    for (const Case& c : cases) {
        for (const bool header : {true, false}) {
            Draw(kSep + c.centre + kSep + c.right, 1, header);
            ASSERT_EQ(surface.Texts().size(), 2u);
            const auto& centre = surface.Texts()[0];
            const auto& right = surface.Texts()[1];
            const int centreEnd = centre.at.x + static_cast<int>(21 * std::string(c.centre).size());
            if (c.sideBySide) {
                EXPECT_EQ(centre.at.y, right.at.y) << c.right;
                EXPECT_GE(right.at.x - centreEnd, 35) << c.right;
            } else {
                EXPECT_GE(std::abs(centre.at.y - right.at.y), 35) << c.right << (header ? " header" : " footer");
            }
            EXPECT_EQ(right.at.x + 21 * static_cast<int>(std::string(c.right).size()), 1100) << c.right;
        }
    }
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "platform/ScriptedUiServices.h"
#include "platform/tests/FileTestSupport.h"
#include "platform/tests/ImageEncoding.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/HeadingImageRef.h"
#include "score/draw/HeadingImages.h"
#include "score/draw/HeadingTable.h"
#include "score/draw/HtmlHeading.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

const std::string kSep = "\xC2\xB8";
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Plain(int w, int h, uint32_t argb) {
    return testing::EncodeRgbaPng(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
}

FontSpec BodyFont(int points) {
    FontSpec f;
    f.logFont.faceName = "Arial";
    f.logFont.height = -points;
    f.logFont.weight = 400;
    return f;
}

TEST(HeadingImageRefs, TagsGiveWhatTheyAskFor) {
    struct Case {
        std::string markup;
        HeadingImageRef::Kind kind;
        std::string file;
        int resource, index;
        std::string width, height, cx, cy;
        bool mask;
        std::string maskColour;
    };
    using K = HeadingImageRef::Kind;
    const Case cases[] = {
        {"<bmp srcfile=\"logo.png\" width=20px height=50%>", K::Bitmap, "logo.png", -1, 0, "20px", "50%", "", "", false, ""},
        {"<BMP SRC='my logo.bmp' mask=#FF00FF>", K::Bitmap, "my logo.bmp", -1, 0, "", "", "", "", true, "#FF00FF"},
        {"<bmp src=pics\\crest.png/>", K::Bitmap, "pics\\crest.png", -1, 0, "", "", "", "", false, ""},
        {"<icon idres=130 width=16px height=16px>", K::Icon, "", 130, 0, "16px", "16px", "", "", false, ""},
        {"<ilst index=1>", K::ImageList, "", -1, 1, "", "", "", "", false, ""},
        {"<ilst idres=200 mask cx=16px cy=16px width=100% height=100%>", K::ImageList, "", 200, 0, "100%", "100%",
         "16px", "16px", true, ""},
        {"<ilst srcfile=strip.png index=x3>", K::ImageList, "strip.png", -1, 0, "", "", "", "", false, ""},
    };
    for (const Case& c : cases) {
        const std::vector<HtmlToken> tokens = HtmlHeadingParser::Parse(c.markup);
        ASSERT_EQ(tokens.size(), 1u) << c.markup;
        const std::optional<HeadingImageRef> ref = HeadingImageRef::FromTag(tokens[0]);
        ASSERT_TRUE(ref) << c.markup;
        EXPECT_EQ(ref->kind, c.kind) << c.markup;
        EXPECT_EQ(ref->file, c.file) << c.markup;
        EXPECT_EQ(ref->resource, c.resource) << c.markup;
        EXPECT_EQ(ref->index, c.index) << c.markup;
        EXPECT_EQ(ref->width, c.width) << c.markup;
        EXPECT_EQ(ref->height, c.height) << c.markup;
        EXPECT_EQ(ref->cellWidth, c.cx) << c.markup;
        EXPECT_EQ(ref->cellHeight, c.cy) << c.markup;
        EXPECT_EQ(ref->mask, c.mask) << c.markup;
        EXPECT_EQ(ref->maskColour, c.maskColour) << c.markup;
    }
    for (const char* other : {"<b>", "</bmp>", "<img src=a.png>", "<table>"}) {
        EXPECT_FALSE(HeadingImageRef::FromTag(HtmlHeadingParser::Parse(other)[0])) << other;
    }
    struct Size {
        const char* text;
        std::optional<double> pixels;
    } sizes[] = {{"16", 16.0}, {"16px", 16.0}, {"50%", 5.0}, {"", std::nullopt},
                 {"-3", std::nullopt}, {"3em", std::nullopt}, {"1e9", std::nullopt}, {"abc", std::nullopt}};
    for (const Size& s : sizes) EXPECT_EQ(HeadingImageRef::Pixels(s.text, 10.0), s.pixels) << s.text;
}

// A score folder and a resource folder with pictures made in the test. At 96
// units to the inch one pixel is one unit; a 15-point body font has
// characters 12 wide, ascent 16, descent 4.
class HeadingPictures : public ::testing::Test {
protected:
    HeadingPictures() {
        WriteFile(scoreFolder / "red.png", Plain(10, 30, kRed));
        WriteFile(scoreFolder / "sub" / "green.bmp", testing::EncodeBmp24(3, 3, [](int, int) { return 0x00FF00u; }));
        const std::string good = Plain(10, 30, kRed);
        WriteFile(scoreFolder / "corrupt.png", good.substr(0, good.size() - 30));
        WriteFile(scoreFolder / "script.sh", "#!/bin/sh\ntouch pwned\n");
        WriteFile(resources / "images" / "7.png", Plain(4, 4, kGreen));
        // The program's list: cell 0 all red, cell 1 yellow framed in magenta.
        std::vector<uint32_t> list(32 * 16, kRed);
        for (int y = 0; y < 16; ++y) {
            for (int x = 16; x < 32; ++x) {
                list[y * 32 + x] = (x == 16 || x == 31 || y == 0 || y == 15) ? kMagenta : kYellow;
            }
        }
        WriteFile(resources / "images" / "1162.png", testing::EncodeRgbaPng(32, 16, list));
        HeadingImages::SetResourceFolder(resources);
    }
    ~HeadingPictures() override { HeadingImages::SetResourceFolder({}); }

    Rect Draw(const std::string& text, const Rect& bounds, bool draw = true, int alignment = 0) {
        const HeadingImages::Scope scope(scoreFolder);
        FontSpec font = BodyFont(15);
        font.alignment = alignment;
        return HtmlHeading::DrawHeading(surface, draw, text, font, 1.0, bounds, false);
    }
    ::vantra::Size Measure(const std::string& text) {
        const Rect r = Draw(text, wide, false);
        return {r.Width(), r.Height()};
    }

    testing::TempFolder temp;
    fs::path scoreFolder = temp / "score";
    fs::path resources = temp / "resources";
    RecordingSurface surface{SurfaceMapping::Device(96.0, 96.0), false, Size(2000, 2000)};
    Rect wide{0, 0, 1000, 500};
};

TEST_F(HeadingPictures, NamesAreLookedForBesideTheScoreThenInTheResources) {
    HeadingImageRef ref;
    ref.file = "sub\\logo.png";
    EXPECT_EQ(HeadingImages::Candidates(ref, scoreFolder),
              (std::vector<fs::path>{scoreFolder / "sub/logo.png", resources / "images" / "sub/logo.png"}));
    ref.file = "/abs/logo.png";
    EXPECT_EQ(HeadingImages::Candidates(ref, scoreFolder), std::vector<fs::path>{"/abs/logo.png"});
    ref.file = "logo.png";
    EXPECT_EQ(HeadingImages::Candidates(ref, {}), std::vector<fs::path>{resources / "images" / "logo.png"});
    HeadingImageRef resource;
    resource.resource = 7;
    EXPECT_EQ(HeadingImages::Candidates(resource, scoreFolder),
              (std::vector<fs::path>{resources / "images/7.png", resources / "images/7.bmp", resources / "images/7.ico"}));
    HeadingImageRef list;
    list.kind = HeadingImageRef::Kind::ImageList;
    EXPECT_EQ(HeadingImages::Candidates(list, scoreFolder)[0], resources / "images/1162.png");
    EXPECT_EQ(HeadingImages::FolderOf("C:\\tunes\\reel.vt3"), fs::path("C:/tunes"));
}

// Pictures stand on the baseline like words; a missing or damaged one takes
// the room its size attributes ask for, or none.
TEST_F(HeadingPictures, PicturesAreMeasuredAsTheirPixelsOrTheSizeAsked) {
    struct Case {
        std::string text;
        ::vantra::Size size;
    } cases[] = {
        {"a<bmp srcfile=red.png>b", {34, 34}},                 // 12 + 10 + 12; ascent 30 + descent 4
        {"<bmp src=red.png width=20>", {20, 60}},              // the height keeps the proportions
        {"<bmp src=red.png height=50%>", {5, 15}},
        {"<bmp src=red.png width=4px height=8px>", {4, 8}},
        {"<bmp src=sub/green.bmp>", {3, 3}},
        {"<icon idres=7>", {4, 4}},                             // from the resources
        {"<ilst index=1>", {16, 16}},                           // a cell of the program's list
        {"a<bmp src=missing.png width=8 height=9>", {20, 20}},  // room kept, line as high as the text
        {"a<bmp src=missing.png>", {12, 20}},
        {"a<bmp src=corrupt.png>b", {24, 20}},
        {"<bmp src=script.sh>x", {12, 20}},                     // not a picture file: never read
        {"<bmp>x", {12, 20}},
    };
    for (const Case& c : cases) EXPECT_EQ(Measure(c.text), c.size) << c.text;
}

TEST_F(HeadingPictures, DrawingRecordsThePictureInItsBox) {
    surface.ClearCalls();
    Draw("a<bmp srcfile=red.png>b", Rect(100, 50, 1000, 500));
    // The line's ascent is the picture's 30: baseline at 80; the picture
    // stands on it between x 112 and 122.
    ASSERT_EQ(surface.Images().size(), 1u);
    EXPECT_EQ(surface.Images()[0].dest, Rect(112, 50, 122, 80));
    EXPECT_EQ(surface.Images()[0].image.Pixel(5, 5), kRed);
    EXPECT_TRUE(surface.Contains("DrawImage(112,50,122,80,10x30)")) << surface.Dump();
    EXPECT_TRUE(surface.Contains("TextOut(100,80,'a')"));
    EXPECT_TRUE(surface.Contains("TextOut(122,80,'b')"));

    // The program's list: cell 1 cut out, its magenta frame see-through.
    surface.ClearCalls();
    Draw("<ilst index=1>", Rect(0, 0, 100, 100));
    ASSERT_EQ(surface.Images().size(), 1u);
    const Image& cell = surface.Images()[0].image;
    ASSERT_EQ(cell.width, 16);
    EXPECT_EQ(cell.Pixel(0, 0), 0u);
    EXPECT_EQ(cell.Pixel(8, 8), kYellow);

    // In the metric mode (y up) the box's top lies above its bottom.
    RecordingSurface metric(SurfaceMapping::Metric(96.0, 96.0), false, Size(2000, 2000));
    const HeadingImages::Scope scope(scoreFolder);
    HtmlHeading::DrawHeading(metric, true, "<bmp src=red.png>", BodyFont(15), 1.0, Rect(0, 0, 1000, -1000), false);
    ASSERT_EQ(metric.Images().size(), 1u);
    const Rect dest = metric.Images()[0].dest;
    EXPECT_GT(dest.top, dest.bottom);
    EXPECT_EQ(dest.top, 0);
    EXPECT_EQ(dest.Width(), 26);  // 10 pixels at 254 units to the inch
}

TEST_F(HeadingPictures, MissingAndDamagedPicturesDrawTheRestAndAreReported) {
    for (const std::string name : {"missing.png", "corrupt.png", "script.sh"}) {
        surface.ClearCalls();
        Draw("left <bmp src=" + name + "> right", wide);
        EXPECT_TRUE(surface.Images().empty()) << name;
        // The picture takes no room; the text on either side is drawn.
        EXPECT_TRUE(surface.Contains("TextOut(0,16,'left ')")) << name << "\n" << surface.Dump();
        EXPECT_TRUE(surface.Contains("TextOut(60,16,' right')")) << name;
    }
    const std::vector<std::string> problems = HeadingImages::Problems(
        "<bmp src=missing.png><bmp src=corrupt.png><bmp src=red.png><ilst index=5><bmp src=script.sh>", scoreFolder);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "missing.png cannot be found");
    EXPECT_EQ(problems[1].rfind("corrupt.png is damaged or not a picture (", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2], "image list cell 5 is not in the list");
    EXPECT_EQ(problems[3], "script.sh is not a picture file (.png, .bmp or .ico)");
}

// A table's columns are as wide as their widest cells; rows as high as
// their tallest; cells align their content.
TEST_F(HeadingPictures, TableCellsAreLaidOutAsColumns) {
    struct Case {
        const char* markup;
        std::vector<int> columns;
        ::vantra::Size extent;
    } cases[] = {
        {"<table cellpadding=0 cellspacing=0><tr><td>ab</td><td>c</td></tr><tr><td>abcd</td><td>x</td></tr></table>",
         {48, 12}, {60, 40}},
        // Padding 2 on each side, spacing 3 around: 16 + 16 + 3 x 3.
        {"<table cellpadding=2 cellspacing=3><tr><td>a</td><td>b</td></tr></table>", {16, 16}, {41, 30}},
        // The table's width goes to the columns without a width of their own.
        {"<table width=200 cellpadding=2 cellspacing=3><tr><td width=50>a</td><td>b</td><td>c</td></tr></table>",
         {50, 69, 69}, {200, 30}},
        // Every column has a width: all share; a percentage is of the table.
        {"<table width=100 cellpadding=0 cellspacing=0><tr><td width=25%>a</td><td width=25>b</td></tr></table>",
         {50, 50}, {100, 20}},
        // A cell wraps at its own width ("aa" drops the blank the line broke
        // at); rows may be short; a picture sizes its cell.
        {"<table cellpadding=0 cellspacing=0><tr><td width=30>aa bb</td><td><bmp src=red.png></td></tr>"
         "<tr><td>x</td></tr></table>",
         {30, 10}, {40, 60}},
        {"<table></table>", {}, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<HtmlToken> tokens = HtmlHeadingParser::Parse(c.markup);
        const HeadingImages::Scope scope(scoreFolder);
        HeadingLayout owner(surface, HtmlHeading::BodyStyle(BodyFont(15)), 1.0, 0, 1000);
        const HeadingTable table(owner, surface, HtmlHeading::BodyStyle(BodyFont(15)), 1.0, 1000, 1, tokens, 0);
        EXPECT_EQ(table.ColumnWidths(), c.columns) << c.markup;
        EXPECT_EQ(table.Extent(), c.extent) << c.markup;
        EXPECT_EQ(table.End(), tokens.size()) << c.markup;
    }
}

TEST_F(HeadingPictures, TableCellsAlignTheirContentAndTablesStandOnTheirOwnLines) {
    surface.ClearCalls();
    const Rect used = Draw("x<table cellpadding=0 cellspacing=0><tr><td>abcd</td><td>c</td></tr>"
                           "<tr><td align=right>a</td><td valign=bottom><bmp src=red.png width=8 height=40></td></tr>"
                           "<tr><th>h</th></tr></table>y",
                           Rect(100, 0, 1000, 1000));
    // Lines: "x" (20), the table (rows 20, 40, 20), "y" (20).
    EXPECT_EQ(used.Height(), 120);
    EXPECT_TRUE(surface.Contains("TextOut(100,16,'x')")) << surface.Dump();
    EXPECT_TRUE(surface.Contains("TextOut(100,36,'abcd')"));
    EXPECT_TRUE(surface.Contains("TextOut(148,36,'c')"));
    EXPECT_TRUE(surface.Contains("TextOut(136,66,'a')"));  // right in its 48 wide cell, middle of the 40 high row
    EXPECT_TRUE(surface.Contains("DrawImage(148,40,156,80,10x30)"));
    EXPECT_TRUE(surface.Contains("TextOut(118,96,'h')"));  // a heading cell is centred, bold
    EXPECT_EQ(surface.Texts().back().text, "y");
    EXPECT_EQ(surface.Texts()[surface.Texts().size() - 2].font.weight, 700);
    EXPECT_TRUE(surface.Contains("TextOut(100,116,'y')"));
}

TEST_F(HeadingPictures, DeeplyNestedOrBrokenTablesStillLayOut) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<table><tr><td>";
    deep += "z";
    EXPECT_GT(Measure(deep).cx, 0);
    EXPECT_EQ(Measure("<table><tr><td>a").cy, 26);  // unclosed: one cell, 20 + 2 x padding 1 + 2 x spacing 2
    EXPECT_EQ(Measure("</td></tr></table>a").cx, 12);             // stray end tags are ignored
    EXPECT_EQ(Measure("<table cellpadding=0 cellspacing=0>loose<td>b</table>").cx, 72);  // text outside a cell gets one
}

// The header of a score shows pictures beside the score file; the score's
// load warns of those that cannot be shown and still draws the rest.
TEST_F(HeadingPictures, PageHeaderShowsPicturesBesideTheScore) {
    ScriptedUiServices ui;
    DocumentServices services;
    services.ui = &ui;
    CVantraDoc doc(services);
    doc.OnNewDocument();
    doc.m_headerText = "<bmp src=red.png>" + kSep + "Title" + kSep + "<bmp src=corrupt.png>";
    doc.m_footerText = "<bmp src=missing.png> page &[Page]";
    const fs::path path = scoreFolder / "tune.vt3";
    ASSERT_TRUE(doc.OnSaveDocument(path)) << doc.LastError();

    CVantraDoc opened(services);
    ASSERT_TRUE(opened.OnOpenDocument(path)) << opened.LastError();
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string warning = ui.LastText();
    EXPECT_NE(warning.find(path.string()), std::string::npos) << warning;
    EXPECT_NE(warning.find("page header: corrupt.png is damaged"), std::string::npos) << warning;
    EXPECT_NE(warning.find("page footer: missing.png cannot be found"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("red.png"), std::string::npos) << warning;

    RecordingSurface page(SurfaceMapping::Metric(254.0, 254.0), true, Size(3000, 3000));
    HeaderFooter::MeasureHeights(opened, page);
    EXPECT_GE(opened.m_headerHeight, 79);  // the 30 pixel picture: 79 units at 254 to the inch
    HeaderFooter::Draw(opened, page, opened.m_headerText, Rect(100, -100, 2000, -1000), opened.m_headerFont, 1, true);
    ASSERT_EQ(page.Images().size(), 1u) << page.Dump();
    EXPECT_EQ(page.Images()[0].dest.left, 100);
    EXPECT_EQ(page.Images()[0].dest.top, -103);
    EXPECT_EQ(page.Images()[0].image.width, 10);
    ASSERT_EQ(page.Texts().size(), 1u);
    EXPECT_EQ(page.Texts()[0].text, "Title");

    // Without the scope of a score, a relative name is not found beside it.
    EXPECT_FALSE(HeadingImages::Load(*HeadingImageRef::FromTag(HtmlHeadingParser::Parse("<bmp src=red.png>")[0])).image);
}

}  // namespace
}  // namespace vantra

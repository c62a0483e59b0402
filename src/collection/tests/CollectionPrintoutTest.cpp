#include "collection/CollectionColumn.h"
#include "collection/CollectionPrintout.h"
#include "collection/CollectionRecordTable.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

TEST(CollectionPrintoutTest, PrintsTheArrangedRowsWithEscapedTexts) {
    CollectionModel model;
    model.AddRecord(CCollectionRecord("REEL", "2/4", "Jenny's <Bawbee>", "A & B", 4, "x.vt3", true, "", ""));
    model.AddRecord(CCollectionRecord("MARCH", "2/4", "Atholl Highlanders", "", 2, "", false, "", ""));
    CollectionLayout& layout = model.Layout();
    layout.GroupBy(kColCategory);
    layout.Column(kColParts)->m_alignment = kAlignRight;
    layout.SetVisible(kColMusicfile, false);
    const std::string html = CollectionPrintout("My <Tunes>", CollectionRecordTable(model), layout);

    EXPECT_NE(html.find("<h2>My &lt;Tunes&gt;</h2>"), std::string::npos);
    EXPECT_NE(html.find("<td>Jenny's &lt;Bawbee&gt;</td><td>A &amp; B</td><td align=\"right\">4</td>"
                        "<td>\xE2\x9C\x93</td>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("x.vt3"), std::string::npos) << "hidden columns are not printed";
    const size_t march = html.find("<b>Category: MARCH</b>");
    const size_t reel = html.find("<b>Category: REEL</b>");
    ASSERT_NE(march, std::string::npos);
    ASSERT_NE(reel, std::string::npos);
    EXPECT_LT(march, reel) << "groups in the window's order";
    EXPECT_NE(html.find("colspan=\"6\""), std::string::npos) << "a heading spans the six shown columns";
    // The filter leaves out what the window leaves out.
    EXPECT_EQ(CollectionPrintout("T", CollectionRecordTable(model), layout, "atholl").find("Jenny"),
              std::string::npos);
}

// The page's width shared between columns: whole texts where they all fit
// on a line, every word whole where the words fit (the rest going to the
// columns that wrap), and otherwise the columns of the narrowest words keep
// them whole while the others still get their floor (their word or an even
// share of the page), and only the others break a word.
TEST(CollectionPrintoutTest, ColumnsShareThePageSoThatWordsStayWhole) {
    struct Case {
        const char* name;
        std::vector<PrintColumnNeed> needs;  // {widest word, widest text}
        std::vector<bool> wordWhole;         // the column holds its widest word
    };
    const double width = 600;
    const std::vector<Case> cases = {
        {"texts fit", {{40, 100}, {30, 200}, {20, 50}}, {true, true, true}},
        {"words fit", {{60, 500}, {250, 260}, {20, 30}}, {true, true, true}},
        {"a long file name", {{60, 900}, {300, 300}, {20, 30}}, {true, true, true}},
        {"one word too long", {{80, 800}, {700, 700}, {30, 40}}, {true, false, true}},
        {"a title whole beside a long file name", {{30, 40}, {320, 600}, {900, 900}}, {true, true, false}},
        {"two words too long", {{400, 400}, {500, 500}, {30, 40}}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> widths = PrintColumnWidths(c.needs, width);
        ASSERT_EQ(widths.size(), c.needs.size());
        double sum = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            SCOPED_TRACE(i);
            sum += widths[i];
            EXPECT_GT(widths[i], 0);
            EXPECT_EQ(widths[i] >= c.needs[i].word, c.wordWhole[i]) << widths[i];
        }
        EXPECT_NEAR(sum, width, 1e-6) << "the columns fill the page";
    }
    // Whole texts where they fit; the column whose text is longest wraps
    // where they do not.
    const std::vector<double> fit = PrintColumnWidths(cases[0].needs, width);
    for (size_t i = 0; i < fit.size(); ++i) EXPECT_GE(fit[i], cases[0].needs[i].text);
    const std::vector<double> wrap = PrintColumnWidths(cases[1].needs, width);
    EXPECT_GT(wrap[0] - cases[1].needs[0].word, wrap[2] - cases[1].needs[2].word);
    // The two columns that break share what is left evenly.
    const std::vector<double> even = PrintColumnWidths(cases[5].needs, width);
    EXPECT_NEAR(even[0], even[1], 1e-6);
}

// With the page's metrics each heading cell gives its column's share of
// the table; without them the columns are left to the printer.
TEST(CollectionPrintoutTest, TheHeadingGivesEachColumnItsShare) {
    CollectionModel model;
    model.AddRecord(CCollectionRecord("MARCH", "2/4", "The Barren Rocks of Aden", "A. MacKellar", 2,
                                      "The_Barren_Rocks_of_Aden.bww", false, "", ""));
    CollectionLayout& layout = model.Layout();
    PrintoutMetrics metrics;
    metrics.textWidth = [](std::string_view text, bool) { return 7.0 * static_cast<double>(text.size()); };
    metrics.tableWidth = 700;
    metrics.cellExtra = 10;
    const std::string html = CollectionPrintout("T", CollectionRecordTable(model), layout, {}, &metrics);
    const size_t header = html.find("<tr>");
    const std::string headerRow = html.substr(header, html.find("</tr>", header) - header);
    double total = 0;
    int cells = 0;
    for (size_t at = headerRow.find(" width=\""); at != std::string::npos; at = headerRow.find(" width=\"", at + 1)) {
        total += std::stod(headerRow.substr(at + 8));
        ++cells;
    }
    EXPECT_EQ(cells, static_cast<int>(layout.VisibleColumns().size())) << headerRow;
    EXPECT_NEAR(total, 100.0, 0.1) << headerRow;
    EXPECT_EQ(CollectionPrintout("T", CollectionRecordTable(model), layout).find("<th width"), std::string::npos);
}

}  // namespace
}  // namespace vantra

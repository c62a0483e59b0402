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

}  // namespace
}  // namespace vantra

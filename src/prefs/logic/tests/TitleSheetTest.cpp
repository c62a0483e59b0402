/*
 * Tests TitleSheet, which converts a title staff's texts between their stored form with <br>
 * breaks and their edit form with newlines. It also expands title codes, offers the category list
 * and applies the sheet's changes to the staff. The fixture opens the sheet on a title staff 200
 * tall at scale 2, and each Apply test compares the page values with those opened.
 */
#include <gtest/gtest.h>

#include "prefs/logic/TitleSheet.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/PageLayout.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// Breaks convert both ways. A CR LF pair and a typed backslash-n also become <br>, and ToEditText
// turns a typed backslash-n into a newline.
TEST(TitleSheetTest, LineBreaksBetweenEditAndStore) {
    const struct {
        const char* stored;
        const char* edited;
    } roundTrips[] = {
        {"Scotland the Brave", "Scotland the Brave"},
        {"Donald MacLean's<br>Farewell to Oban", "Donald MacLean's\nFarewell to Oban"},
        {"<b>Bold</b> &[Title]<br><br>x", "<b>Bold</b> &[Title]\n\nx"},
    };
    for (const auto& c : roundTrips) {
        EXPECT_EQ(TitleSheet::ToEditText(c.stored), c.edited);
        EXPECT_EQ(TitleSheet::FromEditText(c.edited), c.stored);
    }
    EXPECT_EQ(TitleSheet::FromEditText("One\r\nTwo"), "One<br>Two");
    EXPECT_EQ(TitleSheet::FromEditText("One\\nTwo"), "One<br>Two");
    EXPECT_EQ(TitleSheet::ToEditText("One\\nTwo"), "One\nTwo");
}

// Codes are replaced by the matching fields, and the typed escapes \t and \x by two-byte
// sequences. Expansion is a single pass, so text put in by a code is left as it is.
TEST(TitleSheetTest, TitleCodesAndTypedSeparators) {
    TitleSheetValues v;
    v.title = "Brave";
    v.category = "MARCH";
    v.composer = "Trad.";
    EXPECT_EQ(TitleSheet::ExpandTitleFields("&[Title] (&[Category])\\t&[Composer]\\x", v),
              "Brave (MARCH)\xC2\xB8Trad.\xC2\xB7");
    // A code inside a replacement is not expanded again.
    v.title = "&[Composer]";
    EXPECT_EQ(TitleSheet::ExpandTitleFields("&[Title]", v), "&[Composer]");
}

// The built-in list has 16 categories. A category not in it is put first and selected, making 17
// entries.
TEST(TitleSheetTest, CategoryOutsideTheListIsShownFirst) {
    const TitleSheet::CategoryChoice jig = TitleSheet::CategoryChoices("JIG");
    EXPECT_EQ(jig.items.size(), 16u);
    EXPECT_EQ(jig.items[static_cast<size_t>(jig.selected)], "JIG");
    const TitleSheet::CategoryChoice own = TitleSheet::CategoryChoices("PIOBAIREACHD");
    EXPECT_EQ(own.items.size(), 17u);
    EXPECT_EQ(own.selected, 0);
    EXPECT_EQ(own.items[0], "PIOBAIREACHD");
    EXPECT_EQ(own.items[1], "MARCH");
}

class TitleApplyTest : public ::testing::Test {
protected:
    // A line space of 200 at scale 2 opens as a height of 10 mm.
    void SetUp() override {
        staff.m_flags = CStaff::kFlagTitle;
        staff.m_titleText = "Old";
        staff.m_lineSpace = 200.0f;
        staff.m_rect = Rect(0, 0, 2000, -200);
        doc.m_scaleY = 2.0f;
        opened = TitleSheet::ForStaff(staff, doc.m_scaleY);
    }
    CVantraDoc doc;
    CStaff staff;
    TitleSheetValues opened;
};

TEST_F(TitleApplyTest, TextsAndHeightReachTheStaff) {
    EXPECT_FLOAT_EQ(opened.height, 10.0f);
    TitleSheetValues page = opened;
    page.title = TitleSheet::FromEditText("Line one\nLine <i>two</i>");
    page.composer = "P/M J. Smith";
    page.category = "HORNPIPE";
    page.height = 8.5f;
    // Texts are written straight to the staff, so only the height change is in the mask. 8.5 mm at
    // scale 2 gives a line space of 170, and the rectangle's bottom moves to -170 from its top at
    // 0.
    const uint32_t mask = TitleSheet::Apply(page, opened, staff, doc);
    EXPECT_EQ(mask, PageLayout::kApplyLineSpace);
    EXPECT_EQ(staff.m_titleText, "Line one<br>Line <i>two</i>");
    EXPECT_EQ(staff.m_composerText, "P/M J. Smith");
    EXPECT_EQ(staff.m_categoryText, "HORNPIPE");
    EXPECT_FLOAT_EQ(staff.m_lineSpace, 85.0f * 2.0f);
    EXPECT_EQ(staff.m_rect.bottom, -170);
    EXPECT_TRUE(doc.IsModified());
    // A title's height is its own: new music staffs keep their height.
    EXPECT_FLOAT_EQ(doc.m_defaultFormat.lineSpace, 0.0f);
}

// Changing the composer alignment updates that font only. The page break sets the staff flag while
// keeping the title flag, and neither reaches the default format's staff flags.
TEST_F(TitleApplyTest, AlignmentOfOneTextOnlyAndThePageBreak) {
    TitleSheetValues page = opened;
    page.fonts[TitleSheet::kComposerFont].alignment = 8;
    page.pageBreak = true;
    EXPECT_EQ(TitleSheet::Apply(page, opened, staff, doc), PageLayout::kApplyFonts | PageLayout::kApplyStaffFlags);
    EXPECT_EQ(staff.m_fonts[CStaff::kFontComposer].alignment, 8);
    EXPECT_EQ(staff.m_fonts[CStaff::kFontTitle].alignment, opened.fonts[TitleSheet::kTitleFont].alignment);
    EXPECT_TRUE(staff.HasPageBreak());
    EXPECT_TRUE(staff.IsTitleStaff());
    EXPECT_EQ(doc.m_defaultFormat.staffFlags, 0);
}

// 169.3 opens as 8.4 mm after truncation. Apply with no change leaves 169.3 as stored rather than
// writing back 168.
TEST_F(TitleApplyTest, UnchangedHeightLeavesTheStoredHeightAlone) {
    staff.m_lineSpace = 169.3f;
    opened = TitleSheet::ForStaff(staff, doc.m_scaleY);
    EXPECT_EQ(TitleSheet::Apply(opened, opened, staff, doc), 0u);
    EXPECT_FLOAT_EQ(staff.m_lineSpace, 169.3f);
}

}  // namespace
}  // namespace vantra

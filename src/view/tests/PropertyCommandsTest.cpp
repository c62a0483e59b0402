/*
 * These tests run the view's properties commands against AnsweringSheets, which mimic a user
 * pressing OK or Cancel on each sheet. On OK the bar and title sheets edit their object directly.
 * The staff sheet instead writes the default format and apply mask, which the view then spreads
 * over the selected staffs. The tests check that each accepted sheet becomes one undo step, and
 * that a cancelled one leaves the score's bytes, modified mark and undo list unchanged.
 */
#include <gtest/gtest.h>

#include "score/edit/PropertySheets.h"
#include "score/layout/PageLayout.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

// Sheets that answer as the user would: on OK they change what the real
// sheets change (the title staff, the bar, or the default format with its
// apply mask), on Cancel nothing.
class AnsweringSheets : public PropertySheets {
public:
    // The document is kept so the staff sheet can write the default format and mask as the real
    // sheet does.
    explicit AnsweringSheets(CVantraDoc& doc) : m_doc(doc) {}
    bool EditBarProperties(CBar& bar) override {
        ++barRuns;
        // The run is counted before the cancel check, so a cancelled bar sheet still counts.
        if (!ok) return false;
        bar.SetBarLineType(CBar::kBarLineRightRepeat);
        bar.SetKeySignature(5);
        return true;
    }
    bool EditDefaultStaffProperties() override { return ok; }
    bool EditTitleProperties(CStaff& staff) override {
        if (!ok) return false;
        staff.m_titleText = "Renamed";
        return true;
    }
    // The staff offered and the several-selected flag are recorded before any answer, so they can
    // be checked even on Cancel.
    bool EditStaffProperties(CStaff& staff, bool severalSelected) override {
        shown = &staff;
        several = severalSelected;
        if (!ok) return false;
        // Only the page-break flag is marked for applying. The test below shows the view then sets
        // it on every selected staff and clears the mask back to 0.
        m_doc.m_defaultFormat.staffFlags = CStaff::kFlagPageBreak;
        m_doc.m_formatApplyMask = PageLayout::kApplyStaffFlags;
        return true;
    }

    bool ok = true;
    int barRuns = 0;
    CStaff* shown = nullptr;
    bool several = false;

private:
    CVantraDoc& m_doc;
};

class PropertyCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        score.AddTitleStaff("Tune");
        score.AddMusicStaffs(3);
        score.Show();
        View().SetPropertySheets(&sheets);
    }
    CVantraView& View() { return *score.view; }
    // The offsets move dx right and dy down from the rect's top-left corner, since logical y
    // decreases downwards.
    Point DeviceAt(const Rect& logical, int dx, int dy) {
        return View().LogicalToDevice(Point(logical.left + dx, logical.top - dy));
    }
    int PageBreaks() {
        int count = 0;
        // Only music staffs 1 to 3 are counted; staff 0 is the title.
        for (int i = 1; i <= 3; ++i) count += score.Staff(i)->HasPageBreak() ? 1 : 0;
        return count;
    }

    ViewTestScore score;
    AnsweringSheets sheets{score.doc};
};

TEST_F(PropertyCommandsTest, StaffSheetReachesEverySelectedStaffAsOneUndoStep) {
    // With nothing selected, the Properties command is disabled.
    EXPECT_FALSE(View().QueryCommand(CVantraView::kPropertiesCommand).enabled);
    View().OnCommand(CVantraView::kSelectAllProperties);
    EXPECT_EQ(sheets.shown, score.Staff(1)) << "the title is not the staff shown";
    EXPECT_TRUE(sheets.several);
    EXPECT_EQ(PageBreaks(), 3);
    EXPECT_EQ(score.doc.m_formatApplyMask, 0u);
    EXPECT_TRUE(score.doc.IsModified());
    ASSERT_TRUE(View().CanUndo());
    // All three staffs changed under a single undo entry.
    EXPECT_EQ(View().HistoryNames(CVantraView::kUndo).size(), 1u);
    View().OnEditUndo();
    EXPECT_EQ(PageBreaks(), 0);
    EXPECT_FALSE(View().CanUndo());
    View().OnEditRedo();
    EXPECT_EQ(PageBreaks(), 3);
}

TEST_F(PropertyCommandsTest, CancelLeavesScoreUndoListAndModifiedMarkAlone) {
    sheets.ok = false;
    const std::string before = score.Bytes();
    View().OnCommand(CVantraView::kSelectAllProperties);
    // A click 20 right and 5 down inside the title's rect selects the title staff.
    View().SelectStaffAt(DeviceAt(score.Staff(0)->m_rect, 20, 5));
    View().OnCommand(CVantraView::kPropertiesCommand);
    CBar* bar = ViewTestScore::Bar(score.Staff(2), 1);
    View().SelectBarAt(DeviceAt(bar->m_rect, 10, 5), true);
    View().OnCommand(CVantraView::kPropertiesCommand);
    // The staff and title sheets were also cancelled, and only the bar sheet counts its runs.
    EXPECT_EQ(sheets.barRuns, 1);
    EXPECT_EQ(score.Bytes(), before);
    EXPECT_FALSE(score.doc.IsModified());
    EXPECT_FALSE(View().CanUndo());
}

TEST_F(PropertyCommandsTest, TitleAndBarSheetsAreUndone) {
    View().SelectStaffAt(DeviceAt(score.Staff(0)->m_rect, 20, 5));
    ASSERT_EQ(View().Selection().kind, CVantraView::kKindTitle);
    View().OnCommand(CVantraView::kPropertiesCommand);
    EXPECT_EQ(score.Staff(0)->m_titleText, "Renamed");
    CBar* bar = ViewTestScore::Bar(score.Staff(2), 1);
    // The key is saved so the undo can be checked against it.
    const int key = bar->GetKeySignature();
    View().SelectBarAt(DeviceAt(bar->m_rect, 10, 5), true);
    ASSERT_EQ(View().Selection().kind, CVantraView::kKindBars);
    View().OnCommand(CVantraView::kPropertiesCommand);
    EXPECT_EQ(bar->GetBarLineType(), CBar::kBarLineRightRepeat);
    EXPECT_EQ(bar->GetKeySignature(), 5);
    // Each sheet is its own undo step: the first undo reverts only the bar, and the title keeps
    // "Renamed" until the second.
    View().OnEditUndo();
    EXPECT_EQ(bar->GetBarLineType(), CBar::kBarLineSingle);
    EXPECT_EQ(bar->GetKeySignature(), key);
    EXPECT_EQ(score.Staff(0)->m_titleText, "Renamed");
    View().OnEditUndo();
    EXPECT_EQ(score.Staff(0)->m_titleText, "Tune");
}

}  // namespace
}  // namespace vantra

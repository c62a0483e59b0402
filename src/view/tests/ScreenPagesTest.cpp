// The screen's pages after an edit: the drawing makes anew the page items
// of the staffs the score's reach names (and of the staff under each) and
// plans the pages again only when one came out otherwise. An edit that
// moves a page break moves every page after it, far below the window a
// key repaints, and the staffs carry the pages a plan of every staff
// gives; the tests' check plans from every staff too and reports a staff
// changed outside the reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/draw/PageDrawing.h"
#include "score/layout/PageBreaks.h"
#include "score/model/LayoutReach.h"
#include "view/tests/ReachMismatches.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ReachMismatches;
using testing::ViewTestScore;

constexpr int kLines = 60;

std::vector<int> PagesOf(const CVantraDoc& doc) {
    std::vector<int> pages;
    for (const auto& staff : doc.m_staffs) pages.push_back(staff->GetPageNumber());
    return pages;
}

// A tune of many lines in the continuous view, where the drawing plans the
// pages itself, its plan and walk kept as the window keeps them; the
// tests' check on, its reports gathered.
class ScreenPagesTest : public ::testing::Test {
protected:
    ScreenPagesTest() {
        score.AddTitleStaff("Donald MacLean's Farewell to Oban");
        score.AddMusicStaffs(kLines);
        score.Show();
        Draw(false);
    }
    // The window's drawing: the first line alone, as a key's paint draws
    // it, or the whole score.
    void Draw(bool firstLineOnly) {
        RecordingSurface screen(score.view->Port().Mapping());
        if (firstLineOnly) screen.IntersectClip(score.Staff(1)->m_rect);
        PageDrawing(score.doc, &plans, &walk).DrawPages(screen);
    }
    // The pages a drawing that keeps nothing gives every staff.
    std::vector<int> WholePages() {
        RecordingSurface screen(score.view->Port().Mapping());
        PageDrawing(score.doc).DrawPages(screen);
        return PagesOf(score.doc);
    }

    ReachMismatches checked{true};
    std::vector<std::string>& mismatches = ReachMismatches::Reports();
    ViewTestScore score{100};  // the continuous view
    PagePlanCache plans;
    ScreenWalk walk;
};

struct Edit {
    const char* name;
    int line;                               // the staff edited (the title is staff 0)
    std::function<void(CStaff&)> change;
    bool reported;                          // the edit names the staff it changed
};

TEST_F(ScreenPagesTest, AnEditThatMovesAPageBreakMovesTheStaffsOfEveryPageAfterIt) {
    const std::vector<int> before = PagesOf(score.doc);
    ASSERT_GT(before.back(), 3) << "the tune should run over several pages";
    // The last line of the first page.
    const int pageEnd = static_cast<int>(std::count(before.begin(), before.end(), 1)) - 1;
    const std::vector<Edit> edits = {
        {"a line grown high", 3, [](CStaff& s) { s.m_lineSpace += 600.0f; }, true},
        {"a page break asked for", 10, [](CStaff& s) { s.SetPageBreak(true); }, true},
        {"room kept above a line for its brackets", 12, [](CStaff& s) { s.m_roomAbove = 400; }, true},
        // A heading goes over to the next page with the line under it
        // (which stands under a heading now).
        {"the last line of a page made a second tune's title", pageEnd,
         [](CStaff& s) {
             s.m_flags |= CStaff::kFlagTitle;
             s.m_titleText = "Lord Lovat's Lament";
         },
         true},
        {"a line grown, the score told only that it changed", 3, [](CStaff& s) { s.m_lineSpace += 600.0f; }, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CStaff& staff = *score.Staff(edit.line);
        const float lineSpace = staff.m_lineSpace;
        const uint16_t flags = staff.m_flags;
        const int roomAbove = staff.m_roomAbove;
        const std::string title = staff.m_titleText;
        edit.change(staff);
        score.doc.SetModifiedFlag();
        if (edit.reported) score.doc.m_layoutReach.Report(&staff, score.doc.ChangeCount());
        Draw(true);
        const std::vector<int> drawn = PagesOf(score.doc);
        EXPECT_NE(drawn, before) << "the edit should move a page break";
        EXPECT_EQ(drawn, WholePages());
        EXPECT_TRUE(mismatches.empty()) << mismatches.front();
        // Put back, and the pages with it.
        staff.m_lineSpace = lineSpace;
        staff.m_flags = flags;
        staff.m_roomAbove = roomAbove;
        staff.m_titleText = title;
        score.doc.SetModifiedFlag();
        if (edit.reported) score.doc.m_layoutReach.Report(&staff, score.doc.ChangeCount());
        Draw(true);
        EXPECT_EQ(PagesOf(score.doc), before);
        EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    }
}

// A staff changed by an edit that names another: the pages made from the
// staffs named alone keep the old break, and the check reports it.
TEST_F(ScreenPagesTest, TheCheckFindsAPageMovedByAStaffTheReachDidNotName) {
    score.Staff(kLines - 20)->m_lineSpace += 600.0f;
    score.doc.SetModifiedFlag();
    score.doc.m_layoutReach.Report(score.Staff(1), score.doc.ChangeCount());
    Draw(true);
    ASSERT_FALSE(mismatches.empty());
    EXPECT_NE(mismatches.front().find("pages made anew"), std::string::npos) << mismatches.front();
}

}  // namespace
}  // namespace vantra

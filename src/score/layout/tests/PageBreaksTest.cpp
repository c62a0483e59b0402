#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "score/draw/PageDrawing.h"
#include "score/layout/PageBreaks.h"
#include "score/layout/tests/LayoutTestScore.h"

namespace vantra {
namespace {

// A score written as its staffs: "M240/210" a music staff 240 high that may
// close up to 210 (the height alone: it may not), "G240" a music staff whose
// part is played with the staff under it, "T300" a tune's title, "X100" an
// inline text or part heading; a "!" after it asks for a page break.
std::vector<PageStaff> Score(const std::string& text) {
    std::vector<PageStaff> staffs;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        PageStaff staff;
        const char kind = word[0];
        staff.pageBreak = word.back() == '!';
        const std::string lengths = word.substr(1, word.size() - 1 - (staff.pageBreak ? 1 : 0));
        const size_t slash = lengths.find('/');
        staff.height = std::stoi(lengths.substr(0, slash));
        staff.tightest = slash == std::string::npos ? staff.height : std::stoi(lengths.substr(slash + 1));
        staff.music = kind == 'M' || kind == 'G';
        staff.keepWithNext = kind == 'T' || kind == 'X' || kind == 'G';
        staff.opensTune = kind == 'T';
        staffs.push_back(staff);
    }
    return staffs;
}

std::string Pages(const PagePlan& plan) {
    std::string pages;
    for (const int page : plan.page) pages += std::to_string(page);
    return pages;
}

std::string Heights(const PagePlan& plan) {
    std::string heights;
    for (const int height : plan.height) heights += (heights.empty() ? "" : " ") + std::to_string(height);
    return heights;
}

struct BreakCase {
    const char* name;
    const char* score;
    int available;
    const char* pages;    // the page of each staff
    const char* heights;  // empty: every staff at its own height
};

class PageBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PageBreaksTest, StaffsGoOnThePagesAReaderExpects) {
    const BreakCase& c = GetParam();
    const std::vector<PageStaff> staffs = Score(c.score);
    const PagePlan plan = PageBreaks::Plan(staffs, c.available);
    EXPECT_EQ(Pages(plan), c.pages);
    std::string own;
    for (const PageStaff& staff : staffs) own += (own.empty() ? "" : " ") + std::to_string(staff.height);
    EXPECT_EQ(Heights(plan), *c.heights != '\0' ? std::string(c.heights) : own);
    EXPECT_EQ(plan.pages, plan.page.empty() ? 0 : plan.page.back() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBreaksTest,
    ::testing::Values(
        // A page is filled; the staff that brings it to its height starts the next.
        BreakCase{"PagesAreFilled", "M100 M100 M100 M100 M100 M100 M100", 350, "0001112", ""},
        BreakCase{"AStaffThatExactlyFillsThePageStartsTheNext", "M100 M100 M100 M100 M100 M100", 300, "001122", ""},
        // A heading at the foot goes over with the staff under it.
        BreakCase{"TitleGoesOverWithItsMusic", "T80 M100 M100 M100 T80 M100 M100 M100 M100", 500, "000011111", ""},
        BreakCase{"TextAndPartHeadingGoOverTogether", "M100 M100 M100 X50 X50 M100 M100 M100", 450, "00011111", ""},
        // A page of headings alone keeps its first.
        BreakCase{"HeadingsThatFillAPageStay", "X150 X150 M100", 300, "011", ""},
        // A page break the staff asks for leaves the heading above it where it is.
        BreakCase{"AskedPageBreakKeepsTheHeadingAbove", "M100 X50 M100! M100 M100", 900, "00111", ""},
        BreakCase{"PartsPlayedTogetherStayTogether", "M100 M100 M100 G100 M100 M100 M100", 450, "0001111", ""},
        // One staff would stand alone: the staffs close up, evenly and as
        // little as they can, and it stays.
        BreakCase{"ALastStaffAloneIsTakenBackByClosingUp", "M240/210 M240/210 M240/210 M240/210 M240/210", 1100,
                  "00000", "219 219 219 219 219"},
        // Closing up that would not keep the page count is not taken; the
        // page before gives the last one staffs while it keeps three.
        BreakCase{"ThePageBeforeGivesStaffsWhenClosingUpIsNotEnough",
                  "T100 M240/210 M240 M240 M240 M240 M240", 1250, "0000111", ""},
        BreakCase{"APageOfTwoGivesNone", "M250 M250 M250 M250", 750, "0011", ""},
        // In a book of tunes every tune ends so, not only the last: the
        // page closes up to hold a tune's last staff, or gives the next page
        // staffs with the next tune's title kept to its music.
        BreakCase{"ATunesLastStaffBeforeTheNextTuneIsTakenBack",
                  "T100 M240/210 M240/210 M240/210 M240/210 M240/210 T100 M240 M240 M240", 1300, "0000001111",
                  "100 238 238 238 238 238 100 240 240 240"},
        BreakCase{"EachTuneOfABookStartsItsLastPageWithThree",
                  "T100 M240 M240 M240 M240 M240 M240 T100 M240 M240 M240", 1300, "00001112222", ""},
        // A tune that begins on the last page is as short as it is.
        BreakCase{"AShortTuneOnTheLastPageStays", "T100 M240/210 M240/210 M240/210 M240/210 T100 M240/210", 1100,
                  "0000011", ""},
        BreakCase{"ALastPageTheUserAskedForStays", "M240/210 M240/210 M240/210 M240/210 M240/210!", 1100, "00001", ""},
        BreakCase{"NoStaffsNoPages", "", 1000, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The page layout places the staffs as the plan says: a score whose last
// staff would stand alone on a page is closed up onto one page at the
// least closing that holds it, and laid out again after more staffs come it
// takes its staffs' own line spaces back and fills two pages.
TEST(PageBreaksLayoutTest, ClosingUpIsTheLayoutsAndGoesWhenNoLongerNeeded) {
    testing::LayoutTestScore score;
    const Rect area = score.Layout().PageViewArea();
    const int limit = area.top - area.bottom;
    const int height = static_cast<int>(testing::LayoutTestScore::kLineSpace);
    const int perPage = (limit - 1) / height;
    ASSERT_LT((perPage + 1) * PageBreaks::kTightestLineSpace, limit) << "the fixture's page must take one staff more closed up";
    score.AddMusicStaffs(perPage + 1);
    score.LayOut();
    EXPECT_EQ(score.doc.m_lastPageIndex, 0);
    const int closed = score.Staff(0)->m_rect.top - score.Staff(0)->m_rect.bottom;
    EXPECT_LT(closed, height);
    EXPECT_GE(closed, PageBreaks::kTightestLineSpace);
    for (int k = 0; k <= perPage; ++k) {
        const CStaff* staff = score.Staff(k);
        EXPECT_EQ(staff->m_rect.top - staff->m_rect.bottom, closed) << "staff " << k;
        EXPECT_EQ(staff->GetPageNumber(), 1);
        if (k > 0) { EXPECT_EQ(staff->m_rect.top, score.Staff(k - 1)->m_rect.bottom); }
    }
    EXPECT_FLOAT_EQ(score.Staff(0)->m_lineSpace, testing::LayoutTestScore::kLineSpace);

    score.AddMusicStaffs(3);
    score.LayOut();
    EXPECT_EQ(score.doc.m_lastPageIndex, 1);
    for (int k = 0; k < score.StaffCount(); ++k) {
        const CStaff* staff = score.Staff(k);
        EXPECT_EQ(staff->m_rect.top - staff->m_rect.bottom, height) << "staff " << k;
        EXPECT_EQ(staff->GetPageNumber(), k < perPage ? 1 : 2) << "staff " << k;
    }
}

// A staff that keeps room above it for its ending brackets stands that far
// under the staff before it and pushes the staffs under it down; closing up
// a page to hold a tune's last staff leaves the room whole, and a staff
// that opens a page stands at its top, room or not.
TEST(PageBreaksLayoutTest, TheRoomAStaffKeepsAboveItIsLeftFreeAndNeverClosedUp) {
    testing::LayoutTestScore score;
    const Rect area = score.Layout().PageViewArea();
    const int limit = area.top - area.bottom;
    const int height = static_cast<int>(testing::LayoutTestScore::kLineSpace);
    const int perPage = (limit - 1) / height;
    constexpr int kRoom = 40;
    score.AddMusicStaffs(perPage);
    score.Staff(2)->m_roomAbove = kRoom;
    score.LayOut();
    ASSERT_EQ(score.doc.m_lastPageIndex, 0) << "the room fits on the page with the staffs closed up";
    const int closed = score.Staff(0)->m_rect.top - score.Staff(0)->m_rect.bottom;
    EXPECT_LT(closed, height);
    for (int k = 1; k < perPage; ++k) {
        const CStaff* staff = score.Staff(k);
        EXPECT_EQ(staff->m_rect.top - staff->m_rect.bottom, closed) << "staff " << k;
        EXPECT_EQ(staff->m_rect.top, score.Staff(k - 1)->m_rect.bottom - (k == 2 ? kRoom : 0)) << "staff " << k;
    }

    // More staffs, on two pages: the room of the staff that opens the second
    // page is not kept there.
    score.AddMusicStaffs(perPage);
    score.Staff(2)->m_roomAbove = 0;
    const int pageOpener = [&] {
        score.LayOut();
        for (int k = 0; k < score.StaffCount(); ++k) {
            if (score.Staff(k)->GetPageNumber() == 2) return k;
        }
        return -1;
    }();
    ASSERT_GT(pageOpener, 0);
    const int pageTop = score.Staff(pageOpener)->m_rect.top;
    score.Staff(pageOpener)->m_roomAbove = kRoom;
    score.Staff(pageOpener + 1)->m_roomAbove = kRoom;
    score.LayOut();
    ASSERT_EQ(score.Staff(pageOpener)->GetPageNumber(), 2);
    EXPECT_EQ(score.Staff(pageOpener)->m_rect.top, pageTop);
    EXPECT_EQ(score.Staff(pageOpener + 1)->m_rect.top, score.Staff(pageOpener)->m_rect.bottom - kRoom);
}

// The screen's drawing numbers the pages as the layout broke them: in the
// page view from where the layout placed the staffs, in the continuous view
// (which stacks the staffs without pages) by asking the same page breaking.
// Scores of two tunes around the length of a page, so that titles come to
// the foot of a page and last staffs to a page of their own.
TEST(PageBreaksLayoutTest, TheDrawingNumbersThePagesTheLayoutMadeInEveryView) {
    const int perPage = [] {
        testing::LayoutTestScore probe;
        const Rect area = probe.Layout().PageViewArea();
        return (area.top - area.bottom - 1) / static_cast<int>(testing::LayoutTestScore::kLineSpace);
    }();
    for (int first = perPage - 3; first <= perPage + 1; ++first) {
        for (int second = 1; second <= 3; ++second) {
            SCOPED_TRACE(std::to_string(first) + " and " + std::to_string(second) + " staffs");
            testing::LayoutTestScore score;
            score.AddTitleStaff()->m_titleText = "One";
            score.AddMusicStaffs(first);
            score.AddTitleStaff()->m_titleText = "Two";
            score.AddMusicStaffs(second);
            score.LayOut();
            std::vector<int> laidOut;
            for (auto& staff : score.doc.m_staffs) laidOut.push_back(staff->GetPageNumber());
            EXPECT_EQ(PageDrawing(score.doc).NumberPages(), score.doc.m_lastPageIndex + 1);

            score.doc.m_scaleWord = static_cast<uint16_t>(score.doc.m_scaleWord & ~ScaleWord::kPageView);
            for (auto& staff : score.doc.m_staffs) staff->m_pageNumber = 0;
            const Rect strip = score.Layout().ContinuousArea();
            score.Layout().LayoutStaffs(nullptr, strip, strip, score.StaffCount(), false, false, false);
            EXPECT_EQ(PageDrawing(score.doc).NumberPages(), laidOut.back());
            std::vector<int> counted;
            for (auto& staff : score.doc.m_staffs) counted.push_back(staff->GetPageNumber());
            EXPECT_EQ(counted, laidOut);
            // The second title never ends a page.
            EXPECT_EQ(laidOut[static_cast<size_t>(first + 1)], laidOut[static_cast<size_t>(first + 2)]);
        }
    }
}

}  // namespace
}  // namespace vantra

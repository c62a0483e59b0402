// An edit fits the room above the staffs it reached and above the staff
// under each (whose room hangs on what the edited staff draws under
// itself), found from the edited staffs; every other staff keeps its room.
// The tests' check measures every staff and reports one whose room a fit
// of the whole score would set otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/draw/StaffRoom.h"
#include "score/model/LayoutReach.h"
#include "view/tests/ReachMismatches.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ReachMismatches;
using testing::ViewTestScore;

constexpr int kStale = 40;

class StaffRoomReachTest : public ::testing::Test {
protected:
    StaffRoomReachTest() {
        score.AddTitleStaff("The Barren Rocks of Aden");
        score.AddMusicStaffs(3);
        score.AddTitleStaff("Second Part");
        score.AddMusicStaffs(3);
        score.Show();
    }
    // Every staff's room set to a stale figure; no line carries endings, so
    // a fit sets each room it measures to nothing.
    void MakeEveryRoomStale() {
        for (const auto& staff : score.doc.m_staffs) staff->m_roomAbove = kStale;
    }
    std::vector<int> Rooms() const {
        std::vector<int> rooms;
        for (const auto& staff : score.doc.m_staffs) rooms.push_back(staff->m_roomAbove);
        return rooms;
    }

    ReachMismatches checked{false};
    std::vector<std::string>& mismatches = ReachMismatches::Reports();
    ViewTestScore score;
    RecordingSurface paper{SurfaceMapping::Metric(254.0, 254.0), true, Size(4000, 4000)};
};

struct Case {
    const char* name;
    std::vector<int> edited;  // the staffs' places in the list
    std::vector<int> fitted;  // those whose room the fit sets
};

TEST_F(StaffRoomReachTest, AnEditFitsTheStaffsItReachedAndTheStaffUnderEach) {
    LayoutReach::Checked() = false;
    const std::vector<Case> cases = {
        {"the first line, under the title", {1}, {1, 2}},
        {"the last line of the first part, over the second part's heading", {3}, {3, 4}},
        {"the heading between the parts", {4}, {4, 5}},
        {"the last line", {7}, {7}},
        {"two lines, one right under the other", {5, 6}, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeEveryRoomStale();
        std::vector<const CStaff*> edited;
        for (const int at : c.edited) edited.push_back(score.Staff(at));
        EXPECT_TRUE(StaffRoom::Fit(score.doc, paper, &edited));
        std::vector<int> expected(8, kStale);
        for (const int at : c.fitted) expected[static_cast<size_t>(at)] = 0;
        EXPECT_EQ(Rooms(), expected);
    }
    EXPECT_TRUE(mismatches.empty());
}

TEST_F(StaffRoomReachTest, TheCheckFindsAStaffOutsideTheEditThatKeepsRoomAWholeFitWouldNotGiveIt) {
    LayoutReach::Checked() = true;
    std::vector<const CStaff*> edited{score.Staff(1)};
    StaffRoom::Fit(score.doc, paper, nullptr);
    StaffRoom::Fit(score.doc, paper, &edited);
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    score.Staff(6)->m_roomAbove = kStale;
    StaffRoom::Fit(score.doc, paper, &edited);
    ASSERT_FALSE(mismatches.empty());
    EXPECT_NE(mismatches.front().find("other room"), std::string::npos) << mismatches.front();
}

}  // namespace
}  // namespace vantra

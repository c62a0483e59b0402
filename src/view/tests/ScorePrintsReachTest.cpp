// The prints an action compares are taken again for the staffs the score's
// reach names, the list of staffs standing as it stood unless the reach
// names a staff the last print did not have or the staffs are fewer or
// more: a staff put in (named by its edit, as a line the sharing of a
// part's bars puts in is) or taken out makes the print look every staff
// up again. The tests' check walks the list and reports staffs that moved
// without the reach naming one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "score/model/LayoutReach.h"
#include "view/ScorePrints.h"
#include "view/tests/ReachMismatches.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ReachMismatches;
using testing::ViewTestScore;

constexpr int kLines = 12;

class ScorePrintsReachTest : public ::testing::Test {
protected:
    ScorePrintsReachTest() {
        score.AddMusicStaffs(kLines);
        score.Show();
        prints.Take(score.doc, {});
    }
    // Whether every staff's part of the print is the one taken anew.
    ::testing::AssertionResult MatchesWhole(const ScorePrints::Print& print) {
        const ScorePrints::Print whole = ScorePrints::TakeWhole(score.doc, {});
        if (print.StaffCount() != whole.StaffCount()) {
            return ::testing::AssertionFailure() << print.StaffCount() << " staffs of " << whole.StaffCount();
        }
        for (size_t i = 0; i < whole.StaffCount(); ++i) {
            if (!print.Staff(i).SameStaff(whole.Staff(i)) || !print.Staff(i).SameObjects(whole.Staff(i))) {
                return ::testing::AssertionFailure() << "staff " << i << " differs";
            }
        }
        return ::testing::AssertionSuccess();
    }

    ReachMismatches checked{true};
    std::vector<std::string>& mismatches = ReachMismatches::Reports();
    ViewTestScore score;
    ScorePrints prints;
};

struct ListEdit {
    const char* name;
    // Changes the list; gives the staffs the edit names.
    std::function<std::vector<const CStaff*>(ViewTestScore&)> change;
};

TEST_F(ScorePrintsReachTest, AStaffPutInOrTakenOutIsFoundInThePrint) {
    const std::vector<ListEdit> edits = {
        {"a line put in after line 3, named",
         [](ViewTestScore& s) {
             auto pos = s.doc.m_staffs.FindIndex(3);
             const CStaff* added = s.doc.m_staffs.GetAt(s.doc.m_staffs.InsertAfter(pos, s.doc.m_staffs.RemoveTail()));
             return std::vector<const CStaff*>{added};
         }},
        {"line 5 taken out, the line above named",
         [](ViewTestScore& s) {
             s.doc.m_staffs.RemoveAt(s.doc.m_staffs.FindIndex(5));
             return std::vector<const CStaff*>{s.Staff(4)};
         }},
        {"line 2 taken out and a line put in at the end, named",
         [](ViewTestScore& s) {
             s.doc.m_staffs.RemoveAt(s.doc.m_staffs.FindIndex(2));
             return std::vector<const CStaff*>{s.AddMusicStaff()};
         }},
        {"a note typed into line 7",
         [](ViewTestScore& s) {
             ViewTestScore::AddNote(s.Staff(7)->GetFirstBar(), 6, 8);
             return std::vector<const CStaff*>{s.Staff(7)};
         }},
    };
    for (const ListEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::vector<const CStaff*> named = edit.change(score);
        score.doc.SetModifiedFlag();
        score.doc.m_layoutReach.Report(named, score.doc.ChangeCount());
        EXPECT_TRUE(MatchesWhole(prints.Take(score.doc, {})));
        EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    }
}

// Two lines change places under an edit that names neither: the print
// would keep each line's part where the other now stands, and the check
// reports it.
TEST_F(ScorePrintsReachTest, TheCheckFindsStaffsThatMovedWithoutTheReachNamingOne) {
    auto& staffs = score.doc.m_staffs;
    std::unique_ptr<CStaff> moved = staffs.RemoveAt(staffs.FindIndex(2));
    staffs.InsertAfter(staffs.FindIndex(6), std::move(moved));
    score.doc.SetModifiedFlag();
    score.doc.m_layoutReach.Report(score.Staff(0), score.doc.ChangeCount());
    prints.Take(score.doc, {});
    ASSERT_FALSE(mismatches.empty());
    EXPECT_NE(mismatches.front().find("staffs moved"), std::string::npos) << mismatches.front();
}

}  // namespace
}  // namespace vantra

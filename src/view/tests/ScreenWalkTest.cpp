// The screen drawing's walk down the staffs stops after the last staff it
// draws when the staffs below would come out of it as they stand, and goes
// on when an edit above them changed what they take from it (or changed
// the score without saying where): the staffs then carry the same numbers,
// pages and first-line marks as a walk over every staff gives.
#include <gtest/gtest.h>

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

constexpr int kLines = 40;

// What the walk writes on a staff.
struct Marks {
    int number, part, page;
    uint16_t flags;
    uint8_t rollTiedIn;
    bool operator==(const Marks&) const = default;
};

std::vector<Marks> MarksOf(const CVantraDoc& doc) {
    std::vector<Marks> marks;
    for (const auto& staff : doc.m_staffs) {
        marks.push_back({staff->GetStaffNumber(), staff->GetPartIndex(), staff->GetPageNumber(),
                         staff->m_flags, staff->m_rollTiedIn});
    }
    return marks;
}

// The check's own setting and handler, put back after each test.
class ScreenWalkTest : public ::testing::Test {
protected:
    ScreenWalkTest() {
        score.AddTitleStaff("Lord Alexander Kennedy");
        score.AddMusicStaffs(kLines);
        score.doc.m_scaleWord = ScaleWord::kPageView | 100;
        score.Show();
        // Every staff laid out and marked once, as the first paint does.
        WholeWalk();
    }
    // A window's drawing of the first line alone, as a key's paint draws it.
    void DrawFirstLine() {
        RecordingSurface screen(score.view->Port().Mapping());
        screen.IntersectClip(score.Staff(1)->m_rect);
        PageDrawing(score.doc, &plans, &walk).DrawPages(screen);
    }
    // The walk over every staff that the walks that stop must agree with.
    void WholeWalk() {
        RecordingSurface screen(score.view->Port().Mapping());
        PageDrawing(score.doc, &plans, &walk).DrawPages(screen);
    }
    std::vector<Marks> WholeWalkMarks() {
        RecordingSurface screen(score.view->Port().Mapping());
        PageDrawing(score.doc).DrawPages(screen);
        return MarksOf(score.doc);
    }
    // A staff's time changed by an edit that reports the staff, or not.
    void ChangeTime(int line, uint8_t beats, bool reported) {
        CStaff* staff = score.Staff(line);
        staff->m_beats = beats;
        score.doc.SetModifiedFlag();
        if (reported) score.doc.m_layoutReach.Report(staff, score.doc.ChangeCount());
    }

    ReachMismatches checked{false};
    std::vector<std::string>& mismatches = ReachMismatches::Reports();
    ViewTestScore score;
    PagePlanCache plans;
    ScreenWalk walk;
};

TEST_F(ScreenWalkTest, ADrawingOfTheFirstLineLeavesTheStaffsBelowItAsTheyStand) {
    const std::vector<Marks> walked = MarksOf(score.doc);
    ASSERT_GT(walked.back().page, 1) << "the score should run over more than one page";
    // A mark the walk would put right, set wrong on the last staff: the
    // drawing of the first line does not go down to it.
    CStaff* last = score.Staff(kLines);
    int wrong = 76;
    last->NumberStaff(wrong);
    DrawFirstLine();
    EXPECT_EQ(last->GetStaffNumber(), 77);
    EXPECT_EQ(score.doc.m_pagesDrawn, walked.back().page);
    // A change of the whole score sends the walk to the end again.
    score.doc.m_layoutReach.ReportWhole(score.doc.ChangeCount());
    DrawFirstLine();
    EXPECT_EQ(MarksOf(score.doc), walked);
}

// A line in another time shows its time signature, and so does the line
// after it, which goes back to the time before. An edit of line 5's time
// changes what the walk carries into line 6, below the first line's
// window; an edit of line 20's changes lines further down than the walk
// goes when nothing changed.
TEST_F(ScreenWalkTest, AnEditSendsTheWalkOnAsFarAsItChangedTheStaffs) {
    for (const int line : {5, 20}) {
        for (const bool reported : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << "line " << line << (reported ? ", reported" : ", not reported"));
            ChangeTime(line, 3, reported);
            DrawFirstLine();
            const std::vector<Marks> drawn = MarksOf(score.doc);
            EXPECT_NE(drawn[line + 1].flags & CStaff::kFlagFirstTimeSignature, 0);
            EXPECT_EQ(drawn, WholeWalkMarks());
            ChangeTime(line, 2, reported);
            DrawFirstLine();
            EXPECT_EQ(MarksOf(score.doc)[line + 1].flags & CStaff::kFlagFirstTimeSignature, 0);
            EXPECT_EQ(MarksOf(score.doc), WholeWalkMarks());
        }
    }
}

// With the tests' check the walk goes on to the end, and tells when a
// staff after the place it could have stopped came out otherwise: here a
// staff marked to be laid out by no reported edit.
TEST_F(ScreenWalkTest, TheCheckFindsAStaffBelowTheStopThatTheWalkWouldHaveLeftWrong) {
    LayoutReach::Checked() = true;
    DrawFirstLine();
    EXPECT_TRUE(mismatches.empty());
    score.Staff(kLines - 1)->InvalidateLayout();
    DrawFirstLine();
    ASSERT_FALSE(mismatches.empty());
    EXPECT_NE(mismatches.front().find("after it could stop"), std::string::npos) << mismatches.front();
}

// A heading between two lines is a short staff: its own ink band lies past
// a window over the upper half of the line above it, but the line under
// the heading is as high as a line, and its ink may reach up past the
// heading into the window. The walk goes on to that line.
TEST(ScreenWalkHeading, TheWalkGoesOnToALineWhoseInkReachesUpPastAShortHeadingIntoTheWindow) {
    const ReachMismatches checked(true);
    const std::vector<std::string>& mismatches = ReachMismatches::Reports();
    ViewTestScore score;
    score.AddTitleStaff("The Rowan Tree");
    score.AddMusicStaff();
    score.AddTitleStaff("Seconds");
    score.AddMusicStaffs(kLines);
    score.doc.m_scaleWord = 100;  // one endless page: no page frame keeps the walk going
    score.Show();
    PagePlanCache plans;
    ScreenWalk walk;
    const Rect line = score.Staff(1)->m_rect;
    const Rect heading = score.Staff(2)->m_rect;
    ASSERT_LT(heading.Normalized().Height() * 3, line.Normalized().Height());
    for (int drawing = 0; drawing < 2; ++drawing) {
        RecordingSurface screen(score.view->Port().Mapping());
        screen.IntersectClip(Rect(line.left, line.top, line.right, (line.top + line.bottom) / 2));
        PageDrawing(score.doc, &plans, &walk).DrawPages(screen);
    }
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
}

}  // namespace
}  // namespace vantra

#include <gtest/gtest.h>

#include <vector>

#include "platform/RecordingSurface.h"
#include "score/draw/ImportedBars.h"
#include "view/tests/ViewTestScore.h"

namespace vantra {
namespace {

using testing::ViewTestScore;

TEST(ViewUpdateTest, HundredPercentPageViewLaysTheScoreOutAtZoomOne) {
    ViewTestScore score;
    score.AddMusicStaffs(3);
    score.Show();
    EXPECT_EQ(score.view->m_fZoomX, 1.0f);
    EXPECT_EQ(score.view->m_fZoomY, 1.0f);
    EXPECT_EQ(score.doc.m_scaleY, 1.0f);
    // The zoom box counts percent of the true size: zoom 1.0 is 75 % of it.
    EXPECT_EQ(score.host.zoomPercent, 75);
    // The staffs stand one below another inside the printable area.
    const CStaff* first = score.Staff(0);
    EXPECT_EQ(first->m_rect.left, score.doc.m_printRect.left);
    EXPECT_EQ(score.Staff(1)->m_rect.top, first->m_rect.bottom);
    EXPECT_EQ(score.doc.m_totalExtent.cy, -score.doc.m_pageRect.bottom + 50);
}

TEST(ViewUpdateTest, FitToWidthFollowsTheWindowAndKeepsItsZoomWhenMinimised) {
    ViewTestScore score(ScaleWord::kPageView | ScaleWord::kFitWidth | 100, Size(480, 600));
    score.AddMusicStaffs(2);
    score.Show();
    const Rect client = score.view->Port().ClientLogicalRect();
    const float fitted = static_cast<float>(client.Width()) / (2100 + 150);
    EXPECT_FLOAT_EQ(score.view->m_fZoomY, fitted);
    EXPECT_FLOAT_EQ(score.doc.m_scaleY, fitted);
    // The staffs were rescaled to the zoom.
    EXPECT_NEAR(score.Staff(0)->m_lineSpace, ViewTestScore::kLineSpace * fitted, 0.5);

    score.view->OnSize(Size(0, 0));
    EXPECT_FLOAT_EQ(score.view->m_fZoomY, fitted);
    EXPECT_FLOAT_EQ(score.doc.m_scaleY, fitted);
}

TEST(ViewUpdateTest, ZoomChangeRescalesAndBackAgainRestores) {
    ViewTestScore score;
    score.AddMusicStaffs(2);
    score.Show();
    const Rect before = score.Staff(1)->m_rect;
    score.doc.m_scaleWord = ScaleWord::kPageView | 200;
    score.view->OnUpdate();
    EXPECT_EQ(score.view->m_fZoomY, 2.0f);
    EXPECT_NEAR(score.Staff(1)->m_rect.Height(), 2 * before.Height(), 2);
    score.doc.m_scaleWord = ScaleWord::kPageView | 100;
    score.view->OnUpdate();
    EXPECT_NEAR(score.Staff(1)->m_rect.top, before.top, 2);
    EXPECT_NEAR(score.Staff(1)->m_rect.bottom, before.bottom, 2);
}

TEST(ViewUpdateTest, FirstLineFlagFollowsTitlesGroupsManualFormatAndTimeChanges) {
    ViewTestScore score;
    CStaff* first = score.AddMusicStaff();
    CStaff* second = score.AddMusicStaff();
    CStaff* title = score.AddTitleStaff("Tune");
    CStaff* afterTitle = score.AddMusicStaff();
    CStaff* groupMember = score.AddMusicStaff();
    CStaff* manual = score.AddMusicStaff();
    CStaff* emptyTitle = score.AddTitleStaff("");
    CStaff* afterEmptyTitle = score.AddMusicStaff();
    // A tune of a set headed by a text line only, in another metre.
    CStaff* heading = score.AddTitleStaff("");
    CStaff* otherTime = score.AddMusicStaff();
    CStaff* sameOtherTime = score.AddMusicStaff();
    // A part headed by a text line, in the metre of the music above it.
    CStaff* seconds = score.AddTitleStaff("");
    seconds->m_composerText = "Seconds\t\t";
    CStaff* afterSeconds = score.AddMusicStaff();
    for (CStaff* s : {otherTime, sameOtherTime, afterSeconds}) {
        s->m_timeSigKind = 4;
        s->m_beats = 6;
        s->m_beatUnit = 8;
    }
    groupMember->m_flags |= CStaff::kFlagContinuesGroup;
    afterTitle->m_flags |= CStaff::kFlagContinuedByNext;
    manual->m_flags |= CStaff::kFlagManualFormat | CStaff::kFlagFirstTimeSignature;
    second->m_flags |= CStaff::kFlagFirstTimeSignature;
    score.doc.m_refreshStaffFlags = true;
    score.Show();
    const auto firstLine = [](const CStaff* s) { return (s->m_flags & CStaff::kFlagFirstTimeSignature) != 0; };
    EXPECT_TRUE(firstLine(first));
    EXPECT_FALSE(firstLine(second));
    EXPECT_FALSE(firstLine(title));
    EXPECT_TRUE(firstLine(afterTitle));
    EXPECT_TRUE(firstLine(groupMember));
    EXPECT_FALSE(firstLine(manual));
    EXPECT_FALSE(firstLine(emptyTitle));
    EXPECT_FALSE(firstLine(afterEmptyTitle));
    EXPECT_FALSE(firstLine(heading));
    EXPECT_TRUE(firstLine(otherTime));
    EXPECT_FALSE(firstLine(sameOtherTime));
    EXPECT_TRUE(firstLine(afterSeconds));
}

TEST(ViewUpdateTest, ManualFormatFirstStaffNeverKeepsTheFirstLineFlag) {
    ViewTestScore score;
    CStaff* first = score.AddMusicStaff();
    first->m_flags |= CStaff::kFlagManualFormat | CStaff::kFlagFirstTimeSignature;
    score.doc.m_refreshStaffFlags = true;
    score.Show();
    EXPECT_EQ(first->m_flags & CStaff::kFlagFirstTimeSignature, 0);
}

// A score whose new staffs start without bars (bars per new staff 0, as a
// file may give it) still gets a scroll range for all its pages.
TEST(ViewUpdateTest, NoBarsPerNewStaffStillScrollsTheWholeScore) {
    for (const int barsPerStaff : {4, 0}) {
        ViewTestScore score(ScaleWord::kPageView | 100, Size(600, 400));
        score.AddMusicStaffs(25);
        score.doc.m_defaultFormat.barsPerStaff = static_cast<uint8_t>(barsPerStaff);
        score.Show();
        ASSERT_GT(score.doc.m_totalExtent.cy, 0);
        EXPECT_EQ(score.view->Port().TotalExtent().cy, score.doc.m_totalExtent.cy) << barsPerStaff;
        EXPECT_GT(score.view->Port().ScrollLimit().y, 0) << barsPerStaff;
    }
}

TEST(ViewUpdateTest, PaintDrawsOnePageFramePerPageAndThenTheScore) {
    struct CountingPainter : DocumentPainter {
        void DrawPages(CVantraDoc&, Surface&) override { ++drawn; }
        void PrintPage(CVantraDoc&, Surface&, int) override {}
        int drawn = 0;
    } painter;
    ViewTestScore score;
    score.AddMusicStaffs(25);
    score.view->SetPainter(&painter);
    score.view->OnInitialUpdate();
    RecordingSurface surface(score.view->Port().Mapping());
    score.view->OnPaint(surface);
    ASSERT_GE(score.doc.m_lastPageIndex, 1);
    int frames = 0;
    for (const std::string& call : surface.CallsStartingWith("LineTo")) frames += call.find("LineTo(") == 0 ? 1 : 0;
    EXPECT_EQ(frames, 2 * (score.doc.m_lastPageIndex + 1));
    EXPECT_EQ(painter.drawn, 1);
    EXPECT_FALSE(score.doc.m_needsLayout);
    EXPECT_FALSE(score.doc.m_refreshStaffFlags);
    EXPECT_TRUE(score.view->m_bPainted);
    EXPECT_TRUE(score.view->m_bDrawDone);
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(ViewUpdateHintTest, HintsEndTrackingOrRepaintEverything) {
    testing::ViewTestScore score;
    score.AddMusicStaffs(2);
    score.Show();
    const int tracking = score.host.endTracking;
    score.host.invalidated.clear();
    score.view->OnUpdate(CVantraView::kHintEndTracking);
    EXPECT_EQ(score.host.endTracking, tracking + 1);
    EXPECT_TRUE(score.host.invalidated.empty());
    score.view->OnUpdate(CVantraView::kHintRelayoutAll);
    ASSERT_FALSE(score.host.invalidated.empty());
    EXPECT_EQ(score.host.invalidated.back(), Rect(-1, -1, -1, -1));  // the whole client area
}

TEST(ViewUpdateHintTest, NoScreenLayoutWhilePrinting) {
    testing::ViewTestScore score;
    score.AddMusicStaffs(2);
    score.Show();
    const Rect staff = score.Staff(1)->m_rect;
    score.doc.m_printing = true;
    score.doc.m_scaleWord = ScaleWord::kPageView | 300;
    score.view->OnUpdate();
    EXPECT_EQ(score.view->m_fZoomY, 1.0f);
    EXPECT_EQ(score.Staff(1)->m_rect, staff);
}

// Counts the layouts of the view: each measures the page's header and
// footer first.
class LayoutCountingPainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc&, Surface&) override {}
    void PrintPage(CVantraDoc&, Surface&, int) override {}
    void MeasureHeaderFooter(CVantraDoc&) override { ++layouts; }
    int layouts = 0;
};

// A window fitted to its width lays the score out once for each width it
// takes: not again at once for the same width, nor when the focus comes
// back, nor at the first drawing of the score just read; a new width does.
TEST(ViewUpdateTest, AFittedWindowLaysTheScoreOutOnceForEachWidth) {
    for (const int view : {int{ScaleWord::kFitWidth}, ScaleWord::kPageView | ScaleWord::kFitWidth}) {
        SCOPED_TRACE(view);
        ViewTestScore score(static_cast<uint16_t>(view | 100), Size(900, 600));
        score.AddTitleStaff("Tune");
        score.AddMusicStaffs(2);
        LayoutCountingPainter painter;
        score.view->SetPainter(&painter);
        score.doc.NumberBars();
        score.view->OnInitialUpdate();
        EXPECT_EQ(painter.layouts, 1) << "shown";
        score.view->OnSize(Size(900, 600));
        score.view->OnSetFocus();
        EXPECT_EQ(painter.layouts, 1) << "the same width again, and the focus";
        RecordingSurface screen;
        score.view->OnPaint(screen);
        EXPECT_FALSE(score.doc.m_needsLayout);
        EXPECT_EQ(painter.layouts, 1) << "drawn first";
        const float zoom = score.view->m_fZoomY;
        score.view->OnSize(Size(1200, 600));
        EXPECT_EQ(painter.layouts, 2) << "a wider window";
        EXPECT_NEAR(score.view->m_fZoomY / zoom, 1200.0f / 900.0f, 0.01f);
    }
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

using testing::ViewTestScore;

// Measures with a recording surface at the paper's scale, as the screen
// painter measures with its fonts, and counts the fits that happened.
class MeasuringPainter : public DocumentPainter {
public:
    void DrawPages(CVantraDoc&, Surface&) override {}
    void PrintPage(CVantraDoc&, Surface&, int) override {}
    bool SetOpenedOnPaper(CVantraDoc& doc) override {
        RecordingSurface measuring(SurfaceMapping::Metric(96.0, 96.0), true);
        const bool fitted = ImportedBars::FitOnce(doc, measuring);
        fits += fitted ? 1 : 0;
        return fitted;
    }
    int fits = 0;
};

// A staff whose bars have the widths a foreign reader leaves: each bar
// took half of the line that was left, and none has been measured.
CStaff* AddHalvedStaff(ViewTestScore& score) {
    CStaff* staff = score.AddMusicStaff();
    int left = staff->GetFirstBar()->m_rect.left;
    const int right = staff->GetLastBar()->m_rect.right;
    for (CBar* bar = staff->GetFirstBar(); bar != nullptr; bar = staff->GetNextBar(bar)) {
        bar->m_fixedWidth = 0;
        bar->m_rect.left = left;
        bar->m_rect.right = staff->GetNextBar(bar) == nullptr ? right : left + (right - left) / 2;
        left = bar->m_rect.right;
    }
    return staff;
}

std::vector<int> BarWidths(const CStaff* staff) {
    std::vector<int> widths;
    for (const auto& bar : staff->m_bars) widths.push_back(bar->m_rect.Width());
    return widths;
}

TEST(ViewImportTest, FirstUpdateOfAnImportedScoreSharesTheBarsByMeasureOnce) {
    ViewTestScore score;
    CStaff* staff = AddHalvedStaff(score);
    score.doc.m_imported = 1;
    MeasuringPainter painter;
    score.view->SetPainter(&painter);
    score.Show();
    EXPECT_EQ(score.doc.m_imported, 0);
    EXPECT_EQ(painter.fits, 1);
    const std::vector<int> widths = BarWidths(staff);
    ASSERT_EQ(widths.size(), 4u);
    // Bars with the same notes get the same share (the last takes what the
    // truncated shares leave); the first also holds the clef and signature.
    EXPECT_EQ(widths[1], widths[2]);
    EXPECT_NEAR(widths[3], widths[1], 5);
    EXPECT_GE(widths[0], widths[1]);
    EXPECT_LT(widths[0], 2 * widths[1]);
    EXPECT_EQ(staff->GetLastBar()->m_rect.right, staff->m_rect.right);

    // Later updates (the first paint has refreshed the staff flags) keep
    // bar widths set by hand.
    score.doc.m_refreshStaffFlags = false;
    CBar* second = staff->GetNextBar(staff->GetFirstBar());
    second->m_rect.right -= 40;
    staff->GetNextBar(second)->m_rect.left -= 40;
    const std::vector<int> byHand = BarWidths(staff);
    score.view->OnUpdate(0);
    EXPECT_EQ(BarWidths(staff), byHand);
    EXPECT_EQ(painter.fits, 1);
}

// An imported tune's bars are numbered once their notes are laid out, by
// how full each is, whether or not a line had to be split (a tune whose
// lines all fitted once kept the number 1 on every bar).
TEST(ViewImportTest, AnImportedScoreNumbersItsBarsOnceTheirNotesAreLaidOut) {
    ViewTestScore score;
    CStaff* staff = score.AddMusicStaff(0);
    for (CBar* bar = staff->GetFirstBar(); bar != nullptr; bar = staff->GetNextBar(bar)) {
        for (int i = 0; i < 4; ++i) score.AddNote(bar, static_cast<uint8_t>(5 + i), 16);
        bar->m_filledTicks = 0;  // as a reader leaves them: no layout has counted them
    }
    score.doc.m_imported = 1;
    MeasuringPainter painter;
    score.view->SetPainter(&painter);
    score.Show();
    ASSERT_EQ(painter.fits, 1);
    ASSERT_EQ(score.doc.m_staffs.GetCount(), 1u) << "the line fits its staff";
    std::vector<int> numbers;
    for (const auto& bar : staff->m_bars) numbers.push_back(bar->GetBarNumber());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ViewImportTest, NativeScoreKeepsItsBarWidths) {
    ViewTestScore score;
    CStaff* staff = AddHalvedStaff(score);
    MeasuringPainter painter;
    score.view->SetPainter(&painter);
    score.doc.m_refreshStaffFlags = false;
    const std::vector<int> before = BarWidths(staff);
    score.Show();
    EXPECT_EQ(BarWidths(staff), before);
    EXPECT_EQ(painter.fits, 0);
}

// Without a painter nothing can measure; the mark stays for the first
// update that has one.
TEST(ViewImportTest, MarkWaitsForAPainter) {
    ViewTestScore score;
    CStaff* staff = AddHalvedStaff(score);
    score.doc.m_imported = 1;
    score.Show();
    EXPECT_EQ(score.doc.m_imported, 1);
    const std::vector<int> unmeasured = BarWidths(staff);
    MeasuringPainter painter;
    score.view->SetPainter(&painter);
    score.view->OnUpdate(0);
    EXPECT_EQ(score.doc.m_imported, 0);
    EXPECT_EQ(painter.fits, 1);
    EXPECT_EQ(BarWidths(staff)[1], BarWidths(staff)[2]);
    EXPECT_NE(BarWidths(staff), unmeasured);
}

}  // namespace
}  // namespace vantra

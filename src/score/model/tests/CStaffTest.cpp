/*
 * Exercises CStaff: building a staff from a DefaultStaffFormat through a StaffBuildContext, its
 * flag and option accessors, and part-group mark totals kept along m_groupHead chains. It also
 * covers hit testing bars through a DeviceMapper, finding bars by place, clamped centre lines, and
 * CopyFrom restoring bars and mark counts. The NewStaff fixture fills one format and context,
 * which each construction test adjusts before building a staff. StaffHitTest lays three 100-wide
 * bars side by side and maps them through FlipMapper, so a device point is logical x plus 10 with
 * y negated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "score/model/CStaff.h"
#include "score/model/DeviceMapper.h"
#include "score/model/StaffBuildContext.h"
#include "score/model/tests/ModelTestSupport.h"

namespace vantra {
namespace {

// Shared setup for the constructor tests; each test may change m_format or m_context before
// building, since CStaff reads them only at construction.
class NewStaff : public ::testing::Test {
protected:
    void SetUp() override {
        // The drum kind matters beyond this fixture: building a drum staff writes a key of 0 back
        // into m_format, replacing this 0x13.
        m_format.kind = CStaff::kKindDrum;
        m_format.key = 0x13;
        m_format.beats = 2;
        m_format.beatUnit = 4;
        m_format.timeSigKind = 0;
        m_format.tempo = 0x5A;
        m_format.lineSpace = 80.7f;
        m_format.minSpaceAbove = 25.0f;
        m_format.instrument = 2;
        m_format.gracing = 5;
        m_format.pointing = 6;
        m_format.beating = 0x15A;
        m_format.formatWord = 0x44;
        m_format.barsPerStaff = 4;
        m_format.optionWords = {0x808080, 1, 2, 3};
        // The context holds a pointer to m_format, not a copy, so changes the constructor makes to
        // the format show up in m_format itself.
        m_context.format = &m_format;
        // The staff's x range is taken from this area, 100 to 1900, which is 1800 wide; its top of
        // -150 caps how high a staff may start.
        m_context.pageArea = Rect(100, -150, 1900, -2700);
        m_context.zoom = 1.5f;
        // The staff copies these flags into m_options unchanged (0x110), so tests can set option
        // bits here, such as kOptionPercussionClef.
        m_context.formatFlags = 0x110;
        m_context.notationsText = "&[Tempo]";
        // Three fonts of each kind are named by index; the staff font and composer font come from
        // index 2 ("Staff2", "Title2"), and the title font from index 0.
        for (int i = 0; i < 3; ++i) {
            m_context.staffFonts[i].logFont.faceName = "Staff" + std::to_string(i);
            m_context.titleFonts[i].logFont.faceName = "Title" + std::to_string(i);
        }
        // The first two title font heights feed the title staff's height; the third is left at its
        // default.
        m_context.titleFonts[0].logFont.height = -24;
        m_context.titleFonts[1].logFont.height = -12;
    }
    // Collects each bar's m_flags in list order, so a whole staff's bars can be compared in one
    // assertion.
    std::vector<uint32_t> BarFlags(const CStaff& staff) {
        std::vector<uint32_t> flags;
        for (const auto& bar : staff.m_bars) flags.push_back(bar->m_flags);
        return flags;
    }
    DefaultStaffFormat m_format;
    StaffBuildContext m_context;
};

// The first bar's 0xB002 differs from the other bars' 0x3002 only in bit 0x8000, the bit the time
// signature test ties to the first bar of the top staff.
TEST_F(NewStaff, DrumStaffAtTheTopShowsTimeOnItsFirstBarOnly) {
    CStaff staff(m_context, 0, 1);
    EXPECT_EQ(BarFlags(staff), (std::vector<uint32_t>{0xB002, 0x3002, 0x3002, 0x3002}));
    EXPECT_EQ(m_format.key, 0) << "a drum default sets the document's key to C";
    EXPECT_EQ(staff.m_key, 0);
    EXPECT_EQ(staff.m_flags, CStaff::kFlagFirstTimeSignature) << "no align at the top";
}

TEST_F(NewStaff, PercussionClefAndKeyDisplayOnTheFirstBar) {
    // With the percussion-clef option, the first bar gains 0x4000 on top of 0xB002, giving 0xF002
    // for both the pipe and the drum staff below.
    m_context.formatFlags |= CStaff::kOptionPercussionClef;
    m_format.kind = CStaff::kKindPipe;  // the key survives on a pipe staff...
    m_format.key = 0x12;
    CStaff pipe(m_context, 0, 0);
    EXPECT_EQ(BarFlags(pipe), (std::vector<uint32_t>{0xF002, 0x3002, 0x3002, 0x3002}));
    std::vector<int> shown;
    // ShowsKeySignature is tested per bar: only the first bar shows the key, matching the extra
    // flag bits on that bar alone.
    for (const auto& bar : pipe.m_bars) shown.push_back(bar->ShowsKeySignature());
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 0, 0}));
    m_format.kind = CStaff::kKindDrum;  // ...and a drum staff shows the percussion clef
    CStaff drum(m_context, 0, 0);
    EXPECT_EQ(BarFlags(drum), (std::vector<uint32_t>{0xF002, 0x3002, 0x3002, 0x3002}));
}

// At y = -900, below the top of the page area, the staff gets kFlagAlignBars, and none of its bars
// carries the 0x8000 bit the top staff's first bar had.
TEST_F(NewStaff, LowerDrumStaffAlignsAndShowsNoTime) {
    CStaff staff(m_context, -900, 0);
    EXPECT_EQ(staff.m_flags, CStaff::kFlagFirstTimeSignature | CStaff::kFlagAlignBars);
    EXPECT_EQ(BarFlags(staff), (std::vector<uint32_t>{0x3002, 0x3002, 0x3002, 0x3002}));
}

TEST_F(NewStaff, GeometryAndDefaultsFromTheFormat) {
    CStaff staff(m_context, -900, 1);
    // The 80.7 line space is kept as 80, so the staff reaches from -900 down to -980 and spans the
    // page area's x range.
    EXPECT_EQ(staff.m_rect, Rect(100, -900, 1900, -980));
    EXPECT_FLOAT_EQ(staff.m_lineSpace, 80.0f);
    EXPECT_FLOAT_EQ(staff.m_minSpaceAbove, 25.0f);
    EXPECT_EQ(staff.m_savedLeft, 100);
    EXPECT_EQ(staff.m_savedRight, 1900);
    EXPECT_EQ(staff.m_options, 0x110u);
    EXPECT_EQ(staff.m_titleText, "&[Tempo]");
    EXPECT_EQ(staff.m_fonts[CStaff::kFontStaff].logFont.faceName, "Staff2");
    EXPECT_EQ(staff.m_defaultWord, 0x808080);
    EXPECT_EQ(staff.m_instrument, 2);
    EXPECT_EQ(staff.m_remeasure, 1);
    // Four bars share 1800 units, 450 each, laid from x 100 rightwards: 100–550, 550–1000,
    // 1000–1450, 1450–1900.
    int left = 100;
    for (const auto& bar : staff.m_bars) {
        EXPECT_EQ(bar->m_rect, Rect(left, -900, left + 450, -980));
        EXPECT_EQ(bar->m_capacity, 32);
        EXPECT_EQ(bar->m_autoAdvance, 1);
        EXPECT_EQ(bar->m_staff, &staff);
        left += 450;
    }
    // The cached first and latest bar pointers must match the list's ends right after
    // construction.
    EXPECT_EQ(staff.m_firstBar, staff.GetFirstBar());
    EXPECT_EQ(staff.m_latestBar, staff.GetLastBar());
    // A requested y of 0 lies above the page area's top of -150, so the staff starts at -150
    // instead.
    CStaff top(m_context, 0, 0);
    EXPECT_EQ(top.m_rect.top, -150) << "never above the page area";
}

TEST_F(NewStaff, FormatWithoutBarsStillGetsOne) {
    // A format with zero bars per staff still yields one bar, and it takes the full 1800-unit
    // width.
    m_format.barsPerStaff = 0;
    CStaff staff(m_context, 0, 0);
    EXPECT_EQ(staff.m_bars.GetCount(), 1u);
    EXPECT_EQ(staff.GetFirstBar()->m_rect.Width(), 1800);
}

TEST_F(NewStaff, TitleStaffFromTheTitleFonts) {
    CStaff title(CStaff::kFlagTitle, m_context, -200);
    EXPECT_TRUE(title.IsTitleStaff());
    // (-24 - 12 - 10) x 254 / 72 = -162, times the zoom 1.5 = -243.
    EXPECT_EQ(title.m_rect, Rect(100, -200, 1900, -443));
    // A title staff takes the title kind, uses title fonts 0 and 2, leaves the annotation font at
    // its default, ignores the context's 0x110 options and has no bars.
    EXPECT_EQ(title.m_kind, CStaff::kKindTitle);
    EXPECT_EQ(title.m_fonts[CStaff::kFontTitle].logFont.faceName, "Title0");
    EXPECT_EQ(title.m_fonts[CStaff::kFontComposer].logFont.faceName, "Title2");
    EXPECT_EQ(title.m_fonts[CStaff::kFontStaff].logFont.faceName, "Staff2");
    EXPECT_EQ(title.m_fonts[CStaff::kFontAnnotation], FontSpec());
    EXPECT_EQ(title.m_options, 0u);
    EXPECT_TRUE(title.m_bars.IsEmpty());
    EXPECT_FALSE(title.IsPipeStaff());
}

// SetStaffType ignores an out-of-range value on a music staff, leaving kind 0. On a title staff
// the same value stores 0xFF, while a valid type is stored as given.
TEST(StaffKind, SetStaffTypeOutOfRange) {
    CStaff music;
    music.SetStaffType(5);
    EXPECT_EQ(music.GetKind(), 0);
    music.SetStaffType(2);
    EXPECT_TRUE(music.IsOtherStaff());
    CStaff title;
    title.m_flags = CStaff::kFlagTitle;
    title.SetStaffType(5);
    EXPECT_EQ(title.GetKind(), 0xFF);
    title.SetStaffType(1);
    EXPECT_EQ(title.GetKind(), 1);
    EXPECT_FALSE(title.IsDrumStaff()) << "a title staff is never a drum staff";
}

// NumberStaff gives a title staff 0 and restarts the count there; each later staff gets the next
// number. The starting count of 7 never shows because the first staff is a title.
TEST(StaffNumbers, NumberStaffRestartsAtTitles) {
    std::vector<CStaff> staffs(5);
    staffs[0].m_flags = CStaff::kFlagTitle;
    staffs[3].m_flags = CStaff::kFlagTitle;
    int count = 7;
    std::vector<int> numbers;
    for (auto& staff : staffs) {
        staff.NumberStaff(count);
        numbers.push_back(staff.GetStaffNumber());
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(StaffFlags, InvisibleNotesAreNeverShownWhilePrinting) {
    CStaff staff;
    staff.m_flags = CStaff::kFlagShowInvisible;
    EXPECT_TRUE(staff.ShowsInvisibleNotes());
    // While m_printing is set, ShowsInvisibleNotes is false even with kFlagShowInvisible on.
    staff.m_printing = 1;
    EXPECT_FALSE(staff.ShowsInvisibleNotes());
}

TEST(StaffFlags, PartGroupBits) {
    const struct {
        uint16_t bits;
        int inGroup, first, last, firstOrSingle, ends;
    } cases[] = {{0x00, 0, 0, 0, 1, 1}, {0x20, 1, 1, 0, 1, 0}, {0x30, 1, 0, 0, 0, 0}, {0x10, 1, 0, 1, 0, 1}};
    for (const auto& c : cases) {
        CStaff staff;
        staff.m_flags = c.bits;
        EXPECT_EQ(staff.IsInPartGroup(), c.inGroup) << c.bits;
        EXPECT_EQ(staff.IsPartGroupFirst(), c.first) << c.bits;
        EXPECT_EQ(staff.IsPartGroupLast(), c.last) << c.bits;
        EXPECT_EQ(staff.IsGroupFirstOrSingle(), c.firstOrSingle) << c.bits;
        EXPECT_EQ(staff.EndsPartGroup(), c.ends) << c.bits;
    }
}

TEST(StaffFlags, SettersAndOptions) {
    CStaff staff;
    staff.SetAutoFormat(false);
    staff.SetPageBreak(true);
    staff.SetAlignBars(true);
    // SetPageFlag(1) leaves kFlagPage clear; 2 below sets it and 5 clears it again, so the value's
    // lowest bit does not decide the flag.
    staff.SetPageFlag(1);
    EXPECT_EQ(staff.m_flags, 0x2 | 0x4 | 0x100) << "bit 0 of the value is not the page flag";
    staff.SetPageFlag(2);
    EXPECT_EQ(staff.m_flags & CStaff::kFlagPage, CStaff::kFlagPage);
    staff.SetPageFlag(5);
    EXPECT_EQ(staff.m_flags & CStaff::kFlagPage, 0);
    staff.SetAutoFormat(true);
    EXPECT_TRUE(staff.IsAutoFormat());
    EXPECT_EQ(staff.m_key, 2) << "a new staff is in D";
    staff.SetShowSharpsCF(true);
    EXPECT_TRUE(staff.ShowsSharpsWithoutKey());
    // Turning on the key signature switches off ShowsSharpsWithoutKey, which SetShowSharpsCF had
    // just turned on.
    staff.SetShowKeySignature(true);
    EXPECT_FALSE(staff.ShowsSharpsWithoutKey());
    staff.m_kind = CStaff::kKindDrum;
    EXPECT_FALSE(staff.DrawsClef());
    // A drum staff draws a clef only when the percussion-clef option word is set.
    staff.SetOptionWord(CStaff::kOptionPercussionClef);
    EXPECT_TRUE(staff.DrawsClef());
    staff.SetProportionalSpacing(true);
    EXPECT_TRUE(staff.HasProportionalSpacing());
}

TEST(StaffGroups, MarkTotalsFollowTheChain) {
    // head points to itself and middle to head. When last joins through middle, all three counts
    // become 1, although last has 2 marked notes.
    CStaff head, middle, last;
    head.m_groupHead = &head;
    middle.m_groupHead = &head;
    last.m_markedNotes = 2;
    last.SetPartGroupHead(&middle);
    EXPECT_EQ(head.m_groupMarks, 1);
    EXPECT_EQ(middle.m_groupMarks, 1);
    EXPECT_EQ(last.m_groupMarks, 1);
    // The total is kept at the chain's head and read through the chain; adding -5 from middle
    // would drive head below 0, so head stays at 0.
    middle.AddToPartGroupMarks(-5);
    EXPECT_EQ(head.GetPartGroupMarks(), 0) << "held at 0";
    head.AddToPartGroupMarks(3);
    EXPECT_EQ(last.GetPartGroupMarks(), 3);
    // Leaving the group takes head from 3 to 2, and last's own count shows 2 as well; with no
    // head, GetPartGroupMarks gives 0 and an add leaves last's count at 0.
    last.SetPartGroupHead(nullptr);
    EXPECT_EQ(head.m_groupMarks, 2) << "leaving the group takes one off";
    EXPECT_EQ(last.m_groupMarks, 2);
    EXPECT_EQ(last.GetPartGroupMarks(), 0) << "no head, no group total";
    last.AddToPartGroupMarks(4);
    EXPECT_EQ(last.m_groupMarks, 0);
}

// a and b point at each other as group heads; walking the chain must stop rather than loop, and
// the total read back is 0.
TEST(StaffGroups, HeadPointersInALoopDoNotHang) {
    CStaff a, b;
    a.m_groupHead = &b;
    b.m_groupHead = &a;
    a.AddToPartGroupMarks(1);
    EXPECT_EQ(a.GetPartGroupMarks(), 0);
}

// Flips y and moves the page by an offset, as a view at 100 % would.
class FlipMapper : public DeviceMapper {
public:
    // Shifts x by 10 and negates y, so the logical bar rectangles with y -100 to -180 become
    // device y 100 to 180 for hit testing.
    Rect LogicalToDevice(const Rect& r) const override { return Rect(r.left + 10, -r.top, r.right + 10, -r.bottom); }
};

class StaffHitTest : public ::testing::Test {
protected:
    // Three bars at logical x 0–100, 100–200 and 200–300, which are device x 10–110, 110–210 and
    // 210–310.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            auto bar = std::make_unique<CBar>();
            bar->m_rect = Rect(i * 100, -100, (i + 1) * 100, -180);
            m_bars.push_back(bar.get());
            m_staff.AddBar(std::move(bar));
        }
    }
    CStaff m_staff;
    FlipMapper m_mapper;
    std::vector<CBar*> m_bars;
};

TEST_F(StaffHitTest, FindsTheBarAndCountsThosePassed) {
    int count = 0;
    // Device x 260 falls in the third bar (210–310); searching from the start passes two bars
    // first, so count becomes 2.
    EXPECT_EQ(m_staff.HitTestBar(m_mapper, nullptr, 260, 150, count), m_bars[2]);
    EXPECT_EQ(count, 2);
    count = 0;
    // With the hit bar given as the hint, it is tested before any search, so no bars are counted.
    EXPECT_EQ(m_staff.HitTestBar(m_mapper, m_bars[2], 260, 150, count), m_bars[2]);
    EXPECT_EQ(count, 0) << "the hint is tried first";
    count = 0;
    // The hint bar 0 (10–110) misses x 150, so the search goes on and finds bar 1 (110–210). At y
    // 50, above device y 100, no bar is hit.
    EXPECT_EQ(m_staff.HitTestBar(m_mapper, m_bars[0], 150, 150, count), m_bars[1]);
    EXPECT_EQ(m_staff.HitTestBar(m_mapper, nullptr, 150, 50, count), nullptr);
}

TEST_F(StaffHitTest, LineHeaderOfAFirstBarIsNoHit) {
    m_bars[1]->SetLineStart(true);
    // The header area of a line-start bar maps to device x 110–140: x 125 inside it hits nothing,
    // and x 145 past it hits bar 1.
    m_bars[1]->m_layoutRect = Rect(100, -100, 130, -180);
    int count = 0;
    EXPECT_EQ(m_staff.HitTestBar(m_mapper, nullptr, 125, 150, count), nullptr);
    EXPECT_EQ(m_staff.HitTestBar(m_mapper, nullptr, 145, 150, count), m_bars[1]);
}

TEST_F(StaffHitTest, NeighboursAndEmptyStaff) {
    EXPECT_EQ(m_staff.GetPrevBar(m_bars[0]), nullptr);
    EXPECT_EQ(m_staff.GetNextBar(m_bars[0]), m_bars[1]);
    EXPECT_EQ(m_staff.GetPrevBar(m_bars[2]), m_bars[1]);
    EXPECT_EQ(m_staff.GetNextBar(m_bars[2]), nullptr);
    CBar stranger;
    // A bar that is not in this staff has no next bar here.
    EXPECT_EQ(m_staff.GetNextBar(&stranger), nullptr);
    CStaff empty;
    int count = 0;
    // An empty staff returns null even when given a hint bar from another staff.
    EXPECT_EQ(empty.HitTestBar(m_mapper, m_bars[0], 150, 150, count), nullptr);
    EXPECT_EQ(empty.GetFirstBar(), nullptr);
    EXPECT_EQ(empty.GetLastBar(), nullptr);
}

// A bar by its place and a place by its bar, each the other's inverse;
// places off either end and bars of no staff or of another give none. The
// staff is long enough (past 32 bars) that its bars are found by an index.
TEST_F(StaffHitTest, BarsByTheirPlaceAndPlacesByTheirBar) {
    while (m_bars.size() < 40) {
        auto bar = std::make_unique<CBar>();
        m_bars.push_back(bar.get());
        m_staff.AddBar(std::move(bar));
    }
    const int count = static_cast<int>(m_bars.size());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(m_staff.GetBarAt(i), m_bars[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(m_staff.GetBarIndex(m_bars[static_cast<size_t>(i)]), i) << i;
    }
    for (const int off : {-1, count, count + 1}) EXPECT_EQ(m_staff.GetBarAt(off), nullptr) << off;
    CStaff other;
    auto theirs = std::make_unique<CBar>();
    const CBar* stranger = theirs.get();
    other.AddBar(std::move(theirs));
    EXPECT_EQ(m_staff.GetBarIndex(stranger), -1) << "a bar of another staff";
    EXPECT_EQ(m_staff.GetBarIndex(nullptr), -1);
    EXPECT_EQ(CStaff().GetBarAt(0), nullptr) << "a staff without bars";
}

TEST(StaffCentre, ClampedBelowTheSpaceAbove) {
    CStaff staff;
    staff.m_minSpaceAbove = 40.0f;
    const Rect rect(0, -100, 50, -200);  // centre -150, limit -100 - 40 = -140
    const struct {
        int offset;
        bool twice;
        int y;
    } cases[] = {
        {0, false, -150},    // the centre
        {1, false, -150},    // -146 is not nearer to 0 than -140
        {1, true, -146},     // moved up by 4; -142 not nearer than -140
        {-5, true, -170},    // moved down; no clamp for a negative offset
        {10, false, -180},   // -110 is nearer: limit - 40
        {5, true, -180},     // -130 moved, -110 tested: limit - 40
        {30, true, -380},    // limit - 240
    };
    for (const auto& c : cases) {
        // Each case checks the centre y with the offset applied once or twice against the limit of
        // top minus m_minSpaceAbove, as the table shows.
        EXPECT_EQ(staff.GetClampedCentreY(rect, c.offset, c.twice), c.y) << c.offset << (c.twice ? " twice" : "");
    }
}

TEST(StaffCopy, CopyFromAStaffWithFewerBarsDeletesTheSurplus) {
    CStaff target;
    // Target gets 5 bars and source 2; CopyFrom must delete the 3 extra bars and point m_latestBar
    // at the new last bar.
    modeltest::FillStaff(target, 1, 5, 1);
    CStaff source;
    modeltest::FillStaff(source, 2, 2, 1);
    target.CopyFrom(&source);
    EXPECT_EQ(target.m_bars.GetCount(), 2u);
    EXPECT_EQ(target.m_latestBar, target.GetLastBar());
    EXPECT_EQ(target.m_markedNotes, source.m_markedNotes);
    EXPECT_STREQ(target.GetArchiveClassName(), "CStaff");
}

}  // namespace
}  // namespace vantra

namespace vantra {
namespace {

TEST(StaffCopy, RestoringMarksRestoresTheGroupTotal) {
    CStaff head;
    head.m_groupHead = &head;
    CStaff staff;
    // With two notes per bar, one note's mark word has a nonzero low half, giving the single
    // marked note asserted next.
    modeltest::FillStaff(staff, 1, 1, 2);  // one marked note
    ASSERT_EQ(staff.m_markedNotes, 1);
    staff.m_groupHead = &head;
    staff.AddToPartGroupMarks(1);
    ASSERT_EQ(head.m_groupMarks, 1);

    // The copy constructor takes the counts but must not add to the head's live group total.
    CStaff snapshot(staff);
    EXPECT_EQ(head.m_groupMarks, 1) << "taking a snapshot changes no live count";

    CNote* marked = nullptr;
    for (const auto& note : staff.GetFirstBar()->m_notes) {
        if (note->m_markWord & 0xFFFF) marked = note.get();
    }
    ASSERT_NE(marked, nullptr);
    const uint32_t old = marked->m_markWord;
    marked->m_markWord = 0;
    // Clearing the mark through AdjustMarkedNoteCounts passes the change up through bar and staff
    // to the group head, taking it from 1 to 0.
    marked->AdjustMarkedNoteCounts(old, 0);
    ASSERT_EQ(head.m_groupMarks, 0);

    // CopyFrom restores the marked note, and the bar, staff and head counts all return to 1.
    staff.CopyFrom(&snapshot);
    EXPECT_EQ(staff.m_markedNotes, 1);
    EXPECT_EQ(staff.GetFirstBar()->m_markedNotes, 1);
    EXPECT_EQ(head.m_groupMarks, 1);
    EXPECT_EQ(staff.GetPartGroupMarks(), 1);
}

}  // namespace
}  // namespace vantra

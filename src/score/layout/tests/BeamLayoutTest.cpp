#include <gtest/gtest.h>

#include <cstdlib>

#include "score/layout/BeamLayout.h"
#include "score/layout/tests/BarLayoutFixture.h"

namespace vantra {
namespace {

using testing::BarLayoutFixture;

class BeamLayoutTest : public BarLayoutFixture {
protected:
    static constexpr float kG = kHeight / 20.0f;
    static int L1(const CNote* n) { return n->GetBeamState(0); }
    static int L2(const CNote* n) { return n->GetBeamState(1); }
    static int L3(const CNote* n) { return n->GetBeamState(2); }
};

TEST_F(BeamLayoutTest, TwoEighthsFormOneGroup) {
    CNote* a = Add(6, 8);
    CNote* b = Add(8, 8);
    LayOut();
    EXPECT_EQ(L1(a), BeamLayout::kBegin);
    EXPECT_EQ(L1(b), BeamLayout::kEnd);
    EXPECT_EQ(L2(a) | L3(a) | L2(b) | L3(b), 0);
    EXPECT_EQ(Start(b, 0), Stem(a));
    EXPECT_EQ(Start(a, 0), Point());
    EXPECT_TRUE(a->IsJoinedByBeam());
    // A pipe staff's stems point down, L = int(6.9 g) below the head.
    EXPECT_EQ(Stem(a).y, Head(a).y - static_cast<int>(6.9f * kG));
    EXPECT_EQ(a->m_beamEnds[0], Stem(b));
    EXPECT_EQ(bar->m_beamThickness, static_cast<int>(0.7f * kG));
}

TEST_F(BeamLayoutTest, EighthThenQuarterGetsNoBeam) {
    CNote* a = Add(6, 8);
    CNote* b = Add(8, 16);
    Add(8, 8);
    LayOut();
    EXPECT_EQ(a->GetBeamState(-1), 0);
    EXPECT_EQ(b->GetBeamState(-1), 0);
}

// Notes that no beam reaches still get their own stem: a quarter or half
// note, a lone eighth, and the quarter that closes a beamed group. A rest and
// a whole note get none.
TEST_F(BeamLayoutTest, UnbeamedNotesGetTheirOwnStems) {
    struct Case {
        int pitch, duration;
        bool stem;
    };
    const Case cases[] = {{6, 16, true}, {8, 32, true}, {4, 8, true}, {21, 16, false}, {6, 64, false}};
    const int length = static_cast<int>(6.9f * kG);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " duration " << c.duration);
        bar->m_notes.RemoveAll();
        CNote* note = Add(c.pitch, c.duration);
        LayOut();
        if (c.stem) {
            EXPECT_EQ(Stem(note), Point(Head(note).x, Head(note).y - length));
        } else {
            EXPECT_EQ(Stem(note), Point());
        }
    }
    bar->m_notes.RemoveAll();
    CNote* a = Add(6, 8);
    CNote* b = Add(7, 8);
    CNote* quarter = Add(8, 16);
    LayOut();
    EXPECT_EQ(L1(a), BeamLayout::kBegin);
    EXPECT_EQ(L1(b), BeamLayout::kEnd);
    EXPECT_EQ(L1(quarter), 0);
    EXPECT_EQ(Stem(quarter), Point(Head(quarter).x, Head(quarter).y - length));
}

TEST_F(BeamLayoutTest, SixteenthsCarryTheSecondLevel) {
    CNote* a = Add(6, 4);
    CNote* b = Add(7, 4);
    CNote* c = Add(8, 8);
    LayOut();
    EXPECT_EQ(L1(a), BeamLayout::kBegin);
    EXPECT_EQ(L1(b), BeamLayout::kContinue);
    EXPECT_EQ(L1(c), BeamLayout::kEnd);
    EXPECT_EQ(L2(a), BeamLayout::kBegin);
    EXPECT_EQ(L2(b), BeamLayout::kEnd);
    EXPECT_EQ(L2(c), 0);
    // The level-2 run began one level below the first stem end.
    EXPECT_EQ(Start(b, 1).y, Stem(a).y + a->m_levelSpacing);
    EXPECT_GT(a->m_levelSpacing, 0);
}

TEST_F(BeamLayoutTest, GracenotesDoNotCountTowardsTheBeat) {
    CNote* a = Add(6, 4);
    CNote* b = Add(7, 4);
    Grace(11);
    CNote* c = Add(8, 4);
    CNote* d = Add(9, 4);
    LayOut();
    EXPECT_EQ(L1(a), BeamLayout::kBegin);
    EXPECT_EQ(L1(b), BeamLayout::kContinue);
    EXPECT_EQ(L1(c), BeamLayout::kContinue);
    EXPECT_EQ(L1(d), BeamLayout::kEnd);
}

struct SlopeCase {
    const char* name;
    int firstPitch, secondPitch;
    bool firstMoves;
};

class SlopeTest : public BeamLayoutTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, SteepBeamsAreClampedMovingTheEndTheDirectionSays) {
    const SlopeCase& c = GetParam();
    staff.m_kind = CStaff::kKindOther;
    CNote* a = Add(c.firstPitch, 8);
    CNote* b = Add(c.secondPitch, 8);
    a->SetHeadOffset(0.10f);
    b->SetHeadOffset(0.15f);
    LayOut();
    const int dx = Stem(b).x - Stem(a).x;
    ASSERT_EQ(dx, 50);
    const int rise = static_cast<int>(BeamLayout::kMaxSlope * dx);
    EXPECT_EQ(std::abs(Stem(b).y - Stem(a).y), rise);
    const int length = static_cast<int>(6.9f * kG);
    const bool down = a->m_levelSpacing > 0;
    const CNote* kept = c.firstMoves ? b : a;
    EXPECT_EQ(Stem(kept).y, Head(kept).y + (down ? -length : length));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopeTest,
                         ::testing::Values(SlopeCase{"DownRising", 6, 12, false}, SlopeCase{"UpRising", 2, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamLayoutTest, ThreeJoinedGracenotesGetAHorizontalBeam) {
    CNote* a = Grace(10);
    CNote* b = Grace(6);
    CNote* c = Grace(12);
    Add(6, 16);
    LayOut();
    // The stem end nearest the bar's top: the highest gracenote's.
    const int expected = Head(c).y + static_cast<int>(6.0f * kG);
    EXPECT_EQ(Stem(a).y, expected);
    EXPECT_EQ(Stem(b).y, expected);
    EXPECT_EQ(Stem(c).y, expected);
    EXPECT_EQ(L1(a), BeamLayout::kBegin);
    EXPECT_EQ(L1(b), BeamLayout::kContinue);
    EXPECT_EQ(L1(c), BeamLayout::kEnd);
}

TEST_F(BeamLayoutTest, TwoJoinedGracenotesGetASlopedBeam) {
    CNote* a = Grace(8);
    CNote* b = Grace(9);
    Add(6, 16);
    LayOut();
    EXPECT_EQ(Stem(a).y, Head(a).y + static_cast<int>(6.0f * kG));
    EXPECT_EQ(Stem(b).y, Head(b).y + static_cast<int>(6.0f * kG));
    EXPECT_NE(Stem(a).y, Stem(b).y);
}

TEST_F(BeamLayoutTest, GracenoteShapesTrimTheirLevels) {
    CNote* a = Grace(10, 0);
    CNote* b = Grace(8, 8);
    CNote* c = Grace(10, 0);
    Add(6, 16);
    LayOut();
    // The middle one keeps only the eighth beam.
    EXPECT_EQ(L2(b), 0);
    EXPECT_EQ(L3(b), 0);
    EXPECT_NE(L1(b), 0);
    // Forward hooks from the first, backward hooks into the last, meeting
    // half-way between the stems.
    EXPECT_EQ(L2(a), BeamLayout::kForwardHook);
    EXPECT_EQ(L3(a), BeamLayout::kForwardHook);
    EXPECT_EQ(L2(c), BeamLayout::kBackwardHook);
    EXPECT_EQ(L3(c), BeamLayout::kBackwardHook);
    EXPECT_EQ(Start(a, 1).x, (Stem(a).x + Stem(b).x) / 2);
    EXPECT_EQ(Start(c, 1).x, (Stem(b).x + Stem(c).x) / 2);
}

TEST_F(BeamLayoutTest, HorizontalBeamOptionFixesGroupedStems) {
    staff.m_options |= CStaff::kOptionFlatBeams;
    CNote* a = Add(6, 8);
    CNote* b = Add(10, 8);
    CNote* single = Add(9, 16);
    LayOut();
    const int fixedY = static_cast<int>(kBaseY - 4.5f * kG);
    EXPECT_EQ(Stem(a).y, fixedY);
    EXPECT_EQ(Stem(b).y, fixedY);
    EXPECT_EQ(single->GetBeamState(-1), 0);

    // A single short note keeps its normal stem (forced).
    CNote note(9, 8, bar);
    note.m_layoutPoints[0] = Point(100, kBaseY + 70);
    bar->SetStemEnd(&note, -69, fixedY, kG, CStaff::kKindPipe, true);
    EXPECT_EQ(Stem(&note).y, kBaseY + 70 - 69);
}

TEST_F(BeamLayoutTest, HandSetBeamKindSurvivesRelayout) {
    CNote* a = Add(6, 8);
    CNote* b = Add(8, 8);
    a->SetBeamState(0, 8 + BeamLayout::kAlone);
    LayOut();
    LayOut();
    EXPECT_EQ(L1(a), BeamLayout::kAlone);
    EXPECT_TRUE(a->IsBeamStateManual(0));
    EXPECT_EQ(L1(b), BeamLayout::kAlone);  // b now stands alone in its own group
}

struct HandCase {
    const char* name;
    int previousKind;  // hand-set level-2 kind of the first note
    int ownKind;       // hand-set level-2 kind of the second note (0: none)
    int expected;      // the second note's level-2 kind after the layout
};

class HandSetLevel2Test : public BeamLayoutTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandSetLevel2Test, HandSetKindsDecideTheSecondLevel) {
    const HandCase& c = GetParam();
    CNote* a = Add(6, 4);
    CNote* b = Add(7, 4);
    Add(8, 4);
    a->SetBeamState(1, 8 | c.previousKind);
    if (c.ownKind != 0) b->SetBeamState(1, 8 | c.ownKind);
    LayOut();
    EXPECT_EQ(L2(b), c.expected);
    EXPECT_EQ(b->IsBeamStateManual(1) != 0, c.ownKind != 0);
    EXPECT_EQ(L2(a), c.previousKind);  // a hand-set kind is never overwritten
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandSetLevel2Test,
    ::testing::Values(HandCase{"HookThenEnd", 1, 4, BeamLayout::kBackwardHook},
                      HandCase{"HookThenHook", 1, 1, BeamLayout::kForwardHook},
                      HandCase{"HookThenBegin", 1, 2, BeamLayout::kBegin},
                      HandCase{"ContinueCarries", 3, 0, BeamLayout::kContinue},
                      HandCase{"EndThenNewRun", 4, 0, BeamLayout::kBegin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamLayoutTest, StemEndRulesByStaffAndPitch) {
    CNote note(16, 8, bar);
    note.m_layoutPoints[0] = Point(100, -50);
    bar->SetStemEnd(&note, -69, -245, kG, CStaff::kKindPipe, false);
    EXPECT_EQ(Stem(&note).y, -50 - 69 + static_cast<int>((13 - 16) * kG));
    bar->SetStemEnd(&note, -69, -245, kG, CStaff::kKindDrum, false);
    EXPECT_EQ(Stem(&note).y, -245);
    note.SetTailOffset(30.0f);
    bar->SetStemEnd(&note, -69, -245, kG, CStaff::kKindOther, false);
    EXPECT_EQ(Stem(&note).y, static_cast<int>((30.0f - 23.0f) * kG));
}

// A 32nd's third beam level set by hand to end the run it stands in keeps
// that kind through a layout that hooks it on its own: a 16th put in before
// it starts the level anew there (the note shows a backward hook) and,
// taken out again, leaves the note as it was before, so that an edit and
// its Undo lay the bar out alike.
TEST_F(BeamLayoutTest, AHandSetThirdLevelComesBackWhenTheNoteBeforeItGoes) {
    constexpr int kHand = 8;
    CNote* a = Add(6, 2);
    CNote* x = Add(7, 2);
    Add(8, 2);
    Add(6, 2);
    x->SetBeamState(2, kHand | BeamLayout::kEnd);
    LayOut();
    const int before = x->GetBeamState(-1);
    const Point startBefore = Start(x, 2);
    ASSERT_EQ(L3(x), BeamLayout::kEnd);
    ASSERT_TRUE(x->IsBeamStateManual(2));
    auto put = std::make_unique<CNote>(static_cast<uint8_t>(8), static_cast<uint16_t>(4), bar);
    CNote* sixteenth = put.get();
    bar->m_notes.InsertAfter(bar->m_notes.Find(a), std::move(put));
    LayOut();
    EXPECT_LT(Start(x, 2).x, Stem(x).x) << "no backward hook after the 16th";
    bar->m_notes.Remove(sixteenth);
    LayOut();
    EXPECT_EQ(x->GetBeamState(-1), before);
    EXPECT_EQ(Start(x, 2), startBefore);
}

}  // namespace
}  // namespace vantra

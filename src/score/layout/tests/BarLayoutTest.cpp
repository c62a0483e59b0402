#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "score/layout/BarNoteLayout.h"
#include "score/layout/tests/BarLayoutFixture.h"

namespace vantra {
namespace {

using testing::BarLayoutFixture;

class BarLayoutTest : public BarLayoutFixture {};

TEST_F(BarLayoutTest, TwoEighthsShareTheSpareRoomByDuration) {
    CNote* a = Add(6, 8);
    CNote* b = Add(8, 8);
    LayOut();
    const int head = surface.GetTextExtent("B").cx;
    const int room = kBarWidth - bar->m_firstNoteX - bar->m_endMargin;
    const float spacing = static_cast<float>(room - 2 * head) / 8.0f;  // the last note's ticks are not spaced
    EXPECT_EQ(bar->m_noteCount, 2);
    EXPECT_EQ(bar->m_fixedWidth, 2 * head);
    EXPECT_FLOAT_EQ(bar->m_tickSpacing, spacing);
    EXPECT_EQ(Head(a).x, bar->m_firstNoteX);
    EXPECT_EQ(Head(b).x, bar->m_firstNoteX + head + static_cast<int>(8 * spacing));
    // Pitch 2 sits on the bottom line; each step is one line gap.
    EXPECT_EQ(Head(a).y, kBaseY + 4 * 10);
    EXPECT_EQ(bar->m_filledTicks, 16);
    // Hit rectangles: the first from its head, the next from a space before
    // its head; the last stops two spaces short of the bar's right.
    const int s = surface.GetTextExtent(" ").cx;
    EXPECT_EQ(a->m_rect.left, Head(a).x);
    EXPECT_EQ(a->m_rect.right, Head(b).x - s);
    EXPECT_EQ(b->m_rect.right, kBarWidth - 2 * s);
}

// Notes whose tightest widths (their advances and the least gap after
// each) exceed the bar's room are narrowed to fit it rather than run past
// the bar line, down to half their widths; the bar's measures stay
// unsqueezed, so the line can still share its bars by their needs.
TEST_F(BarLayoutTest, NotesWiderThanTheBarAreNarrowedToFitIt) {
    std::vector<CNote*> notes;
    for (int i = 0; i < 8; ++i) {
        Grace(11);
        notes.push_back(Add(4 + i % 4, 4));
    }
    struct Case {
        float roomShare;  // of the notes' tightest widths
        bool fits;
    };
    for (const Case c : {Case{0.7f, true}, Case{0.55f, true}, Case{0.3f, false}, Case{2.0f, true}}) {
        SCOPED_TRACE(c.roomShare);
        bar->m_rect.right = 0;
        LayOut();
        const int natural = bar->m_fixedWidth;
        const int tightest = bar->m_spacing.Minimum() - bar->m_firstNoteX - bar->m_endMargin;
        const int room = static_cast<int>(c.roomShare * static_cast<float>(tightest));
        bar->m_rect.right = bar->m_firstNoteX + bar->m_endMargin + room;
        LayOut();
        EXPECT_EQ(bar->m_fixedWidth, natural);
        EXPECT_EQ(bar->m_spacing.Minimum() - bar->m_firstNoteX - bar->m_endMargin, tightest);
        for (size_t i = 1; i < notes.size(); ++i) EXPECT_GT(Head(notes[i]).x, Head(notes[i - 1]).x);
        // Where the last note ends, narrowed like the others.
        const float squeeze = std::clamp(c.roomShare, 0.5f, 1.0f);
        const CNote& last = *notes.back();
        const int end = Head(&last).x + static_cast<int>(squeeze * static_cast<float>(last.m_tightAdvance));
        EXPECT_EQ(end <= bar->m_firstNoteX + room, c.fits) << end;
        if (c.roomShare > 1.0f) {
            EXPECT_GT(end, bar->m_firstNoteX + natural);
        }
    }
}

TEST_F(BarLayoutTest, BeatWordsMarksAndPlayLengths) {
    CNote* a = Add(6, 8);
    CNote* b = Add(8, 8);
    CNote* c = Add(6, 16);
    LayOut();
    EXPECT_EQ(a->GetTickPosition(), 8);
    EXPECT_EQ(b->GetTickPosition(), 16);
    EXPECT_EQ(c->GetTickPosition(), 32);
    EXPECT_TRUE(a->IsBeatMarked());
    EXPECT_FALSE(b->IsBeatMarked());
    EXPECT_TRUE(c->IsBeatMarked());
    EXPECT_TRUE(a->m_flags & 0x80);
    EXPECT_FALSE(b->m_flags & 0x80);
    EXPECT_EQ(a->m_playLength, 8 * 2 * 1000 / 32);
    EXPECT_EQ(c->m_playLength, 1000);
}

TEST_F(BarLayoutTest, InvisibleRestsFillTheBarWithoutPositions) {
    CNote* rest = Add(CNote::kPitchRest, 16, CNote::kFlagInvisible);
    Add(CNote::kPitchRest, 8, CNote::kFlagInvisible);
    rest->m_rect = Rect(1, 2, 3, 4);
    LayOut();
    EXPECT_EQ(bar->m_filledTicks, 24);
    EXPECT_EQ(bar->m_noteCount, 0);
    EXPECT_EQ(Head(rest), Point(0, 0));
    EXPECT_EQ(rest->m_rect, Rect());
}

TEST_F(BarLayoutTest, EmptyBarKeepsItsEarlierSpacing) {
    bar->m_tickSpacing = 3.25f;
    LayOut();
    EXPECT_FLOAT_EQ(bar->m_tickSpacing, 3.25f);
}

TEST_F(BarLayoutTest, SingleNoteHasNoSpacedTicks) {
    Add(6, 16);
    LayOut();
    EXPECT_FLOAT_EQ(bar->m_tickSpacing, 1.0f);
}

TEST_F(BarLayoutTest, ManualHeadOffsetIsAFractionOfTheBar) {
    Add(6, 8);
    CNote* middle = Add(7, 8, CNote::kFlagDotted);
    Add(8, 4);
    middle->SetHeadOffset(0.5f);
    LayOut();
    EXPECT_EQ(Head(middle).x, kBarWidth / 2);
}

TEST_F(BarLayoutTest, TripletCountsAtItsRealLength) {
    CNote* first = Add(6, 8);
    first->SetTuplet(3, 2, 3, 0);
    Add(7, 8);
    Add(8, 8);
    LayOut();
    EXPECT_EQ(bar->m_filledTicks, 16);
    EXPECT_EQ(first->m_playLength, static_cast<int>(8.0f * 2.0f / 3.0f * 2 * 1000 / 32 + 0.5f));
}

struct PairCase {
    int first, second;
    bool paired;
};

class CutAndDottedTest : public BarLayoutFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(CutAndDottedTest, OnlyTheKnownPairsAreMarked) {
    const PairCase& c = GetParam();
    CNote* a = Add(6, c.first);
    CNote* b = Add(7, c.second);
    LayOut();
    EXPECT_EQ((a->m_flags & 0x40) != 0, c.paired);
    EXPECT_EQ((b->m_flags & 0x40) != 0, c.paired);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutAndDottedTest,
                         ::testing::Values(PairCase{24, 8, false}, PairCase{12, 4, true}, PairCase{4, 12, true},
                                           PairCase{6, 2, true}, PairCase{8, 8, false}));

struct AccidentalCase {
    int kind, pitch, before, after;
};

class AccidentalTest : public BarLayoutFixture, public ::testing::WithParamInterface<AccidentalCase> {};

TEST_P(AccidentalTest, AccidentalsAreNormalisedToTheKey) {
    const AccidentalCase& c = GetParam();
    staff.m_kind = static_cast<uint8_t>(c.kind);
    CNote* note = Add(c.pitch, 16);
    note->m_flags |= static_cast<uint32_t>(c.before) << CNote::kShiftAccidental;
    LayOut();
    EXPECT_EQ(note->GetAccidental(), c.after);
}

// Key D sharpens F (pitch 10) and C (pitch 7); E (pitch 9) is not sharpened.
INSTANTIATE_TEST_SUITE_P(Cases, AccidentalTest,
                         ::testing::Values(AccidentalCase{CStaff::kKindPipe, 9, CNote::kAccidentalNatural, 0},
                                           AccidentalCase{CStaff::kKindPipe, 9, CNote::kAccidentalFlat, 3},
                                           AccidentalCase{CStaff::kKindPipe, 7, 0, CNote::kAccidentalNatural},
                                           AccidentalCase{CStaff::kKindPipe, 7, CNote::kAccidentalSharp, 1},
                                           AccidentalCase{CStaff::kKindDrum, 7, CNote::kAccidentalSharp, 0},
                                           AccidentalCase{CStaff::kKindOther, CNote::kPitchRest, 1, 0}));

TEST_F(BarLayoutTest, SharpOfAnOtherStaffWidensTheBarsFixedWidth) {
    staff.m_kind = CStaff::kKindOther;
    Add(6, 8);
    CNote* sharp = Add(8, 8);  // G is not in the key of D
    sharp->SetAccidental(CNote::kAccidentalSharp);
    LayOut();
    const int head = surface.GetTextExtent("B").cx;
    EXPECT_EQ(bar->m_fixedWidth, 2 * head + surface.GetTextExtent("N").cx);
}

TEST_F(BarLayoutTest, JoinedGracenotesGetTheGroupWidths) {
    CNote* g1 = Grace(10);
    CNote* g2 = Grace(8);
    CNote* melody = Add(6, 16);
    LayOut();
    EXPECT_TRUE(g1->m_flags & 0x8);
    EXPECT_TRUE(g2->m_flags & 0x8);
    EXPECT_EQ(bar->m_totalTicks, 2);
    const int joined = static_cast<int>(0.8f * static_cast<float>(surface.GetTextExtent("I").cx));
    EXPECT_EQ(g1->m_advance, joined);
    // The group's last gracenote gets half a gracenote more before the melody note.
    EXPECT_EQ(g2->m_advance, joined + joined / 2);
    EXPECT_EQ(Head(melody).x, bar->m_firstNoteX + g1->m_advance + g2->m_advance);
    EXPECT_EQ(g1->m_playLength, graceLengths[0]);
    EXPECT_EQ(bar->m_filledTicks, 16);
}

// Set tight, as pipe music is set: the gracenotes of a group stand their
// heads and a hair apart and the group leads into its melody note a
// quarter of a blank from it (half a blank after a melody note),
// and a gracenote well over a dotted note may stand over the dot's right
// half; one nearer keeps clear of the dot.
TEST_F(BarLayoutTest, TightGracenotesLeadCloseIntoTheirNoteAndStandOverADotWellBelow) {
    staff.m_kind = CStaff::kKindPipe;
    const int s = surface.GetTextExtent(" ").cx;
    const int joined = static_cast<int>(0.72f * static_cast<float>(surface.GetTextExtent("I").cx));
    const int dotted = surface.GetTextExtent("BD").cx;
    const int dot = surface.GetTextExtent("D").cx;
    struct Case {
        int dottedPitch;
        int gracePitch;
        int dottedTight;  // the dotted note's tightest advance
    };
    for (const Case c : {Case{5, 12, dotted - dot / 2}, Case{8, 12, dotted - dot / 2}, Case{9, 12, dotted},
                         Case{9, 11, dotted}}) {
        SCOPED_TRACE(c.gracePitch - c.dottedPitch);
        bar->m_notes.RemoveAll();
        CNote* first = Add(c.dottedPitch, 12);
        first->SetDots(1);
        CNote* g1 = Grace(c.gracePitch);
        CNote* g2 = Grace(9);
        Add(8, 4);
        LayOut();
        EXPECT_EQ(first->m_tightAdvance, c.dottedTight);
        EXPECT_EQ(g1->m_tightAdvance, joined);
        EXPECT_EQ(g2->m_tightAdvance, joined + s / 4);
        // The dotted note's advance as drawn at its natural setting keeps the whole dot.
        EXPECT_EQ(first->m_advance, dotted);
    }
    // A single gracenote keeps its flags clear of a melody note above it,
    // and closes up to one below.
    const int single = surface.GetTextExtent("J").cx;
    for (const int melody : {6, 4}) {
        SCOPED_TRACE(melody);
        bar->m_notes.RemoveAll();
        CNote* grace = Grace(5);
        Add(melody, 16);
        LayOut();
        EXPECT_EQ(grace->m_tightAdvance, melody > 5 ? single : joined + s / 4);
    }
}

// A drum bar of quavers, each after a flam or a drag: the accent over a
// tap stands at the height of the flam's flag and the drag's stems and
// reaches a little left of the head. Before an accented tap the flam or
// drag closes up no further than its own advance, at the bar's tightest
// and in a bar too full that closes its other notes up instead; a bar too
// full for that keeps the hair before each head (the gracenote's tight
// advance). Before a plain tap it closes up to that hair.
TEST_F(BarLayoutTest, AFlamOrDragBeforeAnAccentedTapKeepsItsFlagClearOfTheAccent) {
    staff.m_kind = CStaff::kKindDrum;
    std::vector<CNote*> taps;
    for (int beat = 0; beat < 4; ++beat) {
        Grace(7);
        if (beat % 2 == 1) Grace(7);
        taps.push_back(Add(7, 8));
    }
    struct Case {
        const char* name;
        bool accented;
        int narrower;        // than the bar's tightest
        bool clearOfAccent;  // the gracenote stands its own advance before the tap
    };
    const Case cases[] = {
        {"accented, at its tightest", true, 0, true},
        {"accented, a little too full", true, 100, true},
        {"accented, too full for the accents' room", true, 425, false},
        {"plain, at its tightest", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CNote* tap : taps) tap->SetAccentBits(c.accented ? 2 : 0);
        bar->m_rect.right = 0;
        LayOut();
        bar->m_rect.right = bar->m_spacing.Minimum() - c.narrower;
        LayOut();
        int graces = 0;
        const CNote* previous = nullptr;
        for (const auto& note : bar->m_notes) {
            if (previous != nullptr && previous->IsGraceNote() && !note->IsGraceNote()) {
                ++graces;
                const int gap = Head(note.get()).x - Head(previous).x;
                EXPECT_GE(gap, previous->m_tightAdvance) << "the hair before the tap at " << Head(note.get()).x;
                ASSERT_LT(previous->m_tightAdvance, previous->m_advance);
                EXPECT_EQ(gap >= previous->m_advance, c.clearOfAccent)
                    << "the gracenote before the tap at " << Head(note.get()).x << ": " << gap << " of its advance "
                    << previous->m_advance;
            }
            previous = note.get();
        }
        EXPECT_EQ(graces, 4);
    }
}

// Set at its tightest, a main note keeps a gap (half a blank) before the
// next note unless that stands three pitch steps or more below it, clear
// of its head: then the two stand closer by that gap. A note that high
// above keeps the gap, for its stem hangs down from its head's left edge
// past the head before it.
TEST_F(BarLayoutTest, AtItsTightestANoteKeepsAGapOnlyBeforeANoteNearItsPitch) {
    const int gap = surface.GetTextExtent(" ").cx / 2;
    ASSERT_GT(gap, 0);
    // The distance from a note of the first pitch to the next, of the
    // second, in a bar of three quavers set at its tightest.
    const auto distance = [&](int first, int second) {
        bar->m_notes.RemoveAll();
        const CNote* a = Add(first, 8);
        const CNote* b = Add(second, 8);
        Add(first, 8);
        bar->m_rect.right = 0;
        LayOut();
        bar->m_rect.right = bar->m_spacing.Minimum();
        LayOut();
        return Head(b).x - Head(a).x;
    };
    struct Case {
        int first, second;
        bool apart;
    };
    const Case cases[] = {{6, 8, false}, {8, 6, false}, {6, 9, false}, {9, 6, true}, {4, 11, false}, {11, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " to " << c.second);
        EXPECT_EQ(distance(c.first, c.second), distance(c.first, c.first) - (c.apart ? gap : 0));
    }
}

TEST_F(BarLayoutTest, VariationFlagsComeFromMarksAndThePreviousBar) {
    CNote* note = Add(6, 16);
    note->m_markWord = 0x1 | CNote::kMarkOpenEnd;
    LayOut();
    EXPECT_TRUE(bar->m_flags & CBar::kFlagVariationThrough);
    EXPECT_FALSE(bar->m_flags & CBar::kFlagVariationEnds);

    auto next = std::make_unique<CBar>(&staff, kBarWidth, 0, 2 * kBarWidth, -250, 0x2, 0);
    CBar* second = next.get();
    staff.AddBar(std::move(next));
    second->LayoutNotes(surface, kBaseY, kHeight, graceLengths);
    EXPECT_TRUE(second->m_flags & CBar::kFlagVariationThrough);
}

TEST_F(BarLayoutTest, DurationSpacingSpreadsTheRoomOverTheFilledTicks) {
    CNote* a = Add(6, 8);
    CNote* b = Add(8, 16);
    bar->LayoutNotes(surface, kBaseY, kHeight, graceLengths, true);
    const int s = surface.GetTextExtent(" ").cx;
    const int head = surface.GetTextExtent("?").cx;
    EXPECT_EQ(a->m_advance, head + 3 * s);  // an eighth adds three spaces
    EXPECT_EQ(b->m_advance, head + 4 * s);
    const int room = kBarWidth - bar->m_firstNoteX - bar->m_endMargin;
    EXPECT_FLOAT_EQ(bar->m_tickSpacing, static_cast<float>(room) / 24.0f);
    EXPECT_EQ(Head(b).x, bar->m_firstNoteX + static_cast<int>(8 * bar->m_tickSpacing));
}

TEST(KeySharpensTest, SharpsFollowTheOrderOfKeys) {
    EXPECT_FALSE(BarNoteLayout::KeySharpens(0, 10));
    EXPECT_TRUE(BarNoteLayout::KeySharpens(1, 10));
    EXPECT_FALSE(BarNoteLayout::KeySharpens(1, 7));
    EXPECT_TRUE(BarNoteLayout::KeySharpens(2, 7));
    EXPECT_TRUE(BarNoteLayout::KeySharpens(7, 6));
    EXPECT_FALSE(BarNoteLayout::KeySharpens(6, 6));
}

}  // namespace
}  // namespace vantra

// Notes of aligned bars (a drum part under the pipes) that sound together
// stand one above the other, each bar keeping the room its own glyphs need.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/layout/AlignedNoteSpacing.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr int kHeight = 200;
constexpr int kBaseY = -200;
constexpr int kBarWidth = 2000;
constexpr int kRight = 7;
constexpr int kLeft = 5;
constexpr int kLowA = 5;
constexpr int kHighG = 11;  // a gracenote the key of D leaves plain

// A pipe bar and a drum bar of one width in 2/4, on a recording surface
// whose symbol glyphs have chosen widths (a blank 60, a gracenote 100).
class AlignedNoteSpacingTest : public ::testing::Test {
protected:
    AlignedNoteSpacingTest() {
        LogFont font;
        font.height = -kHeight;
        font.faceName = "VantraSymbols";
        surface.SelectFont(font);
        surface.SetSymbolWidth(U' ', 0.3);
        surface.SetSymbolWidth(U'J', 0.5);
        surface.SetSymbolWidth(U'I', 0.5);
        pipes.m_kind = CStaff::kKindPipe;
        drums.m_kind = CStaff::kKindDrum;
        pipeBar = MakeBar(pipes);
        drumBar = MakeBar(drums);
    }

    static CBar* MakeBar(CStaff& staff) {
        staff.m_key = 2;
        staff.m_rect = Rect(0, 0, kBarWidth, -250);
        auto owned = std::make_unique<CBar>(&staff, 0, 0, kBarWidth, -250, 0x2, 0);
        CBar* bar = owned.get();
        bar->SetTimeSignature(2, 4);
        bar->m_firstNoteX = 50;
        bar->m_endMargin = 30;
        staff.AddBar(std::move(owned));
        return bar;
    }

    static CNote* Add(CBar* bar, int pitch, int duration) {
        auto note =
            std::make_unique<CNote>(static_cast<uint8_t>(pitch), static_cast<uint16_t>(duration), bar);
        CNote* raw = note.get();
        bar->AddNote(std::move(note));
        return raw;
    }
    // Main notes of the given durations, each after `graces` gracenotes.
    static std::vector<CNote*> Notes(CBar* bar, std::vector<int> durations, int graces, int pitch) {
        std::vector<CNote*> mains;
        for (int duration : durations) {
            for (int g = 0; g < graces; ++g) Add(bar, kHighG, 1);
            mains.push_back(Add(bar, pitch, duration));
        }
        return mains;
    }

    void LayOut() {
        for (CBar* bar : {pipeBar, drumBar}) bar->LayoutNotes(surface, kBaseY, kHeight, graceLengths);
    }
    bool Align() {
        const std::array<CBar*, 2> column{pipeBar, drumBar};
        return AlignedNoteSpacing::Align(column);
    }
    static int X(const CNote* note) { return note->m_layoutPoints[0].x; }
    // Each pipe quaver stands above the tap it sounds with.
    static void ExpectOneAboveTheOther(const std::vector<CNote*>& melody, const std::vector<CNote*>& taps) {
        for (size_t i = 0; i < melody.size(); ++i) EXPECT_EQ(X(taps[i]), X(melody[i])) << "quaver " << i;
    }
    // Each gracenote of the bar that leads into a head, with that head.
    static std::vector<std::pair<const CNote*, const CNote*>> GraceEnds(const CBar* bar) {
        std::vector<std::pair<const CNote*, const CNote*>> ends;
        const CNote* previous = nullptr;
        for (const auto& note : bar->m_notes) {
            if (previous != nullptr && previous->IsGraceNote() && !note->IsGraceNote()) {
                ends.emplace_back(previous, note.get());
            }
            previous = note.get();
        }
        return ends;
    }

    // Both bars width wide, emptied and filled with four quavers: the
    // pipes' first and third after a doubling's three gracenotes, the
    // drums' second and fourth after a drag; the main notes of each.
    void FillCrowdedColumn(int width, std::vector<CNote*>& melody, std::vector<CNote*>& taps) {
        pipeBar->m_notes.RemoveAll();
        drumBar->m_notes.RemoveAll();
        for (CBar* bar : {pipeBar, drumBar}) {
            bar->m_rect.right = width;
            bar->m_staff->m_rect.right = width;
        }
        melody.clear();
        taps.clear();
        for (int beat = 0; beat < 4; ++beat) {
            melody.push_back(Notes(pipeBar, {8}, beat % 2 == 0 ? 3 : 0, kLowA)[0]);
            taps.push_back(Notes(drumBar, {8}, beat % 2 == 1 ? 2 : 0, kRight)[0]);
        }
    }

    RecordingSurface surface;
    CStaff pipes;
    CStaff drums;
    CBar* pipeBar = nullptr;
    CBar* drumBar = nullptr;
    std::array<int, 16> graceLengths{};
};

// Embellished pipe quavers and plain drum quavers sound on the same beats:
// laid out alone, each drum tap stands left of its pipe note; aligned, they
// stand one above the other and the gracenotes keep their place before
// their pipe notes.
TEST_F(AlignedNoteSpacingTest, NotesSoundingTogetherStandOneAboveTheOther) {
    const std::vector<CNote*> melody = Notes(pipeBar, {8, 8, 8, 8}, 2, kLowA);
    const std::vector<CNote*> taps = Notes(drumBar, {8, 8, 8, 8}, 0, kRight);
    LayOut();
    ASSERT_LT(X(taps[0]), X(melody[0])) << "the pipe note's gracenotes push it right";
    const CNote* grace = pipeBar->m_notes.GetHead();
    const int graceLead = X(melody[0]) - X(grace);
    ASSERT_TRUE(Align());
    for (size_t i = 0; i < melody.size(); ++i) EXPECT_EQ(X(taps[i]), X(melody[i])) << "beat " << i;
    EXPECT_EQ(X(melody[0]) - X(grace), graceLead) << "a gracenote goes with its note";
    EXPECT_LE(X(melody.back()), kBarWidth - pipeBar->m_endMargin) << "the notes stay inside the bar";
    for (size_t i = 1; i < taps.size(); ++i) {
        // A head's hit rectangle starts a blank (60) before it.
        EXPECT_EQ(taps[i]->m_rect.left, drumBar->m_rect.left + X(taps[i]) - 60) << "tap " << i;
        EXPECT_EQ(taps[i - 1]->m_rect.right, taps[i]->m_rect.left) << "tap " << i;
    }
}

// A drum roll of semiquavers under pipe quavers: each quaver stands above
// the tap it sounds with, the taps between stand between, in time order,
// and no two taps come closer than a tap's own width.
TEST_F(AlignedNoteSpacingTest, TapsBetweenPipeNotesStandBetweenThemInTimeOrder) {
    const std::vector<CNote*> melody = Notes(pipeBar, {8, 8, 8, 8}, 1, kLowA);
    std::vector<CNote*> taps = Notes(drumBar, {4, 4, 4, 4, 4, 4, 4, 4}, 0, kLeft);
    LayOut();
    ASSERT_TRUE(Align());
    for (size_t i = 0; i < melody.size(); ++i) EXPECT_EQ(X(taps[2 * i]), X(melody[i])) << "quaver " << i;
    for (size_t i = 1; i < taps.size(); ++i) {
        EXPECT_GE(X(taps[i]) - X(taps[i - 1]), taps[i - 1]->m_advance) << "tap " << i;
    }
    for (size_t i = 0; i + 1 < melody.size(); ++i) {
        EXPECT_GT(X(taps[2 * i + 1]), X(melody[i]));
        EXPECT_LT(X(taps[2 * i + 1]), X(melody[i + 1]));
    }
}

// What keeps a bar's own layout: a single bar with notes, a bar spaced by
// hand, and a column whose notes need more than its width.
TEST_F(AlignedNoteSpacingTest, BarsThatCannotShareASpacingKeepTheirOwn) {
    struct Case {
        const char* name;
        void (*prepare)(CBar& pipe, CBar& drum);
    };
    const Case cases[] = {
        {"drum bar empty", [](CBar&, CBar& drum) { drum.m_notes.RemoveAll(); }},
        {"spacing set by hand", [](CBar&, CBar& drum) { drum.m_noteSpacing = 3.0f; }},
        {"too full",
         [](CBar& pipe, CBar& drum) {
             for (CBar* bar : {&pipe, &drum}) {
                 bar->m_rect.right = 200;
                 bar->m_staff->m_rect.right = 200;
             }
         }},
    };
    for (const Case& c : cases) {
        pipeBar->m_notes.RemoveAll();
        drumBar->m_notes.RemoveAll();
        pipeBar->m_noteSpacing = drumBar->m_noteSpacing = 0.0f;
        Notes(pipeBar, {8, 8, 8, 8}, 2, kLowA);
        Notes(drumBar, {8, 8, 8, 8}, 0, kRight);
        c.prepare(*pipeBar, *drumBar);
        LayOut();
        std::vector<int> before;
        for (CBar* bar : {pipeBar, drumBar}) {
            for (const auto& note : bar->m_notes) before.push_back(X(note.get()));
        }
        EXPECT_FALSE(Align()) << c.name;
        std::vector<int> after;
        for (CBar* bar : {pipeBar, drumBar}) {
            for (const auto& note : bar->m_notes) after.push_back(X(note.get()));
        }
        EXPECT_EQ(after, before) << c.name;
    }
}

// Pipe notes with doublings on the first and third quavers, drum taps with
// drags on the second and fourth: each bar fits its width alone, the two
// together need more room than their own widths give. The column closes
// its notes up toward their tight widths and still stands the notes that
// sound together one above the other, inside the bar, their gracenotes
// before them and no head on another; a drag never closes up on the tap
// before it. A column too full for that even taking half the room before
// the bar line keeps each bar's own spacing.
TEST_F(AlignedNoteSpacingTest, AColumnTooFullForItsOwnWidthsClosesUpAndStaysAligned) {
    for (const int width : {1300, 1200}) {
        SCOPED_TRACE(width);
        std::vector<CNote*> melody;
        std::vector<CNote*> taps;
        FillCrowdedColumn(width, melody, taps);
        LayOut();
        ASSERT_NE(X(taps[0]), X(melody[0])) << "laid out alone, the taps stand elsewhere";
        const bool aligned = Align();
        if (width == 1300) { ASSERT_TRUE(aligned); }
        if (aligned) {
            for (size_t i = 0; i < melody.size(); ++i) EXPECT_EQ(X(taps[i]), X(melody[i])) << "quaver " << i;
        }
        for (CBar* bar : {pipeBar, drumBar}) {
            EXPECT_LE(X(bar->m_notes.GetTail()), width - bar->m_endMargin / 2) << "the notes stay inside the bar";
            const CNote* previous = nullptr;
            for (const auto& note : bar->m_notes) {
                if (previous != nullptr) {
                    // Closed up by at most a fifth of the tight width: the
                    // gaps between the ink give it; a tap before a drag
                    // keeps its tight width, the drag clear of its head.
                    const bool holds = bar == drumBar && !previous->IsGraceNote() && note->IsGraceNote();
                    EXPECT_GE(X(note.get()) - X(previous),
                              holds ? previous->m_tightAdvance : previous->m_tightAdvance * 4 / 5)
                        << "note at " << X(note.get()) << " after " << X(previous);
                }
                previous = note.get();
            }
        }
    }
}

// A full column at a line's start: the pipes' doublings fall on the first
// and third quavers, the drums' drags on the second and fourth, after a
// clef, key and time that may close up. Closing up, the column closes the
// header and the room before the bar line with its notes, as a bar's own
// layout closes them, and every gracenote that leads into a head keeps its
// tight advance, the hair of white before that head; the notes that sound
// together stand one above the other.
TEST_F(AlignedNoteSpacingTest, AFullColumnClosesItsHeaderBeforeTheHairBeforeAHead) {
    for (const int width : {1700, 1600, 1500, 1400, 1350}) {
        SCOPED_TRACE(width);
        std::vector<CNote*> melody;
        std::vector<CNote*> taps;
        FillCrowdedColumn(width, melody, taps);
        for (CBar* bar : {pipeBar, drumBar}) {
            bar->m_firstNoteX = 300;
            bar->m_leadSlack = 200;
            bar->m_endSlack = 20;
        }
        LayOut();
        ASSERT_TRUE(Align());
        ExpectOneAboveTheOther(melody, taps);
        int hairs = 0;
        for (CBar* bar : {pipeBar, drumBar}) {
            for (const auto& [grace, head] : GraceEnds(bar)) {
                ++hairs;
                EXPECT_GE(X(head) - X(grace), grace->m_tightAdvance) << "the gracenote before the head at " << X(head);
            }
            EXPECT_LT(bar->m_leadKeep, 1.0f) << "the header closes up";
        }
        EXPECT_EQ(hairs, 4);
    }
}

// The same full column, the drums' taps accented: the accent over a tap
// stands at the height of the drag's stems and reaches a little left of
// the head. While the column can give it, the drag before an accented tap
// closes up no further than its own advance, its stems clear of the
// accent, the other notes closing up the further; a column too full for
// that keeps the hair before every head first. A drag before a plain tap
// gives its room up with the other notes. Every note still stands above
// or under the one it sounds with.
TEST_F(AlignedNoteSpacingTest, ADragBeforeAnAccentedTapKeepsClearOfTheAccentWhileTheColumnCanGiveIt) {
    struct Case {
        int width;
        bool accented;
        bool clearOfAccent;  // the drag stands its own advance before the tap
    };
    for (const Case c : {Case{1500, true, true}, Case{1400, true, true}, Case{1350, true, true},
                         Case{1300, true, false}, Case{1400, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.width << (c.accented ? " accented" : " plain"));
        std::vector<CNote*> melody;
        std::vector<CNote*> taps;
        FillCrowdedColumn(c.width, melody, taps);
        for (CNote* tap : taps) tap->SetAccentBits(c.accented ? 2 : 0);
        LayOut();
        ASSERT_TRUE(Align());
        ExpectOneAboveTheOther(melody, taps);
        int drags = 0;
        for (CBar* bar : {pipeBar, drumBar}) {
            for (const auto& [grace, head] : GraceEnds(bar)) {
                const int gap = X(head) - X(grace);
                EXPECT_GE(gap, grace->m_tightAdvance) << "the hair before the head at " << X(head);
                if (bar != drumBar) continue;
                ++drags;
                ASSERT_LT(grace->m_tightAdvance, grace->m_advance);
                EXPECT_EQ(gap >= grace->m_advance, c.clearOfAccent)
                    << "the drag before the tap at " << X(head) << ": " << gap << " of its advance " << grace->m_advance;
            }
        }
        EXPECT_EQ(drags, 2);
        // A column that gave the accents' room up tells its bars how much
        // more of their width it needed; laid out that much wider, it keeps
        // the room.
        for (const CBar* bar : {pipeBar, drumBar}) {
            EXPECT_EQ(bar->m_alignedNeed > 1.0f, c.accented && !c.clearOfAccent) << bar->m_alignedNeed;
        }
        if (drumBar->m_alignedNeed <= 1.0f) continue;
        const int wider = static_cast<int>(std::ceil(drumBar->m_alignedNeed * static_cast<float>(c.width)));
        FillCrowdedColumn(wider, melody, taps);
        for (CNote* tap : taps) tap->SetAccentBits(2);
        LayOut();
        ASSERT_TRUE(Align());
        EXPECT_EQ(drumBar->m_alignedNeed, 1.0f) << "at " << wider;
        for (const auto& [grace, head] : GraceEnds(drumBar)) {
            EXPECT_GE(X(head) - X(grace), grace->m_advance) << "the drag before the tap at " << X(head) << " of " << wider;
        }
    }
}

}  // namespace
}  // namespace vantra

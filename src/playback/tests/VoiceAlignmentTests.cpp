#include <gtest/gtest.h>

#include "platform/ScriptedUiServices.h"
#include "playback/CAudioStream.h"
#include "playback/CBeatBlock.h"
#include "playback/SteppedPlayback.h"
#include "playback/tests/TestLibrary.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

// Schedules a request and describes the blocks each voice got: one field
// per block index, the notes' labels separated by commas, "r<ticks>" for
// a rest the scheduler made, "-" for a block the voice does not have.
class VoiceAlignmentTest : public ::testing::Test {
protected:
    VoiceAlignmentTest() {
        m_env.sampleLibrary = test::WriteSmallLibrary(m_folder);
        m_env.ui = &m_ui;
    }

    void Schedule(PlaybackRequest request) {
        m_playback = std::make_unique<SteppedPlayback>(m_env, std::move(request), m_controls);
        ASSERT_TRUE(m_playback->Start());
        for (int i = 0; i < 100 && Services().GetBlockCount() == 0 && m_playback->Thread().GetState() != kPlayStop;
             ++i) {
            ASSERT_TRUE(m_playback->Step());
        }
        ASSERT_GT(Services().GetBlockCount(), 0);
    }

    CAudioStreamServices& Services() { return m_playback->Thread().Services(); }

    std::string Blocks(int voice) {
        std::string text;
        for (int n = 0; n < Services().GetBlockCount(); ++n) {
            if (n > 0) text += " | ";
            const CBeatBlock* block = Services().GetBeatBlock(voice, n);
            if (!block) {
                text += "-";
                continue;
            }
            std::string field;
            for (const auto& entry : block->Entries()) {
                if (!field.empty()) field += ",";
                const CNote* note = entry->m_note;
                field += note->m_text.empty() && note->IsRest() ? "r" + std::to_string(note->m_duration) : test::Label(note);
            }
            text += field;
        }
        return text;
    }

    // A drum staff played with the staff before it, as its second part.
    static CStaff& AddDrumsUnder(test::TestScore& score) {
        CStaff& drums = score.AddStaff(CStaff::kKindDrum);
        drums.m_flags |= CStaff::kFlagContinuesGroup;
        drums.SetPartIndex(1);
        return drums;
    }

    // A part group of two staffs on one line: bars of the first part, then
    // bars of the second.
    static void AddGroupLine(test::TestScore& score, int firstBars, int secondBars) {
        score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
        score.AddBars(firstBars);
        CStaff& second = score.AddStaff();
        second.m_flags |= CStaff::kFlagContinuesGroup;
        second.SetPartIndex(1);
        score.AddBars(secondBars, 7);
    }

    test::TempFolder m_folder;
    ScriptedUiServices m_ui;
    PlaybackEnvironment m_env;
    FixedSoundControls m_controls;
    std::unique_ptr<SteppedPlayback> m_playback;
};

TEST_F(VoiceAlignmentTest, AFurtherPartThatBeginsMidBeatGetsARestForTheStartOfTheBeat) {
    test::TestScore score;
    score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
    score.AddBars(1);
    CStaff& second = score.AddStaff();
    second.m_flags |= CStaff::kFlagContinuesGroup;
    second.SetPartIndex(1);
    score.AddBar();
    // The second part's own pickup, the second half of beat 1, kept off the
    // beat by hand (a bar a beat full or more has its beat at its first note).
    score.AddNote(7, 8, false).SetBeatForcedOff(true);
    score.AddNote(7, 16);
    PlaybackRequest request;
    request.scores.push_back(score.Copy());
    Schedule(std::move(request));
    EXPECT_EQ(Blocks(0), "1.1 | 1.2");
    EXPECT_EQ(Blocks(1), "r8,2.1 | 2.2");
    EXPECT_EQ(Services().GetBeatBlock(1, 0)->GetMissingLength(), 0);
    EXPECT_TRUE(Services().GetBeatBlock(1, 0)->GetFirstNoteBeat()->m_note->IsMarked());
    // Both voices' first beats last equally long (each note's bytes are
    // rounded to whole frames on its own).
    ASSERT_EQ(Services().GetStreamCount(), 2);
    EXPECT_NEAR(Services().GetStream(1)->ComputeBlockLength(0), Services().GetStream(0)->ComputeBlockLength(0), 4);
}

// A drum part under a pipe tune with a quaver pickup and gracenotes before
// its notes: the drums' pickup lasts as long as the pipes' (no rest for a
// beat the pipes do not play) and every beat of both parts lasts as long,
// the gracenotes taking their time from their beat, so the parts never
// drift apart. A part played alone keeps its gracenotes' own time.
TEST_F(VoiceAlignmentTest, DrumsUnderPipesWithAPickupKeepBeatForBeat) {
    const auto pipeBar = [](test::TestScore& score) {
        score.AddBar();
        score.AddNote(9, CNote::kGraceDuration, false);
        score.AddNote(5, 16);
        score.AddNote(9, CNote::kGraceDuration, false);
        score.AddNote(6, 8);
        score.AddNote(7, 8, false);
    };
    test::TestScore score;
    score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
    score.AddBar();
    score.AddNote(9, CNote::kGraceDuration, false);
    score.AddNote(5, 8, false);  // the pickup: the second half of a beat
    for (int b = 0; b < 3; ++b) pipeBar(score);
    AddDrumsUnder(score);
    score.AddBar();
    score.AddNote(5, 8, false);
    for (int b = 0; b < 3; ++b) {
        score.AddBar();
        score.AddNote(5, 16);
        score.AddNote(5, 8);
        score.AddNote(5, 8, false);
    }
    PlaybackRequest request;
    request.scores.push_back(score.Copy());
    Schedule(std::move(request));
    EXPECT_EQ(Blocks(1).substr(0, 3), "5.1") << Blocks(1);
    ASSERT_EQ(Services().GetStreamCount(), 2);
    const int beat = Services().GetStream(1)->ComputeBlockLength(1);
    for (int n = 0; n < Services().GetBlockCount(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(Services().GetStream(0)->ComputeBlockLength(n), Services().GetStream(1)->ComputeBlockLength(n), 4);
    }
    EXPECT_LT(Services().GetStream(0)->ComputeBlockLength(0), beat * 3 / 4) << "the pickup is not made a whole beat";

    // The pipes alone: a beat with a gracenote lasts longer than one without.
    test::TestScore alone;
    alone.AddStaff();
    pipeBar(alone);
    alone.AddBars(1);
    PlaybackRequest solo;
    solo.scores.push_back(alone.Copy());
    Schedule(std::move(solo));
    ASSERT_EQ(Services().GetStreamCount(), 1);
    // Each beat starts at the gracenote before its first note, as timed.
    ASSERT_EQ(Blocks(0), "1.1,1.2 | 1.3,1.4,1.5 | 2.1 | 2.2");
    EXPECT_GT(Services().GetStream(0)->ComputeBlockLength(1), Services().GetStream(0)->ComputeBlockLength(3));
}

// A pipe line laid out as the program lays it out: each beat marked at the
// first gracenote of its first note, a pickup of a gracenote and a quaver,
// three bars of dotted pairs with gracenotes; drums under it typed in
// several ways. The pipes keep the blocks they have alone, and the drums'
// bars begin where the pipes' bars begin whatever the drums do: a short bar
// ends with a rest, an empty bar is rests, an overfull bar loses its last
// tap. Block for block both parts last equally long.
TEST_F(VoiceAlignmentTest, DrumBarsKeepToThePipeBarsAboveThem) {
    struct DrumCase {
        const char* name;
        std::vector<std::vector<std::pair<int, bool>>> bars;  // ticks (1: gracenote) and beat mark per note
        const char* blocks;
    };
    const std::vector<std::pair<int, bool>> full = {{8, true}, {8, false}, {8, true}, {8, false}};
    const DrumCase cases[] = {
        {"taps as long as the pipes", {{{8, false}}, full, full, full},
         "5.1 | 6.1,6.2 | 6.3,6.4 | 7.1,7.2 | 7.3,7.4 | 8.1,8.2 | 8.3,8.4"},
        {"a flam marked on the downbeat", {{{8, false}}, {{1, true}, {8, false}, {8, false}, {8, true}, {8, false}}, full, full},
         "5.1 | 6.1,6.2,6.3 | 6.4,6.5 | 7.1,7.2 | 7.3,7.4 | 8.1,8.2 | 8.3,8.4"},
        {"a bar a semiquaver short", {{{8, false}}, full, {{8, true}, {8, false}, {8, true}, {4, false}}, full},
         "5.1 | 6.1,6.2 | 6.3,6.4 | 7.1,7.2 | 7.3,7.4,r4 | 8.1,8.2 | 8.3,8.4"},
        {"an overfull bar", {{{8, false}}, full, {{8, true}, {8, false}, {8, true}, {8, false}, {8, false}}, full},
         "5.1 | 6.1,6.2 | 6.3,6.4 | 7.1,7.2 | 7.3,7.4 | 8.1,8.2 | 8.3,8.4"},
        {"an empty bar", {{{8, false}}, full, {}, full}, "5.1 | 6.1,6.2 | 6.3,6.4 | r16 | r16 | 8.1,8.2 | 8.3,8.4"},
        {"no pickup", {{}, full, full, full}, "r16 | 6.1,6.2 | 6.3,6.4 | 7.1,7.2 | 7.3,7.4 | 8.1,8.2 | 8.3,8.4"},
    };
    for (const DrumCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestScore score;
        score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
        score.AddBar();
        score.AddNote(9, CNote::kGraceDuration, false);
        score.AddNote(5, 8, false);
        for (int b = 0; b < 3; ++b) {
            score.AddBar();
            for (const int pitch : {6, 7}) {
                score.AddNote(9, CNote::kGraceDuration, true);
                score.AddNote(pitch, 12, false).m_flags |= 1;  // dotted
                score.AddNote(pitch - 1, 4, false);
            }
        }
        AddDrumsUnder(score);
        for (const auto& bar : c.bars) {
            score.AddBar();
            for (const auto& [ticks, marked] : bar) score.AddNote(ticks == 1 ? 7 : 5, ticks, marked);
        }
        PlaybackRequest request;
        request.scores.push_back(score.Copy());
        Schedule(std::move(request));
        EXPECT_EQ(Blocks(0), "1.1,1.2 | 2.1,2.2,2.3 | 2.4,2.5,2.6 | 3.1,3.2,3.3 | 3.4,3.5,3.6 | 4.1,4.2,4.3 | 4.4,4.5,4.6");
        EXPECT_EQ(Blocks(1), c.blocks);
        ASSERT_EQ(Services().GetStreamCount(), 2);
        for (int n = 0; n + 1 < Services().GetBlockCount(); ++n) {
            EXPECT_EQ(std::abs(Services().GetStream(1)->ComputeBlockLength(n)), Services().GetStream(0)->ComputeBlockLength(n))
                << "block " << n;
        }
        m_playback.reset();
    }
}

// Parts played together: the pipes play as they would alone, gracenotes
// taking their own time, and a drum note that sounds with a pipe note
// begins with that note's gracenotes.
TEST_F(VoiceAlignmentTest, DrumNotesBeginWithThePipeNotesTheySoundWith) {
    test::TestScore score;
    score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
    score.AddBar();
    score.AddNote(5, 8);
    score.AddNote(9, CNote::kGraceDuration, false);
    score.AddNote(8, CNote::kGraceDuration, false);
    score.AddNote(6, 8, false);
    score.AddNote(7);
    AddDrumsUnder(score);
    score.AddBar();
    score.AddNote(5, 8);
    score.AddNote(7, 8, false);
    score.AddNote(5);
    PlaybackRequest request;
    request.scores.push_back(score.Copy());
    Schedule(std::move(request));
    ASSERT_EQ(Blocks(0), "1.1,1.2,1.3,1.4 | 1.5");
    ASSERT_EQ(Blocks(1), "2.1,2.2 | 2.3");
    ASSERT_EQ(Services().GetStreamCount(), 2);
    CAudioStream& pipes = *Services().GetStream(0);
    CAudioStream& drumStream = *Services().GetStream(1);
    const int beat = drumStream.ComputeBlockLength(0);
    const auto& lead = Services().GetBeatBlock(0, 0)->Entries();
    const auto& taps = Services().GetBeatBlock(1, 0)->Entries();
    EXPECT_EQ(beat, pipes.ComputeBlockLength(0));
    EXPECT_EQ(taps[0]->m_byteLength, lead[0]->m_byteLength) << "the second tap comes with the gracenotes of the second pipe note";
    EXPECT_EQ(taps[1]->m_byteLength, lead[1]->m_byteLength + lead[2]->m_byteLength + lead[3]->m_byteLength);
    // Alone, the pipes' beat with gracenotes is longer than the one without.
    EXPECT_GT(pipes.ComputeBlockLength(0), pipes.ComputeBlockLength(1));
}

// At a strict tempo every beat lasts a beat, but a beat its notes do not
// fill (a pickup) lasts only the part they take.
TEST_F(VoiceAlignmentTest, APickupLastsItsPartOfABeatAtAStrictTempo) {
    test::TestScore score;
    score.AddStaff();
    score.AddBar();
    score.AddNote(9, CNote::kGraceDuration, false);
    score.AddNote(5, 8, false);
    score.AddBars(2);
    PlaybackRequest request;
    request.scores.push_back(score.Copy());
    request.options.strictTempo = true;
    Schedule(std::move(request));
    ASSERT_EQ(Blocks(0), "1.1,1.2 | 2.1 | 2.2 | 3.1 | 3.2");
    CAudioStream& stream = *Services().GetStream(0);
    EXPECT_NEAR(stream.ComputeBlockLength(0), stream.ComputeBlockLength(1) / 2, 4);
}

// A band's part of two lines between repeat signs, drums under the pipes on
// each line, the second drum line with notes or still empty: the part is
// played twice, line 1 and line 2 each time, never line 1 three times.
TEST_F(VoiceAlignmentTest, ARepeatOverTwoLinesOfAGroupPlaysEachLineTwice) {
    for (const bool emptyDrums : {false, true}) {
        SCOPED_TRACE(emptyDrums ? "empty second drum line" : "drums on both lines");
        test::TestScore score;
        score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;  // bars 1 to 3
        score.AddBar(CBar::kBarLineLeftRepeat);
        score.AddBars(2);
        AddDrumsUnder(score);  // bars 4 to 6
        score.AddBar(CBar::kBarLineLeftRepeat);
        score.AddBars(2, 3);
        score.AddStaff().m_flags |= CStaff::kFlagContinuedByNext;  // bars 7 and 8
        score.AddBars(1, 6);
        score.AddBar(CBar::kBarLineRightRepeat);
        score.AddNote(6);
        score.AddNote(6);
        AddDrumsUnder(score);  // bars 9 and 10
        score.AddBar();
        if (!emptyDrums) score.AddNote(3), score.AddNote(3);
        score.AddBar(CBar::kBarLineRightRepeat);
        if (!emptyDrums) score.AddNote(3), score.AddNote(3);
        PlaybackRequest request;
        request.scores.push_back(score.Copy());
        m_playback = std::make_unique<SteppedPlayback>(m_env, std::move(request), m_controls);
        ASSERT_TRUE(m_playback->Start());
        for (int i = 0; i < 10000 && m_playback->Thread().GetState() != kPlayStop; ++i) ASSERT_TRUE(m_playback->Step());
        const std::string pipes = "2.1 | 2.2 | 3.1 | 3.2 | 7.1 | 7.2 | 8.1 | 8.2";
        EXPECT_EQ(Blocks(0), pipes + " | " + pipes);
        const std::string drumsLine1 = "5.1 | 5.2 | 6.1 | 6.2";
        if (emptyDrums) {
            EXPECT_EQ(Blocks(1), drumsLine1 + " | r16 | r16 | r16 | r16 | " + drumsLine1 + " | - | - | - | -");
        } else {
            const std::string drums = drumsLine1 + " | 9.1 | 9.2 | 10.1 | 10.2";
            EXPECT_EQ(Blocks(1), drums + " | " + drums);
        }
        m_playback.reset();
    }
}

// A band line whose drums hold a roll-in: the pipes' bars given (ticks of
// each note, an empty list for a bar with nothing to play), and each drum
// part's bars under them.
std::unique_ptr<test::TestScore> BandLine(const std::vector<std::vector<int>>& pipes,
                                          const std::vector<std::vector<std::vector<int>>>& drumParts) {
    auto score = std::make_unique<test::TestScore>();
    score->AddStaff().m_flags |= CStaff::kFlagContinuedByNext;
    const auto addBars = [&](const std::vector<std::vector<int>>& bars, int pitch) {
        for (const auto& bar : bars) {
            score->AddBar();
            for (const int ticks : bar) score->AddNote(pitch, ticks, false);
        }
    };
    addBars(pipes, 5);
    for (std::size_t part = 0; part < drumParts.size(); ++part) {
        CStaff& drums = score->AddStaff(CStaff::kKindDrum);
        drums.m_flags |= CStaff::kFlagContinuesGroup;
        if (part + 1 < drumParts.size()) drums.m_flags |= CStaff::kFlagContinuedByNext;
        drums.SetPartIndex(static_cast<int>(part) + 1);
        addBars(drumParts[part], 7);
    }
    return score;
}

// The drummers' roll-in, in the drum bars before the pipes' first bar with
// notes (under their opening bar, or in a bar put at the drums' head): it
// sounds before the pipes' first note, which waits for it, and ends where
// the pipes begin, as a pickup ends on the downbeat: its first block holds
// the part of a beat, then its whole beats; a shorter part's roll-in ends
// with the longest. The pipes rest invisibly (their drones are silent too),
// and every part's blocks last as long as the pipes'. (Before, the roll-in
// was never heard: the drums began with bar 1 at the start.)
TEST_F(VoiceAlignmentTest, ADrumRollInSoundsBeforeThePipesWhichWaitForIt) {
    const std::vector<int> crotchets = {16, 16};
    struct RollInCase {
        const char* name;
        std::vector<std::vector<int>> pipes;
        std::vector<std::vector<std::vector<int>>> drums;
        const char* pipeBlocks;
        std::vector<const char*> drumBlocks;
        int rollInTicks;
    };
    const RollInCase cases[] = {
        {"two semiquavers under the opening bar", {{}, crotchets, crotchets},
         {{{4, 4}, crotchets, crotchets}}, "r8 | 2.1 | 2.2 | 3.1 | 3.2", {"4.1,4.2 | 5.1 | 5.2 | 6.1 | 6.2"}, 8},
        {"a rolled crotchet and two quavers, two whole beats", {{}, crotchets},
         {{{16, 8, 8}, crotchets}}, "r16 | r16 | 2.1 | 2.2", {"3.1 | 3.2,3.3 | 4.1 | 4.2"}, 32},
        {"a beat and a half: the crotchet runs over the beat", {{}, crotchets},
         {{{16, 8}, crotchets}}, "r8 | r16 | 2.1 | 2.2", {"3.1 | 3.1,3.2 | 4.1 | 4.2"}, 24},
        {"a bar put at the drums' head before the opening bar", {{}, {}, crotchets},
         {{{8, 4}, {4}, crotchets}}, "r16 | 3.1 | 3.2", {"4.1,4.2,5.1 | 6.1 | 6.2"}, 16},
        {"a snare and a bass drum: the shorter roll-in ends with the longer", {{}, crotchets},
         {{{4, 4}, crotchets}, {{16}, crotchets}}, "r16 | 2.1 | 2.2", {"r8,3.1,3.2 | 4.1 | 4.2", "5.1 | 6.1 | 6.2"}, 16},
        {"a flam before the roll-in's tap", {{}, crotchets},
         {{{1, 8}, crotchets}}, "r8 | 2.1 | 2.2", {"3.1,3.2 | 4.1 | 4.2"}, 8},
        {"under the pipes' pickup", {{}, {8}, crotchets},
         {{{4, 4}, {8}, crotchets}}, "r8 | 2.1 | 3.1 | 3.2", {"4.1,4.2 | 5.1 | 6.1 | 6.2"}, 8},
    };
    for (const RollInCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto score = BandLine(c.pipes, c.drums);
        PlaybackRequest request;
        request.scores.push_back(score->Copy());
        Schedule(std::move(request));
        EXPECT_EQ(Blocks(0), c.pipeBlocks);
        for (std::size_t part = 0; part < c.drumBlocks.size(); ++part) {
            EXPECT_EQ(Blocks(static_cast<int>(part) + 1), c.drumBlocks[part]) << "drum part " << part + 1;
        }
        const CNoteBeat* rest = Services().GetBeatBlock(0, 0)->GetFirstNoteBeat();
        ASSERT_NE(rest, nullptr);
        EXPECT_TRUE(rest->m_note->IsInvisible()) << "the pipes' drones wait for the roll-in too";
        EXPECT_EQ(rest->m_view, nullptr) << "the highlight stays on the drums' notes";
        // Block for block every part lasts as long as the pipes: together
        // the roll-in's blocks last its ticks at the tempo (80 crotchets a
        // minute, 16 ticks a crotchet).
        CAudioStream& pipes = *Services().GetStream(0);
        const int rollInBlocks = c.rollInTicks % 16 != 0 ? c.rollInTicks / 16 + 1 : c.rollInTicks / 16;
        int rollIn = 0;
        for (int n = 0; n + 1 < Services().GetBlockCount(); ++n) {
            for (int part = 1; part < Services().GetStreamCount(); ++part) {
                EXPECT_NEAR(std::abs(Services().GetStream(part)->ComputeBlockLength(n)), pipes.ComputeBlockLength(n), 4)
                    << "block " << n << ", drum part " << part;
            }
            if (n < rollInBlocks) rollIn += pipes.ComputeBlockLength(n);
        }
        EXPECT_NEAR(rollIn, pipes.MsToBytes(c.rollInTicks * 750 / 16), 8);
        m_playback.reset();
    }
}

// With the metronome's count-in the roll-in follows the count-in, as a
// pickup does: the clicks fill the blocks before the music, a click starts
// the roll-in's part of a beat and every beat after it, each metronome
// block as long as the pipes'.
TEST_F(VoiceAlignmentTest, ARollInFollowsTheCountIn) {
    const std::vector<int> crotchets = {16, 16};
    const auto score = BandLine({{}, crotchets}, {{{4, 4}, crotchets}});
    PlaybackRequest request;
    request.scores.push_back(score->Copy());
    request.options.metronome = true;
    request.options.metronomeSample = 3;
    request.options.leadInBeats = 3;
    Schedule(std::move(request));
    EXPECT_EQ(Blocks(0), "- | - | r8 | 2.1 | 2.2");
    EXPECT_EQ(Blocks(1), "- | - | 3.1,3.2 | 4.1 | 4.2");
    ASSERT_EQ(Services().GetStreamCount(), 3);
    CAudioStream& clicks = *Services().GetStream(0);
    CAudioStream& pipes = *Services().GetStream(1);
    for (int n = 0; n + 1 < Services().GetBlockCount(); ++n) {
        ASSERT_NE(clicks.GetBlock(n), nullptr) << "block " << n;
        EXPECT_EQ(clicks.GetBlock(n)->GetFirstNoteBeat()->m_note->m_pitch, 4) << "a click opens block " << n;
        if (n >= 2) EXPECT_NEAR(std::abs(clicks.ComputeBlockLength(n)), pipes.ComputeBlockLength(n), 4) << "block " << n;
    }
    EXPECT_NEAR(pipes.ComputeBlockLength(2), pipes.MsToBytes(375), 4) << "the roll-in's part of a beat";
}

// The roll-in is played from the tune's start, or from its column (the
// pipes' opening bar, the drums' roll-in bar); not from a bar of the
// music, and once only: a repeat back to the start of the line plays the
// music again without it.
TEST_F(VoiceAlignmentTest, ARollInIsPlayedFromTheTunesStartAndOnce) {
    const std::vector<int> crotchets = {16, 16};
    struct StartCase {
        const char* name;
        int staff;  // -1 no start, 0 the pipes, 1 the drums
        int bar;
        bool firstNote;  // at the bar's first note, else at the bar
        const char* pipes;
        const char* drums;
    };
    const StartCase cases[] = {
        {"the score's start", -1, 0, false, "r8 | 2.1 | 2.2 | 3.1 | 3.2", "4.1,4.2 | 5.1 | 5.2 | 6.1 | 6.2"},
        {"the pipes' opening bar", 0, 0, false, "r8 | 2.1 | 2.2 | 3.1 | 3.2", "4.1,4.2 | 5.1 | 5.2 | 6.1 | 6.2"},
        {"the drums' roll-in", 1, 0, true, "r8 | 2.1 | 2.2 | 3.1 | 3.2", "4.1,4.2 | 5.1 | 5.2 | 6.1 | 6.2"},
        {"the pipes' first note", 0, 1, true, "2.1 | 2.2 | 3.1 | 3.2", "5.1 | 5.2 | 6.1 | 6.2"},
        {"the drums' bar 1", 1, 1, false, "2.1 | 2.2 | 3.1 | 3.2", "5.1 | 5.2 | 6.1 | 6.2"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto score = BandLine({{}, crotchets, crotchets}, {{{4, 4}, crotchets, crotchets}});
        PlaybackRequest request;
        request.scores.push_back(score->Copy());
        if (c.staff >= 0) {
            auto pos = request.scores.front()->Staffs().GetHeadPosition();
            CStaff* staff = request.scores.front()->Staffs().GetNext(pos);
            if (c.staff == 1) staff = request.scores.front()->Staffs().GetNext(pos);
            CBar* bar = staff->GetBarAt(c.bar);
            request.startStaff = staff;
            request.startBar = bar;
            request.startNote = c.firstNote ? bar->m_notes.GetHead() : nullptr;
        }
        Schedule(std::move(request));
        EXPECT_EQ(Blocks(0), c.pipes);
        EXPECT_EQ(Blocks(1), c.drums);
        m_playback.reset();
    }

    // Between repeat signs: the opening bars end with a start repeat, the
    // last bars with an end repeat; the drums' own bar lines with or
    // without them.
    for (const bool drumRepeats : {true, false}) {
        SCOPED_TRACE(drumRepeats ? "the drums' bar lines repeat too" : "the drums' bar lines plain");
        const auto score = BandLine({{}, crotchets, crotchets}, {{{4, 4}, crotchets, crotchets}});
        for (int staff = 0; staff < 2; ++staff) {
            if (staff == 1 && !drumRepeats) continue;
            score->Staff(staff).GetFirstBar()->SetBarLineType(CBar::kBarLineLeftRepeat);
            score->Staff(staff).GetLastBar()->SetBarLineType(CBar::kBarLineRightRepeat);
        }
        PlaybackRequest request;
        request.scores.push_back(score->Copy());
        m_playback = std::make_unique<SteppedPlayback>(m_env, std::move(request), m_controls);
        ASSERT_TRUE(m_playback->Start());
        for (int i = 0; i < 10000 && m_playback->Thread().GetState() != kPlayStop; ++i) ASSERT_TRUE(m_playback->Step());
        EXPECT_EQ(Blocks(0), "r8 | 2.1 | 2.2 | 3.1 | 3.2 | 2.1 | 2.2 | 3.1 | 3.2");
        EXPECT_EQ(Blocks(1), "4.1,4.2 | 5.1 | 5.2 | 6.1 | 6.2 | 5.1 | 5.2 | 6.1 | 6.2");
        m_playback.reset();
    }
}

TEST_F(VoiceAlignmentTest, BeatsAPartHasNoNotesForAreRestsAtTheLeadVoicesTempo) {
    test::TestScore score;
    AddGroupLine(score, 2, 1);  // the second part's line is a bar shorter
    score.Staff(0).GetLastBar()->m_tempo = 100;
    AddGroupLine(score, 1, 1);
    PlaybackRequest request;
    request.scores.push_back(score.Copy());
    Schedule(std::move(request));
    EXPECT_EQ(Blocks(0), "1.1 | 1.2 | 2.1 | 2.2 | 4.1 | 4.2");
    EXPECT_EQ(Blocks(1), "3.1 | 3.2 | r16 | r16 | 5.1 | 5.2");
    // A silent beat would last a beat at the stream's tempo of the moment:
    // the rest blocks carry the tempo the lead voice plays them at.
    EXPECT_EQ(Services().GetBeatBlock(1, 2)->GetTempoWord(), 100);
    EXPECT_EQ(Services().GetBeatBlock(1, 3)->GetTempoWord(), 100);
}

// A start inside a group starts every part at the same beat; a start in
// the drums (the caret in a drum bar) starts the pipes there too.
TEST_F(VoiceAlignmentTest, AStartInsideAPartGroupStartsEveryPartAtTheSameBeat) {
    struct StartCase {
        const char* name;
        int staff;     // 0 the pipes, 1 the drums
        bool lastNote; // the bar's last note, else its first
        const char* pipes;
        const char* drums;
    };
    const StartCase cases[] = {
        {"in the pipes", 0, false, "2.1 | 2.2 | 5.1 | 5.2", "4.1 | 4.2 | 6.1 | 6.2"},
        {"in the drums", 1, true, "2.2 | 5.1 | 5.2", "4.2 | 6.1 | 6.2"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestScore score;
        AddGroupLine(score, 2, 2);
        AddGroupLine(score, 1, 1);
        PlaybackRequest request;
        request.scores.push_back(score.Copy());
        auto pos = request.scores.front()->Staffs().GetHeadPosition();
        CStaff* staff = request.scores.front()->Staffs().GetNext(pos);
        if (c.staff == 1) staff = request.scores.front()->Staffs().GetNext(pos);
        CBar* bar = staff->m_bars.GetTail();
        request.startStaff = staff;
        request.startBar = bar;
        request.startNote = c.lastNote ? bar->m_notes.GetTail() : bar->m_notes.GetHead();
        Schedule(std::move(request));
        EXPECT_EQ(Blocks(0), c.pipes);
        EXPECT_EQ(Blocks(1), c.drums);
        m_playback.reset();
    }
}

struct TabCase {
    bool continuePlaying;
    bool tabGroupsAsParts;
    const char* voice0;
    const char* voice1;  // "" when the voice has no stream
};

TEST_F(VoiceAlignmentTest, TabGroupsPlayTogetherOrInTurnByTheSoundOptions) {
    // Group 0 holds X (two bars) and W; group 1 holds Y and V (one bar each).
    const TabCase cases[] = {
        {false, false, "1.1 | 1.2 | 2.1 | 2.2", ""},
        {false, true, "1.1 | 1.2 | 2.1 | 2.2", "Y1 | Y2 | - | -"},
        {true, true, "1.1 | 1.2 | 2.1 | 2.2 | W1 | W2", "Y1 | Y2 | V1 | V2 | - | -"},
        {true, false, "1.1 | 1.2 | 2.1 | 2.2 | W1 | W2 | - | - | - | -",
         "r16 | r16 | r16 | r16 | r16 | r16 | Y1 | Y2 | V1 | V2"},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(std::string(c.continuePlaying ? "continue " : "") + (c.tabGroupsAsParts ? "tab groups" : ""));
        test::TestScore x, w, y, v;
        x.AddStaff();
        x.AddBars(2);
        const auto oneBar = [](test::TestScore& score, const std::string& name, int pitch) {
            score.AddStaff();
            score.AddBar();
            score.AddNote(pitch).m_text = name + "1";
            score.AddNote(pitch).m_text = name + "2";
        };
        oneBar(w, "W", 6);
        oneBar(y, "Y", 7);
        oneBar(v, "V", 8);
        PlaybackRequest request;
        request.scores.push_back(std::make_unique<PlayScore>(x.Staffs(), nullptr, 0, 0));
        request.scores.push_back(std::make_unique<PlayScore>(w.Staffs(), nullptr, 0, 1));
        request.scores.push_back(std::make_unique<PlayScore>(y.Staffs(), nullptr, 1, 0));
        request.scores.push_back(std::make_unique<PlayScore>(v.Staffs(), nullptr, 1, 1));
        request.options.continuePlaying = c.continuePlaying;
        request.options.tabGroupsAsParts = c.tabGroupsAsParts;
        Schedule(std::move(request));
        EXPECT_EQ(Blocks(0), c.voice0);
        if (*c.voice1) {
            ASSERT_EQ(Services().GetStreamCount(), 2);
            EXPECT_EQ(Blocks(1), c.voice1);
        } else {
            EXPECT_EQ(Services().GetStreamCount(), 1);
        }
        m_playback.reset();
    }
}

TEST_F(VoiceAlignmentTest, VoicesBeyondTheVoiceCountAreNotPlayed) {
    for (const int count : {1, 2, 20}) {
        SCOPED_TRACE(count);
        test::TestScore score;
        AddGroupLine(score, 1, 1);
        PlaybackRequest request;
        request.scores.push_back(score.Copy());
        request.options.voiceCount = count;
        Schedule(std::move(request));
        EXPECT_EQ(Services().GetStreamCount(), std::min(count, 2));
        EXPECT_EQ(Blocks(0), "1.1 | 1.2");
        if (count > 1) {
            EXPECT_EQ(Blocks(1), "2.1 | 2.2");
        }
        m_playback.reset();
    }
}

TEST_F(VoiceAlignmentTest, InvisibleNotesAreShownOnTheirPrintedAbbreviation) {
    for (const bool showInvisible : {false, true}) {
        SCOPED_TRACE(showInvisible);
        test::TestScore score;
        CStaff& staff = score.AddStaff(CStaff::kKindPipe, 80, 1, 3, 4);
        if (showInvisible) staff.m_flags |= CStaff::kFlagShowInvisible;
        score.AddBar();
        score.AddNote(5).m_flags |= 3u << 24;      // 1.1: a printed trill, not played
        score.AddNote(6, 8).SetInvisible(true);    // 1.2, 1.3: what the trill plays
        score.AddNote(5, 8, false).SetInvisible(true);
        score.AddNote(6);                          // 1.4: visible again
        score.AddNote(7).m_flags |= 4u << 24;      // 1.5: an abbreviation later in the bar
        score.AddNote(6).SetInvisible(true);       // 1.6: its expansion
        PlaybackRequest request;
        request.scores.push_back(score.Copy());
        Schedule(std::move(request));
        std::string shown;
        for (int n = 0; n < Services().GetBlockCount(); ++n) {
            for (const auto& entry : Services().GetBeatBlock(0, n)->Entries()) {
                shown += test::Label(entry->m_note) + ">" + test::Label(entry->m_shownNote) + "/" +
                         test::Label(entry->m_sourceNote) + " ";
            }
        }
        EXPECT_EQ(shown, showInvisible ? "1.2>1.2/1.2 1.3>1.3/1.3 1.4>1.4/1.4 1.6>1.6/1.6 "
                                       : "1.2>1.1/1.1 1.3>1.1/1.1 1.4>1.4/1.4 1.6>1.5/1.5 ");
        m_playback.reset();
    }
}

}  // namespace
}  // namespace vantra

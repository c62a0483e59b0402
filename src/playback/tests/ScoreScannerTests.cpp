#include <gtest/gtest.h>

#include "playback/NoteScheduler.h"
#include "playback/CAudioStreamServices.h"
#include "playback/PlaybackEnvironment.h"
#include "playback/ScoreScanner.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

using test::TestScore;

// The bars the scanner plays, one number per bar entered with notes.
std::string PlayedBars(PlayScore& score, bool ignoreRepeats, std::vector<std::string>* reports = nullptr) {
    const int maxPart = score.NumberBars();
    ScoreScanner scanner(score.Staffs(), maxPart, [&](const std::string& text) {
        if (reports) reports->push_back(text);
    });
    std::string bars;
    const CBar* last = nullptr;
    for (int steps = 0; steps < 100000 && !scanner.Ended(); ++steps) {
        CNote* note = scanner.ScanNext(ignoreRepeats);
        if (!note) continue;
        if (note->GetBar() != last) {
            if (!bars.empty()) bars += ' ';
            bars += test::Label(note).substr(0, test::Label(note).find('.'));
            last = note->GetBar();
        }
        if (last == note->GetBar() && note == note->GetBar()->m_notes.GetTail()) last = nullptr;
    }
    return bars;
}

TEST(ScoreScannerTest, EndRepeatPlaysItsPartTwice) {
    TestScore score;
    score.AddStaff();
    score.AddBars(3);
    score.AddBar(CBar::kBarLineRightRepeat);
    score.AddNote(5);
    score.AddNote(6);
    score.AddBars(4);
    auto copy = score.Copy();
    EXPECT_EQ(PlayedBars(*copy, false), "1 2 3 4 1 2 3 4 5 6 7 8");
}

// A bar's line closes it: a begin-repeat line on bar 1 starts the repeat at
// bar 2.
TEST(ScoreScannerTest, IgnoringRepeatsPlaysRepeatLinesAsSingleLines) {
    TestScore score;
    score.AddStaff();
    score.AddBar(CBar::kBarLineLeftRepeat);
    score.AddNote(5);
    score.AddBars(2);
    score.AddBar(CBar::kBarLineRightRepeat);
    score.AddNote(5);
    score.AddBars(1);
    auto copy = score.Copy();
    EXPECT_EQ(PlayedBars(*copy, true), "1 2 3 4 5");
    auto again = score.Copy();
    EXPECT_EQ(PlayedBars(*again, false), "1 2 3 4 2 3 4 5");
}

TEST(ScoreScannerTest, DalSegnoAlFineReturnsAfterTheSegnoAndEndsAtFine) {
    TestScore score;
    score.AddStaff();
    score.AddBar(CBar::kBarLineSingle, CBar::kFlagSegno);
    score.AddNote(5);
    score.AddBar();
    score.AddNote(6);
    score.AddBar(CBar::kBarLineSingle, CBar::kFlagFine);
    score.AddNote(7);
    score.AddBar(CBar::kBarLineThinThick, CBar::kFlagDalSegno | CBar::kFlagAlFine);
    score.AddNote(8);
    score.AddBars(1);
    auto copy = score.Copy();
    EXPECT_EQ(PlayedBars(*copy, false), "1 2 3 4 2 3");
}

TEST(ScoreScannerTest, DalSegnoAlCodaJumpsFromTheCodaSignToAfterTheDalSegnoBar) {
    TestScore score;
    score.AddStaff();
    score.AddBar(CBar::kBarLineSingle, CBar::kFlagSegno);
    score.AddNote(5);
    score.AddBar();
    score.AddNote(6);
    score.AddBar(CBar::kBarLineSingle, CBar::kFlagCoda);
    score.AddNote(7);
    score.AddBar();
    score.AddNote(8);
    score.AddBar(CBar::kBarLineThinThick, CBar::kFlagDalSegno | CBar::kFlagAlCoda);
    score.AddNote(9);
    score.AddBar(CBar::kBarLineThinThick, CBar::kFlagCodaSection);
    score.AddNote(10);
    auto copy = score.Copy();
    EXPECT_EQ(PlayedBars(*copy, false), "1 2 3 4 5 2 3 6");
}

TEST(ScoreScannerTest, TheTwentySecondEntryIntoABarIsReportedAsALoop) {
    TestScore score;
    score.AddStaff();
    score.AddBar();
    score.AddNote(5);
    score.AddBar(CBar::kBarLineThinThick, CBar::kFlagDaCapo);  // D.C. without fine: endless
    score.AddNote(6);
    auto copy = score.Copy();
    std::vector<std::string> reports;
    const std::string bars = PlayedBars(*copy, false, &reports);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Player loop detected on staff 1 bar number 1.\n\nPlayer scanning has stopped.");
    // 21 entries into bar 1 are allowed (and 21 into bar 2); the 22nd stops.
    std::string expected;
    for (int i = 0; i < 21; ++i) expected += std::string(i ? " " : "") + "1 2";
    EXPECT_EQ(bars, expected);
}

TEST(ScoreScannerTest, LegendOnlyStaffsAndTitleStaffsPlayNothing) {
    TestScore score;
    score.AddTitle("Tune");
    score.AddStaff().m_flags |= CStaff::kFlagLegendOnly;
    score.AddBars(2);
    score.AddStaff();
    score.AddBars(1, 6);
    auto copy = score.Copy();
    EXPECT_EQ(PlayedBars(*copy, false), "3");
}

TEST(ScoreScannerTest, RepeatEndWithoutAStartPlaysOn) {
    TestScore score;
    score.AddStaff();
    score.AddBar(CBar::kBarLineRightRepeat);
    score.AddNote(5);
    score.AddBars(1);
    auto copy = score.Copy();
    // The part start is entry 3: the first bar, so the repeat does repeat.
    EXPECT_EQ(PlayedBars(*copy, false), "1 1 2");
}

// The staffs of a part group on one line: the pipes, then drum staffs.
void AddGroupStaff(TestScore& score, int part, int parts) {
    CStaff& staff = score.AddStaff(part == 0 ? CStaff::kKindPipe : CStaff::kKindDrum);
    if (part + 1 < parts) staff.m_flags |= CStaff::kFlagContinuedByNext;
    if (part > 0) staff.m_flags |= CStaff::kFlagContinuesGroup;
    staff.SetPartIndex(part);
}

// The parts of a group turn back together at the bar line of their last
// part, with the lead part's repeat signs and endings: drums whose bars lack
// them (typed under the pipes, or taken over without the endings) still
// follow the pipes.
TEST(ScoreScannerTest, APartGroupRepeatsAsItsLeadPartSays) {
    struct GroupCase {
        const char* name;
        int parts;           // the pipes and the drum staffs under them
        bool drumsRepeat;    // the drum bars carry the repeat signs too
        bool secondEnding;   // an earlier part, then the pipes' last bar holds both endings
        const char* played;
    };
    const GroupCase cases[] = {
        {"pipes and a drum staff", 2, true, false, "2 3 5 6 2 3 5 6"},
        {"pipes, snare and bass", 3, true, false, "2 3 5 6 8 9 2 3 5 6 8 9"},
        {"drum bars without the repeat signs", 2, false, false, "2 3 5 6 2 3 5 6"},
        {"both endings in the pipes' last bar", 2, true, true, "1 3 4 5 6 3 4 5 6"},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestScore score;
        if (c.secondEnding) {
            for (int part = 0; part < c.parts; ++part) {
                AddGroupStaff(score, part, c.parts);
                score.AddBar(CBar::kBarLineThinThick);
                if (part == 0) score.AddNote(4), score.AddNote(4);
            }
        }
        for (int part = 0; part < c.parts; ++part) {
            AddGroupStaff(score, part, c.parts);
            // An empty bar holds the start repeat, as in imported tunes.
            const bool signs = part == 0 || c.drumsRepeat;
            if (!c.secondEnding) score.AddBar(signs ? CBar::kBarLineLeftRepeat : CBar::kBarLineSingle);
            score.AddBar();
            score.AddNote(5);
            score.AddNote(6);
            score.AddBar(signs ? CBar::kBarLineRightRepeat : CBar::kBarLineSingle);
            if (part == 0 && c.secondEnding) {
                // The first ending, closed, then the second, as BWW files write them.
                score.AddNote(5).m_markWord = 0x8010000;
                score.AddNote(6).m_markWord = 0x4000000;
                score.AddNote(7).m_markWord = 0x8020000;
                score.AddNote(8);
            } else {
                score.AddNote(5);
                score.AddNote(6);
            }
        }
        auto copy = score.Copy();
        EXPECT_EQ(PlayedBars(*copy, false), c.played);
    }
}

TEST(NoteSchedulerTest, VoiceKeysAreNumberedInOrderAndNeverCollide) {
    PlaybackEnvironment environment;
    CAudioStreamServices services(environment);
    PlaybackRequest request;
    NoteScheduler scheduler(services, request, nullptr);
    EXPECT_EQ(scheduler.GetVoiceIndex(0, 0), 0);
    EXPECT_EQ(scheduler.GetVoiceIndex(0, 1), 1);
    EXPECT_EQ(scheduler.GetVoiceIndex(0, 0), 0);
    // Group 1 part 12 and group 11 part 2 are different voices.
    EXPECT_EQ(scheduler.GetVoiceIndex(1, 12), 2);
    EXPECT_EQ(scheduler.GetVoiceIndex(11, 2), 3);
}

}  // namespace
}  // namespace vantra

/*
 * Checks how mark words on notes and Dal Segno flags on bars change the order in which
 * ScoreScanner yields notes. Marked builds one staff of two-note bars, sets chosen notes' mark
 * words and bar lines, and PlayedNotes scans a copy of the score and joins the note labels. Each
 * case compares that string with the expected playing order.
 */
#include <gtest/gtest.h>

#include "playback/ScoreScanner.h"
#include "playback/tests/TestScore.h"

namespace vantra {
namespace {

using test::TestScore;

// The labels of the notes the scanner yields, in playing order.
std::string PlayedNotes(const TestScore& score, bool ignoreRepeats = false) {
    auto copy = score.Copy();
    // The copy's bar count is passed as the scanner's second argument.
    const int maxPart = copy->NumberBars();
    // Scanner reports are discarded here; only the order of the notes is checked.
    ScoreScanner scanner(copy->Staffs(), maxPart, [](const std::string&) {});
    std::string notes;
    // The 100000-step cap ends the scan even if the scanner never reports Ended, so a score that
    // loops fails the comparison instead of hanging the test.
    for (int steps = 0; steps < 100000 && !scanner.Ended(); ++steps) {
        // ScanNext may return null for a step; such steps add nothing but still count toward the
        // cap.
        if (const CNote* note = scanner.ScanNext(ignoreRepeats)) notes += (notes.empty() ? "" : " ") + test::Label(note);
    }
    return notes;
}

// Bars of two notes; `marks` gives the mark word of chosen notes ("bar.note").
TestScore Marked(int bars, const std::vector<std::pair<std::string, std::uint32_t>>& marks,
                 const std::vector<std::pair<int, int>>& barLines = {}) {
    TestScore score;
    score.AddStaff();
    for (int b = 1; b <= bars; ++b) {
        int line = CBar::kBarLineSingle;
        // Each barLines entry for this bar replaces the single line; if a bar number is listed
        // twice, the last entry wins.
        for (const auto& [at, kind] : barLines) {
            if (at == b) line = kind;
        }
        score.AddBar(line);
        for (int n = 1; n <= 2; ++n) {
            CNote& note = score.AddNote(5 + n);
            // A note takes the word of every entry whose label equals its text, so with duplicate
            // labels the last word is kept; unmatched labels change nothing.
            for (const auto& [label, word] : marks) {
                if (label == note.m_text) note.m_markWord = word;
            }
        }
    }
    return score;
}

// One table row: the case name for the trace, the bar count, the mark words by note label, bar
// lines by bar number, whether repeats are ignored, and the expected labels.
struct MarkCase {
    const char* name;
    int bars;
    std::vector<std::pair<std::string, std::uint32_t>> marks;
    std::vector<std::pair<int, int>> barLines;
    bool ignoreRepeats;
    const char* played;
};

TEST(ScoreMarkTest, BisAndVariationMarksChooseWhatEachPassPlays) {
    const int endRepeat = CBar::kBarLineRightRepeat;
    const MarkCase cases[] = {
        {"bis plays its bar twice", 3, {{"2.1", 0x1000}}, {}, false, "1.1 1.2 2.1 2.2 2.1 2.2 3.1 3.2"},
        {"bis in use runs to the repeat mark that ends it", 4, {{"2.1", 0x1800}, {"3.2", 0x400}}, {}, false,
         "1.1 1.2 2.1 2.2 3.1 3.2 2.1 2.2 3.1 3.2 4.1 4.2"},
        {"a loop ignoring repeats ignores bis", 3, {{"2.1", 0x1000}}, {}, true, "1.1 1.2 2.1 2.2 3.1 3.2"},
        {"first and second time variations", 4,
         {{"2.1", 0x801}, {"2.2", 0x400}, {"3.1", 0x802}, {"3.2", 0x400}}, {{3, endRepeat}}, false,
         "1.1 1.2 2.1 2.2 1.1 1.2 3.1 3.2 4.1 4.2"},
        {"variations of an unrepeated part play their first time", 3,
         {{"2.1", 0x801}, {"2.2", 0x400}}, {}, false, "1.1 1.2 2.1 2.2 3.1 3.2"},
    };
    for (const MarkCase& c : cases) {
        // SCOPED_TRACE adds the case name to any failure in this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayedNotes(Marked(c.bars, c.marks, c.barLines), c.ignoreRepeats), c.played);
    }
}

// Notes marked to play only before, or only after, the D.S. jump; the
// notes after them play on both passes.
TEST(ScoreMarkTest, MarksBeforeAndAfterTheDalSegnoJump) {
    TestScore score = Marked(4, {{"2.1", 0x2000}, {"2.2", 0x4000}});
    // The first GetNext returns bar 1 and moves to bar 2, so the segno goes on bar 1; the next
    // call skips bar 2 and the third returns bar 3, the D.S. bar.
    auto bar = score.Staff(0).m_bars.GetHeadPosition();
    score.Staff(0).m_bars.GetNext(bar)->m_flags |= CBar::kFlagSegno;
    score.Staff(0).m_bars.GetNext(bar);
    CBar* ds = score.Staff(0).m_bars.GetNext(bar);
    ds->m_flags |= CBar::kFlagDalSegno;
    ds->SetBarLineType(CBar::kBarLineThinThick);
    // 2.1 plays only on the first pass and 2.2 only after the jump back to bar 2, while bar 3
    // plays twice and the D.S. is not taken a second time.
    EXPECT_EQ(PlayedNotes(score), "1.1 1.2 2.1 3.1 3.2 2.2 3.1 3.2 4.1 4.2");
}

}  // namespace
}  // namespace vantra

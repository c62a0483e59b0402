// The order a piper plays a tune's bars, worked out from the score, and the
// playback's scan of the same scores: both follow repeats and first and
// second endings as bagpipe music writes them.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "playback/ScoreScanner.h"
#include "playback/tests/TestScore.h"
#include "score/layout/BarTiming.h"
#include "score/model/PlayingOrder.h"
#include "score/model/RepeatStructure.h"

namespace vantra {
namespace {

using test::TestScore;

constexpr std::uint32_t kOpen1 = 0x801, kOpen2 = 0x802, kClose = 0x400;

// A tune written bar by bar: each word a bar of two quarter notes, with its
// bar line ("|" single, ":|" end repeat, "|:" start repeat (empty bar),
// "||" end of a part) after it and ending marks in brackets: "1[" opens the
// first ending on the bar's first note, "]" closes it on its last note,
// "1[]" both; "i" puts both endings inside the bar, as bagpipe files do (a
// shared note, then the first ending's note, then the second's, each
// ending running on to the next mark or the bar line); "j" too, with a
// first ending of one note not drawn open and a second ending of two notes;
// "2[2" opens a second ending for part 2 ("2 of 2": digits after the
// bracket name parts); "1-" and "2-" mark the bar's first note alone, the ending taking the rest
// of the bar (as the Note panel's marks do); "_" is an empty bar (as a new line leaves them at its end); "/" starts a
// line.
void Build(TestScore& score, const std::string& tune) {
    score.AddStaff();
    std::istringstream words(tune);
    for (std::string word; words >> word;) {
        if (word == "/") {  // a new line
            score.AddStaff();
            continue;
        }
        int line = CBar::kBarLineSingle;
        if (word.size() >= 2 && word.compare(word.size() - 2, 2, ":|") == 0) line = CBar::kBarLineRightRepeat;
        if (word.size() >= 2 && word.compare(word.size() - 2, 2, "||") == 0) line = CBar::kBarLineThinThick;
        if (word == "|:" || word == "_") {
            score.AddBar(word == "_" ? CBar::kBarLineSingle : CBar::kBarLineLeftRepeat);
            continue;
        }
        score.AddBar(line);
        if (word[0] == 'i') {
            score.AddNote(5);
            score.AddNote(6, 8).m_markWord = kOpen1 << 16;
            score.AddNote(7, 8).m_markWord = kOpen2 << 16;
            continue;
        }
        if (word[0] == 'j') {  // the first ending inside the bar its one note, the second two
            score.AddNote(5, 8);
            score.AddNote(10, CNote::kGraceDuration);  // the ending's note's embellishment
            score.AddNote(11, CNote::kGraceDuration);
            score.AddNote(6, 8).m_markWord = 0x1u << 16;
            score.AddNote(7, 8).m_markWord = kOpen2 << 16;
            score.AddNote(8, 8);
            continue;
        }
        CNote& first = score.AddNote(5);
        CNote& last = score.AddNote(6);
        if (word.rfind("1[", 0) == 0) first.m_markWord = kOpen1;
        if (word.rfind("2[", 0) == 0) first.m_markWord = kOpen2;
        // Digits after the bracket name the parts the ending is for ("2[24":
        // "2 of 2 & 4").
        for (std::size_t i = 2; word.size() > 2 && word[1] == '[' && i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i) {
            first.m_markWord |= 1u << (word[i] - '0' + 1);
        }
        if (word.rfind("1-", 0) == 0) first.m_markWord = 0x1;
        if (word.rfind("2-", 0) == 0) first.m_markWord = 0x2;
        if (word.find(']') != std::string::npos) last.m_markWord = kClose;
    }
}

// Whether note b stands after note a in their bar.
bool Later(const CBar& bar, const CNote* a, const CNote* b) {
    for (const auto& note : bar.m_notes) {
        if (note.get() == b) return false;
        if (note.get() == a) return true;
    }
    return false;
}

// The bars played, by number, with the notes played ("4(1.3)") where a bar
// is not played whole.
std::string Bars(const std::vector<const CNote*>& notes) {
    std::string bars;
    for (std::size_t i = 0; i < notes.size();) {
        const CBar* bar = notes[i]->GetBar();
        std::string played;
        std::size_t count = 0;
        // A bar played again at once starts another stretch.
        for (; i < notes.size() && notes[i]->GetBar() == bar && (count == 0 || Later(*bar, notes[i - 1], notes[i]));
             ++i, ++count) {
            const std::string& label = notes[i]->m_text;
            played += (played.empty() ? "" : ".") + label.substr(label.find('.') + 1);
        }
        if (!bars.empty()) bars += ' ';
        bars += bar->m_notes.GetHead()->m_text.substr(0, bar->m_notes.GetHead()->m_text.find('.'));
        if (count != bar->m_notes.GetCount()) bars += "(" + played + ")";
    }
    return bars;
}

std::vector<const CNote*> Scanned(PlayScore& score) {
    for (auto& staff : score.Staffs()) BarTiming::TimeStaff(*staff, {});  // as playback times them first
    ScoreScanner scanner(score.Staffs(), score.NumberBars(), [](const std::string&) {});
    std::vector<const CNote*> notes;
    for (int steps = 0; steps < 100000 && !scanner.Ended(); ++steps) {
        if (const CNote* note = scanner.ScanNext(false)) notes.push_back(note);
    }
    return notes;
}

struct Arrangement {
    const char* name;
    const char* tune;
    const char* played;
};

const Arrangement kArrangements[] = {
    {"repeat", "|: a b c:| d", "2 3 4 2 3 4 5"},
    {"no start repeat", "a b c:| d", "1 2 3 1 2 3 4"},
    {"endings, repeat after the second", "|: a b 1[] 2[]:| c||", "2 3 4 2 3 5 6"},
    {"endings, repeat after the first", "|: a b 1[]:| 2[] c||", "2 3 4 2 3 5 6"},
    {"two-bar endings", "|: a 1[ b] 2[ c]:| d||", "2 3 4 2 5 6 7"},
    {"two-bar endings, each bar marked", "|: a 1[] 1[] 2[] 2[]:| d||", "2 3 4 2 5 6 7"},
    {"two-bar endings, each bar's first note marked", "|: a 1- 1- 2- 2-:| d||", "2 3 4 2 5 6 7"},
    {"two-bar endings, each bar opening one drawn open", "|: a 1[ 1[ 2[ 2[:| d||", "2 3 4 2 5 6 7"},
    {"two-bar endings, each bar marked, over a line's end", "|: a 1[] / 1[] 2[] _ / 2[]:| d||",
     "2 3 4 2 5 7 8"},
    {"a two-bar first ending, a one-bar second", "|: a 1[] 1[] 2[]:| d||", "2 3 4 2 5 6"},
    {"a second ending alone after a repeated part", "|: a b:| 2[] 2[] c||", "2 3 2 3 4 5 6"},
    {"a first ending with no second", "|: a 1[] 1[]:| c||", "2 3 4 2 5"},
    {"endings of three bars each", "|: a 1[ b ] 2[ c ]:| d", "2 3 4 5 2 6 7 8 9"},
    {"endings inside a bar", "|: a b i:| c", "2 3 4(1.2) 2 3 4(1.3) 5"},
    {"endings inside a bar, then a repeated part", "|: a b i:| |: c:|", "2 3 4(1.2) 2 3 4(1.3) 6 6"},
    {"a one-note first ending inside a bar", "|: a j:|", "2 3(1.2.3.4) 2 3(1.5.6)"},
    {"a part after a plain bar line, its repeat without a start", "a b / c 1[] 2[]:| d||",
     "1 2 3 4 1 2 3 5 6"},
    {"a second part with its own repeat", "|: a b:| |: c 1[] 2[]:| d||", "2 3 2 3 5 6 5 7 8"},
    {"the endings' part ends the tune with a final bar", "|: a 1[] 2[]:| / b c||", "2 3 2 4 5 6"},
    {"empty bars after an end repeat, the next part's start repeat on a new line",
     "|: a b:| _ / |: c 1[] _ / 2[]:| _ _", "2 3 2 3 6 7 6 9"},
    {"empty bars after the second ending's end repeat, then a repeated part", "|: a 1[] 2[]:| _ _ / |: b:|",
     "2 3 2 4 8 8"},
    {"empty bars between a first ending's repeat and the second ending", "|: a 1[]:| _ / _ 2[] b||",
     "2 3 2 6 7"},
    // A bar between the first ending and the second stands under no
    // bracket: it is played both times, as MuseScore reads measures outside
    // its voltas. The first time the second ending is passed over to the
    // end repeat; the bar before that repeat is played both times too.
    {"a shared bar after the first ending, another before the end repeat", "|: a 1[] b 2[] c:| d||",
     "2 3 4 6 2 4 5 6 7"},
    {"a shared bar after the first ending, the second ending closed by the repeat", "|: a 1[] b 2[]:| d||",
     "2 3 4 2 4 5 6"},
    {"a shared bar after endings marked by the Note panel", "|: a 1- b 2- c:| d||", "2 3 4 6 2 4 5 6 7"},
    {"a shared bar after a two-bar first ending", "|: a 1[ 1[] b 2[] c:| d||", "2 3 4 5 7 2 5 6 7 8"},
    // A second ending whose numbers name another part ("2 of 2" over the
    // end of part 1, as bagpipe files write it): part 1 plays it both
    // times; part 2, whose first ending has no second after it, plays it
    // the second time in place of its first ending and goes on after its
    // own end repeat.
    {"a second ending lent to the next part", "|: a 2[2 b]:| |: c 1[ d]:|", "2 3 4 2 3 4 6 7 8 6 3 4"},
    {"second endings lent to parts 2 and 4", "|: a 2[2 b]:| |: c 1[ d]:| |: e 2[4 f]:| |: g 1[ h]:|",
     "2 3 4 2 3 4 6 7 8 6 3 4 10 11 12 10 11 12 14 15 16 14 11 12"},
    // The lent ending closes before its part's end: the bars after it up
    // to the end repeat are played with it.
    {"a lent second ending closed before the end repeat", "|: a 2[2 b] c:| |: d 1[ e]:|",
     "2 3 4 5 2 3 4 5 7 8 9 7 3 4 5"},
    // A second ending for its own part and a later one ("2 of 1 & 3"):
    // part 2's first ending, for which none is lent, is passed over.
    {"a second ending for its own part and a later one", "|: a 1[ b] 2[13 c]:| |: d 1[ e]:| |: f 1[ g]:|",
     "2 3 4 2 5 6 8 9 10 8 12 13 14 12 5 6"},
    // Two endings of part 1 lent to part 2: the first is taken, and played
    // to its part's end repeat.
    {"two endings lent to one part", "|: 2[2] a 2[2]:| |: b 1[ c]:|", "2 3 4 2 3 4 6 7 8 6 2 3 4"},
    // A first ending followed by its part's own second ending keeps it,
    // whatever another part lends.
    {"a part's own second ending before a lent one", "|: a 2[2 b]:| |: c 1[ d] 2[ e]:|", "2 3 4 2 3 4 6 7 8 6 9 10"},
};

class PlayingOrderTest : public ::testing::TestWithParam<Arrangement> {};

TEST_P(PlayingOrderTest, TheOracleAndThePlaybackPlayThePipersOrder) {
    TestScore score;
    Build(score, GetParam().tune);
    auto copy = score.Copy();
    copy->NumberBars();  // the parts that endings name, as playback numbers them
    const PlayingOrder order = PlayingOrder::Of(copy->Staffs());
    EXPECT_FALSE(order.runaway);
    EXPECT_FALSE(order.hasJumps);
    EXPECT_EQ(Bars(order.Notes()), GetParam().played) << "the oracle";
    EXPECT_EQ(Bars(Scanned(*copy)), GetParam().played) << "the playback";
}

INSTANTIATE_TEST_SUITE_P(Arrangements, PlayingOrderTest, ::testing::ValuesIn(kArrangements),
                         [](const ::testing::TestParamInfo<Arrangement>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The number of the bar a note stands in, as Build numbers the bars.
std::string BarOf(const RepeatStructure& structure, std::size_t note) {
    const std::string& label = structure.Notes()[note].note->m_text;
    return label.substr(0, label.find('.'));
}

// The structure's endings, "number: first bar-last bar", and its repeats,
// "from-to", by bar number.
std::string Read(const RepeatStructure& structure) {
    std::string read;
    for (const RepeatStructure::Ending& ending : structure.Endings()) {
        const std::string first = BarOf(structure, ending.first), last = BarOf(structure, ending.last);
        read += std::to_string(ending.mark & 3) + ": " + first + (first == last ? "" : "-" + last) + ", ";
    }
    for (const RepeatStructure::Repeat& repeat : structure.Repeats()) {
        auto number = [&](std::size_t bar) {
            const CBar* b = structure.Bars()[bar].bar;
            return b->m_notes.IsEmpty() ? std::string("_") : b->m_notes.GetHead()->m_text.substr(0, 1);
        };
        read += "|" + number(repeat.from) + "-" + number(repeat.to);
    }
    return read;
}

struct StructureCase {
    const char* tune;
    const char* read;  // the endings and repeats (Read)
    const char* marks;  // the marks of the notes that carry or get any, "bar.note:hex"
};

const StructureCase kStructures[] = {
    // Consecutive bars each carrying the same ending, by the keys (open and
    // closed in the bar) or the Note panel (the first note alone): one ending.
    {"|: a 1[] 1[] 2[] 2[]:| d||", "1: 3-4, 2: 5-6, |2-6", "3.1:801 3.2:0 4.1:0 4.2:400 5.1:802 5.2:0 6.1:0 6.2:400"},
    {"|: a 1- 1- 2- 2-:| d||", "1: 3-4, 2: 5-6, |2-6", "3.1:801 3.2:0 4.1:0 4.2:400 5.1:802 6.1:0 6.2:400"},
    // Each bar's first note opening the ending drawn open at its end, as
    // the Note panel's O and T boxes leave it: the last bar's runs on as
    // before.
    {"|: a 1[ 1[ 2[ 2[:| d||", "1: 3-4, 2: 5-6, |2-6", "3.1:801 4.1:0 4.2:0 5.1:802 6.1:0 6.2:0"},
    // Over the end of a line: the next line's first bar carries it on.
    {"|: a 1[] / 1[] 2[] _ / 2[]:| d||", "1: 3-4, 2: 5-7, |2-7", "3.1:801 3.2:0 4.1:c00 4.2:400 5.1:802 5.2:0 7.1:c00 7.2:400"},
    // One ending written as one already.
    {"|: a 1[ b] 2[ c]:| d||", "1: 3-4, 2: 5-6, |2-6", "3.1:801 4.2:400 5.1:802 6.2:400"},
    // A repeat, or another ending, between: separate endings.
    {"|: a 1[]:| 1[] 2[]:| d||", "1: 3, 1: 4, 2: 5, |2-3|4-5", "3.1:801 3.2:400 4.1:801 4.2:400 5.1:802 5.2:400"},
    {"|: a 1[] 2[] 1[]:|", "1: 3, 2: 4, 1: 5, |2-5", "3.1:801 3.2:400 4.1:802 4.2:400 5.1:801 5.2:400"},
    // Endings inside a bar stay as they are.
    {"|: a b i:| c", "1: 4, 2: 4, |2-4", "4.2:8010000 4.3:8020000"},
};

TEST(RepeatStructureTest, ConsecutiveBarsCarryingTheSameEndingAreOneEnding) {
    for (const StructureCase& c : kStructures) {
        SCOPED_TRACE(c.tune);
        TestScore score;
        Build(score, c.tune);
        auto copy = score.Copy();
        const RepeatStructure structure = RepeatStructure::Of(copy->Staffs());
        EXPECT_EQ(Read(structure), c.read);
        std::istringstream marks(c.marks);
        for (std::string mark; marks >> mark;) {
            const std::string label = mark.substr(0, mark.find(':'));
            const std::uint32_t want = std::stoul(mark.substr(mark.find(':') + 1), nullptr, 16);
            const RepeatStructure::Note* found = nullptr;
            for (const RepeatStructure::Note& note : structure.Notes()) {
                if (note.note->m_text == label) found = &note;
            }
            ASSERT_NE(found, nullptr) << label;
            EXPECT_EQ(found->mark, want) << label;
            EXPECT_EQ(RepeatStructure::MarkOf(&copy->Staffs(), *found->note), want) << label << ", worked out alone";
        }
    }
}

}  // namespace
}  // namespace vantra

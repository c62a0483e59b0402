#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcWriter.h"
#include "formats/abc/tests/AbcTestScore.h"
#include "formats/abc/tests/Abcm2psPage.h"
#include "platform/ReadFile.h"

// Exports checked with other programs: abc2midi (Debian abcmidi) must read
// them without errors and without a bar of the wrong length, and abcm2ps
// must typeset them. `make test` installs the tools (tools/install-deps.sh);
// on a machine without them these tests are skipped.
namespace vantra {
namespace {

namespace fs = std::filesystem;
using namespace abctest;

bool HasTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& command, const fs::path& log) {
    ToolRun run;
    run.status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    run.output = ReadWholeFile(log);
    return run;
}

// A 2/4 march in two parts: repeats, gracenotes, dotted pairs, a tie, a
// triplet and rests.
void AddMarch(TestScore& score) {
    score.Title("Conformance March", "Trad.", "March");
    CStaff& staff = score.Pipe(2, 4, 80);
    for (int b = 0; b < 8; ++b) {
        const int line = b == 3 ? CBar::kBarLineRightRepeat : b == 7 ? CBar::kBarLineThinThick : CBar::kBarLineSingle;
        CBar& bar = score.Bar(staff, line);
        bar.SetPartNumber(b < 4 ? 1 : 2, b == 0 || b == 4);
        score.Grace(bar, kHighG);
        if (b % 4 == 1) {
            score.Note(bar, kC, 16);
            score.Note(bar, kD, 8, kBeamed).SetTuplet(3, 2, 3, 0);
            score.Note(bar, kE, 8, kBeamed);
            score.Note(bar, kF, 8);
        } else if (b % 4 == 2) {
            score.Note(bar, kLowA, 16, CNote::kFlagTied);
            score.Note(bar, kLowA, 8);
            score.Note(bar, kRest, 8);
        } else {
            score.Note(bar, kLowA + b % 3, 12, kBeamed | CNote::kFlagDotted);
            score.Note(bar, kB, 4);
            score.Grace(bar, kD, 0);
            score.Note(bar, kC, 4, kBeamed);
            score.Note(bar, kD, 12, CNote::kFlagDotted);
        }
    }
}

// A 6/8 jig and a 3/4 and a 4/4 tune after it, with jump marks.
void AddJigAndSlowAir(TestScore& score) {
    score.Title("Conformance Jig");
    CStaff& jig = score.Pipe(6, 8, 110);
    for (int b = 0; b < 4; ++b) {
        CBar& bar = score.Bar(jig, b == 3 ? CBar::kBarLineRightRepeat : CBar::kBarLineSingle);
        score.Note(bar, kHighA, 8, kBeamed);
        score.Note(bar, kHighG, 8, kBeamed);
        score.Note(bar, kF, 8);
        score.Note(bar, kE, 24, CNote::kFlagDotted);
    }
    score.Title("Conformance Air");
    CStaff& air = score.Pipe(3, 4, 60);
    CBar& first = score.Bar(air);
    first.m_flags |= CBar::kFlagSegno;
    score.Note(first, kLowA, 48, CNote::kFlagDotted);
    CBar& second = score.Bar(air, CBar::kBarLineDouble);
    second.m_flags |= CBar::kFlagFine;
    score.Note(second, kB, 32);
    score.Note(second, kC, 16, CNote::kFlagFermata);
    CStaff& common = score.Pipe(4, 4, 70);
    CBar& whole = score.Bar(common, CBar::kBarLineThinThick);
    whole.m_timeSigKind = 2;
    score.Note(whole, kHighA, 64);
}

// A tune with first and second endings and a part mark on its notes.
void AddEndings(TestScore& score) {
    score.Title("Conformance Endings");
    CStaff& staff = score.Pipe(2, 4, 80);
    CBar& a = score.Bar(staff);
    score.Note(a, kLowA, 16);
    score.Note(a, kB, 16);
    CBar& first = score.Bar(staff, CBar::kBarLineRightRepeat);
    score.Note(first, kC, 16).m_markWord = 0x1;
    score.Note(first, kD, 16).m_markWord = 0xC00;
    CBar& second = score.Bar(staff, CBar::kBarLineThinThick);
    CNote& opening = score.Note(second, kE, 16);
    opening.m_markWord = 0x2;
    opening.m_text = "^2nd time";
    score.Note(second, kF, 16).m_markWord = 0xC00;
}

// The program's own marks in every position: an ending opening the first
// bar, one opening mid-line after a gracenote, one ending a staff, a part
// mark and a second-group ending on notes with gracenotes, gracenotes
// right before bar lines, a text staff between staffs, an invisible
// embellishment with play lengths, a tie to another pitch and to a
// gracenote, cadence shapes without a digit of their own, a bar without a
// bar line and a dotted one.
void AddEdgeCases(TestScore& score) {
    score.Title("Conformance Edges");
    CStaff& staff = score.Pipe(2, 4, 80);
    CBar& opening = score.Bar(staff, CBar::kBarLineRightRepeat);
    score.Note(opening, kLowA, 16).m_markWord = 0x1;
    score.Note(opening, kB, 16);
    CBar& second = score.Bar(staff);
    score.Grace(second, kHighG);
    score.Note(second, kC, 16).m_markWord = 0x2 | CNote::kMarkOpenEnd;
    score.Note(second, kD, 16);
    score.Grace(second, kE);
    CBar& closing = score.Bar(staff, CBar::kBarLineThinThick);
    score.Note(closing, kE, 16).m_markWord = CNote::kMarkOpenStart;
    score.Grace(closing, kHighA);
    score.Note(closing, kF, 16).m_markWord = 0x8 | (0x2u << 16);
    score.Text("Between the staffs", "second text");
    CStaff& more = score.Pipe(2, 4, 80);
    CBar& hidden = score.Bar(more, CBar::kBarLineNone);
    CNote& played = score.Note(hidden, kHighA, 4, CNote::kFlagInvisible);
    played.m_flags |= CNote::kFlagManualPlayLength;
    played.m_playLength = 250;
    score.Grace(hidden, kLowG).m_flags |= CNote::kFlagInvisible;
    CNote& shown = score.Note(hidden, kHighA, 16);
    shown.SetAbbreviation(9);
    shown.m_flags |= CNote::kFlagManualPlayLength;
    shown.m_playLength = 120;
    score.Note(hidden, kB, 16, CNote::kFlagTied);
    CBar& shapes = score.Bar(more, CBar::kBarLineDotted);
    score.Grace(shapes, kHighG, 5).m_flags |= CNote::kFlagTied;
    score.Grace(shapes, kE, 9);
    score.Note(shapes, kC, 16).m_markWord = 0x1;
    score.Note(shapes, kD, 16);
    score.Grace(shapes, kHighG);
}

// Each pipe bar of the document: its bar line, its notes' pitches and marks.
std::string BarsAndMarks(const CVantraDoc& doc) {
    std::ostringstream out;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsPipeStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            out << bar->GetBarLineType() << ":";
            for (const auto& n : bar->m_notes) out << " " << int(n->m_pitch) << " m" << n->m_markWord;
            out << "\n";
        }
    }
    return out.str();
}

class AbcConformanceTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!HasTool("abc2midi") || !HasTool("abcm2ps")) GTEST_SKIP() << "abc2midi or abcm2ps is not installed";
        // ctest runs every case in its own process at once: one folder each.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '-';
        }
        m_folder = fs::temp_directory_path() /
                   ("vantra-abc-conformance-" + name + "-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }

    fs::path Export(TestScore& score, const std::string& name) {
        const fs::path path = m_folder / name;
        AbcWriterOptions options = AbcWriterOptions::ForDocument(score.Doc(), GetParam());
        std::ofstream(path, std::ios::binary) << AbcWriter::WriteDocument(score.Doc(), options);
        return path;
    }

    void ExpectAccepted(const fs::path& file) {
        const std::string text = ReadWholeFile(file);
        // Fermatas would lengthen their bars in the MIDI file: they are not read here.
        const ToolRun midi = RunTool("cd '" + m_folder.string() + "' && abc2midi '" + file.string() + "' -NFER",
                                 m_folder / "abc2midi.log");
        EXPECT_EQ(midi.status, 0) << midi.output;
        EXPECT_EQ(midi.output.find("Error"), std::string::npos) << midi.output << text;
        EXPECT_EQ(midi.output.find("time units"), std::string::npos) << midi.output << text;
        EXPECT_NE(midi.output.find("writing MIDI file"), std::string::npos) << midi.output;
        const fs::path ps = m_folder / "out.ps";
        const ToolRun typeset = RunTool("abcm2ps -O '" + ps.string() + "' '" + file.string() + "'", m_folder / "abcm2ps.log");
        EXPECT_EQ(typeset.status, 0) << typeset.output << text;
        EXPECT_EQ(abcm2pspage::SaidOfTheFile(typeset.output).find("error"), std::string::npos) << typeset.output << text;
        EXPECT_TRUE(fs::exists(ps) && fs::file_size(ps) > 0) << typeset.output;
    }

    // An export with endings: accepted by both programs, abc2midi plays it
    // without a warning, abcm2ps draws the first and second brackets, and
    // with the extensions the program reads back the score's bars and marks.
    void ExpectEndingsStandardAndReadBack(const fs::path& file, const CVantraDoc& score) {
        const std::string text = ReadWholeFile(file);
        ExpectAccepted(file);
        const ToolRun midi = RunTool("cd '" + m_folder.string() + "' && abc2midi '" + file.filename().string() + "'",
                                     m_folder / "midi.log");
        EXPECT_EQ(midi.output.find("Warning"), std::string::npos) << midi.output << text;
        const std::string page = ReadWholeFile(m_folder / "out.ps");
        EXPECT_NE(page.find("(1)"), std::string::npos) << "the first bracket\n" << text;
        EXPECT_NE(page.find("(2)"), std::string::npos) << "the second bracket\n" << text;
        if (!GetParam()) return;
        CVantraDoc read;
        ASSERT_TRUE(AbcDocumentBuilder::ReadInto(read, text, AbcReadOptions(), ImportBuildSettings()).Ok());
        EXPECT_EQ(BarsAndMarks(read), BarsAndMarks(score)) << text;
    }

    fs::path m_folder;
};

TEST_P(AbcConformanceTest, MarchIsReadAndTypeset) {
    TestScore score;
    AddMarch(score);
    ExpectAccepted(Export(score, "march.abc"));
}

TEST_P(AbcConformanceTest, TuneBookIsReadAndTypeset) {
    TestScore score;
    AddJigAndSlowAir(score);
    ExpectAccepted(Export(score, "book.abc"));
}

// Endings are written as standard ABC endings, with the program's own mark
// words in remarks when the extensions are on.
TEST_P(AbcConformanceTest, EndingsAreReadAndTypeset) {
    TestScore score;
    AddEndings(score);
    ExpectAccepted(Export(score, "endings.abc"));
}

// Each edge case is taken by both tools and, with the extensions, read
// back with its notes, marks, invisible notes, play lengths and bar lines.
TEST_P(AbcConformanceTest, EdgeCasesAreReadTypesetAndReadBack) {
    TestScore score;
    AddEdgeCases(score);
    const fs::path file = Export(score, "edges.abc");
    ExpectAccepted(file);
    CVantraDoc read;
    ASSERT_TRUE(AbcDocumentBuilder::ReadInto(read, ReadWholeFile(file), AbcReadOptions(), ImportBuildSettings()).Ok());
    auto describe = [&](const CVantraDoc& doc) {
        std::ostringstream out;
        for (const auto& staff : doc.m_staffs) {
            if (!staff->IsPipeStaff()) continue;
            for (const auto& bar : staff->m_bars) {
                out << bar->GetBarLineType() << ":";
                for (const auto& n : bar->m_notes) {
                    if (!GetParam() && n->IsInvisible()) continue;
                    out << " " << int(n->m_pitch) << "/" << n->m_duration;
                    if (!GetParam()) continue;
                    out << " m" << n->m_markWord << " i" << n->IsInvisible() << " t" << n->IsTied();
                    if (n->m_flags & CNote::kFlagManualPlayLength) out << " p" << n->m_playLength;
                    if (n->IsGraceNote()) out << " s" << int(n->m_shape);
                }
                out << "\n";
            }
        }
        return out.str();
    };
    std::string expected = describe(score.Doc());
    if (!GetParam()) {
        // Without the extensions a bar without a bar line gets a plain one.
        const size_t none = expected.find("\n0:");
        ASSERT_NE(none, std::string::npos);
        expected[none + 1] = '2';
    }
    EXPECT_EQ(describe(read), expected) << ReadWholeFile(file);
}

// The arrangements of endings the ending keys and bagpipe files give: the
// end repeat after the second ending, the endings next to each other or a
// bar between them, each ending's close on its bar's last note, a second
// ending that opens with a doubling; and a second part without a start
// repeat of its own after the first part's end repeat, opening with its
// first ending or with a bar before it.
struct EndingArrangement {
    const char* name;
    std::vector<std::string> bars;  // per bar: "1", "2" (an ending over it), "-" (none); then the bar line
    std::vector<std::string> expected;  // what the export must hold, in this order
};

const EndingArrangement kEndingArrangements[] = {
    {"adjacent", {"- 2", "1 2", "2 6"}, {"[1 ", ":|", "[2 "}},
    {"a bar between", {"- 2", "1 2", "- 2", "2 6"}, {"[1 ", "|", ":|", "[2 "}},
    {"second opening with a doubling", {"- 7", "- 2", "1 2", "2g 6"}, {"|:", "[1 ", ":|", "[2 "}},
    {"part opening with its first ending", {"- 2", "- 6", "1 6", "2 3"}, {"::", "[1 ", ":|", "[2 ", "|]"}},
    {"part with bars before its endings and no start repeat", {"- 2", "- 6", "- 2", "1 2", "2 6"},
     {"::", "|", "[1 ", ":|", "[2 "}},
};

void AddArrangement(TestScore& score, const EndingArrangement& arrangement) {
    score.Title(arrangement.name);
    CStaff& staff = score.Pipe(2, 4, 80);
    for (const std::string& spec : arrangement.bars) {
        CBar& bar = score.Bar(staff, spec[spec.size() - 1] - '0');
        const bool grace = spec.find('g') != std::string::npos;
        if (grace) {
            score.Grace(bar, kHighG);
            score.Grace(bar, kD);
        }
        CNote& opening = score.Note(bar, kC, 8);
        score.Note(bar, kB, 8);
        CNote& closing = score.Note(bar, kLowA, 16);
        if (spec[0] == '-') continue;
        opening.m_markWord = static_cast<uint32_t>(spec[0] - '0') | CNote::kMarkOpenEnd;
        closing.m_markWord = CNote::kMarkOpenStart;
    }
}

// Each arrangement is written with standard endings that abc2midi plays
// without a warning and abcm2ps brackets, and with the extensions it is
// read back with its marks and bar lines.
TEST_P(AbcConformanceTest, EndingArrangementsAreStandardAndReadBack) {
    for (const EndingArrangement& arrangement : kEndingArrangements) {
        SCOPED_TRACE(arrangement.name);
        TestScore score;
        AddArrangement(score, arrangement);
        const fs::path file = Export(score, "arrangement.abc");
        const std::string text = ReadWholeFile(file);
        size_t at = text.find("K:HP");
        for (const std::string& part : arrangement.expected) {
            at = text.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << " in\n" << text;
            at += part.size();
        }
        EXPECT_EQ(text.find(":|", at), std::string::npos) << "no repeat after the second ending\n" << text;
        ExpectEndingsStandardAndReadBack(file, score.Doc());
    }
}

// Endings of one bar in a longer repeated stretch, as bagpipe files write
// them: a first ending of one bar that bars both passes play follow to the
// end repeat (its close on their last note) ends at a "||" for other
// programs; first and second endings of one bar each (of the second group)
// before such a bar get that bar written again after the first ending.
// abc2midi plays them without a warning, abcm2ps brackets both endings of
// both tunes, and with the extensions the program reads them back whole.
TEST_P(AbcConformanceTest, EndingsOfOneBarBeforeBarsBothPassesPlayAreStandardAndReadBack) {
    const auto oneBarEnding = [](TestScore& score) {
        CStaff& staff = score.Pipe(2, 4, 80);
        score.Bar(staff, CBar::kBarLineLeftRepeat);
        score.Note(score.Bar(staff), kLowA, 32);
        CBar& first = score.Bar(staff);
        score.Note(first, kC, 16).m_markWord = 0x1;
        score.Note(first, kD, 16);
        score.Note(score.Bar(staff), kE, 32);
        CBar& shared = score.Bar(staff, CBar::kBarLineRightRepeat);
        score.Note(shared, kF, 16);
        score.Note(shared, kB, 16).m_markWord = CNote::kMarkOpenStart;
        score.Note(score.Bar(staff, CBar::kBarLineThinThick), kHighG, 32).m_markWord = 0x2;
        return "[r:bar 2]||";
    };
    const auto twoOneBarEndings = [](TestScore& score) {
        CStaff& staff = score.Pipe(2, 4, 80);
        score.Bar(staff, CBar::kBarLineLeftRepeat);
        score.Note(score.Bar(staff), kLowA, 32);
        CBar& opening = score.Bar(staff);
        score.Note(opening, kC, 16).m_markWord = 0x8010000;
        score.Note(opening, kD, 16);
        CBar& closing = score.Bar(staff);
        score.Note(closing, kE, 16).m_markWord = 0x8020000;
        score.Note(closing, kF, 16);
        score.Note(score.Bar(staff, CBar::kBarLineRightRepeat), kB, 32);
        score.Note(score.Bar(staff, CBar::kBarLineThinThick), kHighA, 32);
        return "B8:|[2 ";
    };
    for (const auto& build : {+oneBarEnding, +twoOneBarEndings}) {
        TestScore score;
        score.Title("One bar endings");
        std::string expected = build(score);
        if (!GetParam() && expected.rfind("[r:", 0) == 0) expected.erase(0, expected.find(']') + 1);
        const fs::path file = Export(score, "one-bar-endings.abc");
        const std::string text = ReadWholeFile(file);
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
        ExpectEndingsStandardAndReadBack(file, score.Doc());
    }
}

// Texts with what other programs read otherwise inside a string (quotes,
// a backslash before a quote or the closing quote, a percent sign) and
// rests of a gracenote's length, which other programs allow in no
// gracenote group (64th rests read from another program's file, filling
// the bar for them): both tools take them, abcm2ps prints each text as
// the program has it, with typographic quotes for straight ones, and the
// program reads back the rests and, with the extensions, every text whole.
TEST_P(AbcConformanceTest, TextsAndRestsOfAGracenotesLengthAreTypesetAsWrittenAndReadBack) {
    const struct {
        const char* text;
        const char* shown;
    } texts[] = {
        {"^say \"hi\" twice", "say \u201chi\u201d twice"},
        {"\\\"words\"", "\\\u201cwords\u201d"},
        {"_50% slower", "50% slower"},
        {"^C:\\pipes\\", "C:\\pipes\\"},
        {"^\u201cown\u201d and \"new\"", "\u201cown\u201d and \u201cnew\u201d"},
    };
    TestScore score;
    score.Title("Texts");
    CStaff& staff = score.Pipe(2, 4);
    for (const auto& t : texts) score.Note(score.Bar(staff), kLowA, 32).m_text = t.text;
    CBar& rests = score.Bar(staff, CBar::kBarLineThinThick);
    const int lengths[] = {16, 8, 4, 2, 1, 1};
    for (const int length : lengths) score.Note(rests, length == 1 ? kRest : kB, length);
    score.Grace(rests, kHighG);
    const fs::path file = Export(score, "texts.abc");
    const std::string text = ReadWholeFile(file);
    ExpectAccepted(file);
    ASSERT_EQ(RunTool("cd '" + m_folder.string() + "' && abcm2ps -g -O page.svg texts.abc", m_folder / "svg.log").status, 0);
    const std::string page = ReadWholeFile(m_folder / "page001.svg");
    for (const auto& t : texts) EXPECT_NE(page.find(t.shown), std::string::npos) << t.shown << " in\n" << text;
    CVantraDoc read;
    ASSERT_TRUE(AbcDocumentBuilder::ReadInto(read, text, AbcReadOptions(), ImportBuildSettings()).Ok());
    auto notes = [](const CVantraDoc& doc, bool withTexts) {
        std::ostringstream out;
        for (const auto& s : doc.m_staffs) {
            if (!s->IsPipeStaff()) continue;
            for (const auto& bar : s->m_bars) {
                for (const auto& n : bar->m_notes) {
                    out << " " << int(n->m_pitch) << "/" << n->m_duration;
                    if (withTexts) out << " [" << n->m_text << "]";
                }
            }
        }
        return out.str();
    };
    EXPECT_EQ(notes(read, GetParam()), notes(score.Doc(), GetParam())) << text;
}

// Endings of three bars on one line, each ending's last bar short by the
// part's pickup, the second closed by a plain bar line before the next
// part: abcm2ps brackets the second ending whole, as wide as the first and
// closed at its end (a plain "|" there left it over two of its bars, open),
// and abc2midi plays the tune without a bar-length warning (it took the
// second ending's short last bar and the next part's pickup for bars of
// the wrong length).
TEST_P(AbcConformanceTest, EndingsOfSeveralBarsAreBracketedWholeAndPlayedWithoutAWarning) {
    TestScore score;
    score.Title("Long endings");
    CStaff& first = score.Pipe(2, 4, 80);
    score.Bar(first, CBar::kBarLineLeftRepeat);
    score.Note(score.Bar(first), kE, 8);
    CBar& plain = score.Bar(first);
    score.Note(plain, kLowA, 16);
    score.Note(plain, kB, 16);
    for (int ending = 1; ending <= 2; ++ending) {
        for (int b = 0; b < 3; ++b) {
            CBar& bar = score.Bar(first, b == 2 && ending == 1 ? CBar::kBarLineRightRepeat : CBar::kBarLineSingle);
            CNote& opening = score.Note(bar, b == 2 ? kHighG : kC + b, 16);
            if (b == 0) opening.m_markWord = static_cast<uint32_t>(ending) | CNote::kMarkOpenEnd;
            score.Note(bar, kD + b, b == 2 ? 8 : 16).m_markWord = b == 2 ? CNote::kMarkOpenStart : 0;
        }
    }
    CStaff& second = score.Pipe(2, 4, 80);
    score.Bar(second, CBar::kBarLineLeftRepeat);
    score.Note(score.Bar(second), kE, 8);
    for (int b = 0; b < 2; ++b) {
        CBar& bar = score.Bar(second, b == 1 ? CBar::kBarLineRightRepeat : CBar::kBarLineSingle);
        score.Note(bar, kF, 16);
        score.Note(bar, kHighA, b == 1 ? 8 : 16);
    }
    const fs::path file = Export(score, "long-endings.abc");
    ExpectEndingsStandardAndReadBack(file, score.Doc());
    const std::vector<Bracket> brackets = BracketsOf(ReadWholeFile(m_folder / "out.ps"));
    ASSERT_EQ(brackets.size(), 2u) << ReadWholeFile(file);
    EXPECT_EQ(brackets[0].number, "1");
    EXPECT_EQ(brackets[1].number, "2");
    EXPECT_TRUE(brackets[1].closed) << ReadWholeFile(file);
    EXPECT_GT(brackets[1].width, 0.8 * brackets[0].width) << "over all three bars\n" << ReadWholeFile(file);
}

// A part whose first and second endings run five bars each: abcm2ps
// brackets an ending of more than four bars over its first two alone,
// open, unless the file lets a bracket span more; each bracket closes on
// its ending's last bar, and abc2midi plays the tune without a warning.
TEST_P(AbcConformanceTest, EndingsOfFiveBarsAreBracketedToTheirLastBar) {
    TestScore score;
    score.Title("Five bar endings");
    CStaff& staff = score.Pipe(2, 4, 80);
    score.Bar(staff, CBar::kBarLineLeftRepeat);
    CBar& lead = score.Bar(staff);
    score.Note(lead, kLowA, 32);
    for (int ending = 1; ending <= 2; ++ending) {
        for (int b = 0; b < 5; ++b) {
            CBar& bar = score.Bar(staff, b == 4 && ending == 1 ? CBar::kBarLineRightRepeat : CBar::kBarLineSingle);
            CNote& opening = score.Note(bar, kC + b % 3, 16);
            if (b == 0) opening.m_markWord = static_cast<uint32_t>(ending) | CNote::kMarkOpenEnd;
            score.Note(bar, kE, 16).m_markWord = b == 4 ? CNote::kMarkOpenStart : 0;
        }
    }
    for (int b = 0; b < 2; ++b) score.Note(score.Bar(staff, b == 1 ? CBar::kBarLineThinThick : CBar::kBarLineSingle), kB, 32);
    const fs::path file = Export(score, "five-bar-endings.abc");
    ExpectEndingsStandardAndReadBack(file, score.Doc());
    const std::vector<Bracket> brackets = BracketsOf(ReadWholeFile(m_folder / "out.ps"));
    ASSERT_EQ(brackets.size(), 2u) << ReadWholeFile(file);
    for (const Bracket& bracket : brackets) {
        EXPECT_EQ(bracket.bars, 5) << "ending " << bracket.number << "\n" << ReadWholeFile(file);
        EXPECT_TRUE(bracket.closed) << "ending " << bracket.number << "\n" << ReadWholeFile(file);
    }
}

// A file of values out of range opens with a notice for each, and its
// export is one the other programs read without an error.
TEST_P(AbcConformanceTest, ValuesOutOfRangeAreToldAndTheExportIsStandard) {
    const std::string file =
        "X:1\nT:Out of range\nM:99999999999/0\nL:1/0\nQ:1/4=-99999999999\nK:HP\n"
        "A999999999999 B/0 =C/8 (999:0:0abc | (12abc d2 |\n";
    CVantraDoc read;
    const ImportResult result =
        AbcDocumentBuilder::ReadInto(read, file, AbcReadOptions(), ImportBuildSettings());
    ASSERT_TRUE(result.Ok()) << result.Message();
    std::vector<int> lines;
    for (const ImportProblem& problem : result.Problems()) lines.push_back(problem.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 7, 7, 7})) << result.UserText();
    const fs::path path = m_folder / "out-of-range.abc";
    const std::string text = AbcWriter::WriteDocument(read, AbcWriterOptions::ForDocument(read, GetParam()));
    std::ofstream(path, std::ios::binary) << text;
    // Its bars are overfull as the file wrote them (a warning), but nothing
    // in it is an error: the tuplets of more than 9 notes are remarks.
    const ToolRun midi = RunTool("cd '" + m_folder.string() + "' && abc2midi '" + path.string() + "'",
                                 m_folder / "abc2midi.log");
    EXPECT_EQ(midi.status, 0) << midi.output;
    EXPECT_EQ(midi.output.find("Error"), std::string::npos) << midi.output << text;
    EXPECT_NE(midi.output.find("writing MIDI file"), std::string::npos) << midi.output;
    EXPECT_EQ(text.find("(15"), std::string::npos) << text;
    EXPECT_EQ(text.find("(12"), std::string::npos) << text;
    EXPECT_EQ(text.find("[r:tuplet ") != std::string::npos, GetParam()) << text;
    if (GetParam()) {
        // The program reads its own export back with both long tuplets.
        CVantraDoc again;
        ASSERT_TRUE(AbcDocumentBuilder::ReadInto(again, text, AbcReadOptions(), ImportBuildSettings()).Ok());
        int tuplets = 0;
        for (const auto& staff : again.m_staffs) {
            for (const auto& bar : staff->m_bars) {
                for (const auto& note : bar->m_notes)
                    tuplets += note->IsTuplet() && (note->m_tupletWord >> 8 & 0xF) > 9;
            }
        }
        EXPECT_EQ(tuplets, 2) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Extensions, AbcConformanceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace vantra

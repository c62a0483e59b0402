#include "formats/bww/tests/BwwTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantra {
namespace {

using bwwtest::MusicStaff;
using bwwtest::MusicText;
using bwwtest::Parsed;
using bwwtest::ParseMusic;
using bwwtest::ParseText;

struct MusicCase {
    const char* music;
    const char* notes;
    size_t problems;
};

// Small tunes and the notes they give, one music line each.
TEST(BwwParser, MusicLinesGiveTheseNotes) {
    const MusicCase cases[] = {
        {"& LA_8 HG_16 C_8 Fr_32 HAl_2 LG_1 !t", "LA8 HG4 C8 F2 HA32 LG64", 0},
        {"& D_4 'd E_4 ''e !t", "D24. E28:", 0},
        {"& dbb LA_4 !t", "HG1 B1 D1 LA16", 0},
        {"& gg LA_4 tg C_4 !t", "HG1 LA16 HA1 C16", 0},
        {"& dbhg HG_4 dbha HA_4 !t", "HG1 F1 HG16 HA1 HG1 HA16", 0},
        {"& cadged LA_4 fcadged LA_4 !t", "HG1s1 E1s9 D1s3 LA16 HG1s1 E1^s9 D1s3 LA16", 0},
        // The movement replaces the melody note before it: the note is played
        // again inside the invisible group and printed after it with its symbol.
        {"& LA_4 pc !t", "HG1is1 LA12.i LG1is1 D1is1 LG1is3 E1is1 LA1is1 F1is1 LA1is1 E4i LA16a5", 0},
        {"& C_4 pt !t", "HA1is1 C12.i LG1is1 D1is1 LG1is3 E1is1 LA4i C16a9", 0},
        {"& E_4 pl !t", "E12.i LG1is1 D1is1 LG1is3 E4i E16a8", 0},
        // A movement before its note: the note as read plays, a copy is printed.
        {"& pdili D_4 !t", "HA1is1 HG1is1 D16i D16a3", 0},
        {"& ^ts LG_4 LG_4 ^te B_4 ^tb B_4 !t", "LG16~ LG16 B16~ B16", 0},
        // A tie opened before an embellishment starts at its melody note.
        {"& ^ts dbe E_2 ! E_4 ^te !t", "HG1 E1 F1 E32~ | E16", 0},
        {"& LA_8 B_8 C_8 ^3e !t", "LA8t B8 C8", 0},
        {"& ^3s LA_16 gg B_8 C_8 ^3e !t", "LA8t HG1 B8 C8", 0},
        {"& REST_4 LA_4 REST_16 !t", "R16 LA16 R4", 0},
        {"& flatc C_4 naturalf F_4 C_4 !t", "C16b F16n C16", 0},
        {"& fermatla LA_4 fermatla !t", "LA16^", 1},
        {"& LA_4 ! B_4 !! C_4 !t", "LA16 | B16 | C16", 0},
        {"& I!'' LA_4 ''!I", " | LA16", 0},
        // Bad spots are skipped and reported; the rest is read.
        {"& DBB LA_4 xyz !t", "LA16", 2},
        {"& 'd LA_4 ^3e ^tla !t", "LA16~", 2},
        {"& LA_0 B_99 C_4 !t", "C16", 2},
        {"& ! pc LA_4 !t", " | LG1is1 D1is1 LG1is3 E1is1 LA1is1 F1is1 LA1is1 E4i LA16i LA16a5", 1},
        {"& _' '1 LA_4 !t", "LA16", 1},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.music);
        const Parsed parsed = ParseMusic(c.music);
        ASSERT_TRUE(parsed.result.Ok()) << parsed.result.UserText();
        EXPECT_EQ(MusicText(parsed.score), c.notes);
        EXPECT_EQ(parsed.result.Problems().size(), c.problems) << parsed.result.UserText();
    }
}

TEST(BwwParser, NotesCarryTheirPitchLengthAndSharp) {
    const Parsed parsed = ParseMusic("& LA_8 HG_16 C_8 !t");
    const ImportedStaff* staff = MusicStaff(parsed.score, 0);
    ASSERT_NE(staff, nullptr);
    const auto& notes = staff->bars[0].notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].pitch, 5);
    EXPECT_EQ(notes[0].length, 8);
    EXPECT_EQ(notes[1].pitch, 11);
    EXPECT_EQ(notes[1].length, 4);
    EXPECT_EQ(notes[2].pitch, 7);
    EXPECT_EQ(notes[2].flags & kNoteAccidentalMask, kNoteSharp);
    EXPECT_EQ(notes[2].sourceLine, 3);
}

TEST(BwwParser, WrittenOutMovementNotesKeepTheirPlayLengths) {
    const Parsed parsed = ParseMusic("& ptmb B_4 !t");
    const auto& notes = MusicStaff(parsed.score, 0)->bars[0].notes;
    ASSERT_FALSE(notes.empty());
    // "(g1B0G1D1G3E1B13),46": B0 a sixteenth played 100, B13 a dotted eighth played 500.
    EXPECT_EQ(notes[1].length, 4);
    EXPECT_EQ(notes[1].playLength, 100);
    EXPECT_EQ(notes[6].length, 12);
    EXPECT_EQ(notes[6].playLength, 500);
    EXPECT_TRUE(notes[6].flags & kNoteManualDuration);
    // The group was closed for copying by B13: the note read prints the symbol.
    EXPECT_EQ(notes.back().Abbreviation(), 12);
    EXPECT_FALSE(notes.back().IsInvisible());
    // A gracenote shape takes the application's gracenote value later.
    EXPECT_FALSE(notes[0].playLength.has_value());
    EXPECT_EQ(notes[0].shape, 1);
}

TEST(BwwParser, BarLinesSetBarTypesAndJumpMarks) {
    const Parsed parsed = ParseMusic("& 2_4 I!'' LA_4 ! B_4 ''!I dalsegno\n& I! C_4 segno ! D_4 fine !I");
    const ImportedStaff* first = MusicStaff(parsed.score, 0);
    const ImportedStaff* second = MusicStaff(parsed.score, 1);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->bars.size(), 3u);
    EXPECT_EQ(first->bars[0].BarType(), kBarLineStartRepeat);
    EXPECT_EQ(first->bars[1].BarType(), kBarLineSingle);
    EXPECT_EQ(first->bars[2].BarType(), kBarLineEndRepeat);
    EXPECT_TRUE(first->bars[2].flags & kBarDalSegno);
    // The first staff shows clef and time signature; the next one its clef only.
    EXPECT_EQ(first->bars[0].flags & (kBarShowClef | kBarShowTimeSignature),
              kBarShowClef | kBarShowTimeSignature);
    EXPECT_EQ(first->bars[1].flags & kBarShowClef, 0u);
    EXPECT_EQ(second->bars[0].flags & (kBarShowClef | kBarShowTimeSignature), kBarShowClef);
    EXPECT_EQ(second->bars[0].BarType(), kBarLinePartStart);
    EXPECT_TRUE(second->bars[1].flags & kBarSegno);
    EXPECT_TRUE(second->bars[2].flags & kBarFine);
    EXPECT_EQ(second->bars[2].BarType(), kBarLineFinal);
    EXPECT_FALSE(first->bars[1].showKeySignature);
    EXPECT_TRUE(first->bars[0].showKeySignature);
}

TEST(BwwParser, StaffsEndAtTheirMarksAndAtTheEndOfTheFile) {
    // Music after an end-repeat that closed its line starts a staff of its
    // own; a staff without a closing mark at the end of the file is kept.
    const Parsed parsed = ParseMusic("& LA_4 ''!I\nB_4 !\nC_4");
    EXPECT_EQ(MusicText(parsed.score), "LA16 || B16 | C16");
    EXPECT_TRUE(parsed.result.Problems().empty());

    // A final bar line alone on the line after its staff ends that staff.
    const Parsed finalLine = ParseMusic("& LA_4 !t\n!I");
    EXPECT_EQ(MusicStaff(finalLine.score, 0)->bars.back().BarType(), kBarLineFinal);
}

TEST(BwwParser, TimeSignaturesApplyToTheStaffAndItsBars) {
    constexpr int kNone = ImportedTimeSignature::kNoneShown;
    struct Case {
        const char* token;
        ImportedTimeSignature time;
        bool reported;
    };
    const Case cases[] = {
        {"2_4", {0, 2, 4}, false}, {"3_4", {1, 3, 4}, false},  {"4_4", {2, 4, 4}, false},
        {"6_8", {4, 6, 8}, false}, {"9_8", {5, 9, 8}, false},  {"C", {2, 4, 4}, false},
        {"C_", {3, 2, 2}, false},  {"7_8", {6, 7, 8}, false},  {"5_16", {6, 5, 16}, false},
        // A bad signature is skipped: the tune names none, so none is shown
        // and the bars count the default.
        {"6_0", {kNone, 4, 4}, true}, {"0_4", {kNone, 4, 4}, true}, {"3_5", {kNone, 4, 4}, true},
        {"3", {kNone, 4, 4}, true},   {"300_4", {kNone, 4, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const Parsed parsed = ParseMusic(std::string("& LA_4 ! ") + c.token + " B_4 !t");
        const ImportedStaff* staff = MusicStaff(parsed.score, 0);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->time, c.time);
        for (const ImportedBar& bar : staff->bars) {
            EXPECT_EQ(bar.time, c.time);
        }
        EXPECT_EQ(parsed.result.Problems().size(), c.reported ? 1u : 0u);
        EXPECT_EQ(parsed.score.importUnitLength,
                  c.reported ? 0 : (c.time.beats * 4 < c.time.unit * 3 ? 4 : 8));
    }
}

// A tune that names no time signature shows none (its bars count the
// default); one named after some lines counts from the tune's first line;
// each tune of a file answers for itself.
TEST(BwwParser, TunesWithoutATimeSignatureShowNone) {
    constexpr int kNone = ImportedTimeSignature::kNoneShown;
    const std::string secondTune = "\n\"Second\",(T,L,0,0,Times New Roman,15,700,0,1,2,0,0,32768)\n";
    struct Case {
        std::string music;
        std::vector<ImportedTimeSignature> staffTimes;
    };
    const Case cases[] = {
        {"& LA_4 ! B_4 !t", {{kNone, 4, 4}}},
        {"& sharpf sharpc LA_4 !t\n& B_4 !t", {{kNone, 4, 4}, {kNone, 4, 4}}},
        {"& 6_8 LA_4 !t\n& B_4 !t", {{4, 6, 8}, {4, 6, 8}}},
        {"& LA_4 !t\n& LA_4 !t\n& 3_4 B_4 !t\n& C_4 !t", {{1, 3, 4}, {1, 3, 4}, {1, 3, 4}, {1, 3, 4}}},
        {"& C_ LA_4 !t" + secondTune + "& B_4 !t", {{3, 2, 2}, {kNone, 2, 2}}},
        {"& LA_4 !t" + secondTune + "& 9_8 B_4 !t", {{kNone, 4, 4}, {5, 9, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        const Parsed parsed = ParseMusic(c.music);
        ASSERT_TRUE(parsed.result.Ok()) << parsed.result.UserText();
        for (size_t i = 0; i < c.staffTimes.size(); ++i) {
            const ImportedStaff* staff = MusicStaff(parsed.score, static_cast<int>(i));
            ASSERT_NE(staff, nullptr) << i;
            EXPECT_EQ(staff->time, c.staffTimes[i]) << i;
            for (const ImportedBar& bar : staff->bars) EXPECT_EQ(bar.time, c.staffTimes[i]) << i;
        }
        EXPECT_EQ(MusicStaff(parsed.score, static_cast<int>(c.staffTimes.size())), nullptr);
    }
}

TEST(BwwParser, EndingsMarkTheirNotes) {
    const Parsed parsed = ParseMusic("& '1 LA_4 !t\n& B_4 _' !t");
    const ImportedStaff* first = MusicStaff(parsed.score, 0);
    const ImportedStaff* second = MusicStaff(parsed.score, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->bars[0].notes[0].markWord, 0x801u);
    // The ending runs on into the next staff line: open at its start.
    EXPECT_EQ(second->bars[0].notes[0].markWord & 0xC00u, 0xC00u);
    EXPECT_TRUE(parsed.result.Problems().empty());

    // Endings closed in the bar that opened them move to the second group;
    // one closed on its own opening note is no longer open at its end.
    struct Case {
        const char* music;
        uint32_t firstMark;
    };
    const Case cases[] = {{"& '1 LA_4 B_4 _' !t", 0x8010000u},
                          {"& '2 LA_4 _' !t", 0x20000u},
                          {"& 'bis LA_4 _' !t", 0x10000000u}};
    for (const Case& c : cases) {
        const Parsed closed = ParseMusic(c.music);
        EXPECT_EQ(MusicStaff(closed.score, 0)->bars[0].notes[0].markWord, c.firstMark) << c.music;
        EXPECT_TRUE(closed.result.Problems().empty()) << c.music;
    }
}

// Files close an ending that runs to the staff's end as often after the
// staff's last bar line as before it; both mean the ending covers the bars up
// to that line, so every note gets the same marks either way.
TEST(BwwParser, AnEndingClosedAfterTheStaffsLastBarLineRunsToTheLinesEnd) {
    constexpr uint32_t kBarStart = 0xFFFFFFFFu;
    auto marks = [kBarStart](const char* music) {
        const Parsed parsed = ParseMusic(music);
        EXPECT_TRUE(parsed.result.Problems().empty()) << music;
        std::vector<uint32_t> words;
        for (const auto& staff : parsed.score.staffs) {
            for (const ImportedBar& bar : staff->bars) {
                words.push_back(kBarStart);  // so an extra empty bar shows
                for (const ImportedNote& note : bar.notes) words.push_back(note.markWord);
            }
        }
        return words;
    };
    struct Pair {
        const char* closedBefore;
        const char* closedAfter;
    };
    const Pair pairs[] = {
        {"& '1 LA_4 ! B_4 ! C_4 _' ''!I", "& '1 LA_4 ! B_4 ! C_4 ''!I _'"},
        {"& '2 LA_4 ! B_4 _' !I", "& '2 LA_4 ! B_4 !I _'"},
        {"& '1 LA_4 ! B_4 _' ''!I\n& '2 C_4 ! D_4 _' !I", "& '1 LA_4 ! B_4 ''!I _'\n& '2 C_4 ! D_4 !I _'"},
        {"& '1 LA_4 ! B_4 _' ''!I\n& C_4 !I", "& '1 LA_4 ! B_4\n''!I _'\n& C_4 !I"},
    };
    for (const Pair& p : pairs) {
        const std::vector<uint32_t> before = marks(p.closedBefore);
        ASSERT_GE(before.size(), 2u) << p.closedBefore;
        EXPECT_NE(before[1] & 0x800u, 0u) << p.closedBefore;  // open to the line's end
        EXPECT_EQ(marks(p.closedAfter), before) << p.closedAfter;
    }
    // Closed after a bar line with more music on the staff, it ends at the
    // note before that bar line.
    const std::vector<uint32_t> midLine = marks("& '1 LA_4 ! B_4 ! _' C_4 !I");
    const std::vector<uint32_t> expected = {kBarStart, 0x801u, kBarStart, 0x400u, kBarStart, 0u};
    EXPECT_EQ(midLine, expected);
}

TEST(BwwParser, TextsInTheMusicBecomeTextStaffsOrAnnotations) {
    const Parsed parsed = ParseMusic(
        "& LA_4 \"over\",(I,L,0,0,Times New Roman,11) B_4 \"comment\" C_4 !t\n\"Ground\",(I,C,0,0,Arial,11)");
    EXPECT_EQ(MusicText(parsed.score), "LA16 B16 C16");
    const auto& notes = MusicStaff(parsed.score, 0)->bars[0].notes;
    EXPECT_EQ(notes[1].annotation, "^over");
    EXPECT_EQ(notes[2].annotation, "");
    const ImportedStaff& last = *parsed.score.staffs.back();
    EXPECT_EQ(last.kind, ImportedStaffKind::Text);
    EXPECT_EQ(last.composerText, "\tGround\t");

    // A text on a line of its own ends a staff line left open above it
    // (its end mistyped): it stands between that line and the next.
    const Parsed open = ParseMusic("& LA_4 B_4 ''!I)\n\"Next tune\",(I,L,0,0,Arial,11)\n& C_4 D_4 !I");
    ASSERT_EQ(open.score.staffs.size(), 4u);  // the tune's title first
    EXPECT_EQ(open.score.staffs[1]->kind, ImportedStaffKind::Music);
    EXPECT_EQ(open.score.staffs[2]->kind, ImportedStaffKind::Text);
    EXPECT_EQ(open.score.staffs[2]->composerText, "Next tune\t\t");
    EXPECT_EQ(open.score.staffs[3]->kind, ImportedStaffKind::Music);
    EXPECT_EQ(MusicText(open.score), "LA16 B16 || C16 D16");

    // The .bmw rules read no texts in the music.
    const Parsed bmw = ParseText("\"T\"\n& LA_4 \"2nd time\",(I,L) B_4 !t", BwwParser::Rules::Bmw);
    EXPECT_EQ(MusicText(bmw.score), "LA16 B16");
    EXPECT_EQ(MusicStaff(bmw.score, 0)->bars[0].notes[1].annotation, "");
}

}  // namespace
}  // namespace vantra

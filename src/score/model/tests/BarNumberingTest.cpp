#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "score/model/BarNumbering.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// One bar of a test score: its line type and how it is filled in a 2/4 bar
// of 32 ticks.
enum Fill { kFull, kPickup, kEmpty };
struct BarEntry {
    int type;
    Fill fill = kFull;
};

// What a numbered bar carries.
struct Numbered {
    int bar, part, start;
    bool operator==(const Numbered&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Numbered& n) {
    return os << "{bar " << n.bar << ", part " << n.part << ", start " << n.start << "}";
}

class Score {
public:
    CStaff& Title(const std::string& title) {
        CStaff& staff = Add(CStaff::kFlagTitle, 0);
        staff.m_titleText = title;
        return staff;
    }
    CStaff& Music(std::vector<BarEntry> bars, uint16_t groupBits = 0, int partIndex = 0) {
        CStaff& staff = Add(groupBits, partIndex);
        for (const auto& entry : bars) {
            auto bar = std::make_unique<CBar>();
            bar->SetTimeSignature(2, 4);
            bar->SetBarLineType(entry.type);
            bar->m_playCount = 9;
            if (entry.fill != kEmpty) {
                auto note = std::make_unique<CNote>();
                note->m_pitch = 8;
                note->m_duration = entry.fill == kFull ? 32 : 8;
                bar->m_filledTicks = note->m_duration;
                bar->AddNote(std::move(note));
            }
            staff.AddBar(std::move(bar));
        }
        return staff;
    }
    int Number(bool suspended = false) { return BarNumbering::NumberBars(m_pointers, suspended); }
    int Renumber(BarNumbering::Memo& memo) { return BarNumbering::NumberBars(m_pointers, false, memo); }
    // Every bar's numbers, staff after staff.
    std::vector<Numbered> All() const {
        std::vector<Numbered> out;
        for (const CStaff* staff : m_pointers) {
            for (const Numbered& n : Numbers(*staff)) out.push_back(n);
        }
        return out;
    }
    std::vector<CStaff*>& Staffs() { return m_pointers; }
    std::vector<Numbered> Numbers(const CStaff& staff) const {
        std::vector<Numbered> out;
        for (const auto& bar : staff.m_bars) out.push_back({bar->GetBarNumber(), bar->GetPartNumber(), bar->GetPartStart()});
        return out;
    }

private:
    CStaff& Add(uint16_t flags, int partIndex) {
        m_staffs.push_back(std::make_unique<CStaff>());
        CStaff& staff = *m_staffs.back();
        staff.m_flags = flags;
        staff.SetPartIndex(partIndex);
        m_pointers.push_back(&staff);
        return staff;
    }
    std::vector<std::unique_ptr<CStaff>> m_staffs;
    std::vector<CStaff*> m_pointers;
};

constexpr int kSingle = CBar::kBarLineSingle;
constexpr int kFinal = CBar::kBarLineThinThick;
constexpr int kDouble = CBar::kBarLineDouble;
constexpr int kRightRepeat = CBar::kBarLineRightRepeat;
constexpr int kLeftRepeat = CBar::kBarLineLeftRepeat;

// Two tunes. The first: a repeated part A with a pickup, a part B whose
// first ending closes with a right repeat at the end of a line and whose
// second ending and final bar line stand on the next line. The second: a
// repeated part played by a group of two staffs, then an untitled text
// staff and a line with an empty bar and a double bar line.
TEST(BarNumbering, TwoTunesWithPickupRepeatsEndingsAndAPartGroup) {
    Score score;
    score.Title("Tune One");
    CStaff& partA = score.Music({{kSingle, kPickup}, {kSingle}, {kSingle}, {kRightRepeat}});
    CStaff& partB = score.Music({{kSingle}, {kSingle}, {kRightRepeat}});
    CStaff& secondEnding = score.Music({{kSingle}, {kFinal}});
    score.Title("Tune Two");
    CStaff& groupFirst = score.Music({{kLeftRepeat}, {kSingle}, {kRightRepeat}}, CStaff::kFlagContinuedByNext, 0);
    CStaff& groupSecond = score.Music({{kLeftRepeat}, {kSingle}, {kRightRepeat}}, CStaff::kFlagContinuesGroup, 1);
    score.Title("");
    CStaff& last = score.Music({{kSingle}, {kSingle, kEmpty}, {kDouble}, {kSingle}});

    EXPECT_EQ(score.Number(), 1) << "the largest index within a part group";

    // The pickup shares number 1 with the first full bar; the right repeat
    // at the end of the line makes the next line part B.
    EXPECT_EQ(score.Numbers(partA), (std::vector<Numbered>{{1, 1, 1}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
    EXPECT_EQ(partA.GetFirstBarNumber(), 1);
    EXPECT_EQ(score.Numbers(partB), (std::vector<Numbered>{{4, 2, 1}, {5, 2, 0}, {6, 2, 0}}));
    EXPECT_EQ(partB.GetFirstBarNumber(), 4);
    // A line that ends with the final bar line after a repeat holds the
    // second ending: still part B.
    EXPECT_EQ(score.Numbers(secondEnding), (std::vector<Numbered>{{7, 2, 0}, {8, 2, 0}}));
    EXPECT_EQ(secondEnding.GetFirstBarNumber(), 7);
    // The second tune starts again at bar 1, part A; the further staff of
    // the group repeats the numbers of the first.
    EXPECT_EQ(score.Numbers(groupFirst), (std::vector<Numbered>{{1, 1, 1}, {2, 1, 0}, {3, 1, 0}}));
    // Same bar and part numbers; its first bar is no part start, as the bar
    // before it already carried part 1.
    EXPECT_EQ(score.Numbers(groupSecond), (std::vector<Numbered>{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
    EXPECT_EQ(groupSecond.GetFirstBarNumber(), 1);
    // The untitled text staff does not restart; the repeat still pending
    // starts part B; the empty bar shares its number; the double bar line
    // closes the part.
    EXPECT_EQ(score.Numbers(last), (std::vector<Numbered>{{4, 2, 1}, {5, 2, 0}, {5, 2, 0}, {6, 3, 1}}));
    EXPECT_EQ(last.GetFirstBarNumber(), 4);
    for (const CStaff* staff : {&partA, &partB, &secondEnding, &groupFirst, &groupSecond, &last}) {
        for (const auto& bar : staff->m_bars) EXPECT_EQ(bar->m_playCount, 0);
    }
}

TEST(BarNumbering, RightRepeatInsideALineStartsTheNextPart) {
    Score score;
    CStaff& staff = score.Music({{kSingle}, {kRightRepeat}, {kSingle}, {kSingle}});
    score.Number();
    EXPECT_EQ(score.Numbers(staff), (std::vector<Numbered>{{1, 1, 1}, {2, 1, 0}, {3, 2, 1}, {4, 2, 0}}));
}

TEST(BarNumbering, EmptyTitleDoesNotRestartButATitleDoes) {
    Score score;
    score.Music({{kSingle}, {kSingle}});
    score.Title("");
    CStaff& continued = score.Music({{kSingle}});
    score.Title("Next");
    CStaff& restarted = score.Music({{kSingle}});
    score.Number();
    EXPECT_EQ(score.Numbers(continued), (std::vector<Numbered>{{3, 1, 0}}));
    EXPECT_EQ(score.Numbers(restarted), (std::vector<Numbered>{{1, 1, 0}}))
        << "part 1 again: the same part as the bar before, so no start mark";
}

TEST(BarNumbering, StaffWithoutBarsLeavesTheRepeatPending) {
    Score score;
    score.Music({{kSingle}, {kRightRepeat}});
    score.Music({});
    CStaff& next = score.Music({{kSingle}, {kSingle}});
    score.Number();
    EXPECT_EQ(score.Numbers(next), (std::vector<Numbered>{{3, 2, 1}, {4, 2, 0}}));
}

TEST(BarNumbering, SuspendedScoreIsNeverNumbered) {
    Score score;
    CStaff& staff = score.Music({{kSingle}, {kSingle}}, 0, 3);
    EXPECT_EQ(score.Number(true), 0);
    EXPECT_EQ(score.Numbers(staff), (std::vector<Numbered>{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(staff.GetFirstBar()->m_playCount, 9);
}

TEST(BarNumbering, EmptyScore) {
    Score score;
    EXPECT_EQ(score.Number(), 0);
}

// Three tunes: pickups and repeats over three lines, a repeated part
// played by a group of two staffs, and a line closed by a double bar line.
void ThreeTunes(Score& score) {
    score.Title("One");
    score.Music({{kSingle, kPickup}, {kSingle}, {kRightRepeat}});
    score.Music({{kSingle, kPickup}, {kSingle}, {kRightRepeat}});
    score.Music({{kSingle}, {kSingle}, {kFinal}});
    score.Title("Two");
    score.Music({{kLeftRepeat}, {kSingle}, {kRightRepeat}}, CStaff::kFlagContinuedByNext, 0);
    score.Music({{kLeftRepeat}, {kSingle}, {kRightRepeat}}, CStaff::kFlagContinuesGroup, 1);
    score.Title("Three");
    score.Music({{kSingle}, {kSingle}, {kDouble}});
}

// Renumbering after an edit starts at the staff the edit changed and stops
// where the numbers stand as they did: a bar before the edit, and one far
// enough after it, are not walked (they keep a play count, which every bar
// walked has set to 0), and every other bar ends up as a numbering of the
// whole score numbers it.
TEST(BarNumbering, RenumberingAfterAnEditWalksOnlyTheStaffsItChanges) {
    struct Edit {
        const char* name;
        size_t staff;  // the staff the edit changes
        std::function<void(Score&, CStaff&)> apply;
        size_t untouchedAfter;  // a staff the walk no longer reaches
    };
    const Edit edits[] = {
        {"a pickup filled", 2, [](Score&, CStaff& s) { s.GetFirstBar()->m_filledTicks = 32; }, 5},
        {"a repeat made single", 2,
         [](Score&, CStaff& s) { s.GetLastBar()->SetBarLineType(CBar::kBarLineSingle); }, 5},
        {"a bar taken out", 3, [](Score&, CStaff& s) { s.m_bars.RemoveAt(s.m_bars.GetHeadPosition()); }, 5},
        {"a bar emptied", 6, [](Score&, CStaff& s) { s.GetFirstBar()->m_notes.RemoveAll(); }, 8},
    };
    for (const Edit& edit : edits) {
        Score score;
        ThreeTunes(score);
        BarNumbering::Memo memo;
        score.Renumber(memo);
        const std::vector<Numbered> before = score.All();
        score.Number();
        ASSERT_EQ(score.All(), before) << edit.name << ": a first numbering with the memo numbers every bar";

        edit.apply(score, *score.Staffs()[edit.staff]);
        CBar* earlier = score.Staffs()[1]->GetFirstBar();
        CBar* later = score.Staffs()[edit.untouchedAfter]->GetFirstBar();
        earlier->m_playCount = 99;
        later->m_playCount = 98;
        score.Renumber(memo);
        EXPECT_EQ(earlier->m_playCount, 99) << edit.name << ": a staff before the edit is walked again";
        EXPECT_EQ(later->m_playCount, 98) << edit.name << ": the walk went past where the numbers settle";
        const std::vector<Numbered> renumbered = score.All();
        score.Number();
        EXPECT_EQ(renumbered, score.All()) << edit.name;
    }
}

// A bar or staff given a copy in its place (as Undo and Redo swap back
// what a bar or staff held) carries the numbers of no numbering, though
// nothing the numbering reads changed: the renumbering after the edit
// numbers it again, and every bar ends up as a numbering of the whole
// score numbers it.
TEST(BarNumbering, RenumberingNumbersAgainWhatACopyInItsPlaceLeftUnnumbered) {
    struct Edit {
        const char* name;
        size_t staff;
        std::function<void(CStaff&)> apply;
    };
    const Edit edits[] = {
        {"a bar assigned a copy of itself", 2,
         [](CStaff& s) {
             CBar* bar = s.GetNextBar(s.GetFirstBar());
             const CBar copy(*bar, &s);
             bar->AssignFrom(&copy);
         }},
        {"a drum bar of a group assigned a copy of itself", 5,
         [](CStaff& s) {
             CBar* bar = s.GetLastBar();
             const CBar copy(*bar, &s);
             bar->AssignFrom(&copy);
         }},
        {"a staff given a copy of itself", 3,
         [](CStaff& s) {
             const CStaff copy(s);
             s.CopyFrom(&copy);
         }},
    };
    for (const Edit& edit : edits) {
        Score score;
        score.Title("One");
        score.Music({{kSingle, kPickup}, {kSingle}, {kRightRepeat}});
        score.Music({{kSingle}, {kSingle}, {kRightRepeat}});
        score.Music({{kSingle}, {kSingle}, {kFinal}});
        score.Music({{kLeftRepeat}, {kSingle}, {kRightRepeat}}, CStaff::kFlagContinuedByNext, 0);
        score.Music({{kLeftRepeat}, {kSingle}, {kRightRepeat}}, CStaff::kFlagContinuesGroup, 1);
        BarNumbering::Memo memo;
        score.Renumber(memo);
        const std::vector<Numbered> numbered = score.All();
        const int firstBar = score.Staffs()[edit.staff]->GetFirstBarNumber();
        edit.apply(*score.Staffs()[edit.staff]);
        ASSERT_NE(score.All(), numbered) << edit.name << ": the copy carries no numbers";
        score.Renumber(memo);
        EXPECT_EQ(score.All(), numbered) << edit.name;
        EXPECT_EQ(score.Staffs()[edit.staff]->GetFirstBarNumber(), firstBar) << edit.name;
    }
}

// After an edit that reports the staffs it reached, only those staffs'
// bars are read again: the numbers come out as a whole numbering gives
// them, and a staff the edit did not report is not read, even where it
// changed.
TEST(BarNumbering, RenumberingTheStaffsAnEditReachedReadsNoOtherStaff) {
    struct Edit {
        const char* name;
        size_t staff;
        std::function<void(CStaff&)> apply;
    };
    const Edit edits[] = {
        {"a pickup filled", 2, [](CStaff& s) { s.GetFirstBar()->m_filledTicks = 32; }},
        {"a repeat made single", 2, [](CStaff& s) { s.GetLastBar()->SetBarLineType(CBar::kBarLineSingle); }},
        {"a bar taken out", 3, [](CStaff& s) { s.m_bars.RemoveAt(s.m_bars.GetHeadPosition()); }},
        {"a bar emptied", 6, [](CStaff& s) { s.GetFirstBar()->m_notes.RemoveAll(); }},
        {"nothing the numbering reads", 8, [](CStaff&) {}},
    };
    for (const Edit& edit : edits) {
        Score score;
        ThreeTunes(score);
        BarNumbering::Memo memo;
        score.Renumber(memo);
        std::vector<CStaff*>& staffs = score.Staffs();
        CStaff& edited = *staffs[edit.staff];
        edit.apply(edited);
        const std::vector<CStaff*> reached{&edited};
        ASSERT_TRUE(BarNumbering::NumberTouched(reached, staffs.size(), memo)) << edit.name;
        const std::vector<Numbered> renumbered = score.All();
        score.Number();
        EXPECT_EQ(renumbered, score.All()) << edit.name;
        EXPECT_TRUE(BarNumbering::MemoMatches(staffs, memo)) << edit.name;

        // An edit of the first line left out of the report: its pickup, now
        // full, would take a number of its own, but the line is not read.
        staffs[1]->GetFirstBar()->m_filledTicks = 32;
        const std::vector<Numbered> firstLine = score.Numbers(*staffs[1]);
        ASSERT_TRUE(BarNumbering::NumberTouched(reached, staffs.size(), memo)) << edit.name;
        EXPECT_EQ(score.Numbers(*staffs[1]), firstLine) << edit.name << ": a staff not reported was read";
        EXPECT_FALSE(BarNumbering::MemoMatches(staffs, memo)) << edit.name;
    }
}

// The memo cannot stand for a score whose staffs came or went, nor number
// a staff it never numbered: the caller numbers with the whole list.
TEST(BarNumbering, RenumberingTheStaffsReachedNeedsTheStaffsTheMemoNumbered) {
    Score score;
    score.Music({{kSingle}, {kSingle}, {kFinal}});
    CStaff& second = score.Music({{kSingle}, {kDouble}});
    BarNumbering::Memo memo;
    EXPECT_FALSE(BarNumbering::NumberTouched(std::vector<CStaff*>{&second}, 2, memo)) << "an empty memo";
    score.Renumber(memo);
    CStaff& added = score.Music({{kSingle}});
    EXPECT_FALSE(BarNumbering::NumberTouched(std::vector<CStaff*>{&added}, 2, memo)) << "a staff the memo never had";
    EXPECT_FALSE(BarNumbering::NumberTouched(std::vector<CStaff*>{&second}, 3, memo)) << "another count of staffs";
    EXPECT_TRUE(BarNumbering::NumberTouched(std::vector<CStaff*>{&second}, 2, memo));
}

// Staffs that come or go are numbered from there to the end; a staff
// changed after them is numbered too, and the numbering starts the next
// time from what this one left.
TEST(BarNumbering, RenumberingFollowsStaffsThatComeAndGo) {
    Score score;
    score.Title("One");
    score.Music({{kSingle, kPickup}, {kSingle}, {kRightRepeat}});
    score.Music({{kSingle}, {kSingle}, {kFinal}});
    score.Title("Two");
    score.Music({{kSingle}, {kSingle}, {kDouble}});
    BarNumbering::Memo memo;
    score.Renumber(memo);
    auto check = [&](const char* what) {
        score.Renumber(memo);
        const std::vector<Numbered> renumbered = score.All();
        score.Number();
        EXPECT_EQ(renumbered, score.All()) << what;
    };
    // A title taken out: the third staff goes on from the tune before.
    std::vector<CStaff*>& staffs = score.Staffs();
    CStaff* title = staffs[3];
    staffs.erase(staffs.begin() + 3);
    check("a title taken out");
    staffs.insert(staffs.begin() + 3, title);
    check("the title put back");
    staffs.pop_back();
    check("the last staff taken out");
    CStaff& added = score.Music({{kSingle}, {kRightRepeat}});
    added.GetFirstBar()->m_filledTicks = 8;
    check("a staff added at the end");
    staffs[1]->GetLastBar()->SetBarLineType(kSingle);
    check("then an edit of an earlier staff");
}

// A band tune: three lines of pipes (part A repeated over lines 1 and 2,
// part B from line 3 on), each with drums under it, and a fourth line of
// pipes alone. drums(line, bars) gives the drum
// staff's bars under a line of that many pipe bars; without it the tune's
// pipes stand alone.
struct BandTune {
    std::vector<CStaff*> pipes;
    std::vector<CStaff*> drums;
    CStaff* after = nullptr;
};

BandTune MakeBand(Score& score, const std::function<std::vector<BarEntry>(size_t line, size_t bars)>& drums) {
    const std::vector<std::vector<BarEntry>> lines = {
        {{kSingle, kPickup}, {kSingle}, {kSingle}, {kSingle}},
        {{kSingle}, {kSingle}, {kSingle}, {kRightRepeat}},
        {{kSingle}, {kSingle}, {kSingle}, {kSingle}},
    };
    BandTune band;
    score.Title("Band");
    for (size_t line = 0; line < lines.size(); ++line) {
        band.pipes.push_back(&score.Music(lines[line], drums ? CStaff::kFlagContinuedByNext : 0, 0));
        if (drums) band.drums.push_back(&score.Music(drums(line, lines[line].size()), CStaff::kFlagContinuesGroup, 1));
    }
    band.after = &score.Music({{kSingle}, {kSingle}});
    return band;
}

// The numbers of the same tune with its pipes alone: what a band line's
// bars must carry, whatever the drums under them hold.
std::vector<std::vector<Numbered>> PipesAlone(size_t lineCount) {
    Score alone;
    const BandTune band = MakeBand(alone, nullptr);
    alone.Number();
    std::vector<std::vector<Numbered>> out;
    for (size_t i = 0; i < lineCount; ++i) out.push_back(alone.Numbers(*band.pipes[i]));
    out.push_back(alone.Numbers(*band.after));
    return out;
}

// Drums under the pipes take the pipes' numbers bar for bar and leave the
// count where the pipes left it: the pipes and the line after the band
// number as the pipes alone would, with drums empty, partly typed, full,
// short of the pipes' bars or past them, or with bar lines of their own.
TEST(BarNumbering, DrumsUnderThePipesTakeThePipesNumbersAndLeaveTheCountAlone) {
    struct Case {
        const char* name;
        std::function<std::vector<BarEntry>(size_t line, size_t bars)> drums;
    };
    auto filled = [](Fill fill) {
        return [fill](size_t line, size_t bars) {
            std::vector<BarEntry> out(bars, BarEntry{kSingle, fill});
            if (line == 1) out.back().type = kRightRepeat;
            return out;
        };
    };
    const Case cases[] = {
        {"no drum bars", [](size_t, size_t) { return std::vector<BarEntry>{}; }},
        {"empty drum bars", filled(kEmpty)},
        {"full drum bars with the pipes' bar lines", filled(kFull)},
        {"drum bars half typed", filled(kPickup)},
        {"the first drum line typed, the rest empty",
         [](size_t line, size_t bars) { return std::vector<BarEntry>(bars, {kSingle, line == 0 ? kFull : kEmpty}); }},
        {"fewer drum bars than pipe bars",
         [](size_t, size_t bars) { return std::vector<BarEntry>(bars - 2, {kSingle, kFull}); }},
        {"more drum bars than pipe bars (a roll-in bar)",
         [](size_t, size_t bars) { return std::vector<BarEntry>(bars + 2, {kSingle, kFull}); }},
        {"drum bar lines of their own",
         [](size_t, size_t bars) {
             std::vector<BarEntry> out(bars, {kRightRepeat, kFull});
             out.front().type = kDouble;
             return out;
         }},
    };
    const std::vector<std::vector<Numbered>> alone = PipesAlone(3);
    // The pipes alone: 1 (pickup) 1 2 3 | 4 5 6 7 :| part B 8 9 10 11 | 12 13.
    ASSERT_EQ(alone[1], (std::vector<Numbered>{{4, 1, 0}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}}));
    ASSERT_EQ(alone[2], (std::vector<Numbered>{{8, 2, 1}, {9, 2, 0}, {10, 2, 0}, {11, 2, 0}}));
    ASSERT_EQ(alone[3], (std::vector<Numbered>{{12, 2, 0}, {13, 2, 0}}));
    for (const Case& c : cases) {
        Score score;
        BandTune band = MakeBand(score, c.drums);
        EXPECT_EQ(score.Number(), 1) << c.name;
        for (size_t line = 0; line < band.pipes.size(); ++line) {
            const CStaff& pipes = *band.pipes[line];
            const CStaff& drums = *band.drums[line];
            EXPECT_EQ(score.Numbers(pipes), alone[line]) << c.name << ", line " << line + 1;
            EXPECT_EQ(pipes.GetFirstBarNumber(), alone[line].front().bar) << c.name << ", line " << line + 1;
            EXPECT_EQ(drums.GetFirstBarNumber(), pipes.GetFirstBarNumber()) << c.name << ", line " << line + 1;
            // Each drum bar carries the numbers of the pipe bar above it, a
            // bar past the pipes' last those of the last.
            size_t place = 0;
            for (const auto& bar : drums.m_bars) {
                const Numbered& over = alone[line][std::min(place++, alone[line].size() - 1)];
                EXPECT_EQ(bar->GetBarNumber(), over.bar) << c.name << ", line " << line + 1 << ", bar " << place;
                EXPECT_EQ(bar->GetPartNumber(), over.part) << c.name << ", line " << line + 1 << ", bar " << place;
                EXPECT_EQ(bar->m_playCount, 0) << c.name;
            }
        }
        EXPECT_EQ(score.Numbers(*band.after), alone[3]) << c.name << ": the line after the band";
    }
}

// Typing into the drums, or into the pipes above them, renumbers from the
// staff typed into: the numbering of the staffs reached gives what a
// numbering of the whole score gives, and a drum edit walks no staff past
// its own (the count after it stands as it did).
TEST(BarNumbering, RenumberingABandLineAfterAnEditOfItsPipesOrDrums) {
    struct Edit {
        const char* name;
        size_t staff;  // 1 + 2 * line for the pipes, 2 + 2 * line for the drums
        std::function<void(CStaff&)> apply;
        bool walksOn;  // whether the staffs after the line are numbered again
    };
    const Edit edits[] = {
        {"a drum bar filled", 2, [](CStaff& s) { s.GetFirstBar()->m_filledTicks = 32; }, false},
        {"a drum bar's line made a repeat", 4,
         [](CStaff& s) { s.GetFirstBar()->SetBarLineType(kRightRepeat); }, false},
        {"a drum bar taken out", 4, [](CStaff& s) { s.m_bars.RemoveAt(s.m_bars.GetHeadPosition()); }, false},
        {"the pipes' pickup filled", 1, [](CStaff& s) { s.GetFirstBar()->m_filledTicks = 32; }, true},
        {"a pipe bar taken out", 3, [](CStaff& s) { s.m_bars.RemoveAt(s.m_bars.GetHeadPosition()); }, true},
    };
    for (const Edit& edit : edits) {
        for (const bool reached : {false, true}) {
            Score score;
            BandTune band = MakeBand(score, [](size_t, size_t bars) { return std::vector<BarEntry>(bars, {kSingle, kEmpty}); });
            BarNumbering::Memo memo;
            score.Renumber(memo);
            CStaff& edited = *score.Staffs()[edit.staff];
            edit.apply(edited);
            CBar* later = band.after->GetFirstBar();
            later->m_playCount = 98;
            if (reached) {
                ASSERT_TRUE(BarNumbering::NumberTouched(std::vector<CStaff*>{&edited}, score.Staffs().size(), memo))
                    << edit.name;
            } else {
                score.Renumber(memo);
            }
            EXPECT_EQ(later->m_playCount == 98, !edit.walksOn) << edit.name << (reached ? " (reached)" : "");
            const std::vector<Numbered> renumbered = score.All();
            score.Number();
            EXPECT_EQ(renumbered, score.All()) << edit.name << (reached ? " (reached)" : "");
        }
    }
}

}  // namespace
}  // namespace vantra

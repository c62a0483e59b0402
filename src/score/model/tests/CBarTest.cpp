#include <gtest/gtest.h>

#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "score/model/ScoreEnvironment.h"
#include "score/model/tests/ModelTestSupport.h"

namespace vantra {
namespace {

struct TimeCase {
    int beats, unit;
    int beatCount, ticksPerBeat, capacity;
};

class BarTimeSignature : public ::testing::TestWithParam<TimeCase> {};

TEST_P(BarTimeSignature, DerivesTheTickArithmetic) {
    const auto& c = GetParam();
    CBar bar;
    bar.SetTimeSignature(c.beats, c.unit);
    EXPECT_EQ(bar.m_beats, c.beats);
    EXPECT_EQ(bar.m_beatUnit, c.unit);
    EXPECT_EQ(bar.m_beatCount, c.beatCount);
    EXPECT_EQ(bar.m_ticksPerBeat, c.ticksPerBeat);
    EXPECT_EQ(bar.m_capacity, c.capacity);
}

// Every unit has its own length (a whole note is 64 ticks): eighths and
// shorter units go in threes only when the beats are a multiple of three,
// otherwise every unit is a beat, so 5/8 and 7/8 hold their full length
// and 1/8 and 2/8 are no longer empty bars. A 6/16 bar holds six
// semiquavers, not six crotchets.
INSTANTIATE_TEST_SUITE_P(Table, BarTimeSignature,
                         ::testing::Values(TimeCase{6, 8, 2, 24, 48}, TimeCase{2, 2, 2, 32, 64},
                                           TimeCase{3, 4, 3, 16, 48}, TimeCase{9, 8, 3, 24, 72},
                                           TimeCase{12, 8, 4, 24, 96}, TimeCase{3, 8, 1, 24, 24},
                                           TimeCase{7, 8, 7, 8, 56}, TimeCase{5, 8, 5, 8, 40},
                                           TimeCase{1, 8, 1, 8, 8}, TimeCase{2, 8, 2, 8, 16},
                                           TimeCase{4, 4, 4, 16, 64}, TimeCase{3, 16, 1, 12, 12},
                                           TimeCase{6, 16, 2, 12, 24}, TimeCase{5, 16, 5, 4, 20},
                                           TimeCase{7, 32, 7, 2, 14}, TimeCase{12, 32, 4, 6, 24},
                                           TimeCase{9, 64, 3, 3, 9}, TimeCase{4, 64, 4, 1, 4},
                                           TimeCase{2, 1, 2, 64, 128}, TimeCase{3, 1, 3, 64, 192}));

TEST(BarFlags, BarLineTypeIsMasked) {
    CBar bar;
    bar.m_flags = 0xFF00;
    bar.SetBarLineType(0x1F);
    EXPECT_EQ(bar.GetBarLineType(), 0x0F);
    EXPECT_EQ(bar.m_flags, 0xFF0Fu);
    bar.SetBarLineType(CBar::kBarLineRightLeftRepeat);
    EXPECT_EQ(bar.GetRepeatFlags(), 8);
}

TEST(BarFlags, DisplayOptionsAndKey) {
    CBar bar;
    bar.SetShowClef(true);
    bar.SetShowTimeSignature(true);
    bar.SetOwnSettings(true);
    bar.SetLineStart(true);
    EXPECT_EQ(bar.m_flags, 0x4000u | 0x8000u | 0x10000000u | 0x200u);
    EXPECT_EQ(bar.EnsureAutoSpacing(), 1);
    EXPECT_TRUE(bar.m_flags & CBar::kFlagAutoSpacing);
    bar.SetShowClef(false);
    EXPECT_FALSE(bar.ShowsClef());
    bar.m_key = 0x20;
    bar.SetKeySignature(0x13);
    EXPECT_EQ(bar.m_key, 0x23);
    bar.SetShowKeySignature(true);
    EXPECT_EQ(bar.m_key, 0x33);
    EXPECT_EQ(bar.GetKeySignature(), 3);
    bar.SetShowKeySignature(false);
    EXPECT_FALSE(bar.ShowsKeySignature());
}

TEST(BarNumbers, PartNumberCarriesTheStartMark) {
    CBar bar;
    bar.SetPartNumber(3, true);
    EXPECT_EQ(bar.GetPartNumber(), 3);
    EXPECT_EQ(bar.GetPartStart(), 1);
    bar.SetPartNumber(3, false);
    EXPECT_EQ(bar.GetPartStart(), 0);
}

TEST(BarNumbers, CountVisitGuardsAfterTwentyVisits) {
    CBar bar;
    for (int i = 0; i <= 20; ++i) EXPECT_FALSE(bar.CountVisit()) << i;
    EXPECT_TRUE(bar.CountVisit());
    bar.ResetPlayCount();
    EXPECT_FALSE(bar.CountVisit());
}

class BarWithStaff : public ::testing::Test {
protected:
    void SetUp() override {
        m_staff.m_timeSigKind = 4;
        m_staff.m_beats = 6;
        m_staff.m_beatUnit = 8;
        m_staff.m_key = 0x12;
        m_staff.m_instrument = 3;
        m_staff.m_gracing = 10;
        m_staff.m_pointing = 20;
        m_staff.m_beating = 0x150;
        m_staff.m_tempo = 0x5A;
    }
    void TearDown() override { ScoreEnvironment::SetCurrent(nullptr); }
    CStaff m_staff;
};

TEST_F(BarWithStaff, ConstructorTakesTheStaffsSettings) {
    CBar first(&m_staff, 10, -20, 500, -90, 0x7002, 1);
    CBar second(&m_staff, 500, -20, 900, -90, 0x3002, 0);
    EXPECT_EQ(first.m_rect, Rect(10, -20, 500, -90));
    EXPECT_EQ(first.m_flags, 0x7002u);
    EXPECT_EQ(first.m_timeSigKind, 4);
    EXPECT_EQ(first.m_capacity, 48);
    EXPECT_EQ(first.m_key, 0x12);
    EXPECT_EQ(first.m_instrument, 3);
    EXPECT_EQ(first.m_beating, 0x150);
    EXPECT_EQ(first.m_tempo, 0x5A);
    EXPECT_EQ(first.m_autoAdvance, 1);
    EXPECT_EQ(first.m_staff, &m_staff);
    EXPECT_EQ(m_staff.m_firstBar, &first);
    EXPECT_EQ(m_staff.m_latestBar, &second);
    EXPECT_TRUE(m_staff.m_bars.IsEmpty()) << "the caller places the bar";
    EXPECT_FALSE(first.DiffersFromStaff());
}

TEST_F(BarWithStaff, SoundSettingsFollowTheStaffUnlessOwn) {
    CBar bar(&m_staff, 0, 0, 100, -70, 0, 0);
    m_staff.m_pointing = 33;
    EXPECT_TRUE(bar.DiffersFromStaff());
    bar.CopyStaffSoundSettings();
    EXPECT_EQ(bar.m_pointing, 33);
    bar.SetOwnSettings(true);
    bar.m_tempo = 0x77;
    m_staff.m_gracing = 99;
    bar.CopyStaffSoundSettings();
    EXPECT_EQ(bar.m_gracing, 10) << "own settings are kept";
    EXPECT_EQ(bar.m_tempo, 0x77);
}

TEST_F(BarWithStaff, AutoAdvanceArmedOnlyWhenNotFull) {
    DefaultScoreEnvironment environment;
    environment.m_autoAdvance = 1;
    ScoreEnvironment::SetCurrent(&environment);
    CBar bar(&m_staff, 0, 0, 100, -70, 0, 0);
    bar.m_filledTicks = 47;
    bar.ArmAutoAdvance();
    EXPECT_EQ(bar.GetAutoAdvance(), 1);
    bar.m_filledTicks = 48;
    bar.ArmAutoAdvance();
    EXPECT_EQ(bar.GetAutoAdvance(), 0);
    bar.m_filledTicks = 0;
    environment.m_autoAdvance = 0;
    bar.ArmAutoAdvance();
    EXPECT_EQ(bar.GetAutoAdvance(), 0) << "setting 11 off";
}

TEST(BarAssign, FewerSourceNotesLeaveExactlyTheSourcesNotes) {
    CBar source;
    modeltest::FillBar(source, 1, 3);
    CBar target;
    modeltest::FillBar(target, 2, 5);
    target.AssignFrom(&source);
    ASSERT_EQ(target.m_notes.GetCount(), 3u) << "surplus notes are deleted";
    auto s = source.m_notes.begin();
    for (const auto& note : target.m_notes) {
        EXPECT_EQ(note->m_pitch, (*s)->m_pitch);
        EXPECT_EQ(note->m_text, (*s)->m_text);
        EXPECT_EQ(note->m_bar, &target);
        ++s;
    }
    EXPECT_EQ(target.m_markedNotes, source.CountMarkedNotes());
}

TEST(BarAssign, CopyHasFixedWidth40NoNumbersAndRecountedMarks) {
    CBar source;
    modeltest::FillBar(source, 4, 4);
    source.m_markedNotes = 17;  // out of step: the copy recounts
    CBar copy(source, nullptr);
    EXPECT_EQ(copy.m_fixedWidth, 40);
    EXPECT_EQ(copy.GetBarNumber(), 0);
    EXPECT_EQ(copy.GetPartNumber(), 0);
    EXPECT_EQ(copy.GetPartStart(), 0);
    EXPECT_EQ(copy.m_markedNotes, 2);
}

class BarGroups : public ::testing::Test {
protected:
    void SetUp() override {
        ScoreEnvironment::SetCurrent(&m_environment);
        // A drum flam (shape 10), its note, a pipe gracenote (shape 3) and its note.
        m_flam = &Add(7, 1, 10);
        m_flamNote = &Add(7, 16, 0);
        m_grace = &Add(12, 1, 3);
        m_melody = &Add(9, 16, 0);
        m_symbol = &Add(255, 16, 0);
    }
    void TearDown() override { ScoreEnvironment::SetCurrent(nullptr); }
    CNote& Add(int pitch, int duration, int shape) {
        auto note = std::make_unique<CNote>();
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_duration = static_cast<uint16_t>(duration);
        note->m_shape = static_cast<uint8_t>(shape);
        CNote& added = *note;
        m_bar.AddNote(std::move(note));
        return added;
    }
    DefaultScoreEnvironment m_environment;
    CBar m_bar;
    CNote *m_flam, *m_flamNote, *m_grace, *m_melody, *m_symbol;
};

TEST_F(BarGroups, EmbellishmentGracenoteFindsItsGroup) {
    int count = 1;
    CNote* last = nullptr;
    EXPECT_EQ(m_bar.FindNoteGroup(m_flam, count, last), m_flam);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(last, m_flamNote);
}

TEST_F(BarGroups, PipeGracenoteGroupsOnlyWithTheSetting) {
    int count = 1;
    CNote* last = nullptr;
    EXPECT_EQ(m_bar.FindNoteGroup(m_grace, count, last), m_grace);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, m_grace);
    m_environment.m_groupEmbellishments = true;
    count = 1;
    EXPECT_EQ(m_bar.FindNoteGroup(m_grace, count, last), m_grace);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(last, m_melody);
}

TEST_F(BarGroups, MelodyNoteNeedsACountAboveZero) {
    int count = 0;
    EXPECT_EQ(m_bar.GetGroupStart(m_flamNote, count), m_flamNote);
    EXPECT_EQ(count, 1);
    count = 1;
    EXPECT_EQ(m_bar.GetGroupStart(m_flamNote, count), m_flam);
    EXPECT_EQ(count, 2);
}

TEST_F(BarGroups, AltKeyAndSymbolsNeverGroup) {
    int count = 1;
    EXPECT_EQ(m_bar.GetGroupStart(m_symbol, count), m_symbol);
    EXPECT_EQ(count, 1);
    m_environment.m_altDown = true;
    count = 1;
    EXPECT_EQ(m_bar.GetGroupStart(m_flam, count), m_flam);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(m_bar.GetGroupStart(nullptr, count), nullptr);
}

TEST(BarEmpty, EmptyBarToleratesEveryQuery) {
    CBar bar;
    EXPECT_TRUE(bar.HasNoNotes());
    EXPECT_EQ(bar.CountMarkedNotes(), 0);
    CNote stranger;
    int count = 1;
    CNote* last = nullptr;
    EXPECT_EQ(bar.FindNoteGroup(&stranger, count, last), &stranger);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bar.GetNaturalWidth(), 0);
    CBar other;
    bar.AssignFrom(&other);
    EXPECT_TRUE(bar.HasNoNotes());
}

}  // namespace
}  // namespace vantra

#include "formats/bww/BwwReader.h"
#include "formats/common/ImportedScoreBuilder.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

class ImportedScoreBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_format.lineSpace = 200.0f;
        m_format.barsPerStaff = 4;
        m_format.tempo = 70;
        m_context.format = &m_format;
        m_context.pageArea = Rect(100, -100, 1900, -2700);
        m_context.titleFonts[0].logFont.height = -16;
        m_context.titleFonts[1].logFont.height = -12;
        m_settings.firstTop = -100;
        m_settings.inlineTextFontHeight = -11;
        for (size_t i = 0; i < m_settings.gracenoteLengths.size(); ++i) {
            m_settings.gracenoteLengths[i] = static_cast<uint16_t>(30 + i);
        }
    }

    std::vector<std::unique_ptr<CStaff>> Build(const std::string& text) {
        ImportedScore score;
        EXPECT_TRUE(BwwReader::Read(text, BwwParser::Rules::Bww, ImportDefaults{}, score).Ok());
        return ImportedScoreBuilder::Build(score, m_context, m_settings);
    }

    static std::vector<CBar*> Bars(const CStaff& staff) {
        std::vector<CBar*> bars;
        for (auto pos = staff.m_bars.GetHeadPosition(); pos;) {
            bars.push_back(staff.m_bars.GetNext(pos));
        }
        return bars;
    }

    DefaultStaffFormat m_format;
    StaffBuildContext m_context;
    ImportBuildSettings m_settings;
};

TEST_F(ImportedScoreBuilderTest, StaffsFollowEachOtherDownThePage) {
    const auto staffs = Build("\"Tune\",(T)\n\"March\",(Y)\n& 2_4 LA_4 ! B_4 !t\n\"Left\",(I,L)\n& C_4 !t\n");
    ASSERT_EQ(staffs.size(), 4u);
    EXPECT_TRUE(staffs[0]->IsTitleStaff());
    EXPECT_EQ(staffs[0]->m_titleText, "Tune");
    EXPECT_EQ(staffs[0]->m_categoryText, "MARCH");
    EXPECT_EQ(staffs[0]->m_rect.top, -100);
    for (size_t i = 1; i < staffs.size(); ++i) {
        EXPECT_EQ(staffs[i]->m_rect.top, staffs[i - 1]->m_rect.bottom) << i;
    }
    EXPECT_EQ(staffs[1]->m_flags, kStaffFirstOfTune);
    EXPECT_EQ(staffs[1]->m_tempo, 84);
    EXPECT_EQ(staffs[2]->m_composerText, "Left\t\t");
    EXPECT_EQ(staffs[2]->m_rect.Height(), (-11 - 3) * 254 / 72);
    EXPECT_EQ(m_format.barsPerStaff, 4);
    EXPECT_EQ(m_format.tempo, 84);
}

// While a staff is read each new bar takes half of the bar before it; the
// finished staff shares its line by what each bar holds, so the last bars
// are not squeezed into slivers.
TEST_F(ImportedScoreBuilderTest, FinishedStaffSharesTheLineByContent) {
    const auto staffs = Build("& LA_8 B_8 C_8 D_8 ! E_8 F_8 HG_8 HA_8 ! gg LA_8 B_8 C_8 D_8 ! E_2 !t\n");
    ASSERT_EQ(staffs.size(), 1u);
    const std::vector<CBar*> bars = Bars(*staffs[0]);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars.front()->m_rect.left, staffs[0]->m_rect.left);
    EXPECT_EQ(bars.back()->m_rect.right, staffs[0]->m_rect.right);
    for (size_t i = 1; i < bars.size(); ++i) EXPECT_EQ(bars[i]->m_rect.left, bars[i - 1]->m_rect.right) << i;
    // The first bar also holds the clef and signatures; the third a gracenote
    // more than the second; the last a single note.
    EXPECT_GT(bars[0]->m_rect.Width(), bars[1]->m_rect.Width());
    EXPECT_GT(bars[2]->m_rect.Width(), bars[1]->m_rect.Width());
    EXPECT_LT(bars[3]->m_rect.Width(), bars[1]->m_rect.Width());
    EXPECT_GT(bars[3]->m_rect.Width(), bars[1]->m_rect.Width() / 4);
}

TEST_F(ImportedScoreBuilderTest, BarsSplitTheStaffAndHoldTheNotes) {
    const auto staffs = Build("\"Tune\",(T)\n& 6_8 LA_4 ! gg B_8 pdili D_4 !t\n");
    ASSERT_EQ(staffs.size(), 2u);
    const std::vector<CBar*> bars = Bars(*staffs[1]);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->m_rect.left, 100);
    EXPECT_EQ(bars[0]->m_rect.right, bars[1]->m_rect.left);
    EXPECT_EQ(bars[1]->m_rect.right, 1900);
    EXPECT_EQ(bars[0]->m_flags, 0xF002u);
    EXPECT_EQ(bars[1]->m_flags, 0x3002u);
    EXPECT_TRUE(bars[0]->ShowsKeySignature());
    EXPECT_FALSE(bars[1]->ShowsKeySignature());
    EXPECT_EQ(bars[1]->m_beats, 6);
    EXPECT_EQ(bars[1]->m_beatUnit, 8);
    EXPECT_EQ(staffs[1]->m_timeSigKind, 4);

    std::vector<CNote*> notes;
    for (auto pos = bars[1]->m_notes.GetHeadPosition(); pos;) {
        notes.push_back(bars[1]->m_notes.GetNext(pos));
    }
    // gg B_8, then the movement's invisible gracenotes, the note as read and its printed copy.
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0]->m_pitch, 11);
    EXPECT_EQ(notes[0]->m_duration, 1);
    EXPECT_EQ(notes[1]->m_pitch, 6);
    EXPECT_EQ(notes[1]->m_duration, 8);
    EXPECT_EQ(notes[2]->m_shape, 1);
    EXPECT_EQ(notes[2]->m_playLength, 31);
    EXPECT_TRUE(notes[2]->IsInvisible());
    EXPECT_EQ(notes[5]->GetAbbreviation(), 3);
    EXPECT_EQ(notes[5]->GetBar(), bars[1]);
}

// Every bar plays at its tune's tempo: the bar a staff is made with takes the
// staff's tempo as read, not the default tempo the staff was made from (a
// score played as read, before any page was laid out, played its first bars
// at the default tempo and its others at the tune's).
TEST_F(ImportedScoreBuilderTest, EveryBarTakesTheTempoOfItsTune) {
    const auto staffs = Build("TuneTempo,96\n\"Tune\",(T)\n& 2_4 LA_4 ! B_4 !t\n& C_4 ! D_4 !t\n");
    ASSERT_EQ(staffs.size(), 3u);
    for (std::size_t s = 1; s < staffs.size(); ++s) {
        EXPECT_EQ(staffs[s]->m_tempo & 0xFF, 96) << "staff " << s;
        const std::vector<CBar*> bars = Bars(*staffs[s]);
        ASSERT_EQ(bars.size(), 2u);
        for (std::size_t b = 0; b < bars.size(); ++b) {
            EXPECT_EQ(bars[b]->m_tempo, staffs[s]->m_tempo) << "staff " << s << " bar " << b;
            EXPECT_FALSE(bars[b]->DiffersFromStaff()) << "staff " << s << " bar " << b;
        }
    }
}

}  // namespace
}  // namespace vantra

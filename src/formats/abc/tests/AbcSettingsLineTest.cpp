/*
 * Tests the settings line that the ABC writer puts before a staff, and the parser that reads one
 * back. Build writes only the items where the staff differs from the writer's running state, and
 * updates that state so an unchanged staff then writes nothing. The fixture gives a pipe staff and
 * the export defaults the same values, then makes the start state from those defaults with the
 * extensions on. Each test therefore changes only what it checks. Parse turns the bracketed text
 * into items that stay unset when their key is absent.
 */
#include <gtest/gtest.h>

#include "formats/abc/AbcSettingsLine.h"
#include "formats/abc/tests/AbcTestScore.h"

namespace vantra {
namespace {

using abctest::TestScore;

// A pipe staff with the writer's starting values, so that only the items a
// test changes differ.
class AbcSettingsLineTest : public ::testing::Test {
protected:
    // Each staff value below is matched by its default, so an untouched staff differs in nothing
    // and writes only the version.
    AbcSettingsLineTest() : m_staff(m_score.Pipe(2, 4, 0)) {
        m_staff.m_lineSpace = 120.0f;
        // The font height is negative and is written as its size: a height of -24 comes out as
        // SP=24.
        m_staff.m_fonts[CStaff::kFontStaff].logFont.height = -20;
        m_staff.m_gracing = 3;
        m_staff.m_pointing = 60;
        // Beating is written as an offset: 45 against this 50 comes out as BE=-5, while pointing
        // 70 is written plainly as PO=70.
        m_staff.m_beating = 50;
        m_staff.m_instrument = 1;
        m_defaults.lineSpace = 120;
        m_defaults.musicFontSize = -20;
        m_defaults.gracing = 3;
        m_defaults.pointing = 60;
        m_defaults.beating = 50;
        m_defaults.instrument = 1;
        // The key is copied from the staff so it is written only when a test changes it; 0x20 is
        // then written in decimal as KY=32.
        m_defaults.key = m_staff.m_key;
        // With the extensions switched off, the state makes Build write nothing at all.
        m_state = AbcSettingsLine::StartState(m_defaults, true);
    }

    // The zoom is 1, so the staff's line space is written as it stands; at zoom 2 a space of 240
    // counts as 120.
    std::string Build(const CStaff& staff) { return AbcSettingsLine::Build(staff, 1.0f, m_state); }

    TestScore m_score;
    // Declared after m_score because the constructor binds it to a staff inside that score, and
    // members are initialised in declaration order.
    CStaff& m_staff;
    AbcExportDefaults m_defaults;
    AbcWriterState m_state;
};

TEST_F(AbcSettingsLineTest, DefaultStaffsWriteOnlyTheVersionOnce) {
    EXPECT_EQ(Build(m_staff), "%%Vantra[V=2013]");
    // The version went out with the first line, and nothing else differs.
    EXPECT_EQ(Build(m_staff), "");
}

TEST_F(AbcSettingsLineTest, ChangedValuesAreWrittenInKeyOrder) {
    m_staff.m_lineSpace = 150.0f;
    m_staff.SetPageBreak(true);
    m_staff.m_fonts[CStaff::kFontStaff].logFont.height = -24;
    m_staff.m_tempo = 90;
    m_staff.m_flags |= CStaff::kFlagEqualWidthBars | CStaff::kFlagAlignBars | CStaff::kFlagLegendOnly;
    m_staff.m_gracing = 4;
    m_staff.m_pointing = 70;
    m_staff.m_beating = 45;
    m_staff.m_instrument = 3;
    m_staff.m_key = 0x20;  // no key, the sharps of C and F shown
    EXPECT_EQ(Build(m_staff),
              "%%Vantra[V=2013,LP=150,PB=Y,SP=24,TO=90,FW=Y,AL=Y,LG=Y,OG=4,PO=70,BE=-5,SA=3,KY=32]");
    EXPECT_EQ(Build(m_staff), "");
}

TEST_F(AbcSettingsLineTest, SwitchesTurnedOffAreWrittenButPageBreakIsNot) {
    // Writes the version first, so the lines checked after it carry only the switches.
    Build(m_staff);
    m_staff.SetPageBreak(true);
    m_staff.m_flags |= CStaff::kFlagEqualWidthBars;
    EXPECT_EQ(Build(m_staff), "%%Vantra[PB=Y,FW=Y]");
    m_staff.SetPageBreak(false);
    m_staff.m_flags &= static_cast<uint16_t>(~CStaff::kFlagEqualWidthBars);
    // The equal-width switch is written as N when turned off, but a page break turned off is left
    // out.
    EXPECT_EQ(Build(m_staff), "%%Vantra[FW=N]");
}

TEST_F(AbcSettingsLineTest, LineSpaceIsWrittenWithoutTheZoom) {
    m_staff.m_lineSpace = 240.0f;  // 120 at zoom 2
    EXPECT_EQ(AbcSettingsLine::Build(m_staff, 2.0f, m_state), "%%Vantra[V=2013]");
}

TEST_F(AbcSettingsLineTest, TitleStaffsCarryOnlyVersionSpacingAndPageBreak) {
    CStaff& title = m_score.Title("Tune");
    title.m_lineSpace = 300.0f;
    title.m_tempo = 99;
    title.m_gracing = 9;
    title.SetPageBreak(true);
    // Tempo and gracing are left out for a title staff, even though they differ.
    EXPECT_EQ(Build(title), "%%Vantra[V=2013,LP=300,PB=Y]");
}

TEST_F(AbcSettingsLineTest, NothingIsWrittenWithoutTheExtensions) {
    m_state = AbcSettingsLine::StartState(m_defaults, false);
    m_staff.m_tempo = 90;
    EXPECT_EQ(Build(m_staff), "");
}

TEST(AbcSettingsLineParse, ReadsEveryKeyInAnyOrder) {
    const AbcSettingsItems items =
        AbcSettingsLine::Parse("Vantra[KY=18,SA=3,BE=-5,PO=70,OG=4,LG=Y,AL=N,FW=Y,TO=90,SP=24,PB=Y,LP=150,V=2013,SC=134,ST=1]");
    EXPECT_EQ(items.version, 2013);
    EXPECT_EQ(items.scaleWord, 134);
    EXPECT_EQ(items.musicFontSize, 24);
    EXPECT_EQ(items.lineSpace, 150);
    EXPECT_EQ(items.tempo, 90);
    EXPECT_EQ(items.staffKind, 1);
    EXPECT_EQ(items.pageBreak, true);
    EXPECT_EQ(items.equalWidthBars, true);
    EXPECT_EQ(items.alignBars, false);
    EXPECT_EQ(items.legendOnly, true);
    // The beating offset is read as written, not added back to a base.
    EXPECT_EQ(items.beating, -5);
    EXPECT_EQ(items.gracing, 4);
    EXPECT_EQ(items.pointing, 70);
    EXPECT_EQ(items.instrument, 3);
    EXPECT_EQ(items.key, 18);
}

TEST(AbcSettingsLineParse, MissingKeysStayUnsetAndNoWinsOverYes) {
    // FW comes as Y and then N and reads as false; a TO with no digits reads as 0, while keys
    // never given stay unset.
    const AbcSettingsItems items = AbcSettingsLine::Parse("Vantra[FW=Y,FW=N,TO=]");
    EXPECT_FALSE(items.version.has_value());
    EXPECT_FALSE(items.pageBreak.has_value());
    EXPECT_EQ(items.equalWidthBars, false);
    EXPECT_EQ(items.tempo, 0);
}

}  // namespace
}  // namespace vantra

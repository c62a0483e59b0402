/*
 * Checks that DocumentDefaults builds a new score's defaults from numbered settings read through a
 * SettingsReader. MapSettings stands in for the reader: each test fills its maps with only the
 * numbers it needs. Every other number reads as an empty text, which gives zero through text::Atoi
 * or Atof, or as a default FontSpec. Each test then calls FromSettings and compares fields of the
 * result, or calls the static ScaleWordFromSetting directly.
 */
#include "score/document/DocumentDefaults.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/Text.h"
#include "score/document/SettingsReader.h"

namespace vantra {
namespace {

// Numbered settings held in a map; missing numbers read as empty texts.
class MapSettings : public SettingsReader {
public:
    std::map<int, std::string> values;
    std::map<int, FontSpec> fonts;

    std::string GetString(int n) const override {
        auto it = values.find(n);
        return it == values.end() ? std::string() : it->second;
    }
    int GetInt(int n) const override { return text::Atoi(GetString(n)); }
    float GetFloat(int n) const override { return static_cast<float>(text::Atof(GetString(n))); }
    FontSpec GetFont(int n) const override {
        auto it = fonts.find(n);
        return it == fonts.end() ? FontSpec{} : it->second;
    }
};

// The low bits scale 100 to 134 while higher flag bits pass through unchanged: 16484 is 0x4000
// plus 100. A percent of 4000 is capped at 0x0FFF, with the 0x8000 bit kept.
TEST(DocumentDefaultsTest, ScaleWordScalesOnlyThePercent) {
    EXPECT_EQ(DocumentDefaults::ScaleWordFromSetting(100), 134);
    EXPECT_EQ(DocumentDefaults::ScaleWordFromSetting(16484), 0x4000 | 134);
    EXPECT_EQ(DocumentDefaults::ScaleWordFromSetting(0x8000 | 4000), 0x8000 | 0x0FFF);
}

TEST(DocumentDefaultsTest, MarginsAreMillimetresTimesTen) {
    MapSettings s;
    // Setting 90 holds 20.55 mm and becomes 205, not 206, because the tenths are truncated.
    // Setting 90 gives the rectangle's first value, 89 its second, 92 its third and 91 its fourth.
    // A nonzero setting 14 turns on mirrorMargins.
    s.values = {{89, "15"}, {90, "20.55"}, {91, "12"}, {92, "10"}, {14, "1"}};
    DocumentDefaults d = DocumentDefaults::FromSettings(s);
    EXPECT_EQ(d.margins, Rect(205, 150, 100, 120));
    EXPECT_TRUE(d.mirrorMargins);
}

struct LineSpaceCase {
    const char* setting;
    float expected;
};

TEST(DocumentDefaultsTest, LineSpaceBelow200IsMultipliedByTen) {
    // Values under 200 are multiplied by ten and larger ones kept, so 55 and 550 both end as 550,
    // and 199.9 ends as 1999.
    for (LineSpaceCase c : {LineSpaceCase{"55", 550.0f}, {"550", 550.0f}, {"199.9", 1999.0f}}) {
        MapSettings s;
        s.values[93] = c.setting;
        EXPECT_FLOAT_EQ(DocumentDefaults::FromSettings(s).staffFormat.lineSpace, c.expected) << c.setting;
    }
}

TEST(DocumentDefaultsTest, StaffFormatFromItsSettings) {
    MapSettings s;
    // The time text " 6/8 " carries spaces that must not break its parsing. The 300 of setting 112
    // keeps only its low byte, 44, under the 2 of setting 113 in the high byte, so the tempo is
    // 556. The option words show a 24-bit limit: 33554431 becomes 0xFFFFFF and 16777217 becomes 1,
    // while -1 stays -1.
    s.values = {{103, " 6/8 "}, {112, "300"}, {113, "2"}, {111, "4"}, {96, "3"}, {97, "1"}, {98, "1"},
                {94, "5"},      {5, "77"},    {7, "-1"},  {8, "33554431"}, {9, "16777217"}};
    DefaultStaffFormat f = DocumentDefaults::FromSettings(s, 1).staffFormat;
    EXPECT_EQ(f.timeSigKind, 4);
    EXPECT_EQ(f.beats, 6);
    EXPECT_EQ(f.beatUnit, 8);
    EXPECT_EQ(f.tempo, (2 << 8) | (300 & 0xFF));
    EXPECT_EQ(f.instrument, 5);
    EXPECT_EQ(f.key, 0x33);
    EXPECT_EQ(f.kind, 1);
    EXPECT_EQ(f.barsPerStaff, 5);
    EXPECT_EQ(f.optionWords[0], 77);
    EXPECT_EQ(f.optionWords[1], -1);
    EXPECT_EQ(f.optionWords[2], 0xFFFFFF);
    EXPECT_EQ(f.optionWords[3], 1);
}

TEST(DocumentDefaultsTest, TimeSignatureTexts) {
    struct Case {
        const char* text;
        int kind, beats, unit;
    };
    // Common and cut time are written as a letter or a word and get their own kinds with fixed
    // beats. A figure text such as 5/4 takes its beats and unit from the figures, with kind 6 here
    // against kind 4 for 6/8 above.
    for (Case c : {Case{"C", 2, 4, 4}, {"cut", 3, 2, 2}, {"5/4", 6, 5, 4}}) {
        MapSettings s;
        s.values[103] = c.text;
        DefaultStaffFormat f = DocumentDefaults::FromSettings(s).staffFormat;
        EXPECT_EQ(f.timeSigKind, c.kind) << c.text;
        EXPECT_EQ(f.beats, c.beats) << c.text;
        EXPECT_EQ(f.beatUnit, c.unit) << c.text;
    }
}

TEST(DocumentDefaultsTest, TextsAndFontsByNumber) {
    MapSettings s;
    s.values = {{183, "H"}, {184, "F"}, {188, "N"}};
    FontSpec header;
    header.logFont.faceName = "Liberation Sans";
    s.fonts[61] = header;
    // Only font 61 is set, so the header font equals it while the footer font falls back to a
    // default FontSpec.
    DocumentDefaults d = DocumentDefaults::FromSettings(s);
    EXPECT_EQ(d.headerText, "H");
    EXPECT_EQ(d.footerText, "F");
    EXPECT_EQ(d.notationsText, "N");
    EXPECT_EQ(d.fonts.header, header);
    EXPECT_EQ(d.fonts.footer, FontSpec{});
}

}  // namespace
}  // namespace vantra

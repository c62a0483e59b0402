/*
 * Checks CColorValue, which holds a colour as a packed RGB value with red in the low byte, or as
 * hue, lightness and saturation with the RGB value worked out from that form when it is read. The
 * tests cover channel access, six-digit hex text, the 140-entry named-colour table, inversion and
 * XOR, conversion between the two forms, and HSL edits. Several tests check that the HSL form is
 * kept on its own, so that edits made one after another, failed reads and copies do not disturb
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "score/model/CColorValue.h"

namespace vantra {
namespace {

// Packs channels through MakeColorRef, so every expected value below uses the class's own layout:
// Rgb(0x78, 0x56, 0x34) is 0x345678.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return CColorValue::MakeColorRef(r, g, b);
}

TEST(CColorValue, ChannelsOfAColorRef) {
    const CColorValue c(0x12345678u);  // the high byte is not part of the colour
    EXPECT_EQ(c.GetRed(), 0x78);
    EXPECT_EQ(c.GetGreen(), 0x56);
    EXPECT_EQ(c.GetBlue(), 0x34);
    EXPECT_EQ(c.GetColorRef(), 0x345678u);
}

// Each case is checked four ways: hex out, name out, hex parsed back with the free ParseColorHex,
// and the name looked up again. Hex text is upper case and reads red first, although red is the
// low byte. A colour with no table entry is named as '#' plus its hex, and FromName must accept
// that form too, as the last case shows.
TEST(CColorValue, HexTextRoundTripsAndNames) {
    struct Case {
        std::uint32_t color;
        std::string_view hex, name;
    } cases[] = {
        {Rgb(0, 255, 255), "00FFFF", "cyan"},     // not "aqua": the later name wins
        {Rgb(255, 0, 255), "FF00FF", "magenta"},  // not "fuchsia"
        {Rgb(0xF0, 0xF8, 0xFF), "F0F8FF", "aliceblue"},
        {Rgb(0x64, 0x95, 0xED), "6495ED", "cornflower"},
        {Rgb(0xD3, 0xD3, 0xD3), "D3D3D3", "lightgrey"},
        {Rgb(0x80, 0x80, 0x80), "808080", "gray"},
        {Rgb(0x9A, 0xCD, 0x32), "9ACD32", "yellowgreen"},
        {Rgb(0, 0, 0), "000000", "black"},
        {Rgb(0x12, 0xAB, 0x0F), "12AB0F", "#12AB0F"},  // not in the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hex));
        const CColorValue value(c.color);
        EXPECT_EQ(value.ToHexString(), c.hex);
        EXPECT_EQ(value.ToName(), c.name);
        EXPECT_EQ(ParseColorHex(c.hex).GetColorRef(), c.color);
        CColorValue named;
        EXPECT_TRUE(named.FromName(c.name));
        EXPECT_EQ(named.GetColorRef(), c.color);
    }
}

// Pins the table itself: its size, a few rows by index, unique names, no bits above the 24 colour
// bits, and order by name. Aqua at 2 and cyan at 20 share a value, as do fuchsia and magenta,
// which is why the previous test expects cyan and magenta back from ToName.
TEST(CColorValue, NamedColorTable) {
    const auto& table = CColorValue::NamedColors();
    ASSERT_EQ(table.size(), 140u);
    struct Row {
        size_t index;
        std::string_view name;
        std::uint32_t color;
    } rows[] = {
        {0, "aliceblue", Rgb(0xF0, 0xF8, 0xFF)},   {2, "aqua", Rgb(0, 0xFF, 0xFF)},
        {17, "cornflower", Rgb(0x64, 0x95, 0xED)}, {20, "cyan", Rgb(0, 0xFF, 0xFF)},
        {45, "fuchsia", Rgb(0xFF, 0, 0xFF)},       {68, "lightgrey", Rgb(0xD3, 0xD3, 0xD3)},
        {79, "magenta", Rgb(0xFF, 0, 0xFF)},       {139, "yellowgreen", Rgb(0x9A, 0xCD, 0x32)},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(table[r.index].name, r.name);
        EXPECT_EQ(table[r.index].colorRef, r.color);
    }
    std::set<std::string_view> names;
    for (const auto& entry : table) {
        names.insert(entry.name);
        EXPECT_EQ(entry.colorRef & 0xFF000000u, 0u) << entry.name;
        // Any name containing "grey" fails here unless it is lightgrey.
        EXPECT_EQ(entry.name.find("grey") == std::string_view::npos || entry.name == "lightgrey", true)
            << entry.name;
    }
    EXPECT_EQ(names.size(), table.size());
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

// A field is one or two hex digits, read after any blanks, and reading stops after the third
// field, so "FF800012" gives FF, 80, 00. Fewer than three fields, a sign, a '#' or a non-hex first
// digit all fail. The value then stays at its default of 0, and ParseColorHex gives the same 0.
TEST(CColorValue, FromHexStringReadsThreeFields) {
    struct Case {
        std::string_view text;
        bool ok;
        std::uint32_t color;
    } cases[] = {
        {"FF8000", true, Rgb(0xFF, 0x80, 0x00)},
        {"ff8000", true, Rgb(0xFF, 0x80, 0x00)},
        {"FF8000 trailing", true, Rgb(0xFF, 0x80, 0x00)},
        {"FF800012", true, Rgb(0xFF, 0x80, 0x00)},
        {" 1 2 3", true, Rgb(1, 2, 3)},  // blanks before a field, one digit each
        {"F", false, 0},
        {"FF80", false, 0},
        {"", false, 0},
        {"#FF8000", false, 0},  // the '#' is the caller's to strip
        {"GG0000", false, 0},
        {"-1-1-1", false, 0},
        {"0x1234", false, 0},  // 0, then 'x' is no hex digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        CColorValue parsed;
        EXPECT_EQ(parsed.FromHexString(c.text), c.ok);
        EXPECT_EQ(parsed.GetColorRef(), c.color);
        EXPECT_EQ(ParseColorHex(c.text).GetColorRef(), c.color);
    }
}

// A failed read must not damage a colour that is already there, in either
// form.
TEST(CColorValue, FailedHexReadLeavesTheColourAlone) {
    CColorValue rgb(Rgb(10, 20, 30));
    EXPECT_FALSE(rgb.FromHexString("zz"));
    EXPECT_EQ(rgb.GetColorRef(), Rgb(10, 20, 30));

    CColorValue hsl(120.0f, 0.5f, 1.0f);  // pure green, RGB form stale
    EXPECT_FALSE(hsl.FromHexString("12"));
    // GetColorRef still converts hue 120, lightness 0.5 and saturation 1 to 00FF00, so the short
    // hex read did not touch the HSL form, and neither does the failed name lookup after it.
    EXPECT_EQ(hsl.GetColorRef(), Rgb(0, 255, 0));
    EXPECT_FALSE(hsl.FromName("no such colour"));
    EXPECT_EQ(hsl.GetColorRef(), Rgb(0, 255, 0));
}

// Invert takes each channel from 255, so FF8000 gives 00 7F FF. XorWith works on the 24 colour
// bits only: FF00FF xor 00FF00 is FFFFFF, and then red 0xFF xor 0x0F gives F0.
TEST(CColorValue, InvertAndXor) {
    CColorValue c(Rgb(0xFF, 0x80, 0x00));
    c.Invert();
    EXPECT_EQ(c.ToHexString(), "007FFF");
    CColorValue x(Rgb(0xFF, 0x00, 0xFF));
    x.XorWith(Rgb(0x00, 0xFF, 0x00));
    EXPECT_EQ(x.ToHexString(), "FFFFFF");
    x.XorWith(0xFF000000u | Rgb(0x0F, 0, 0));  // a flag byte above the colour is ignored
    EXPECT_EQ(x.ToHexString(), "F0FFFF");
}

// Hue is in degrees and lightness is (max + min) / 510, so grey 128 gives 256/510 and (255, 191,
// 191) gives 446/510. For (255, 128, 0) red is largest and the hue is 60 x 128/255, about 30.1176.
// Greys and black have hue and saturation 0.
TEST(CColorValue, HslOfRgb) {
    struct Case {
        std::uint32_t color;
        float hue, saturation, lightness;
    } cases[] = {
        {Rgb(255, 0, 0), 360.0f, 1.0f, 0.5f},  // red: the red branch gives 6 x 60, not taken off
        {Rgb(0, 255, 0), 120.0f, 1.0f, 0.5f},
        {Rgb(0, 0, 255), 240.0f, 1.0f, 0.5f},
        {Rgb(255, 0, 255), 300.0f, 1.0f, 0.5f},  // red and blue tie: blue, tested last, wins
        {Rgb(255, 128, 0), 30.117647f, 1.0f, 0.5f},
        {Rgb(128, 128, 128), 0.0f, 0.0f, 256.0f / 510.0f},
        {Rgb(255, 255, 255), 0.0f, 0.0f, 1.0f},
        {Rgb(0, 0, 0), 0.0f, 0.0f, 0.0f},
        {Rgb(255, 191, 191), 360.0f, 1.0f, 446.0f / 510.0f},  // light: the other saturation formula
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CColorValue(c.color).ToHexString());
        const CColorValue value(c.color);
        EXPECT_NEAR(value.GetHue(), c.hue, 1e-3);
        EXPECT_NEAR(value.GetSaturation(), c.saturation, 1e-5);
        EXPECT_NEAR(value.GetLightness(), c.lightness, 1e-5);
    }
}

// Channels are truncated after the multiply by 255. Lightness 0.75 with no saturation gives
// 191.25, BF. At full saturation m1 = 2 x 0.75 - 1 = 0.5 gives 127.5, 7F. In the 30-degree case
// green lies halfway between m1 and m2 at 0.25, giving 63.75, 3F.
TEST(CColorValue, RgbOfHsl) {
    struct Case {
        float hue, lightness, saturation;
        std::string_view hex;
    } cases[] = {
        {0.0f, 0.5f, 1.0f, "FF0000"},   {120.0f, 0.5f, 1.0f, "00FF00"}, {240.0f, 0.5f, 1.0f, "0000FF"},
        {60.0f, 0.5f, 1.0f, "FFFF00"},  {0.0f, 0.75f, 0.0f, "BFBFBF"},   // grey: lightness x 255, truncated
        {0.0f, 0.75f, 1.0f, "FF7F7F"},  {30.0f, 0.25f, 0.5f, "5F3F1F"},  // m2 0.375, m1 0.125
        {-90.0f, 0.5f, 1.0f, "7F00FF"},                                  // hue folded to 270
        {720.0f, 0.5f, 1.0f, "FF0000"},                                  // hue folded to 0
        {0.0f, 1.5f, 2.0f, "FFFFFF"},                                    // lightness and saturation clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hex));
        EXPECT_EQ(CColorValue(c.hue, c.lightness, c.saturation).ToHexString(), c.hex);
    }
}

// The two cases pin what MakePaleShade does: it lifts the grey to lightness 0.75 and pure blue to
// 0.9.
TEST(CColorValue, PaleShades) {
    CColorValue grey(Rgb(0x80, 0x80, 0x80));
    grey.MakePaleShade();
    EXPECT_FLOAT_EQ(grey.GetLightness(), 0.75f);
    EXPECT_EQ(grey.ToHexString(), "BFBFBF");

    CColorValue blue(Rgb(0, 0, 0xFF));
    blue.MakePaleShade();
    EXPECT_FLOAT_EQ(blue.GetLightness(), 0.9f);
    // m1 = 2 x 0.9f - 1 is a hair under 0.8, and 255 times it truncates to 203.
    EXPECT_EQ(blue.ToHexString(), "CBCBFF");
}

TEST(CColorValue, LighteningPureRed) {
    CColorValue red(Rgb(255, 0, 0));
    red.SetLightness(0.75f);
    EXPECT_EQ(red.ToHexString(), "FF7F7F");
    red.SetSaturation(0.0f);
    EXPECT_EQ(red.ToHexString(), "BFBFBF");
}

// HSL edits made one after another work on the HSL form, not on an RGB
// rounding of it in between.
TEST(CColorValue, HslEditsDoNotRoundTripThroughRgb) {
    CColorValue c(200.0f, 0.3f, 0.6f);
    EXPECT_FLOAT_EQ(c.GetHue(), 200.0f);
    c.SetLightness(0.4f);
    c.SetSaturation(0.2f);
    EXPECT_FLOAT_EQ(c.GetHue(), 200.0f);
    EXPECT_FLOAT_EQ(c.GetLightness(), 0.4f);
    EXPECT_FLOAT_EQ(c.GetSaturation(), 0.2f);
    // SetRgb clamps each channel to 0-255 before storing, so 300, -5 and 128 read back as FF, 00
    // and 80.
    c.SetRgb(300, -5, 128);  // clamped channels
    EXPECT_EQ(c.ToHexString(), "FF0080");
}

TEST(CColorValue, CopiesKeepBothFormsApart) {
    CColorValue original(Rgb(0x40, 0x80, 0xC0));
    CColorValue copy = original;
    copy.SetLightness(0.9f);
    EXPECT_EQ(original.ToHexString(), "4080C0");
    EXPECT_NE(copy.ToHexString(), "4080C0");
}

}  // namespace
}  // namespace vantra

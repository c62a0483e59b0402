/*
 * Holds a colour as an RGB colour ref or as hue, saturation and lightness, with a validity flag
 * for each form. Each setter writes one form, marks it valid and the other stale, and each getter
 * first rebuilds the form it needs through UpdateRgb or UpdateHsl. So a chain of HSL edits
 * converts to RGB only once, when a colour ref or channel is asked for. Hex text, colour names
 * from the table below, and ParseColorHex build on this pair of forms.
 */
#include "score/model/CColorValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Text.h"

namespace vantra {
namespace {

// Colour refs keep red in the low byte (see ChannelOf). FromName returns the first entry whose
// name matches. ToName searches from the end, so where two names share a value, the later name is
// the one returned.
constexpr std::array<CColorValue::NamedColor, CColorValue::kNamedColorCount> kNamedColors = {{
    {0x00FFF8F0, "aliceblue"},
    {0x00D7EBFA, "antiquewhite"},
    {0x00FFFF00, "aqua"},
    {0x00D4FF7F, "aquamarine"},
    {0x00FFFFF0, "azure"},
    {0x00DCF5F5, "beige"},
    {0x00C4E4FF, "bisque"},
    {0x00000000, "black"},
    {0x00CDEBFF, "blanchedalmond"},
    {0x00FF0000, "blue"},
    {0x00E22B8A, "blueviolet"},
    {0x002A2AA5, "brown"},
    {0x0087B8DE, "burlywood"},
    {0x00A09E5F, "cadetblue"},
    {0x0000FF7F, "chartreuse"},
    {0x001E69D2, "chocolate"},
    {0x00507FFF, "coral"},
    {0x00ED9564, "cornflower"},
    {0x00DCF8FF, "cornsilk"},
    {0x003C14DC, "crimson"},
    {0x00FFFF00, "cyan"},
    {0x008B0000, "darkblue"},
    {0x008B8B00, "darkcyan"},
    {0x000B86B8, "darkgoldenrod"},
    {0x00A9A9A9, "darkgray"},
    {0x00006400, "darkgreen"},
    {0x006BB7BD, "darkkhaki"},
    {0x008B008B, "darkmagenta"},
    {0x002F6B55, "darkolivegreen"},
    {0x00008CFF, "darkorange"},
    {0x00CC3299, "darkorchid"},
    {0x0000008B, "darkred"},
    {0x007A96E9, "darksalmon"},
    {0x008FBC8F, "darkseagreen"},
    {0x008B3D48, "darkslateblue"},
    {0x004F4F2F, "darkslategray"},
    {0x00D1CE00, "darkturquoise"},
    {0x00D30094, "darkviolet"},
    {0x009314FF, "deeppink"},
    {0x00FFBF00, "deepskyblue"},
    {0x00696969, "dimgray"},
    {0x00FF901E, "dodgerblue"},
    {0x002222B2, "firebrick"},
    {0x00F0FAFF, "floralwhite"},
    {0x00228B22, "forestgreen"},
    {0x00FF00FF, "fuchsia"},
    {0x00DCDCDC, "gainsboro"},
    {0x00FFF8F8, "ghostwhite"},
    {0x0000D7FF, "gold"},
    {0x0020A5DA, "goldenrod"},
    {0x00808080, "gray"},
    {0x00008000, "green"},
    {0x002FFFAD, "greenyellow"},
    {0x00F0FFF0, "honeydew"},
    {0x00B469FF, "hotpink"},
    {0x005C5CCD, "indianred"},
    {0x0082004B, "indigo"},
    {0x00F0FFFF, "ivory"},
    {0x008CE6F0, "khaki"},
    {0x00FAE6E6, "lavender"},
    {0x00F5F0FF, "lavenderblush"},
    {0x0000FC7C, "lawngreen"},
    {0x00CDFAFF, "lemonchiffon"},
    {0x00E6D8AD, "lightblue"},
    {0x008080F0, "lightcoral"},
    {0x00FFFFE0, "lightcyan"},
    {0x00D2FAFA, "lightgoldenrodyellow"},
    {0x0090EE90, "lightgreen"},
    {0x00D3D3D3, "lightgrey"},
    {0x00C1B6FF, "lightpink"},
    {0x007AA0FF, "lightsalmon"},
    {0x00AAB220, "lightseagreen"},
    {0x00FACE87, "lightskyblue"},
    {0x00998877, "lightslategray"},
    {0x00DEC4B0, "lightsteelblue"},
    {0x00E0FFFF, "lightyellow"},
    {0x0000FF00, "lime"},
    {0x0032CD32, "limegreen"},
    {0x00E6F0FA, "linen"},
    {0x00FF00FF, "magenta"},
    {0x00000080, "maroon"},
    {0x00AACD66, "mediumaquamarine"},
    {0x00CD0000, "mediumblue"},
    {0x00D355BA, "mediumorchid"},
    {0x00DB7093, "mediumpurple"},
    {0x0071B33C, "mediumseagreen"},
    {0x00EE687B, "mediumslateblue"},
    {0x009AFA00, "mediumspringgreen"},
    {0x00CCD148, "mediumturquoise"},
    {0x008515C7, "mediumvioletred"},
    {0x00701919, "midnightblue"},
    {0x00FAFFF5, "mintcream"},
    {0x00E1E4FF, "mistyrose"},
    {0x00B5E4FF, "moccasin"},
    {0x00ADDEFF, "navajowhite"},
    {0x00800000, "navy"},
    {0x00E6F5FD, "oldlace"},
    {0x00008080, "olive"},
    {0x00238E6B, "olivedrab"},
    {0x0000A5FF, "orange"},
    {0x000045FF, "orangered"},
    {0x00D670DA, "orchid"},
    {0x00AAE8EE, "palegoldenrod"},
    {0x0098FB98, "palegreen"},
    {0x00EEEEAF, "paleturquoise"},
    {0x009370DB, "palevioletred"},
    {0x00D5EFFF, "papayawhip"},
    {0x00B9DAFF, "peachpuff"},
    {0x003F85CD, "peru"},
    {0x00CBC0FF, "pink"},
    {0x00DDA0DD, "plum"},
    {0x00E6E0B0, "powderblue"},
    {0x00800080, "purple"},
    {0x000000FF, "red"},
    {0x008F8FBC, "rosybrown"},
    {0x00E16941, "royalblue"},
    {0x0013458B, "saddlebrown"},
    {0x007280FA, "salmon"},
    {0x0060A4F4, "sandybrown"},
    {0x00578B2E, "seagreen"},
    {0x00EEF5FF, "seashell"},
    {0x002D52A0, "sienna"},
    {0x00C0C0C0, "silver"},
    {0x00EBCE87, "skyblue"},
    {0x00CD5A6A, "slateblue"},
    {0x00908070, "slategray"},
    {0x00FAFAFF, "snow"},
    {0x007FFF00, "springgreen"},
    {0x00B48246, "steelblue"},
    {0x008CB4D2, "tan"},
    {0x00808000, "teal"},
    {0x00D8BFD8, "thistle"},
    {0x004763FF, "tomato"},
    {0x00D0E040, "turquoise"},
    {0x00EE82EE, "violet"},
    {0x00B3DEF5, "wheat"},
    {0x00FFFFFF, "white"},
    {0x00F5F5F5, "whitesmoke"},
    {0x0000FFFF, "yellow"},
    {0x0032CD9A, "yellowgreen"},
}};

// A colour ref's channels sit in its low three bytes; the top byte is dropped whenever a colour
// ref is taken in.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Shift 0 gives red, 8 gives green, 16 gives blue.
int ChannelOf(std::uint32_t colorRef, int shift) {
    return static_cast<int>((colorRef >> shift) & 0xFF);
}

// NaN and infinities become 0; any other value is clamped into 0 to 1.
float ClampUnit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Any finite hue folded into 0 to 360.
float NormaliseHue(float hue) {
    if (!std::isfinite(hue)) return 0.0f;
    // Returning early keeps exactly 360 as 360 instead of folding it to 0.
    if (hue >= 0.0f && hue <= 360.0f) return hue;
    // fmod keeps the sign of hue, so -30 gives -30, which is lifted to 330; 725 gives 5.
    const float folded = std::fmod(hue, 360.0f);
    return folded < 0.0f ? folded + 360.0f : folded;
}

// One channel of the HSL to RGB conversion, 0 to 255.
int HslChannel(double m1, double m2, double hue) {
    // Callers pass a normalised hue plus or minus 120, so it lies between -120 and 480, and one
    // wrap brings it back into range: 400 becomes 40.
    if (hue > 360.0) hue -= 360.0;
    if (hue < 0.0) hue += 360.0;
    // Hues from 240 up to 360 keep m1.
    double value = m1;
    if (hue < 60.0) {
        value = m1 + (m2 - m1) * hue / 60.0;
    } else if (hue < 180.0) {
        value = m2;
    } else if (hue < 240.0) {
        value = m1 + (m2 - m1) * (240.0 - hue) / 60.0;
    }
    // Truncates rather than rounds: 0.5 gives 127.
    return std::clamp(static_cast<int>(value * 255.0), 0, 255);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One field of one or two hex digits after optional blanks; -1 when there
// is no digit at pos.
int ReadHexField(std::string_view text, size_t& pos) {
    while (pos < text.size() && std::string_view(" \t\n\v\f\r").find(text[pos]) != std::string_view::npos)
        ++pos;
    int value = -1;
    // Reads at most two digits, so "FFA" gives FF here and A as the next field, and a lone "F"
    // gives 15.
    for (int digits = 0; digits < 2 && pos < text.size() && HexDigit(text[pos]) >= 0; ++digits, ++pos) {
        value = (value < 0 ? 0 : value * 16) + HexDigit(text[pos]);
    }
    return value;
}

}  // namespace

CColorValue::CColorValue(std::uint32_t colorRef) : m_color(colorRef & kRgbMask) {}

CColorValue::CColorValue(float hue, float lightness, float saturation) {
    // The constructor takes lightness before saturation, but SetHsl takes saturation first, so the
    // two are swapped here.
    SetHsl(hue, saturation, lightness);
}

std::uint32_t CColorValue::GetColorRef() const {
    // When only HSL is current, it is converted to RGB first.
    UpdateRgb();
    return m_color;
}

int CColorValue::GetRed() const {
    return ChannelOf(GetColorRef(), 0);
}
int CColorValue::GetGreen() const {
    return ChannelOf(GetColorRef(), 8);
}
int CColorValue::GetBlue() const {
    return ChannelOf(GetColorRef(), 16);
}

void CColorValue::SetRgb(int red, int green, int blue) {
    // Out-of-range channels are clamped, so 300 becomes 255; the HSL form is now stale.
    m_color = MakeColorRef(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
    m_rgbValid = true;
    m_hslValid = false;
}

void CColorValue::SetColorRef(std::uint32_t colorRef) {
    SetRgb(ChannelOf(colorRef, 0), ChannelOf(colorRef, 8), ChannelOf(colorRef, 16));
}

void CColorValue::XorWith(std::uint32_t colorRef) {
    // Goes through SetColorRef, so the argument's top byte has no effect on the result.
    SetColorRef(GetColorRef() ^ colorRef);
}

void CColorValue::Invert() {
    SetRgb(255 - GetRed(), 255 - GetGreen(), 255 - GetBlue());
}

float CColorValue::GetHue() const {
    UpdateHsl();
    return m_hue;
}

float CColorValue::GetSaturation() const {
    UpdateHsl();
    return m_saturation;
}

float CColorValue::GetLightness() const {
    UpdateHsl();
    return m_lightness;
}

void CColorValue::SetSaturation(float saturation) {
    // Brings HSL up to date first, so the hue and lightness kept come from the current colour even
    // after an RGB set.
    UpdateHsl();
    SetHsl(m_hue, saturation, m_lightness);
}

void CColorValue::SetLightness(float lightness) {
    UpdateHsl();
    SetHsl(m_hue, m_saturation, lightness);
}

void CColorValue::MakePaleShade() {
    // Greys become 0.75 light, any colour with saturation becomes 0.9, keeping its hue.
    SetLightness(GetSaturation() == 0.0f ? 0.75f : 0.9f);
}

std::string CColorValue::ToHexString() const {
    char buffer[8];
    // Six digits and the terminator fit in the buffer, since each channel is 0 to 255.
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", GetRed(), GetGreen(), GetBlue());
    return buffer;
}

bool CColorValue::FromHexString(std::string_view text) {
    // Needs three fields with at least one digit each; text after the third is ignored. "12 34 56"
    // and "123456" both give red 0x12, green 0x34, blue 0x56. On failure the colour is left as it
    // was.
    size_t pos = 0;
    const int red = ReadHexField(text, pos);
    const int green = red < 0 ? -1 : ReadHexField(text, pos);
    const int blue = green < 0 ? -1 : ReadHexField(text, pos);
    if (blue < 0) return false;
    SetRgb(red, green, blue);
    return true;
}

std::string CColorValue::ToName() const {
    const std::uint32_t color = GetColorRef();
    const auto& table = NamedColors();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->colorRef == color) return std::string(it->name);
    }
    // With no name for the value, falls back to "#" and six hex digits, which FromName reads back.
    return "#" + ToHexString();
}

bool CColorValue::FromName(std::string_view name) {
    // A leading '#' means hex digits; otherwise names match without regard to case. An unknown
    // name returns false and leaves the colour unchanged.
    if (!name.empty() && name.front() == '#') return FromHexString(name.substr(1));
    for (const NamedColor& named : NamedColors()) {
        if (text::EqualsNoCase(named.name, name)) {
            SetColorRef(named.colorRef);
            return true;
        }
    }
    return false;
}

const std::array<CColorValue::NamedColor, CColorValue::kNamedColorCount>& CColorValue::NamedColors() {
    return kNamedColors;
}

void CColorValue::SetHsl(float hue, float saturation, float lightness) {
    // Hue is folded into 0 to 360 and the other two are clamped, so the later conversion always
    // sees values in range.
    m_hue = NormaliseHue(hue);
    m_saturation = ClampUnit(saturation);
    m_lightness = ClampUnit(lightness);
    m_hslValid = true;
    m_rgbValid = false;
}

void CColorValue::UpdateRgb() const {
    if (m_rgbValid) return;
    const double l = m_lightness;
    const double s = m_saturation;
    if (s == 0.0) {
        // With no saturation every channel is the lightness scaled to 255 and truncated: 0.5 gives
        // grey 127.
        const int grey = std::clamp(static_cast<int>(l * 255.0), 0, 255);
        m_color = MakeColorRef(grey, grey, grey);
    } else {
        // Example: l 0.5 and s 1 give m2 1 and m1 0. For hue 0, red is read at 120 and gives 255,
        // green at 0 gives 0, and blue at -120, wrapped to 240, gives m1, that is 0: pure red.
        const double m2 = l <= 0.5 ? l * s + l : l + s - l * s;
        const double m1 = 2.0 * l - m2;
        m_color = MakeColorRef(HslChannel(m1, m2, m_hue + 120.0), HslChannel(m1, m2, m_hue),
                               HslChannel(m1, m2, m_hue - 120.0));
    }
    m_rgbValid = true;
}

void CColorValue::UpdateHsl() const {
    if (m_hslValid) return;
    const double r = ChannelOf(m_color, 0);
    const double g = ChannelOf(m_color, 8);
    const double b = ChannelOf(m_color, 16);
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    // Lightness is the mean of the largest and smallest channel, scaled to 0 to 1: white gives 510
    // / 510, which is 1.
    const double l = (max + min) / 510.0;
    double s = 0.0;
    double h = 0.0;
    if (max != min) {
        const double d = max - min;
        // Saturation divides the spread by the sum below half lightness and by its complement
        // above. Pure red has spread 255 over sum 255, giving 1.
        s = l <= 0.5 ? d / (max + min) : d / (510.0 - max - min);
        const double rc = (max - r) / d;
        const double gc = (max - g) / d;
        const double bc = (max - b) / d;
        // Tested in this order, a later match overriding an earlier one.
        if (r == max) h = (6.0 + bc - gc) * 60.0;
        if (g == max) h = (2.0 + rc - bc) * 60.0;
        if (b == max) h = (4.0 + gc - rc) * 60.0;
        // Pure red gives (6 + 1 - 1) * 60, which is exactly 360 and so stays 360, not 0.
        if (h > 360.0) h -= 360.0;
    }
    m_hue = static_cast<float>(h);
    m_saturation = static_cast<float>(s);
    m_lightness = static_cast<float>(l);
    m_hslValid = true;
}

CColorValue ParseColorHex(std::string_view text) {
    // Starts black, so text that does not parse yields black.
    CColorValue value(0u);
    value.FromHexString(text);
    return value;
}

}  // namespace vantra

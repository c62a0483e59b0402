#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantra {

// A colour edited either as red, green and blue or as hue, saturation and
// lightness. Each form is brought up to date from the other only when it is
// read after the other changed, so a run of HSL edits loses nothing to RGB
// rounding in between.
//
// Colour references are the classic 0x00BBGGRR words: red in the low byte.
// Hue is in degrees (0 to 360), saturation and lightness 0 to 1.
class CColorValue {
public:
    struct NamedColor {
        std::uint32_t colorRef;
        std::string_view name;
    };
    static constexpr size_t kNamedColorCount = 140;

    static constexpr std::uint32_t MakeColorRef(int red, int green, int blue) {
        return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
               static_cast<std::uint32_t>(blue & 0xFF) << 16;
    }

    // Black, in RGB form.
    CColorValue() = default;
    // The RGB form from the low three bytes of colorRef.
    explicit CColorValue(std::uint32_t colorRef);
    // The HSL form; note the order: hue, lightness, saturation.
    CColorValue(float hue, float lightness, float saturation);

    std::uint32_t GetColorRef() const;
    int GetRed() const;
    int GetGreen() const;
    int GetBlue() const;
    // Channels outside 0 to 255 are clamped.
    void SetRgb(int red, int green, int blue);
    void SetColorRef(std::uint32_t colorRef);
    void XorWith(std::uint32_t colorRef);
    void Invert();

    float GetHue() const;
    float GetSaturation() const;
    float GetLightness() const;
    // Values outside 0 to 1 are clamped.
    void SetSaturation(float saturation);
    void SetLightness(float lightness);
    // A pale tint of the same hue: lightness 0.75 for a grey, 0.9 otherwise.
    void MakePaleShade();

    // Six upper-case hex digits, red first: "FF8000".
    std::string ToHexString() const;
    // Reads three fields of one or two hex digits each, red first, each
    // optionally preceded by blanks ("FF8000", "ff 80 00"); a '#' or other
    // prefix is the caller's to strip. Returns false, and leaves the colour
    // as it was, when three fields cannot be read.
    bool FromHexString(std::string_view text);
    // The colour's name in the table (the later name where two share a
    // colour: "cyan", not "aqua"), else "#" and its hex digits.
    std::string ToName() const;
    // Takes a table name (any case) or "#" and hex digits; false, and the
    // colour unchanged, for anything else.
    bool FromName(std::string_view name);

    // The CSS extended colour keywords, in alphabetical order of the names.
    static const std::array<NamedColor, kNamedColorCount>& NamedColors();

private:
    void UpdateRgb() const;
    void UpdateHsl() const;
    void SetHsl(float hue, float saturation, float lightness);

    // Either form may be stale; a getter refreshes it from the other, which
    // is why these change under const access.
    mutable std::uint32_t m_color = 0;
    mutable float m_hue = 0.0f;
    mutable float m_saturation = 0.0f;
    mutable float m_lightness = 0.0f;
    mutable bool m_rgbValid = true;
    mutable bool m_hslValid = false;
};

// A colour read by CColorValue::FromHexString; black when the text does not
// hold one.
CColorValue ParseColorHex(std::string_view text);

}  // namespace vantra

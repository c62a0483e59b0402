/*
 * Tracks the style in force while heading tokens are read, as a stack of entries that pair a tag
 * name with a style. The bottom entry holds the body style under an empty name and is never
 * removed, so Current always has an entry to return. A start tag copies the current style, lets
 * StyleFor change it and pushes the result. An end tag cuts the stack back to below the latest
 * entry of its name. Font attributes are read by ParseSize, ParseColour and ParseWeight, and each
 * keeps the current value when its text cannot be read.
 */
#include "score/draw/HeadingStyleStack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/Text.h"
#include "score/model/CColorValue.h"

namespace vantra {
namespace {

// A pixel is three quarters of a point, so "16px" becomes 12 points.
constexpr double kPointsPerPixel = 0.75;

// An empty string is not all digits, so an empty colour or weight keeps the current value instead
// of reading as 0.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

HeadingStyleStack::HeadingStyleStack(const HeadingRunStyle& body) {
    // The empty name matches no tag that Close looks for, and Close stops above index 0.
    m_entries.push_back({"", body});
}

bool HeadingStyleStack::Apply(const HtmlToken& tag) {
    // Every end tag reports true, whether or not an entry of its name was open.
    if (tag.kind == HtmlToken::Kind::EndTag) {
        Close(tag.text);
        return true;
    }
    if (tag.kind != HtmlToken::Kind::StartTag) return false;
    HeadingRunStyle style = Current();
    if (!StyleFor(tag, style)) return false;
    // The size counts the body entry, so at most kMaxDepth tags are stacked. A tag past that still
    // reports true but is not pushed, and its end tag may then close an earlier open tag of the
    // same name.
    if (m_entries.size() > kMaxDepth) return true;
    m_entries.push_back({tag.text, style});
    return true;
}

void HeadingStyleStack::Close(const std::string& name) {
    // The loop visits i = size-1 down to 1, latest first. Resizing to i drops the match and
    // everything opened after it.
    for (size_t i = m_entries.size(); i-- > 1;) {
        if (m_entries[i].tag == name) {
            m_entries.resize(i);
            return;
        }
    }
}

bool HeadingStyleStack::StyleFor(const HtmlToken& tag, HeadingRunStyle& style) {
    const std::string& name = tag.text;
    if (name == "b" || name == "strong") {
        style.weight = 700;
    } else if (name == "i" || name == "em") {
        style.italic = true;
    } else if (name == "u") {
        style.underline = true;
    } else if (name == "s" || name == "strike" || name == "del") {
        style.strikeOut = true;
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
        // The factors scale the current size, so nested headings compound: h2 inside h1 at a body
        // of 12 gives 12 x 2 x 1.5 = 36 points, within the clamp.
        static constexpr std::array<double, 6> kFactors = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
        style.weight = 700;
        style.points = std::clamp(style.points * kFactors[name[1] - '1'], HeadingRunStyle::kMinPoints,
                                  HeadingRunStyle::kMaxPoints);
    } else if (name == "font") {
        ApplyFontAttributes(tag, style);
    } else {
        return false;
    }
    return true;
}

void HeadingStyleStack::ApplyFontAttributes(const HtmlToken& tag, HeadingRunStyle& style) {
    // Attributes are applied in written order, so a later duplicate overrides an earlier one.
    for (const auto& [key, value] : tag.attributes) {
        if (key == "face" && !value.empty()) {
            style.face = value;
        } else if (key == "size") {
            style.points = ParseSize(value, style.points);
        } else if (key == "color" || key == "colour") {
            style.colour = ParseColour(value, style.colour);
        } else if (key == "weight") {
            style.weight = ParseWeight(value, style.weight);
        } else if (key == "style") {
            // Each letter switches a flag on and none switches one off: "IU" sets italic and
            // underline, and other letters are ignored.
            for (char c : value) {
                char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (l == 'i') style.italic = true;
                if (l == 'u') style.underline = true;
                if (l == 's') style.strikeOut = true;
            }
        }
    }
}

double HeadingStyleStack::ParseSize(std::string_view text, double current) {
    std::string t = text::ToLower(text::Trim(text));
    if (t.empty()) return current;
    bool relative = t[0] == '+' || t[0] == '-';
    double number = text::Atof(t);
    bool hasDigit =
        std::any_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    // A sign or unit with no digit, such as "+" or "pt", keeps current.
    if (!hasDigit || !std::isfinite(number)) return current;
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "px") == 0) number *= kPointsPerPixel;
    // At a current size of 12, "+2" gives 14, "-2" gives 10 and "+4px" gives 12 + 3 = 15.
    double points = relative ? current + number : number;
    return std::clamp(points, HeadingRunStyle::kMinPoints, HeadingRunStyle::kMaxPoints);
}

ColorRef HeadingStyleStack::ParseColour(std::string_view text, ColorRef current) {
    std::string t = text::Trim(text);
    if (AllDigits(t)) {
        long long v = 0;
        // The value saturates at 0xFFFFFFFF so that long digit strings cannot overflow. Only the
        // low 24 bits are kept, so "255" gives 255.
        for (char c : t) v = std::min<long long>(v * 10 + (c - '0'), 0xFFFFFFFFLL);
        return static_cast<ColorRef>(v) & 0xFFFFFF;
    }
    CColorValue colour;
    if (!colour.FromName(t)) return current;
    return colour.GetColorRef() & 0xFFFFFF;
}

int HeadingStyleStack::ParseWeight(std::string_view text, int current) {
    std::string t = text::ToLower(text::Trim(text));
    if (t == "bold") return 700;
    if (t == "normal") return 400;
    if (!AllDigits(t)) return current;
    // Only plain digits get here. "0" becomes 1 and "1500" becomes 1000.
    return std::clamp(text::Atoi(t), 1, 1000);
}

}  // namespace vantra

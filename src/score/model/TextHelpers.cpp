#include "score/model/TextHelpers.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Text.h"

namespace vantra {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The fixed forms: each maps to its kind, beats and unit.
struct NamedTimeSignature {
    std::string_view text;
    bool ignoreCase;
    TimeSignature value;
};

constexpr std::array<NamedTimeSignature, 9> kNamedTimeSignatures = {{
    {"2/4", false, {kTimeSigTwoFour, 2, 4}},
    {"3/4", false, {kTimeSigThreeFour, 3, 4}},
    {"C", true, {kTimeSigCommon, 4, 4}},
    {"common", true, {kTimeSigCommon, 4, 4}},
    {"C|", true, {kTimeSigCut, 2, 2}},
    {"cut", true, {kTimeSigCut, 2, 2}},
    {"6/8", false, {kTimeSigSixEight, 6, 8}},
    {"9/8", false, {kTimeSigNineEight, 9, 8}},
    {"none", true, {kTimeSigNone, 2, 4}},
}};

bool IsAllowedUnit(int unit) {
    return unit == 1 || unit == 2 || unit == 4 || unit == 8 || unit == 16 || unit == 32 || unit == 64;
}

const NamedTimeSignature* FindNamed(std::string_view text) {
    for (const auto& named : kNamedTimeSignatures) {
        if (named.ignoreCase ? text::EqualsNoCase(text, named.text) : text == named.text) return &named;
    }
    return nullptr;
}

// Beats and unit around a '/' after the first character, or 2/4 when they
// are missing or out of range.
TimeSignature ParseBeatsAndUnit(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos || slash == 0) return {};
    const int beats = text::Atoi(text.substr(0, slash));
    const int unit = text::Atoi(text.substr(slash + 1));
    if (beats < 1 || beats > kMaxTimeSigBeats || !IsAllowedUnit(unit)) return {};
    return {kTimeSigOther, static_cast<std::uint8_t>(beats), static_cast<std::uint8_t>(unit)};
}

void AppendRepeats(std::uint16_t markWord, std::string& label) {
    constexpr std::array<std::pair<std::uint16_t, std::string_view>, 5> kRepeats = {{
        {kEndingFirst, "1"},
        {kEndingSecond, "2"},
        {kEndingBis, "bis"},
        {kEndingSegno, "S"},
        {kEndingDaCapo, "D"},
    }};
    for (const auto& [bit, text] : kRepeats) {
        if ((markWord & bit) == 0) continue;
        if (!label.empty()) label += ',';
        label += text;
    }
}

void AppendParts(std::uint16_t markWord, std::string& label) {
    bool first = true;
    for (int part = 1; part <= 8; ++part) {
        if ((markWord & (kEndingPart1 << (part - 1))) == 0) continue;
        label += first ? " of " : " & ";
        label += std::to_string(part);
        first = false;
    }
}

}  // namespace

std::string NextToken(std::string_view source, std::string_view delimiters, int& position) {
    if (delimiters.empty()) return {};
    if (position < 0 || static_cast<size_t>(position) > source.size()) {
        position = -1;
        return {};
    }
    const auto start = static_cast<size_t>(position);
    const size_t stop = source.find_first_of(delimiters, start);
    const size_t end = stop == std::string_view::npos ? source.size() : stop;
    const size_t next = stop == std::string_view::npos ? source.size() : stop + 1;
    position = next >= source.size() ? -1 : static_cast<int>(next);
    return std::string(source.substr(start, end - start));
}

bool TrimAndCheckEmpty(std::string& text) {
    text = text::Trim(text, kWhiteSpace);
    return text.empty();
}

float RoundToNearest(float x) {
    const float f = std::floor(x);
    const float c = std::ceil(x);
    return std::fabs(x - f) < std::fabs(x - c) ? f : c;
}

float RoundToNearestDouble(double x) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (x > kFloatMax) return std::numeric_limits<float>::infinity();
    if (x < -kFloatMax) return -std::numeric_limits<float>::infinity();
    return RoundToNearest(static_cast<float>(x));
}

TimeSignature ParseTimeSignature(std::string_view text) {
    const std::string trimmed = text::Trim(text, kWhiteSpace);
    if (const NamedTimeSignature* named = FindNamed(trimmed)) return named->value;
    return ParseBeatsAndUnit(trimmed);
}

void ParseTimeSignature(std::string_view text, std::uint16_t& kind, std::uint8_t& beats, std::uint8_t& unit) {
    const TimeSignature parsed = ParseTimeSignature(text);
    kind = parsed.kind;
    beats = parsed.beats;
    unit = parsed.unit;
}

TimeSignature ChooseTimeSignature(std::string_view text, std::uint16_t currentBeats, std::uint16_t currentUnit) {
    TimeSignature chosen = ParseTimeSignature(text);
    if (chosen.kind == kTimeSigNone && currentBeats >= 1 && currentBeats <= kMaxTimeSigBeats && currentUnit >= 1 &&
        currentUnit <= 64) {
        chosen.beats = static_cast<std::uint8_t>(currentBeats);
        chosen.unit = static_cast<std::uint8_t>(currentUnit);
    }
    return chosen;
}

std::string FormatRepeatEndingLabel(std::uint16_t markWord) {
    std::string label;
    AppendRepeats(markWord, label);
    AppendParts(markWord, label);
    return label;
}

}  // namespace vantra

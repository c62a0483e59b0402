/*
 * Sorts a typed character into class bits and tests them against the filter's set, and works out
 * the text a spin button writes. ClassOf decides the point and the minus sign by whether the
 * current text already holds one, and Accepts masks the result with m_classes. SpinStepper reads
 * the edit's number, moves it by whole steps and clamps it to the limits. It then writes it with
 * the decimals its constructor took from the step.
 */
#include "controls/logic/EditCharFilter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>

namespace vantra {

namespace {

// Letters of the Latin scripts the files' code page holds, and whatever
// else the C library calls alphabetic.
bool IsLetter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    // The two code points excluded from this range are not letters.
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    return std::iswalpha(static_cast<wint_t>(c)) != 0;
}

}  // namespace

unsigned EditCharFilter::ClassOf(char32_t c, std::u32string_view currentText) const {
    // 0xFFFF holds every class bit, so control characters pass whatever the set.
    if (c < 0x20) return 0xFFFF;
    if (c == U'.' && m_classes == kEditDecimal) {
        // A second point gives 0 and is refused. With any set other than exactly kEditDecimal, the
        // point falls through to kEditOther and passes only if that bit is set.
        return currentText.find(U'.') == std::u32string_view::npos ? m_classes : 0;
    }
    if (c == U'-' && (m_classes & (kEditInteger | kEditDecimal)) != 0) {
        return currentText.find(U'-') == std::u32string_view::npos ? m_classes : 0;
    }
    // Digits carry both numeric bits, so either numeric class accepts them.
    if (c >= U'0' && c <= U'9') return kEditInteger | kEditDecimal;
    if (IsLetter(c)) return kEditLetters;
    return kEditOther;
}

bool EditCharFilter::Accepts(char32_t c, std::u32string_view currentText) const {
    return (ClassOf(c, currentText) & m_classes) != 0;
}

SpinStepper::SpinStepper(float minimum, float maximum, float step)
    : m_minimum(minimum), m_maximum(maximum), m_step(step), m_decimals(step != std::trunc(step) ? 1 : 0) {}

std::string SpinStepper::Step(std::string_view text, int clicks) const {
    const std::string copy(text);
    // The copy supplies the terminating null that strtod needs; text without a leading number
    // reads as 0.
    const double value = std::strtod(copy.c_str(), nullptr);
    // Example: text "9.5", two clicks of step 0.5 give 10.5. Against a maximum of 10 that clamps
    // to 10, which is written "10.0".
    float next = static_cast<float>(value) + static_cast<float>(clicks) * m_step;
    if (next < m_minimum) {
        next = m_minimum;
    } else if (next > m_maximum) {
        next = m_maximum;
    }
    return Format(next);
}

std::string SpinStepper::Format(float value) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", m_decimals, static_cast<double>(value));
    return buffer;
}

}  // namespace vantra

#pragma once

#include <string>
#include <string_view>

namespace vantra {

// The classes of characters a filtered edit accepts, combined with |.
enum EditCharClass : unsigned {
    kEditInteger = 0x1,  // digits and one minus sign
    kEditDecimal = 0x2,  // digits, one minus sign and, when the set is exactly this, one point
    kEditLetters = 0x4,  // alphabetic characters
    kEditOther = 0x8,    // every other printable character
};

// Decides whether a typed character may go into a numeric or text field.
// Control characters (below 0x20: Backspace, Enter, Escape, Ctrl-letter)
// always pass. Only typed characters are filtered; pasted text is not.
class EditCharFilter {
public:
    explicit EditCharFilter(unsigned classes = kEditInteger) : m_classes(classes) {}

    unsigned Classes() const { return m_classes; }
    void SetClasses(unsigned classes) { m_classes = classes; }

    // The class bits of c as typed into an edit holding currentText:
    // 0xFFFF for control characters; the accepted set for "." (only when
    // the set is exactly kEditDecimal) and "-" (only with kEditInteger or
    // kEditDecimal) while the text has none yet, else 0; 3 for digits; 4
    // for letters; 8 for anything else.
    unsigned ClassOf(char32_t c, std::u32string_view currentText) const;
    bool Accepts(char32_t c, std::u32string_view currentText) const;

private:
    unsigned m_classes;
};

// The value a spin button writes into its edit: the edit's number moved by
// whole steps, kept within the limits, written with one decimal when the
// step has a fractional part and none otherwise.
class SpinStepper {
public:
    SpinStepper(float minimum, float maximum, float step);

    float Minimum() const { return m_minimum; }
    float Maximum() const { return m_maximum; }
    float StepSize() const { return m_step; }
    int Decimals() const { return m_decimals; }

    // The text after clicks steps from text (positive: up). Text that is not
    // a number counts as 0; the result is clamped to the limits.
    std::string Step(std::string_view text, int clicks) const;
    std::string Format(float value) const;

private:
    float m_minimum;
    float m_maximum;
    float m_step;
    int m_decimals;
};

}  // namespace vantra

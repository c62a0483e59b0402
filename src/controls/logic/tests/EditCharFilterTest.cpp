#include <gtest/gtest.h>

#include "controls/logic/EditCharFilter.h"

namespace vantra {
namespace {

struct CharCase {
    unsigned classes;
    const char32_t* text;  // the edit's text before the key
    char32_t typed;
    bool accepted;
};

TEST(EditCharFilterTest, AcceptsOnlyTheChosenClasses) {
    const CharCase cases[] = {
        {kEditDecimal, U"1", U'.', true},          // one point in a decimal field
        {kEditDecimal, U"1.5", U'.', false},       // a second point
        {kEditDecimal, U"12", U'-', true},         // minus anywhere, once
        {kEditDecimal, U"-12", U'-', false},
        {kEditInteger, U"12", U'.', false},        // the point is an "other" character here
        {kEditInteger, U"12", U'-', true},
        {kEditInteger, U"1-2", U'-', false},
        {kEditInteger | kEditDecimal, U"1", U'.', false},  // special only when the set is exactly decimal
        {kEditInteger, U"", U'7', true},
        {kEditInteger, U"", U'a', false},
        {kEditLetters, U"", U'a', true},
        {kEditLetters, U"", U'\u00E9', true},
        {kEditLetters, U"", U'5', false},
        {kEditLetters, U"", U'-', false},           // minus without a number class is "other"
        {kEditOther, U"", U'-', true},
        {kEditOther, U"", U'#', true},
        {kEditInteger, U"12", U'\b', true},         // control characters always pass
        {kEditInteger, U"12", U'\x16', true},       // Ctrl+V
    };
    for (const CharCase& c : cases) {
        EditCharFilter filter(c.classes);
        EXPECT_EQ(filter.Accepts(c.typed, c.text), c.accepted)
            << "classes " << c.classes << " char " << static_cast<unsigned>(c.typed);
    }
}

struct SpinCase {
    float minimum, maximum, step;
    const char* text;
    int clicks;
    const char* expected;
};

TEST(SpinStepperTest, StepsClampsAndFormats) {
    const SpinCase cases[] = {
        {0, 10, 0.2f, "0", 1, "0.2"},
        {0, 10, 0.2f, "0.2", 1, "0.4"},
        {0, 100, 1, "7", -1, "6"},
        {0, 100, 5, "10", 1, "15"},
        {1, 100, 5, "", 1, "5"},        // not a number counts as 0
        {1, 100, 5, "abc", -1, "1"},    // clamped to the minimum
        {0, 100, 5, "100", 1, "100"},   // stays at the maximum
        {0, 100, 5, "250", 0, "100"},   // a typed value beyond the limit is corrected by a step
        {-5, 5, 0.5f, "-4.5", -3, "-5.0"},
    };
    for (const SpinCase& c : cases) {
        SpinStepper spin(c.minimum, c.maximum, c.step);
        EXPECT_EQ(spin.Step(c.text, c.clicks), c.expected) << c.text << " step " << c.step;
    }
}

}  // namespace
}  // namespace vantra

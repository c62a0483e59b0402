/*
 * Checks how InstrumentKeys::Command turns a panel key number, an instrument mode and the modifier
 * keys into the number it sends, and how DurationName names a duration. On the chanter only the
 * white keys 24661 to 24669 pass through unchanged. Keys outside that range and black keys, which
 * carry an extra 0x200, give 0. Ctrl moves to the black key on the right by adding 0x200, and
 * Shift ORs in 0x400. A drum staff remaps two keys and keeps Rest, and any other instrument ORs
 * 0x100 into every key.
 */
#include "input/InstrumentKeys.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

TEST(InstrumentKeysTest, KeysSendTheirNotesByInstrument) {
    using K = InstrumentKeys;
    struct Case {
        const char* what;
        int key;
        K::Mode mode;
        bool shift, ctrl, alt;
        int sent;
    } const cases[] = {
        {"low G on the chanter", 24661, K::kPipes, false, false, false, 24661},
        {"high A on the chanter", 24669, K::kPipes, false, false, false, 24669},
        {"below the chanter's compass", 24660, K::kPipes, false, false, false, 0},
        {"above the chanter's compass", 24670, K::kPipes, false, false, false, 0},
        {"a black key on the chanter", 24662 + 0x200, K::kPipes, false, false, false, 0},
        {"Ctrl gives the black key to the right", 24661, K::kPipes, false, true, false, 24661 + 0x200},
        {"Shift", 24663, K::kPipes, true, false, false, 24663 | 0x400},
        {"the left-hand key of the drums", 24666, K::kDrums, false, false, false, 24656},
        {"the right-hand key of the drums", 24667, K::kDrums, false, false, false, 24655},
        {"other keys on a drum staff", 24661, K::kDrums, false, false, false, 0},
        {"Rest on a drum staff", 24678, K::kDrums, false, false, false, 24678},
        {"any key of another instrument", 24657, K::kOther, false, false, false, 24657 | 0x100},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(K::Command(k.key, k.mode, k.shift, k.ctrl, k.alt), k.sent) << k.what;
    }
    // Counts the white keys that have a black key after them; there are 15 over all kWhiteCount
    // keys.
    int black = 0;
    for (int i = 0; i < K::kWhiteCount; ++i) black += K::HasBlackKeyAfter(i) ? 1 : 0;
    EXPECT_EQ(black, 15);
}

TEST(InstrumentKeysTest, DurationNames) {
    // 64 names the semibreve and 1 the gracenote.
    EXPECT_EQ(InstrumentKeys::DurationName(64, false), "Semibreve");
    EXPECT_EQ(InstrumentKeys::DurationName(8, true), "Eighth");
    EXPECT_EQ(InstrumentKeys::DurationName(1, false), "Gracenote");
    // 0 and 128 lie outside the named durations, so each gives an empty name rather than a guess.
    EXPECT_EQ(InstrumentKeys::DurationName(0, false), "");
    EXPECT_EQ(InstrumentKeys::DurationName(128, false), "") << "longer than a semibreve has no name";
}

}  // namespace
}  // namespace vantra

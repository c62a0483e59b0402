#include <gtest/gtest.h>

#include "score/model/EmbellishmentTable.h"

namespace vantra {
namespace {

using Pitches = std::vector<int>;

constexpr int kLowG = 4, kLowA = 5, kD = 8, kE = 9, kF = 10, kHighG = 11;

TEST(EmbellishmentTable, MovesAGroupToItsNeighbour) {
    // Low G, D, low G moved up becomes low A, D, low A.
    EXPECT_EQ(EmbellishmentTable::Shift({kLowG, kD, kLowG}, 1, false), (Pitches{kLowA, kD, kLowA}));
    EXPECT_EQ(EmbellishmentTable::Shift({kLowA, kD, kLowA}, -1, false), (Pitches{kLowG, kD, kLowG}));
}

TEST(EmbellishmentTable, RowEndsKeepTheGroup) {
    // F, high G, F is the last of its row: moving it up keeps it.
    EXPECT_EQ(EmbellishmentTable::Shift({kF, kHighG, kF}, 1, false), (Pitches{kF, kHighG, kF}));
    // The first of a row has no lower neighbour.
    EXPECT_EQ(EmbellishmentTable::Shift({kLowA, kLowG, kLowA}, -1, false), (Pitches{kLowA, kLowG, kLowA}));
}

TEST(EmbellishmentTable, SecondMatchChoosesTheLaterRow) {
    const Pitches group = {kHighG, kF, kHighG, kF};  // 8787
    EXPECT_EQ(EmbellishmentTable::Shift(group, -1, false), (Pitches{kHighG, kE, kF, kE})) << "8676 in row 5";
    EXPECT_EQ(EmbellishmentTable::Shift(group, -1, true), group) << "row 6 has nothing below it";
    EXPECT_EQ(EmbellishmentTable::Shift(group, 1, true), (Pitches{kHighG, kF, kHighG})) << "one note fewer";
    EXPECT_EQ(EmbellishmentTable::Shift(group, 1, false), (Pitches{kHighG, kF, 0, kHighG})) << "8708: a note to delete";
}

TEST(EmbellishmentTable, GroupCanGrowByANote) {
    EXPECT_EQ(EmbellishmentTable::Shift({kHighG, kF, kHighG}, -1, false), (Pitches{kHighG, kF, kHighG, kF}));
}

TEST(EmbellishmentTable, UnknownOrUnplayableGroups) {
    EXPECT_EQ(EmbellishmentTable::Shift({kD, kD}, 1, false), std::nullopt);
    EXPECT_EQ(EmbellishmentTable::Shift({3, kD, 3}, 1, false), std::nullopt) << "pitch below the chanter";
    EXPECT_EQ(EmbellishmentTable::Shift({}, 1, false), std::nullopt);
    EXPECT_EQ(EmbellishmentTable::Shift(Pitches(11, kD), 1, false), std::nullopt) << "more than 10 notes";
    EXPECT_EQ(EmbellishmentTable::CodeOf({kD, 12, kLowG}), 591);
    EXPECT_EQ(EmbellishmentTable::CodeOf(Pitches(10, 12)), 9999999999LL);
}

}  // namespace
}  // namespace vantra

#include "view/EmbellishmentExpansion.h"

#include <algorithm>
#include <initializer_list>

namespace vantra {
namespace {

using Outcome = EmbellishmentExpansion::Outcome;
using Sequence = EmbellishmentExpansion::Sequence;

constexpr int kLowG = 4;
constexpr int kLowA = 5;
constexpr int kB = 6;
constexpr int kC = 7;
constexpr int kD = 8;
constexpr int kE = 9;
constexpr int kF = 10;
constexpr int kHighG = 11;
constexpr int kHighA = 12;

Sequence Expand(int melody, std::vector<int> gracenotes) {
    Sequence s;
    s.outcome = Outcome::Expand;
    s.gracenotes = std::move(gracenotes);
    s.melody = melody;
    return s;
}

Sequence MelodyOnly(int melody) { return Expand(melody, {}); }

Sequence Plain(int melody) {
    Sequence s;
    s.melody = melody;
    return s;
}

Sequence Refused() {
    Sequence s;
    s.outcome = Outcome::Refused;
    return s;
}

// The strike gracenote below a melody note.
int StrikeBelow(int x, bool altD) {
    if (x <= kD) return x == kD && altD ? kC : kLowG;
    static constexpr int kBelow[] = {kLowA, kE, kF, kHighG};  // E, F, high G, high A
    return kBelow[x - kE];
}

int PeleUpper(int x) { return x <= kD ? kE : x + 1; }
int PeleLower(int x) { return x <= kD ? kLowG : (x == kE ? kLowA : x - 1); }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The grip's three gracenotes: low G, D (B after a D) and low G; the plain
// grip drops its first low G after a low G.
std::vector<int> Grip(int previous, bool dropFirstAfterLowG) {
    const int middle = previous == kD ? kB : kD;
    if (dropFirstAfterLowG && previous == kLowG) return {middle, kLowG};
    return {kLowG, middle, kLowG};
}

// The leading gracenote of the G and thumb forms.
int Lead(bool thumb) { return thumb ? kHighA : kHighG; }

Sequence Doubling(int index, int x) {
    if (x >= kHighG) {
        if (index == 0) return Expand(x, {x, x - 1});
        return index == 1 ? Plain(x) : MelodyOnly(x);
    }
    const std::vector<int> pair = {x, std::max(x + 1, kD)};
    if (index == 2) return Expand(x, pair);
    return Expand(x, Join({{Lead(index == 1)}, pair}));
}

Sequence Strike(int index, int x, bool altD) {
    // Strike, thumb strike and half strike.
    if (x == kLowG || x == kHighA) return MelodyOnly(x);
    if (x == kHighG && index != 4) return MelodyOnly(x);
    const std::vector<int> pair = {x, StrikeBelow(x, altD)};
    if (index == 5) return Expand(x, pair);
    return Expand(x, Join({{Lead(index == 4)}, pair}));
}

Sequence GripFamily(int index, int x, int previous) {
    if (x == kLowG) return MelodyOnly(x);
    if (index == 6) return Expand(x, Grip(previous, true));
    if (index == 9) return Expand(x, Join({{x}, Grip(previous, false)}));
    if (x == kHighA) return Refused();
    return Expand(x, Join({{Lead(index == 8), x}, Grip(previous, false)}));
}

Sequence Pele(int index, int x) {
    if (x == kLowG || x == kHighA) return MelodyOnly(x);
    if (x == kHighG && index == 10) return Refused();
    const std::vector<int> half = {x, PeleUpper(x), x, PeleLower(x)};
    if (index == 12) return Expand(x, half);
    return Expand(x, Join({{Lead(index == 11)}, half}));
}

// Double (13..16) and triple (17..20) strikes: plain, G, thumb and half forms.
Sequence RepeatedStrike(int index, int x, bool altD) {
    if (x == kLowG) return Refused();
    const bool triple = index >= 17;
    const int form = (index - 13) % 4;  // 0 plain, 1 G, 2 thumb, 3 half
    if ((form == 1 || form == 2) && x >= kHighG) return Refused();
    const int s = StrikeBelow(x, altD);
    std::vector<int> half = {x, s, x, s};
    if (triple) half.insert(half.end(), {x, s});
    if (form == 3) return Expand(x, half);
    if (form == 0) return Expand(x, Join({{s}, std::vector<int>(half.begin(), half.end() - 2)}));
    return Expand(x, Join({{Lead(form == 2)}, half}));
}

Sequence Taorluath(int x, int previous) {
    if (x < kLowA || x > kC) return Refused();
    return Expand(x, Join({Grip(previous, true), {kE}}));
}

// Drops a leading low G after a low G melody note.
std::vector<int> AfterLowG(std::vector<int> gracenotes, int previous) {
    if (previous == kLowG && !gracenotes.empty() && gracenotes.front() == kLowG) gracenotes.erase(gracenotes.begin());
    return gracenotes;
}

Sequence OwnMelody(int index, int previous) {
    switch (index) {
    case 22: return Expand(kB, AfterLowG({kLowG, kD, kLowG, kC, kLowG}, previous));
    case 23: return Expand(kLowA, {kLowG, kLowA, kLowG});
    case 24: return Expand(kLowA, {kLowA, kLowG, kLowA, kLowG});
    case 25: return Expand(kLowA, {previous == kHighG ? kHighA : kHighG, kLowA, kLowG, kLowA, kLowG});
    case 26: return Expand(kD, AfterLowG({kLowG, kD, kC}, previous));
    default: {
        Sequence s = Expand(kD, AfterLowG({kLowG, kD, kLowG, kC}, previous));
        s.invisibleIndex = static_cast<int>(s.gracenotes.size()) - 2;  // the second low G
        return s;
    }
    }
}

}  // namespace

EmbellishmentExpansion::Sequence EmbellishmentExpansion::Pipe(int index, int melody, int previous, bool altD) {
    if (index >= kOwnMelodyFirst && index < kPipeCount) return OwnMelody(index, previous);
    if (index < 0 || index >= kPipeCount || melody < kLowG || melody > kHighA) return Plain(melody);
    if (index <= 2) return Doubling(index, melody);
    if (index <= 5) return Strike(index, melody, altD);
    if (index <= 9) return GripFamily(index, melody, previous);
    if (index <= 12) return Pele(index, melody);
    if (index <= 20) return RepeatedStrike(index, melody, altD);
    return Taorluath(melody, previous);
}

int EmbellishmentExpansion::PipeIndexOf(const std::vector<int>& gracenotes, int melody, int previous, bool& altD) {
    if (gracenotes.empty()) return -1;
    for (int index = 0; index < kOwnMelodyFirst; ++index) {
        for (const bool strikesToC : {false, true}) {
            const Sequence s = Pipe(index, melody, previous, strikesToC);
            if (s.outcome != Outcome::Expand || s.gracenotes != gracenotes) continue;
            altD = strikesToC;
            return index;
        }
    }
    return -1;
}

EmbellishmentExpansion::Sequence EmbellishmentExpansion::Drum(int index, bool rightHand) {
    constexpr int kLeft = 5;
    constexpr int kRight = 7;
    const int tap = rightHand ? kRight : kLeft;
    if (index < kDrumFirst || index > kDrumLast) return Plain(tap);
    // Written before a right-hand tap; a left-hand tap takes the mirror.
    static const std::vector<int> kBeforeRight[] = {
        {kLeft}, {kLeft, kLeft}, {kLeft, kLeft}, {kLeft, kRight, kLeft}, {kRight, kLeft, kLeft}};
    std::vector<int> hands = kBeforeRight[index - kDrumFirst];
    if (!rightHand) {
        for (int& hand : hands) hand = hand == kLeft ? kRight : kLeft;
    }
    Sequence s = Expand(tap, hands);
    s.shape = 10 + index - kDrumFirst;
    return s;
}

}  // namespace vantra

/*
 * Moves a group of pipe pitches to its neighbouring group in a fixed table of codes. CodeOf packs
 * each pitch from 4 to 12 into one decimal digit (the pitch minus 3), and FindEntry finds that
 * code in kSequence. Shift steps left or right within the entry's zero-closed row, and PitchesOf
 * unpacks the chosen code back into pitches. A group with no code or no entry gives nothing.
 */
#include "score/model/EmbellishmentTable.h"

#include <algorithm>
#include <iterator>

namespace vantra {

namespace {

// Pitch 4 becomes digit 1 and pitch 12 becomes digit 9, so a packed group never contains the digit
// 0.
constexpr int kPitchOffset = 3;
constexpr int kLowestPipePitch = 4;
constexpr int kHighestPipePitch = 12;
// Ten digits of at most 9 stay below 10^10, well inside int64_t.
constexpr size_t kMaxGroup = 10;

// Every row is closed by a 0 and the sequence opens with one, so that the
// neighbour of a row's first or last entry is 0: no neighbour.
constexpr int64_t kSequence[] = {
    0,
    212, 313, 414, 515, 626, 767, 0,
    8212, 8313, 8414, 8515, 8626, 8767, 0,
    9212, 9313, 9414, 9515, 9626, 9767, 9878, 0,
    151, 252, 353, 454, 565, 676, 787, 0,
    8151, 8252, 8353, 8454, 8565, 8676, 8787, 8708, 0,
    8787, 878, 989, 0,
    9151, 9252, 9353, 9454, 9565, 9676, 9787, 0,
    1545, 0,
    1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 0,
    1512, 1513, 1514, 1515, 1516, 1517, 1518, 1519, 0,
    21312, 31313, 41314, 51315, 61316, 71317, 81318, 91319, 0,
    21512, 31513, 41514, 51515, 61516, 71517, 81518, 91519, 0,
    821312, 831313, 841314, 851315, 861316, 871317, 0,
    821512, 831513, 841514, 851515, 861516, 871517, 0,
    921312, 931313, 941314, 951315, 961316, 971317, 981318, 0,
    921512, 931513, 941514, 951515, 961516, 971517, 981518, 0,
    26212, 36313, 46414, 56515, 67626, 78767, 89878, 0,
    826212, 836313, 846414, 856515, 867626, 878767, 0,
    926212, 936313, 946414, 956515, 967626, 978767, 989878, 0,
    13162, 13163, 13164, 0,
    15162, 15163, 15164, 0,
    51413, 0,
    151413, 0,
    1212, 1313, 1414, 1515, 4545, 2626, 6767, 7878, 8989, 0,
    21212, 31313, 41414, 51515, 54545, 62626, 76767, 87878, 98989, 0,
    821212, 831313, 841414, 851515, 854545, 862626, 876767, 0,
    921212, 931313, 941414, 951515, 954545, 962626, 976767, 0,
    121212, 131313, 141414, 151515, 454545, 262626, 676767, 787878, 898989, 0,
    2121212, 3131313, 4141414, 5151515, 5454545, 6262626, 7676767, 8787878, 9898989, 0,
    82121212, 83131313, 84141414, 85151515, 85454545, 86262626, 87676767, 0,
    92121212, 93131313, 94141414, 95151515, 95454545, 96262626, 97676767, 0,
};
// Signed, so it compares directly with the signed indices and the neighbour index.
constexpr std::ptrdiff_t kSequenceLength = std::ssize(kSequence);

// Index of the entry equal to code, the first one or (secondMatch) a later
// one when there is one; -1 when none.
std::ptrdiff_t FindEntry(int64_t code, bool secondMatch) {
    std::ptrdiff_t found = -1;
    for (std::ptrdiff_t i = 0; i < kSequenceLength; ++i) {
        if (kSequence[i] != code) continue;
        if (found < 0) {
            found = i;
            // Without secondMatch the first match ends the search. With it the next match wins,
            // and the first match is kept when there is no other.
            if (!secondMatch) break;
        } else {
            return i;
        }
    }
    return found;
}

}  // namespace

std::optional<int64_t> EmbellishmentTable::CodeOf(const std::vector<int>& pitches) {
    if (pitches.empty() || pitches.size() > kMaxGroup) return std::nullopt;
    int64_t code = 0;
    for (int pitch : pitches) {
        if (pitch < kLowestPipePitch || pitch > kHighestPipePitch) return std::nullopt;
        // Example: {5, 7} gives 0*10+2 = 2, then 2*10+4 = 24.
        code = code * 10 + (pitch - kPitchOffset);
    }
    return code;
}

std::vector<int> EmbellishmentTable::PitchesOf(int64_t code) {
    std::vector<int> digits;
    // A code of 0 or less gives an empty vector.
    for (; code > 0; code /= 10) digits.push_back(static_cast<int>(code % 10));
    std::reverse(digits.begin(), digits.end());
    // A 0 digit maps to pitch 0, not 3.
    for (int& digit : digits) digit = digit == 0 ? 0 : digit + kPitchOffset;
    return digits;
}

std::optional<std::vector<int>> EmbellishmentTable::Shift(const std::vector<int>& pitches, int step,
                                                          bool secondMatch) {
    const std::optional<int64_t> code = CodeOf(pitches);
    if (!code) return std::nullopt;
    const std::ptrdiff_t at = FindEntry(*code, secondMatch);
    if (at < 0) return std::nullopt;
    // Example: step +1 from a row's last entry lands on the row's closing 0, so the group comes
    // back unchanged. The leading 0 does the same for step -1 from the first row.
    const std::ptrdiff_t neighbour = at + step;
    const int64_t replacement =
        (neighbour < 0 || neighbour >= kSequenceLength || kSequence[neighbour] == 0) ? *code : kSequence[neighbour];
    return PitchesOf(replacement);
}

}  // namespace vantra

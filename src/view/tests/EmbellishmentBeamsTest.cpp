#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "score/layout/tests/BarLayoutFixture.h"
#include "score/model/CNote.h"
#include "view/EmbellishmentExpansion.h"

namespace vantra {
namespace {

// Every pipe embellishment of the key table, on every melody note it
// takes, laid out in a bar with room above the staff and in a bar whose top
// is the top staff line's neighbour (as a bagpipe file's staffs come in,
// where the gracenotes' stems rise above the bar): the beams of each
// gracenote group pass no gracenote head, as the note drawing draws them
// from the layout's stem ends and beam starts.
class EmbellishmentBeams : public testing::BarLayoutFixture {
protected:
    EmbellishmentBeams() {
        // The music font's proportions: a gracenote head two and a half
        // pitch steps wide, its stem at its right edge.
        surface.SetSymbolWidth(U'I', 0.125);
        surface.SetSymbolWidth(U'%', 0.125);
    }

    // The beams of one gracenote that cross a gracenote head of the bar.
    std::string BeamsThroughHeads() {
        const float g = kHeight / 20.0f;
        const int headWidth = surface.GetTextExtent("I").cx;
        const int stemX = surface.GetTextExtent("%").cx;
        const int thickness = std::max(1, static_cast<int>(0.4f * g));
        const int gap = static_cast<int>(1.3f * g);
        std::string faults;
        for (const auto& beamed : bar->m_notes) {
            if (!beamed->IsGraceNote() || Stem(beamed.get()) == Point()) continue;
            for (int level = 0; level < 3; ++level) {
                const Point far = Start(beamed.get(), level);
                if (far == Point()) continue;
                const Point near{Stem(beamed.get()).x + stemX, Stem(beamed.get()).y - level * gap};
                const Point end{far.x + stemX, far.y};
                for (const auto& head : bar->m_notes) {
                    if (!head->IsGraceNote()) continue;
                    const int left = Head(head.get()).x + 1, right = Head(head.get()).x + headWidth - 1;
                    const int low = std::min(near.x, end.x), high = std::max(near.x, end.x);
                    if (high <= left || low >= right) continue;
                    const auto yAt = [&](int x) {
                        return end.x == near.x ? near.y
                                               : near.y + (end.y - near.y) * (x - near.x) / (end.x - near.x);
                    };
                    const int top = std::max(yAt(std::max(low, left)), yAt(std::min(high, right)));
                    const int bottom =
                        std::min(yAt(std::max(low, left)), yAt(std::min(high, right))) - thickness;
                    if (top > Head(head.get()).y - g + 1 && bottom < Head(head.get()).y + g - 1) {
                        faults += " level " + std::to_string(level + 1) + " through the head of pitch " +
                                  std::to_string(head->m_pitch) + ";";
                    }
                }
            }
        }
        return faults;
    }
};

TEST_F(EmbellishmentBeams, NoBeamOfAnEmbellishmentPassesAGracenoteHead) {
    int groups = 0;
    for (const int baseY : {kBaseY, -100}) {
        for (int index = 0; index < EmbellishmentExpansion::kPipeCount; ++index) {
            for (int melody = EmbellishmentExpansion::kLowG; melody <= EmbellishmentExpansion::kHighA;
                 ++melody) {
                for (const int previous : {-1, EmbellishmentExpansion::kLowG, 8}) {
                    const auto sequence = EmbellishmentExpansion::Pipe(index, melody, previous, false);
                    if (sequence.outcome != EmbellishmentExpansion::Outcome::Expand ||
                        sequence.gracenotes.size() < 2) {
                        continue;
                    }
                    bar->m_notes.RemoveAll();
                    for (const int pitch : sequence.gracenotes) Grace(pitch);
                    Add(sequence.melody, 16);
                    bar->LayoutNotes(surface, baseY, kHeight, graceLengths);
                    ++groups;
                    SCOPED_TRACE(::testing::Message()
                                 << "embellishment " << index << " on pitch " << sequence.melody << " after "
                                 << previous << ", staff base " << baseY);
                    EXPECT_EQ(BeamsThroughHeads(), "");
                }
            }
        }
    }
    EXPECT_GT(groups, 300);
}

}  // namespace
}  // namespace vantra

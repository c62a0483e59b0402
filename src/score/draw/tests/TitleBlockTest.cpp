#include <gtest/gtest.h>

#include "score/draw/TitleBlock.h"

namespace vantra {
namespace {

using Text = TitleBlock::Text;

bool Meet(const Text& a, const TitleBlock::Placed& pa, const Text& b, const TitleBlock::Placed& pb) {
    return pa.x < pb.x + b.width && pb.x < pa.x + a.width && pa.y < pb.y + b.height && pb.y < pa.y + a.height;
}

TEST(TitleBlockTest, TextsThatFitSideBySideKeepTheirAlignedPlaces) {
    // Title centred at the top, tune type top left, composer bottom right.
    const TitleBlock block({Text{400, 60, 1}, Text{150, 40, 0}, Text{200, 30, 8}}, 1000, 100, 8);
    EXPECT_EQ(block.Height(), 100);
    EXPECT_EQ(block.Places()[TitleBlock::kTitle].x, 300);
    EXPECT_EQ(block.Places()[TitleBlock::kTitle].y, 0);
    EXPECT_EQ(block.Places()[TitleBlock::kCategory].x, 0);
    EXPECT_EQ(block.Places()[TitleBlock::kComposer].x, 800);
    EXPECT_EQ(block.Places()[TitleBlock::kComposer].y, 70);
}

TEST(TitleBlockTest, TextsThatMeetMoveToLinesOfTheirOwn) {
    struct Case {
        const char* what;
        std::array<Text, 3> texts;
        int height;
    };
    const Case cases[] = {
        // A long centred title runs into the tune type on its row: the type goes above.
        {"type above", {Text{900, 60, 1}, Text{150, 40, 0}, Text{}}, 100},
        // ... and into a composer on the row below: the composer goes below.
        {"composer below", {Text{900, 60, 4}, Text{}, Text{300, 40, 5}}, 60},
        {"all three", {Text{950, 60, 1}, Text{150, 40, 0}, Text{300, 30, 2}}, 60},
        {"no title", {Text{}, Text{700, 40, 0}, Text{700, 40, 2}}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TitleBlock block(c.texts, 1000, c.height, 8);
        int bottom = 0;
        for (int i = 0; i < 3; ++i) {
            const Text& a = c.texts[static_cast<size_t>(i)];
            if (a.width == 0) continue;
            const TitleBlock::Placed& pa = block.Places()[static_cast<size_t>(i)];
            EXPECT_GE(pa.y, 0);
            bottom = std::max(bottom, pa.y + a.height);
            for (int j = i + 1; j < 3; ++j) {
                const Text& b = c.texts[static_cast<size_t>(j)];
                if (b.width == 0) continue;
                EXPECT_FALSE(Meet(a, pa, b, block.Places()[static_cast<size_t>(j)])) << i << " and " << j;
            }
        }
        EXPECT_EQ(block.Height(), std::max(bottom, c.height));
        EXPECT_GT(block.Height(), c.height);
    }
    // The tune type that met the title stands above it, the composer below it.
    const TitleBlock above({Text{900, 60, 1}, Text{150, 40, 0}, Text{300, 30, 2}}, 1000, 60, 8);
    EXPECT_LT(above.Places()[TitleBlock::kCategory].y, above.Places()[TitleBlock::kTitle].y);
    const TitleBlock below({Text{900, 60, 4}, Text{}, Text{300, 40, 5}}, 1000, 60, 8);
    EXPECT_GT(below.Places()[TitleBlock::kComposer].y, below.Places()[TitleBlock::kTitle].y);
}

}  // namespace
}  // namespace vantra

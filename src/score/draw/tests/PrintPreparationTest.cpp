#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/RecordingSurface.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/tests/LayoutTestScore.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"

namespace vantra {
namespace {

// One music staff whose four bars, each holding the same four quavers, have
// the widths a foreign reader leaves: every new bar took half of the bar
// before it.
struct HalvedBarsScore {
    HalvedBarsScore() {
        CStaff* staff = score.AddMusicStaff();
        score.LayOut();
        CBar* bar = staff->GetFirstBar();
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                const int middle = bar->m_rect.left + bar->m_rect.Width() / 2;
                const Rect old = bar->m_rect;
                bar->m_rect.right = middle;
                auto made = std::make_unique<CBar>(staff, middle, old.top, old.right, old.bottom, 0xF002, 0);
                bar = made.get();
                staff->AddBar(std::move(made));
            }
            bar->SetTimeSignature(2, 4);
            for (int pitch : {4, 5, 6, 7}) bar->AddNote(std::make_unique<CNote>(static_cast<uint8_t>(pitch), 8, bar));
        }
        // The music staff built from the default format holds bars of its
        // own; keep only the four made here.
        while (staff->m_bars.GetCount() > 4) staff->m_bars.RemoveHead();
    }

    std::vector<int> Widths() {
        std::vector<int> widths;
        for (const auto& bar : score.Staff(0)->m_bars) widths.push_back(bar->m_rect.Width());
        return widths;
    }

    testing::LayoutTestScore score{1.0f, 1};
    RecordingSurface surface;
};

TEST(PrintPreparationTest, ImportedBarsAreSharedByTheirMeasuredWidths) {
    HalvedBarsScore imported;
    imported.score.doc.m_imported = 1;
    PrintPreparation(imported.score.doc).Prepare(imported.surface);
    const std::vector<int> widths = imported.Widths();
    ASSERT_EQ(widths.size(), 4u);
    // The bars after the first have the same notes, so the same width (the
    // last takes what the truncated shares leave); the first also holds the
    // clef and signatures.
    EXPECT_EQ(widths[1], widths[2]);
    EXPECT_NEAR(widths[3], widths[1], 5);
    EXPECT_GE(widths[0], widths[1]);
    EXPECT_LT(widths[0], 2 * widths[1]);
    const CStaff* staff = imported.score.Staff(0);
    EXPECT_EQ(staff->GetLastBar()->m_rect.right, staff->m_rect.right);

    // Only once: widths set by hand afterwards survive the next print.
    CBar* second = imported.score.Staff(0)->GetFirstBar();
    second = imported.score.Staff(0)->GetNextBar(second);
    second->m_rect.right -= 40;
    imported.score.Staff(0)->GetNextBar(second)->m_rect.left -= 40;
    const std::vector<int> byHand = imported.Widths();
    PrintPreparation(imported.score.doc).Prepare(imported.surface);
    EXPECT_EQ(imported.Widths(), byHand);
}

TEST(PrintPreparationTest, BarsOfANativeScoreKeepTheirWidths) {
    HalvedBarsScore native;
    const std::vector<int> before = native.Widths();
    PrintPreparation(native.score.doc).Prepare(native.surface);
    EXPECT_EQ(native.Widths(), before);
}

}  // namespace
}  // namespace vantra

#include "score/document/SampleRenumbering.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "score/model/EditHistory.h"

namespace vantra {
namespace {

// What an undo and a redo step keep of a score, each sample field set to a
// number of its own.
struct KeptSteps {
    EditHistory history;
    CStaff* undoStaff = nullptr;
    CBar* undoStaffBar = nullptr;
    CBar* undoBar = nullptr;
    CStaff* redoStaff = nullptr;
    CStaff* title = nullptr;

    KeptSteps() {
        auto step = std::make_unique<CEditBlock>();
        auto staff = std::make_unique<CStaff>();
        staff->m_instrument = 1;
        auto bar = std::make_unique<CBar>();
        bar->m_instrument = 2;
        undoStaffBar = bar.get();
        staff->AddBar(std::move(bar));
        undoStaff = staff.get();
        step->AddSaved(std::move(staff));
        auto own = std::make_unique<CBar>();
        own->m_instrument = 3;
        undoBar = own.get();
        step->AddSaved(std::move(own));
        CEditBlock::ScoreSettings settings;
        settings.format.instrument = 2;
        step->m_defaults = settings;
        history.undo.Push(std::move(step));

        auto redo = std::make_unique<CEditBlock>();
        auto later = std::make_unique<CStaff>();
        later->m_instrument = 3;
        redoStaff = later.get();
        redo->AddSaved(std::move(later));
        auto heading = std::make_unique<CStaff>();
        heading->m_flags |= CStaff::kFlagTitle;
        heading->m_instrument = 1;
        title = heading.get();
        redo->AddSaved(std::move(heading));
        history.redo.Push(std::move(redo));
    }
};

// The steps of both histories play the samples they played once the list
// is renumbered: moved samples by their new numbers, a deleted one by the
// fallback, a title staff (which plays nothing) left alone.
TEST(SampleRenumbering, TheUndoAndRedoHistoriesKeepTheirSamples) {
    struct Case {
        const char* what;
        std::vector<int> numbers;
        int fallback;
        int staff, staffBar, bar, defaults, redoStaff;
    };
    const std::vector<Case> cases = {
        {"the first moved last", {0, 3, 1, 2}, 1, 3, 1, 2, 1, 2},
        {"the second deleted", {0, 1, 0, 2}, 1, 1, 1, 2, 1, 2},
        {"nothing moved", {0, 1, 2, 3}, 1, 1, 2, 3, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptSteps kept;
        RenumberSamples(kept.history, c.numbers, c.fallback);
        EXPECT_EQ(kept.undoStaff->m_instrument, c.staff);
        EXPECT_EQ(kept.undoStaffBar->m_instrument, c.staffBar);
        EXPECT_EQ(kept.undoBar->m_instrument, c.bar);
        EXPECT_EQ(kept.history.undo.GetTop()->m_defaults->format.instrument, c.defaults);
        EXPECT_EQ(kept.redoStaff->m_instrument, c.redoStaff);
        EXPECT_EQ(kept.title->m_instrument, 1);
    }
}

}  // namespace
}  // namespace vantra

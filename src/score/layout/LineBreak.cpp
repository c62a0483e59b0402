#include "score/layout/LineBreak.h"

#include <algorithm>
#include <vector>

#include "score/layout/LineSpacing.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// A line is broken only when it overflows by more than the few units that
// the room's rounding at a window's zoom may take from it, so that the
// screen and the paper come to the same lines.
constexpr int kRounding = 2;

// The bar's tightest width on paper; -1 when its notes were never measured.
int TightestOnPaper(const CBar& bar, double zoom) {
    if (!bar.IsAutoSize()) return LineSpacing::PaperWidth(bar.m_rect.Width(), zoom);
    if (bar.m_spacing.Natural() > 0) return bar.m_spacing.Minimum();
    return bar.HasNoNotes() ? 0 : -1;
}

}  // namespace

bool LineBreak::MayBreak(const CStaff& staff, const CStaff* next) {
    if (staff.IsTitleStaff() || !staff.IsAutoFormat() || staff.IsInPartGroup() || staff.IsAlignBars()) return false;
    if (staff.m_bars.GetCount() < 2) return false;
    return next == nullptr || next->IsTitleStaff() || !next->IsAlignBars();
}

int LineBreak::FirstOverflowing(const CStaff& staff, double zoom) {
    const CBar* first = staff.GetFirstBar();
    if (first == nullptr || zoom <= 0.0) return 0;
    std::vector<int> tightest;
    for (const auto& bar : staff.m_bars) {
        const int width = TightestOnPaper(*bar, zoom);
        if (width < 0) return 0;
        tightest.push_back(width);
    }
    // Bars of equal width are each as wide as the widest needs.
    if (staff.HasEqualWidthBars()) std::fill(tightest.begin(), tightest.end(), *std::max_element(tightest.begin(), tightest.end()));
    const long long room = LineSpacing::PaperWidth(staff.m_rect.right - first->m_rect.left, zoom) + kRounding;
    long long load = 0;
    for (size_t i = 0; i < tightest.size(); ++i) {
        load += tightest[i];
        if (load > room) return std::max(1, static_cast<int>(i));
    }
    return 0;
}

void LineBreak::MakeContinuation(CStaff& copy) {
    copy.m_flags &= static_cast<uint16_t>(~(CStaff::kFlagFirstTimeSignature | CStaff::kFlagPageBreak));
    copy.m_options &= ~CStaff::kOptionRestatesTime;
}

}  // namespace vantra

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

bool LineBreak::MayBreak(const std::vector<const CStaff*>& line, const CStaff* next) {
    if (line.empty()) return false;
    const CStaff& first = *line.front();
    if (first.IsTitleStaff() || !first.IsAutoFormat() || first.IsAlignBars()) return false;
    if (first.m_bars.GetCount() < 2) return false;
    // A part group goes on to the new line whole, or not at all.
    if (!first.IsGroupFirstOrSingle() || !line.back()->EndsPartGroup()) return false;
    for (size_t i = 1; i < line.size(); ++i) {
        const CStaff& under = *line[i];
        if (under.IsTitleStaff() || !under.IsAlignBars() || under.m_bars.GetCount() != first.m_bars.GetCount()) {
            return false;
        }
    }
    return next == nullptr || next->IsTitleStaff() || !next->IsAlignBars();
}

int LineBreak::FirstOverflowing(const std::vector<const CStaff*>& line, double zoom) {
    const CBar* first = line.empty() ? nullptr : line.front()->GetFirstBar();
    if (first == nullptr || zoom <= 0.0) return 0;
    // Each column is as wide as its bars' notes need side by side (those
    // that sound together standing one over the other), and as the widest
    // of its bars set by hand needs.
    std::vector<int> tightest(line.front()->m_bars.GetCount(), 0);
    std::vector<std::vector<const BarSpacing*>> measured(tightest.size());
    for (const CStaff* staff : line) {
        if (staff->m_bars.GetCount() != tightest.size()) return 0;
        size_t column = 0;
        for (const auto& bar : staff->m_bars) {
            const int width = TightestOnPaper(*bar, zoom);
            if (width < 0) return 0;
            if (bar->IsAutoSize() && bar->m_spacing.Natural() > 0) {
                measured[column].push_back(&bar->m_spacing);
            } else {
                tightest[column] = std::max(tightest[column], width);
            }
            ++column;
        }
    }
    for (size_t column = 0; column < tightest.size(); ++column) {
        if (measured[column].empty()) continue;
        const BarSpacing& first = *measured[column].front();
        const std::vector<const BarSpacing*> others(measured[column].begin() + 1, measured[column].end());
        tightest[column] = std::max(tightest[column], first.InColumnWith(others).Minimum());
    }
    // Bars of equal width are each as wide as the widest needs.
    if (line.front()->HasEqualWidthBars()) {
        std::fill(tightest.begin(), tightest.end(), *std::max_element(tightest.begin(), tightest.end()));
    }
    const long long room = LineSpacing::PaperWidth(line.front()->m_rect.right - first->m_rect.left, zoom) + kRounding;
    long long load = 0;
    for (size_t i = 0; i < tightest.size(); ++i) {
        load += tightest[i];
        if (load > room) return std::max(1, static_cast<int>(i));
    }
    return 0;
}

bool LineBreak::ContinuesPart(const CStaff& line, const CStaff& next) {
    const CBar* last = line.GetLastBar();
    const CBar* opening = next.GetFirstBar();
    if (last == nullptr || opening == nullptr || line.IsTitleStaff() || next.IsTitleStaff()) return false;
    if (!line.IsAutoFormat() || !next.IsAutoFormat() || next.HasPageBreak() || next.ShowsFirstTimeSignature()) return false;
    if (line.m_kind != next.m_kind || line.GetKeySignature() != next.GetKeySignature() ||
        line.m_timeSigKind != next.m_timeSigKind || line.m_beats != next.m_beats || line.m_beatUnit != next.m_beatUnit ||
        line.m_rect.left != next.m_rect.left || line.m_rect.right != next.m_rect.right) {
        return false;
    }
    switch (last->GetBarLineType()) {
    case CBar::kBarLineThinThick:
    case CBar::kBarLineDouble:
    case CBar::kBarLineRightRepeat:
    case CBar::kBarLineRightLeftRepeat:
        return false;
    default:
        break;
    }
    const int opens = opening->GetBarLineType();
    return opens != CBar::kBarLineThickThin && opens != CBar::kBarLineLeftRepeat;
}

void LineBreak::MakeContinuation(CStaff& copy) {
    copy.m_flags &= static_cast<uint16_t>(~(CStaff::kFlagFirstTimeSignature | CStaff::kFlagPageBreak));
    copy.m_options &= ~CStaff::kOptionRestatesTime;
}

void LineBreak::ShowOpeningOf(CStaff& continuation, const CBar& opening) {
    CBar* first = continuation.GetFirstBar();
    if (continuation.IsAutoFormat() || first == nullptr) return;
    first->SetShowClef(opening.ShowsClef() != 0);
    first->SetShowKeySignature(opening.ShowsKeySignature() != 0);
}

}  // namespace vantra

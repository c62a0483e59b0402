#include "score/layout/LineBreak.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "score/layout/LineFitter.h"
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

// The room a line's bars fill on paper, from its first bar's left.
long long RoomOf(const std::vector<const CStaff*>& line, double zoom) {
    const CBar* first = line.front()->GetFirstBar();
    return LineSpacing::PaperWidth(line.front()->m_rect.right - first->m_rect.left, zoom) + kRounding;
}

}  // namespace

int LineBreak::Room(const std::vector<const CStaff*>& line, double zoom) {
    return line.empty() || line.front()->GetFirstBar() == nullptr ? 0 : static_cast<int>(RoomOf(line, zoom));
}

int LineBreak::OpeningExtra(const std::vector<const CStaff*>& line, double zoom) {
    int extra = 0;
    for (const CStaff* staff : line) {
        const CBar* first = staff->GetFirstBar();
        const CBar* second = first != nullptr ? staff->GetNextBar(first) : nullptr;
        if (second == nullptr) continue;
        const int opening = first->m_firstNoteX - first->m_leadSlack - (second->m_firstNoteX - second->m_leadSlack);
        extra = std::max(extra, LineSpacing::PaperWidth(std::max(0, opening), zoom));
    }
    return extra;
}

bool LineBreak::MayBreak(const std::vector<const CStaff*>& line, const CStaff* next) {
    return MayShare(line, next) && line.front()->m_bars.GetCount() >= 2;
}

bool LineBreak::MayShare(const std::vector<const CStaff*>& line, const CStaff* next) {
    if (line.empty()) return false;
    const CStaff& first = *line.front();
    if (first.IsTitleStaff() || !first.IsAutoFormat() || first.IsAlignBars()) return false;
    if (first.m_bars.IsEmpty()) return false;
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

std::vector<int> LineBreak::ColumnWidths(const std::vector<const CStaff*>& line, double zoom) {
    if (line.empty() || zoom <= 0.0) return {};
    // Each column is as wide as its bars' notes need side by side (those
    // that sound together standing one over the other), and as the widest
    // of its bars set by hand needs.
    std::vector<int> tightest(line.front()->m_bars.GetCount(), 0);
    std::vector<std::vector<const PackedBarSpacing*>> measured(tightest.size());
    for (const CStaff* staff : line) {
        if (staff->m_bars.GetCount() != tightest.size()) return {};
        size_t column = 0;
        for (const auto& bar : staff->m_bars) {
            const int width = TightestOnPaper(*bar, zoom);
            if (width < 0) return {};
            if (bar->IsAutoSize() && bar->m_spacing.Natural() > 0) {
                measured[column].push_back(&bar->m_spacing);
            } else {
                tightest[column] = std::max(tightest[column], width);
            }
            ++column;
        }
    }
    // The measured columns, an empty one with the room of a bar.
    std::vector<BarSpacing> columns;
    std::vector<size_t> at;
    std::vector<bool> waiting;
    for (size_t column = 0; column < tightest.size(); ++column) {
        if (measured[column].empty()) continue;
        std::vector<BarSpacing> others;
        for (auto bar = measured[column].begin() + 1; bar != measured[column].end(); ++bar) {
            others.push_back((*bar)->Unpacked());
        }
        columns.push_back(measured[column].front()->Unpacked().InColumnWith(BarSpacing::Each(others)));
        at.push_back(column);
        waiting.push_back(LineSpacing::WaitsForNotes(*line.front()->m_bars.GetAt(line.front()->m_bars.FindIndex(column))));
    }
    const std::vector<BarSpacing> roomy = LineSpacing::WithRoomForEmptyBars(BarSpacing::Each(columns), waiting);
    for (size_t i = 0; i < roomy.size(); ++i) tightest[at[i]] = std::max(tightest[at[i]], roomy[i].Minimum());
    // A band line whose aligned bars could not keep the room of their
    // accents and rolls' ties at the widths the line gave them (the bars'
    // own measures, set side by side, leave out how the column's notes
    // stand together) is too full: at the one spacing the line sets its
    // columns at, that column needs its share more and the others what
    // they have.
    if (line.size() > 1) {
        std::vector<double> need(tightest.size(), 0.0);
        bool crowded = false;
        for (const CStaff* staff : line) {
            size_t column = 0;
            for (const auto& bar : staff->m_bars) {
                const double paper = LineSpacing::PaperWidth(bar->m_rect.Width(), zoom);
                need[column] = std::max(need[column], static_cast<double>(bar->m_alignedNeed) * paper);
                crowded = crowded || bar->m_alignedNeed > 1.0f;
                ++column;
            }
        }
        for (size_t column = 0; crowded && column < tightest.size(); ++column) {
            tightest[column] = std::max(tightest[column], static_cast<int>(std::ceil(need[column])));
        }
    }
    // Bars of equal width are each as wide as the widest needs.
    if (line.front()->HasEqualWidthBars() && !tightest.empty()) {
        std::fill(tightest.begin(), tightest.end(), *std::max_element(tightest.begin(), tightest.end()));
    }
    return tightest;
}

int LineBreak::FirstOverflowing(const std::vector<const CStaff*>& line, double zoom) {
    const std::vector<int> tightest = ColumnWidths(line, zoom);
    if (tightest.empty()) return 0;
    const long long room = Room(line, zoom);
    long long load = 0;
    for (size_t i = 0; i < tightest.size(); ++i) {
        load += tightest[i];
        if (load > room) return std::max(1, static_cast<int>(i));
    }
    return 0;
}

std::vector<int> LineBreak::SharePart(const std::vector<std::vector<const CStaff*>>& lines, double zoom) {
    std::vector<int> minimums;
    std::vector<int> starts;
    std::vector<bool> tiedInto;
    int headerExtra = 0;
    int room = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        const std::vector<int> columns = ColumnWidths(lines[line], zoom);
        if (columns.empty()) return {};
        // A line's opening column within a line: less what the clef and key
        // of its start add (the part's first keeps its own).
        const int opening = OpeningExtra(lines[line], zoom);
        headerExtra = std::max(headerExtra, opening);
        room = line == 0 ? Room(lines[line], zoom) : std::min(room, Room(lines[line], zoom));
        starts.push_back(static_cast<int>(minimums.size()));
        for (size_t column = 0; column < columns.size(); ++column) {
            minimums.push_back(std::max(0, columns[column] - (line > 0 && column == 0 ? opening : 0)));
        }
        // Whether a tie of any of the line's staffs runs into each column
        // from the one before (a drum roll into the stroke it releases into).
        std::vector<bool> tied(columns.size(), false);
        for (const CStaff* staff : lines[line]) {
            size_t column = 0;
            for (const auto& bar : staff->m_bars) {
                if (bar->m_endsWithTie != 0 && column + 1 < tied.size()) tied[column + 1] = true;
                ++column;
            }
        }
        if (!tiedInto.empty() && !tied.empty()) {
            // The line's first column: from the last bar of the line before.
            for (const CStaff* staff : lines[line - 1]) {
                const CBar* last = staff->GetLastBar();
                if (last != nullptr && last->m_endsWithTie != 0) tied.front() = true;
            }
        }
        tiedInto.insert(tiedInto.end(), tied.begin(), tied.end());
    }
    std::vector<int> shared = LineFitter(headerExtra).ShareLines(minimums, starts, room, tiedInto);
    if (shared == starts) return {};
    return shared;
}

bool LineBreak::ContinuesPart(const std::vector<const CStaff*>& line, const std::vector<const CStaff*>& next) {
    if (line.empty() || line.size() != next.size() || !ContinuesPart(*line.front(), *next.front())) return false;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i]->m_kind != next[i]->m_kind || line[i]->IsTitleStaff() || next[i]->IsTitleStaff()) return false;
    }
    return true;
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
    if (first != nullptr) ShowOpeningOf(continuation, *first, opening);
}

void LineBreak::ShowOpeningOf(const CStaff& line, CBar& first, const CBar& opening) {
    if (line.IsAutoFormat()) return;
    first.SetShowClef(opening.ShowsClef() != 0);
    first.SetShowKeySignature(opening.ShowsKeySignature() != 0);
}

}  // namespace vantra

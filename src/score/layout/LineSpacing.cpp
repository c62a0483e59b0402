#include "score/layout/LineSpacing.h"

#include <algorithm>

#include "score/model/CBar.h"

namespace vantra {

namespace {

constexpr int kSteps = 60;

double WidthAt(const std::vector<const BarSpacing*>& bars, double u) {
    double width = 0.0;
    for (const BarSpacing* bar : bars) width += bar->WidthAt(u);
    return width;
}

bool CanStretch(const std::vector<const BarSpacing*>& bars) {
    return std::any_of(bars.begin(), bars.end(), [](const BarSpacing* bar) { return bar->Stretches(); });
}

// Whole parts of total in proportion to the weights, adding up to total:
// each part its share cut to a whole, the last what the others leave, so
// that bars of equal weight come out equally wide.
std::vector<int> Proportional(const std::vector<double>& weights, int total) {
    double sum = 0.0;
    for (const double w : weights) sum += w;
    std::vector<int> parts(weights.size(), 0);
    int placed = 0;
    for (size_t i = 0; i + 1 < weights.size(); ++i) {
        const double share = sum > 0.0 ? weights[i] * total / sum : static_cast<double>(total) / static_cast<double>(weights.size());
        parts[i] = static_cast<int>(share + 1e-9);
        placed += parts[i];
    }
    if (!parts.empty()) parts.back() = total - placed;
    return parts;
}

}  // namespace

long long LineSpacing::Minimum(const std::vector<const BarSpacing*>& bars) {
    long long sum = 0;
    for (const BarSpacing* bar : bars) sum += bar->Minimum();
    return sum;
}

double LineSpacing::SpacingFor(const std::vector<const BarSpacing*>& bars, int width) {
    if (static_cast<double>(width) <= WidthAt(bars, -1.0)) return -1.0;
    const double natural = WidthAt(bars, 0.0);
    if (static_cast<double>(width) <= natural || !CanStretch(bars)) {
        double low = -1.0;
        double high = 0.0;
        for (int step = 0; step < kSteps; ++step) {
            const double middle = (low + high) / 2.0;
            (WidthAt(bars, middle) < static_cast<double>(width) ? low : high) = middle;
        }
        return (low + high) / 2.0;
    }
    double low = 0.0;
    double high = 1.0;
    while (WidthAt(bars, high) < static_cast<double>(width)) high *= 2.0;
    for (int step = 0; step < kSteps; ++step) {
        const double middle = (low + high) / 2.0;
        (WidthAt(bars, middle) < static_cast<double>(width) ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

std::vector<int> LineSpacing::Widths(const std::vector<const BarSpacing*>& bars, int width) {
    if (bars.empty()) return {};
    std::vector<double> weights;
    const double u = SpacingFor(bars, width);
    const bool fits = u > -1.0;
    const bool stretched = u > 0.0 || CanStretch(bars) || WidthAt(bars, 0.0) >= static_cast<double>(width);
    if (fits && !stretched) return ShareBeyondNatural(bars, width);
    for (const BarSpacing* bar : bars) weights.push_back(fits ? bar->WidthAt(u) : static_cast<double>(bar->Minimum()));
    return Proportional(weights, width);
}

bool LineSpacing::WaitsForNotes(const CBar& bar) {
    if (!bar.m_waitsForNotes) return false;
    const int line = bar.GetBarLineType();
    return line == CBar::kBarLineNone || line == CBar::kBarLineDotted || line == CBar::kBarLineSingle;
}

bool LineSpacing::IsEmptyBar(const BarSpacing& bar) {
    // Without notes: room kept for a bar's worth of them, or none (a bar
    // opening a line holds its clef, key and time alone).
    const auto empty = [](const BarSpacing& measure) {
        return measure.times.empty() && measure.stretches.empty() && measure.trailing == 0 &&
               (measure.spaced.empty() || (measure.spaced.size() == 1 && measure.spaced.front().duration > 0));
    };
    return empty(bar) && std::all_of(bar.alongside.begin(), bar.alongside.end(), empty);
}

bool LineSpacing::IsBareOpening(const BarSpacing& bar) {
    return bar.spaced.empty() && bar.stretches.empty() && bar.trailing == 0 && bar.Natural() > 0;
}

BarSpacing LineSpacing::AtNaturalWidth(const BarSpacing& bar) {
    BarSpacing rigid;
    rigid.fixed = bar.Minimum();
    rigid.slack = std::max(0, bar.Natural() - rigid.fixed);
    return rigid;
}

std::vector<BarSpacing> LineSpacing::WithRoomForEmptyBars(const std::vector<const BarSpacing*>& bars,
                                                          const std::vector<bool>& waiting) {
    std::vector<BarSpacing> measures;
    for (const BarSpacing* bar : bars) measures.push_back(*bar);
    // The time a bar with notes spans, in ticks.
    const auto ticksOf = [](const BarSpacing& bar) {
        int ticks = std::max(0, bar.trailing);
        for (const BarSpacing::Spaced& note : bar.spaced) ticks += note.duration;
        return ticks;
    };
    const auto hasNotes = [](const BarSpacing& bar) { return !bar.stretches.empty(); };
    for (size_t i = 0; i < bars.size(); ++i) {
        if (!IsEmptyBar(*bars[i]) || i >= waiting.size() || !waiting[i]) continue;
        const auto before = std::find_if(bars.rbegin() + static_cast<long>(bars.size() - i), bars.rend(),
                                         [&](const BarSpacing* bar) { return hasNotes(*bar); });
        const auto after = std::find_if(bars.begin() + static_cast<long>(i) + 1, bars.end(),
                                        [&](const BarSpacing* bar) { return hasNotes(*bar); });
        BarSpacing& empty = measures[i];
        // The nearest full bar of its length, before it first: its notes'
        // room, without what leads to its first note (a line start's clef,
        // key and time). A bar opening a line that waits for notes (one put
        // in there, a line's bars shared anew) gets the room of the nearest
        // full bar, whose length it takes.
        const bool opening = empty.spaced.empty();
        const auto fits = [&](const BarSpacing& bar) {
            return opening ? ticksOf(bar) > 0 : ticksOf(bar) == empty.spaced.front().duration;
        };
        const BarSpacing* beside = nullptr;
        if (before != bars.rend() && fits(**before)) beside = *before;
        if (beside == nullptr && after != bars.end() && fits(**after)) beside = *after;
        if (beside == nullptr) continue;
        if (opening) empty.spaced.push_back({static_cast<uint16_t>(std::min(ticksOf(*beside), 65535)), 0});
        const int notes = beside->Minimum() - beside->stretches.front().fixed;
        empty.spaced.front().gap = static_cast<uint16_t>(std::clamp(notes, 0, 65535));
    }
    return measures;
}

int LineSpacing::PaperWidth(int room, double zoom) {
    // A hair over, so that a room that is a paper width times the zoom is
    // not cut a unit short by the division's rounding.
    return zoom > 0.0 ? static_cast<int>(static_cast<double>(room) / zoom + 1e-6) : room;
}

std::vector<int> LineSpacing::WidthsAtZoom(const std::vector<const BarSpacing*>& bars, int room, double zoom) {
    const int paper = PaperWidth(room, zoom);
    return ToRoom(Widths(bars, paper), room, paper);
}

std::vector<int> LineSpacing::WidthsOfFullColumnsAtZoom(const std::vector<const BarSpacing*>& own,
                                                        const std::vector<const BarSpacing*>& columns, int room,
                                                        double zoom) {
    const int paper = PaperWidth(room, zoom);
    const long long least = Minimum(own);
    const long long most = Minimum(columns);
    if (own.size() != columns.size() || least >= paper || most <= least) return WidthsAtZoom(own, room, zoom);
    const double share = static_cast<double>(paper - least) / static_cast<double>(most - least);
    std::vector<double> weights;
    for (size_t i = 0; i < own.size(); ++i) {
        const double alone = own[i]->Minimum();
        weights.push_back(alone + share * std::max(0.0, columns[i]->Minimum() - alone));
    }
    return ToRoom(Proportional(weights, paper), room, paper);
}

// Paper widths turned into the staff's units, each cut to a whole and the
// last what the others leave of the room.
std::vector<int> LineSpacing::ToRoom(std::vector<int> widths, int room, int paper) {
    if (widths.empty() || paper <= 0) return widths;
    int placed = 0;
    for (size_t i = 0; i + 1 < widths.size(); ++i) {
        widths[i] = static_cast<int>(static_cast<long long>(widths[i]) * room / paper);
        placed += widths[i];
    }
    widths.back() = room - placed;
    return widths;
}

// No bar has a spaced note to take the room: each bar its natural width,
// and the rest to the bars with notes (a bar that only ever stands at its
// tightest, such as clef, key and time before a start repeat, takes none)
// in proportion to their natural widths.
std::vector<int> LineSpacing::ShareBeyondNatural(const std::vector<const BarSpacing*>& bars, int width) {
    std::vector<double> weights;
    double natural = 0.0;
    double elastic = 0.0;
    for (const BarSpacing* bar : bars) {
        natural += bar->Natural();
        if (bar->slack > 0) elastic += bar->Natural();
    }
    const double extra = static_cast<double>(width) - natural;
    for (const BarSpacing* bar : bars) {
        const double own = bar->Natural();
        const double share = elastic > 0.0 ? (bar->slack > 0 ? own / elastic : 0.0) : own / std::max(natural, 1.0);
        weights.push_back(own + extra * share);
    }
    return Proportional(weights, width);
}

}  // namespace vantra

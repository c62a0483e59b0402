#include "score/layout/AlignedNoteSpacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Two times closer than this sound together (tuplet times are fractions).
constexpr float kSameTime = 0.01f;
constexpr int kSearchSteps = 48;

// One bar's needs, from its own layout: the main notes' times, the fixed
// room between each and the next, the least position of the first, the
// fixed room after the last, and where the notes must end.
struct BarNeeds {
    CBar* bar = nullptr;
    std::vector<BarNoteLayout::Onset> mains;
    std::vector<int> between;  // between[i]: fixed room from main i to main i + 1
    int lead = 0;
    int tail = 0;
    int end = 0;
    int overrun = 0;  // how far its own layout ran past the end (a bar too full)
    float lastLength = 0.0f;  // spread after the last note (proportional spacing)
};

bool KeepsOwnLayout(const CBar& bar) {
    if (bar.m_noteSpacing != 0.0f) return true;
    for (const auto& note : bar.m_notes) {
        if (note->HasManualHeadOffset()) return true;
    }
    return false;
}

int FixedAdvance(const CNote& note, float squeeze) {
    return static_cast<int>(static_cast<float>(note.m_advance) * squeeze);
}

bool Proportional(const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    return staff != nullptr && (staff->ShowsInvisibleNotes() || staff->HasProportionalSpacing());
}

BarNeeds MeasureNeeds(CBar& bar) {
    BarNeeds needs;
    needs.bar = &bar;
    needs.mains = BarNoteLayout::MainNoteOnsets(bar);
    if (needs.mains.empty()) return needs;
    const CStaff* staff = bar.GetStaff();
    size_t next = 0;  // the main note the walk reaches next
    int room = 0;
    int leading = 0;
    for (auto& item : bar.m_notes) {
        const CNote& note = *item;
        if (!BarNoteLayout::IsLaidOut(note, staff)) continue;
        if (next < needs.mains.size() && &note == needs.mains[next].note) {
            if (next == 0) {
                leading = room;
            } else {
                needs.between.push_back(room);
            }
            room = 0;
            ++next;
        }
        room += FixedAdvance(note, bar.m_noteSqueeze);
    }
    needs.lead = bar.m_notesStart + leading;
    needs.tail = room;
    needs.end = bar.m_rect.Width() - bar.m_endMargin;
    needs.overrun = std::max(0, needs.mains.back().note->m_layoutPoints[0].x + needs.tail - needs.end);
    if (Proportional(bar)) {
        const CNote& last = *needs.mains.back().note;
        needs.lastLength = static_cast<float>(last.m_duration);
    }
    return needs;
}

// The column's time positions and, for a spread per tick, where each
// stands: no nearer its predecessor than time allows, and no nearer any
// note of its own bar before it than that bar's glyphs allow.
class ColumnSpacing {
public:
    explicit ColumnSpacing(std::vector<BarNeeds> bars) : m_bars(std::move(bars)) {
        for (const BarNeeds& b : m_bars) {
            for (const auto& onset : b.mains) m_times.push_back(onset.time);
        }
        std::sort(m_times.begin(), m_times.end());
        m_times.erase(std::unique(m_times.begin(), m_times.end(),
                                  [](float a, float b) { return std::fabs(a - b) < kSameTime; }),
                      m_times.end());
    }

    // The largest spread per tick that keeps every bar's notes inside it
    // (or, in a bar already too full, no further outside than its own
    // layout put them); false when even none does.
    bool FindSpread(float& spread) const {
        if (Overrun(0.0f) > 0.0f) return false;
        float low = 0.0f;
        float high = 1.0f;
        for (const BarNeeds& b : m_bars) high = std::max(high, 4.0f * std::max(b.bar->m_tickSpacing, 0.0f));
        for (int i = 0; i < kSearchSteps && Overrun(high) <= 0.0f; ++i) high *= 2.0f;
        for (int i = 0; i < kSearchSteps; ++i) {
            const float middle = (low + high) / 2.0f;
            if (Overrun(middle) <= 0.0f) {
                low = middle;
            } else {
                high = middle;
            }
        }
        spread = low;
        return true;
    }

    std::vector<float> Positions(float spread) const {
        std::vector<float> x(m_times.size(), 0.0f);
        for (size_t i = 0; i < m_times.size(); ++i) {
            float at = i == 0 ? 0.0f : x[i - 1] + (m_times[i] - m_times[i - 1]) * spread;
            for (const BarNeeds& b : m_bars) at = std::max(at, Need(b, i, x, spread));
            x[i] = at;
        }
        return x;
    }

    size_t IndexOf(float time) const {
        const auto it = std::lower_bound(m_times.begin(), m_times.end(), time - kSameTime);
        return static_cast<size_t>(it - m_times.begin());
    }

    const std::vector<BarNeeds>& Bars() const { return m_bars; }

private:
    // What bar b asks of the position of time i, given the earlier ones.
    float Need(const BarNeeds& b, size_t i, const std::vector<float>& x, float spread) const {
        for (size_t k = 0; k < b.mains.size(); ++k) {
            if (IndexOf(b.mains[k].time) != i) continue;
            if (k == 0) return static_cast<float>(b.lead);
            const float before = b.mains[k - 1].time;
            return x[IndexOf(before)] + static_cast<float>(b.between[k - 1]) + (m_times[i] - before) * spread;
        }
        return 0.0f;
    }

    // How far the fullest bar's notes run past their end.
    float Overrun(float spread) const {
        const std::vector<float> x = Positions(spread);
        float worst = -1.0e9f;
        for (const BarNeeds& b : m_bars) {
            const float last = x[IndexOf(b.mains.back().time)] + static_cast<float>(b.tail) + b.lastLength * spread;
            worst = std::max(worst, last - static_cast<float>(b.end + b.overrun));
        }
        return worst;
    }

    std::vector<BarNeeds> m_bars;
    std::vector<float> m_times;
};

// Moves every laid-out note of the bar with the main note it leads to:
// gracenotes, spaces and symbols go with the note after them, those after
// the last main note with the last.
bool MoveNotes(const BarNeeds& b, const ColumnSpacing& column, const std::vector<float>& x) {
    const CStaff* staff = b.bar->GetStaff();
    std::vector<int> shifts;
    for (const auto& onset : b.mains) {
        const int to = static_cast<int>(std::lround(x[column.IndexOf(onset.time)]));
        shifts.push_back(to - onset.note->m_layoutPoints[0].x);
    }
    bool moved = false;
    size_t next = 0;
    CNote* previous = nullptr;
    for (auto& item : b.bar->m_notes) {
        CNote& note = *item;
        if (!BarNoteLayout::IsLaidOut(note, staff)) continue;
        const int shift = shifts[std::min(next, shifts.size() - 1)];
        if (next < b.mains.size() && &note == b.mains[next].note) ++next;
        if (shift == 0) {
            if (previous != nullptr) previous->m_rect.right = note.m_rect.left;
            previous = &note;
            continue;
        }
        moved = true;
        note.m_layoutPoints[0].x += shift;
        note.m_rect.left += shift;
        if (previous != nullptr) previous->m_rect.right = note.m_rect.left;
        previous = &note;
    }
    return moved;
}

}  // namespace

bool AlignedNoteSpacing::Align(std::span<CBar* const> bars) {
    std::vector<BarNeeds> needs;
    for (CBar* bar : bars) {
        if (bar == nullptr || KeepsOwnLayout(*bar)) continue;
        BarNeeds b = MeasureNeeds(*bar);
        if (!b.mains.empty()) needs.push_back(std::move(b));
    }
    if (needs.size() < 2) return false;
    const ColumnSpacing column(std::move(needs));
    float spread = 0.0f;
    if (!column.FindSpread(spread)) return false;
    const std::vector<float> x = column.Positions(spread);
    bool moved = false;
    for (const BarNeeds& b : column.Bars()) {
        if (!MoveNotes(b, column, x)) continue;
        moved = true;
        // The notes start after the header at its natural width.
        b.bar->m_leadKeep = 1.0f;
        b.bar->LayoutBeamsAgain();
    }
    return moved;
}

}  // namespace vantra

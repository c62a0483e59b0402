#include "score/layout/AlignedNoteSpacing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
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
// How far a column too full closes its notes up past their tight widths:
// the gaps between heads and gracenote groups give up to a fifth.
constexpr float kLeastSqueeze = -0.2f;
// How a column closes up when its notes need more than its width, tried in
// turn until one fits: a head keeps a fifth of its width clear before the
// next note's ink, in a column too full for that a tenth, then a twentieth
// (heads in a run without gracenotes between, a triplet's or a
// quintuplet's, never touch), and at last nothing; the hair of white
// before each head a gracenote leads into is kept whole as long as the
// heads keep clear, and a column too full for both narrows its gracenotes
// with its other notes rather than let its notes stand off each other's.
// A flam or drag before an accented stroke keeps the room that holds its
// flag and stems clear of the accent while the column can give it, and
// closes up to the hair before the head before any hair gives way.
struct Closing {
    bool holdsAccentRoom;
    bool holdsGraceEnds;
    float headClear;  // the share of a head's width kept clear; below 0, none
};
constexpr Closing kClosings[] = {{true, true, 0.2f},   {true, true, 0.1f},   {true, true, 0.05f},
                                 {false, true, 0.2f},  {false, true, 0.1f},  {false, true, 0.05f},
                                 {false, false, 0.2f}, {false, false, 0.1f}, {false, false, 0.05f},
                                 {false, false, -1.0f}};

// One bar's needs, from its own layout: the main notes' times, the fixed
// room between each and the next, the least position of the first, the
// fixed room after the last, and where the notes must end.
struct BarNeeds {
    CBar* bar = nullptr;
    Closing closing{};  // see LaidOutNotes
    std::vector<BarNoteLayout::Onset> mains;
    std::vector<int> between;       // between[i]: fixed room from main i to main i + 1
    std::vector<int> tightBetween;  // the least that room may shrink to
    std::vector<int> hardBetween;   // what of it never gives way (see LaidOutNotes)
    std::vector<int> headBetween;   // the head (and dots) of main i: the room keeps it clear
    int lead = 0;
    // The lead closed up: the header (clef, key and time) and the
    // gracenotes before the first note at their tightest, or where the
    // bar's own layout put its first note if that is nearer.
    int closedLead = 0;
    int tail = 0;
    int tightTail = 0;  // the same room after the last main note, set tight
    int end = 0;
    // Where the notes end with the bar set tight: the last note's ink and
    // the bar line (an end repeat's dots) keep the room the bar's own
    // layout never gives up.
    int tightEnd = 0;
    int width = 0;
    int overrun = 0;          // how far its own layout ran past the end (a bar too full)
    int spare = 0;            // what of the end margin a column too full may take
    float lastLength = 0.0f;  // spread after the last note (proportional spacing)
};

bool KeepsOwnLayout(const CBar& bar) {
    if (bar.m_noteSpacing != 0.0f) return true;
    for (const auto& note : bar.m_notes) {
        if (note->HasManualHeadOffset()) return true;
    }
    return false;
}

// A laid-out note of a bar, and whether it holds its least advance however
// full the column (see LaidOutNotes).
struct LaidOut {
    CNote* note = nullptr;
    bool holds = false;
    int least = 0;  // the advance it holds
};

// The laid-out notes of the bar, each with whether it holds its least
// advance however full the column: a drum's note or rest before a flam or
// drag keeps the gracenotes clear of its head and dot, a dotted note its
// dot clear of the next stroke's stem (BarNoteLayout::KeepsDrumClearance),
// and, as the closing allows, the last gracenote before a note, on either
// staff, keeps the hair of white before the head it leads into, as a bar a
// little too full keeps it on its own (BarNoteLayout::KeepsHairBefore),
// and a flam or drag before an accented stroke the room that keeps it
// clear of the accent (BarNoteLayout::KeepsClearOfAccent).
std::vector<LaidOut> LaidOutNotes(CBar& bar, const Closing& closing) {
    const CStaff* staff = bar.GetStaff();
    const bool drums = staff != nullptr && staff->IsDrumStaff();
    std::vector<LaidOut> notes;
    for (auto& item : bar.m_notes) {
        CNote& note = *item;
        if (!BarNoteLayout::IsLaidOut(note, staff)) continue;
        if (!note.IsNonNote()) {
            for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
                if (it->note->IsNonNote()) continue;
                const CNote& before = *it->note;
                it->holds = BarNoteLayout::KeepsDrumClearance(drums, before, note) ||
                            (closing.holdsGraceEnds && BarNoteLayout::KeepsHairBefore(before, note));
                it->least = closing.holdsAccentRoom && BarNoteLayout::KeepsClearOfAccent(drums, before, note)
                                ? BarNoteLayout::AccentClearAdvance(before)
                                : before.m_tightAdvance;
                break;
            }
        }
        notes.push_back({&note, false, note.m_tightAdvance});
    }
    return notes;
}

int FixedAdvance(const LaidOut& laid, float squeeze) {
    const int fixed = static_cast<int>(static_cast<float>(laid.note->m_advance) * squeeze);
    return laid.holds ? std::max(fixed, laid.least) : fixed;
}

int TightAdvance(const LaidOut& laid, float squeeze) {
    return laid.holds ? laid.least : std::min(laid.note->m_tightAdvance, FixedAdvance(laid, squeeze));
}

bool Proportional(const CBar& bar) {
    const CStaff* staff = bar.GetStaff();
    return staff != nullptr && (staff->ShowsInvisibleNotes() || staff->HasProportionalSpacing());
}

BarNeeds MeasureNeeds(CBar& bar, const Closing& closing) {
    BarNeeds needs;
    needs.bar = &bar;
    needs.closing = closing;
    needs.mains = BarNoteLayout::MainNoteOnsets(bar);
    if (needs.mains.empty()) return needs;
    size_t next = 0;  // the main note the walk reaches next
    int room = 0;
    int tightRoom = 0;
    int hardRoom = 0;
    int leading = 0;
    int tightLeading = 0;
    for (const LaidOut& laid : LaidOutNotes(bar, closing)) {
        const CNote& note = *laid.note;
        if (next < needs.mains.size() && &note == needs.mains[next].note) {
            if (next == 0) {
                leading = room;
                tightLeading = tightRoom;
            } else {
                needs.between.push_back(room);
                needs.tightBetween.push_back(tightRoom);
                needs.hardBetween.push_back(hardRoom);
                needs.headBetween.push_back(needs.mains[next - 1].note->m_tightAdvance);
            }
            room = 0;
            tightRoom = 0;
            hardRoom = 0;
            ++next;
        }
        room += FixedAdvance(laid, bar.m_noteSqueeze);
        tightRoom += TightAdvance(laid, bar.m_noteSqueeze);
        if (laid.holds) hardRoom += laid.least;
    }
    needs.lead = bar.m_notesStart + leading;
    const int headerGive = std::clamp(bar.m_leadSlack, 0, std::max(0, bar.m_firstNoteX));
    needs.closedLead =
        std::min(bar.m_notesStart - headerGive + tightLeading, needs.mains.front().note->m_layoutPoints[0].x);
    needs.tail = room;
    needs.tightTail = tightRoom;
    needs.width = bar.m_rect.Width();
    needs.end = needs.width - bar.m_endMargin;
    needs.spare = bar.m_endMargin / 2;
    needs.tightEnd = needs.width - bar.m_endMargin + std::clamp(bar.m_endSlack, 0, std::max(0, bar.m_endMargin));
    needs.overrun = std::max(0, needs.mains.back().note->m_layoutPoints[0].x + needs.tail - needs.end);
    if (Proportional(bar)) {
        const CNote& last = *needs.mains.back().note;
        needs.lastLength = static_cast<float>(last.m_duration);
    }
    return needs;
}

// The column's time positions and, for a spread per tick, where each
// stands: no nearer its predecessor than time allows, and no nearer any
// note of its own bar before it than that bar's glyphs allow. A column
// whose notes together need more than its width (the gracenotes of the
// pipes and the flams of the drums falling on different beats) closes the
// room between notes up toward their tight widths, as a bar too full does.
class ColumnSpacing {
public:
    explicit ColumnSpacing(std::vector<BarNeeds> bars) : m_bars(std::move(bars)) {
        for (const BarNeeds& b : m_bars) {
            for (const auto& onset : b.mains) m_times.push_back(onset.time);
            m_reach = std::max(m_reach, b.end + b.overrun);
        }
        std::sort(m_times.begin(), m_times.end());
        m_times.erase(std::unique(m_times.begin(), m_times.end(),
                                  [](float a, float b) { return std::fabs(a - b) < kSameTime; }),
                      m_times.end());
    }

    // The largest spread per tick that keeps every bar's notes inside it
    // (or, in a bar already too full, no further outside than its own
    // layout put them); false when even none does at the tightest. Without
    // room to spread, the notes close up only as far as they must.
    bool FindSpread(float& spread) {
        spread = 0.0f;
        if (Overrun(0.0f) > 0.0f) {
            // Closing up, the notes give way toward their tight widths and
            // the headers and end margins close with them, as a bar's own
            // layout closes them: the column's width was found so.
            m_closesMargins = true;
            m_squeeze = 0.0f;
            if (Overrun(0.0f) <= 0.0f) {
                Squeeze(0.0f);
                return true;
            }
            m_squeeze = kLeastSqueeze;
            // Closed up as far as they may, the notes take up to half the
            // room before the bar line rather than run into each other.
            if (Overrun(0.0f) > 0.0f) m_intoMargin = true;
            // A line's first bar too narrow even so (a pickup after the
            // clef, key and time) closes its header and the gracenotes
            // before its first note up too, as each bar's own layout does
            // at its tightest.
            if (Overrun(0.0f) > 0.0f) m_closedLeads = true;
            // The notes under a bar whose own layout already ran past its
            // end may run as far, short of their bar's tight end: they
            // stand under its notes, clear of the bar line.
            if (Overrun(0.0f) > 0.0f) m_sharedReach = true;
            if (Overrun(0.0f) > 0.0f) return false;
            Squeeze(kLeastSqueeze);
            return true;
        }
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

    // The largest squeeze from low up that keeps every bar's notes inside it.
    void Squeeze(float low) {
        float high = 1.0f;
        for (int i = 0; i < kSearchSteps; ++i) {
            m_squeeze = (low + high) / 2.0f;
            if (Overrun(0.0f) <= 0.0f) {
                low = m_squeeze;
            } else {
                high = m_squeeze;
            }
        }
        m_squeeze = low;
    }

    // How far the fullest bar's notes run past their end at the tightest
    // FindSpread tried (after it failed).
    float Shortfall() const { return std::max(0.0f, Overrun(0.0f)); }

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
    // The head clearance the column keeps (a share of each head's width),
    // or none (below 0).
    void KeepHeadsClear(float share) {
        m_headClear = share;
        m_squeeze = 1.0f;
        m_closesMargins = m_intoMargin = m_closedLeads = m_sharedReach = false;
    }
    // How much of its room a header keeps (1: its natural width, 0 its
    // tightest), as BarNoteLayout keeps it (CBar::m_leadKeep).
    float LeadKeep() const { return m_closedLeads ? 0.0f : Keep(); }
    // What of the give between the natural and the tight widths of the
    // headers, the gracenotes before a bar's first note, the room after
    // its last and the end margins the column keeps.
    float Keep() const { return m_closesMargins ? std::clamp(m_squeeze, 0.0f, 1.0f) : 1.0f; }

    // The room bar b gives from its main note k to the next at the
    // column's squeeze.
    float Room(const BarNeeds& b, size_t k) const {
        const float tight = static_cast<float>(b.tightBetween[k]);
        const float hard = static_cast<float>(b.hardBetween[k]);
        const float least = m_headClear < 0.0f ? 0.0f : static_cast<float>(b.headBetween[k]) * (1.0f + m_headClear);
        if (m_squeeze < 0.0f) return std::max(least, hard + (tight - hard) * (1.0f + m_squeeze));
        return std::max(least, tight + m_squeeze * (static_cast<float>(b.between[k]) - tight));
    }

private:
    float Lead(const BarNeeds& b) const {
        if (m_closedLeads) return static_cast<float>(b.closedLead);
        return static_cast<float>(b.closedLead) + Keep() * static_cast<float>(b.lead - b.closedLead);
    }

    // What bar b asks of the position of time i, given the earlier ones.
    float Need(const BarNeeds& b, size_t i, const std::vector<float>& x, float spread) const {
        for (size_t k = 0; k < b.mains.size(); ++k) {
            if (IndexOf(b.mains[k].time) != i) continue;
            if (k == 0) return Lead(b);
            const float before = b.mains[k - 1].time;
            return x[IndexOf(before)] + Room(b, k - 1) + (m_times[i] - before) * spread;
        }
        return 0.0f;
    }

    // How far the fullest bar's notes run past their end.
    float Overrun(float spread) const {
        const std::vector<float> x = Positions(spread);
        float worst = -1.0e9f;
        const float give = 1.0f - Keep();
        for (const BarNeeds& b : m_bars) {
            const float tail = static_cast<float>(b.tail) - give * static_cast<float>(b.tail - b.tightTail);
            const float last = x[IndexOf(b.mains.back().time)] + tail + b.lastLength * spread;
            const int spare = m_intoMargin ? b.spare : 0;
            int reach = b.end + b.overrun + spare + static_cast<int>(give * static_cast<float>(b.tightEnd - b.end));
            if (m_sharedReach) reach = std::max(reach, std::min(m_reach + spare, b.tightEnd));
            // No note comes nearer its bar line than the bar's own layout
            // set tight would bring it.
            reach = std::min(reach, std::max(b.tightEnd, b.end + b.overrun));
            worst = std::max(worst, last - static_cast<float>(reach));
        }
        return worst;
    }

    std::vector<BarNeeds> m_bars;
    std::vector<float> m_times;
    // 1: the notes' own widths; 0: their tight widths; below, a part of
    // those (the gaps between the ink closing up).
    float m_squeeze = 1.0f;
    float m_headClear = kClosings[0].headClear;  // see KeepHeadsClear
    bool m_closesMargins = false;                // see Keep
    bool m_intoMargin = false;
    bool m_closedLeads = false;
    bool m_sharedReach = false;
    int m_reach = INT_MIN;  // where the notes of the bar that ran farthest end
};

// Moves every laid-out note of the bar with the main note it leads to:
// gracenotes, spaces and symbols go with the note after them, those after
// the last main note with the last. Between two main notes brought closer
// than their own widths, every note closes up in proportion to what it may
// give, from its width toward its tight width.
bool MoveNotes(const BarNeeds& b, const ColumnSpacing& column, const std::vector<float>& x) {
    const std::vector<LaidOut> laidOut = LaidOutNotes(*b.bar, b.closing);
    std::vector<CNote*> notes;
    std::vector<size_t> mainAt;  // where each main note stands in notes
    for (const LaidOut& laid : laidOut) {
        if (mainAt.size() < b.mains.size() && laid.note == b.mains[mainAt.size()].note) mainAt.push_back(notes.size());
        notes.push_back(laid.note);
    }
    std::vector<int> to;
    for (const auto& onset : b.mains)
        to.push_back(static_cast<int>(std::lround(x[column.IndexOf(onset.time)])));
    // Each note goes with the main note it leads to.
    std::vector<int> placed(notes.size());
    size_t next = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        const size_t k = std::min(next, mainAt.size() - 1);
        placed[i] = notes[i]->m_layoutPoints[0].x + to[k] - notes[mainAt[k]]->m_layoutPoints[0].x;
        if (next < mainAt.size() && i == mainAt[next]) ++next;
    }
    // Where the column closes the headers and end margins up, the notes
    // before the first main note and after the last close up with them.
    const float keep = column.Keep();
    if (keep < 1.0f) {
        const auto width = [&](size_t i) {
            const float tight = static_cast<float>(TightAdvance(laidOut[i], b.bar->m_noteSqueeze));
            const float own = static_cast<float>(FixedAdvance(laidOut[i], b.bar->m_noteSqueeze));
            return static_cast<int>(std::lround(tight + keep * std::max(0.0f, own - tight)));
        };
        for (size_t i = mainAt.front(); i-- > 0;) placed[i] = std::max(placed[i], placed[i + 1] - width(i));
        for (size_t i = mainAt.back(); i + 1 < notes.size(); ++i)
            placed[i + 1] = std::min(placed[i + 1], placed[i] + width(i));
    }
    for (size_t k = 1; k < mainAt.size(); ++k) {
        const int room = to[k] - to[k - 1];
        if (room >= b.between[k - 1]) continue;
        const int tightRoom = b.tightBetween[k - 1];
        const int hardRoom = b.hardBetween[k - 1];
        const int give = b.between[k - 1] - tightRoom;
        const float share =
            give > 0 ? std::clamp(static_cast<float>(room - tightRoom) / give, 0.0f, 1.0f) : 0.0f;
        // Below the tight widths, what may give closes up in proportion;
        // a note holding its width keeps it.
        const float under = room < tightRoom && tightRoom > hardRoom
                                ? std::max(0.0f, static_cast<float>(room - hardRoom) / (tightRoom - hardRoom))
                                : 1.0f;
        for (size_t i = mainAt[k - 1]; i + 1 < mainAt[k]; ++i) {
            const bool holds = laidOut[i].holds;
            const float tight = static_cast<float>(TightAdvance(laidOut[i], b.bar->m_noteSqueeze));
            const float own = static_cast<float>(FixedAdvance(laidOut[i], b.bar->m_noteSqueeze));
            const float width = tight + share * (own - tight);
            placed[i + 1] = placed[i] + static_cast<int>(std::lround(holds ? width : width * under));
        }
        // The main note stands where the column put it, also where its
        // head's clearance keeps it past the notes' tight widths.
        placed[mainAt[k]] = std::max(placed[mainAt[k]], to[k]);
    }
    bool moved = false;
    CNote* previous = nullptr;
    for (size_t i = 0; i < notes.size(); ++i) {
        CNote& note = *notes[i];
        const int shift = placed[i] - note.m_layoutPoints[0].x;
        if (shift != 0) {
            moved = true;
            note.m_layoutPoints[0].x += shift;
            note.m_rect.left += shift;
        }
        if (previous != nullptr) previous->m_rect.right = note.m_rect.left;
        previous = &note;
    }
    return moved;
}

}  // namespace

bool AlignedNoteSpacing::Align(std::span<CBar* const> bars) {
    std::vector<CBar*> aligned;
    for (CBar* bar : bars) {
        if (bar == nullptr) continue;
        bar->m_alignedNeed = 1.0f;
        if (!KeepsOwnLayout(*bar)) aligned.push_back(bar);
    }
    // A line too full to keep every head clear of the next still keeps its
    // notes in their bars, under each other, rather than each bar running
    // past its bar line on its own: the notes close up as far as they must.
    // The least the notes ran past their ends while keeping the accents'
    // room tells the bars how much wider the column needs to be to keep it.
    float shortfall = -1.0f;
    for (const Closing& closing : kClosings) {
        std::vector<BarNeeds> needs;
        for (CBar* bar : aligned) {
            BarNeeds b = MeasureNeeds(*bar, closing);
            if (!b.mains.empty()) needs.push_back(std::move(b));
        }
        if (needs.size() < 2) return false;
        ColumnSpacing column(std::move(needs));
        column.KeepHeadsClear(closing.headClear);
        float spread = 0.0f;
        if (!column.FindSpread(spread)) {
            if (closing.holdsAccentRoom) {
                shortfall = shortfall < 0.0f ? column.Shortfall() : std::min(shortfall, column.Shortfall());
            }
            continue;
        }
        if (!closing.holdsAccentRoom && shortfall > 0.0f) {
            for (CBar* bar : aligned) {
                const int width = bar->m_rect.Width();
                if (width > 0) bar->m_alignedNeed = 1.0f + shortfall / static_cast<float>(width);
            }
        }
        const std::vector<float> x = column.Positions(spread);
        bool moved = false;
        for (const BarNeeds& b : column.Bars()) {
            if (!MoveNotes(b, column, x)) continue;
            moved = true;
            // The notes start after the header at its natural width, or
            // closed up as far as the column closed the headers up.
            b.bar->m_leadKeep = column.LeadKeep();
            b.bar->LayoutBeamsAgain();
        }
        return moved;
    }
    return false;
}

}  // namespace vantra

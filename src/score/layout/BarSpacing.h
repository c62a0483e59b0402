#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantra {

// How wide one bar can be set, as its notes' layout measured it. A bar has
// a natural setting: its margins and its notes' advances as the glyphs
// give them, and a small gap after each spaced note (none where what
// follows stands well above or below it). Wider than that, the room left
// is spread over the spaced notes by their durations, each note keeping at
// least its gap. Narrower, the margins and the advances that can give way
// (gracenotes before a melody note, a single gracenote's flag) shrink
// together toward their tightest, where the ink of heads, gracenote
// groups, dots and accidentals stands apart by the gaps alone.
//
// One number, the spacing u, sets a bar: from -1 (tightest) to 0
// (natural) the shrinkable room grows in proportion; from 0 on, u is the
// room a tick of duration gets. Bars of one line set at one u show their
// durations alike, and the line is laid out by finding the u at which its
// bars fill the staff.
struct BarSpacing {
    // A note that gets room after it: its duration in ticks and the least
    // room it keeps however tight the bar.
    struct Spaced {
        uint16_t duration = 0;
        uint16_t gap = 0;
        bool operator==(const Spaced&) const = default;
    };

    int fixed = 0;  // margins, header and advances at their tightest
    int slack = 0;  // what they add at their natural sizes
    std::vector<Spaced> spaced;
    // The duration of the bar's last note, which sits close to the closing
    // bar line: the bar is as wide as if it got its room too (so that bars
    // of a line are wide by the durations they hold), but within the bar
    // that room goes to the notes before it.
    int trailing = 0;
    // The same width told main note by main note, for setting the bar in a
    // column with others: the times of its main notes (ticks from the
    // bar's start, tuplets at their real length), and the stretches of the
    // bar between them, one more than the times: the first from the bar's
    // start to its first main note (header and gracenotes), each next from
    // a main note to the next, the last on to the bar's end. Empty for a
    // bar without main notes, which is set as a whole.
    struct Stretch {
        int fixed = 0;
        int slack = 0;
        // The spaced notes in it: those of spaced from the previous
        // stretch's end to this one's.
        std::size_t spacedEnd = 0;
        bool operator==(const Stretch&) const = default;
    };
    std::vector<float> times;
    std::vector<Stretch> stretches;
    // The bars set in one column with this one, whose notes stand over or
    // under its notes (a drum part's bar under the pipes' bar). Notes that
    // sound together share one position, so each beat of the column is as
    // wide as the notes of all its bars need side by side: the pipes'
    // gracenotes and the drums' flams before a shared note both find room
    // before it, and a drum note between two pipe notes finds room between
    // them. Bars without main notes count by their own width.
    std::vector<BarSpacing> alongside;

    // The bar with the bars of others alongside it (each one's own measure;
    // those never measured are left out).
    BarSpacing InColumnWith(const std::vector<const BarSpacing*>& others) const;
    // Each of the measures, for the calls that take them by pointer.
    static std::vector<const BarSpacing*> Each(const std::vector<BarSpacing>& bars);

    int Minimum() const;
    int Natural() const;
    // The bar's width at the spacing u (see above); withTrailing: with the
    // room of the last note's duration.
    double WidthAt(double u, bool withTrailing = true) const;
    // The spacing at which the bar is width wide: -1 when even its
    // tightest does not fit, and when nothing stretches a bar wider than
    // its natural width, 0.
    double SpacingFor(int width, bool withTrailing = true) const;
    // Whether the bar grows with the spacing.
    bool Stretches(bool withTrailing = true) const;
    // How much of the shrinkable room a spacing keeps (1 from 0 on).
    static double Keeps(double u) { return u >= 0.0 ? 1.0 : u <= -1.0 ? 0.0 : 1.0 + u; }
    // The room after a spaced note at spacing u.
    static double RoomAfter(const Spaced& note, double u);

private:
    int OwnMinimum() const;
    double ColumnWidthAt(double u, bool withTrailing) const;
    // The room of stretch k at the spacing u.
    double StretchAt(std::size_t k, double u, bool withTrailing) const;
    double OwnWidthAt(double u, bool withTrailing) const;
    bool OwnStretches(bool withTrailing) const;
};

// A bar's spacing as the bar keeps it from one layout to the next: the
// widths inline and the notes' lists (spaced notes, main notes' times and
// stretches) in one block, none for a bar without notes. A score holds one
// a bar, so this is the spacing at a few dozen bytes a bar rather than a
// BarSpacing's hundred and more and three blocks of its own. It holds no
// bars alongside (those are joined for a column while a line is set).
class PackedBarSpacing {
public:
    PackedBarSpacing() = default;
    PackedBarSpacing(const BarSpacing& spacing);  // NOLINT(google-explicit-constructor): kept as it is set
    PackedBarSpacing(const PackedBarSpacing& other);
    PackedBarSpacing& operator=(const PackedBarSpacing& other);
    PackedBarSpacing(PackedBarSpacing&&) noexcept = default;
    PackedBarSpacing& operator=(PackedBarSpacing&&) noexcept = default;

    BarSpacing Unpacked() const;

    int Fixed() const { return m_fixed; }
    int Minimum() const;
    int Natural() const { return Minimum() + m_slack; }

private:
    int32_t m_fixed = 0;
    int32_t m_slack = 0;
    int32_t m_trailing = 0;
    uint32_t m_spaced = 0;
    uint32_t m_times = 0;
    // How many stretches, and in the top bit whether their numbers are
    // held in half words: all of them from 0 to 65535, as nearly every
    // bar's are.
    uint32_t m_stretches = 0;
    static constexpr uint32_t kNarrow = 0x80000000u;
    // The spaced notes (duration and gap in one word), the times (a float's
    // bits) and the stretches (fixed, slack, spacedEnd, in a word each or
    // in a half word each), in that order.
    std::unique_ptr<uint32_t[]> m_lists;

    uint32_t Stretches() const { return m_stretches & ~kNarrow; }
    bool Narrow() const { return (m_stretches & kNarrow) != 0; }
    std::size_t StretchWords() const {
        const std::size_t numbers = 3 * static_cast<std::size_t>(Stretches());
        return Narrow() ? (numbers + 1) / 2 : numbers;
    }
    std::size_t Words() const { return m_spaced + m_times + StretchWords(); }
};

}  // namespace vantra

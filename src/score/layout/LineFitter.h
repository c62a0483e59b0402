#pragma once

#include <vector>

namespace vantra {

// What one bar needs on a line: its natural width (heads, gracenotes,
// accidentals, dots and its header and end margins, in layout units), the
// ticks its notes fill and the number of its main notes.
struct BarNeed {
    int natural = 0;
    int ticks = 0;
    int notes = 0;
};

// Decides how the bars of an imported line are set: whether they fit one
// staff at a readable spacing or must be split at bar boundaries into more
// staffs, and how wide each bar of a line is made.
class LineFitter {
public:
    // minimumGap: the least room after each main note beyond the glyphs, so
    // that a head never touches the dots, accidentals or gracenotes after
    // it; headerExtra: what the clef and key of a line start add to a bar
    // that opens a new staff.
    LineFitter(int minimumGap, int headerExtra) : m_minimumGap(minimumGap), m_headerExtra(headerExtra) {}

    // The narrowest a bar can be set without its notes running into each other.
    int MinimumWidth(const BarNeed& bar) const;

    // The index of the first bar of each line, the first always 0: one line
    // when the bars fit the width, else the fewest lines that fit, with the
    // bars spread as evenly as can be. A bar too wide for any line stands
    // on a line of its own.
    std::vector<int> BreakLines(const std::vector<BarNeed>& bars, int width) const;

    // The widths of a line's bars filling width: each bar its natural width
    // and a share of the rest, half by the ticks it fills (so that a pickup
    // keeps the spacing of its note values) and half by its natural width
    // (so that a bar of a few long notes is not stretched past the others).
    // When the natural widths alone do not fit, the bars are narrowed in
    // proportion. The widths add up to width.
    static std::vector<int> Share(const std::vector<BarNeed>& bars, int width);

private:
    int LineLoad(const std::vector<BarNeed>& bars, int first, int end) const;

    int m_minimumGap;
    int m_headerExtra;
};

}  // namespace vantra

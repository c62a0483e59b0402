#pragma once

#include <memory>
#include <string>
#include <vector>

#include "playback/PlayScore.h"

namespace vantra::test {

// Builds small scores for playback tests. Every note gets a label in its
// text ("3.1": bar 3, note 1) so a test can follow the playing order.
class TestScore {
public:
    // A music staff of the given kind, time and tempo, sample `sample`.
    CStaff& AddStaff(int kind = CStaff::kKindPipe, int tempo = 80, int sample = 1, int beats = 2, int unit = 4);
    // A bar of the last staff with the bar line and flags given; returns it.
    CBar& AddBar(int barLine = CBar::kBarLineSingle, std::uint32_t flags = 0);
    // A note in the last bar: pitch and ticks, marked (starts a beat) unless
    // told otherwise; its play length follows from the bar's time.
    CNote& AddNote(int pitch, int ticks = 16, bool marked = true);
    // n bars of two quarter notes each.
    void AddBars(int n, int pitch = 5);
    CStaff& AddTitle(const std::string& title);

    std::vector<const CStaff*> Staffs() const;
    std::unique_ptr<PlayScore> Copy(CVantraView* view = nullptr) const;
    CStaff& Staff(int i) { return *m_staffs[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::unique_ptr<CStaff>> m_staffs;
    int m_bars = 0;
};

// Labels of notes ("bar.note").
std::string Label(const CNote* note);

}  // namespace vantra::test

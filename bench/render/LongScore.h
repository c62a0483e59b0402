// Long scores for the whole-process benchmarks: the drawing's 2/4 march
// fixture with its music lines repeated until the printed score fills the
// pages wanted.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "ProcessTiming.h"

namespace bench {

// The header and title of the fixture, then its music lines repeated.
inline std::string RepeatMusic(const std::filesystem::path& fixture, int repeats) {
    std::ifstream in(fixture);
    std::string line, head, music;
    bool inMusic = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '&') inMusic = true;
        (inMusic ? music : head) += line + "\n";
    }
    for (int i = 0; i < repeats; ++i) head += music;
    return head;
}

// Writes to score the fixture with the most repeats that vantra3-render
// (render) prints on no more than the pages wanted, found from an estimate
// by proportion a repeat at a time; false unless it fills exactly them.
inline bool MakeScoreOfPages(const std::string& render, const std::filesystem::path& fixture,
                             const std::filesystem::path& score, int pages) {
    const std::filesystem::path pdf = score.parent_path() / (score.stem().string() + "-sizing.pdf");
    auto pagesFor = [&](int repeats) {
        std::ofstream(score) << RepeatMusic(fixture, repeats);
        return Run({render, score.string(), pdf.string()}).status == 0 ? CountPdfPages(pdf) : -1;
    };
    int repeats = 10;
    const int probe = pagesFor(repeats);
    if (probe <= 0) return false;
    repeats = std::max(1, repeats * pages / probe);
    while (repeats > 1 && pagesFor(repeats) > pages) --repeats;
    while (pagesFor(repeats + 1) <= pages) ++repeats;
    return pagesFor(repeats) == pages;
}

}  // namespace bench

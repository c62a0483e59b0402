#include "controls/logic/PanelOutline.h"

#include <algorithm>

namespace vantra {

int PanelOutline::FittingCut(int width, int height, int cut) {
    return std::max(0, std::min({cut, (width - 1) / 2, (height - 1) / 2}));
}

std::vector<Rect> PanelOutline::CutCorners(int width, int height, int cut) {
    std::vector<Rect> rows;
    if (width <= 0 || height <= 0) return rows;
    cut = FittingCut(width, height, cut);
    // Row y of the top cut lacks cut - y pixels at each end; the bottom
    // rows mirror them.
    for (int y = 0; y < cut; ++y) rows.emplace_back(cut - y, y, width - (cut - y), y + 1);
    rows.emplace_back(0, cut, width, height - cut);
    for (int y = cut - 1; y >= 0; --y) {
        const int row = height - 1 - y;
        rows.emplace_back(cut - y, row, width - (cut - y), row + 1);
    }
    return rows;
}

bool PanelOutline::Contains(int width, int height, int cut, int x, int y) {
    for (const Rect& row : CutCorners(width, height, cut)) {
        if (row.PtInRect({x, y})) return true;
    }
    return false;
}

}  // namespace vantra

/*
 * Places the three texts of a title staff. Each first takes the spot its alignment gives it. Then,
 * with the title first and the rest from the top down, any text that meets one already placed
 * moves to a line of its own above or below all placed texts. Finally every place shifts down so
 * none lies above the staff's top, and the height grows to hold the lowest text.
 */
#include "score/draw/TitleBlock.h"

#include <algorithm>
#include <vector>

namespace vantra {

namespace {

// Out-of-range alignments clamp to 0..8; e.g. 5 gives column 2 (right) and row 1 (middle).
int Column(int alignment) { return std::clamp(alignment, 0, 8) % 3; }
int Row(int alignment) { return std::clamp(alignment, 0, 8) / 3; }

}  // namespace

TitleBlock::TitleBlock(const std::array<Text, 3>& texts, int width, int height, int gap, int acrossGap)
    : m_texts(texts), m_acrossGap(acrossGap < 0 ? gap : acrossGap) {
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const Text& t = m_texts[i];
        const int column = Column(t.alignment);
        const int row = Row(t.alignment);
        m_places[i].x = column == 0 ? 0 : column == 1 ? (width - t.width) / 2 : width - t.width;
        m_places[i].y = row == 0 ? 0 : row == 1 ? (height - t.height) / 2 : height - t.height;
    }
    // The title first, then the others from the top down.
    std::vector<int> order;
    // Texts of width 0 are absent: they are never tested, moved or counted in the height.
    for (int i = 0; i < 3; ++i) {
        if (m_texts[static_cast<size_t>(i)].width > 0) order.push_back(i);
    }
    // A stable sort, so texts at equal heights keep their index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if ((a == kTitle) != (b == kTitle)) return a == kTitle;
        return m_places[static_cast<size_t>(a)].y < m_places[static_cast<size_t>(b)].y;
    });
    // Without a title, y 0 (the staff's top) decides which texts move up.
    const int titleY = m_texts[kTitle].width > 0 ? m_places[kTitle].y : 0;
    std::vector<int> placed;
    for (const int i : order) {
        Placed& p = m_places[static_cast<size_t>(i)];
        const int h = m_texts[static_cast<size_t>(i)].height;
        const auto meets = [&] {
            return std::any_of(placed.begin(), placed.end(), [&](int other) { return Overlaps(i, other); });
        };
        if (meets()) {
            int top = m_places[static_cast<size_t>(placed.front())].y;
            int bottom = 0;
            for (const int other : placed) {
                top = std::min(top, m_places[static_cast<size_t>(other)].y);
                bottom = std::max(bottom, m_places[static_cast<size_t>(other)].y + m_texts[static_cast<size_t>(other)].height);
            }
            // E.g. title at y 0 with height 20, composer also at y 0 with height 12, gap 4: the
            // composer moves up to -16.
            p.y = p.y <= titleY ? top - gap - h : bottom + gap;
        }
        placed.push_back(i);
    }
    // Everything moves down when a text went above the staff's top.
    int top = 0;
    // top starts at 0, so places only shift down; in the example both shift by 16, putting the
    // title at 16 and the composer at 0.
    for (const int i : placed) top = std::min(top, m_places[static_cast<size_t>(i)].y);
    m_height = height;
    for (const int i : placed) {
        m_places[static_cast<size_t>(i)].y -= top;
        m_height = std::max(m_height, m_places[static_cast<size_t>(i)].y + m_texts[static_cast<size_t>(i)].height);
    }
}

bool TitleBlock::Overlaps(int a, int b) const {
    const Text& ta = m_texts[static_cast<size_t>(a)];
    const Text& tb = m_texts[static_cast<size_t>(b)];
    const Placed& pa = m_places[static_cast<size_t>(a)];
    const Placed& pb = m_places[static_cast<size_t>(b)];
    // Side by side, texts keep the gap between them too.
    const bool across = pa.x < pb.x + tb.width + m_acrossGap && pb.x < pa.x + ta.width + m_acrossGap;
    // Vertically there is no gap allowance, so texts that only touch do not meet.
    const bool down = pa.y < pb.y + tb.height && pb.y < pa.y + ta.height;
    return across && down;
}

}  // namespace vantra

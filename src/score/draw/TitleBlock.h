#pragma once

#include <array>

namespace vantra {

// Where the three texts of a title staff (title, tune type, composer) stand
// so that none covers another. Each text first takes the place its font's
// alignment gives it in the staff (column left, centre or right; row top,
// middle or bottom). When texts meet, the title keeps its place and each
// other text moves to a line of its own: above the title when it stood on
// the title's row or above it, below everything placed when it stood lower.
// Sizes and offsets are positive layout units, offsets measured rightwards
// and downwards from the staff's top left corner.
class TitleBlock {
public:
    static constexpr int kTitle = 0;
    static constexpr int kCategory = 1;
    static constexpr int kComposer = 2;

    struct Text {
        int width = 0;  // 0: no text
        int height = 0;
        int alignment = 0;  // row x 3 + column, 0..8
    };
    struct Placed {
        int x = 0;
        int y = 0;
    };

    // gap: the least room between two texts, side by side or moved apart;
    // acrossGap, when given, the least room between two texts side by side.
    TitleBlock(const std::array<Text, 3>& texts, int width, int height, int gap, int acrossGap = -1);

    const std::array<Placed, 3>& Places() const { return m_places; }
    // The height the texts take (at least the staff's own height).
    int Height() const { return m_height; }

private:
    bool Overlaps(int a, int b) const;

    std::array<Text, 3> m_texts;
    int m_acrossGap = 0;
    std::array<Placed, 3> m_places{};
    int m_height = 0;
};

}  // namespace vantra

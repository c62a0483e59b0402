/*
 * Paints the font page's sample box onto a surface: a white fill, an optional dotted grid at
 * thirds, then the sample text in the record's font and colour. Placement turns the record's
 * alignment index into an anchor point and text-align flags. Paint calls it only after the font is
 * selected, because the text height it needs is measured with that font. The save at the start and
 * the restore at the end keep the pen, font and text settings from staying on the surface.
 */
#include "controls/logic/SampleBoxPainter.h"

#include <cmath>

#include "platform/Surface.h"

namespace vantra {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGridColour = 0xC0C0C0;
constexpr int kInset = 3;

}  // namespace

bool SampleBoxPainter::Placement(int alignment, const Rect& shrunk, int textHeight, Point& at, unsigned& align) {
    // Row is index / 3 and column is index % 3. For example, index 5 gives row 1 and column 2: the
    // right edge at mid height.
    if (alignment < 0 || alignment > 8) return false;
    const int row = alignment / 3;
    const int column = alignment % 3;
    static constexpr unsigned kColumns[] = {kTextLeft, kTextCenter, kTextRight};
    const int xs[] = {shrunk.left, shrunk.left + shrunk.Width() / 2, shrunk.right};
    // With a shrunk height of 94 and a text height of 20, this gives (94 + 5) / 2 - 10 = 39. Rows
    // 0 and 1 are top-aligned at their y, and only row 2 hangs from the bottom.
    const int middle = (shrunk.Height() + 5) / 2 - textHeight / 2;
    const int ys[] = {shrunk.top, middle, shrunk.bottom};
    at = {xs[column], ys[row]};
    align = kColumns[column] | (row == 2 ? kTextBottom : kTextTop);
    return true;
}

void SampleBoxPainter::Paint(Surface& surface, int width, int height) const {
    surface.SaveState();
    const Rect box(0, 0, width, height);
    surface.FillRect(box, kWhite);
    if (m_grid) {
        surface.SelectPen({PenStyle::Dot, 1, kGridColour});
        // These are integer thirds: a box 100 pixels high gets lines at 33 and 66.
        const int dy = height / 3;
        const int dx = width / 3;
        for (int i = 1; i <= 2; ++i) {
            surface.MoveTo({0, i * dy});
            surface.LineTo({width, i * dy});
            surface.MoveTo({i * dx, 0});
            surface.LineTo({i * dx, height});
        }
    }
    if (m_font != nullptr && !m_text.empty()) {
        const Rect shrunk(kInset, kInset, width - kInset, height - kInset);
        LogFont font = m_font->logFont;
        // Points become logical units, rounded and keeping their sign: 12 at 96 units per inch
        // gives 16, and -12 gives -16.
        font.height = static_cast<int>(std::lround(font.height * surface.Mapping().LogicalUnitsPerInch() / 72.0));
        surface.SelectFont(font);
        // The mask drops the top byte, so only the 0xBBGGRR colour reaches the surface.
        surface.SetTextColor(m_font->colour & 0xFFFFFF);
        surface.SetBkMode(BackgroundMode::Transparent);
        Point at;
        unsigned align = 0;
        // An index outside 0-8 draws nothing, but the state is still restored below.
        if (Placement(m_font->alignment, shrunk, surface.GetTextExtent(m_text).cy, at, align)) {
            surface.SetTextAlign(align);
            surface.TextOut(at, m_text);
        }
    }
    surface.RestoreState();
}

}  // namespace vantra

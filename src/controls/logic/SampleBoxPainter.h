#pragma once

#include <string>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

class Surface;

// The sample box of the font page: a sample text in the font, colour and
// alignment of the font record being edited, on white, optionally over a
// dotted grid of thirds marking the nine alignment cells. Draws on a
// surface in the device mode with the box at (0, 0).
class SampleBoxPainter {
public:
    void SetFontSpec(const FontSpec* font) { m_font = font; }
    void SetSampleText(std::string text) { m_text = std::move(text); }
    const std::string& SampleText() const { return m_text; }
    void SetGrid(bool grid) { m_grid = grid; }
    bool Grid() const { return m_grid; }

    void Paint(Surface& surface, int width, int height) const;

    // Where the text goes for alignment index 0-8 inside the box shrunk by
    // 3 pixels, and the text alignment that goes with it; false for an
    // index outside 0-8 (no text is drawn).
    static bool Placement(int alignment, const Rect& shrunk, int textHeight, Point& at, unsigned& align);

private:
    const FontSpec* m_font = nullptr;
    std::string m_text;
    bool m_grid = false;
};

}  // namespace vantra

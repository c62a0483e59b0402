// The bar's own layout operations: note spacing and beams.

#include "score/layout/BarNoteLayout.h"
#include "score/layout/BeamLayout.h"
#include "score/model/CBar.h"

namespace vantra {

void CBar::LayoutNotes(Surface& surface, int baseY, int signedHeight, std::span<const int> graceLengths,
                       bool durationSpacing) {
    BarNoteLayout layout(*this, surface, baseY, signedHeight, graceLengths, durationSpacing);
    if (layout.Run()) LayoutBeams(surface, baseY, signedHeight);
}

void CBar::LayoutBeams(Surface& surface, int baseY, int signedHeight) {
    (void)surface;  // the beams need no glyph measures of their own
    BeamLayout(*this, baseY, signedHeight).Run();
}

void CBar::LayoutBeamsAgain() { BeamLayout(*this, m_layoutBaseY, m_layoutHeight).Run(); }

void CBar::SetStemEnd(CNote* note, int stemLength, int fixedY, float g, int kind, bool force) const {
    if (note == nullptr) return;
    BeamLayout::SetStemEnd(m_staff, *note, stemLength, fixedY, g, kind, force);
}

}  // namespace vantra

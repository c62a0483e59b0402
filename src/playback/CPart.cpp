/*
 * Implements the second-copy rule of a saved play position and the read-out of the first copy with
 * its staff's part index.
 */
#include "playback/CPart.h"

namespace vantra {

void CPart::SetSecond(const PlayPosition& position) {
    // An empty position always gets through, so it clears the second copy.
    if (HasSecond() && !position.IsEmpty()) return;
    m_second = position;
}

int CPart::Get(PlayPosition& position) const {
    position = m_first;
    return m_first.staff ? m_first.staff->GetPartIndex() : 0;
}

}  // namespace vantra

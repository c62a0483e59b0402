/*
 * Keeps one playback highlight per part. Show updates the slot vector and the parallel up-flags,
 * and it reports the two notes to redraw. IsShown and Shown read only the slots whose flag is set.
 * A slot can keep a note whose flag is cleared, so the two vectors must grow together.
 */
#include "view/PlayHighlight.h"

#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

PlayHighlight::Change PlayHighlight::Show(const CNote* note, int part, bool final, bool canDraw, bool scrolled) {
    Change change;
    if (!canDraw) return change;
    const CNote* old = nullptr;
    if (note) {
        if (part >= 0 && part < SlotCount()) old = m_slots[static_cast<std::size_t>(part)];
        if (final) note = nullptr;  // the part's highlight only comes down
    } else {
        // Stops at the first non-null slot; that slot and every slot before it are emptied and
        // lowered.
        for (std::size_t i = 0; i < m_slots.size() && !old; ++i) {
            old = m_slots[i];
            m_slots[i] = nullptr;
            m_up[i] = false;
        }
    }
    change.takenDown = old;
    if (note && part >= 0 && !scrolled) {
        if (part >= SlotCount()) {
            m_slots.resize(static_cast<std::size_t>(part) + 1, nullptr);
            m_up.resize(static_cast<std::size_t>(part) + 1, false);
        }
        m_slots[static_cast<std::size_t>(part)] = note;
        m_up[static_cast<std::size_t>(part)] = true;
        change.putUp = note;
    } else if (old && part >= 0 && part < SlotCount() && m_slots[static_cast<std::size_t>(part)] == old) {
        m_up[static_cast<std::size_t>(part)] = false;
    }
    return change;
}

const CNote* PlayHighlight::Slot(int part) const {
    return part >= 0 && part < SlotCount() ? m_slots[static_cast<std::size_t>(part)] : nullptr;
}

bool PlayHighlight::IsShown(const CNote* note) const {
    if (!note) return false;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == note && m_up[i]) return true;
    }
    return false;
}

std::vector<const CNote*> PlayHighlight::Shown() const {
    std::vector<const CNote*> shown;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] && m_up[i]) shown.push_back(m_slots[i]);
    }
    return shown;
}

bool PlayHighlight::DrawsLine(const CNote& note, const CStaff* staff) {
    return !note.IsInvisible() && !(staff && staff->HasFlag200());
}

}  // namespace vantra

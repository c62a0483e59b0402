/*
 * Keeps an edit block's saved objects and the layout list that lets Undo or Redo put staffs and
 * bars back where they stood. KeepMovedPlaces and WidenLayout undo each other around
 * m_bWholeLayout: the first cuts a whole list down to changed or removed places, the second
 * rebuilds a whole list, and each returns at once when the flag shows its work is done.
 */
#include "score/model/CEditBlock.h"

#include "score/model/PlaceIndex.h"

namespace vantra {

CEditBlock::CEditBlock(int command, float scale, ArchiveObject* data)
    : m_nCommand(command), m_fScale(scale), m_pData(data) {}

// Pops from the back so the saved objects are destroyed last-added first; targets are not owned,
// so clearing only drops the pointers.
CEditBlock::~CEditBlock() {
    while (!m_saved.empty()) m_saved.pop_back();
    m_targets.clear();
}

std::unique_ptr<ArchiveObject> CEditBlock::TakeSavedHead() {
    if (m_saved.empty()) return nullptr;
    std::unique_ptr<ArchiveObject> object = std::move(m_saved.front());
    m_saved.pop_front();
    return object;
}

void CEditBlock::SetDataOnce(ArchiveObject* data) {
    // A second non-null data object is ignored while one is stored.
    if (m_pData == nullptr || data == nullptr) m_pData = data;
}

void CEditBlock::SetCommandOnce(int command) {
    if (m_nCommand == 0) m_nCommand = command;
}

void CEditBlock::KeepMovedPlaces(const std::vector<Place>& now) {
    if (!m_bWholeLayout) return;
    m_bWholeLayout = false;
    PlaceIndex current(now);
    std::vector<Place> moved;
    for (const Place& place : m_layout) {
        const Place* stands = current.Find(place.object);
        // A staff or bar the step took out is kept: undoing the step puts it
        // back where it stood.
        if (stands == nullptr || !SamePlace(*stands, place)) moved.push_back(place);
    }
    m_layout = std::move(moved);
}

void CEditBlock::WidenLayout(const std::vector<Place>& whenCut) {
    if (m_bWholeLayout) return;
    m_bWholeLayout = true;
    PlaceIndex moved(m_layout);
    std::vector<bool> placed(m_layout.size(), false);
    std::vector<Place> whole;
    whole.reserve(whenCut.size() + m_layout.size());
    for (const Place& place : whenCut) {
        const Place* own = moved.Find(place.object);
        // The code takes own as an element of m_layout, so the pointer difference is its index;
        // marking it lets the second loop add only the places whenCut lacks.
        if (own != nullptr) placed[static_cast<size_t>(own - m_layout.data())] = true;
        // The order of whenCut is kept, with the step's own place standing in where one exists.
        whole.push_back(own != nullptr ? *own : place);
    }
    // The staffs and bars the step took out.
    for (size_t i = 0; i < m_layout.size(); ++i) {
        if (!placed[i]) whole.push_back(m_layout[i]);
    }
    m_layout = std::move(whole);
}

}  // namespace vantra

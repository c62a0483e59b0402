#include "formats/musicxml/MusicXmlBandLines.h"

#include <algorithm>

#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

void MusicXmlBandLines::Record(int measure, CStaff* staff, const CBar* bar) {
    if (measure < 0) return;
    if (m_places.size() <= static_cast<size_t>(measure)) m_places.resize(static_cast<size_t>(measure) + 1);
    if (staff == nullptr || bar == nullptr) return;
    // From the last bar back: a measure goes into the staff's newest bar.
    int index = static_cast<int>(staff->m_bars.GetCount()) - 1;
    for (auto pos = staff->m_bars.GetTailPosition(); pos && staff->m_bars.GetPrev(pos) != bar;) --index;
    m_places[static_cast<size_t>(measure)] = Place{LineOf(staff), index};
}

int MusicXmlBandLines::LineOf(CStaff* staff) {
    const auto [at, made] = m_lineOf.try_emplace(staff, static_cast<int>(m_lines.size()));
    if (made) m_lines.push_back(Line{{staff}, {0}});
    return at->second;
}

MusicXmlBandLines::Place MusicXmlBandLines::PlaceOf(int measure) const {
    const auto known = [](const Place& p) { return p.line >= 0; };
    const auto first = std::find_if(m_places.begin(), m_places.end(), known);
    if (first == m_places.end()) return {};
    if (measure < 0) return *first;
    if (static_cast<size_t>(measure) < m_places.size()) {
        // A measure of the first part that made nothing takes the place of
        // the one before it (or of the first there is).
        for (auto at = m_places.begin() + measure;; --at) {
            if (known(*at)) return *at;
            if (at == m_places.begin()) return *first;
        }
    }
    const auto last = std::find_if(m_places.rbegin(), m_places.rend(), known);
    Place place = *last;
    place.bar += measure - static_cast<int>(m_places.size() - 1);
    return place;
}

CStaff* MusicXmlBandLines::StaffOf(int line, int part) const {
    if (line < 0 || static_cast<size_t>(line) >= m_lines.size()) return nullptr;
    const Line& l = m_lines[static_cast<size_t>(line)];
    const auto at = std::find(l.parts.begin(), l.parts.end(), part);
    return at == l.parts.end() ? nullptr : l.staffs[static_cast<size_t>(at - l.parts.begin())];
}

CStaff* MusicXmlBandLines::Last(int line) const {
    if (line < 0 || static_cast<size_t>(line) >= m_lines.size()) return nullptr;
    return m_lines[static_cast<size_t>(line)].staffs.back();
}

void MusicXmlBandLines::Add(int line, int part, CStaff* staff) {
    if (line < 0 || static_cast<size_t>(line) >= m_lines.size()) return;
    m_lines[static_cast<size_t>(line)].staffs.push_back(staff);
    m_lines[static_cast<size_t>(line)].parts.push_back(part);
}

void MusicXmlBandLines::Remove(int line, CStaff* staff) {
    if (line < 0 || static_cast<size_t>(line) >= m_lines.size()) return;
    Line& l = m_lines[static_cast<size_t>(line)];
    if (l.staffs.size() < 2 || l.staffs.back() != staff) return;
    l.staffs.pop_back();
    l.parts.pop_back();
}

void MusicXmlBandLines::Clear() {
    m_lines.clear();
    m_lineOf.clear();
    m_places.clear();
}

}  // namespace vantra

#pragma once

#include "score/model/CStaff.h"

namespace vantra {

using CStaffList = ObjectList<CStaff>;

// A play position: the next staff, bar and note positions (taking an object
// moves its position on) and the current staff, bar and note.
struct PlayPosition {
    CStaffList::Position staffPos;
    CBarList::Position barPos;
    CNoteList::Position notePos;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;
    CNote* note = nullptr;

    bool IsEmpty() const { return !staffPos && !barPos && !notePos && !staff && !bar && !note; }
};

// A saved play position in two copies; the second serves the part-number
// table for second-time variations.
class CPart {
public:
    void Set(const PlayPosition& position) { m_first = position; }
    void Clear() { m_first = PlayPosition{}; }
    // Ignored while a second position is held and the new one is not empty.
    void SetSecond(const PlayPosition& position);
    void ClearSecond() { m_second = PlayPosition{}; }
    // Copies the first position out; the part index of its staff, else 0.
    int Get(PlayPosition& position) const;
    const PlayPosition& First() const { return m_first; }
    const PlayPosition& Second() const { return m_second; }
    bool IsEmpty() const { return m_first.IsEmpty(); }
    bool HasSecond() const { return static_cast<bool>(m_second.staffPos) || m_second.staff != nullptr; }

private:
    PlayPosition m_first;
    PlayPosition m_second;
};

}  // namespace vantra

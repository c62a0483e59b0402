#pragma once

#include <array>

#include "controls/ComboBoxSuper.h"

namespace vantra {

// The combo in which the note page and the note panel choose a note's
// value: the six note values, then the gracenote entries (pipe and other
// staffs) or the drum rudiments (drum staffs); a rest lists only the note
// values, shown as rests. It refills only when the staff kind or the
// pitch changed since the last fill; the caller then selects the entry
// for the note's value.
class NoteShapeCombo : public ComboBoxSuper {
    Q_OBJECT
public:
    explicit NoteShapeCombo(QWidget* parent = nullptr);

    // americanNames: setting 6; gracenoteValues: the current gracenote values.
    void FillShapes(int staffKind, int pitch, bool americanNames, const std::array<int, 10>& gracenoteValues);
    int ShownStaffKind() const { return m_shownKind; }
    int ShownPitch() const { return m_shownPitch; }

private:
    int m_shownKind = -1;
    int m_shownPitch = -1;
};

}  // namespace vantra

#pragma once

#include <string>
#include <vector>

#include "prefs/logic/NotePageState.h"

namespace vantra {

class CNote;
struct NoteSheetData;

// The "Properties" page of the Note Properties sheet: the note value
// (pitch, or hand on a drum staff), the note shape, the play length in
// units and in milliseconds, and the eight option boxes. Every change goes
// to the working note at once.
class NotePropertiesPage : public NotePageState {
public:
    static constexpr int kValueCombo = 1516;
    static constexpr int kShapeCombo = 1515;
    static constexpr int kUnitsEdit = 1651;
    static constexpr int kMsecsEdit = 1653;
    // The option boxes, in order: manual duration, manual beam, manual head,
    // manual tail, tie, fermata, invisible, drum roll.
    static constexpr int kFirstBox = 1507;
    static constexpr int kBoxCount = 8;
    enum Box { kManualDuration, kManualBeam, kManualHead, kManualTail, kTie, kFermata, kInvisible, kDrumRoll };

    explicit NotePropertiesPage(NoteSheetData& data);

    // The value list for the staff and note: "Rest" for a rest.
    std::vector<std::string> ValueNames() const;
    int ValueIndex() const { return m_valueIndex; }
    int ShapeIndex() const { return m_shapeIndex; }
    const std::string& UnitsText() const { return m_unitsText; }
    const std::string& MsecsText() const { return m_msecsText; }
    bool Box(int box) const { return m_boxes[box]; }
    bool IsGracenote() const { return m_grace; }

    // Shown again after another page changed what the automatic length
    // follows (dots, a fermata), the length follows it; shown as it was
    // loaded, the page changes nothing.
    void OnSetActive();
    void OnShapeChanged(int index);
    void OnValueChanged(int index);
    // A typed play length: the milliseconds follow.
    void OnUnitsChanged(const std::string& text);
    // Typed milliseconds: the units follow.
    void OnMsecsChanged(const std::string& text);
    void OnBox(int box, bool checked);
    void OnOK();

    // The shape index of a note: gracenote kinds after the six values.
    static int ShapeIndexOf(const CNote& note, bool drum);
    // The play length a shape gives without a manual duration.
    int AutomaticLength() const;

private:
    void EnableOptions(unsigned mask);
    void SetUnits(int units, bool updateMsecs);
    std::string MsecsFor(int units) const;

    NoteSheetData& m_d;
    int m_valueIndex = 0;
    int m_shapeIndex = 0;
    std::string m_unitsText;
    std::string m_msecsText;
    std::string m_autoLengthText;
    int m_shownAutoLength = 0;  // the automatic length when the page last set the length or was loaded
    bool m_grace = false;
    bool m_rest = false;
    bool m_beamAtLoad = false;
    bool m_boxes[kBoxCount] = {};
};

}  // namespace vantra

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/logic/FormatOptionsValues.h"
#include "prefs/logic/SoundPageValues.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CStaff;
class CVantraDoc;

// What the "Staff Properties" sheet shows and the user changes: the staff
// page (time, key, spacing and options), the staff's format options, its
// three music fonts and its sound. The sheet is filled from a staff (or
// from the document's defaults for a new staff) and, after OK, writes the
// document's default staff format and the apply mask that says which of
// its fields the layout copies into the selected staffs.
struct StaffSheetValues {
    // Staff page.
    std::string timeText;
    int keyIndex = 0;
    float lineSpace = 0.0f;      // millimetres
    float minSpaceAbove = 0.0f;  // millimetres
    bool autoFormat = true;
    bool alignBars = false;
    bool multipleParts = false;
    bool multiplePartsEnabled = false;
    // A new staff under a music staff: "Multiple parts" follows the score
    // type (ticked for drums, which play with the staff above) until the
    // user ticks or clears it.
    bool multiplePartsFollowsKind = false;
    bool pageBreak = false;
    bool equalWidthBars = false;
    bool showInvisible = false;
    bool legendOnly = false;
    int openedKind = 0;     // the staff kind the sheet opened with
    int lastShownKind = 0;  // the score type the staff page showed last
    // Shared by the pages.
    int scoreType = 0;    // StaffType: 0 pipe, 1 drum, 2 other
    int sampleIndex = 0;  // 0-based
    // Format options.
    bool showKeySignature = false;
    bool showSharpsCF = false;
    uint32_t formatFlags = 0;
    std::string notations;
    // Fonts: annotation, chord, staff; and whether a font page changed one.
    std::array<FontSpec, 3> fonts{};
    std::array<bool, 3> fontChanged{};
    // Sound.
    int32_t openness = 0;
    int32_t pointing = 0;
    int emphasisPercent = 0;
    uint32_t beatBits = 0;  // 0x100 to 0x800
    int tempo = 0;
    int doublingTempo = 0;
};

class StaffSheet {
public:
    // The key list of the staff page; a drum score has "None" first.
    static std::vector<std::string> KeyItems(int scoreType);
    // The key list can be changed only on an "other" staff.
    static bool KeyListEnabled(int scoreType) { return scoreType == 2; }

    // A staff length (0.1 mm times zoom) in millimetres with one decimal,
    // truncated: 84.6 at zoom 1 gives 8.4.
    static float ToMillimetres(float stored, float zoom);
    // The time-signature text of a kind, beats and unit: "C ", "C|" or "b/u".
    static std::string TimeText(int kind, int beats, int unit);

    static StaffSheetValues ForStaff(const CStaff& staff, float zoom, bool severalSelected);
    // The sheet of one staff: "Multiple parts" is offered when the staff is
    // in a group or can play together with the staff above it.
    static StaffSheetValues ForOneStaff(const CStaff& staff, float zoom, const CVantraDoc& doc);
    // For a new staff: the document's defaults, with the score type of the
    // default sample.
    static StaffSheetValues ForDefaults(const CVantraDoc& doc, int scoreType, int sampleIndex);

    // The staff's sound as the Sound page edits it, and back: sample,
    // openness, pointing, beat emphasis and the two tempos.
    static SoundPageValues SoundValues(const StaffSheetValues& values);
    static void TakeSound(const SoundPageValues& sound, StaffSheetValues& values);
    // The staff's format options as the Format Options page edits them, and
    // back: the format-flags word, the key-signature boxes and the notations.
    static FormatOptionsValues FormatValues(const StaffSheetValues& values);
    static void TakeFormat(const FormatOptionsValues& format, StaffSheetValues& values);

    // What the staff page does each time it is shown: when the score type
    // changed since it last showed, the key goes to the type's default; a
    // new staff's "Multiple parts" follows the type while the user leaves it.
    static void ShowScoreType(StaffSheetValues& values);
    // For the sheet of a new staff: whether it is offered as a part played
    // with the staff above, and the answer after OK.
    static void OfferPartAbove(StaffSheetValues& values, bool offered);
    static bool IsPartAbove(StaffSheetValues values);

    // After OK for a staff: writes the document's default format, fonts,
    // format flags and notations from the sheet and sets the document's
    // apply mask (returned) to what differs from the staff. Marks the
    // document modified.
    // With one staff, a change of "Multiple parts" links the staff to the
    // staff above it or takes it out of its group at once.
    static uint32_t Apply(const StaffSheetValues& page, const StaffSheetValues& opened, CStaff& staff,
                          bool severalSelected, CVantraDoc& doc);
    // After OK for the defaults of new staffs.
    static uint32_t ApplyDefaults(const StaffSheetValues& page, const StaffSheetValues& opened, CVantraDoc& doc);

private:
    static void WriteSpacingAndTime(const StaffSheetValues& page, const StaffSheetValues& opened, CVantraDoc& doc,
                                    uint32_t& mask);
    static void WriteSound(const StaffSheetValues& page, CVantraDoc& doc);
};

}  // namespace vantra

#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace vantra {

class CBar;
class CNote;
class CStaff;

// The rules the note edits share: which pitches a staff accepts and the
// accidental they get, what a value modifier does to a duration, and how
// the bar's running totals follow a note that comes or goes.
class NoteEditRules {
public:
    static constexpr int kInsertOrReplace = 32852;
    static constexpr int kInsertGiven = 32941;
    static constexpr int kDelete = 0x8000;
    static constexpr int kUndoInsert = 33154;
    static constexpr int kUndoDelete = 33162;
    static constexpr int kUndoModifyNote = 33166;
    static constexpr int kModifierDotted = 7;
    static constexpr int kModifierDoubleDotted = 14;

    // The flag bits a pitch takes on staff (the sharp of a pitch the staff
    // sharpens), or nullopt when the staff refuses the pitch. Rests and
    // symbols are taken on any staff.
    static std::optional<uint32_t> PitchFlags(const CStaff* staff, const CBar& bar, int pitch);
    // The pitch a note command's pitch stands for on staff: drum taps name
    // the hand (-3 both, -2 right, -1 left) and stand for pitches 6, 7 and
    // 5 on a drum staff; on another staff a tap is no pitch (-1).
    static int HandPitch(const CStaff* staff, int pitch);
    // Whether a note command's pitch can be entered on staff at all.
    static bool TakesPitch(const CStaff* staff, const CBar& bar, int pitch);
    // Applies a value modifier: dotted and double-dotted lengthen the
    // duration; any other modifier is taken as flag bits.
    static int ApplyModifier(int duration, int modifier, uint32_t& flags);
    // Keeps m_totalTicks and m_filledTicks in step with a note of this
    // duration coming (sign +1) or going (-1); never below zero.
    // The value a note takes when none is chosen: a semiquaver in a bar
    // shorter than 3/4, else a quaver.
    static int UnchosenValue(const CBar& bar);
    static void CountNote(CBar& bar, int duration, int sign);
    // A new note for bar; a bar without ticks still gets one.
    static std::unique_ptr<CNote> MakeNote(CBar& bar, int pitch, int duration);
};

}  // namespace vantra

/*
 * Static rules that the note edits share. PitchFlags decides, by staff kind, whether a pitch is
 * accepted and whether it carries the sharp. HandPitch maps drum hand codes to pitches, and
 * TakesPitch chains the two. ApplyModifier, CountNote and MakeNote lengthen durations, keep the
 * bar's tick totals in step and build a note tied to its bar.
 */
#include "score/edit/NoteEditRules.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "score/layout/BarNoteLayout.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// The sharp accidental shifted to its place in the note flags: pitches 7 and 10 on a pipe staff
// get it, as do pitches the key sharpens on other staffs.
constexpr uint32_t kSharp = static_cast<uint32_t>(CNote::kAccidentalSharp) << CNote::kShiftAccidental;

}  // namespace

std::optional<uint32_t> NoteEditRules::PitchFlags(const CStaff* staff, const CBar& bar, int pitch) {
    if (pitch == CNote::kPitchRest || pitch == CNote::kPitchNonNote) return 0u;
    if (staff == nullptr || staff->IsTitleStaff()) return std::nullopt;
    switch (staff->m_kind) {
    case CStaff::kKindPipe:
        if (pitch < 4 || pitch > 12) return std::nullopt;
        return (pitch == 7 || pitch == 10) ? kSharp : 0u;
    case CStaff::kKindDrum:
        // Drum staffs take pitches 5 to 7 and the hand codes -3 to -1, and none of them gets an
        // accidental.
        if ((pitch >= 5 && pitch <= 7) || (pitch >= -3 && pitch <= -1)) return 0u;
        return std::nullopt;
    case CStaff::kKindOther:
        if (pitch < 0 || pitch > 20) return std::nullopt;
        return BarNoteLayout::KeySharpens(bar.GetKeySignature(), pitch) ? kSharp : 0u;
    default:
        return std::nullopt;
    }
}

int NoteEditRules::HandPitch(const CStaff* staff, int pitch) {
    if (pitch >= 0) return pitch;
    if (staff == nullptr || !staff->IsDrumStaff() || pitch < -3) return -1;
    static constexpr int kHands[3] = {6, 7, 5};
    // pitch + 3 maps -3..-1 onto indices 0..2: -3 gives 6 and -1 gives 5.
    return kHands[pitch + 3];
}

bool NoteEditRules::TakesPitch(const CStaff* staff, const CBar& bar, int pitch) {
    const int resolved = HandPitch(staff, pitch);
    return resolved >= 0 && PitchFlags(staff, bar, resolved).has_value();
}

int NoteEditRules::ApplyModifier(int duration, int modifier, uint32_t& flags) {
    if (modifier == kModifierDotted) {
        flags |= CNote::kFlagDotted;
        // The halving is integer division: a duration of 12 gives 18, and 7 gives 10.
        return duration + duration / 2;
    }
    if (modifier == kModifierDoubleDotted) {
        flags |= CNote::kFlagDoubleDotted;
        // A duration of 16 gives 16 + 12 = 28.
        return duration + duration * 3 / 4;
    }
    flags |= static_cast<uint32_t>(modifier);
    return duration;
}

int NoteEditRules::UnchosenValue(const CBar& bar) {
    const float ratio = bar.m_beatUnit != 0 ? static_cast<float>(bar.m_beats) / static_cast<float>(bar.m_beatUnit) : 1.0f;
    // A 2/4 bar gives 0.5, so 4; exactly 3/4 gives 0.75, so 8. A zero beat unit counts as a ratio
    // of 1.
    return ratio < 0.75f ? 4 : 8;
}

void NoteEditRules::CountNote(CBar& bar, int duration, int sign) {
    // The total is stored in a word; the filled ticks are not, and count
    // past it.
    bar.m_totalTicks = static_cast<uint16_t>(std::clamp(bar.m_totalTicks + sign * duration, 0, 0xFFFF));
    // Grace notes, up to kGraceDuration, change the total ticks but not the filled ticks.
    if (duration > CNote::kGraceDuration) {
        const int64_t filled = static_cast<int64_t>(bar.m_filledTicks) + static_cast<int64_t>(sign) * duration;
        bar.m_filledTicks = static_cast<int32_t>(std::clamp<int64_t>(filled, 0, INT32_MAX));
    }
}

std::unique_ptr<CNote> NoteEditRules::MakeNote(CBar& bar, int pitch, int duration) {
    std::unique_ptr<CNote> note;
    if (bar.m_capacity != 0) {
        note = std::make_unique<CNote>(static_cast<uint8_t>(pitch), static_cast<uint16_t>(duration), &bar);
    } else {
        note = std::make_unique<CNote>();
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_duration = static_cast<uint16_t>(duration);
    }
    // Set on both branches, so a bar with zero capacity still gets a note tied to it.
    note->m_bar = &bar;
    // A typed note is plain: the accent field is the drum tap's, which the
    // user sets with the tap commands; no other staff shows or plays it.
    note->SetAccentBits(0);
    return note;
}

}  // namespace vantra

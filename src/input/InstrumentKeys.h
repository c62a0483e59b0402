#pragma once

// What the instrument panel's keys and toggles send: a piano of 21 white
// and 15 black keys whose ids are the note commands, narrowed to the
// chanter's nine notes on a pipe staff and to the two hands on a drum
// staff, with Shift, Ctrl and Alt giving the note's other forms.

#include <array>
#include <string>

namespace vantra {

class InstrumentKeys {
public:
    enum Mode { kPipes = 0, kDrums = 1, kOther = 2 };

    static constexpr int kFirstWhite = 24657;
    static constexpr int kWhiteCount = 21;
    static constexpr int kBlackOffset = 0x200;
    static constexpr int kRest = 24678;
    static constexpr int kLeftHand = 24656;
    static constexpr int kRightHand = 24655;
    // The duration toggles from the semibreve to the gracenote.
    static constexpr std::array<int, 7> kDurationToggles = {28689, 28690, 28692, 28696, 28694, 28693, 28688};

    // The white keys in order; a black key sits right of a white key of
    // these places in the octave (C, D, F, G and A).
    static int WhiteKey(int index) { return kFirstWhite + index; }
    static bool HasBlackKeyAfter(int whiteIndex);

    static bool IsEnabled(int keyId, Mode mode);
    // The command a click sends; 0 when the key does nothing in the mode.
    static int Command(int keyId, Mode mode, bool shift, bool ctrl, bool alt);
    // The name of a duration in 64ths (64 the semibreve, 1 the gracenote).
    static std::string DurationName(int duration, bool americanNames);
};

}  // namespace vantra

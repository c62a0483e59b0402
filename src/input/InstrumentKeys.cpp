#include "input/InstrumentKeys.h"

namespace vantra {

bool InstrumentKeys::HasBlackKeyAfter(int whiteIndex) {
    const int place = whiteIndex % 7;
    return whiteIndex < kWhiteCount - 1 && place != 2 && place != 6;
}

bool InstrumentKeys::IsEnabled(int keyId, Mode mode) {
    if (keyId == kRest) return true;
    switch (mode) {
    case kPipes: return keyId >= WhiteKey(4) && keyId <= WhiteKey(12);
    case kDrums: return keyId == WhiteKey(9) || keyId == WhiteKey(10);
    default: return true;
    }
}

int InstrumentKeys::Command(int keyId, Mode mode, bool shift, bool ctrl, bool alt) {
    if (!IsEnabled(keyId, mode)) return 0;
    int id = keyId;
    if (mode == kDrums && keyId != kRest) id = keyId == WhiteKey(9) ? kLeftHand : kRightHand;
    if (mode == kOther && keyId != kRest) id |= 0x100;
    if (shift) id |= 0x400;
    if (ctrl) id |= 0x200;
    if (alt) id |= 0x100;
    return id;
}

std::string InstrumentKeys::DurationName(int duration, bool americanNames) {
    static const char* const kEnglish[] = {"Semibreve", "Minim", "Crochet", "Quaver", "Semiquaver", "Demisemiquaver",
                                           "Gracenote"};
    static const char* const kAmerican[] = {"Whole", "Half", "Quarter", "Eighth", "Sixteenth", "Thirtysecond",
                                            "Gracenote"};
    if (duration <= 0) return std::string();
    int halvings = 0;
    for (int v = duration; v > 0; v /= 2) ++halvings;
    const int n = 8 - halvings;
    if (n < 1 || n > 7) return std::string();
    return americanNames ? kAmerican[n - 1] : kEnglish[n - 1];
}

}  // namespace vantra

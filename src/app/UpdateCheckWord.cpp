#include "app/UpdateCheckWord.h"

namespace vantra {

void UpdateCheckWord::SetNextTime(int64_t t) {
    const uint32_t half = static_cast<uint32_t>(t >> 1) & ~kOffBit;
    m_word = (m_word & kOffBit) | half;
}

void UpdateCheckWord::SetAuto(bool on) {
    if (on) {
        m_word &= ~kOffBit;
    } else {
        m_word |= kOffBit;
    }
}

int64_t UpdateCheckWord::DrawDelay(const std::function<int()>& rand32767) {
    // A source stuck below two days would never end the draw; after many
    // draws the shortest allowed delay is taken.
    for (int tries = 0; tries < 10000; ++tries) {
        const auto delay = static_cast<int64_t>(rand32767() / 32767.0 * kDelaySpan);
        if (delay >= kMinDelay) return delay;
    }
    return kMinDelay;
}

UpdateCheckWord::Due UpdateCheckWord::WhatIsDue(int64_t now) const {
    if (!IsAutoOn()) return Due::No;
    const int64_t next = NextTime();
    if (next == 0) return Due::ScheduleFirst;
    return now > next ? Due::Check : Due::No;
}

}  // namespace vantra

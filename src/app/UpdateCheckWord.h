#pragma once

#include <cstdint>
#include <functional>

namespace vantra {

// The automatic update check's word (setting 318): bits 0 to 30 hold the
// time of the next check in seconds since 1970 halved, bit 31 set turns the
// automatic check off; 0 means no time was set yet (first run).
class UpdateCheckWord {
public:
    static constexpr int kSetting = 318;
    static constexpr uint32_t kOffBit = 0x80000000u;
    static constexpr int64_t kMinDelay = 172800;     // two days
    static constexpr double kDelaySpan = 1036800.0;  // twelve days

    UpdateCheckWord() = default;
    explicit UpdateCheckWord(uint32_t word) : m_word(word) {}

    uint32_t Word() const { return m_word; }
    bool IsAutoOn() const { return (m_word & kOffBit) == 0; }
    // The stored time in seconds (the off bit falls out); 0 when none was set.
    int64_t NextTime() const { return static_cast<int64_t>((m_word << 1) & 0xFFFFFFFFu); }
    void SetNextTime(int64_t t);
    void SetAuto(bool on);

    // A delay of two to twelve days from a source of C rand values (0 to
    // 32767): drawn again until at least two days.
    static int64_t DrawDelay(const std::function<int()>& rand32767);

    enum class Due {
        No,              // check off, or not yet due
        ScheduleFirst,   // first run: no check, set the first time
        Check,           // time passed: check, then schedule the next
    };
    Due WhatIsDue(int64_t now) const;

private:
    uint32_t m_word = 0;
};

}  // namespace vantra

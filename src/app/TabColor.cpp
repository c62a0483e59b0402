#include "app/TabColor.h"

namespace vantra {

uint32_t TabColor::s_next = TabColor::kFirst;

uint32_t TabColor::Next() {
    const uint32_t color = s_next;
    ++s_next;
    if (s_next > kLast) s_next = kFirst;
    return color;
}

void TabColor::ResetSequence() { s_next = kFirst; }

uint32_t TabColor::Rgb(uint32_t colorWord) {
    // Soft shades, so that the tab text stays readable on each of them.
    static constexpr std::array<uint32_t, 8> kShades = {0x8AB4F0, 0xF5E27A, 0x9ED99A, 0xEE9A90,
                                                        0xC3A5E6, 0x8FDDE0, 0xF6BC7C, 0xEB9BD3};
    if (colorWord >= kFirst && colorWord <= kLast) return kShades[colorWord - kFirst];
    return 0xFFFFFF;
}

}  // namespace vantra

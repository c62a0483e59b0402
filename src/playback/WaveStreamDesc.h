#pragma once

#include <cstdint>

#include "playback/WaveFormat.h"

namespace vantra {

// What a stream hands its output devices: ring length, device number and
// format. The flags word is carried along and not interpreted.
struct WaveStreamDesc {
    std::uint32_t size = 24;
    std::uint32_t flags = 0;
    std::uint32_t ringLength = 0;  // bytes
    std::uint32_t reserved = 0;
    int deviceNumber = -1;  // -1: the default output device
    const WaveFormat* format = nullptr;
};

// Results of the ring's Lock and Unlock, in the classic HRESULT style.
inline constexpr std::int32_t kRingOk = 0;
inline constexpr std::int32_t kRingInvalidArg = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kRingInvalidCall = static_cast<std::int32_t>(0x88780032u);

}  // namespace vantra

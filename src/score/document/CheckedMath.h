#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantra {

// Arithmetic on values read from files, which may hold anything: no
// overflow is ever undefined behaviour.
struct CheckedMath {
    // a + b and -a modulo 2^32, as the stored 32-bit fields wrap: offsets
    // added on writing and taken off on reading cancel out exactly.
    static constexpr int32_t WrapAdd(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static constexpr int32_t WrapNegate(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

    // The nearest int to a wide value; NaN gives 0.
    static constexpr int Saturate(int64_t v) {
        if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    static int SaturateTruncate(double v) {
        if (std::isnan(v)) return 0;
        if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
};

}  // namespace vantra

/*
 * Points the drawing at caller-owned settings, with a static default object answering while none
 * is installed.
 */
#include "score/draw/DrawSettings.h"

#include <algorithm>

namespace vantra {

namespace {
const DrawSettings kDefaults{};
const DrawSettings* g_current = nullptr;
}  // namespace

const DrawSettings& DrawSettings::Current() {
    return g_current != nullptr ? *g_current : kDefaults;
}

void DrawSettings::SetCurrent(const DrawSettings* settings) {
    g_current = settings;
}

std::array<int, 10> DrawSettings::ShapeGraceLengths() const {
    std::array<int, 10> lengths{};
    std::copy_n(graceTable.begin(), lengths.size(), lengths.begin());
    return lengths;
}

}  // namespace vantra

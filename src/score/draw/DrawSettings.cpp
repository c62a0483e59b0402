#include "score/draw/DrawSettings.h"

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

}  // namespace vantra

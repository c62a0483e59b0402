#include "app/companion/Companion.h"

namespace vantra {

int FilterDllMsg(const void* /*message*/) { return 0; }

void ProcessDllIdle(const void* /*mainWindow*/) {}

int GetMultiParts(long /*param*/, int /*reserved*/) { return 1; }

}  // namespace vantra
